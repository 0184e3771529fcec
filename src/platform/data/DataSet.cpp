/*
 * Keeps a cursor over rows held in memory. open takes the rows from fetch into m_rows; rebuildView
 * picks those that pass the filter, sorts them and leaves their indexes in m_view, and m_pos is a
 * position in m_view, not in m_rows. edit and append work on m_buffer, which currentValues shows
 * in place of the row until post hands it to storeRow or cancel drops it. Moving the cursor,
 * sorting, filtering and locating post a pending edit first, so they can throw what post throws. A
 * change that shifts the indexes of m_rows must be followed by rebuildView.
 */
#include "platform/data/DataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/Storable.h"
#include "platform/system/Memory.h"

#include <algorithm>
#include <utility>

namespace pf {

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent) : QObject(parent) {}
DataSet::~DataSet() = default;

// fetch runs before anything is changed here, so if it throws the dataset stays Inactive. The
// state is Browse before moveTo runs afterScroll, which therefore comes before afterOpen and finds
// an open dataset.
void DataSet::open()
{
    if (isActive())
        return;
    QVector<QVector<QVariant>> rows = fetch();
    m_rows.clear();
    m_deleted.clear();
    m_rows.reserve(rows.size());
    for (auto& r : rows) {
        Row row;
        row.values = std::move(r);
        // original keeps the values as they were fetched; post itself replaces only values.
        row.original = row.values;
        m_rows.append(std::move(row));
    }
    m_state = State::Browse;
    rebuildView();
    moveTo(m_view.isEmpty() ? -1 : 0);
    if (afterOpen)
        afterOpen(*this);
    emit stateChanged();
    emit dataChanged();
}

void DataSet::close()
{
    closeRows(true);
}

void DataSet::closeFreeingHere()
{
    closeRows(false);
}

// A pending edit is dropped here, not posted. The state is Inactive and the buffer empty before
// onClosed and the signals run. Closing a closed dataset emits nothing.
void DataSet::closeRows(bool aside)
{
    if (!isActive())
        return;
    m_state = State::Inactive;
    // A large table's rows are freed aside: the window that closes does not wait for them.
    constexpr qsizetype kRowsFreedAside = 4096;
    // exchange leaves m_rows empty at once, while the old rows go to freeAside. 4095 rows are
    // still cleared here; 4096 are handed over.
    if (aside && m_rows.size() >= kRowsFreedAside)
        freeAside(std::exchange(m_rows, {}));
    else
        m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_buffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    onClosed();
    emit stateChanged();
    emit dataChanged();
}

void DataSet::refresh()
{
    // The position is kept by number, not by row: on record 5, a reopening that brings 3 rows
    // leaves the cursor on the first, where open put it. A pending edit is lost, because close
    // does not post.
    const int n = recNo();
    close();
    open();
    if (n > 0 && n <= recordCount())
        setRecNo(n);
}

bool DataSet::rowPasses(const Row& r) const
{
    // The Record points at the row's values and does not own them, so a filter must not keep it
    // after returning.
    return !m_filter || m_filter(Record(this, &r.values));
}

// Names that match no field are skipped. An empty result means the fetched order.
QVector<int> DataSet::sortColumns() const
{
    QVector<int> cols;
    for (const QString& f : m_sortFields)
        if (const int c = indexOf(f.trimmed()); c >= 0)
            cols.append(c);
    return cols;
}

TextOrder DataSet::textOrder(int column) const
{
    if (column < 0 || column >= m_fields.size() || m_nameOrder.isEmpty())
        return TextOrder::Plain;
    return m_nameOrder.contains(m_fields[column].name, Qt::CaseInsensitive) ? TextOrder::Name : TextOrder::Plain;
}

void DataSet::setNameOrder(const QStringList& fields)
{
    checkBrowseOrPost();
    m_nameOrder = fields;
    if (m_sortFields.isEmpty())
        return;
    // The current row is remembered by its index in m_rows, which a new order does not change, so
    // the cursor can follow it.
    const int keep = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    rebuildView(keep);
    moveTo(keep < 0 ? 0 : m_pos);
    emit dataChanged();
}

// Equal rows give false both ways, descending too, as upper_bound in post needs of a strict order.
// It must order rows as sortedOrder does, or a posted row would land in the wrong place.
bool DataSet::rowBefore(const QVector<int>& cols, int a, int b) const
{
    for (const int c : cols) {
        const int r = values::compare(m_rows[a].values[c], m_rows[b].values[c], textOrder(c));
        if (r != 0)
            return m_sortDescending ? r > 0 : r < 0;
    }
    return false;
}

// Without keepRow, m_pos is left as it was and may lie outside the new view, so the caller must
// call moveTo afterwards.
void DataSet::rebuildView(int keepRow)
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowPasses(m_rows[i]))
            m_view.append(i);
    const QVector<int> cols = sortColumns();
    m_viewSorted = !cols.isEmpty();
    if (!cols.isEmpty() && m_view.size() > 1) {
        // Each value looked at once; rows fetched in the sort order already stay as they are.
        QVector<const QVector<QVariant>*> rows;
        rows.reserve(m_view.size());
        for (const int r : std::as_const(m_view))
            rows.append(&std::as_const(m_rows)[r].values);
        QVector<TextOrder> orders;
        for (const int c : cols)
            orders.append(textOrder(c));
        const QVector<int> order = values::sortedOrder(rows, cols, m_sortDescending, orders);
        QVector<int> view(m_view.size());
        // order holds positions in m_view, not rows: a view {0, 2, 5} with order {2, 0, 1} becomes
        // {5, 0, 2}.
        for (int i = 0; i < order.size(); ++i)
            view[i] = m_view[order[i]];
        m_view = std::move(view);
    }
    if (keepRow >= 0) {
        const int p = m_view.indexOf(keepRow);
        // If the filter now hides the row, the cursor keeps its position, held within the view:
        // position 4 in a view cut to 3 rows becomes 2.
        m_pos = p >= 0 ? p : (m_view.isEmpty() ? -1 : qMin(qMax(m_pos, 0), int(m_view.size()) - 1));
    }
}

// A position out of range is clamped, so -1 on a filled view goes to the first row. Both end flags
// are cleared, which is why first and last set theirs after calling this. afterScroll and scrolled
// run even when the position is the same as before.
void DataSet::moveTo(int pos)
{
    if (m_view.isEmpty()) {
        m_pos = -1;
        m_eof = m_bof = true;
    } else {
        m_pos = qBound(0, pos, int(m_view.size()) - 1);
        m_eof = m_bof = false;
    }
    if (afterScroll)
        afterScroll(*this);
    emit scrolled();
}

void DataSet::checkBrowseOrPost()
{
    // If post throws, the exception passes through to the caller, whose move or search then does
    // not happen.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void DataSet::first()
{
    checkBrowseOrPost();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void DataSet::last()
{
    checkBrowseOrPost();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

// eof turns true on the step past the last row, not on reaching it, so a loop that runs until eof
// sees the last row too: with 3 rows, the third call after first sets it. The cursor then stays on
// the last row and no scroll is announced.
void DataSet::next()
{
    checkBrowseOrPost();
    if (m_view.isEmpty() || m_pos >= m_view.size() - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_pos + 1);
    // A walk reads the row after this one next: its values are fetched into the cache while
    // this one is read (rows in a sorted view lie anywhere in memory).
    if (m_pos + 1 < m_view.size()) {
        // This covers the array of QVariants itself; texts held outside that array are not
        // fetched. It is a hint to the processor and changes no data.
        const QVector<QVariant>& v = m_rows[m_view[m_pos + 1]].values;
        const char* p = reinterpret_cast<const char*>(v.constData());
        const char* const fim = reinterpret_cast<const char*>(v.constData() + v.size());
        for (; p < fim; p += 64)
            __builtin_prefetch(p);
    }
}

void DataSet::prior()
{
    checkBrowseOrPost();
    if (m_view.isEmpty() || m_pos <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_pos - 1);
}

int DataSet::recNo() const
{
    return m_pos < 0 ? 0 : m_pos + 1;
}

void DataSet::setRecNo(int n)
{
    checkBrowseOrPost();
    moveTo(n - 1);
}

int DataSet::indexOf(const QString& name) const
{
    // Names of another length never match; one spelt alike is found without folding case.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString& f = m_fields[i].name;
        if (f.size() == name.size() && (f == name || f.compare(name, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

Field DataSet::fieldByName(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

QVariant DataSet::value(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return valueAt(i);
}

QVariant DataSet::valueAt(int i) const
{
    const QVector<QVariant>& v = currentValues();
    return i >= 0 && i < v.size() ? v[i] : QVariant();
}

const QVariant* DataSet::valueRef(int i) const
{
    static const QVariant none;
    const QVector<QVariant>& v = currentValues();
    return i >= 0 && i < v.size() ? &v[i] : &none;
}

// During an edit the answer is the buffer, so value, valueAt, valueRef and Field see what was set
// but not yet posted. The reference is to a member or a stored row: copy it to keep the values
// past a change.
const QVector<QVariant>& DataSet::currentValues() const
{
    static const QVector<QVariant> empty;
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_pos < 0 || m_pos >= m_view.size())
        return empty;
    return m_rows[m_view[m_pos]].values;
}

QVector<QVariant>& DataSet::buffer()
{
    return m_buffer;
}

QVector<QVariant> DataSet::rowValues(int viewRow) const
{
    if (viewRow == m_pos && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer;
    if (viewRow < 0 || viewRow >= m_view.size())
        return {};
    return m_rows[m_view[viewRow]].values;
}

void DataSet::append()
{
    if (!isActive())
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    checkBrowseOrPost();
    // One invalid value per field, so the buffer can be indexed by any column. m_pos stays on the
    // old row, where cancel returns.
    m_buffer = QVector<QVariant>(m_fields.size());
    m_state = State::Insert;
    emit stateChanged();
    // The state is Insert already, so afterInsert can set starting values through Field::setValue.
    if (afterInsert)
        afterInsert(*this);
    emit dataChanged();
}

void DataSet::insert()
{
    append();
}

void DataSet::edit()
{
    if (!isActive())
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_pos < 0) {
        append();
        return;
    }
    // The stored row is untouched until post, so cancel has only this copy to drop.
    m_buffer = m_rows[m_view[m_pos]].values;
    m_state = State::Edit;
    emit stateChanged();
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Controls write first, then beforePost, and the checks come last so that they see the values
    // from both. A throw from any of these, or from storeRow, leaves the state and the buffer as
    // they are, to be corrected or cancelled.
    emit updatingRecord();
    if (beforePost)
        beforePost(*this);
    // A figure left as it was read is not checked: an update writes only what changed, and a row
    // written before may hold one beyond its column.
    const QVector<QVariant>* lido = m_state == State::Edit ? &m_rows[m_view[m_pos]].values : nullptr;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].required && (!m_buffer[i].isValid() || m_buffer[i].isNull())
            && !(m_state == State::Insert && filledOnStore(i)))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].name));
        if (m_fields[i].inTable && m_fields[i].type == FieldType::String)
            checkStorable(m_buffer[i].toString(), m_fields[i].name);
        else if (m_fields[i].inTable && !(lido && i < lido->size() && values::same(m_buffer[i], (*lido)[i])))
            values::checkFitsColumn(m_fields[i], m_buffer[i]);
    }
    const bool inserting = m_state == State::Insert;
    if (inserting) {
        Row row;
        row.values = m_buffer;
        // storeRow takes the row by reference and may change it, so the row is appended and its
        // place looked up afterwards, with the values as stored.
        storeRow(row, true);   // may throw: the dataset stays in insert state
        m_rows.append(row);
        m_state = State::Browse;
        m_buffer.clear();
        // Place the new row in the view without sorting everything again: after its equals.
        const int ri = int(m_rows.size()) - 1;
        if (rowPasses(m_rows[ri])) {
            auto at = m_view.end();
            // upper_bound gives the place after the equal rows: 20 among 10, 20, 20, 30 goes in at
            // position 3. Without a sort the row goes to the end.
            if (const QVector<int> cols = sortColumns(); !cols.isEmpty())
                at = std::upper_bound(m_view.begin(), m_view.end(), ri,
                                      [this, &cols](int a, int b) { return rowBefore(cols, a, b); });
            m_pos = int(at - m_view.begin());
            m_view.insert(m_pos, ri);
        } else if (!m_view.isEmpty()) {
            // The filter hides the new row, so the cursor stays where it was.
            m_pos = qBound(0, m_pos, int(m_view.size()) - 1);
        } else {
            m_pos = -1;
        }
    } else {
        const int ri = m_view[m_pos];
        // The store works on a copy, and m_rows takes it once storeRow has returned: a failure
        // keeps the old values.
        Row row = m_rows[ri];
        row.values = m_buffer;
        storeRow(row, false);
        m_rows[ri] = row;
        m_state = State::Browse;
        m_buffer.clear();
        // The edit may have changed a sort field or the filter's answer, so the whole view is made
        // again, following this row.
        rebuildView(ri);
    }
    m_eof = m_bof = m_view.isEmpty();
    emit stateChanged();
    emit dataChanged();
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    emit stateChanged();
    emit dataChanged();
}

void DataSet::remove()
{
    // A new row not yet posted is simply dropped. A pending edit is dropped too, but then the
    // stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_pos < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (beforeDelete)
        beforeDelete(*this);
    const int ri = m_view[m_pos];
    // The store goes first: if it throws, the row stays in memory.
    storeDelete(m_rows[ri]);
    m_rows.remove(ri);
    const int pos = m_pos;
    // Removing a row shifts the indexes of those after it, so the old view no longer points at the
    // right rows.
    rebuildView();
    // The row after the removed one takes its place. With 5 rows and the cursor on position 4, the
    // last, it lands on 3.
    moveTo(qMin(pos, int(m_view.size()) - 1));
    emit dataChanged();
}

bool DataSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions o)
{
    checkBrowseOrPost();
    QVector<int> cols;
    for (const QString& f : fields) {
        const int c = indexOf(f);
        if (c < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(f));
        cols.append(c);
    }
    // What each field is compared with, made once for the whole walk.
    struct Key {
        int col;
        bool text;       // compared as texts
        QString s;       // text: the value's text
        QVariant v;      // else: the value in the field's type
        bool null;
    };
    QVector<Key> keys;
    for (int k = 0; k < cols.size(); ++k) {
        // When fewer values than fields are given, the remaining ones count as null.
        const QVariant want = values.value(k);
        const bool text = m_fields[cols[k]].type == FieldType::String || want.typeId() == QMetaType::QString;
        keys.append(Key{cols[k], text, text ? want.toString() : QString(),
                        text ? QVariant() : values::coerce(m_fields[cols[k]], want), want.isNull()});
    }
    // A whole text on the view's first sort field is found by halving the view, which is in that
    // order; equal texts stand together in their view order, so the first of them is the answer.
    if (keys.size() == 1 && keys[0].text && !o.partialKey && !o.caseInsensitive && !keys[0].s.isEmpty() &&
        m_viewSorted && !m_sortDescending && m_fields[keys[0].col].type == FieldType::String) {
        // An empty text is left to the walk below, which reads a null as an empty text, while here
        // a null would sort apart from it. A view in name order is not in the order of its
        // characters, so it is walked as well.
        const QVector<int> sorted = sortColumns();
        if (!sorted.isEmpty() && sorted.first() == keys[0].col && textOrder(keys[0].col) == TextOrder::Plain) {
            const int col = keys[0].col;
            const QVariant want(keys[0].s);
            const auto at = std::lower_bound(m_view.cbegin(), m_view.cend(), want, [&](int r, const QVariant& w) {
                return values::compare(std::as_const(m_rows)[r].values[col], w) < 0;
            });
            // lower_bound stops at the first row not below the text: for BIA in ANA, BIA, BIA,
            // CAIO that is position 1. If it reaches the end or another text, nothing matches and
            // the cursor stays put.
            if (at == m_view.cend() || values::compare(std::as_const(m_rows)[*at].values[col], want) != 0)
                return false;
            moveTo(int(at - m_view.cbegin()));
            return true;
        }
    }
    const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int p = 0; p < m_view.size(); ++p) {
        const QVector<QVariant>& v = m_rows[m_view[p]].values;
        bool match = true;
        for (const Key& key : keys) {
            const QVariant& have = v[key.col];
            if (key.text) {
                // A text held by the row is read in place.
                QString converted;
                const QString* a = static_cast<const QString*>(have.constData());
                if (have.typeId() != QMetaType::QString) {
                    converted = have.toString();
                    a = &converted;
                }
                // With partialKey an empty key matches any text, since every text starts with it.
                match = o.partialKey                 ? a->startsWith(key.s, cs)
                        : cs == Qt::CaseSensitive    ? *a == key.s
                                                     : a->compare(key.s, cs) == 0;
            } else {
                // A null matches only a null, so a search for 0 does not find an empty figure.
                match = values::compare(key.v, have) == 0 && !(have.isNull() != key.null);
            }
            if (!match)
                break;
        }
        if (match) {
            moveTo(p);
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(std::function<bool(const Record&)> f)
{
    checkBrowseOrPost();
    m_filter = std::move(f);
    rebuildView();
    moveTo(0);
    emit dataChanged();
}

void DataSet::clearFilter()
{
    setFilter(nullptr);
}

// An entry may itself be a list: "NOME;CODIGO" becomes two names. On a closed dataset the order is
// kept, and the next open applies it.
void DataSet::setSortFields(const QStringList& fields, bool descending)
{
    checkBrowseOrPost();
    QStringList list;
    for (const QString& f : fields)
        list += f.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_sortFields = list;
    m_sortDescending = descending;
    const int keep = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    rebuildView(keep);
    if (keep < 0)
        moveTo(0);
    else
        moveTo(m_pos);
    emit dataChanged();
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(QObject* parent) : DataSet(parent) {}

// Names are stored in upper case, and indexOf ignores case, so callers may spell them either way.
// Rows already present do not gain the new column.
void MemTable::addField(const QString& name, FieldType type, int size)
{
    FieldDef d;
    d.name = name.toUpper();
    d.type = type;
    d.size = size;
    m_fields.append(d);
}

// The rows go without beforeDelete or storeDelete, and the fields stay. A closed table is opened
// instead, which leaves it empty because fetch returns no rows.
void MemTable::emptyTable()
{
    if (!isActive()) {
        open();
        return;
    }
    cancel();
    m_rows.clear();
    rebuildView();
    moveTo(-1);
    emit dataChanged();
}

QVector<QVector<QVariant>> MemTable::fetch()
{
    return {};
}

} // namespace pf
