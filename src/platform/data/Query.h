#pragma once
#include <functional>
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"

namespace pf {

// SQL with bound, typed parameters. open() fetches every row and finishes the statement.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection& c = Connection::logon(), QObject* parent = nullptr);

    Connection& connection() const { return *m_conn; }
    void setConnection(Connection& c) { m_conn = &c; }
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void clearParams() { m_params.clear(); }
    // Binds :name, or the next "?" when name is empty.
    void bind(const QString& name, const QVariant& value);
    void addBind(const QVariant& value) { bind(QString(), value); }
    int execSql();   // returns the number of affected rows. Throws DbError.

    // An editable query writes its posted rows to this table, by the key (usually ID),
    // or by the original values when the key is empty.
    void setUpdateTable(const QString& table, const QString& key = QStringLiteral("ID"));
    QString updateTable() const { return m_table; }
    // A new row whose key is null is inserted without it and takes the key the database gave
    // it (a before-insert trigger), so later edits and deletes find the row.
    void setKeyFilledByDatabase(bool on) { m_keyByDatabase = on; }
    // A look-up of a row or two by key: read in the reader's kept read-committed transaction,
    // as it stands, instead of a snapshot transaction of its own.
    void setLookUp(bool on) { m_lookUp = on; }

    // Cached updates: posts stay in memory until applyUpdates().
    void setCachedUpdates(bool on) { m_cached = on; }
    bool cachedUpdates() const { return m_cached; }
    bool updatesPending() const;
    void applyUpdates();   // one transaction; throws DbError
    void commitUpdates();
    void cancelUpdates();

protected:
    QVector<QVector<QVariant>> fetch() override;
    void storeRow(Row& row, bool inserted) override;
    void storeDelete(const Row& row) override;
    bool filledOnStore(int field) const override;
    void writeRow(Row& row, bool inserted);
    void deleteRow(const Row& row);
    QString whereOriginal(const Row& row, QVariantList& vals) const { return whereValues(row.original, vals); }
    // The row with these values: by its key, or by all of them.
    QString whereValues(const QVector<QVariant>& values, QVariantList& vals) const;
    // Whether a row with these values stands in the table.
    bool rowStands(const QVector<QVariant>& values);
    // Whether the inserted row reached the table (by its key, given or returned), for a write whose
    // answer was lost; null for an update or a delete.
    std::function<bool()> insertedCheck(const Row& row, bool inserted);

    Connection* m_conn;
    QString m_sql;
    QVector<Param> m_params;
    QString m_table;
    QString m_key;
    bool m_cached = false;
    bool m_keyByDatabase = false;
    bool m_lookUp = false;
};

// A whole table, optionally ordered; every post and delete reaches the database at once.
class Table : public Query {
    Q_OBJECT
public:
    explicit Table(const QString& table, Connection& c = Connection::logon(), QObject* parent = nullptr);
    void setOrderBy(const QString& columns);   // fixed column names from the code
    // Reads only these columns (fixed names from the code), for a table that is only read, such
    // as the rows of a list: posts and deletes through it are refused. Empty: every column.
    void setColumns(const QStringList& columns);
    QString tableName() const { return m_tableName; }
protected:
    QVector<QVector<QVariant>> fetch() override;
    void storeRow(Row& row, bool inserted) override;
    void storeDelete(const Row& row) override;
private:
    QString m_tableName;
    QString m_order;
    QStringList m_columns;
};

} // namespace pf
