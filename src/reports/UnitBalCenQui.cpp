/*
 * Lays out the cost-centre report over the work table that the selection window has filled, and
 * computes its totals as the bands print. The group header handler clears the group's totals and
 * looks up its name in the window's TabTipos; the detail handler prices each product and adds to
 * the group and grand totals; the footer and summary handlers only show what has been gathered.
 * The layout keeps a reference to the window, which must outlive it and have TabTipos open while
 * printing.
 */
#include "reports/UnitBalCenQui.h"

#include "platform/report/Render.h"
#include "platform/system/Formats.h"
#include "reports/MoldeResumo.h"
#include "reports/UnitBalCen.h"

TFormBalCenQui* FormBalCenQui = nullptr;

using namespace pf::report;

namespace {
constexpr double xCodigo = 0, wCodigo = 28;   // 14 digits at Arial 10: 27.5 mm
// Columns are 2 mm apart: the name ends at 30 + 70 = 100 and the exits start at 102.
constexpr double xNome = 30, wNome = 70;
constexpr double xSaida = 102, wSaida = 28;
constexpr double xCusto = 132, wCusto = 30;
constexpr double xTotal = 164, wTotal = 31.9;
} // namespace

TFormBalCenQui::TFormBalCenQui(TFormBalCen& selecao) : m_selecao(selecao), m_linhas(selecao.TabCenCusto)
{
    QuickRep1.documentTitle = QStringLiteral("Controle de Estoque - Centro de Custo");
    QuickRep1.setSource(&m_linhas);
    const Font f8 = arial(8), f10 = arial(10);

    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = cabecalhoFirma(ph, selecao.TabEmpresa, QStringLiteral("Centro de Custo"), f8);
    // Measured on a text with an accented capital and a descender, so neither is cut; 3.5 mm is
    // the least line height.
    const double linha = qMax(3.5, textSizeMm(QStringLiteral("Ág"), f8).height());
    // Counted back from the bottom of the firm block, so the date and period stay level with its
    // lines. With a block of 20 mm and lines of 3.5 mm, y0 is 6, the date sits at 9.5, the period
    // at 13, the cost centre at 21, and the header is 25.5 mm high.
    const double y0 = firma.altura - 4 * linha;   // the EMPRESA line
    ph.addText(120, y0 + linha, QStringLiteral("DATA"), f8);
    ph.addDateTime(132, y0 + linha, QStringLiteral("dd/MM/yy hh:mm:ss"), f8);
    QRLabelPeriodo1 = ph.addText(120, y0 + 2 * linha, QString(), f8);
    const double yCentro = firma.altura + 1;
    ph.addText(0, yCentro, QStringLiteral("CENTRO DE CUSTO"), f8);
    QRLabelCentro = ph.addText(30, yCentro, QString(), f8);
    QRLabelPeriodo2 = ph.addText(120, yCentro, QString(), f8);
    ph.height = yCentro + linha + 1;
    ph.addHRule(ph.height - 0.5);

    Band& ch = QuickRep1.columnHeader(5);
    legenda(ch, xCodigo, wCodigo, QStringLiteral("CODIGO"), false, f8);
    legenda(ch, xNome, wNome, QStringLiteral("PRODUTO"), false, f8);
    legenda(ch, xSaida, wSaida, QStringLiteral("SAIDAS"), true, f8);
    // This caption stays if the window has no valid basis selected; otherwise BitBtn2Click
    // replaces it.
    QRLabelValor = legenda(ch, xCusto, wCusto, QStringLiteral("Custo"), true, f8);
    legenda(ch, xTotal, wTotal, QStringLiteral("TOTAL"), true, f8);
    ch.addHRule(4.5);

    Group& g = QuickRep1.addGroup(QStringLiteral("CCUSTO"));
    Band& gh = g.header(5);
    gh.addText(0, 1, QStringLiteral("GRUPO/FAMILIA"), f8);
    m_classe = gh.addText(26, 1, QString(), f8);
    m_nomeGrupo = gh.addText(45, 1, QString(), f8);
    gh.beforePrint = [this](Band& b) { return QRGroup1BeforePrint(b); };

    Band& d = QuickRep1.detail(5);
    d.addField(xCodigo, 0, wCodigo, QStringLiteral("CODIGO"), f10)->setWhole();
    d.addField(xNome, 0, wNome, QStringLiteral("NOME"), f10);
    m_saida = resumo::figuraAlinhada(d, xSaida, 0, wSaida, molde::kMascaraQuant, f10);
    m_custo = resumo::figuraAlinhada(d, xCusto, 0, wCusto, molde::kMascaraValor, f10);
    m_total = resumo::figuraAlinhada(d, xTotal, 0, wTotal, molde::kMascaraValor, f10);
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    Band& gf = g.footer(6.5);
    gf.addHRule(0.3, xSaida);
    gf.addText(xNome, 1, QStringLiteral("TOTAL "), f10);
    m_grupoSaida = resumo::figuraAlinhada(gf, xSaida, 1, wSaida, molde::kMascaraQuant, f10);
    m_grupoValor = resumo::figuraAlinhada(gf, xTotal, 1, wTotal, molde::kMascaraValor, f10);
    gf.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    Band& s = QuickRep1.summary(7);
    s.addHRule(0.5);
    s.addText(xNome, 1.5, QStringLiteral("TOTAL GERAL"), f10);
    m_geral = resumo::figuraAlinhada(s, xTotal, 1.5, wTotal, molde::kMascaraValor, f10);
    s.beforePrint = [this](Band& b) { return QRBand5BeforePrint(b); };

    zeraNaGeracao({&TotalGrupoSaida, &TotalGrupoValor, &TotalGeral});
}

TFormBalCenQui::~TFormBalCenQui()
{
    // BitBtn2Click points the global at a layout on its stack, so it must not be left dangling
    // when that layout goes.
    if (FormBalCenQui == this)
        FormBalCenQui = nullptr;
}

// A new group: its totals start at 0; the group's name, or "Nao encontrado...".
bool TFormBalCenQui::QRGroup1BeforePrint(Band& b)
{
    TotalGrupoSaida = 0;
    TotalGrupoValor = 0;
    const QString classe = b.value(QStringLiteral("CCUSTO")).toString();
    m_classe->setText(classe);
    QString nome = QStringLiteral("Nao encontrado...");
    const std::optional<qint32> n = pf::parseInt(classe);
    pf::DataSet& tipos = m_selecao.TabTipos;
    // A group code that is empty or not a number fails the first test and skips the lookup. When
    // locate succeeds, TabTipos stands on the matching row, from which the name is then read.
    if (n && tipos.isActive() && tipos.locate(QStringLiteral("CODIGO"), *n))
        nome = tipos.fieldByName(QStringLiteral("NOME")).asString();
    m_nomeGrupo->setText(nome);
    return true;
}

bool TFormBalCenQui::QRBand3BeforePrint(Band& b)
{
    const double q = molde::numero(b.value(QStringLiteral("SAIDA")));
    const double v = molde::numero(b.value(QStringLiteral("CUSTO")));
    m_saida->setValue(q);
    m_custo->setValue(v);
    m_total->setValue(q * v);
    TotalGrupoSaida += q;
    TotalGrupoValor += q * v;
    // The grand total grows line by line, so the footer need not pass anything on. An exit of 4 at
    // 2.50 adds 4 to the group's quantity and 10.00 to both value totals.
    TotalGeral += q * v;
    return true;
}

bool TFormBalCenQui::QRBand4BeforePrint(Band&)
{
    m_grupoSaida->setValue(TotalGrupoSaida);
    m_grupoValor->setValue(TotalGrupoValor);
    return true;
}

bool TFormBalCenQui::QRBand5BeforePrint(Band&)
{
    m_geral->setValue(TotalGeral);
    // The item already holds the sum, so clearing it here only affects a later pass.
    TotalGeral = 0;
    return true;
}
