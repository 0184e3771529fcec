/*
 * Lays out the listing of stock entries and adds up its value. The constructor places the bands
 * over the selection window's QFic and ties three of them to handlers: the page header takes the
 * period text, each detail row fills its labels and figures and adds to Total, and the summary
 * prints Total. The handlers depend on that order, since the summary can only show what the detail
 * rows have already added.
 */
#include "reports/UnitEntQui.h"

#include "platform/report/Render.h"
#include "reports/UnitEntrada.h"

TFormEntQui* FormEntQui = nullptr;
// TFormEntrada::mostra sets this before the preview; the page header handler reads it.
QString PeriodoEntrada;

using namespace pf::report;

namespace {
constexpr double xCodigo = 0, wCodigo = 24;   // 14 characters at fixed-pitch 8 pt: 23.7 mm
constexpr double xData = 25.5, wData = 16.5;
constexpr double xNome = 44, wNome = 68;
constexpr double xLocal = 114, wLocal = 24;
constexpr double xValor = 140, wValor = 24;
// Ends at 195.9 mm, the right edge of the listing.
constexpr double xEnt = 166, wEnt = 29.9;
} // namespace

// Returns the period label empty, because its text is known only when the page prints; the caller
// keeps the pointer and fills it from a handler.
Item* cabecalhoListagem(TMoldeQui& layout, Band& banda, pf::DataSet& empresa, const QString& nome)
{
    const Font f8 = arial(8);
    const TMoldeQui::BlocoFirma firma = layout.cabecalhoFirma(banda, empresa, nome, f8);
    // "Ág" has both an accent and a descender, so it measures a full line; 3.5 mm is the least
    // accepted.
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), f8).height());
    // The last line of the firm block: a block of 18 mm with lines of 3.5 puts the text at 14.5.
    const double yCnpj = firma.altura - linha;
    banda.addText(110, yCnpj, QStringLiteral("PERIODO DE"), f8);
    Item* periodo = banda.addText(130, yCnpj, QString(), f8);
    banda.height = firma.altura + 2;
    banda.addHRule(banda.height - 0.5);
    return periodo;
}

TFormEntQui::TFormEntQui(TFormEntrada& selecao) : m_linhas(selecao.QFic)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Relatorio de Entradas");
    QuickRep1.setSource(&m_linhas);
    const Font f = mono(8);

    Band& ph = QuickRep1.pageHeader();
    QRLabelPeriodo = cabecalhoListagem(*this, ph, selecao.TabEmpresa, QStringLiteral("Relatorio de Entradas"));
    ph.beforePrint = [this](Band& b) { return QRBand1BeforePrint(b); };

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true, f);
    legenda(ch, xData, wData, QStringLiteral("DATA"), false, f);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f);
    legenda(ch, xLocal, wLocal, QStringLiteral("Local/Estoque"), false, f);
    legenda(ch, xValor, wValor, QStringLiteral("Valor"), true, f);
    legenda(ch, xEnt, wEnt, QStringLiteral("Entrada"), true, f);
    ch.addHRule(4.5);

    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f, Align::Right)->setWhole();
    d.addField(xData, 0, wData, QStringLiteral("DATA"), f);
    // This label and the next start empty; QRBand3BeforePrint sets them for each row.
    QRLabelProduto = d.addText(xNome, 0, QString(), f, Align::Left, wNome);
    QRLabelLocal = d.addText(xLocal, 0, QString(), arial(8), Align::Left, wLocal);
    m_valor = figura(d, xValor, 0, wValor, QStringLiteral("0.00"), f);
    m_entrada = figura(d, xEnt, 0, wEnt, molde::kMascaraQuant, f);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xLocal, 1.5, QStringLiteral("Total"), f);
    m_total = figura(s, xValor, 1.5, wValor, molde::kMascaraValor, f);
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    // Total is registered by address, so it must remain a member of the layout.
    zeraNaGeracao({&Total});
}

TFormEntQui::~TFormEntQui()
{
    if (FormEntQui == this)
        FormEntQui = nullptr;
}

// The text is read at print time, not in the constructor: mostra sets PeriodoEntrada only after
// building the layout.
bool TFormEntQui::QRBand1BeforePrint(Band&)
{
    QRLabelPeriodo->setText(PeriodoEntrada);
    return true;
}

// Name and location of the movement's own product; none found: both empty.
bool TFormEntQui::QRBand3BeforePrint(Band& b)
{
    const double e = molde::numero(b.value(QStringLiteral("ENTRADA")));
    const double v = molde::numero(b.value(QStringLiteral("VALOR")));
    QRLabelProduto->setText(b.value(QStringLiteral("NOME")).toString().left(30));
    QRLabelLocal->setText(b.value(QStringLiteral("LOCACAO")).toString());
    m_valor->setValue(v);
    m_entrada->setValue(e);
    // The row prints the unit value, but the total takes value times quantity: 4 units at 2.50 and
    // 10 at 1.20 add 10 and 12, giving 22.
    Total += v * e;
    return true;
}

bool TFormEntQui::QRBand5BeforePrint(Band&)
{
    m_total->setValue(Total);
    // Cleared once printed, so the sum is not carried into another pass.
    Total = 0;
    return true;
}
