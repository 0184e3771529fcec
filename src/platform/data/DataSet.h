#pragma once
#include "platform/data/Field.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace pf {

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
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
    QVariant valueAt(int i) const;                // current record, by column
    // The current record's value in a column, without a copy; invalid for no record or column.
    // Good until the dataset changes.
    const QVariant* valueRef(int i) const;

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
    // Fields whose texts sort as names (TextOrder::Name), in the sort and in locate; the others
    // by their characters. Kept over closing and opening.
    void setNameOrder(const QStringList& fields);
    TextOrder textOrder(int column) const;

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
    // Rows changed in place (a key the database gave on writing): the view may be out of its order.
    void viewOrderMayHaveChanged() { m_viewSorted = false; }
    QVector<QVariant>& buffer();
    const QVector<QVariant>& currentValues() const;
    void moveTo(int pos);
    // Closes with the rows freed here, not aside: for a table filled again at once, whose new
    // rows would be allocated while another thread frees the old ones, each slowing the other.
    void closeFreeingHere();
private:
    void closeRows(bool aside);
    bool rowPasses(const Row& r) const;
    QVector<int> sortColumns() const;   // the sort fields that exist, as column indexes
    bool rowBefore(const QVector<int>& cols, int a, int b) const;

    State m_state = State::Inactive;
    QVector<int> m_view;          // indexes into m_rows in filter/sort order
    int m_pos = -1;               // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    QVector<QVariant> m_buffer;   // edit/insert buffer
    std::function<bool(const Record&)> m_filter;
    QStringList m_sortFields;
    QStringList m_nameOrder;
    bool m_sortDescending = false;
    bool m_viewSorted = false;    // the view stands in the sort fields' order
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

} // namespace pf

// The query and the SQL helpers come with the cursor: every unit that works on datasets uses them.
#include "platform/data/Query.h"
