/*
 * Builds the supplier and client listings and the group line of the product listings. The window
 * opens its tables when it is built; BitBtn2Click sorts Tabela by the chosen order, calls
 * mostraLayout for the report and then closes the window. TListaPessoaQui takes its rows and the
 * firm's data from the window's own tables, so these must stay open until mostraLayout has
 * returned. FormClose then releases them, once.
 */
#include "reports/ListagemCadastro.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/Render.h"
#include "platform/system/Formats.h"

#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pf::report;

TRadioGroup* criaOrdemImpressao(QWidget* parent)
{
    // The position of each caption matters: BitBtn2Click takes index 1 as the order by name, so
    // the two cannot be swapped here alone.
    auto* g = new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("| Ordem de Impressao |"),
                              {QStringLiteral("Codigo"), QStringLiteral("Alfabetica")}, parent);
    g->setItemIndex(0);
    return g;
}

// Returns just the two variable texts. They start empty and get their content from
// preencheLinhaGrupo.
LinhaGrupo criaLinhaGrupo(Band& banda, const Font& fonte)
{
    LinhaGrupo l;
    banda.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), fonte);
    l.classe = banda.addText(34, 1, QString(), fonte);
    l.nome = banda.addText(50, 1, QString(), fonte);
    return l;
}

// CLASSE is read as text but searched in TIPOS as an integer, so "12" looks for CODIGO 12. The
// class itself is printed as it came; the name stays "-" when the class is no number, tipos is
// closed or no row matches. The result is true in all these cases.
bool preencheLinhaGrupo(const LinhaGrupo& linha, Band& banda, pf::DataSet& tipos)
{
    const QString classe = banda.value(QStringLiteral("CLASSE")).toString();
    linha.classe->setText(classe);
    QString nome = QStringLiteral("-");
    const std::optional<qint32> n = pf::parseInt(classe);
    // The order of the tests matters: n is dereferenced only when the text was a number, and
    // locate is reached only on an open dataset. It leaves tipos on the row found, where the name
    // is read.
    if (n && tipos.isActive() && tipos.locate(QStringLiteral("CODIGO"), *n))
        nome = tipos.fieldByName(QStringLiteral("NOME")).asString();
    linha.nome->setText(nome);
    return true;
}

// ---- TFormListaPessoa ------------------------------------------------------------------

TFormListaPessoa::TFormListaPessoa(const ConfigPessoa& config, QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      Tabela(config.tabela, pf::Connection::logon(), this),
      m_config(config)
{
    setObjectName(config.objeto);
    setWindowTitle(config.titulo);
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    Tabela.setObjectName(config.dataset);
    // Only read, for the columns the listing prints.
    Tabela.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                       QStringLiteral("ESTADO"), QStringLiteral("CEP"), QStringLiteral("CNPJ"), QStringLiteral("ESTADUAL"),
                       QStringLiteral("FONE"), QStringLiteral("FAX")});

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(config.rotulo, this));
    RadioGroup1 = criaOrdemImpressao(this);
    lay->addWidget(RadioGroup1);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = molde::criaBotao(this, QStringLiteral("BitBtn1"), QStringLiteral("&Retornar"), false);
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn1);
    lay->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormListaPessoa::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormListaPessoa::BitBtn2Click);

    // Names in the readers' order, set before the rows come.
    Tabela.setNameOrder({QStringLiteral("NOME")});
    // If Tabela fails to open, TabEmpresa is not tried. The exception stops here, so after the
    // message the window is still built.
    try {
        Tabela.open();
        TabEmpresa.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

// Covers a window destroyed without a close event, such as one that was never shown; after
// closeEvent the call does nothing.
TFormListaPessoa::~TFormListaPessoa()
{
    FormClose();
}

void TFormListaPessoa::BitBtn1Click()
{
    close();
}

void TFormListaPessoa::BitBtn2Click()
{
    // Off while the layout is shown, so that another click cannot start a second listing over the
    // first.
    BitBtn2->setEnabled(false);
    // Index 1 sorts by NOME, and every other value, no choice included, by CODIGO. The sort comes
    // before first(), so the listing starts at the top of the new order.
    Tabela.setSortFields({RadioGroup1->itemIndex() == 1 ? QStringLiteral("NOME") : QStringLiteral("CODIGO")});
    Tabela.first();
    mostraLayout();
    BitBtn2->setEnabled(true);
    // Has to follow mostraLayout, because the close event closes the tables the report reads.
    close();
}

// Called by both closeEvent and the destructor; m_fechado lets the work happen once. This class
// opens its tables in the constructor, so a closed window must be built again before it can list.
void TFormListaPessoa::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    // Closed first: the rows go without being filtered and sorted again.
    Tabela.close();
    Tabela.clearFilter();
    Tabela.setSortFields({QStringLiteral("CODIGO")});
    TabEmpresa.close();
}

void TFormListaPessoa::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

// ---- TListaPessoaQui -------------------------------------------------------------------

namespace {
// Positions and widths in millimetres, in the order of the printed lines. On each line x + w must
// stay below the next x: here 0 + 18 is under 22 and 22 + 80 under 105, and 105 + 85 = 190 uses
// the full width that A4 leaves between margins of 10.
constexpr double xCodigo = 0, wCodigo = 18;
constexpr double xNome = 22, wNome = 80;
constexpr double xEndereco = 105, wEndereco = 85;
// Second line: the columns end at 40, 56, 80, 122 and 164, each 2 mm before the next begins.
constexpr double xCidade = 0, wCidade = 40;
constexpr double xEstado = 42, wEstado = 14;
constexpr double xCep = 58, wCep = 22;
constexpr double xCnpj = 82, wCnpj = 40;
constexpr double xEstadual = 124, wEstadual = 40;
constexpr double xFone = 0, wFone = 40;
constexpr double xFax = 42, wFax = 40;
} // namespace

// Legend and detail use the same x constants, so a column moved there keeps its caption above its
// values.
TListaPessoaQui::TListaPessoaQui(TFormListaPessoa& selecao) : m_linhas(selecao.Tabela)
{
    const ConfigPessoa& c = selecao.config();
    QuickRep1.documentTitle = c.tituloRelatorio;
    QuickRep1.page = PageSetup::a4();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.setSource(&m_linhas);
    const Font f8 = arial(8);
    // Measured on an accented capital and a letter with a descender, so that both fit, and at
    // least 3.5 mm. Three such lines plus 1.5 make the detail band 12 mm high or more.
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), f8).height());

    Band& ph = QuickRep1.pageHeader();
    if (c.firmaCompleta) {
        const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QString(), f8);
        firma.titulo->setText(c.tituloRelatorio);
        // Placed upwards from the bottom of the firm block, so the block must be laid out first;
        // with lines of 3.5 mm this is 14 mm above its end.
        ph.addText(120, firma.altura - 4 * linha, QStringLiteral("DATA"), f8);
        ph.addDateTime(132, firma.altura - 4 * linha, QStringLiteral("dd/MM/yy hh:mm:ss"), f8);
        ph.height = firma.altura + 2;
    } else {
        // The report's own source gives the register rows, so the firm's name needs a second one.
        // The field receives a raw pointer; m_fontesExtras owns the object and keeps it for the
        // life of the layout.
        auto* firma = new DataSetSource(selecao.TabEmpresa);
        m_fontesExtras.emplace_back(firma);
        ph.addText(0, 0, c.tituloRelatorio, arial(13, true));
        // Starts the line below the 13 point title. With lines of 3.5 mm the band becomes 8 + 3.5
        // + 2 = 13.5 mm high.
        const double y = 8;
        ph.addText(0, y, QStringLiteral("EMPRESA"), f8);
        ph.addField(20, y, 90, QStringLiteral("EMPRESA"), f8)->setSource(firma);
        ph.addText(120, y, QStringLiteral("DATA"), f8);
        ph.addDateTime(132, y, QStringLiteral("dd/MM/yy"), f8);
        ph.height = y + linha + 2;
    }
    // Drawn after both branches, since each sets its own height and the rule is measured from it.
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(3 * linha + 1.5);
    auto legendaEm = [&](double x, double y, const QString& t) { ch.addText(x, y, t, f8); };
    legendaEm(xCodigo, 0.5, QStringLiteral("CODIGO"));
    legendaEm(xNome, 0.5, c.colunaNome);
    legendaEm(xEndereco, 0.5, QStringLiteral("ENDEREÇO"));
    legendaEm(xCidade, 0.5 + linha, QStringLiteral("CIDADE"));
    legendaEm(xEstado, 0.5 + linha, QStringLiteral("ESTADO"));
    legendaEm(xCep, 0.5 + linha, QStringLiteral("CEP"));
    legendaEm(xCnpj, 0.5 + linha, QStringLiteral("CNPJ"));
    legendaEm(xEstadual, 0.5 + linha, QStringLiteral("I.ESTADUAL"));
    legendaEm(xFone, 0.5 + 2 * linha, QStringLiteral("TELEFONE"));
    legendaEm(xFax, 0.5 + 2 * linha, QStringLiteral("FAX"));
    ch.addHRule(ch.height - 0.3);

    // As high as the column header, with the same three steps of linha, so each value keeps the
    // line of its caption.
    Band& d = QuickRep1.detail(3 * linha + 1.5);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f8, Align::Right)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f8);
    d.addField(xEndereco, 0, wEndereco, QStringLiteral("ENDERECO"), f8);
    d.addField(xCidade, linha, wCidade, QStringLiteral("CIDADE"), f8);
    d.addField(xEstado, linha, wEstado, QStringLiteral("ESTADO"), f8);
    d.addField(xCep, linha, wCep, QStringLiteral("CEP"), f8);
    d.addField(xCnpj, linha, wCnpj, QStringLiteral("CNPJ"), f8);
    d.addField(xEstadual, linha, wEstadual, QStringLiteral("ESTADUAL"), f8);
    d.addField(xFone, 2 * linha, wFone, QStringLiteral("FONE"), f8);
    d.addField(xFax, 2 * linha, wFax, QStringLiteral("FAX"), f8);
    d.addHRule(d.height - 0.3);
}
