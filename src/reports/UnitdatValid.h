#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

// The validity report: writes into ESTOQUE of every product whose validity date lies from
// 1 January 2001 to the chosen date its stock over all movements (one transaction), then lists
// those with stock, per group. The window closes after the report.
class TFormDatValid : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatValid(QWidget* parent = nullptr);
    ~TFormDatValid() override;

    QLineEdit* MaskEdit1;       // "Data para verificação"
    TRadioGroup* RadioGroup1;   // "Opção"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1;       // "&Imprimir"
    QPushButton* BitBtn2;       // "&Retornar"

    pf::Query QProd;
    pf::Table TabEmpresa;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool m_fechado = false;
};

extern TFormDatValid* FormDatValid;
