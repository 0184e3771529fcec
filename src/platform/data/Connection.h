#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QHash>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace pf {

class Reader;

// A database failure; what() is the driver's own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

// One column of a table as the database declares it.
struct ColumnInfo {
    // Firebird's type codes (RDB$FIELD_TYPE) and the sub-type of a text blob.
    enum Type : int {
        Smallint = 7, Integer = 8, Float = 10, Date = 12, Time = 13, Char = 14, Bigint = 16,
        DoublePrecision = 27, Timestamp = 35, Varchar = 37, Blob = 261
    };
    enum : int { TextBlob = 1 };

    QString name;
    int type = 0;          // a Type
    int subType = 0;
    int scale = 0;         // negative for scaled numerics
    int charLength = 0;    // characters, for text columns
    bool required = false;
    bool isText() const { return type == Char || type == Varchar; }
    bool isInteger() const { return (type == Smallint || type == Integer || type == Bigint) && scale == 0; }
};

class Connection {
public:
    // A connection of its own name; the program's one is logon().
    explicit Connection(const QString& connectionName);
    ~Connection();
    // The reader of selects outside a transaction (null when the driver gives no attachment).
    Reader* reader() { return m_reader.get(); }
    // Before the tables change: the reader lets go of its prepared statements, and the kept
    // columns and records are forgotten.
    void tablesChange();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static Connection& logon();

    // Connects as SYSDBA with the installation's administrator password. Throws DbError.
    void open(const QString& databaseName);
    void close();
    void reopen();                 // same database name: a fresh attachment
    // False also after a failure that broke the link: the next use outside a transaction
    // attaches again (the driver still calls a broken attachment open).
    bool isOpen() const;
    // Takes note of a failure's text: a broken link makes the attachment count as closed.
    void noteFailure(const QString& text);
    bool linkLost() const { return m_lost; }
    // The server's number of the current attachment (0 for a database opened in-process).
    int attachmentId() const { return m_attachment; }
    QString lostText() const { return m_lostText; }
    QString databaseName() const { return m_databaseName; }
    QString connectionName() const { return m_name; }
    QSqlDatabase db() const;


    // Columns of a table (kept until the tables change or the connection closes). Throws DbError.
    const QVector<ColumnInfo>& columns(const QString& table);
    bool hasColumn(const QString& table, const QString& column);

    bool inTransaction() const { return m_txDepth > 0; }

    // Set while a unit of work runs again after a broken link (see runUnit).
    bool repeatingAfterLostLink() const { return m_repeating; }
    void setRepeatingAfterLostLink(bool on) { m_repeating = on; }

    // The columns a statement gives (names and types), kept per statement text until the
    // tables change or the connection closes: the driver asks the database again for every
    // scaled column each time a result's record is read. Empty when the statement was not seen yet.
    QSqlRecord knownRecord(const QString& sql) const { return m_records.value(sql); }
    void keepRecord(const QString& sql, const QSqlRecord& r)
    {
        if (m_records.size() >= 1000)   // statements built from text would grow it without end
            m_records.clear();
        m_records.insert(sql, r);
    }

private:
    friend class Transaction;
    QSqlDatabase attach(const QString& registryName);
    void leaveAttachment();       // drops the reader and the transaction state before the attachment goes
    QString secondName() const;   // the attachments take this name and m_name in turn
    QString otherName() const;    // the one of the two not in use
    QString m_name;
    QString m_current;
    QString m_databaseName;
    QHash<QString, QVector<ColumnInfo>> m_columns;
    QHash<QString, QSqlRecord> m_records;
    std::unique_ptr<Reader> m_reader;
    int m_txDepth = 0;
    bool m_txDoomed = false;   // an inner unit rolled back: the outer one may not commit
    void learnAttachment();
    bool m_lost = false;       // a failure broke the link to the server
    int m_attachment = 0;
    QString m_lostText;
    bool m_repeating = false;
};

// One explicit transaction: commit() or it rolls back when it leaves the scope.
// Nested use joins the outer transaction. An inner one that rolls back (or leaves its scope
// without commit(), as when an exception passes) dooms the outer one: the outer commit() then
// rolls everything back and throws DbError, so half a unit of work is never committed.
class Transaction {
public:
    explicit Transaction(Connection& c = Connection::logon());
    ~Transaction();
    void commit();
    void rollback();
    // A seam for tests: called on the connection just before an outermost commit is sent.
    static void setBeforeCommit(std::function<void(Connection&)> hook);
private:
    Connection& m_conn;
    bool m_owner = false;
    bool m_done = false;
};

// Text cut to n characters (n <= 0: unchanged).
QString cutText(const QString& s, int n);

} // namespace pf
