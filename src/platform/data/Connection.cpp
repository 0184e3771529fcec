#include "platform/data/Connection.h"
#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "platform/system/Settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

namespace pf {

Connection::Connection(const QString& connectionName) : m_name(connectionName) {}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

Connection& Connection::logon()
{
    // Never destroyed: Qt SQL's registry is gone by the time static objects die.
    static Connection* c = new Connection(QStringLiteral("Logon"));
    return *c;
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::open(const QString& databaseName)
{
    close();
    m_databaseName = databaseName;
    QSqlDatabase d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!d.isValid())
        throw DbError(QStringLiteral("Firebird driver (QIBASE) not available"));
    d.setDatabaseName(databaseName);
    d.setUserName(QStringLiteral("SYSDBA"));
    d.setPassword(adminPassword());
    d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!d.open()) {
        const QString t = sqlErrorText(d.lastError());
        throw DbError(t.isEmpty() ? QStringLiteral("Unable to connect") : t);
    }
    m_reader = std::make_unique<Reader>(d);
}

void Connection::tablesChange()
{
    m_records.clear();
    if (m_reader)
        m_reader->release();
}

void Connection::close()
{
    m_columns.clear();
    m_records.clear();
    m_reader.reset();   // its statements go before the attachment
    m_txDepth = 0;
    m_txDoomed = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen())
            d.close();
    }
}

void Connection::reopen()
{
    const QString name = m_databaseName;
    open(name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && db().isOpen();
}

const QVector<ColumnInfo>& Connection::columns(const QString& table)
{
    const QString key = table.toUpper();
    auto it = m_columns.find(key);
    if (it != m_columns.end())
        return it.value();
    if (!isOpen())
        reopen();
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_SCALE, "
        "f.RDB$CHARACTER_LENGTH, rf.RDB$NULL_FLAG "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION"));
    q.addBindValue(key);
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()));
    QVector<ColumnInfo> cols;
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString().trimmed();
        c.type = q.value(1).toInt();
        c.subType = q.value(2).toInt();
        c.scale = q.value(3).toInt();
        c.charLength = q.value(4).toInt();
        c.required = q.value(5).toInt() == 1;
        cols.append(c);
    }
    q.finish();
    return m_columns.insert(key, cols).value();
}

bool Connection::hasColumn(const QString& table, const QString& column)
{
    for (const ColumnInfo& c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Transaction::Transaction(Connection& c) : m_conn(c)
{
    if (m_conn.m_txDepth == 0) {
        if (!m_conn.isOpen())
            m_conn.reopen();
        QSqlDatabase d = m_conn.db();
        if (!d.transaction())
            throw DbError(sqlErrorText(d.lastError()));
        m_owner = true;
        m_conn.m_txDoomed = false;
    }
    ++m_conn.m_txDepth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_conn.m_txDepth;
    if (m_owner) {
        QSqlDatabase d = m_conn.db();
        if (m_conn.m_txDoomed) {
            m_conn.m_txDoomed = false;
            d.rollback();
            throw DbError(QStringLiteral("Transaction rolled back: a part of it failed"));
        }
        if (!d.commit()) {
            const QString t = sqlErrorText(d.lastError());
            d.rollback();
            throw DbError(t);
        }
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_conn.m_txDepth > 0)
        --m_conn.m_txDepth;
    if (m_owner) {
        m_conn.m_txDoomed = false;
        m_conn.db().rollback();
    } else {
        m_conn.m_txDoomed = true;
    }
}

QString cutText(const QString& s, int n)
{
    return (n > 0 && s.size() > n) ? s.left(n) : s;
}

} // namespace pf
