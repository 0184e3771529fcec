#include "platform/data/Connection.h"
#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "platform/data/Unit.h"
#include "platform/system/Settings.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace pf {

namespace {
// A database file this process can open itself: the in-process engine checks no password.
bool isLocalFile(const QString& name)
{
    const QFileInfo f(name);
    return f.isAbsolute() && f.exists();
}
} // namespace

Connection::Connection(const QString& connectionName) : m_name(connectionName), m_current(connectionName) {}

Connection::~Connection()
{
    close();
    for (const QString& n : {m_name, secondName()})
        if (QSqlDatabase::contains(n))
            QSqlDatabase::removeDatabase(n);
}

Connection& Connection::logon()
{
    // Never destroyed: Qt SQL's registry is gone by the time static objects die.
    static Connection* c = new Connection(QStringLiteral("Logon"));
    return *c;
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_current, false);
}

QString Connection::secondName() const
{
    return m_name + QStringLiteral("#2");
}

QString Connection::otherName() const
{
    return m_current == m_name ? secondName() : m_name;
}

QSqlDatabase Connection::attach(const QString& registryName)
{
    QSqlDatabase d = QSqlDatabase::contains(registryName) ? QSqlDatabase::database(registryName, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), registryName);
    if (!d.isValid())
        throw DbError(QStringLiteral("Firebird driver (QIBASE) not available"));
    d.setDatabaseName(m_databaseName);
    d.setUserName(QStringLiteral("SYSDBA"));
    d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // A file opened in-process is not asked for the password, which spares the client its
    // password exchange; a file the engine cannot open itself (a server holds it) is reached
    // through the server, with the password.
    const bool local = isLocalFile(m_databaseName);
    d.setPassword(local ? QString() : adminPassword());
    if (d.open())
        return d;
    if (local) {
        d.setPassword(adminPassword());
        if (d.open())
            return d;
    }
    const QString t = sqlErrorText(d.lastError());
    throw DbError(t.isEmpty() ? QStringLiteral("Unable to connect") : t);
}

void Connection::open(const QString& databaseName)
{
    close();
    m_databaseName = databaseName;
    m_reader = std::make_unique<Reader>(attach(m_current));
    m_lost = false;
    m_lostText.clear();
    learnAttachment();
}

// Through a server the attachment's number is kept: after a broken link the attachment it left
// behind can be ended.
void Connection::learnAttachment()
{
    m_attachment = 0;
    if (isLocalFile(m_databaseName) || !m_reader)
        return;
    QVector<QVector<QVariant>> rows;
    if (m_reader->select(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {}, nullptr, &rows,
                         Reader::Mode::LookUp)
        && !rows.isEmpty())
        m_attachment = rows[0].value(0).toInt();
}

void Connection::noteFailure(const QString& text)
{
    if (!isConnectionLost(text))
        return;
    m_lost = true;
    m_lostText = text;
}

void Connection::tablesChange()
{
    m_columns.clear();
    m_records.clear();
    if (m_reader)
        m_reader->release();
}

void Connection::leaveAttachment()
{
    m_reader.reset();   // its statements go before the attachment
    m_txDepth = 0;
    m_txDoomed = false;
}

void Connection::close()
{
    m_columns.clear();
    m_records.clear();
    leaveAttachment();
    for (const QString& n : {m_name, secondName()})
        if (QSqlDatabase::contains(n)) {
            QSqlDatabase d = QSqlDatabase::database(n, false);
            if (d.isOpen())
                d.close();
        }
}

// The new attachment is made before the old one goes, under the other of the two names, so a
// local database stays open in between (the engine would shut it down with its last
// attachment and start it anew, cache and all). The tables' columns and the statements'
// records are kept: only a change of the tables, which clears them, makes them stale.
void Connection::reopen()
{
    if (!isOpen()) {
        open(m_databaseName);
        return;
    }
    leaveAttachment();
    const QString old = m_current;
    QSqlDatabase d;
    try {
        d = attach(otherName());
    } catch (...) {
        close();
        throw;
    }
    m_current = otherName();
    {
        QSqlDatabase previous = QSqlDatabase::database(old, false);
        previous.close();
    }
    m_reader = std::make_unique<Reader>(d);
    learnAttachment();
}

bool Connection::isOpen() const
{
    return !m_lost && QSqlDatabase::contains(m_current) && db().isOpen();
}

const QVector<ColumnInfo>& Connection::columns(const QString& table)
{
    const QString key = table.toUpper();
    auto it = m_columns.find(key);
    if (it != m_columns.end())
        return it.value();
    if (!isOpen()) {
        // Opening again inside a transaction would leave its work behind.
        if (inTransaction())
            throw DbError(m_lost ? m_lostText : QStringLiteral("connection lost to database"));
        reopen();
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_SCALE, "
        "f.RDB$CHARACTER_LENGTH, rf.RDB$NULL_FLAG "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION"));
    q.addBindValue(key);
    if (!q.exec())
        raise(*this, sqlErrorText(q.lastError()));
    QVector<ColumnInfo> cols;
    while (nextRow(*this, q)) {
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

namespace {
std::function<void(Connection&)>& beforeCommit()
{
    static std::function<void(Connection&)> hook;
    return hook;
}
} // namespace

void Transaction::setBeforeCommit(std::function<void(Connection&)> hook)
{
    beforeCommit() = std::move(hook);
}

Transaction::Transaction(Connection& c) : m_conn(c)
{
    if (m_conn.m_txDepth == 0) {
        if (!m_conn.isOpen())
            m_conn.reopen();
        QSqlDatabase d = m_conn.db();
        if (!d.transaction())
            raise(m_conn, sqlErrorText(d.lastError()));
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
        if (beforeCommit())
            beforeCommit()(m_conn);
        if (!d.commit()) {
            const QString t = sqlErrorText(d.lastError());
            d.rollback();
            raise(m_conn, t);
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
