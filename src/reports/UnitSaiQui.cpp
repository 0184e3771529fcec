/*
 * Lays out the exits as one line per movement and closes with totals weighted by quantity. The
 * constructor builds the bands and ties their callbacks to this object; each detail line then
 * fills its own figures and adds to the running totals, which the summary prints and clears. The
 * rows come from the selection window's QFic, so that window must outlive the layout.
 */
#include "reports/UnitSaiQui.h"

#include "reports/UnitEntQui.h"
#include "reports/UnitRelSai.h"

TFormSaiQui* FormSaiQui = nullptr;
QString PeriodoSaida;

using namespace pf::report;

namespace {
// Positions and widths in millimetres: each column starts 2 mm after the previous one ends (0 + 23
// + 2 = 25), and the last ends at 195.9.
constexpr double xCodigo = 0, wCodigo = 23;   // 14 digits at Arial 8: 22 mm
constexpr double xData = 25, wData = 17;
constexpr double xNome = 44, wNome = 68;
constexpr double xVenda = 114, wVenda = 24;
constexpr double xCusto = 140, wCusto = 24;
constexpr double xSaida = 166, wSaida = 29.9;
const QString kMascara = QStringLiteral("0.00");
} // namespace

TFormSaiQui::TFormSaiQui(TFormRelSai& selecao) : m_linhas(selecao.QFic)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Relatorio de Saidas");
    QuickRep1.setSource(&m_linhas);
    const Font f8 = arial(8), f9 = arial(9);

    Band& ph = QuickRep1.pageHeader();
    QRLabelPeriodo = cabecalhoListagem(*this, ph, selecao.TabEmpresa, QStringLiteral("Relatorio de Saidas"));
    // The text is read when the page prints, not here: the window assigns PeriodoSaida only after
    // this constructor has run.
    ph.beforePrint = [this](Band&) {
        QRLabelPeriodo->setText(PeriodoSaida);
        return true;
    };

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true, f9);
    legenda(ch, xData, wData, QStringLiteral("DATA"), false, f9);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f9);
    legenda(ch, xVenda, wVenda, QStringLiteral("Valor"), true, f9);
    legenda(ch, xCusto, wCusto, QStringLiteral("Custo"), true, f9);
    legenda(ch, xSaida, wSaida, QStringLiteral("Saidas"), true, f9);
    ch.addHRule(4.5);

    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f8, Align::Right)->setWhole();
    d.addField(xData, 0, wData, QStringLiteral("DATA"), f8);
    // Created empty, since the detail callback writes the shortened name into it for each row.
    m_nome = d.addText(xNome, 0, QString(), f8, Align::Left, wNome);
    m_venda = figura(d, xVenda, 0, wVenda, kMascara, f8);
    m_custo = figura(d, xCusto, 0, wCusto, kMascara, f8);
    m_saida = figura(d, xSaida, 0, wSaida, molde::kMascaraValor, f8);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    m_totVenda = figura(s, xVenda, 1.5, wVenda, kMascara, f8);
    m_totCusto = figura(s, xCusto, 1.5, wCusto, kMascara, f8);
    m_totQuant = figura(s, xSaida, 1.5, wSaida, molde::kMascaraValor, f8);
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    zeraNaGeracao({&TotalVenda, &TotalCusto, &TotalQuant});
}

TFormSaiQui::~TFormSaiQui()
{
    if (FormSaiQui == this)
        FormSaiQui = nullptr;
}

bool TFormSaiQui::QRBand3BeforePrint(Band& b)
{
    const double q = molde::numero(b.value(QStringLiteral("SAIDA")));
    // The product's name (first 30 characters) and sale price; none found: empty and 0.
    const double venda = molde::numero(b.value(QStringLiteral("VENDA")));
    m_nome->setText(b.value(QStringLiteral("NOME")).toString().left(30));
    const double custo = molde::numero(b.value(QStringLiteral("VALOR")));
    m_venda->setValue(venda);
    m_custo->setValue(custo);
    m_saida->setValue(q);
    // The line shows unit prices, but the totals take price times quantity: 3 units sold at 10.00
    // with a cost of 6.50 add 30.00, 19.50 and 3.
    TotalVenda += q * venda;
    TotalCusto += q * custo;
    TotalQuant += q;
    return true;
}

bool TFormSaiQui::QRBand5BeforePrint(Band&)
{
    m_totVenda->setValue(TotalVenda);
    m_totCusto->setValue(TotalCusto);
    m_totQuant->setValue(TotalQuant);
    // Cleared only after the figures have been handed to the band, so a further pass over the rows
    // starts from zero.
    TotalVenda = 0;
    TotalCusto = 0;
    TotalQuant = 0;
    return true;
}
