/*
 * Lays out a printed purchase order over the tables of the purchase-order window. The constructor
 * builds the bands: a title placed downwards with a running y, a detail band repeated for each
 * item, and a summary with three figures. Those figures start as zeros, and the caller sets their
 * texts before calling Preview. The row sources are built on the window's own tables, so the
 * window must outlive this object and its tables must stay open during the preview.
 */
#include "movements/UnitCompraQui.h"
#include "movements/ImpressoMovimento.h"
#include "platform/system/Formats.h"
#include "movements/UnitCompras.h"

using namespace pf::report;

namespace {

// Columns, in mm from the left margin (190 mm wide).
constexpr double xCodigo = 1, wCodigo = 25;
constexpr double xNome = 28, wNome = 92;
constexpr double xQuant = 121, wQuant = 18;
constexpr double xCusto = 140, wCusto = 18;
constexpr double xIcm = 159, wIcm = 14;
constexpr double xIpi = 174, wIpi = 14;
// Each rule stands in the gap between two columns, or on the right edge of the left one: the name
// runs from 28 to 28 + 92 = 120, the rule is at 120 and the quantity starts at 121. Moving a
// column means moving its rule too.
const double divisas[] = {27, 120, 139, 158, 173};

} // namespace

TFormCompraQui::TFormCompraQui(TFormCompras& compras, bool temFornecedor)
    : m_compras(compras), m_itens(compras.TabPedComp), m_pedido(compras.TabCompras), m_empresa(compras.TabEmpresa),
      m_forne(compras.TabForne)
{
    impresso::paginaA4(QuickRep1);
    QuickRep1.documentTitle = QStringLiteral("PEDIDO DE COMPRAS");
    QuickRep1.exportFormats = {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Html};
    QuickRep1.previewZoom = PreviewZoom::WholePage;
    // The items drive the report, and the detail fields below take their values from here. Title
    // fields belong to other tables, so each of them names its own source.
    QuickRep1.setSource(&m_itens);
    const Font f9 = arial(9);
    // Without a supplier the block reads from a source that is given no rows, instead of showing
    // whatever supplier TabForne happens to stand on.
    const RowSource* forne = temFornecedor ? static_cast<const RowSource*>(&m_forne) : &m_semForne;

    Band& t = QuickRep1.titleBand();
    t.frame = FrameLeft | FrameRight | FrameTop;
    t.addText(2, 2, QStringLiteral("PEDIDO DE COMPRAS"), arial(18));
    t.addText(145, 3, QStringLiteral("PEDIDO N."), arial(10));
    t.addField(167, 3, 22, QStringLiteral("CODIGO"), arial(10))->setSource(&m_pedido);
    // The block returns the y where the next part goes on, so what follows is placed relative to
    // it.
    double y = impresso::blocoEmpresa(t, &m_empresa, impresso::camposEmpresa(), 2, 12, f9);
    t.addHRule(y + 0.5);
    y += 2;
    t.addText(2, y, QStringLiteral("FORNECEDOR"), arial(9, true));
    y += 5;
    y = impresso::blocoEmpresa(t, forne,
                               {QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                                QStringLiteral("ESTADO"), QStringLiteral("CNPJ"), QStringLiteral("ESTADUAL")},
                               2, y, f9);
    t.addHRule(y + 0.5);
    y += 2;
    t.addText(2, y, QStringLiteral("Data do Pedido"), f9);
    t.addField(28, y, 20, QStringLiteral("DATA"), f9)->setSource(&m_pedido);
    t.addText(60, y, QStringLiteral("PREVISTO ENTREGA"), f9);
    t.addField(95, y, 20, QStringLiteral("ENTREGA"), f9)->setSource(&m_pedido);
    t.addText(120, y, QStringLiteral("PRAZO"), f9);
    t.addField(133, y, 50, QStringLiteral("PRAZO"), f9)->setSource(&m_pedido);
    y += 4.5;
    t.addText(2, y, QStringLiteral("OBS"), f9);
    t.addField(28, y, 160, QStringLiteral("OBS"), f9)->setSource(&m_pedido);
    y += 5.5;
    // The framed row of column captions.
    const double yc = y;
    t.addHRule(yc);
    t.addText(xCodigo, yc + 1, QStringLiteral("CODIGO"), f9);
    t.addText(xNome, yc + 1, QStringLiteral("PRODUTO"), f9);
    t.addText(xQuant, yc + 1, QStringLiteral("Quant"), f9, Align::Right, wQuant);
    t.addText(xCusto, yc + 1, QStringLiteral("CUSTO"), f9, Align::Right, wCusto);
    t.addText(xIcm, yc + 1, QStringLiteral("ICMS"), f9, Align::Right, wIcm);
    t.addText(xIpi, yc + 1, QStringLiteral("IPI"), f9, Align::Right, wIpi);
    // The height follows from where the caption row landed. With yc at 70 the band is 76 mm high
    // and the closing rule lies at 75.9, just inside its edge.
    t.height = yc + 6;
    for (double x : divisas)
        t.addVRule(x, yc);
    t.addHRule(t.height - 0.1);

    Band& d = QuickRep1.detail(5);
    // There is no top frame, since the rule that closes the title band or the bottom of the
    // previous row already draws that line.
    d.frame = FrameLeft | FrameRight | FrameBottom;
    d.addField(xCodigo, 0.8, wCodigo, QStringLiteral("CODIGO"), f9)->setWhole();
    // The name is held to 30 characters to suit its 92 mm column.
    d.addField(xNome, 0.8, wNome, QStringLiteral("NOME"), f9)->setMaxChars(30);
    d.addField(xQuant, 0.8, wQuant, QStringLiteral("QUANT"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    d.addField(xCusto, 0.8, wCusto, QStringLiteral("CUSTO"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    d.addField(xIcm, 0.8, wIcm, QStringLiteral("ICM"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    d.addField(xIpi, 0.8, wIpi, QStringLiteral("IPI"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    for (double x : divisas)
        d.addVRule(x);

    Band& s = QuickRep1.summary(30);
    s.frame = FrameAll;
    s.addVRule(130);
    s.addText(134, 3, QStringLiteral("SUB-TOTAL"), f9);
    // The figure labels are kept in members because their texts are set after construction. They
    // are right-aligned over 28 mm, so the three amounts line up at 160 + 28 = 188.
    QRLabelSubTotal = s.addText(160, 3, QStringLiteral("0,00"), f9, Align::Right, 28);
    s.addText(134, 9, QStringLiteral("IPI"), f9);
    QRLabelIpi = s.addText(160, 9, QStringLiteral("0,00"), f9, Align::Right, 28);
    s.addText(134, 15, QStringLiteral("TOTAL"), arial(9, true));
    QRLabelTotal = s.addText(160, 15, QStringLiteral("0,00"), arial(9, true), Align::Right, 28);
    // Each signature line is 50 mm long, and its caption is centred over the same 50 mm beneath
    // it.
    s.addLine(5, 20, 55, 20);
    s.addText(5, 21, QStringLiteral("Compras"), f9, Align::Center, 50);
    s.addLine(68, 20, 118, 20);
    s.addText(68, 21, QStringLiteral("Gerência"), f9, Align::Center, 50);
}
