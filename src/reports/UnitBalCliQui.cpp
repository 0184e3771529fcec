/*
 * Prints a client's movements, two printed lines for each, with a subtotal per date and a grand
 * total. The constructor builds the bands over the selection window's TabCenCusto and keeps
 * pointers to the items whose content changes. While printing, the group header clears the date
 * totals, the detail handler adds to them, the group footer shows them and the summary shows the
 * grand total. The handlers share these sums as members, so they depend on the bands being printed
 * in that order. The client, the period and the heading of the value column are left for the
 * caller to set before output.
 */
#include "reports/UnitBalCliQui.h"

#include "platform/report/Render.h"
#include "platform/system/Formats.h"
#include "reports/MoldeResumo.h"
#include "reports/UnitBalCli.h"

TFormBalCliQui* FormBalCliQui = nullptr;

using namespace pf::report;

namespace {
// First line of a movement.
constexpr double xData = 0, wData = 16;
// On both lines each column starts 2 mm after the end of the one before: 18 + 26 = 44, so the next
// starts at 46. Widening one means moving those to its right.
constexpr double xCodigo = 18, wCodigo = 26;
constexpr double xUnid = 46, wUnid = 8;
constexpr double xNome = 56, wNome = 90;
// Second line.
constexpr double xLoc = 0, wLoc = 16;
constexpr double xHist = 18, wHist = 64;
constexpr double xSaida = 84, wSaida = 34;
constexpr double xCusto = 120, wCusto = 36;
// The widest row ends here, at 158 + 37.9 = 195.9.
constexpr double xTotal = 158, wTotal = 37.9;
const QString kQuant = QStringLiteral("0.0");
const QString kValor = QStringLiteral("0.00");
} // namespace

TFormBalCliQui::TFormBalCliQui(TFormBalCli& selecao) : m_linhas(selecao.TabCenCusto)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Resumo por Cliente");
    QuickRep1.setSource(&m_linhas);
    const Font f = mono(8);
    // Measured on a capital with an accent and a letter with a descender, so that neither is cut;
    // 3.5 mm is the least height.
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), f).height());

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Resumo por Cliente"), f);
    firma.titulo->setFont(mono(13, true));
    // Four text lines above the foot of the company block; the period goes three lines lower,
    // which puts it on the block's last line.
    const double y0 = firma.altura - 4 * linha;
    ph.addText(130, y0, QStringLiteral("DATA"), f);
    ph.addDateTime(142, y0, QStringLiteral("dd/MM/yy hh:mm:ss"), f);
    QRLabelPeriodo = ph.addText(110, y0 + 3 * linha, QString(), f);
    const double yCliente = firma.altura + 1;
    ph.addText(0, yCliente, QStringLiteral("Cliente"), f);
    // Created empty and kept as a member, since the client's text is known only to the caller.
    QRLabelCliente = ph.addText(20, yCliente, QString(), f);
    ph.height = yCliente + linha + 1;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(2 * linha + 1.5);
    ch.addText(xData, 0.5, QStringLiteral("DATA"), f);
    ch.addText(xCodigo, 0.5, QStringLiteral("CODIGO"), f);
    ch.addText(xUnid, 0.5, QStringLiteral("UND"), f);
    ch.addText(xNome, 0.5, QStringLiteral("PRODUTO"), f);
    const double y2 = 0.5 + linha;
    ch.addText(xLoc, y2, QStringLiteral("LOCAÇÂO"), f);
    ch.addText(xHist, y2, QStringLiteral("HISTORICO"), f);
    ch.addText(xSaida, y2, QStringLiteral("SAIDAS"), f, Align::Right, wSaida);
    QRLabelValor = ch.addText(xCusto, y2, QStringLiteral("CUSTO"), f, Align::Right, wCusto);
    ch.addText(xTotal, y2, QStringLiteral("TOTAL"), f, Align::Right, wTotal);
    ch.addHRule(ch.height - 0.3);

    // A change of Data closes one group and opens the next, so rows of one date must come together
    // or that date would get several headers and subtotals.
    Group& g = QuickRep1.addGroup(QStringLiteral("Data"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("Data : "), arial(8));
    m_data = gh.addText(12, 1, QString(), arial(8));
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };

    Band& d = QuickRep1.detail(2 * linha + 0.5);
    d.addField(xData, 0, wData, QStringLiteral("Data"), f);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f)->setWhole();
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f);
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f);
    d.addField(xLoc, linha, wLoc, QStringLiteral("LOCACAO"), f);
    d.addField(xHist, linha, wHist, QStringLiteral("Historico"), f);
    m_saida = resumo::figuraAlinhada(d, xSaida, linha, wSaida, kQuant, f);
    m_custo = resumo::figuraAlinhada(d, xCusto, linha, wCusto, kValor, f);
    m_total = resumo::figuraAlinhada(d, xTotal, linha, wTotal, kValor, f);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& gf = g.footer(linha + 2);
    // The rule starts at the exits column, leaving the left part of the band without a line.
    gf.addHRule(0.3, xSaida);
    gf.addText(xHist, 1, QStringLiteral("TOTAL "), f);
    m_dataSaida = resumo::figuraAlinhada(gf, xSaida, 1, wSaida, kQuant, f);
    m_dataValor = resumo::figuraAlinhada(gf, xTotal, 1, wTotal, kValor, f);
    gf.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    Band& s = QuickRep1.summary(linha + 3);
    s.addHRule(0.5);
    s.addText(xHist, 1.5, QStringLiteral("TOTAL GERAL"), f);
    m_geral = resumo::figuraAlinhada(s, xTotal, 1.5, wTotal, molde::kMascaraValor, f);
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    // The sums are handed over by address, so a new accumulator has to be listed here as well as
    // declared.
    zeraNaGeracao({&TotalDataSaida, &TotalDataValor, &TotalGeral});
}

TFormBalCliQui::~TFormBalCliQui()
{
    // Another layout may have taken the global pointer meanwhile; only the object it names may
    // clear it.
    if (FormBalCliQui == this)
        FormBalCliQui = nullptr;
}

bool TFormBalCliQui::QRGroup1BeforePrint(Band& b)
{
    TotalDataSaida = 0;
    TotalDataValor = 0;
    m_data->setText(pf::formatShortDate(b.value(QStringLiteral("Data")).toDate()));
    return true;
}

// Shows quantity, unit value and their product, and adds to the sums: SAIDA 3 at CUSTO 2.5 gives
// 7.5 for the line, the date and the grand total. The sums take the unrounded product, so they can
// differ in the last decimal from the printed lines added by hand.
bool TFormBalCliQui::QRBand3BeforePrint(Band& b)
{
    const double q = molde::numero(b.value(QStringLiteral("SAIDA")));
    const double v = molde::numero(b.value(QStringLiteral("CUSTO")));
    m_saida->setValue(q);
    m_custo->setValue(v);
    m_total->setValue(q * v);
    TotalDataSaida += q;
    TotalDataValor += q * v;
    TotalGeral += q * v;
    return true;
}

bool TFormBalCliQui::QRBand4BeforePrint(Band&)
{
    // The values go into the items before the sums are cleared; the other order would print zeros.
    m_dataSaida->setValue(TotalDataSaida);
    m_dataValor->setValue(TotalDataValor);
    TotalDataSaida = 0;
    TotalDataValor = 0;
    return true;
}

bool TFormBalCliQui::QRBand5BeforePrint(Band&)
{
    m_geral->setValue(TotalGeral);
    // Cleared after use, so that printing the same layout again does not start from the former
    // total.
    TotalGeral = 0;
    return true;
}
