/*
 * Lays out the stock card over the selection window's TabFicha: a header with the firm, product
 * and period, a line per movement with the stock after it, and the totals of the period. The
 * running stock is not in the data; it is built up as the detail lines are prepared, so the result
 * depends on the order of the rows. A generation starts it from the opening balance, read from the
 * window's saldo label. The layout keeps references to the window and its table, which must
 * outlive it.
 */
#include "reports/UnitFicQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitFicMov2.h"

#include <QLabel>

TFormFicQui* FormFicQui = nullptr;

using namespace pf::report;

namespace {

// Columns, in mm from the left margin.
constexpr double xData = 0, wData = 15;
// A column starts one or two mm after the end of the one before: Historico ends at 16 + 52 = 68
// and Lote starts at 69. Widening one means moving those to its right. Captions, detail and totals
// share these constants, which keeps them lined up.
constexpr double xHist = 16, wHist = 52;
constexpr double xLote = 69, wLote = 16;
constexpr double xCliente = 86, wCliente = 14;
constexpr double xCCusto = 102, wCCusto = 14;
constexpr double xEntrada = 118, wEntrada = 24;
constexpr double xSaida = 144, wSaida = 24;
constexpr double xEstoque = 170, wEstoque = 25.9;

} // namespace

TFormFicQui::TFormFicQui(TFormFicMov2& selecao) : m_selecao(selecao), m_ficha(selecao.TabFicha)
{
    QuickRep1.documentTitle = QStringLiteral("Ficha de Movimento");
    QuickRep1.setSource(&m_ficha);
    const Font f8 = mono(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, m_selecao.TabEmpresa, QStringLiteral("Ficha de Movimento"));
    // Measured up from the bottom of the firm's block, so the print date follows the height of
    // that block.
    const double yCnpj = firma.altura - 3.5;
    ph.addText(130, yCnpj, QStringLiteral("DATA"), arial(8));
    ph.addDateTime(142, yCnpj, QStringLiteral("dd/MM/yy hh:mm:ss"), arial(8));
    // Left empty here; the selection window sets this text and the period's before the preview.
    QRLabelProduto = ph.addText(0, firma.altura + 1, QString(), arial(8, true));
    QRLabelPeriodo = ph.addText(130, firma.altura + 1, QString(), arial(8));
    ph.height = firma.altura + 6;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xData, wData, QStringLiteral("Data"), false, f8);
    legenda(ch, xHist, wHist, QStringLiteral("Historico"), false, f8);
    legenda(ch, xLote, wLote, QStringLiteral("Lote"), false, f8);
    legenda(ch, xCliente, wCliente, QStringLiteral("Cliente"), true, f8);
    legenda(ch, xCCusto, wCCusto, QStringLiteral("C Custo"), true, f8);
    legenda(ch, xEntrada, wEntrada, QStringLiteral("Entrada"), true, f8);
    legenda(ch, xSaida, wSaida, QStringLiteral("Saida"), true, f8);
    legenda(ch, xEstoque, wEstoque, QStringLiteral("Estoque"), true, f8);
    ch.addHRule(4.5);

    Band& d = QuickRep1.detail(4);
    d.addField(xData, 0, wData, QStringLiteral("Data"), f8);
    d.addField(xHist, 0, wHist, QStringLiteral("Historico"), f8);
    d.addField(xLote, 0, wLote, QStringLiteral("LOTE"), f8);
    d.addField(xCliente, 0, wCliente, QStringLiteral("Cliente"), f8, Align::Right);
    d.addField(xCCusto, 0, wCCusto, QStringLiteral("CCusto"), f8, Align::Right);
    // The three figures are set in QRBand3BeforePrint, since the stock has no field to be read
    // from.
    m_entrada = figura(d, xEntrada, 0, wEntrada, molde::kMascaraQuant, f8);
    m_saida = figura(d, xSaida, 0, wSaida, molde::kMascaraQuant, f8);
    m_estoque = figura(d, xEstoque, 0, wEstoque, molde::kMascaraQuant, f8);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xHist, 1.5, QStringLiteral("Total do Período"), f8);
    m_totEntrada = figura(s, xEntrada, 1.5, wEntrada, molde::kMascaraQuant, f8);
    m_totSaida = figura(s, xSaida, 1.5, wSaida, molde::kMascaraQuant, f8);
    s.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    FormCreate();
}

TFormFicQui::~TFormFicQui()
{
    if (FormFicQui == this)
        FormFicQui = nullptr;
}

double TFormFicQui::saldoInicial() const
{
    // Text that is not a number counts as an opening balance of zero.
    return pf::parseNumber(m_selecao.saldo->text()).value_or(0.0);
}

void TFormFicQui::FormCreate()
{
    zeraNaGeracao({&TotalEntrada, &TotalSaida});
    // Every generation (preview, print, export) runs from the opening balance.
    auto zera = QuickRep1.beforeGenerate;
    QuickRep1.beforeGenerate = [this, zera] {
        if (zera)
            zera();
        Estoque = saldoInicial();
    };
    Estoque = saldoInicial();
}

bool TFormFicQui::QRBand3BeforePrint(Band& b)
{
    const double e = molde::numero(b.value(QStringLiteral("entrada")));
    const double s = molde::numero(b.value(QStringLiteral("saida")));
    // The printed stock is the one after the movement: from 70, an entry of 10 and an exit of 25
    // print 55, and the next line goes on from 55.
    Estoque += e - s;
    m_entrada->setValue(e);
    m_saida->setValue(s);
    m_estoque->setValue(Estoque);
    TotalEntrada += e;
    TotalSaida += s;
    return true;
}

bool TFormFicQui::QRBand4BeforePrint(Band&)
{
    // The totals are handed to their items before being set back to zero for another pass.
    m_totEntrada->setValue(TotalEntrada);
    m_totSaida->setValue(TotalSaida);
    TotalEntrada = 0;
    TotalSaida = 0;
    Estoque = saldoInicial();
    return true;
}
