/*
 * Lays out the stock position: a row per product and batch with stock, unit value and their
 * product, subtotals per CLASSE and a grand total of value. Rows come from the window's work table
 * rela, and group names are looked up in its TabTipos, so the window must outlive the layout. The
 * detail hook adds each row to the running totals; the group footer and the summary print them and
 * set them back to zero. Rows must arrive ordered by CLASSE for the subtotals to cover whole
 * groups.
 */
#include "reports/UnitRapQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitImpRap.h"

TFormRapQui* FormRapQui = nullptr;

using namespace pf::report;

namespace {

// Columns, in mm from the left margin.
constexpr double xCodigo = 0, wCodigo = 19.5;   // 14 digits at Arial 7: 19.2 mm
// Edges follow one another without overlap: the batch ends at 20.5 + 13.5 = 34 and the NCM starts
// at 35. A wider column means moving those to its right.
constexpr double xLote = 20.5, wLote = 13.5;
constexpr double xNcm = 35, wNcm = 15;
constexpr double xIcms = 51, wIcms = 8;
constexpr double xUnid = 60, wUnid = 8;
constexpr double xNome = 69, wNome = 62;
constexpr double xEstoque = 132, wEstoque = 18;
constexpr double xCusto = 152, wCusto = 18;
constexpr double xTotal = 172, wTotal = 23.9;

// Has no thousands separator, unlike the mask of the totals, which saves width in the stock and
// value columns.
const QString kMascaraDetalhe = QStringLiteral("####0.00");

} // namespace

TFormRapQui::TFormRapQui(TFormImpRap& selecao) : m_selecao(selecao), m_rela(selecao.rela)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Estoque ");
    QuickRep1.page.bottomMm = 20;
    QuickRep1.setSource(&m_rela);
    const Font f7 = arial(7);

    // Page header: firm block and title, page number and date at the right; a rule under it.
    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, m_selecao.TabEmpresa, QStringLiteral("Estoque "));
    ph.addText(160, 7, QStringLiteral("Pagina"), arial(8));
    ph.addPageNumber(175, 7, QStringLiteral("%1"), arial(8));
    ph.addText(160, 11, QStringLiteral("DATA"), arial(8));
    // Created empty and kept as a member, so the date can be filled in before the preview;
    // QRLabelValor likewise lets the "CUSTO" heading be changed.
    QRLabelData = ph.addText(175, 11, QString(), arial(8));
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    // Column header.
    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true);
    legenda(ch, xLote, wLote, QStringLiteral("Lote"));
    legenda(ch, xNcm, wNcm, QStringLiteral("NCM"));
    legenda(ch, xIcms, wIcms, QStringLiteral("ICMs"));
    legenda(ch, xUnid, wUnid, QStringLiteral("UNID"));
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"));
    legenda(ch, xEstoque, wEstoque, QStringLiteral("ESTOQUE"), true);
    QRLabelValor = legenda(ch, xCusto, wCusto, QStringLiteral("CUSTO"), true);
    legenda(ch, xTotal, wTotal, QStringLiteral("TOTAL"), true);
    ch.addHRule(4.5);

    // Group header on CLASSE.
    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("GRUPO/FAMILIA: "), arial(7, true));
    m_classe = gh.addText(24, 1, QString(), arial(7, true));
    m_nomeGrupo = gh.addText(38, 1, QString(), arial(7, true));
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };

    // Detail.
    Band& d = QuickRep1.detail(3.6);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f7, Align::Right)->setWhole();
    d.addField(xLote, 0, wLote, QStringLiteral("LOTE"), f7);
    d.addField(xNcm, 0, wNcm, QStringLiteral("NCM"), f7);
    d.addField(xIcms, 0, wIcms, QStringLiteral("ICMS"), f7);
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f7);
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f7);
    m_estoque = figura(d, xEstoque, 0, wEstoque, kMascaraDetalhe);
    m_custo = figura(d, xCusto, 0, wCusto, kMascaraDetalhe);
    m_total = figura(d, xTotal, 0, wTotal, molde::kMascaraValor);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    // Group footer.
    Band& gf = g.footer(5);
    gf.addHRule(0.3, xEstoque);
    gf.addText(xNome, 1, QStringLiteral("TOTAL "), arial(7, true));
    m_grupoQuant = figura(gf, xEstoque, 1, wEstoque, molde::kMascaraValor, arial(7, true));
    m_grupoValor = figura(gf, xTotal, 1, wTotal, molde::kMascaraValor, arial(7, true));
    gf.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    // Summary.
    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xNome, 1.5, QStringLiteral("TOTAL GERAL"), arial(7, true));
    m_geral = figura(s, xTotal, 1.5, wTotal, molde::kMascaraValor, arial(7, true));
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    FormCreate();
}

TFormRapQui::~TFormRapQui()
{
    if (FormRapQui == this)
        FormRapQui = nullptr;
}

void TFormRapQui::FormCreate()
{
    // Has the totals zeroed as a generation begins, so that amounts left by an interrupted one are
    // not added to the next.
    zeraNaGeracao({&TotalLinha, &TotalGrupoQuant, &TotalGrupoValor, &TotalGeral});
}

// "GRUPO/FAMILIA: ", the class and the name of its TIPOS row; no row: an empty name.
bool TFormRapQui::QRGroup1BeforePrint(Band& b)
{
    const QString classe = b.value(QStringLiteral("CLASSE")).toString();
    m_classe->setText(classe);
    QString nome;
    // CODIGO is searched as a number, so class "7" looks for 7, and text that is not a number
    // gives an empty name.
    const std::optional<qint32> n = pf::parseInt(classe);
    pf::DataSet& tipos = m_selecao.TabTipos;
    // The tests run left to right: n is read only when it holds a value, and the table is searched
    // only while open. A successful locate moves TabTipos to the row whose NOME is read next.
    if (n && tipos.isActive() && tipos.locate(QStringLiteral("CODIGO"), *n))
        nome = tipos.fieldByName(QStringLiteral("NOME")).asString();
    // Set even when empty, or the previous group's name would stay on the heading.
    m_nomeGrupo->setText(nome);
    return true;
}

bool TFormRapQui::QRBand3BeforePrint(Band& b)
{
    const double estoque = molde::numero(b.value(QStringLiteral("ESTOQUE")));
    const double custo = molde::numero(b.value(QStringLiteral("CUSTO")));
    // A stock of 10 at 2.50 gives 25.00, and one of -4 at 5.00 gives -20.00; together they leave
    // the group at quantity 6 and value 5.00.
    TotalLinha = estoque * custo;
    m_estoque->setValue(estoque);
    m_custo->setValue(custo);
    m_total->setValue(TotalLinha);
    TotalGrupoValor += TotalLinha;
    TotalGeral += TotalLinha;
    // Quantities are summed per group only; the summary prints no overall quantity.
    TotalGrupoQuant += estoque;
    return true;
}

bool TFormRapQui::QRBand4BeforePrint(Band&)
{
    // The group footer here; in TFormInvQui the hook with this number serves the summary. The
    // values are handed to the items before the totals are cleared for the next group.
    m_grupoQuant->setValue(TotalGrupoQuant);
    m_grupoValor->setValue(TotalGrupoValor);
    TotalGrupoQuant = 0;
    TotalGrupoValor = 0;
    return true;
}

bool TFormRapQui::QRBand5BeforePrint(Band&)
{
    // TotalGeral is untouched by the group footers, so by the summary it holds the value of all
    // the rows.
    m_geral->setValue(TotalGeral);
    TotalGeral = 0;
    return true;
}
