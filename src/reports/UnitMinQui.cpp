/*
 * Lays out the minimum-stock list: each product's current stock beside its minimum, under a
 * heading per CLASSE. The constructor does all the work, binding items straight to the fields of
 * TabProd, so there are no print hooks and no totals. Rows must arrive ordered by CLASSE, or a
 * class would be headed more than once.
 */
#include "reports/UnitMinQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitEstMin.h"

TFormMinQui* FormMinQui = nullptr;

using namespace pf::report;

namespace {

constexpr double xCodigo = 0, wCodigo = 22.5;   // 14 digits at Arial 8: 22 mm
// Each column leaves a gap before the next: the name ends at 23.5 + 68.5 = 92 and the unit starts
// at 93. The cost column ends at 164, short of xLinha.
constexpr double xNome = 23.5, wNome = 68.5;
constexpr double xUnid = 93, wUnid = 8;
constexpr double xAtual = 102, wAtual = 20;
constexpr double xMinimo = 124, wMinimo = 20;
constexpr double xCusto = 146, wCusto = 18;
constexpr double xLinha = 166;

} // namespace

TFormMinQui::TFormMinQui(TFormEstMin& selecao) : m_prod(selecao.TabProd)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Estoque Minimo");
    QuickRep1.exportFormats = {ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx};
    QuickRep1.setSource(&m_prod);
    const Font f8 = arial(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Estoque Minimo"));
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), false, f8);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, xUnid, wUnid, QStringLiteral("Und"), false, f8);
    legenda(ch, xAtual, wAtual, QStringLiteral("ATUAL"), true, f8);
    legenda(ch, xMinimo, wMinimo, QStringLiteral("MINIMO"), true, f8);
    legenda(ch, xCusto, wCusto, QStringLiteral("CUSTO"), true, f8);
    ch.addHRule(4.5);

    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), arial(8, true));
    gh.addField(30, 1, 20, QStringLiteral("CLASSE"), arial(8, true));

    // The fields' default display: the general number format.
    auto geral = [](double v) { return pf::floatToStr(v); };
    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("codigo"), f8)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("nome"), f8);
    d.addField(xUnid, 0, wUnid, QStringLiteral("unidade"), f8);
    // The mask is left empty because the formatter supplies the text: 12.5 keeps its one decimal
    // and 12 shows none.
    d.addFigure(xAtual, 0, wAtual, QString(), f8)->setField(QStringLiteral("estgeral")).setFormatter(geral);
    d.addFigure(xMinimo, 0, wMinimo, QString(), f8)->setField(QStringLiteral("minimo")).setFormatter(geral);
    d.addHRule(3.6, xLinha);

    g.footer(4);
}

TFormMinQui::~TFormMinQui()
{
    // Clears the global only if it points to this layout, so that destroying one layout cannot
    // drop the pointer to another.
    if (FormMinQui == this)
        FormMinQui = nullptr;
}
