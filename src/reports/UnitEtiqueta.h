#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The large labels' selection window: a range of product codes, labels per row, copies and
// the price; one run, then the window closes.
class TFormEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFormEtiqueta(QWidget* parent = nullptr);
    ~TFormEtiqueta() override;

    QLineEdit* Edit1;           // first code
    QLineEdit* Edit2;           // last code
    QPushButton* BitBtn2;       // "Confirmar"
    QPushButton* BitBtn1;       // "Retornar"
    QPushButton* BitBtn3;       // "Ajutar Etiqueta na folha"
    QCheckBox* CheckBox1;       // "Não imprimir com o preça de venda "
    TRadioGroup* RadioGroup1;   // "| Etiqueta por linha |": 1 to 4 labels per row
    QComboBox* ComboBox1;       // "Opção de impressão"
    QLabel* Label10;            // the sample bar code

    pf::Query TabProd;          // CODIGO, NOME, VALOR of the range's products, sorted by CODIGO
    TTabelaTrabalho Table1;     // one row per printed row of labels

    void FormCreate();
    void FormClose();
    void Edit1Exit();
    void Edit2Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The fixed sample under "Modelo da Etiqueta".
    static QString amostra() { return QStringLiteral("*1234567*"); }
    static QString sqlPontas();
    static QString sqlFaixa(bool semInicio);

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void abreFaixa(const QString& de, const QString& ate);
    bool m_fechado = false;
};

extern TFormEtiqueta* FormEtiqueta;
