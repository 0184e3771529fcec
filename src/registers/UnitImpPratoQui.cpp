/*
 * Lays out a cost sheet for one kit and works out its figures while the bands print. The
 * constructor builds the bands over the shared TabKitProd rows; the detail handler then prices
 * each row through TFormKit::CustoDoProduto and adds it to TotalComposicao, which the summary
 * handler prints and sets back to zero. The caller fills QRLabelProduto and QRCustoTotal between
 * construction and Preview, since nothing here reads the kit itself.
 */
#include "registers/UnitImpPratoQui.h"

#include "core/CabecalhoFirma.h"
#include "core/UnitTabela.h"
#include "platform/report/Preview.h"
#include "registers/UnitKit.h"
#include "stock/UnitBiblioteca.h"

using namespace pf::report;

namespace {

// Columns, in mm from the left margin.
constexpr double xCodigo = 0, wCodigo = 33.5;   // 14 digits at Arial 12: 33 mm
// Each column starts 1 mm after the one before it ends: 34.5 + 66.5 = 101, so xQuant is 102. The
// last ends at 169 + 26.9 = 195.9, which is the letter width of 215.9 less two margins of 10, so
// widening one column means narrowing another.
constexpr double xNome = 34.5, wNome = 66.5;
constexpr double xQuant = 102, wQuant = 38;
constexpr double xCusto = 141, wCusto = 27;
constexpr double xTotal = 169, wTotal = 26.9;

const QString kMascaraQuant = QStringLiteral("#,##0.00000000");
const QString kMascaraValor = QStringLiteral("#,##0.00");

// A figure printed as FormataAlinhado(mask, width, value): blanks in front up to the width.
Item* alinhado(Band& b, double x, double y, double w, const QString& mascara, int largura, const Font& f,
               Align a = Align::Right)
{
    Item* i = b.addFigure(x, y, w, mascara, f, a);
    // The mask and width are captured by value because the formatter runs at print time, long
    // after this call has returned.
    i->setFormatter([mascara, largura](double v) { return FormataAlinhado(mascara, largura, v); });
    return i;
}

} // namespace

TFormImpPratoQui::TFormImpPratoQui(TTabela& tabela)
    : m_tabela(tabela), m_componentes(tabela.TabKitProd), m_firma(tabela.TabEmpresa)
{
    QuickRep1.documentTitle = QStringLiteral("FICHA TÉCNICA");
    QuickRep1.page = PageSetup::letter();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.exportFormats = {ExportFormat::Text, ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Rtf};
    QuickRep1.previewZoom = PreviewZoom::Percent100;
    QuickRep1.printFirstPageHeader = true;
    QuickRep1.printLastPageFooter = true;
    QuickRep1.setSource(&m_componentes);

    const Font f12 = arial(12);
    const Font f10 = arial(10);

    // Page header: title and firm block; the date at the right; the kit under them.
    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = MontaCabecalhoFirma(ph, &m_firma, QStringLiteral("FICHA TÉCNICA"), arial(13, true), arial(8));
    ph.addText(140, 7, QStringLiteral("DATA"), arial(8));
    ph.addDateTime(152, 7, QStringLiteral("dd/MM/yy hh:mm:ss"), arial(8));
    ph.addText(0, firma.altura + 1, QStringLiteral("Produto"), f10);
    QRLabelProduto = ph.addText(18, firma.altura + 1, QString(), f10);
    // Everything under the firm block is placed from its height: with an altura of 20 the kit line
    // stands at 21, the band is 27 high and the rule lies at 26.5.
    ph.height = firma.altura + 7;
    ph.addHRule(ph.height - 0.5);

    // Column header.
    Band& ch = QuickRep1.columnHeader(7);
    ch.addText(xCodigo, 0.5, QStringLiteral("CODIGO"), f12, Align::Right, wCodigo);
    ch.addText(xNome, 0.5, QStringLiteral("PRODUTO"), f12);
    ch.addText(xQuant, 0.5, QStringLiteral("QUANT."), f12, Align::Right, wQuant);
    ch.addText(xCusto, 0.5, QStringLiteral("CUSTO"), f12, Align::Right, wCusto);
    ch.addText(xTotal, 0.5, QStringLiteral("TOTAL"), f12, Align::Right, wTotal);
    ch.addHRule(6.5);

    // Detail: one per component.
    Band& d = QuickRep1.detail(6);
    d.addField(xCodigo, 0.5, wCodigo, QStringLiteral("CODPROD"), f12, Align::Right)->setWhole();
    d.addField(xNome, 0.5, wNome, QStringLiteral("NOME"), f12);
    m_quant = alinhado(d, xQuant, 0.5, wQuant, kMascaraQuant, 13, f12);
    m_custo = alinhado(d, xCusto, 0.5, wCusto, kMascaraValor, 12, f12);
    m_total = alinhado(d, xTotal, 0.5, wTotal, kMascaraValor, 12, f12);
    // The handlers hold this, and the layout holds pointers to the member sources, so the object
    // must stay where it is while QuickRep1 can print.
    d.beforePrint = [this](Band& b) { return QRBand3BeforePrint(b); };

    // Summary: the grand total, then the composition's cost and the kit's value.
    Band& s = QuickRep1.summary(19);
    s.addHRule(0.5, xCusto);
    s.addText(xNome, 1.5, QStringLiteral("TOTAL GERAL"), f12);
    m_totalGeral = s.addFigure(xTotal, 1.5, wTotal, kMascaraValor, f12, Align::Right);
    s.addText(xNome, 8, QStringLiteral("Custo da Composição"), f10);
    m_custoComposicao = alinhado(s, xQuant, 8, 30, kMascaraValor, 12, f10);
    s.addText(xNome, 13, QStringLiteral("Custo Total"), f10);
    QRCustoTotal = alinhado(s, xQuant, 13, 30, kMascaraValor, 12, f10);
    s.beforePrint = [this](Band& b) { return QRBand4BeforePrint(b); };

    FormCreate();
}

TFormImpPratoQui::~TFormImpPratoQui()
{
    m_tabela.TabEmpresa.close();
}

void TFormImpPratoQui::FormCreate()
{
    TotalComposicao = 0;
    m_tabela.TabEmpresa.open();
}

bool TFormImpPratoQui::QRBand3BeforePrint(Band& b)
{
    // A null quantity counts as 0, so the line still prints but adds nothing. A quantity of 0.25
    // at a cost of 12.40 gives 3.10.
    const QVariant q = b.value(QStringLiteral("QUANT"));
    const double quant = q.isNull() ? 0.0 : q.toDouble();
    const double custo = TFormKit::CustoDoProduto(m_tabela.TabProd, b.value(QStringLiteral("CODPROD")).toString());
    m_quant->setValue(quant);
    m_custo->setValue(custo);
    m_total->setValue(quant * custo);
    // The unrounded product is summed, so the total can differ from the sum of the printed lines:
    // three lines of 0.333 print as 0.33 each, but total 1.00.
    TotalComposicao += quant * custo;
    return true;
}

bool TFormImpPratoQui::QRBand4BeforePrint(Band&)
{
    m_totalGeral->setValue(TotalComposicao);
    m_custoComposicao->setValue(TotalComposicao);
    // The layout may be run again on the same object; without this reset the next run would add to
    // the old total.
    TotalComposicao = 0;
    return true;
}

int TFormImpPratoQui::Preview(QWidget* parent)
{
    return pf::report::preview(QuickRep1, parent);
}
