/*
 * Builds the stock balance report and computes its figures while the bands print. The constructor
 * places the items and hooks a handler to each band that needs figures. For a group, the header
 * handler clears the running totals, the detail handler works out each product and adds to them,
 * and the footer handler prints them and passes the group's value on to the grand total, which the
 * summary prints. The handlers share these totals as members, so the result depends on the bands
 * firing in that order.
 */
#include "reports/UnitBal.h"

#include "reports/UnitBalMen.h"
#include "stock/UnitBiblioteca.h"

TFormBal* FormBal = nullptr;

using namespace pf::report;

namespace {

// Left edge and width of each column in millimetres, shared by captions, lines and totals so that
// they stay aligned. Each column starts 1 mm after the one before ends: 22 + 52 = 74, and the next
// begins at 75.
constexpr double xCodigo = 0, wCodigo = 21;
constexpr double xNome = 22, wNome = 52;
constexpr double xNcm = 75, wNcm = 12;
constexpr double xUnid = 88, wUnid = 6;
constexpr double xAnt = 95, wAnt = 15;
constexpr double xEnt = 111, wEnt = 15;
constexpr double xSai = 127, wSai = 15;
constexpr double xAtual = 143, wAtual = 15;
constexpr double xCusto = 159, wCusto = 16;
constexpr double xTotal = 176, wTotal = 19.9;

} // namespace

TFormBal::TFormBal(TFormBalMen& selecao) : m_rela(selecao.rela)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Balanço");
    QuickRep1.setSource(&m_rela);
    const Font f7 = mono(7);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Balanço"));
    ph.addText(150, 7, QStringLiteral("Pagina"), arial(8));
    ph.addPageNumber(165, 7, QStringLiteral("%1"), arial(8));
    ph.addText(150, 11, QStringLiteral("DATA"), arial(8));
    // Left empty here; whoever creates the layout has to set the period before printing.
    QRLabelPeriodo = ph.addText(165, 11, QString(), arial(8));
    // The height follows the firm block, which is only known once cabecalhoFirma has run; the rule
    // is then placed half a millimetre above the band's bottom edge.
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true, f7);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f7);
    legenda(ch, xNcm, wNcm, QStringLiteral("NCM"), false, f7);
    legenda(ch, xUnid, wUnid, QStringLiteral("UNID"), false, f7);
    legenda(ch, xAnt, wAnt, QStringLiteral("ANTERIOR"), true, f7);
    legenda(ch, xEnt, wEnt, QStringLiteral("ENTRADAS"), true, f7);
    legenda(ch, xSai, wSai, QStringLiteral("SAIDAS"), true, f7);
    legenda(ch, xAtual, wAtual, QStringLiteral("ATUAL"), true, f7);
    QRLabelValor = legenda(ch, xCusto, wCusto, QStringLiteral("CUSTO"), true, f7);
    legenda(ch, xTotal, wTotal, QStringLiteral("TOTAL"), true, f7);
    ch.addHRule(4.5);

    // Relies on the rows arriving in CLASSE order; a class whose rows were scattered would be
    // split over several groups, each with its own total.
    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), mono(7, true));
    gh.addField(28, 1, 20, QStringLiteral("CLASSE"), mono(7, true));
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };

    Band& d = QuickRep1.detail(3.6);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f7, Align::Right)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f7)->setMaxChars(35).setTrimmed(true);
    d.addField(xNcm, 0, wNcm, QStringLiteral("NCM"), f7);
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f7);
    m_ant = figura(d, xAnt, 0, wAnt, molde::kMascaraQuant, f7);
    m_ent = figura(d, xEnt, 0, wEnt, molde::kMascaraQuant, f7);
    m_sai = figura(d, xSai, 0, wSai, molde::kMascaraQuant, f7);
    m_atual = figura(d, xAtual, 0, wAtual, molde::kMascaraQuant, f7);
    m_custo = figura(d, xCusto, 0, wCusto, molde::kMascaraValor, f7);
    m_total = figura(d, xTotal, 0, wTotal, molde::kMascaraValor, f7);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    // The group's entries under "ANTERIOR", its exits under "ATUAL", its value under "TOTAL".
    Band& gf = g.footer(5);
    gf.addHRule(0.3, xAnt);
    gf.addText(xNome, 1, QStringLiteral("TOTAL "), mono(7, true));
    m_gEnt = figura(gf, xAnt, 1, wAnt, molde::kMascaraQuant, mono(7, true));
    m_gSai = figura(gf, xAtual, 1, wAtual, molde::kMascaraQuant, mono(7, true));
    m_gTotal = figura(gf, xTotal, 1, wTotal, molde::kMascaraValor, mono(7, true));
    gf.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xNome, 1.5, QStringLiteral("TOTAL GERAL"), mono(7, true));
    m_geral = s.addFigure(xTotal, 1.5, wTotal, molde::kMascaraValor, mono(7, true), Align::Right);
    m_geral->setFormatter([](double v) { return FormataAlinhado(molde::kMascaraValor, 12, v); });
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    FormCreate();
}

TFormBal::~TFormBal()
{
    // The constructor does not set FormBal, so it may point to another layout by now; only a
    // pointer to this object is cleared.
    if (FormBal == this)
        FormBal = nullptr;
}

void TFormBal::FormCreate()
{
    zeraNaGeracao({&TotalGeral, &TotalEntrada, &TotalSaida, &TotalGrupo});
}

bool TFormBal::QRGroup1BeforePrint(Band&)
{
    // TotalGeral is left out on purpose of this reset: it has to survive from group to group until
    // the summary.
    TotalEntrada = 0;
    TotalSaida = 0;
    TotalGrupo = 0;
    return true;
}

bool TFormBal::QRBand3BeforePrint(Band& b)
{
    const double ant = molde::numero(b.value(QStringLiteral("ANTERIOR")));
    const double ent = molde::numero(b.value(QStringLiteral("ENTRADA")));
    const double sai = molde::numero(b.value(QStringLiteral("SAIDA")));
    const double custo = molde::numero(b.value(QStringLiteral("CUSTO")));
    // The closing quantity is computed here, not read from the row. With 10 before, 5 in, 3 out
    // and a cost of 2.50, it is 12 and the line's total is 30.00; the group then gains 5 entries,
    // 3 exits and 30.00 of value.
    const double atual = ant + ent - sai;
    m_ant->setValue(ant);
    m_ent->setValue(ent);
    m_sai->setValue(sai);
    m_atual->setValue(atual);
    m_custo->setValue(custo);
    m_total->setValue(atual * custo);
    TotalEntrada += ent;
    TotalSaida += sai;
    TotalGrupo += atual * custo;
    return true;
}

bool TFormBal::QRBand4BeforePrint(Band&)
{
    m_gEnt->setValue(TotalEntrada);
    m_gSai->setValue(TotalSaida);
    m_gTotal->setValue(TotalGrupo);
    // The grand total grows by whole groups here and not in the detail handler, so this must run
    // once per group. TotalGrupo keeps its value until the next group header clears it.
    TotalGeral += TotalGrupo;
    TotalEntrada = 0;
    TotalSaida = 0;
    return true;
}

bool TFormBal::QRBand5BeforePrint(Band&)
{
    m_geral->setValue(TotalGeral);
    // Cleared after it is handed to the item, so another pass over the report does not start from
    // this sum.
    TotalGeral = 0;
    return true;
}
