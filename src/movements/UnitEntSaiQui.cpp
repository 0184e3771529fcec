#include "movements/UnitEntSaiQui.h"
#include "movements/ImpressoMovimento.h"
#include "platform/system/Formats.h"

using namespace pf::report;

namespace {

QString numero(const QVariant& v)
{
    return v.isNull() ? QString() : pf::floatToStr(v.toDouble());
}

} // namespace

TFormEntSaiQui::TFormEntSaiQui(pf::DataSet& itens, pf::DataSet& empresa) : m_itens(itens), m_empresa(empresa)
{
    impresso::paginaA4(QuickRep1);
    QuickRep1.documentTitle = QStringLiteral("ORDEM DE ENTRADA E SAIDA DE MERCADORIA");
    QuickRep1.exportFormats = {};
    QuickRep1.previewZoom = PreviewZoom::WholePage;
    QuickRep1.setSource(&m_itens);
    const Font f9 = arial(9);

    Band& t = QuickRep1.titleBand();
    t.frame = FrameAll;
    QRLabelTitulo = t.addText(2, 2, QStringLiteral("ORDEM DE ENTRADA E SAIDA DE MERCADORIA"), arial(18));
    const double y = impresso::blocoEmpresa(t, &m_empresa, impresso::camposEmpresa(), 2, 12, f9) + 2;
    t.addText(2, y, QStringLiteral("Codigo"), f9);
    t.addText(30, y, QStringLiteral("Produto"), f9);
    QRLabelQuant = t.addText(160, y, QStringLiteral("Entrada"), f9, Align::Right, 28);
    t.addHRule(y + 5);
    t.height = y + 5.5;

    Band& d = QuickRep1.detail(5);
    d.frame = FrameLeft | FrameRight | FrameBottom;
    d.addField(2, 0.8, 26, QStringLiteral("Codigo"), f9);
    d.addField(30, 0.8, 125, QStringLiteral("Nome"), f9);
    d.addField(160, 0.8, 28, QStringLiteral("Quantidade"), f9, Align::Right)->setFieldFormat(numero);
    d.addVRule(28.5);
    d.addVRule(157);

    Band& s = QuickRep1.summary(34);
    s.frame = FrameAll;
    s.addText(2, 2, QStringLiteral("Observação"), f9);
    for (int i = 0; i < 3; ++i)
        s.addLine(5 + i * 62, 26, 57 + i * 62, 26);
    s.addText(5, 27, QStringLiteral("Encarregado"), f9, Align::Center, 52);
}
