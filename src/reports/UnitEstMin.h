#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

// The minimum-stock list: per group, every product with movements, its stock over all of
// them beside its minimum. The "Data" field is shown but not read. Closes after the preview.
class TFormEstMin : public TJanelaSelecao {
    Q_OBJECT
public:
    explicit TFormEstMin(QWidget* parent = nullptr);
    ~TFormEstMin() override;

    QLineEdit* MaskEdit1;       // "Data"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabTipos;
    TTabelaTrabalho TabProd;

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose() override;

    // The product columns a run reads.
    static QString sqlProdutos();

private:
    void geraLinhas();
};

extern TFormEstMin* FormEstMin;
