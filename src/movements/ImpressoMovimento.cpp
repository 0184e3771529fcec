#include "movements/ImpressoMovimento.h"
#include "platform/system/Formats.h"

namespace impresso {

using namespace pf::report;

double blocoEmpresa(Band& banda, const RowSource* fonte, const CamposBloco& campos, double x, double y, const Font& f)
{
    const double linha = 4.5;
    auto par = [&](double px, double py, const QString& rotulo, const QString& campo, double largura,
                   double recuo = 26) {
        banda.addText(px, py, rotulo, f);
        banda.addField(px + recuo, py, largura, campo, f)->setSource(fonte);
    };
    par(x, y, QStringLiteral("EMPRESA"), campos.empresa, 100);
    y += linha;
    par(x, y, QStringLiteral("ENDEREÇO"), campos.endereco, 100);
    y += linha;
    par(x, y, QStringLiteral("CIDADE"), campos.cidade, 60);
    par(x + 100, y, QStringLiteral("ESTADO"), campos.estado, 20, 29);
    y += linha;
    par(x, y, QStringLiteral("CNPJ"), campos.cnpj, 60);
    par(x + 100, y, QStringLiteral("INSC ESTADUAL"), campos.inscricao, 50, 29);
    return y + linha;
}

void paginaA4(Layout& l)
{
    l.page = PageSetup::a4();
    l.page.setMargins(10, 10, 10, 10);
}

QString numeroGeral(const QVariant& v)
{
    return v.isNull() ? QString() : pf::floatToStr(v.toDouble());
}

CabecalhoOrdem cabecalhoOrdem(Layout& l, RowSource* itens, const RowSource* empresa, PreviewZoom zoom)
{
    paginaA4(l);
    l.documentTitle = QStringLiteral("ORDEM DE ENTRADA E SAIDA DE MERCADORIA");
    l.exportFormats = {};
    l.previewZoom = zoom;
    l.setSource(itens);
    CabecalhoOrdem c;
    c.banda = &l.titleBand();
    c.banda->frame = FrameAll;
    c.titulo = c.banda->addText(2, 2, QStringLiteral("ORDEM DE ENTRADA E SAIDA DE MERCADORIA"), arial(18));
    c.y = blocoEmpresa(*c.banda, empresa, camposEmpresa(), 2, 12, arial(9));
    return c;
}

} // namespace impresso
