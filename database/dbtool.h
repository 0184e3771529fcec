#pragma once
#include <QString>
#include <QStringList>

namespace dbtool {

struct CreateOptions {
    // false: leave out CODVEND, NCM, EXTENDIDA and SENHAHASH (a database as old installations have)
    bool startupColumns = true;
    // The first user's password. Stored as pf::hashPassword(trimmed capitalised text) in SENHAHASH
    // with SENHA empty; without the start-up columns it is stored in the clear in SENHA (old form).
    QString firstUserPassword;
    // SYSDBA password; the embedded engine ignores it
    QString adminPassword;
    // empty: the built-in schema file
    QString schemaFile;
};

// Name and rights mask of the first user of a new database.
inline constexpr const char* FirstUserName = "TOLVARO";
inline constexpr int FirstUserRights = 127;

// Creates the database at path (a local path opens the embedded engine; "host:path" a server),
// runs the schema and inserts the first user. Refuses a local path that exists already.
// Throws std::runtime_error with the Firebird message; a database left half-made is dropped.
void createDatabase(const QString& path, const CreateOptions& opt);

// The statements of a schema script: ';' ends a statement unless "SET TERM x ;" changed the
// terminator; lines that start with "--" are comments; terminators inside quotes do not count.
QStringList splitSqlScript(const QString& script);

// The built-in schema file.
QString defaultSchemaFile();

// Writes the password as the one line of SenhaPadrao.ini in dir, readable by its owner only.
// Returns the error text, empty on success.
QString writeDefaultPassword(const QString& dir, const QString& password);

// True when path names a database on a server ("host:path", "inet://..."), not a local file.
bool isRemotePath(const QString& path);

} // namespace dbtool
