/*
 * Lays out the sale-price table as product lines under a heading for each CLASSE. The constructor
 * fixes the bands and columns, and most of the product columns are bound straight to fields of the
 * window's QProd. Only the group heading needs a callback, which looks up its text in the window's
 * TabTipos. The window must therefore outlive the layout and have both data sets open before the
 * preview.
 */
#include "reports/UnitVenQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitVenda.h"

using namespace pf::report;

TFormVenQui::TFormVenQui(TFormVenda& selecao) : m_selecao(selecao), m_linhas(selecao.QProd)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Tabela de Venda");
    QuickRep1.setSource(&m_linhas);
    const Font f8 = mono(8), f9 = mono(9);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Tabela de Venda"), f8);
    ph.addDateTime(150, 0, QStringLiteral("dd/MM/yy"), mono(10));
    // The header grows with the firm block: a block 20 mm high gives a band of 22 mm with the rule
    // at 21.5.
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    // A code of 14 characters and a reference of 14 at 9 pt fixed pitch: 26.8 mm each.
    legenda(ch, 0, 27, QStringLiteral("CODIGO"), true, f9);
    legenda(ch, 29, 27, QStringLiteral("REF."), false, f9);
    legenda(ch, 58, 94, QStringLiteral("PRODUTO"), false, f9);
    legenda(ch, 154, 12, QStringLiteral("Und"), false, f9);
    legenda(ch, 168, 27.9, QStringLiteral("VENDA"), true, f9);
    ch.addHRule(4.5);

    // Groups follow changes of CLASSE from row to row, so the rows must arrive sorted by it, as
    // QProd orders them.
    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    m_grupo = criaLinhaGrupo(gh, f8);
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };
    g.footer(4);   // blank space

    Band& d = QuickRep1.detail(4);
    d.addField(0, 0, 27, QStringLiteral("CODIGO"), f9, Align::Right)->setWhole();
    d.addField(29, 0, 27, QStringLiteral("REFERENCIA"), f9);
    d.addField(58, 0, 94, QStringLiteral("NOME"), f9);
    d.addField(154, 0, 12, QStringLiteral("UNIDADE"), f9);
    // The field's own text: the general number format, no fixed decimals.
    d.addField(168, 0, 27.9, QStringLiteral("VALOR"), f9, Align::Right)->setFieldFormat([](const QVariant& v) {
        // A product without a price prints a blank, which keeps it apart from one priced at 0.
        return v.isNull() || !v.isValid() ? QString() : pf::floatToStr(v.toDouble());
    });

    QuickRep1.summary(4);   // blank space
}

bool TFormVenQui::QRGroup1BeforePrint(Band& b)
{
    return preencheLinhaGrupo(m_grupo, b, m_selecao.TabTipos);
}
