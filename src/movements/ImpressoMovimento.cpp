/*
 * Lays out the company block and the page format for printed orders and invoices. The field names
 * come in through CamposBloco, so the same block can print from differently named columns.
 */
#include "movements/ImpressoMovimento.h"

namespace impresso {

using namespace pf::report;

double blocoEmpresa(Band& banda, const RowSource* fonte, const CamposBloco& campos, double x, double y, const Font& f)
{
    const double linha = 4.5;
    // Prints a label at px and its field 26 further right, so the second column at x + 100 has its
    // values at x + 126.
    auto par = [&](double px, double py, const QString& rotulo, const QString& campo, double largura) {
        banda.addText(px, py, rotulo, f);
        banda.addField(px + 26, py, largura, campo, f)->setSource(fonte);
    };
    par(x, y, QStringLiteral("EMPRESA"), campos.empresa, 100);
    y += linha;
    par(x, y, QStringLiteral("ENDEREÇO"), campos.endereco, 100);
    y += linha;
    par(x, y, QStringLiteral("CIDADE"), campos.cidade, 60);
    par(x + 100, y, QStringLiteral("ESTADO"), campos.estado, 20);
    y += linha;
    par(x, y, QStringLiteral("CNPJ"), campos.cnpj, 60);
    par(x + 100, y, QStringLiteral("INSC ESTADUAL"), campos.inscricao, 50);
    // Four rows of 4.5 make the block 18 high: starting at y = 10, the rows stand at 10, 14.5, 19
    // and 23.5, and 28 is returned.
    return y + linha;
}

void paginaA4(Layout& l)
{
    l.page = PageSetup::a4();
    l.page.setMargins(10, 10, 10, 10);
}

} // namespace impresso
