/*
 * Prints the sheet used to count the stock by hand: each product with its minimum and current
 * quantity and a blank rule for the counted figure, grouped by CLASSE. The constructor lays the
 * bands over the selection window's rela, and the one handler fills the two quantities for each
 * line. Nothing is summed, so no state passes from one line to the next.
 */
#include "reports/UnitConQui.h"

#include "reports/UnitContar.h"

TFormConQui* FormConQui = nullptr;

using namespace pf::report;

namespace {

constexpr double xCodigo = 0, wCodigo = 21;
constexpr double xNome = 23, wNome = 53;
constexpr double xLocal = 77, wLocal = 11;
constexpr double xUnid = 89, wUnid = 6;
constexpr double xForn = 96, wForn = 12;
constexpr double xMinimo = 110, wMinimo = 18;
constexpr double xAtual = 130, wAtual = 18;
// Has a start but no width, since only the writing rule begins here.
constexpr double xContado = 152;

} // namespace

TFormConQui::TFormConQui(TFormContar& selecao) : m_rela(selecao.rela)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Contar Estoque");
    QuickRep1.setSource(&m_rela);
    const Font f7 = mono(7);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Contar Estoque"), f7);
    firma.titulo->setFont(mono(13, true));
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true, f7);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f7);
    legenda(ch, xLocal, wLocal, QStringLiteral("LOCAL"), false, f7);
    legenda(ch, xUnid, wUnid, QStringLiteral("Und"), false, f7);
    legenda(ch, xForn, wForn, QStringLiteral("FORNEC."), false, f7);
    legenda(ch, xMinimo, wMinimo, QStringLiteral("MINIMO"), true, f7);
    legenda(ch, xAtual, wAtual, QStringLiteral("ATUAL"), true, f7);
    ch.addHRule(4.5);

    // The heading is printed at each change of CLASSE, so the rows must come ordered by it or a
    // class would appear more than once.
    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), mono(7, true));
    gh.addField(28, 1, 20, QStringLiteral("CLASSE"), mono(7, true));

    // A taller band: room to write the counted quantity on the line.
    Band& d = QuickRep1.detail(7);
    d.addField(xCodigo, 2, wCodigo, QStringLiteral("CODIGO"), f7, Align::Right)->setWhole();
    d.addField(xNome, 2, wNome, QStringLiteral("NOME"), f7);
    d.addField(xLocal, 2, wLocal, QStringLiteral("LOCACAO"), f7);
    d.addField(xUnid, 2, wUnid, QStringLiteral("UNIDADE"), f7);
    d.addField(xForn, 2, wForn, QStringLiteral("FORNECEDOR"), f7);
    // These two are figures set from the handler, not bound fields, so they print blank or stale
    // if the handler is not connected.
    m_minimo = figura(d, xMinimo, 2, wMinimo, molde::kMascaraQuant, f7);
    m_atual = figura(d, xAtual, 2, wAtual, molde::kMascaraQuant, f7);
    // Drawn below the text, which starts at 2, and inside the band's height of 7: this is the line
    // the count is written on.
    d.addHRule(5.5, xContado);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    g.footer(4);   // a gap after each group
}

TFormConQui::~TFormConQui()
{
    // Clears the global pointer only while it still names this layout.
    if (FormConQui == this)
        FormConQui = nullptr;
}

bool TFormConQui::QRBand3BeforePrint(Band& b)
{
    // Both quantities pass through molde::numero, so that the figures receive plain numbers; the
    // column headed ATUAL is read from ESTOQUE.
    m_minimo->setValue(molde::numero(b.value(QStringLiteral("MINIMO"))));
    m_atual->setValue(molde::numero(b.value(QStringLiteral("ESTOQUE"))));
    return true;
}
