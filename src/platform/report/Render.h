#pragma once
#include "platform/report/PageModel.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QSizeF>

class QPainter;
class QPrinterInfo;

namespace pf::report {

// The installed family for a layout's family: "Arial" -> "Liberation Sans",
// "Lucida Console" -> "DejaVu Sans Mono", "Courier New" -> "Liberation Mono",
// "Times New Roman" -> "Liberation Serif"; others unchanged.
QString qtFamily(const QString& family);
QFont qtFont(const Font& font);
// Width and line height of a single-line text in millimetres.
QSizeF textSizeMm(const QString& text, const Font& font);

// The page layout (paper size, orientation, no margins) of a model's pages.
QPageLayout pageLayoutOf(const PageModel& model);

// Draws one page on a painter whose device starts at the paper's top-left corner;
// the device's logical DPI gives the scale.
void renderPage(QPainter& painter, const PageModel& model, int page);
// One page as an image at the given resolution.
QImage renderPageImage(const PageModel& model, int page, double dpi = 150);

// Prints every page on the system's default printer. With no printer: false and
// "Nenhuma impressora instalada." in *error. Never reports success it has not had.
bool printModel(const PageModel& model, QString* error);
// The same on a given printer (a null QPrinterInfo is "no printer").
bool printModel(const PageModel& model, QString* error, const QPrinterInfo& printer);

} // namespace pf::report
