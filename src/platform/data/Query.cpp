/*
 * Reads a select into typed rows and writes changed rows back with INSERT, UPDATE and DELETE
 * statements built from the field list. fetch() passes the rows through FieldsOfRows, which
 * settles the fields first and then makes each row fit them. A stored change is written at once in
 * a unit of its own or, with cached updates, waits under its row status until applyUpdates()
 * writes all pending changes in one unit. A row's original values stand beside the current ones
 * until a write succeeds, and show which columns an update must set. Table builds its select anew
 * at each fetch and refuses writes when its columns were chosen.
 */
#include "platform/data/Query.h"
#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "platform/data/Unit.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace pf {

namespace {
QString changedByAnother()
{
    return QStringLiteral("Record not found or changed by another user");
}

QString cannotBeModified()
{
    return QStringLiteral("This dataset cannot be modified");
}

// A window's save is not run again over another desktop's change: the conflict is shown.
UnitLimits datasetWrite()
{
    UnitLimits l;
    l.conflictMs = 0;
    return l;
}
} // namespace

// ---------------------------------------------------------------- Query

Query::Query(Connection& c, QObject* parent) : DataSet(parent), m_conn(&c) {}

// The parameters belong to the old text and go with it, so bind() has to come after setSql().
void Query::setSql(const QString& sql)
{
    close();
    m_sql = sql;
    m_params.clear();
}

// A named parameter is replaced whatever its case: bind("id", 1) and then bind("ID", 2) leave one
// parameter holding 2. An unnamed one is appended each time, so the order of the calls decides
// which "?" gets which value.
void Query::bind(const QString& name, const QVariant& value)
{
    for (Param& p : m_params)
        if (!name.isEmpty() && p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    m_params.append(Param{name, value});
}

void Query::setUpdateTable(const QString& table, const QString& key)
{
    // Upper case, because columns() puts the field names in upper case and the key is looked up
    // among them.
    m_table = table.toUpper();
    m_key = key.toUpper();
}

namespace {

// The fields of a select's columns (types and sizes from the table's own columns where it
// names one) and which of them come back padded; then each row made to fit them.
class FieldsOfRows : public RowHook {
public:
    // The column list is kept by reference and must outlive the hook; fetch() declares it first
    // for that reason.
    explicit FieldsOfRows(const QVector<ColumnInfo>& tableCols) : m_tableCols(tableCols) {}
    const QVector<FieldDef>& fields() const { return m_fields; }

    // Must run before row(), which relies on the fields and trim flags set here. A column is
    // matched to the table by its upper-case name; one without a match keeps inTable false and
    // stays out of the column lists of INSERT and UPDATE.
    void columns(const QSqlRecord& rec) override
    {
        m_fields.clear();
        m_trimRight.clear();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            FieldDef d;
            d.name = f.name().toUpper();
            const ColumnInfo* ci = nullptr;
            for (const ColumnInfo& c : m_tableCols)
                if (c.name == d.name) {
                    ci = &c;
                    break;
                }
            bool trim = false;
            if (ci) {
                d.inTable = true;
                d.required = ci->required;
                values::setColumnBounds(d, *ci);
                if (ci->isText()) {
                    d.type = FieldType::String;
                    d.size = ci->charLength;
                    trim = ci->type == ColumnInfo::Char;   // CHAR comes back padded
                } else if (ci->type == ColumnInfo::Blob) {
                    d.type = ci->subType == ColumnInfo::TextBlob ? FieldType::String : FieldType::Blob;
                } else if (ci->type == ColumnInfo::Date) {
                    d.type = FieldType::Date;
                } else if (ci->type == ColumnInfo::Timestamp) {
                    d.type = FieldType::DateTime;
                } else if (ci->isInteger()) {
                    d.type = FieldType::Integer;
                } else {
                    d.type = FieldType::Float;
                }
            } else {
                switch (f.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                    d.type = FieldType::Integer;
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    d.type = FieldType::Float;
                    break;
                case QMetaType::QDate:
                    d.type = FieldType::Date;
                    break;
                case QMetaType::QDateTime:
                    d.type = FieldType::DateTime;
                    break;
                case QMetaType::QByteArray:
                    d.type = FieldType::Blob;
                    break;
                default:
                    d.type = FieldType::String;
                    // Without a table column nothing tells CHAR from VARCHAR here, so trailing
                    // blanks are dropped from either.
                    trim = true;
                    break;
                }
            }
            m_fields.append(d);
            m_trimRight.append(trim);
        }
    }

    void row(QVector<QVariant>& r) override
    {
        const int n = int(m_fields.size());
        // The row gets exactly one cell per field; added cells are null.
        r.resize(n);
        QVariant* cells = r.data();
        const FieldDef* fields = std::as_const(m_fields).constData();
        const bool* trim = std::as_const(m_trimRight).constData();
        for (int i = 0; i < n; ++i) {
            QVariant& v = cells[i];
            if (v.isNull()) {
                // A typed null from the driver becomes a plain invalid QVariant, so that the rows
                // hold nulls in one form.
                v = QVariant();
                continue;
            }
            // Trimming comes before the width test below, so padding does not count towards the
            // width.
            if (trim[i])
                values::trimRightInPlace(v);
            // The driver's INTEGER and SMALLINT come as int; an integer field holds 64 bits.
            if (v.typeId() == QMetaType::Int && fields[i].type == FieldType::Integer)
                v = QVariant(qlonglong(*static_cast<const int*>(v.constData())));
            else if (!values::fits(fields[i], v))
                v = values::coerce(fields[i], v);
        }
    }

private:
    QVector<FieldDef> m_fields;
    const QVector<ColumnInfo>& m_tableCols;
    // Runs parallel to m_fields: the same index means the same column.
    QVector<bool> m_trimRight;
};

} // namespace

QVector<QVector<QVariant>> Query::fetch()
{
    QVector<ColumnInfo> tableCols;
    if (!m_table.isEmpty())
        tableCols = m_conn->columns(m_table);
    FieldsOfRows campos(tableCols);
    // Through the reader each row is made to fit as it is read; through the driver, as it is
    // taken from the query. The fields change only with a select that ran.
    QVector<QVector<QVariant>> rows;
    // True means the reader has delivered the rows, already fitted by the hook; otherwise the
    // select runs through the driver below.
    if (readOutsideTransaction(*m_conn, m_sql, m_params, nullptr, &rows, m_lookUp, &campos)) {
        m_fields = campos.fields();
        return rows;
    }
    QSqlQuery q = runSql(*m_conn, m_sql, m_params, true);
    // The first row is fetched before the record is asked for, as statementRecord() has to know
    // whether there is one. A select without rows still gets its fields this way.
    const bool primeira = nextRow(*m_conn, q);
    const QSqlRecord rec = statementRecord(*m_conn, m_sql, q, primeira);
    campos.columns(rec);
    const int n = rec.count();
    // Starts from the row already fetched; stepping first would lose it.
    for (bool temLinha = primeira; temLinha; temLinha = nextRow(*m_conn, q)) {
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        campos.row(r);
        rows.append(std::move(r));
    }
    q.finish();
    m_fields = campos.fields();
    return rows;
}

int Query::execSql()
{
    QSqlQuery q = runSql(*m_conn, m_sql, m_params, false);
    // Read before finish(), which lets go of the statement's result.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

bool Query::updatesPending() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row& r : m_rows)
        if (r.status != RowStatus::Unchanged)
            return true;
    return false;
}

void Query::storeRow(Row& row, bool inserted)
{
    if (m_cached) {
        // A row inserted and then edited again stays Inserted: it is not in the table yet, so an
        // UPDATE would find nothing.
        if (inserted)
            row.status = RowStatus::Inserted;
        else if (row.status == RowStatus::Unchanged)
            row.status = RowStatus::Modified;
        return;
    }
    // One write, posted exactly once across a broken link.
    runUnit(*m_conn, [&] { writeRow(row, inserted); }, insertedCheck(row, inserted), datasetWrite());
    // Reached once the unit has succeeded, and takes in a key the database gave. If runUnit()
    // throws, original still holds the values from before the edit.
    row.original = row.values;
    row.status = RowStatus::Unchanged;
}

void Query::storeDelete(const Row& row)
{
    if (m_cached) {
        // A row inserted and deleted between two applies never reached the table, so nothing is
        // left to delete there.
        if (row.status != RowStatus::Inserted)
            m_deleted.append(row);
        return;
    }
    runUnit(*m_conn, [&] { deleteRow(row); }, nullptr, datasetWrite());
}

bool Query::filledOnStore(int field) const
{
    return m_keyByDatabase && !m_key.isEmpty() && field == indexOf(m_key);
}

// Builds the condition that finds a row and appends its values to vals in the order of the "?"
// marks. With a key among the fields, the key alone decides: "ID = ?". Without one, or when the
// select leaves the key out, the table's columns other than blobs are compared.
QString Query::whereValues(const QVector<QVariant>& values, QVariantList& vals) const
{
    const int k = m_key.isEmpty() ? -1 : indexOf(m_key);
    if (k >= 0) {
        vals << values::forDriver(m_fields[k], values[k]);
        return m_key + QStringLiteral(" = ?");
    }
    QStringList conds;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].inTable || m_fields[i].type == FieldType::Blob)
            continue;
        // "= ?" is not true for null against null; this form matches a null column with a null
        // value.
        conds << m_fields[i].name + QStringLiteral(" IS NOT DISTINCT FROM ?");
        vals << values::forDriver(m_fields[i], values[i]);
    }
    return conds.join(QStringLiteral(" AND "));
}

bool Query::rowStands(const QVector<QVariant>& values)
{
    QVariantList vals;
    const QString where = whereValues(values, vals);
    // The select yields the constant 1, so a valid result means that a row was found, whatever its
    // columns hold.
    return selectValue(*m_conn, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2").arg(m_table, where), vals).isValid();
}

std::function<bool()> Query::insertedCheck(const Row& row, bool inserted)
{
    const int k = m_key.isEmpty() ? -1 : indexOf(m_key);
    if (!inserted || k < 0)
        return nullptr;   // an update or delete by key is safe to repeat
    // Asked when the answer was lost: by then a key the database gives has come back into the row.
    const Row* r = &row;
    // The check holds the row's address, not a copy, so that it sees a key filled in later. The
    // row must stay where it is until the unit ends.
    return [this, r, k] {
        const QVariant& key = r->values[k];
        // With the key still null there is nothing to look for, and the insert counts as not done.
        return key.isValid() && !key.isNull() && rowStands(r->values);
    };
}

// An insert names the table's columns, nulls included; an update names just those that changed.
// May run twice for one row when a unit is repeated.
void Query::writeRow(Row& row, bool inserted)
{
    if (m_table.isEmpty())
        throw DbError(cannotBeModified());
    QStringList cols;
    QVariantList vals;
    if (inserted) {
        const int k = m_keyByDatabase && !m_key.isEmpty() ? indexOf(m_key) : -1;
        // A key already in the row is written as it stands. With fields ID and NAME, a null ID
        // gives "(NAME) VALUES (?) RETURNING ID", and ID 7 gives "(ID,NAME) VALUES (?,?)". A key
        // returned by a lost attempt is thus used again when the unit is repeated.
        const bool keyFromDb = k >= 0 && (!row.values[k].isValid() || row.values[k].isNull());
        QVector<Param> params;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_fields[i].inTable || (keyFromDb && i == k))
                continue;
            cols << m_fields[i].name;
            vals << values::forDriver(m_fields[i], row.values[i]);
            params.append(Param{QString(), vals.last()});
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (!keyFromDb) {
            pf::execSql(*m_conn, sql, vals);
            return;
        }
        // The returned key is one row: read once (the driver repeats it on every next()).
        QSqlQuery q = runSql(*m_conn, sql + QStringLiteral(" RETURNING ") + m_key, params, false);
        if (nextRow(*m_conn, q))
            row.values[k] = values::coerce(m_fields[k], q.value(0));
        q.finish();
        return;
    }
    QStringList sets;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].inTable)
            continue;
        if (values::same(row.values[i], row.original[i]))
            continue;
        sets << m_fields[i].name + QStringLiteral(" = ?");
        vals << values::forDriver(m_fields[i], row.values[i]);
    }
    // Nothing changed: an UPDATE with an empty SET list would not be valid SQL.
    if (sets.isEmpty())
        return;
    // Called after the SET values are in the list, because the marks are filled from left to right
    // and the condition stands last.
    const QString where = whereOriginal(row, vals);
    // ROWS 1 limits the write to one row where several match, as equal rows can in a table without
    // a key. A count of 0 is then an error, unless this is a repeat and the new values are already
    // in the table.
    const int n = pf::execSql(*m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 ROWS 1")
                                       .arg(m_table, sets.join(QStringLiteral(", ")), where),
                          vals);
    // Written again after a broken link: the lost attempt may have landed already.
    if (n == 0 && !(m_conn->repeatingAfterLostLink() && rowStands(row.values)))
        throw DbError(changedByAnother());
}

void Query::deleteRow(const Row& row)
{
    if (m_table.isEmpty())
        throw DbError(cannotBeModified());
    QVariantList vals;
    const QString where = whereOriginal(row, vals);
    // A row another desktop deleted (or changed) first is the same error as for an update; after a
    // broken link the row may be gone by the lost attempt.
    if (pf::execSql(*m_conn, QStringLiteral("DELETE FROM %1 WHERE %2 ROWS 1").arg(m_table, where), vals) == 0
        && !m_conn->repeatingAfterLostLink())
        throw DbError(changedByAnother());
}

void Query::applyUpdates()
{
    // Comes before the pending test, so that an edit posted here is counted.
    checkBrowseOrPost();
    if (!updatesPending())
        return;
    // The first inserted row with its key tells whether a lost attempt committed.
    std::function<bool()> committed;
    // One row is enough, since the unit commits as a whole. The check is empty when the key is not
    // among the fields, and the search goes on.
    for (const Row& r : m_rows)
        if (r.status == RowStatus::Inserted && (committed = insertedCheck(r, true)))
            break;
    runUnit(
        *m_conn,
        [&] {
            // Deletes go first, so that a new row can take a unique value a deleted one held. No
            // status changes inside the unit: a repeat finds the same work to do.
            for (const Row& r : m_deleted)
                deleteRow(r);
            for (Row& r : m_rows) {
                if (r.status == RowStatus::Inserted)
                    writeRow(r, true);
                else if (r.status == RowStatus::Modified)
                    writeRow(r, false);
            }
        },
        committed, datasetWrite());
    viewOrderMayHaveChanged();
    // Reached after the unit has succeeded; on a throw the statuses and deleted rows stay, and
    // applyUpdates() can be called again.
    commitUpdates();
}

// Writes nothing to the database: it takes the current values as stored, so changes not yet
// written would no longer count as pending.
void Query::commitUpdates()
{
    m_deleted.clear();
    for (Row& r : m_rows) {
        r.original = r.values;
        r.status = RowStatus::Unchanged;
    }
}

void Query::cancelUpdates()
{
    cancel();
    QVector<Row> kept;
    for (Row& r : m_rows) {
        // Never stored, so undoing it means leaving it out.
        if (r.status == RowStatus::Inserted)
            continue;
        if (r.status == RowStatus::Modified) {
            r.values = r.original;
            r.status = RowStatus::Unchanged;
        }
        kept.append(r);
    }
    // Deleted rows come back at the end, not in their old places: of A, B, C with B deleted, the
    // list becomes A, C, B.
    for (Row& r : m_deleted) {
        r.values = r.original;
        kept.append(r);
    }
    m_deleted.clear();
    m_rows = kept;
    // Rebuilt from the new list before the cursor moves, and listeners are told last, when rows,
    // view and cursor agree.
    rebuildView();
    moveTo(0);
    emit dataChanged();
}

// ---------------------------------------------------------------- Table

Table::Table(const QString& table, Connection& c, QObject* parent) : Query(c, parent), m_tableName(table.toUpper())
{
    // No key yet: fetch() looks for one when the table is opened.
    setUpdateTable(m_tableName, QString());
}

void Table::setOrderBy(const QString& columns)
{
    // The order is used when fetch() builds the SQL, so open rows would not show it.
    close();
    m_order = columns;
}

void Table::setColumns(const QStringList& columns)
{
    close();
    m_columns = columns;
}

// Part of a row cannot be written back by its original values, nor inserted whole.
void Table::storeRow(Row& row, bool inserted)
{
    if (!m_columns.isEmpty())
        throw DbError(cannotBeModified());
    Query::storeRow(row, inserted);
}

void Table::storeDelete(const Row& row)
{
    if (!m_columns.isEmpty())
        throw DbError(cannotBeModified());
    Query::storeDelete(row);
}

// Builds the SQL and the update key again at each opening, so a text given to setSql() does not
// last here. Columns ID and NAME with order NAME on table T give "SELECT ID, NAME FROM T ORDER BY
// NAME".
QVector<QVector<QVariant>> Table::fetch()
{
    // Write by ID where the table has one, else by the original values.
    setUpdateTable(m_tableName, m_conn->hasColumn(m_tableName, QStringLiteral("ID")) ? QStringLiteral("ID") : QString());
    m_sql = QStringLiteral("SELECT ") + (m_columns.isEmpty() ? QStringLiteral("*") : m_columns.join(QStringLiteral(", ")))
            + QStringLiteral(" FROM ") + m_tableName;
    if (!m_order.isEmpty())
        m_sql += QStringLiteral(" ORDER BY ") + m_order;
    // Comes last, as it reads the table name and the SQL set above.
    return Query::fetch();
}

} // namespace pf
