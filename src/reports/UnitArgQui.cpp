/*
 * Lays out a product label and fills it row by row from the product table that Tabela shares with
 * the rest of the program. The constructor builds the band and opens the firm table; the band's
 * beforePrint then sets the four items for each row. Tabela must therefore exist before this
 * object does.
 */
#include "reports/UnitArgQui.h"

#include "core/UnitTabela.h"
#include "platform/system/Formats.h"
#include "reports/MoldeEtiqueta.h"

TFormArgQui* FormArgQui = nullptr;

using namespace pf::report;
using etiqueta::mm;

TFormArgQui::TFormArgQui()
{
    FormArgQui = this;
    QuickRep1.documentTitle = QStringLiteral("Etiqueta");
    QuickRep1.exportFormats = {};
    QuickRep1.page = PageSetup::custom(110.33125, 63.5).setMargins(5, 5, 5, 5);
    m_produtos = std::make_unique<DataSetSource>(Tabela->TabProd);
    // The report gets a bare pointer, so m_produtos keeps the source alive as long as the layout.
    QuickRep1.setSource(m_produtos.get());
    Band& d = QuickRep1.detail(mm(198));
    QRLabelEmpresa = d.addText(mm(8), mm(12), QString(), arial(12, true));
    QRLabelNome = d.addText(mm(8), mm(48), QString(), arial(12));
    QRLabelCodigo = d.addText(mm(8), mm(88), QString(), arial(12));
    QRLabelBarras = d.addBarcode39Font(mm(8), mm(120), 40);
    d.beforePrint = [this](Band& b) { return QRSubDetail1BeforePrint(b); };
    FormCreate();
}

TFormArgQui::~TFormArgQui()
{
    if (FormArgQui == this)
        FormArgQui = nullptr;
}

void TFormArgQui::FormCreate()
{
    Tabela->TabEmpresa.open();
}

bool TFormArgQui::QRSubDetail1BeforePrint(Band& b)
{
    pf::DataSet& empresa = Tabela->TabEmpresa;
    // With the firm table closed or without a current row, the label prints with an empty firm
    // line.
    const QString firma = empresa.isActive() && !empresa.eof() ? empresa.value(QStringLiteral("EMPRESA")).toString()
                                                               : QString();
    // Trimmed once for both items, so the bars encode the same characters as the printed code.
    const QString codigo = pf::trim(b.value(QStringLiteral("CODIGO")).toString());
    QRLabelEmpresa->setText(firma.left(25));
    QRLabelNome->setText(b.value(QStringLiteral("NOME")).toString().left(35));
    QRLabelCodigo->setText(codigo);
    QRLabelBarras->setText(codigo);
    return true;
}
