/*
 * Prints an order with costs: the constructor lays out the heading, item lines and closing band,
 * and the two band handlers work out the order's total while the pages are generated. The detail
 * handler adds each item's Tot to Total; the closing handler writes the sum and clears it, so the
 * closing band must come after the items. The kept labels let the caller put in the order's own
 * texts before Preview.
 */
#include "movements/UnitEntSaiqui2.h"
#include "movements/ImpressoMovimento.h"
#include "platform/system/Formats.h"

using namespace pf::report;

namespace {

// A null amount prints as blank, so it can be told from a real zero, which prints with two
// decimals.
QString dinheiro(const QVariant& v)
{
    return v.isNull() ? QString() : pf::formatMask(QStringLiteral("0.00"), v.toDouble());
}

} // namespace

TFormEntSaiqui2::TFormEntSaiqui2(pf::DataSet& itens, pf::DataSet& empresa) : m_itens(itens), m_empresa(empresa)
{
    const Font f9 = arial(9);
    const impresso::CabecalhoOrdem c = impresso::cabecalhoOrdem(QuickRep1, &m_itens, &m_empresa, PreviewZoom::PageWidth);
    Band& t = *c.banda;
    QRLabelTitulo = c.titulo;
    // y runs down from the free position cabecalhoOrdem returns: captions at c.y + 10.5, rule at
    // c.y + 15.5, band height c.y + 16. A line put in between must move y too.
    double y = c.y;
    QRLabelCentro = t.addText(2, y, QStringLiteral("OBSERVACAO"), f9);
    y += 4.5;
    QRLabelCliente = t.addText(2, y, QStringLiteral("CLIENTE"), f9);
    QRLabelData = t.addText(110, y, QStringLiteral("CLIENTE"), f9, Align::Right, 78);
    y += 6;
    t.addText(2, y, QStringLiteral("Codigo"), f9);
    t.addText(30, y, QStringLiteral("Produto"), f9);
    QRLabelQuant = t.addText(120, y, QStringLiteral("Entrada"), f9, Align::Right, 20);
    t.addText(142, y, QStringLiteral("Custo"), f9, Align::Right, 20);
    t.addText(164, y, QStringLiteral("Total"), f9, Align::Right, 24);
    t.addHRule(y + 5);
    t.height = y + 5.5;

    Band& d = QuickRep1.detail(5);
    d.frame = FrameLeft | FrameRight;
    d.addField(2, 0.8, 26, QStringLiteral("Codigo"), f9)->setWhole();
    d.addField(30, 0.8, 88, QStringLiteral("Nome"), f9);
    d.addField(120, 0.8, 20, QStringLiteral("Quantidade"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    d.addField(142, 0.8, 20, QStringLiteral("Valor"), f9, Align::Right)->setFieldFormat(dinheiro);
    d.addField(164, 0.8, 24, QStringLiteral("Tot"), f9, Align::Right)->setFieldFormat(dinheiro);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& s = QuickRep1.summary(40);
    s.frame = FrameAll;
    s.addText(2, 2, QStringLiteral("Observação"), f9);
    QRLabelObs = s.addText(2, 7, QStringLiteral("Observação"), f9);
    s.addText(130, 2, QStringLiteral("Total"), arial(9, true));
    m_total = s.addText(150, 2, QString(), arial(9, true), Align::Right, 38);
    for (int i = 0; i < 3; ++i)
        s.addLine(5 + i * 62, 30, 57 + i * 62, 30);
    s.addText(5, 31, QStringLiteral("Almoxarife"), f9, Align::Center, 52);
    QRLabelAssinatura2 = s.addText(67, 31, QStringLiteral("Almoxarife"), f9, Align::Center, 52);
    s.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };
    Total = 0;
}

bool TFormEntSaiqui2::QRBand3BeforePrint(Band& b)
{
    // A Tot that is null or does not convert adds nothing, yet its line still prints.
    const QVariant v = b.value(QStringLiteral("Tot"));
    bool ok = false;
    const double t = v.toDouble(&ok);
    if (ok)
        Total += t;
    return true;
}

// The total, then back to 0: printing from the preview generates the pages again.
bool TFormEntSaiqui2::QRBand4BeforePrint(Band&)
{
    // With items of 10 and 2.5 the label shows 12.5 with two decimals.
    m_total->setText(pf::formatMask(QStringLiteral("0.00"), Total));
    Total = 0;
    return true;
}
