/*
 * Runs plain selects straight on the database engine's C interface, over the attachment that the
 * Qt driver already holds, in read-only transactions. select() turns a text away or gets its
 * prepared statement from a cache, fills the input buffers from the parameters, executes, and
 * turns each fetched row into QVariants for a hook, a row list or both. Statements and the look-up
 * transaction are kept between calls until release(), which needs the attachment still open. The
 * free function selectEach() feeds the same kind of hook, and reads through a driver query when
 * the direct read declines.
 */
#include "platform/data/Reader.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <type_traits>
#include <vector>

namespace pf {

static_assert(std::is_same_v<isc_db_handle, unsigned int>, "the reader keeps the attachment as unsigned int");

namespace {

// In this dialect double quotes enclose identifiers, which is why positional() skips them like
// string literals.
constexpr unsigned short kDialect = SQL_DIALECT_V6;
const QDate kBaseDate(1858, 11, 17);   // day 0 of the engine's dates

// fb_interpret moves p along the status vector and returns zero when no message is left, so a
// chain of errors becomes one line joined by " - ".
QString statusText(const ISC_STATUS* status)
{
    QString out;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!out.isEmpty())
            out += QStringLiteral(" - ");
        out += QString::fromUtf8(buf);
    }
    return out;
}

// Reads the status array before anything else can overwrite it, and falls back to a fixed text
// when the engine gives no message, so a DbError is never blank.
[[noreturn]] void raise(const ISC_STATUS* s)
{
    const QString t = statusText(s);
    throw DbError(t.isEmpty() ? QStringLiteral("Unable to execute query") : t);
}

// The zeroed memory matters: sqldata and sqlind start as null, so freeBuffers() can run on an area
// that allocate() never reached. A count of 0 still gets room for one entry.
XSQLDA* newArea(int n)
{
    auto* a = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n > 0 ? n : 1)));
    a->version = SQLDA_VERSION1;
    a->sqln = short(n > 0 ? n : 1);
    return a;
}

void freeBuffers(XSQLDA* a)
{
    if (!a)
        return;
    // sqld is what the statement has and sqln what the area can hold. An area that was described
    // but not yet made to size can have sqld above sqln, so both limit the loop.
    for (int i = 0; i < a->sqld && i < a->sqln; ++i) {
        delete[] a->sqlvar[i].sqldata;
        delete a->sqlvar[i].sqlind;
        a->sqlvar[i].sqldata = nullptr;
        a->sqlvar[i].sqlind = nullptr;
    }
}

// One buffer per column, sized by its type, and a null flag for every column.
void allocate(XSQLDA* a)
{
    for (int i = 0; i < a->sqld; ++i) {
        XSQLVAR& v = a->sqlvar[i];
        // The low bit of sqltype only says whether null is allowed, so it is masked off before
        // types are compared, here and in the other functions.
        const int t = v.sqltype & ~1;
        int size = v.sqllen;
        // A varying text is stored behind a two-byte length: a sqllen of 10 needs 12 bytes.
        if (t == SQL_VARYING)
            size += int(sizeof(short));
        v.sqldata = new char[size > 0 ? size : 1]();
        // Setting the null bit on every entry lets any parameter be sent as null and makes the
        // engine fill sqlind for every column, which take() reads first.
        v.sqltype = short(t | 1);
        v.sqlind = new short(0);
    }
}

// The type a column is announced with in the record. It has to agree with what take() returns for
// the same column, nulls included: a SQL_LONG with scale -2 is a Double in both places, one with
// scale 0 an Int.
QMetaType::Type typeOf(const XSQLVAR& v)
{
    const bool scaled = v.sqlscale < 0;
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
        return scaled ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return scaled ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_BLOB:
        return QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

double power10(int scale)
{
    return std::pow(10.0, scale);
}

// Scale is zero or negative, as the engine reports it. With scale -2, 12.34 becomes 1234; a half
// is rounded upwards, since floor is taken after adding 0.5.
qint64 scaledInteger(const QVariant& v, int scale)
{
    if (scale < 0)
        return qint64(std::floor(0.5 + v.toDouble() * power10(-scale)));
    return v.toLongLong();
}

// A select's text with ":NAME" placeholders turned into "?"; names in order. Quotes and
// comments are skipped. False when both kinds of placeholder appear.
bool positional(const QString& sql, QString* out, QStringList* names)
{
    out->clear();
    out->reserve(sql.size());
    bool question = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal needs no case of its own: 'it''s :x' is passed over as
        // two literals side by side, and :x stays text. An unclosed quote copies the rest of the
        // statement unchanged.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            const int stop = end < 0 ? int(sql.size()) : end + 1;
            out->append(QStringView(sql).mid(i, stop - i));
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? int(sql.size()) : end;
            out->append(QStringView(sql).mid(i, stop - i));
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? int(sql.size()) : end + 2;
            out->append(QStringView(sql).mid(i, stop - i));
            i = stop - 1;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size()
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // "A = :lo and B < :hi" becomes "A = ? and B < ?" with the names lo and hi. A name
            // used twice is listed twice, because each question mark needs its own value. A colon
            // followed by a digit is left as it stands.
            int j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')
                                      || sql.at(j) == QLatin1Char('$')))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            out->append(QLatin1Char('?'));
            i = j - 1;
        } else {
            if (c == QLatin1Char('?'))
                question = true;
            out->append(c);
        }
    }
    return !(question && !names->isEmpty());
}

} // namespace

// One cached prepared statement with its input and output buffers. The buffers are reused by every
// run, so a row must be copied out of them before the next fetch.
struct Reader::Statement {
    isc_stmt_handle handle = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    QStringList names;   // named placeholders in order; empty: positional
    QSqlRecord record;
    // The column buffers go before the areas that point to them. The handle is nonzero once the
    // statement has been allocated, so a preparation that fails halfway is dropped as well.
    ~Statement()
    {
        freeBuffers(in);
        freeBuffers(out);
        std::free(in);
        std::free(out);
        if (handle) {
            ISC_STATUS_ARRAY s;
            isc_dsql_free_statement(s, &handle, DSQL_drop);
        }
    }
};

namespace {

// A read-only snapshot transaction that rolls back when it leaves the scope unfinished.
void startRead(isc_db_handle* db, isc_tr_handle* tr, bool readCommitted)
{
    static char snapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    // Read committed with rec_version reads the latest committed version of a row even while
    // another transaction has a newer one uncommitted. A transaction kept open for many look-ups
    // therefore still sees changes committed after it began, which a snapshot would not.
    static char committed[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY s;
    if (readCommitted ? isc_start_transaction(s, tr, 1, db, short(sizeof committed), committed)
                      : isc_start_transaction(s, tr, 1, db, short(sizeof snapshot), snapshot))
        raise(s);
}

// Ties a snapshot to a scope: any exception between the constructor and commit() ends in the
// rollback of the destructor.
class ReadTransaction {
public:
    explicit ReadTransaction(isc_db_handle* db) { startRead(db, &m_handle, false); }
    ~ReadTransaction()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY s;
            isc_rollback_transaction(s, &m_handle);
        }
    }
    // When the commit fails the exception leaves before the handle is cleared, so the destructor
    // can still roll back.
    void commit()
    {
        ISC_STATUS_ARRAY s;
        if (isc_commit_transaction(s, &m_handle))
            raise(s);
        m_handle = 0;
    }
    isc_tr_handle* handle() { return &m_handle; }

private:
    isc_tr_handle m_handle = 0;
};

// Writes one parameter into its buffer in the form the engine described. The transaction has to be
// the one the statement will be executed in, because a blob parameter is created in it and only
// its id goes into the buffer.
void put(XSQLVAR& v, const QVariant& val, isc_db_handle* db, isc_tr_handle* tr)
{
    // Only the flag is set for a null; the buffer may keep the value of an earlier run, which the
    // engine does not read.
    if (!val.isValid() || val.isNull()) {
        *v.sqlind = -1;
        return;
    }
    *v.sqlind = 0;
    char* d = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_INT64:
        *reinterpret_cast<qint64*>(d) = scaledInteger(val, v.sqlscale);
        break;
    case SQL_LONG:
        *reinterpret_cast<qint32*>(d) = qint32(scaledInteger(val, v.sqlscale));
        break;
    case SQL_SHORT:
        *reinterpret_cast<short*>(d) = short(scaledInteger(val, v.sqlscale));
        break;
    case SQL_FLOAT:
        *reinterpret_cast<float*>(d) = float(val.toDouble());
        break;
    case SQL_DOUBLE:
        *reinterpret_cast<double*>(d) = val.toDouble();
        break;
    // Dates travel as days from kBaseDate: 1858-11-18 is 1, and earlier days are negative.
    case SQL_TYPE_DATE:
        *reinterpret_cast<ISC_DATE*>(d) = ISC_DATE(kBaseDate.daysTo(val.toDate()));
        break;
    // The engine counts time in tenths of a millisecond: noon is 43,200,000 ms and is sent as
    // 432,000,000. take() divides by 10 again.
    case SQL_TYPE_TIME:
        *reinterpret_cast<ISC_TIME*>(d) = ISC_TIME(QTime(0, 0).msecsTo(val.toTime()) * 10);
        break;
    case SQL_TIMESTAMP: {
        const QDateTime dt = val.toDateTime();
        auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(d);
        ts->timestamp_date = ISC_DATE(kBaseDate.daysTo(dt.date()));
        ts->timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10);
        break;
    }
    case SQL_BOOLEAN:
        *reinterpret_cast<bool*>(d) = val.toBool();
        break;
    case SQL_VARYING:
    case SQL_TEXT: {
        QByteArray b = val.toString().toUtf8();
        if (b.size() > v.sqllen)
            b.truncate(v.sqllen);
        if ((v.sqltype & ~1) == SQL_VARYING) {
            *reinterpret_cast<short*>(d) = short(b.size());
            std::memcpy(d + sizeof(short), b.constData(), size_t(b.size()));
        } else {
            // A fixed-length text has no length prefix, so the whole buffer is blanked first.
            // Without that, the tail of a longer value from an earlier run would be sent too.
            std::memset(d, ' ', size_t(v.sqllen));
            std::memcpy(d, b.constData(), size_t(b.size()));
        }
        break;
    }
    case SQL_BLOB: {
        const QByteArray b = val.toByteArray();
        ISC_STATUS_ARRAY s;
        isc_blob_handle h = 0;
        auto* id = reinterpret_cast<ISC_QUAD*>(d);
        if (isc_create_blob2(s, db, tr, &h, id, 0, nullptr))
            raise(s);
        // A segment's length is an unsigned short, so the content goes in pieces: 40,000 bytes are
        // sent as 16,384, 16,384 and 7,232. Empty content creates a blob without segments, which
        // is not a null.
        for (qsizetype i = 0; i < b.size(); i += 16384) {
            const auto n = static_cast<unsigned short>(qMin<qsizetype>(16384, b.size() - i));
            if (isc_put_segment(s, &h, n, b.constData() + i)) {
                isc_close_blob(s, &h);
                raise(s);
            }
        }
        if (isc_close_blob(s, &h))
            raise(s);
        break;
    }
    default:
        *v.sqlind = -1;
        break;
    }
}

// Reads a whole blob into memory. The id belongs to the row just fetched, so this runs while that
// row's transaction is open.
QByteArray blob(ISC_QUAD* id, isc_db_handle* db, isc_tr_handle* tr)
{
    ISC_STATUS_ARRAY s;
    isc_blob_handle h = 0;
    if (isc_open_blob2(s, db, tr, &h, id, 0, nullptr))
        raise(s);
    QByteArray out;
    char buf[16384];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(s, &h, &got, sizeof buf, buf);
        // isc_segment is not a failure: the segment was longer than the buffer, the part received
        // is appended and the next call brings more. isc_segstr_eof is the normal end.
        if (r != 0 && r != isc_segment) {
            if (s[1] != isc_segstr_eof) {
                isc_close_blob(s, &h);
                raise(s);
            }
            break;
        }
        out.append(buf, got);
    }
    isc_close_blob(s, &h);
    return out;
}

// The short texts of one column that came last, by a hash of their bytes: a group code, a unit
// or a state that many rows repeat is one shared text, not one allocation a row.
class ShortTexts {
public:
    static constexpr int kLongest = 30;
    // The hash picks one of the slots; a slot holding other bytes is simply overwritten, so memory
    // stays fixed however many different texts come by. Texts longer than kLongest bytes are made
    // anew and leave the slots alone.
    QVariant text(const char* p, int len)
    {
        if (len > kLongest)
            return QString::fromUtf8(p, len);
        unsigned h = 2166136261u;
        for (int i = 0; i < len; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        Slot& s = m_slots[(h ^ (h >> 7)) % kSlots];
        // The bytes are compared as well, since different texts can land in the same slot. The
        // starting length of -1 matches no text, not even an empty one.
        if (s.len != len || std::memcmp(s.bytes, p, size_t(len)) != 0) {
            s.len = short(len);
            std::memcpy(s.bytes, p, size_t(len));
            s.text = QString::fromUtf8(p, len);
        }
        // QString shares its data when copied, so every row given this text points to the same
        // characters.
        return s.text;
    }

private:
    static constexpr int kSlots = 16;
    struct Slot {
        short len = -1;
        char bytes[kLongest];
        QString text;
    };
    Slot m_slots[kSlots];
};

// texts: the column's short texts, or null to make each text anew.
QVariant take(const XSQLVAR& v, isc_db_handle* db, isc_tr_handle* tr, ShortTexts* texts = nullptr)
{
    // A null still carries the column's type, so it can be told apart from an invalid QVariant.
    if (*v.sqlind)
        return QVariant(QMetaType(typeOf(v)));
    char* d = v.sqldata;
    const bool scaled = v.sqlscale < 0;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        const int len = *reinterpret_cast<short*>(d);
        return texts ? texts->text(d + sizeof(short), len) : QVariant(QString::fromUtf8(d + sizeof(short), len));
    }
    case SQL_TEXT:
        // The full declared length is taken, so a fixed-length text keeps its padding blanks.
        return texts ? texts->text(d, v.sqllen) : QVariant(QString::fromUtf8(d, v.sqllen));
    case SQL_INT64: {
        const qint64 x = *reinterpret_cast<qint64*>(d);
        // The reverse of scaledInteger(): 1234 with scale -2 is read as 12.34, as a double.
        return scaled ? QVariant(double(x) * power10(v.sqlscale)) : QVariant(x);
    }
    case SQL_LONG: {
        const qint32 x = *reinterpret_cast<qint32*>(d);
        return scaled ? QVariant(double(x) * power10(v.sqlscale)) : QVariant(int(x));
    }
    case SQL_SHORT: {
        const short x = *reinterpret_cast<short*>(d);
        return scaled ? QVariant(double(x) * power10(v.sqlscale)) : QVariant(int(x));
    }
    case SQL_FLOAT:
        return double(*reinterpret_cast<float*>(d));
    case SQL_DOUBLE:
        return *reinterpret_cast<double*>(d);
    case SQL_TYPE_DATE:
        return kBaseDate.addDays(*reinterpret_cast<ISC_DATE*>(d));
    case SQL_TYPE_TIME:
        return QTime(0, 0).addMSecs(int(*reinterpret_cast<ISC_TIME*>(d) / 10));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(d);
        return QDateTime(kBaseDate.addDays(ts->timestamp_date), QTime(0, 0).addMSecs(int(ts->timestamp_time / 10)));
    }
    case SQL_BOOLEAN:
        return bool(*reinterpret_cast<bool*>(d));
    case SQL_BLOB:
        return blob(reinterpret_cast<ISC_QUAD*>(d), db, tr);
    default:
        return QVariant();
    }
}

} // namespace

// Borrows the driver's attachment and does not detach it. The size check guards the cast: a driver
// whose handle is of another size is left alone, and select() declines for as long as m_db is
// zero.
Reader::Reader(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (h.isValid() && h.metaType().sizeOf() == int(sizeof(isc_db_handle)))
        m_db = *static_cast<const isc_db_handle*>(h.constData());
}

Reader::~Reader()
{
    release();
}

// Drops the cached statements, then ends the look-up transaction, by rollback if the commit fails.
// The handle is zeroed so that the next look-up starts a new one; calling this twice does no harm.
void Reader::release()
{
    m_statements.clear();
    if (m_lookUp) {
        ISC_STATUS_ARRAY s;
        if (isc_commit_transaction(s, &m_lookUp))
            isc_rollback_transaction(s, &m_lookUp);
        m_lookUp = 0;
    }
}

// Judges the text alone and leans towards refusing: the words count even inside a literal, and a
// statement that begins with "with" or with a comment is not taken. A refused statement makes
// select() return false before anything is run.
bool Reader::takes(const QString& sql)
{
    // Only plain selects: a generator moves, and a lock writes, which a read-only transaction refuses.
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("\\bgen_id\\b|\\bnext\\s+value\\b|\\bwith\\s+lock\\b|\\bfor\\s+update\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

// Finds the statement by its exact text or prepares it, so a difference in spacing or case makes
// another entry. Returns null for mixed placeholders or for anything the engine does not call a
// select, and throws when the engine reports an error. The pointer belongs to the cache and is
// good until the cache is cleared.
Reader::Statement* Reader::prepared(const QString& sql)
{
    if (auto it = m_statements.find(sql); it != m_statements.end())
        return it->get();
    auto st = std::make_shared<Statement>();
    QString text;
    if (!positional(sql, &text, &st->names))
        return nullptr;
    // Preparing needs a transaction, but the statement outlives it: select() later executes it in
    // another one.
    ReadTransaction tr(&m_db);
    ISC_STATUS_ARRAY s;
    if (isc_dsql_allocate_statement(s, &m_db, &st->handle))
        raise(s);
    st->out = newArea(20);
    const QByteArray utf8 = text.toUtf8();
    if (isc_dsql_prepare(s, tr.handle(), &st->handle, 0, utf8.constData(), kDialect, st->out))
        raise(s);
    // Only a select: anything else (a procedure that may write) goes through the driver.
    char type = isc_info_sql_stmt_type;
    char info[16] = {};
    if (isc_dsql_sql_info(s, &st->handle, 1, &type, sizeof info, info))
        raise(s);
    // The answer is one item byte, a two-byte length and then the value, hence the offsets 1 and
    // 3.
    const int len = isc_vax_integer(info + 1, 2);
    if (info[0] != isc_info_sql_stmt_type || isc_vax_integer(info + 3, short(len)) != isc_info_sql_stmt_select)
        return nullptr;
    // An area too small for the columns (or the placeholders) is made to size and described again.
    auto aSerTamanho = [&](XSQLDA*& a, bool entrada) {
        if (a->sqld <= a->sqln)
            return;
        // With 35 columns the first area of 20 reports sqld 35, and a new area of 35 is described.
        // The count is read before the area is freed. This has to come before allocate(), because
        // a plain free would lose the column buffers.
        const int n = a->sqld;
        std::free(a);
        a = newArea(n);
        if (entrada ? isc_dsql_describe_bind(s, &st->handle, kDialect, a) : isc_dsql_describe(s, &st->handle, kDialect, a))
            raise(s);
    };
    aSerTamanho(st->out, false);
    allocate(st->out);
    st->in = newArea(10);
    if (isc_dsql_describe_bind(s, &st->handle, kDialect, st->in))
        raise(s);
    aSerTamanho(st->in, true);
    allocate(st->in);
    for (int i = 0; i < st->out->sqld; ++i) {
        const XSQLVAR& v = st->out->sqlvar[i];
        QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), QMetaType(typeOf(v)),
                    QString::fromUtf8(v.relname, v.relname_length));
        st->record.append(f);
    }
    tr.commit();
    // The cache is emptied before the new entry goes in, so the statement about to be returned
    // stays alive.
    if (m_statements.size() >= 64)   // statements built from text would grow it without end
        m_statements.clear();
    m_statements.insert(sql, st);
    return st.get();
}

// False means that nothing was executed and the caller may read by another route; errors from the
// engine are thrown. The record, rows and hook may each be null, but rows and hook calls delivered
// before a failed fetch are not taken back.
bool Reader::select(const QString& sql, const QVector<Param>& params, QSqlRecord* record,
                    QVector<QVector<QVariant>>* rows, Mode mode, RowHook* hook)
{
    if (!m_db || !takes(sql))
        return false;
    Statement* st = prepared(sql);
    if (!st)
        return false;
    // The values in placeholder order: by name, or positional in the order given.
    QVector<QVariant> values(st->in->sqld);
    if (st->names.isEmpty()) {
        // Values are matched to question marks by order. Too few leave the remaining ones invalid,
        // and put() sends those as null; one named parameter among them makes the call decline.
        int k = 0;
        for (const Param& p : params) {
            if (!p.name.isEmpty())
                return false;
            if (k < values.size())
                values[k] = p.value;
            ++k;
        }
        if (k > values.size())
            return false;   // the driver's own message for too many values
    } else {
        // Names are compared without regard to case. One value serves every placeholder of its
        // name, the last of several equal names wins, and a placeholder without a match is sent as
        // null.
        for (int i = 0; i < st->names.size() && i < values.size(); ++i)
            for (const Param& p : params)
                if (p.name.compare(st->names[i], Qt::CaseInsensitive) == 0)
                    values[i] = p.value;
    }

    isc_db_handle* db = &m_db;
    std::unique_ptr<ReadTransaction> own;
    isc_tr_handle* tr = &m_lookUp;
    // A snapshot lives for this call only, and an exception rolls it back through own. A look-up
    // uses the kept transaction, started at first need and ended by release().
    if (mode == Mode::Snapshot) {
        own = std::make_unique<ReadTransaction>(db);
        tr = own->handle();
    } else if (!m_lookUp) {
        startRead(db, &m_lookUp, true);
    }
    ISC_STATUS_ARRAY s;
    for (int i = 0; i < st->in->sqld; ++i)
        put(st->in->sqlvar[i], values[i], db, tr);
    if (isc_dsql_execute(s, tr, &st->handle, kDialect, st->in))
        raise(s);
    // Comes after the execute, so a statement that fails there announces no columns.
    if (hook)
        hook->columns(st->record);
    const int n = st->out->sqld;
    // Past the first rows, the text columns share their repeated short texts.
    constexpr int kRowsBeforeSharing = 16;
    std::vector<std::unique_ptr<ShortTexts>> texts;
    qint64 fetched = 0;
    for (;;) {
        const ISC_STATUS r = isc_dsql_fetch(s, &st->handle, kDialect, st->out);
        // 100 is the engine's code for no more rows; any other nonzero result is an error.
        if (r == 100)
            break;
        if (r != 0) {
            // Closing the cursor writes to a status array of its own, so s still holds the fetch
            // error when it is raised. Without the close, the cached statement would keep an open
            // cursor into its next run.
            ISC_STATUS_ARRAY c;
            isc_dsql_free_statement(c, &st->handle, DSQL_close);
            raise(s);
        }
        // The sharing starts at the 17th row, so a result of up to 16 rows never pays for the
        // slots. Each text column gets its own set; the other columns keep a null pointer.
        if (++fetched == kRowsBeforeSharing + 1) {
            texts.resize(size_t(n));
            for (int i = 0; i < n; ++i) {
                const int t = st->out->sqlvar[i].sqltype & ~1;
                if (t == SQL_VARYING || t == SQL_TEXT)
                    texts[size_t(i)] = std::make_unique<ShortTexts>();
            }
        }
        QVector<QVariant> row(n);
        if (texts.empty()) {
            for (int i = 0; i < n; ++i)
                row[i] = take(st->out->sqlvar[i], db, tr);
        } else {
            for (int i = 0; i < n; ++i)
                row[i] = take(st->out->sqlvar[i], db, tr, texts[size_t(i)].get());
        }
        // The hook must see the row before it is moved into the list.
        if (hook)
            hook->row(row);
        if (rows)
            rows->append(std::move(row));
    }
    // DSQL_close ends only the cursor; the statement stays prepared in the cache for the next
    // call.
    if (isc_dsql_free_statement(s, &st->handle, DSQL_close))
        raise(s);
    if (own)
        own->commit();
    if (record)
        *record = st->record;
    return true;
}

// The hook gets the columns once and then the rows in order, whichever route is used. A result
// without rows still brings the call to columns().
void selectEach(Connection& c, const QString& sql, const QVector<Param>& params, RowHook& hook)
{
    if (readOutsideTransaction(c, sql, params, nullptr, nullptr, false, &hook))
        return;
    QSqlQuery q = runSql(c, sql, params, true);
    // A fetch that fails throws: it never reads as the end of the rows.
    const bool first = nextRow(c, q);
    const QSqlRecord rec = statementRecord(c, sql, q, first);
    hook.columns(rec);
    const int n = rec.count();
    QVector<QVariant> row(n);
    // The first row was already fetched to work out the record, so the loop handles it before
    // asking for another.
    for (bool more = first; more; more = nextRow(c, q)) {
        // Brings the reused vector back to full width, so the assignments by index hold whatever
        // the hook left in it.
        row.resize(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        hook.row(row);
    }
    q.finish();
}

} // namespace pf
