#pragma once
// What the register listings share: the supplier and client listings' window and three-line
// layout (they differ only by table and captions), and the group line of the product listings.
#include "platform/data/Query.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;

// The order choice "| Ordem de Impressao |": "Codigo" (selected), "Alfabetica".
TRadioGroup* criaOrdemImpressao(QWidget* parent);

// "CENTRO DE CUSTO : ", the class and the name of its TIPOS row, or "-" when there is none.
struct LinhaGrupo {
    pf::report::Item* classe = nullptr;
    pf::report::Item* nome = nullptr;
};
LinhaGrupo criaLinhaGrupo(pf::report::Band& banda, const pf::report::Font& fonte);
bool preencheLinhaGrupo(const LinhaGrupo& linha, pf::report::Band& banda, pf::DataSet& tipos);

struct ConfigPessoa {
    QString objeto;          // the window's objectName
    QString titulo;          // the window's caption
    QString rotulo;          // the caption inside the window
    QString tabela;          // FORNECEDOR or CLIENTES
    QString dataset;         // TabForne or TabCliente
    QString tituloRelatorio; // the report's title
    QString colunaNome;      // "NOME DO FORNECEDOR" / "NOME DO CLIENTE"
    bool firmaCompleta;      // the full firm block and the time, or only EMPRESA and the date
};

// The supplier and client listings' window: the register table in the chosen order.
class TFormListaPessoa : public QDialog {
    Q_OBJECT
public:
    ~TFormListaPessoa() override;

    TRadioGroup* RadioGroup1;   // "| Ordem de Impressao |"
    QPushButton* BitBtn1;       // "&Retornar"
    QPushButton* BitBtn2;       // "&Imprimir"

    pf::Table TabEmpresa;
    pf::Table Tabela;           // TabForne / TabCliente

    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();
    const ConfigPessoa& config() const { return m_config; }

protected:
    TFormListaPessoa(const ConfigPessoa& config, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;
    // Creates the listing's own layout, shows its preview and frees it.
    virtual void mostraLayout() = 0;

private:
    ConfigPessoa m_config;
    bool m_fechado = false;
};

// Their layout: A4, three lines a row with a rule under each, no groups, no totals.
class TListaPessoaQui : public TMoldeQui {
public:
    explicit TListaPessoaQui(TFormListaPessoa& selecao);

private:
    TFonteDados m_linhas;
    std::vector<std::unique_ptr<pf::report::DataSetSource>> m_fontesExtras;
};
