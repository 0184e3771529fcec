#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Exits by client: every movement of a period that names one client, one line each, grouped by
// date, valued at the product's value on a basis. Stays open for another run.
class TFormBalCli : public QDialog {
    Q_OBJECT
public:
    explicit TFormBalCli(QWidget* parent = nullptr);
    ~TFormBalCli() override;

    QLineEdit* MaskEdit1;       // "Periodo"
    QLineEdit* MaskEdit2;       // "a "
    QComboBox* ComboBox1;       // "Clientes"
    TRadioGroup* RadioGroup1;   // "| Selecione |": "Valor Custo", "Valor Venda", "Valor C Medio"
    QProgressBar* ProgressBar1; // shown, not advanced
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabCliente;
    pf::Query QFic;             // the client's movements of the period with their product rows
    TTabelaTrabalho TabCenCusto;

    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    static QString sqlMovimentos();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void geraLinhas(qint32 cliente, const QDate& de, const QDate& ate);
    bool m_fechado = false;
};

extern TFormBalCli* FormBalCli;
