/*
 * Runs SQL text on a Connection and turns the driver's failures into DbError. A read outside a
 * transaction is offered to the connection's Reader first; when that declines, or inside a
 * transaction, the statement is prepared, bound and run through a QSqlQuery. Rows are then fetched
 * with nextRow, and their column count comes from a record the connection keeps per statement
 * text. Driver errors go through raise, so the connection hears of them before the caller does.
 */
#include "platform/data/Sql.h"
#include "platform/data/Reader.h"

#include <QRegularExpression>
#include <cmath>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace pf {

// Takes the first text that is not blank, from the most specific source to the most general; the
// result is empty only when all three are.
QString sqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

void raise(Connection& c, const QString& text)
{
    c.noteFailure(text);
    throw DbError(text);
}

bool nextRow(Connection& c, QSqlQuery& q)
{
    if (q.next())
        return true;
    // next() gives false both at the end of the rows and on a failed fetch; only lastError tells
    // them apart.
    if (q.lastError().isValid())
        raise(c, sqlErrorText(q.lastError()));
    return false;
}

namespace {
// Opens c again when it is closed or its link broke; inside a transaction that would lose the
// transaction's work, so the broken link is the error.
void ensureOpen(Connection& c)
{
    if (c.isOpen())
        return;
    if (c.inTransaction())
        throw DbError(c.linkLost() ? c.lostText() : QStringLiteral("connection lost to database"));
    c.reopen();
}

bool changesTables(const QString& sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(alter|create|drop|recreate)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}
} // namespace

bool readOutsideTransaction(Connection& c, const QString& sql, const QVector<Param>& params, QSqlRecord* record,
                            QVector<QVector<QVariant>>* rows, bool lookUp, RowHook* hook)
{
    // The reader works in transactions of its own, apart from the caller's, so a read inside an
    // explicit transaction is left to the driver.
    if (c.inTransaction())
        return false;
    ensureOpen(c);
    Reader* r = c.reader();
    try {
        return r && r->select(sql, params, record, rows, lookUp ? Reader::Mode::LookUp : Reader::Mode::Snapshot, hook);
    } catch (const DbError& e) {
        // The reader's error is thrown again through raise so that the connection is told of it
        // too.
        raise(c, e.text());
    }
}

QSqlQuery runSql(Connection& c, const QString& sql, const QVector<Param>& params, bool forwardOnly)
{
    // No column holds an infinite or undefined figure; the driver would store another number.
    for (const Param& p : params)
        if ((p.value.typeId() == QMetaType::Double || p.value.typeId() == QMetaType::Float)
            && !std::isfinite(p.value.toDouble()))
            throw DbError(QStringLiteral("O valor %1 nao pode ser gravado: nenhuma coluna o comporta")
                              .arg(p.value.toDouble()));
    ensureOpen(c);
    // Comes before the statement is prepared and run, because a reader's prepared statements must
    // be freed before tables change.
    if (changesTables(sql))
        c.tablesChange();
    QSqlQuery q(c.db());
    // Qt needs the forward-only mode set before the query is prepared.
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        raise(c, sqlErrorText(q.lastError()));
    for (const Param& p : params) {
        if (p.name.isEmpty())
            q.addBindValue(p.value);
        else
            q.bindValue(QLatin1Char(':') + p.name, p.value);
    }
    if (!q.exec())
        raise(c, sqlErrorText(q.lastError()));
    return q;
}

QSqlRecord statementRecord(Connection& c, const QString& sql, const QSqlQuery& q, bool onRow)
{
    QSqlRecord r = c.knownRecord(sql);
    const int n = r.count();
    // Past the last column the driver gives an invalid value; every column of a row, even a
    // NULL one, gives a valid one: a table that gained or lost columns shows here.
    const bool cabe = n > 0 && (!onRow || (q.value(n - 1).isValid() && !q.value(n).isValid()));
    if (!cabe) {
        r = q.record();
        if (r.count() > 0)
            c.keepRecord(sql, r);
    }
    return r;
}

namespace {
QVector<Param> positional(const QVariantList& values)
{
    QVector<Param> params;
    params.reserve(values.size());
    for (const QVariant& v : values)
        params.append(Param{QString(), v});
    return params;
}
} // namespace

int execSql(Connection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runSql(c, sql, positional(values), false);
    // Read before finish(), which ends the active statement; Qt gives -1 when the count cannot be
    // determined.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values)
{
    QVector<QVector<QVariant>> rows;
    const QVector<Param> params = positional(values);
    if (readOutsideTransaction(c, sql, params, nullptr, &rows, true))
        return rows;
    QSqlQuery q = runSql(c, sql, params, true);
    // The first row is fetched before the record is asked for, since statementRecord checks the
    // columns against a current row; hence the do-while below.
    if (!nextRow(c, q)) {
        q.finish();
        return rows;
    }
    const int n = statementRecord(c, sql, q, true).count();
    do {
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        rows.append(r);
    } while (nextRow(c, q));
    q.finish();
    return rows;
}

// Reads the whole result through selectRows and keeps one value, so the cost grows with the rows
// the query returns.
QVariant selectValue(Connection& c, const QString& sql, const QVariantList& values)
{
    const auto rows = selectRows(c, sql, values);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}

} // namespace pf
