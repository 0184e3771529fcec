#pragma once
#include "platform/data/Connection.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QSqlError;
class QSqlQuery;
class QSqlRecord;

namespace pf {

class RowHook;

// The database's text of a driver error (the text a DbError carries).
QString sqlErrorText(const QSqlError& e);

// Throws DbError(text), after telling c of it (a broken link makes c attach again on next use).
[[noreturn]] void raise(Connection& c, const QString& text);

// q.next(), but a fetch that fails throws the database's error: it never reads as "no more rows".
bool nextRow(Connection& c, QSqlQuery& q);

// A bound value: by name (":NAME") or, with no name, the next "?".
struct Param {
    QString name;
    QVariant value;
};

// Prepares sql on c (reopening a closed connection outside a transaction; inside one, a broken
// link is an error), refuses an infinite or undefined figure, binds the parameters and runs it; the caller
// reads and finishes the statement. Throws DbError.
QSqlQuery runSql(Connection& c, const QString& sql, const QVector<Param>& params, bool forwardOnly);

// A select outside an explicit transaction through the connection's reader (read-only, the
// statement prepared once): datasets read a snapshot of their own, look-ups (lookUp) read what
// is committed; false when the reader does not take it and the caller runs it through the
// driver. Throws DbError.
bool readOutsideTransaction(Connection& c, const QString& sql, const QVector<Param>& params, QSqlRecord* record,
                            QVector<QVector<QVariant>>* rows, bool lookUp = false, RowHook* hook = nullptr);

// The record (column names and types) of the active select q that runs sql, positioned on its
// first row when it has one: the connection's kept record when its column count still matches
// the row, else the driver's, which is kept from then on.
QSqlRecord statementRecord(Connection& c, const QString& sql, const QSqlQuery& q, bool onRow);

// Runs one statement with positional values; for writes inside a Transaction. Throws DbError.
int execSql(Connection& c, const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant selectValue(Connection& c, const QString& sql, const QVariantList& values = {});
// All rows of a select (outside a transaction: what is committed when it runs).
QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values = {});

} // namespace pf
