/*
 * Builds the printed order as three bands: the shared heading from cabecalhoOrdem extended with
 * column captions, a detail band with one line per item, and a closing band for the signature. The
 * constructor does the whole layout; it keeps the title and the quantity caption so that their
 * texts can still be set before Preview.
 */
#include "movements/UnitEntSaiQui.h"
#include "movements/ImpressoMovimento.h"
#include "platform/system/Formats.h"

using namespace pf::report;

TFormEntSaiQui::TFormEntSaiQui(pf::DataSet& itens, pf::DataSet& empresa) : m_itens(itens), m_empresa(empresa)
{
    const Font f9 = arial(9);
    const impresso::CabecalhoOrdem c = impresso::cabecalhoOrdem(QuickRep1, &m_itens, &m_empresa, PreviewZoom::WholePage);
    Band& t = *c.banda;
    QRLabelTitulo = c.titulo;
    const double y = c.y + 2;
    t.addText(2, y, QStringLiteral("Codigo"), f9);
    t.addText(30, y, QStringLiteral("Produto"), f9);
    QRLabelQuant = t.addText(160, y, QStringLiteral("Entrada"), f9, Align::Right, 28);
    t.addHRule(y + 5);
    t.height = y + 5.5;

    Band& d = QuickRep1.detail(5);
    d.frame = FrameLeft | FrameRight | FrameBottom;
    d.addField(2, 0.8, 26, QStringLiteral("Codigo"), f9)->setWhole();
    d.addField(30, 0.8, 125, QStringLiteral("Nome"), f9);
    d.addField(160, 0.8, 28, QStringLiteral("Quantidade"), f9, Align::Right)->setFieldFormat(impresso::numeroGeral);
    d.addVRule(28.5);
    d.addVRule(157);

    Band& s = QuickRep1.summary(34);
    s.frame = FrameAll;
    s.addText(2, 2, QStringLiteral("Observação"), f9);
    for (int i = 0; i < 3; ++i)
        s.addLine(5 + i * 62, 26, 57 + i * 62, 26);
    s.addText(5, 27, QStringLiteral("Encarregado"), f9, Align::Center, 52);
}
