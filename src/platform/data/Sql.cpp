#include "platform/data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace pf {

QString sqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

QSqlQuery runSql(Connection& c, const QString& sql, const QVector<Param>& params, bool forwardOnly)
{
    if (!c.isOpen())
        c.reopen();
    QSqlQuery q(c.db());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        throw DbError(sqlErrorText(q.lastError()));
    for (const Param& p : params) {
        if (p.name.isEmpty())
            q.addBindValue(p.value);
        else
            q.bindValue(QLatin1Char(':') + p.name, p.value);
    }
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()));
    return q;
}

namespace {
QSqlQuery runPositional(Connection& c, const QString& sql, const QVariantList& values, bool forwardOnly)
{
    QVector<Param> params;
    params.reserve(values.size());
    for (const QVariant& v : values)
        params.append(Param{QString(), v});
    return runSql(c, sql, params, forwardOnly);
}
} // namespace

int execSql(Connection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runPositional(c, sql, values, false);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runPositional(c, sql, values, true);
    QVector<QVector<QVariant>> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        rows.append(r);
    }
    q.finish();
    return rows;
}

QVariant selectValue(Connection& c, const QString& sql, const QVariantList& values)
{
    const auto rows = selectRows(c, sql, values);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}

} // namespace pf
