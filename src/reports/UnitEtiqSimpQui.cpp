/*
 * Lays out the small labels on A4, five to a row, each with a name and a bar code. The constructor
 * creates both items and attaches the per-label callback before FormCreate applies the stored
 * positions. QRSubDetail1BeforePrint then sets both texts for each label.
 */
#include "reports/UnitEtiqSimpQui.h"

#include "platform/system/Formats.h"
#include "reports/UnitEtiqSimples.h"

TFormEtiqSimpQui* FormEtiqSimpQui = nullptr;

using namespace pf::report;
using etiqueta::mm;

TFormEtiqSimpQui::TFormEtiqSimpQui(TFormEtiqsimples& selecao) : m_celulas(selecao.Table1, 5)
{
    FormEtiqSimpQui = this;
    QuickRep1.documentTitle = QStringLiteral("Etiquetas");
    QuickRep1.exportFormats = {};
    QuickRep1.setSource(&m_celulas);
    Band& d = QuickRep1.detail();
    QRLabelNome = d.addText(0, mm(10), QString(), arial(7));
    QRLabelBarras = d.addBarcode39Font(0, mm(25), 28);
    d.beforePrint = [this](Band& b) { return QRSubDetail1BeforePrint(b); };
    FormCreate();
}

TFormEtiqSimpQui::~TFormEtiqSimpQui()
{
    if (FormEtiqSimpQui == this)
        FormEtiqSimpQui = nullptr;
}

void TFormEtiqSimpQui::FormCreate()
{
    Layout = etiqueta::leLayoutPequena();
    QuickRep1.detail().height = mm(Layout.altura);
    QuickRep1.page = PageSetup::a4().setMargins(Layout.topo, 10, 10, 10);
    // Cleared first, since the loop appends and a second call would otherwise double the columns.
    QuickRep1.labels.columnLeftMm.clear();
    for (int c : Layout.colunas)
        QuickRep1.labels.columnLeftMm << mm(c);
    // Comes last because the width depends on the columns and page margins just set.
    QRLabelBarras->rect.setWidth(etiqueta::larguraDasBarras(QuickRep1.labels.columnLeftMm, QuickRep1.page.contentWidthMm()));
}

bool TFormEtiqSimpQui::QRSubDetail1BeforePrint(Band& b)
{
    QRLabelNome->setText(b.value(QStringLiteral("NOME")).toString().left(15));
    QRLabelBarras->setText(pf::trim(b.value(QStringLiteral("CODIGO")).toString()));
    return true;
}
