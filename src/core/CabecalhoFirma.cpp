/*
 * Lays out the report's title and the firm's lines in a band, moving one running height down as
 * each line is placed, and returns the title item with the height used.
 */
#include "core/CabecalhoFirma.h"
#include "platform/report/Render.h"

#include <QtGlobal>

BlocoFirma MontaCabecalhoFirma(pf::report::Band& banda, const pf::report::RowSource* firma, const QString& titulo,
                               const pf::report::Font& fonteTitulo, const pf::report::Font& fonte, double y)
{
    using namespace pf::report;
    BlocoFirma b;
    b.titulo = banda.addText(0, y, titulo, fonteTitulo);
    // The step between lines is the measured height of a sample with an accent and a descender,
    // never under 3.5 mm: a font measuring 3 mm still advances 3.5, one measuring 4.2 advances
    // 4.2.
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), fonte).height());
    double yy = y + qMax(6.5, textSizeMm(QStringLiteral("Ág"), fonteTitulo).height() + 1);
    const double xCampo = 20;
    auto linhaFirma = [&](double x, const QString& rotulo, const QString& campo, double xc, double largura) {
        banda.addText(x, yy, rotulo, fonte);
        banda.addField(xc, yy, largura, campo, fonte)->setSource(firma);
    };
    linhaFirma(0, QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"), xCampo, 90);
    yy += linha;
    linhaFirma(0, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"), xCampo, 90);
    yy += linha;
    linhaFirma(0, QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), xCampo, 50);
    linhaFirma(75, QStringLiteral("ESTADO"), QStringLiteral("ESTADO"), 90, 10);
    yy += linha;
    linhaFirma(0, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), xCampo, 50);
    yy += linha;
    // Relative to y, so the height stays the same wherever the block starts.
    b.altura = yy - y;
    return b;
}
