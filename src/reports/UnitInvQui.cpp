/*
 * Lays out the printed inventory: a row per product with quantity, unit value and their product, a
 * total per CLASSE and a grand total. The constructor builds the bands and ties hooks to them; the
 * detail hook feeds two running totals, which the group footer and the summary print and then
 * clear. The group hooks also record where a group begins and ends, and the page header turns that
 * into a page number within the group. DataInventario and the text of QRLabelBase must be set
 * before the preview, since the hooks read both while printing.
 */
#include "reports/UnitInvQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitInve.h"
#include "stock/UnitBiblioteca.h"

TFormInvQui* FormInvQui = nullptr;
QString DataInventario;

using namespace pf::report;

namespace {

// Left edge and width of each column, in millimetres. A column has to end before the next one
// starts: the name runs from 27 to 97 and the unit begins at 98.
constexpr double xCodigo = 0, wCodigo = 24;
constexpr double xNome = 27, wNome = 70;
constexpr double xUnid = 98, wUnid = 8;
constexpr double xQtd = 107, wQtd = 25;
constexpr double xUnit = 134, wUnit = 28;
constexpr double xSaldo = 164, wSaldo = 31.9;

// "##,##0.00" padded on the left to 12 characters, not trimmed.
Item* alinhado(Band& b, double x, double y, double w, const Font& f)
{
    Item* it = b.addFigure(x, y, w, molde::kMascaraValor, f, Align::Right);
    it->setFormatter([](double v) { return FormataAlinhado(molde::kMascaraValor, 12, v); });
    return it;
}

} // namespace

TFormInvQui::TFormInvQui(TFormInve& selecao) : m_prod(selecao.QProd)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Inventário");
    QuickRep1.setSource(&m_prod);
    const Font f8 = mono(8);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Inventário"), f8);
    firma.titulo->setFont(mono(13, true));
    ph.addText(125, 7, QStringLiteral("INVENTÁRIO :"), mono(10));
    m_data = ph.addText(160, 7, QString(), mono(10));
    m_pagina = ph.addText(125, 12, QString(), mono(10));
    QRLabelBase = ph.addText(125, firma.altura - 3.5, QString(), f8);
    ph.height = firma.altura + 2;
    ph.addHRule(ph.height - 0.5);
    ph.beforePrint = [this](Band& b) { return QRBand2BeforePrint(b); };

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), true, f8);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, xUnid, wUnid, QStringLiteral("Und"), false, f8);
    legenda(ch, xQtd, wQtd, QStringLiteral("QTD"), true, f8);
    legenda(ch, xUnit, wUnit, QStringLiteral("VL. UNITARIO"), true, f8);
    legenda(ch, xSaldo, wSaldo, QStringLiteral("SALDO"), true, f8);
    ch.addHRule(4.5);

    Group& g = QuickRep1.addGroup(QStringLiteral("CLASSE"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("CENTRO DE CUSTO : "), mono(8, true));
    gh.addField(32, 1, 20, QStringLiteral("CLASSE"), mono(8, true));
    // Runs once the group header is on the page. When the header opens a new page, the page header
    // has already printed with m_semGrupo still true, and so reads 0001.
    gh.afterPrint = [this](Band&) {
        m_inicioGrupo = QuickRep1.pageNumber();
        m_semGrupo = false;
    };

    Band& d = QuickRep1.detail(4);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f8, Align::Right)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f8);
    d.addField(xUnid, 0, wUnid, QStringLiteral("UNIDADE"), f8);
    m_qtd = figura(d, xQtd, 0, wQtd, molde::kMascaraQuant, f8);
    m_unit = figura(d, xUnit, 0, wUnit, molde::kMascaraValor, f8);
    m_saldo = figura(d, xSaldo, 0, wSaldo, molde::kMascaraValor, f8);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& gf = g.footer(6);
    gf.addHRule(0.5, xSaldo);
    gf.addText(xUnit, 1.5, QStringLiteral("TOTAL"), mono(8, true));
    m_grupo = alinhado(gf, xSaldo, 1.5, wSaldo, mono(8, true));
    gf.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };
    gf.afterPrint = [this](Band&) { m_semGrupo = true; };

    Band& s = QuickRep1.summary(6);
    s.addHRule(0.5);
    s.addText(xUnit, 1.5, QStringLiteral("TOTAL GERAL"), mono(8, true));
    m_geral = alinhado(s, xSaldo, 1.5, wSaldo, mono(8, true));
    s.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    FormCreate();
}

TFormInvQui::~TFormInvQui()
{
    if (FormInvQui == this)
        FormInvQui = nullptr;
}

void TFormInvQui::FormCreate()
{
    zeraNaGeracao({&TotalGrupo, &TotalGeral});
    // The hook already in place is kept and called first. Assigning beforeGenerate outright, or
    // calling zeraNaGeracao after it, could lose one of the two resets.
    auto zera = QuickRep1.beforeGenerate;
    QuickRep1.beforeGenerate = [this, zera] {
        if (zera)
            zera();
        Pagina = 1;
        m_semGrupo = true;
    };
}

bool TFormInvQui::QRBand2BeforePrint(Band&)
{
    // A group that began on page 3 heads page 5 with 5 - 3 + 1 = 3, printed as "Pagina :0003".
    // Between groups the label is 1.
    Pagina = m_semGrupo ? 1 : QuickRep1.pageNumber() - m_inicioGrupo + 1;
    m_data->setText(DataInventario);
    m_pagina->setText(QStringLiteral("Pagina :") + pf::formatMask(QStringLiteral("0000"), Pagina));
    return true;
}

bool TFormInvQui::QRBand3BeforePrint(Band& b)
{
    const double qtd = molde::numero(b.value(QStringLiteral("ESTGERAL")));
    const QString base = QRLabelBase->text;
    // The label's text selects the price column, so these strings must match those set in
    // TFormInve::BitBtn2Click. Any other text, an empty one included, falls to CUSTO.
    const QString coluna = base == QLatin1String("C.Medio") ? QStringLiteral("MEDIO")
                           : base == QLatin1String("Venda") ? QStringLiteral("VALOR")
                                                             : QStringLiteral("CUSTO");
    const double unit = molde::numero(b.value(coluna));
    m_qtd->setValue(qtd);
    m_unit->setValue(unit);
    m_saldo->setValue(qtd * unit);
    // The totals add the unrounded product, so a printed total can differ by cents from the sum of
    // the printed balances. A negative stock lowers both.
    TotalGrupo += qtd * unit;
    TotalGeral += qtd * unit;
    return true;
}

bool TFormInvQui::QRBand5BeforePrint(Band&)
{
    // Shown first, then cleared, so the next group starts from zero; TotalGeral runs on until the
    // summary.
    m_grupo->setValue(TotalGrupo);
    TotalGrupo = 0;
    return true;
}

bool TFormInvQui::QRBand4BeforePrint(Band&)
{
    m_geral->setValue(TotalGeral);
    TotalGrupo = 0;
    TotalGeral = 0;
    return true;
}
