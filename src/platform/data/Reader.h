#pragma once
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <type_traits>

class QSqlDatabase;

namespace pf {

class Connection;
struct Param;

// What a caller does with the rows of a select as they are read: the columns first, then each
// row while it is still in the cache (the reader's rows are its own until select returns).
class RowHook {
public:
    virtual ~RowHook() = default;
    virtual void columns(const QSqlRecord& record) = 0;
    virtual void row(QVector<QVariant>& values) = 0;
};

// Selects outside an explicit transaction, on the connection's own attachment, through a
// statement prepared once per text, in read-only transactions (the driver's automatic one is
// read-write, and its commit writes a page to disk even when it changed nothing). A consistent
// select runs in a snapshot transaction of its own; a look-up runs in the one read-committed
// transaction the reader keeps open, which sees every commit as it happens and holds nothing
// back. Values come back as the driver gives them.
class Reader {
public:
    explicit Reader(const QSqlDatabase& db);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // False when the reader does not take the statement (not a plain select, a generator, a lock,
    // placeholders of both kinds): the caller runs it through the driver. Throws DbError with
    // the database's text when the statement fails.
    enum class Mode { Snapshot, LookUp };
    // rows may be null with a hook: the rows are then only handed to the hook.
    bool select(const QString& sql, const QVector<Param>& params, QSqlRecord* record,
                QVector<QVector<QVariant>>* rows, Mode mode = Mode::Snapshot, RowHook* hook = nullptr);

    // Frees every prepared statement (before the tables change, or the attachment closes).
    void release();

    // Whether a statement text may go through a reader at all.
    static bool takes(const QString& sql);

private:
    struct Statement;
    Statement* prepared(const QString& sql);
    unsigned int m_db = 0;
    unsigned int m_lookUp = 0;   // the kept read-committed transaction
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

// Hands each row of a select to the hook and keeps none: outside a transaction through the
// connection's reader (a snapshot of its own), inside one through the driver. Throws DbError.
void selectEach(Connection& c, const QString& sql, const QVector<Param>& params, RowHook& hook);

// The same with the hook's two parts as functions: columns(const QSqlRecord&), then
// row(QVector<QVariant>&) for each row as it is read.
template <typename C, typename R>
void selectEach(Connection& c, const QString& sql, const QVector<Param>& params, C&& columns, R&& row)
{
    class Hook : public RowHook {
    public:
        Hook(std::remove_reference_t<C>& c, std::remove_reference_t<R>& r) : m_columns(c), m_row(r) {}
        void columns(const QSqlRecord& record) override { m_columns(record); }
        void row(QVector<QVariant>& values) override { m_row(values); }

    private:
        std::remove_reference_t<C>& m_columns;
        std::remove_reference_t<R>& m_row;
    } hook(columns, row);
    selectEach(c, sql, params, hook);
}

} // namespace pf
