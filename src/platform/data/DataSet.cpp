#include "platform/data/DataSet.h"
#include "platform/data/Storable.h"
#include "platform/system/Formats.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace pf {

namespace {

QString sqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

double roundHalfEven(double v)
{
    return std::nearbyint(v);   // default rounding mode: to nearest, halves to even
}

QLocale plainLocale()
{
    QLocale l = pf::locale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QString floatText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return plainLocale().toString(v, 'g', 15);
}

// Typed value for a field from whatever the driver or a caller gave.
QVariant coerce(const FieldDef& d, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (d.type) {
    case FieldType::String: {
        QString s = v.toString();
        return cutText(s, d.size);
    }
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QVariant(static_cast<qlonglong>(roundHalfEven(v.toDouble())));
        return QVariant(v.toLongLong());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Date:
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        return QVariant(v.toDate());
    case FieldType::DateTime:
        return QVariant(v.toDateTime());
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    return v;
}

QMetaType metaFor(FieldType t)
{
    switch (t) {
    case FieldType::String: return QMetaType(QMetaType::QString);
    case FieldType::Integer: return QMetaType(QMetaType::LongLong);
    case FieldType::Float: return QMetaType(QMetaType::Double);
    case FieldType::Date: return QMetaType(QMetaType::QDate);
    case FieldType::DateTime: return QMetaType(QMetaType::QDateTime);
    case FieldType::Blob: return QMetaType(QMetaType::QByteArray);
    }
    return QMetaType(QMetaType::QString);
}

// A value ready for the driver: typed nulls, integers that fit 32 bits as int.
QVariant forDriver(const FieldDef& d, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant(metaFor(d.type));
    if (d.type == FieldType::Integer) {
        const qlonglong n = v.toLongLong();
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(static_cast<int>(n));
    }
    return v;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDate: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return QString::compare(a.toString(), b.toString());
    }
}

void bindAll(QSqlQuery& q, const QVector<Param>& params)
{
    for (const Param& p : params) {
        if (p.name.isEmpty())
            q.addBindValue(p.value);
        else
            q.bindValue(QLatin1Char(':') + p.name, p.value);
    }
}

} // namespace

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const { return m_ds->m_fields[m_index]; }

QVariant Field::value() const
{
    const QVector<QVariant>& v = m_ds->currentValues();
    return m_index < v.size() ? v[m_index] : QVariant();
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (def().type) {
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    default:
        return v.toString();
    }
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (def().type == FieldType::String) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError((QStringLiteral("'%1' is not a valid integer value").arg(v.toString())).toStdString());
        return n;
    }
    if (def().type == FieldType::Float)
        return static_cast<int>(roundHalfEven(v.toDouble()));
    return static_cast<int>(v.toLongLong());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (def().type == FieldType::String) {
        const auto d = parseNumber(v.toString().trimmed());
        if (!d)
            throw EConvertError((QStringLiteral("'%1' is not a valid floating point value").arg(v.toString())).toStdString());
        return *d;
    }
    return v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QDate();
    if (def().type == FieldType::DateTime)
        return v.toDateTime().date();
    if (def().type == FieldType::String) {
        const auto d = parseShortDate(v.toString());
        if (!d)
            throw EConvertError((QStringLiteral("'%1' is not a valid date").arg(v.toString())).toStdString());
        return *d;
    }
    return v.toDate();
}

void Field::setValue(const QVariant& v)
{
    if (m_ds->m_state != DataSet::State::Edit && m_ds->m_state != DataSet::State::Insert)
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    m_ds->buffer()[m_index] = coerce(def(), v);
    emit m_ds->dataChanged();
}

void Field::setAsString(const QString& s)
{
    const FieldDef& d = def();
    switch (d.type) {
    case FieldType::String:
        setValue(s);
        return;
    case FieldType::Integer:
    case FieldType::Float: {
        if (s.trimmed().isEmpty()) {
            setValue(QVariant());
            return;
        }
        const auto n = parseNumber(s.trimmed());
        if (!n)
            throw EConvertError((QStringLiteral("'%1' is not a valid %2 value")
                                    .arg(s, d.type == FieldType::Integer ? QStringLiteral("integer")
                                                                        : QStringLiteral("floating point"))).toStdString());
        setValue(*n);
        return;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const QString t = s.trimmed();
        if (t.isEmpty() || t == QLatin1String("/  /") || t == QLatin1String("//")) {
            setValue(QVariant());
            return;
        }
        const auto dt = parseShortDate(t);
        if (!dt)
            throw EConvertError((QStringLiteral("'%1' is not a valid date").arg(s)).toStdString());
        setValue(*dt);
        return;
    }
    case FieldType::Blob:
        setValue(s.toUtf8());
        return;
    }
}

void Field::setAsInteger(int v) { setValue(v); }
void Field::setAsFloat(double v) { setValue(v); }
void Field::setAsDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
void Field::clear() { setValue(QVariant()); }

// ---------------------------------------------------------------- Record

QVariant Record::value(const QString& field) const
{
    const int i = m_ds->indexOf(field);
    return (i >= 0 && i < m_values->size()) ? (*m_values)[i] : QVariant();
}

QString Record::asString(const QString& field) const
{
    return value(field).toString();
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent) : QObject(parent) {}
DataSet::~DataSet() = default;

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
    if (!isActive())
        return;
    m_state = State::Inactive;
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
    const int n = recNo();
    close();
    open();
    if (n > 0 && n <= recordCount())
        setRecNo(n);
}

bool DataSet::rowPasses(const Row& r) const
{
    return !m_filter || m_filter(Record(this, &r.values));
}

bool DataSet::rowBefore(int a, int b) const
{
    for (const QString& f : m_sortFields) {
        const int c = indexOf(f.trimmed());
        if (c < 0)
            continue;
        const int r = compareValues(m_rows[a].values[c], m_rows[b].values[c]);
        if (r != 0)
            return m_sortDescending ? r > 0 : r < 0;
    }
    return false;
}

void DataSet::rebuildView(int keepRow)
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowPasses(m_rows[i]))
            m_view.append(i);
    if (!m_sortFields.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) { return rowBefore(a, b); });
    if (keepRow >= 0) {
        const int p = m_view.indexOf(keepRow);
        m_pos = p >= 0 ? p : (m_view.isEmpty() ? -1 : qMin(qMax(m_pos, 0), int(m_view.size()) - 1));
    }
}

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

void DataSet::next()
{
    checkBrowseOrPost();
    if (m_view.isEmpty() || m_pos >= m_view.size() - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_pos + 1);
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
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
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
    const QVector<QVariant>& v = currentValues();
    return i < v.size() ? v[i] : QVariant();
}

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
    m_buffer = QVector<QVariant>(m_fields.size());
    m_state = State::Insert;
    emit stateChanged();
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
    m_buffer = m_rows[m_view[m_pos]].values;
    m_state = State::Edit;
    emit stateChanged();
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    emit updatingRecord();
    if (beforePost)
        beforePost(*this);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].required && (!m_buffer[i].isValid() || m_buffer[i].isNull()))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].name));
        if (m_fields[i].inTable && m_fields[i].type == FieldType::String)
            checkStorable(m_buffer[i].toString(), m_fields[i].name);
    }
    const bool inserting = m_state == State::Insert;
    if (inserting) {
        Row row;
        row.values = m_buffer;
        storeRow(row, true);   // may throw: the dataset stays in insert state
        m_rows.append(row);
        m_state = State::Browse;
        m_buffer.clear();
        // Place the new row in the view without sorting everything again: after its equals.
        const int ri = int(m_rows.size()) - 1;
        if (rowPasses(m_rows[ri])) {
            auto at = m_view.end();
            if (!m_sortFields.isEmpty())
                at = std::upper_bound(m_view.begin(), m_view.end(), ri,
                                      [this](int a, int b) { return rowBefore(a, b); });
            m_pos = int(at - m_view.begin());
            m_view.insert(m_pos, ri);
        } else if (!m_view.isEmpty()) {
            m_pos = qBound(0, m_pos, int(m_view.size()) - 1);
        } else {
            m_pos = -1;
        }
    } else {
        const int ri = m_view[m_pos];
        Row row = m_rows[ri];
        row.values = m_buffer;
        storeRow(row, false);
        m_rows[ri] = row;
        m_state = State::Browse;
        m_buffer.clear();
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
    storeDelete(m_rows[ri]);
    m_rows.remove(ri);
    const int pos = m_pos;
    rebuildView();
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
    for (int p = 0; p < m_view.size(); ++p) {
        const QVector<QVariant>& v = m_rows[m_view[p]].values;
        bool match = true;
        for (int k = 0; k < cols.size() && match; ++k) {
            const QVariant& have = v[cols[k]];
            const QVariant& want = values.value(k);
            if (m_fields[cols[k]].type == FieldType::String || want.typeId() == QMetaType::QString) {
                const QString a = have.toString(), b = want.toString();
                const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                match = compareValues(coerce(m_fields[cols[k]], want), have) == 0 && !(have.isNull() != want.isNull());
            }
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

// ---------------------------------------------------------------- Query

Query::Query(Connection& c, QObject* parent) : DataSet(parent), m_conn(&c) {}

void Query::setSql(const QString& sql)
{
    close();
    m_sql = sql;
    m_params.clear();
}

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
    m_table = table.toUpper();
    m_key = key.toUpper();
}

// Prepares the query's text, binds its parameters and runs it. Throws DbError.
QSqlQuery Query::run(bool forwardOnly)
{
    if (!m_conn->isOpen())
        m_conn->reopen();
    QSqlQuery q(m_conn->db());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(m_sql))
        throw DbError(sqlErrorText(q.lastError()));
    bindAll(q, m_params);
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()));
    return q;
}

QVector<QVector<QVariant>> Query::fetch()
{
    QSqlQuery q = run(true);

    const QSqlRecord rec = q.record();
    QVector<ColumnInfo> tableCols;
    if (!m_table.isEmpty())
        tableCols = m_conn->columns(m_table);
    m_fields.clear();
    QVector<bool> trimRight;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldDef d;
        d.name = f.name().toUpper();
        const ColumnInfo* ci = nullptr;
        for (const ColumnInfo& c : tableCols)
            if (c.name == d.name) {
                ci = &c;
                break;
            }
        bool trim = false;
        if (ci) {
            d.inTable = true;
            d.required = ci->required;
            if (ci->isText()) {
                d.type = FieldType::String;
                d.size = ci->charLength;
                trim = ci->type == 14;
            } else if (ci->type == 261) {
                d.type = ci->subType == 1 ? FieldType::String : FieldType::Blob;
            } else if (ci->type == 12) {
                d.type = FieldType::Date;
            } else if (ci->type == 35) {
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
                trim = true;
                break;
            }
        }
        m_fields.append(d);
        trimRight.append(trim);
    }
    QVector<QVector<QVariant>> rows;
    const int n = rec.count();
    while (q.next()) {
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            if (v.isNull()) {
                r[i] = QVariant();
                continue;
            }
            if (trimRight[i] && v.typeId() == QMetaType::QString) {
                QString s = v.toString();
                int e = s.size();
                while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
                    --e;
                s.truncate(e);
                v = s;
            }
            r[i] = coerce(m_fields[i], v);
        }
        rows.append(std::move(r));
    }
    q.finish();
    return rows;
}

int Query::execSql()
{
    QSqlQuery q = run(false);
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
        if (inserted)
            row.status = RowStatus::Inserted;
        else if (row.status == RowStatus::Unchanged)
            row.status = RowStatus::Modified;
        return;
    }
    writeRow(row, inserted);
    row.original = row.values;
    row.status = RowStatus::Unchanged;
}

void Query::storeDelete(const Row& row)
{
    if (m_cached) {
        if (row.status != RowStatus::Inserted)
            m_deleted.append(row);
        return;
    }
    deleteRow(row);
}

// The row as it was read: by its key, or by all its original values.
QString Query::whereOriginal(const Row& row, QVariantList& vals) const
{
    const int k = m_key.isEmpty() ? -1 : indexOf(m_key);
    if (k >= 0) {
        vals << forDriver(m_fields[k], row.original[k]);
        return m_key + QStringLiteral(" = ?");
    }
    QStringList conds;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].inTable || m_fields[i].type == FieldType::Blob)
            continue;
        conds << m_fields[i].name + QStringLiteral(" IS NOT DISTINCT FROM ?");
        vals << forDriver(m_fields[i], row.original[i]);
    }
    return conds.join(QStringLiteral(" AND "));
}

void Query::writeRow(Row& row, bool inserted)
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("This dataset cannot be modified"));
    QStringList cols;
    QVariantList vals;
    if (inserted) {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_fields[i].inTable)
                continue;
            cols << m_fields[i].name;
            vals << forDriver(m_fields[i], row.values[i]);
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        pf::execSql(*m_conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                vals);
        return;
    }
    QStringList sets;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].inTable)
            continue;
        if (compareValues(row.values[i], row.original[i]) == 0 &&
            (row.values[i].isNull() == row.original[i].isNull()))
            continue;
        sets << m_fields[i].name + QStringLiteral(" = ?");
        vals << forDriver(m_fields[i], row.values[i]);
    }
    if (sets.isEmpty())
        return;
    const QString where = whereOriginal(row, vals);
    const int n = pf::execSql(*m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 ROWS 1")
                                       .arg(m_table, sets.join(QStringLiteral(", ")), where),
                          vals);
    if (n == 0)
        throw DbError(QStringLiteral("Record not found or changed by another user"));
}

void Query::deleteRow(const Row& row)
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("This dataset cannot be modified"));
    QVariantList vals;
    const QString where = whereOriginal(row, vals);
    pf::execSql(*m_conn, QStringLiteral("DELETE FROM %1 WHERE %2 ROWS 1").arg(m_table, where), vals);
}

void Query::applyUpdates()
{
    checkBrowseOrPost();
    if (!updatesPending())
        return;
    Transaction t(*m_conn);
    for (const Row& r : m_deleted)
        deleteRow(r);
    for (Row& r : m_rows) {
        if (r.status == RowStatus::Inserted)
            writeRow(r, true);
        else if (r.status == RowStatus::Modified)
            writeRow(r, false);
    }
    t.commit();
    commitUpdates();
}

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
        if (r.status == RowStatus::Inserted)
            continue;
        if (r.status == RowStatus::Modified) {
            r.values = r.original;
            r.status = RowStatus::Unchanged;
        }
        kept.append(r);
    }
    for (Row& r : m_deleted) {
        r.values = r.original;
        kept.append(r);
    }
    m_deleted.clear();
    m_rows = kept;
    rebuildView();
    moveTo(0);
    emit dataChanged();
}

// ---------------------------------------------------------------- Table

Table::Table(const QString& table, Connection& c, QObject* parent) : Query(c, parent), m_tableName(table.toUpper())
{
    setUpdateTable(m_tableName, QString());
}

void Table::setOrderBy(const QString& columns)
{
    close();
    m_order = columns;
}

QVector<QVector<QVariant>> Table::fetch()
{
    // Write by ID where the table has one, else by the original values.
    setUpdateTable(m_tableName, m_conn->hasColumn(m_tableName, QStringLiteral("ID")) ? QStringLiteral("ID") : QString());
    m_sql = QStringLiteral("SELECT * FROM ") + m_tableName;
    if (!m_order.isEmpty())
        m_sql += QStringLiteral(" ORDER BY ") + m_order;
    return Query::fetch();
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(QObject* parent) : DataSet(parent) {}

void MemTable::addField(const QString& name, FieldType type, int size)
{
    FieldDef d;
    d.name = name.toUpper();
    d.type = type;
    d.size = size;
    m_fields.append(d);
}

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

// ---------------------------------------------------------------- helpers

int execSql(Connection& c, const QString& sql, const QVariantList& values)
{
    if (!c.isOpen())
        c.reopen();
    QSqlQuery q(c.db());
    if (!q.prepare(sql))
        throw DbError(sqlErrorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()));
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVector<QVector<QVariant>> selectRows(Connection& c, const QString& sql, const QVariantList& values)
{
    if (!c.isOpen())
        c.reopen();
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(sqlErrorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()));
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
