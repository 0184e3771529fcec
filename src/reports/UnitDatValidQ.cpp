/*
 * Lays out the report of products past their validity, one line per product, grouped by CLASSE.
 * The constructor does all the work: it binds the report to the selection window's QProd and
 * places the bands from page header to summary. No band has a handler of its own; the detail
 * fields name the columns they print. The heading and the detail share the same column constants,
 * which keeps them aligned.
 */
#include "reports/UnitDatValidQ.h"

#include "platform/system/Formats.h"
#include "reports/UnitdatValid.h"

TFormDatValidQ* FormDatValidQ = nullptr;

using namespace pf::report;

namespace {

// Left edge and width of each column in millimetres, with 2 mm between neighbours: CODIGO ends at
// 22 and NOME starts at 24, NOME ends at 104 and UNIDADE starts at 106.
constexpr double xCodigo = 0, wCodigo = 22;
constexpr double xNome = 24, wNome = 80;
constexpr double xUnid = 106, wUnid = 14;
constexpr double xValidade = 122, wValidade = 18;
constexpr double xEstoque = 142, wEstoque = 22;

} // namespace

TFormDatValidQ::TFormDatValidQ(TFormDatValid& selecao) : m_prod(selecao.QProd)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Relatório produtos com validade vencida");
    QuickRep1.previewZoom = PreviewZoom::Percent100;
    // The report is given the address of a member, so the source lasts as long as this layout.
    QuickRep1.setSource(&m_prod);
    const Font f8 = arial(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma =
        cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Relatório produtos com validade vencida"));
    ph.addText(140, 11, QStringLiteral("DATA"), f8);
    ph.addDateTime(152, 11, QStringLiteral("dd/MM/yy hh:mm:ss"), f8);
    // The height follows the firm block: a block of 20 mm gives a band of 22 mm with the rule at
    // 21.5.
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), false, f8);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, xUnid, wUnid, QStringLiteral("Unidade"), false, f8);
    legenda(ch, xValidade, wValidade, QStringLiteral("Validade"), false, f8);
    legenda(ch, xEstoque, wEstoque, QStringLiteral("Estoque"), true, f8);
    ch.addHRule(4.5);

    // Relies on the rows arriving in the order of CLASSE, so that a class stays in one piece.
    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), arial(8, true));
    gh.addField(30, 1, 20, QStringLiteral("CLASSE"), arial(8, true));

    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f8)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f8);
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f8);
    d.addField(xValidade, 0, wValidade, QStringLiteral("VALIDADE"), f8);
    // The figure gets an empty mask; the formatter makes the text from the number instead.
    d.addFigure(xEstoque, 0, wEstoque, QString(), f8)
        ->setField(QStringLiteral("ESTOQUE"))
        .setFormatter([](double v) { return pf::floatToStr(v); });

    // Nothing is placed on this band or the next; they only take up space.
    g.footer(3);
    QuickRep1.summary(3);
}

TFormDatValidQ::~TFormDatValidQ()
{
    if (FormDatValidQ == this)
        FormDatValidQ = nullptr;
}
