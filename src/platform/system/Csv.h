#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pf {

// A field of a semicolon-separated line: as it is, unless it holds ";", a double quote or a
// line break; then in double quotes, with every double quote inside doubled.
QString csvField(const QString& value);
// The fields, each followed by ";".
QString csvLine(const QStringList& fields);
// Appends one field of such a line and its ";" to line.
void appendCsvField(QString& line, const QString& value);
// Ends the field the line holds from position from, written there as it is: quoted if it
// needs quotes, then its ";".
void endCsvField(QString& line, qsizetype from);

// The text in Windows-1252 (the ANSI code page of the spreadsheets that open these files);
// a character the code page lacks becomes "?".
QByteArray toWindows1252(const QString& text);

// Writes the lines in Windows-1252, each ended by CRLF, without a byte-order mark, replacing
// the file as a whole. False with the system's message in *error when it cannot be written.
bool writeCsv(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace pf
