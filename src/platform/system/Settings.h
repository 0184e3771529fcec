#pragma once
#include <QString>
#include <QStringList>

namespace pf {

// The settings folder (c:\tolvaro\Estoque\ of the documents): $ESTOQUE_HOME when set,
// else C:/Tolvaro/Estoque on Windows and ~/tolvaro/Estoque elsewhere.
QString settingsDir();
// Its parent, standing for c:\tolvaro\.
QString settingsParentDir();

// The path of a file in a folder, matched without regard to case; when no file matches,
// the folder joined with the name as given.
QString findFileNoCase(const QString& dir, const QString& name);
QString settingsFile(const QString& name);
bool settingsFileExists(const QString& name);

// Lines of a text file (UTF-8 or Windows-1252, CRLF or LF, BOM ignored). Missing file: empty list.
QStringList readLines(const QString& path);
// Replaces the file atomically; lines end with LF (CRLF on Windows). Returns false on failure.
bool writeLines(const QString& path, const QStringList& lines);

// The local database file in the settings folder.
QString localDatabasePath();

// The database administrator's password: ISC_PASSWORD, else the first line of the
// owner-only file "Firebird.ini" in the settings folder (ignored when others can read it).
QString adminPassword();

} // namespace pf
