/*
 * Prints the supplier report, one line per product with its entries, exits and unit value, and
 * closes with the totals of both quantities. The constructor places the bands over the selection
 * window's TabCenCusto; the detail handler fills the figures and adds up the quantities that the
 * summary handler then shows and clears. The supplier's name and the heading of the value column
 * are kept as members for the caller to complete before output.
 */
#include "reports/UnitBalFor.h"

#include "platform/report/Render.h"
#include "reports/UnitEstFor.h"
#include "reports/MoldeResumo.h"

TFormBalFor* FormBalFor = nullptr;

using namespace pf::report;

namespace {
// Positions and widths in millimetres, shared by headings, details and totals so that a column
// moves as one.
constexpr double xCodigo = 0, wCodigo = 22;
constexpr double xNome = 25, wNome = 75;
constexpr double xUnid = 102, wUnid = 10;
constexpr double xEnt = 114, wEnt = 24;
constexpr double xSai = 140, wSai = 24;
constexpr double xCusto = 166, wCusto = 24;
} // namespace

TFormBalFor::TFormBalFor(TFormEstFor& selecao) : m_linhas(selecao.TabCenCusto)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Relatório por Fornecedor");
    QuickRep1.page = PageSetup::a4();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.setSource(&m_linhas);
    const Font f8 = arial(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Relatório por Fornecedor"), f8);
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), f8).height());
    // One text line above the foot of the company block, so the date of printing stands beside its
    // last line.
    const double yCnpj = firma.altura - linha;
    ph.addText(120, yCnpj, QStringLiteral("DATA"), f8);
    ph.addDateTime(132, yCnpj, QStringLiteral("dd/MM/yy hh:mm:ss"), f8);
    QRLabelFornecedor = ph.addText(0, firma.altura + 1, QStringLiteral("FORNECEDOR "), f8);
    // The company block, a gap of 1, the supplier's line and 1 more below it, where the rule is
    // drawn.
    ph.height = firma.altura + 1 + linha + 1;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), false, f8);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, xUnid, wUnid, QStringLiteral("UNID"), false, f8);
    legenda(ch, xEnt, wEnt, QStringLiteral("ENTRADAS"), true, f8);
    legenda(ch, xSai, wSai, QStringLiteral("SAIDAS"), true, f8);
    // Kept because the heading has to name the basis chosen for the values; "Custo" stands if
    // nobody changes it.
    QRLabelValor = legenda(ch, xCusto, wCusto, QStringLiteral("Custo"), true, f8);
    ch.addHRule(4.5);

    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f8)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f8);
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f8);
    m_entrada = figura(d, xEnt, 0, wEnt, molde::kMascaraQuant, f8);
    m_saida = figura(d, xSai, 0, wSai, molde::kMascaraQuant, f8);
    m_custo = figura(d, xCusto, 0, wCusto, molde::kMascaraValor, f8);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    // The totals padded in front to 12 characters, as FormataAlinhado leaves them.
    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xNome, 1.5, QStringLiteral("TOTAL "), f8);
    m_totEntrada = resumo::figuraAlinhada(s, xEnt, 1.5, wEnt, molde::kMascaraQuant, f8);
    m_totSaida = resumo::figuraAlinhada(s, xSai, 1.5, wSai, molde::kMascaraQuant, f8);
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    // Both sums must start at zero for each generation, as the detail handler only ever adds.
    zeraNaGeracao({&TotalEntradas, &TotalSaidas});
}

TFormBalFor::~TFormBalFor()
{
    // Leaves the global pointer alone when it already names another layout.
    if (FormBalFor == this)
        FormBalFor = nullptr;
}

// Fills one product's line. Entries and exits go into the totals; CUSTO is a unit value, whose sum
// over different products would mean nothing, so it is only shown.
bool TFormBalFor::QRBand3BeforePrint(Band& b)
{
    const double ent = molde::numero(b.value(QStringLiteral("ENTRADA")));
    const double sai = molde::numero(b.value(QStringLiteral("SAIDA")));
    m_entrada->setValue(ent);
    m_saida->setValue(sai);
    m_custo->setValue(molde::numero(b.value(QStringLiteral("CUSTO"))));
    TotalEntradas += ent;
    TotalSaidas += sai;
    return true;
}

// Shows the sums before clearing them, which lets the same layout be printed again from zero.
bool TFormBalFor::QRBand5BeforePrint(Band&)
{
    m_totEntrada->setValue(TotalEntradas);
    m_totSaida->setValue(TotalSaidas);
    TotalEntradas = 0;
    TotalSaidas = 0;
    return true;
}
