#pragma once
#include "platform/data/Connection.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace pf {

enum class FieldType { String, Integer, Float, Date, DateTime, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;            // characters, for text
    bool required = false;
    bool inTable = false;    // a column of the dataset's update table
};

class DataSet;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A handle on one field of a dataset's current record.
class Field {
public:
    Field(DataSet* ds, int index) : m_ds(ds), m_index(index) {}
    const FieldDef& def() const;
    QString name() const { return def().name; }
    int size() const { return def().size; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;      // numbers and dates in the regional short forms
    int asInteger() const;
    double asFloat() const;
    QDate asDate() const;

    // Setters need the dataset in edit or insert state. Text is cut to the width;
    // text for a number or date field must parse, else EConvertError and nothing changes;
    // integer fields round halves to even.
    void setValue(const QVariant& v);
    void setAsString(const QString& s);
    void setAsInteger(int v);
    void setAsFloat(double v);
    void setAsDate(const QDate& d);
    void clear();

private:
    DataSet* m_ds;
    int m_index;
};

// A row as seen by filters and sorts.
class Record {
public:
    Record(const DataSet* ds, const QVector<QVariant>* values) : m_ds(ds), m_values(values) {}
    QVariant value(const QString& field) const;
    QString asString(const QString& field) const;
private:
    const DataSet* m_ds;
    const QVector<QVariant>* m_values;
};

// The cursor over rows that windows think in. Rows live in memory; subclasses fetch and store them.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void refresh();   // close and open, keeping the position by recNo when possible

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.isEmpty(); }
    int recNo() const;            // 1-based; 0 on an empty dataset
    void setRecNo(int n);
    int recordCount() const { return m_view.size(); }

    int fieldCount() const { return m_fields.size(); }
    const FieldDef& fieldDef(int i) const { return m_fields[i]; }
    int indexOf(const QString& name) const;
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    Field fieldByName(const QString& name);
    Field field(int i) { return Field(this, i); }
    QVariant value(const QString& name) const;   // current record

    void append();
    void insert();   // same as append: rows have no physical order here
    void edit();
    void post();
    void cancel();
    void remove();
    void checkBrowseOrPost();   // posts a pending edit, as moving the cursor does

    // Finds the first row (in the current order and filter) whose fields equal the values.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions o = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions o = {})
    { return locate(QStringList{field}, QVariantList{value}, o); }

    void setFilter(std::function<bool(const Record&)> f);
    void clearFilter();
    bool filtered() const { return bool(m_filter); }
    // Stable sort by field list ("NOME;CODIGO" or a list); empty: the fetched order.
    void setSortFields(const QStringList& fields, bool descending = false);
    QStringList sortFields() const { return m_sortFields; }

    std::function<void(DataSet&)> afterInsert;
    std::function<void(DataSet&)> beforePost;
    std::function<void(DataSet&)> afterPost;
    std::function<void(DataSet&)> afterScroll;
    std::function<void(DataSet&)> afterOpen;
    std::function<void(DataSet&)> beforeDelete;

    // Everything: rows (changes of any kind), for controls that show a whole table.
    QVector<QVariant> rowValues(int viewRow) const;

signals:
    void dataChanged();      // values of the current record or the rows changed
    void stateChanged();
    void scrolled();         // the current record moved
    void updatingRecord();   // before a post: bound controls write what was typed

protected:
    enum class RowStatus { Unchanged, Inserted, Modified };
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
    };
    // Subclasses: fill m_fields and return the rows.
    virtual QVector<QVector<QVariant>> fetch() = 0;
    // Store a posted row; throw on failure (the dataset keeps its edit state).
    virtual void storeRow(Row& row, bool inserted) { Q_UNUSED(row); Q_UNUSED(inserted); }
    virtual void storeDelete(const Row& row) { Q_UNUSED(row); }
    virtual void onClosed() {}
    // A field that the store fills in (a key drawn by the database): not required on insert.
    virtual bool filledOnStore(int field) const { Q_UNUSED(field); return false; }

    QVector<FieldDef> m_fields;
    QVector<Row> m_rows;
    QVector<Row> m_deleted;       // for cached updates

    friend class Field;
    friend class Record;
    friend class DataSourceModel;

protected:
    void rebuildView(int keepRow = -1);
    QVector<QVariant>& buffer();
    const QVector<QVariant>& currentValues() const;
    void moveTo(int pos);
private:
    bool rowPasses(const Row& r) const;
    bool rowBefore(int a, int b) const;

    State m_state = State::Inactive;
    QVector<int> m_view;          // indexes into m_rows in filter/sort order
    int m_pos = -1;               // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    QVector<QVariant> m_buffer;   // edit/insert buffer
    std::function<bool(const Record&)> m_filter;
    QStringList m_sortFields;
    bool m_sortDescending = false;
};

// Parameter list bound by name (":NAME") or position ("?").
struct Param {
    QString name;
    QVariant value;
};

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
    int execSql();   // returns the number of affected rows

    // An editable query writes its posted rows to this table, by the key (usually ID),
    // or by the original values when the key is empty.
    void setUpdateTable(const QString& table, const QString& key = QStringLiteral("ID"));
    QString updateTable() const { return m_table; }
    // A new row whose key is null is inserted without it and takes the key the database gave
    // it (a before-insert trigger), so later edits and deletes find the row.
    void setKeyFilledByDatabase(bool on) { m_keyByDatabase = on; }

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
    class QSqlQuery run(bool forwardOnly);
    void deleteRow(const Row& row);
    QString whereOriginal(const Row& row, QVariantList& vals) const;

    Connection* m_conn;
    QString m_sql;
    QVector<Param> m_params;
    QString m_table;
    QString m_key;
    bool m_cached = false;
    bool m_keyByDatabase = false;
};

// A whole table, optionally ordered; every post and delete reaches the database at once.
class Table : public Query {
    Q_OBJECT
public:
    explicit Table(const QString& table, Connection& c = Connection::logon(), QObject* parent = nullptr);
    void setOrderBy(const QString& columns);   // fixed column names from the code
    QString tableName() const { return m_tableName; }
protected:
    QVector<QVector<QVariant>> fetch() override;
private:
    QString m_tableName;
    QString m_order;
};

// An in-memory work table with declared fields.
class MemTable : public DataSet {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);
    void addField(const QString& name, FieldType type, int size = 0);
    void clearFields() { m_fields.clear(); m_rows.clear(); }
    void emptyTable();
protected:
    QVector<QVector<QVariant>> fetch() override;
    void onClosed() override { m_rows.clear(); }
};

// Runs one statement with positional values; for writes inside a Transaction. Throws DbError.
int execSql(Connection& c, const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant selectValue(Connection& c, const QString& sql, const QVariantList& values = {});
// All rows of a select.
QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values = {});

} // namespace pf
