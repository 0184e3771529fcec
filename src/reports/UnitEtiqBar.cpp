/*
 * Lays out the large labels of the selection window's Table1 for preview. The constructor creates
 * the name and code items and calls FormCreate, which reads the layout, adds the bar code and sets
 * page and columns. While the report runs, QRSubDetail1BeforePrint refills the same three items
 * for each label.
 */
#include "reports/UnitEtiqBar.h"

#include "platform/system/Formats.h"
#include "reports/UnitEtiqueta.h"

#include <algorithm>

TFormEtiqBar* FormEtiqBar = nullptr;

using namespace pf::report;
using etiqueta::mm;

// PorLinha is declared before m_celulas, so the clamped count is ready when m_celulas is built
// with it. Item 1 gives 2 labels a row; -1, no item selected, gives 1.
TFormEtiqBar::TFormEtiqBar(TFormEtiqueta& selecao, int porLinha)
    : PorLinha(std::clamp(porLinha + 1, 1, 4)), m_selecao(selecao), m_celulas(selecao.Table1, PorLinha)
{
    FormEtiqBar = this;
    QuickRep1.documentTitle = QStringLiteral("Etiquetas");
    QuickRep1.exportFormats = {};
    QuickRep1.setSource(&m_celulas);
    Band& d = QuickRep1.detail();
    QRLabelNome = d.addText(0, mm(12), QString());
    QRLabelCodigo = d.addText(0, mm(25), QString());
    d.beforePrint = [this](Band& b) { return QRSubDetail1BeforePrint(b); };
    FormCreate();
}

TFormEtiqBar::~TFormEtiqBar()
{
    if (FormEtiqBar == this)
        FormEtiqBar = nullptr;
}

void TFormEtiqBar::FormCreate()
{
    Layout = etiqueta::leLayoutGrande();
    const Font texto = arial(Layout.fonteTexto);
    QRLabelNome->setFont(texto);
    QRLabelCodigo->setFont(texto);
    Band& d = QuickRep1.detail();
    // Created here because its font size comes from Layout; the null test keeps a repeated call
    // from adding a second bar code.
    if (!QRLabelBarras)
        QRLabelBarras = d.addBarcode39Font(0, mm(38), Layout.fonteBarras);
    d.height = mm(Layout.altura);

    // Under 9 rows the page is as long as the rows plus 20 pixels, never shorter than one row
    // between the margins; a row that does not fit starts another page of the same length.
    const int linhas = m_selecao.Table1.recordCount();
    const double topo = Layout.topo, base = 7;
    double comprimento = 297;
    if (linhas < 9)
        comprimento = std::clamp(mm(double(linhas) * Layout.altura + 20), topo + d.height + base, comprimento);
    QuickRep1.page = PageSetup::custom(210, comprimento).setMargins(topo, 10, 10, base);

    QuickRep1.labels.columnLeftMm.clear();
    for (int c = 0; c < PorLinha; ++c)
        QuickRep1.labels.columnLeftMm << mm(Layout.colunas[c]);
    // Needs the columns and the page set above: the width is worked out from both.
    QRLabelBarras->rect.setWidth(etiqueta::larguraDasBarras(QuickRep1.labels.columnLeftMm, QuickRep1.page.contentWidthMm()));
}

bool TFormEtiqBar::QRSubDetail1BeforePrint(Band& b)
{
    const QString codigo = b.value(QStringLiteral("CODIGO")).toString();
    const QString preco = pf::trim(b.value(QStringLiteral("PRECO")).toString());
    QRLabelNome->setText(b.value(QStringLiteral("NOME")).toString().left(30));
    // Code 123 with price 9,90 gives "123 - R$ 9,90"; a blank price leaves the code alone, without
    // the separator.
    if (preco.isEmpty()) {
        QRLabelCodigo->setText(codigo);
    } else {
        const QLatin1String reais(" - R$ ");
        QString texto;
        texto.reserve(codigo.size() + reais.size() + preco.size());
        QRLabelCodigo->setText(texto.append(codigo).append(reais).append(preco));
    }
    QRLabelBarras->setText(pf::trim(codigo));
    return true;
}
