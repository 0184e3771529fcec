#pragma once
#include "platform/data/Query.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The stock position's selection window: the stock of every product and batch on a date,
// valued at a chosen basis, grouped by product group. It stays open after a run.
class TFormImpRap : public TJanelaSelecao {
    Q_OBJECT
public:
    explicit TFormImpRap(QWidget* parent = nullptr);
    ~TFormImpRap() override;

    QComboBox* ComboBox1;       // "Grupo / Família"
    QLineEdit* MaskEdit2;       // "Data"
    TRadioGroup* RadioGroup1;   // "| Opção |"
    TRadioGroup* RadioGroup3;   // "| Usar valores |"
    TRadioGroup* RadioGroup4;   // "Estoque": "Todos", "Positivo", "Negativo"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabTipos;
    pf::Table TabEmpresa;
    pf::Query QProd;            // the product columns the report reads, by CODIGO
    TTabelaTrabalho rela;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn3Click();
    void FormClose() override;

    // A run's statements: the product columns the report prints (NCM where the column exists,
    // the value of the chosen basis), then the sums per product and batch (bound: the start and
    // end dates).
    static QString sqlProdutos(bool ncm, int base);
    static QString sqlSomas();

private:
    void criaRela();
    void geraLinhas(const QDate& ate);
};

extern TFormImpRap* FormImpRap;
