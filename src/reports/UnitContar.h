#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"

class QComboBox;
class QProgressBar;
class QPushButton;

// The count sheet: per group, every product with movements, its stock up to today and a line
// for the counted quantity. The window closes after the preview.
class TFormContar : public TJanelaSelecao {
    Q_OBJECT
public:
    explicit TFormContar(QWidget* parent = nullptr);
    ~TFormContar() override;

    QComboBox* ComboBox1;       // "Grupo/Familia"
    TRadioGroup* RadioGroup4;   // "| Filtros |": "Somente com saldos", "Todos"
    TRadioGroup* RadioGroup1;   // "| Ordem de Impressao |": "Codigo", "Alfabetica"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabTipos;
    TTabelaTrabalho rela;

    enum Filtro { SomenteComSaldos = 0, Todos = 1 };
    enum Ordem { OrdemCodigo = 0, OrdemAlfabetica = 1 };

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose() override;

    // The product columns a run reads.
    static QString sqlProdutos();

private:
    void geraLinhas();
};

extern TFormContar* FormContar;
