#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The monthly balance: per product with movements, the balance before a period, the period's
// entries and exits, the current balance and its value, grouped by product group. It stays
// open after a run.
class TFormBalMen : public TJanelaSelecao {
    Q_OBJECT
public:
    explicit TFormBalMen(QWidget* parent = nullptr);
    ~TFormBalMen() override;

    QLineEdit* MaskEdit1;       // "Periodo"
    QLineEdit* MaskEdit2;       // "a "
    QComboBox* ComboBox1;       // "Grupo / Família" ("000000-Todos")
    TRadioGroup* RadioGroup1;   // "Opção"
    TRadioGroup* RadioGroup3;   // "Todos", "Positivo"
    TRadioGroup* RadioGroup4;   // "| Usar valores |"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabTipos;
    TTabelaTrabalho rela;

    enum Sinal { SinalTodos = 0, SinalPositivo = 1 };

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose() override;

    // The product columns a run reads, once per run (NCM where the column exists, the values
    // of the chosen basis).
    static QString sqlProdutos(bool ncm, int base);

private:
    void geraLinhas(const QDate& inicio, const QDate& fim);
};

extern TFormBalMen* FormBalMen;
