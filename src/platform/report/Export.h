#pragma once
#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pf::report {

// "pdf", "txt", "rtf", "xlsx", "html".
QString formatExtension(ExportFormat format);
// The file-dialog entry of a format, e.g. "Documento PDF (*.pdf)".
QString formatFilter(ExportFormat format);
// The file-dialog filter offering exactly these formats, in this order, joined by ";;".
QString exportFilter(const QList<ExportFormat>& formats);
// The offered format a file name's extension names (case ignored); none when it names no offered one.
std::optional<ExportFormat> formatForFileName(const QString& fileName, const QList<ExportFormat>& offered);

// Fixed character grid: one column per 1.4 mm from the left margin, rows by the lines of
// PageModel::textLines (at least 4 mm apart on the grid); pages separated by a form feed;
// lines end with CRLF; UTF-8.
inline constexpr double kTextColumnMm = 1.4;
inline constexpr double kTextRowMm = 4.0;
QString toText(const PageModel& model);
// RTF: "{\rtf1\ansi ...}", one paragraph per line of texts, tab stops at the items' positions,
// "\page" between pages.
QByteArray toRtf(const PageModel& model);
// HTML: one file for all pages, items absolutely positioned in millimetres.
QString toHtml(const PageModel& model);

// Each writes the file (replacing it as a whole) or returns false with a message in *error.
bool exportPdf(const PageModel& model, const QString& path, QString* error = nullptr);
bool exportText(const PageModel& model, const QString& path, QString* error = nullptr);
bool exportRtf(const PageModel& model, const QString& path, QString* error = nullptr);
// XLSX: one sheet; one row per line of texts; columns by the texts' left positions;
// figures as numeric cells with their mask as the number format, other texts as strings.
bool exportXlsx(const PageModel& model, const QString& path, QString* error = nullptr);
bool exportHtml(const PageModel& model, const QString& path, QString* error = nullptr);
bool exportModel(ExportFormat format, const PageModel& model, const QString& path, QString* error = nullptr);

} // namespace pf::report
