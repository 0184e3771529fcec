#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The small labels' selection window: a range of codes compared as typed and the copies;
// five labels a row; one run, then the window closes.
class TFormEtiqsimples : public QDialog {
    Q_OBJECT
public:
    explicit TFormEtiqsimples(QWidget* parent = nullptr);
    ~TFormEtiqsimples() override;

    QPushButton* BitBtn2;       // "Confirmar"
    QLineEdit* Edit1;           // first code
    QLineEdit* Edit2;           // last code
    QPushButton* BitBtn1;       // "Retornar"
    QPushButton* BitBtn3;       // "Ajutar Etiqueta na folha"
    QComboBox* ComboBox1;       // "Opção de impressão"

    pf::Query TabProd;          // CODIGO, NOME of PRODUTOS, sorted by CODIGO
    TTabelaTrabalho Table1;     // one row per printed row of labels

    void FormCreate();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool m_fechado = false;
};

extern TFormEtiqsimples* FormEtiqsimples;
