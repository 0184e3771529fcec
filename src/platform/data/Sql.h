#pragma once
#include "platform/data/Connection.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QSqlError;
class QSqlQuery;

namespace pf {

// The database's text of a driver error (the text a DbError carries).
QString sqlErrorText(const QSqlError& e);

// A bound value: by name (":NAME") or, with no name, the next "?".
struct Param {
    QString name;
    QVariant value;
};

// Prepares sql on c (reopening a closed connection), binds the parameters and runs it; the caller
// reads and finishes the statement. Throws DbError.
QSqlQuery runSql(Connection& c, const QString& sql, const QVector<Param>& params, bool forwardOnly);

// Runs one statement with positional values; for writes inside a Transaction. Throws DbError.
int execSql(Connection& c, const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant selectValue(Connection& c, const QString& sql, const QVariantList& values = {});
// All rows of a select.
QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values = {});

} // namespace pf
