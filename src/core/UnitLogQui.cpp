/*
 * Lays out the access log for preview and export. The constructor sets the page, the bands and the
 * fields, with the rows coming from the window's QLOGS through m_linhas. The caller opens QLOGS
 * beforehand and adds the firm's name to QRLabel2 afterwards.
 */
#include "core/UnitLogQui.h"
#include "core/UnitLogs.h"

TFormLogQui::TFormLogQui(TFormLogs& logs) : m_linhas(logs.QLOGS)
{
    using namespace pf::report;
    QuickRep1.page = PageSetup::a4();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.exportFormats = {ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf};
    QuickRep1.previewZoom = PreviewZoom::PageWidth;
    QuickRep1.printFirstPageHeader = true;
    QuickRep1.printLastPageFooter = true;
    QuickRep1.documentTitle = QStringLiteral("Relatório de Controle de Acesso do Sistema");
    QuickRep1.setSource(&m_linhas);

    const Font fonte = arial(10);
    Band& titulo = QuickRep1.titleBand(17.7);
    QRLabel1 = titulo.addText(59.3, 0.5, QStringLiteral("Relatório de Controle de Acesso do Sistema"), arial(10, true));
    QRLabel2 = titulo.addText(2.1, 6.0, QStringLiteral("Empresa.:"), fonte);
    QRSysData1 = titulo.addDateTime(160.9, 6.0, QStringLiteral("dd/MM/yy hh:mm:ss"), fonte);
    titulo.addText(2.1, 11.8, QStringLiteral("Data/Hora"), fonte);
    titulo.addText(40.2, 11.8, QStringLiteral("Usuario"), fonte);
    titulo.addText(76.2, 11.8, QStringLiteral("Historico"), fonte);
    titulo.addHRule(17.5);

    // The positions 2.1, 40.2 and 76.2 repeat those of the captions in the title band, so a moved
    // column has to change in both places. The user column works out at 76.2 - 1 - 40.2 = 35.
    Band& d = QuickRep1.detail(4.8);
    // The user's name is held to its column, up to a millimetre before the history.
    d.addField(2.1, 0.4, 0, QStringLiteral("DATA"), fonte);
    d.addField(40.2, 0.4, 76.2 - 1 - 40.2, QStringLiteral("USUARIO"), fonte);
    d.addField(76.2, 0.4, 0, QStringLiteral("HISTORICO"), fonte);
}
