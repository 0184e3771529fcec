/*
 * Builds the printed list of kits, each followed by its components. The constructor lays out the
 * bands and connects them to the datasets of the TTabela it receives; Preview then runs the
 * report. While it runs, each printed kit row filters the components dataset, so the sub-detail
 * below it lists that kit alone. The TTabela must outlive this object, which opens TabEmpresa and
 * closes it again on destruction.
 */
#include "registers/UnitImpKits.h"

#include "core/CabecalhoFirma.h"
#include "core/UnitTabela.h"
#include "platform/report/Preview.h"
#include "platform/system/Formats.h"

using namespace pf::report;

namespace {

// Columns, in mm from the left margin.
constexpr double xCodigo = 0, wCodigo = 30;
constexpr double xNome = 33, wNome = 100;
constexpr double xValor = 140, wValor = 50;

// A number as its plain text (the regional decimal separator, no mask).
QString textoSimples(const QVariant& v)
{
    return v.isNull() ? QString() : pf::floatToStr(v.toDouble());
}

} // namespace

TFormImpKits::TFormImpKits(TTabela& tabela)
    : m_tabela(tabela), m_kits(tabela.TabkitMaster), m_componentes(tabela.TabKitProd), m_firma(tabela.TabEmpresa)
{
    QuickRep1.documentTitle = QStringLiteral("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS");
    QuickRep1.page = PageSetup::a4();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.exportFormats = {ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Text};
    QuickRep1.previewZoom = PreviewZoom::PageWidth;
    QuickRep1.printFirstPageHeader = true;
    QuickRep1.printLastPageFooter = true;
    // The report keeps pointers to this object's members, so the object must stay in place while
    // the report is in use.
    QuickRep1.setSource(&m_kits);

    const Font f12 = arial(12);
    const Font f8 = arial(8);

    // Page header: title, firm block, column captions and a rule.
    Band& ph = QuickRep1.pageHeader();
    const BlocoFirma firma = MontaCabecalhoFirma(ph, &m_firma, QStringLiteral("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS"),
                                                 arial(11, true), f8);
    // Everything below the firm block is placed from its height. A block of 20 mm puts the
    // captions at 21.5, makes the band 28 high and draws the rule at 27.5.
    const double y = firma.altura + 1.5;
    ph.addText(xCodigo, y, QStringLiteral("CODIGO"), f12);
    ph.addText(xNome, y, QStringLiteral("DESCRIÇÃO"), f12);
    ph.addText(xValor, y, QStringLiteral("VALOR"), f12, Align::Right, wValor);
    ph.height = y + 6.5;
    ph.addHRule(ph.height - 0.5);

    // Detail: one per kit; a rule and the small captions of its components under it.
    Band& d = QuickRep1.detail(11);
    d.addField(xCodigo, 0.5, wCodigo, QStringLiteral("CODIGO"), f12)->setWhole();
    d.addField(xNome, 0.5, wNome, QStringLiteral("NOME"), f12);
    d.addField(xValor, 0.5, wValor, QStringLiteral("VALOT"), f12, Align::Right)->setFieldFormat(textoSimples);
    d.addHRule(6.5, xCodigo + 5);
    d.addText(xCodigo + 5, 7, QStringLiteral("Codigo"), f8);
    d.addText(xNome, 7, QStringLiteral("Produto"), f8);
    d.addText(xValor, 7, QStringLiteral("Quantidade"), f8, Align::Right, wValor);
    // Runs after the kit's row and before its components, the point at which the filter has to
    // change.
    d.afterPrint = [this](Band& b) { QRBand3AfterPrint(b); };

    // Sub-detail: the kit's components.
    SubDetail& sd = QuickRep1.addSubDetail(&m_componentes);
    Band& c = sd.band(4);
    c.addField(xCodigo + 5, 0, wCodigo, QStringLiteral("CODPROD"), f8)->setWhole();
    c.addField(xNome, 0, wNome, QStringLiteral("NOME"), f8);
    c.addField(xValor, 0, wValor, QStringLiteral("QUANT"), f8, Align::Right)->setFieldFormat(textoSimples);
    sd.footer(3);   // an empty footer after each kit's components

    QuickRep1.summary(2);
    m_tabela.TabEmpresa.open();
}

// Pairs with the open at the end of the constructor, so the table stays open for as long as the
// report can be shown.
TFormImpKits::~TFormImpKits()
{
    m_tabela.TabEmpresa.close();
}

// Takes the code from the band just printed and narrows the components to it; without this the
// sub-detail would not follow the kit.
void TFormImpKits::QRBand3AfterPrint(Band& b)
{
    m_tabela.FiltraComponentes(b.value(QStringLiteral("CODIGO")).toString());
}

int TFormImpKits::Preview(QWidget* parent)
{
    return pf::report::preview(QuickRep1, parent);
}
