/*
 * Lays out the general product listing: code, name and unit, grouped by CLASSE, with no totals.
 * Rows come from the window's QProd, while each group heading is filled from its TabTipos, so the
 * window must outlive the layout.
 */
#include "reports/UnitLGeral.h"

#include "reports/UnitListGeral.h"

using namespace pf::report;

TFormLGeral::TFormLGeral(TFormListGeral& selecao) : m_selecao(selecao), m_linhas(selecao.QProd)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Listagem Geral dos Produtos");
    QuickRep1.setSource(&m_linhas);
    const Font f8 = arial(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Listagem Geral dos Produtos"), f8);
    ph.addText(150, 7, QStringLiteral("DATA"), f8);
    ph.addDateTime(162, 7, QStringLiteral("dd/MM/yy hh:mm:ss"), f8);
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, 0, 22, QStringLiteral("CODIGO"), true, f8);
    legenda(ch, 25, 110, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, 140, 20, QStringLiteral("Unidade"), false, f8);
    ch.addHRule(4.5);

    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    m_grupo = criaLinhaGrupo(gh, f8);
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };
    // 40 * 25.4 / 96 is about 10.6 mm, taking 96 pixels to the inch.
    g.footer(40 * 25.4 / 96);   // 40 pixels of blank space

    Band& d = QuickRep1.detail(4);
    d.addField(0, 0, 22, QStringLiteral("CODIGO"), f8, Align::Right)->setWhole();
    d.addField(25, 0, 110, QStringLiteral("NOME"), f8);
    d.addField(140, 0, 20, QStringLiteral("UNIDADE"), f8);
    FormCreate();
}

void TFormLGeral::FormCreate()
{
    // The group hook needs this table during the preview. A pf::DbError raised here leaves the
    // constructor and is caught in TFormListGeral::BitBtn2Click.
    if (!m_selecao.TabTipos.isActive())
        m_selecao.TabTipos.open();
}

bool TFormLGeral::QRGroup1BeforePrint(Band& b)
{
    return preencheLinhaGrupo(m_grupo, b, m_selecao.TabTipos);
}
