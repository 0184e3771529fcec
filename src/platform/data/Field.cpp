/*
 * Turns values into their field's type, checks them against their column, compares and sorts them,
 * and lets Field and Record read and write them. A value set through Field passes coerce into the
 * dataset's buffer; checkFitsColumn runs later, from post and from forDriver. Sorting first looks
 * the rows over with compare and, if they are out of order, builds a SortKey per value so that
 * many comparisons are settled by one number. The compare overloads have to agree on one order,
 * because DataSet searches and adds to a sorted view with another overload than the one that
 * sorted it.
 */
#include "platform/data/Field.h"
#include "platform/data/DataSet.h"
#include "platform/data/Connection.h"
#include "platform/system/Formats.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace pf {

namespace {

// 2.5 gives 2 and 3.5 gives 4. Code that changes the floating-point rounding mode would change
// this result too.
double roundHalfEven(double v)
{
    return std::nearbyint(v);   // default rounding mode: to nearest, halves to even
}

// A figure's text, appended: zero (of either sign) as "0", else the general format.
void appendFloatText(QString& out, double v)
{
    if (v == 0)
        out += QLatin1Char('0');
    else
        pf::appendGeneralNumber(out, v);
}

QString floatText(double v)
{
    QString out;
    appendFloatText(out, v);
    return out;
}

// Typed value for a field from whatever the driver or a caller gave.
QMetaType metaFor(FieldType t)
{
    // These are the types fits asks for, so a typed null has the same type as the values coerce
    // makes for the field.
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

} // namespace

// ---------------------------------------------------------------- value rules

namespace values {

// An empty text is a value here, not a null.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Only blanks are cut, not tabs or other white space: "AB  " becomes "AB", and a text of nothing
// but blanks becomes an empty text. With nothing to cut, the value is not written at all.
void trimRightInPlace(QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return;
    const QString& s = *static_cast<const QString*>(v.constData());
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    if (e < s.size())
        v = s.left(e);
}

// The type must be exactly the one held for the field: an Int in an Integer field does not fit,
// and coerce makes it a LongLong. A size of 0 or less puts no limit on a text.
bool fits(const FieldDef& d, const QVariant& v)
{
    const int t = v.typeId();
    switch (d.type) {
    case FieldType::String:
        return t == QMetaType::QString
               && (d.size <= 0 || static_cast<const QString*>(v.constData())->size() <= d.size);
    case FieldType::Integer:
        return t == QMetaType::LongLong;
    case FieldType::Float:
        return t == QMetaType::Double;
    case FieldType::Date:
        return t == QMetaType::QDate;
    case FieldType::DateTime:
        return t == QMetaType::QDateTime;
    case FieldType::Blob:
        return t == QMetaType::QByteArray;
    }
    return false;
}

QVariant coerce(const FieldDef& d, const QVariant& v)
{
    // A null of any type comes back as an invalid value, so buffers hold nulls in one form.
    if (isNull(v))
        return QVariant();
    // A value of the field's own type comes back as it is (the common case of a fetch).
    if (fits(d, v))
        return v;
    switch (d.type) {
    case FieldType::String: {
        QString s = v.toString();
        return cutText(s, d.size);
    }
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // The range test below is written as a negation so that NaN, for which both
            // comparisons are false, is caught as well. 2^63 itself is left out, because the
            // largest qlonglong is one less.
            const double r = roundHalfEven(v.toDouble());
            // Beyond 64 bits (or not a number) it stays as it came, for the write to refuse.
            if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
                return QVariant(v.toDouble());
            return QVariant(static_cast<qlonglong>(r));
        }
        return QVariant(v.toLongLong());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Date:
        // The time of day is dropped.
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

void setColumnBounds(FieldDef& d, const ColumnInfo& c)
{
    double most = 0;
    switch (c.type) {
    case ColumnInfo::Smallint: most = 32767.0; break;
    case ColumnInfo::Integer: most = 2147483647.0; break;
    // This literal has no exact double and becomes 2^63, one more than a qlonglong holds, so
    // checkFitsColumn must not convert that bound back to a whole number.
    case ColumnInfo::Bigint: most = 9223372036854775807.0; break;
    case ColumnInfo::Float: most = double(std::numeric_limits<float>::max()); break;
    case ColumnInfo::DoublePrecision: most = std::numeric_limits<double>::max(); break;
    // Other column types get no bounds, and d stays as it came.
    default: return;
    }
    const bool whole = c.type == ColumnInfo::Smallint || c.type == ColumnInfo::Integer || c.type == ColumnInfo::Bigint;
    // A scaled numeric keeps value * 10^-scale in the integer.
    if (whole && c.scale < 0)
        most /= std::pow(10.0, -c.scale);
    d.bounded = true;
    d.highest = most;
    // An integer column reaches one unit further down than up. For a Smallint with scale -2,
    // highest is 32767 / 100 = 327.67 and lowest is -327.67 - 0.01 = -327.68. Without a scale the
    // unit is 1, which gives -32768.
    d.lowest = whole ? -most - (c.scale < 0 ? std::pow(10.0, c.scale) : 1.0) : -most;
}

void checkFitsColumn(const FieldDef& d, const QVariant& v)
{
    // Nulls pass: whether a value may be missing is decided in post. Fields of other types have no
    // range to check.
    if (isNull(v) || (d.type != FieldType::Integer && d.type != FieldType::Float))
        return;
    constexpr double k2a63 = 9223372036854775808.0;
    bool cabe = true;
    QString texto;
    // Whole numbers in an Integer field are compared as qlonglong, since a double would round some
    // of those above 2^53. Against a bound of 2^63 or more no test is made: a qlonglong cannot
    // exceed it. In a Smallint column 40000 is above 32767, so it is refused.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qlonglong n = v.toLongLong();
        texto = QString::number(n);
        // Bounds below 2^63 are whole numbers that a double holds exactly.
        if (d.bounded && d.highest < k2a63)
            cabe = d.type == FieldType::Integer ? n >= qlonglong(d.lowest) && n <= qlonglong(d.highest)
                                                : double(n) >= d.lowest && double(n) <= d.highest;
    } else {
        // Figures that coerce left as doubles because they pass 64 bits arrive here: 1e19 in an
        // Integer field is not below 2^63, so it is refused.
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok)
            return;
        texto = QString::number(x, 'g', QLocale::FloatingPointShortest);
        // NaN and the infinities are refused even when the column has no bounds.
        cabe = std::isfinite(x) && (!d.bounded || (x >= d.lowest && x <= d.highest));
        // An integer field holds 64 bits at most, whatever its column.
        if (d.type == FieldType::Integer)
            cabe = cabe && x >= -k2a63 && x < k2a63;
    }
    if (!cabe)
        throw DbError(QStringLiteral("O valor %1 do campo %2 nao pode ser gravado: a coluna nao o comporta")
                          .arg(texto, d.name));
}

QVariant forDriver(const FieldDef& d, const QVariant& v)
{
    // The null carries its field's type, so the driver can still tell what kind of value is
    // missing.
    if (isNull(v))
        return QVariant(metaFor(d.type));
    // The check is repeated here because a caller can pass a value that never went through post.
    checkFitsColumn(d, v);
    if (d.type == FieldType::Integer) {
        const qlonglong n = v.toLongLong();
        // Numbers within int range go as int: 5 does, while 3000000000 stays a LongLong.
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(static_cast<int>(n));
    }
    return v;
}

namespace {

// The weight of each WIN1252 character in the WIN_PTBR collation, by its code: equal weights
// for the letters that order alike (A a ª À-Å Æ à-å æ; C c Ç ç; ...), the rest each its own,
// in the database's order (measured on Firebird 3 over every character).
constexpr unsigned char kPesoPtBr[256] = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,
     16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,
     32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
     48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
     64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
     96,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  97,  98,  99, 100, 153,
    101, 154, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 155, 113, 156,
    157, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 158, 126, 127,
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137,  65, 138, 139, 140, 141, 142,
     79, 143,  50,  51, 144, 145, 146, 147, 148,  49,  79, 149,  49,  49,  51, 150,
     65,  65,  65,  65,  65,  65,  65,  67,  69,  69,  69,  69,  73,  73,  73,  73,
     68,  78,  79,  79,  79,  79,  79, 151,  79,  85,  85,  85,  85,  89,  84,  83,
     65,  65,  65,  65,  65,  65,  65,  67,  69,  69,  69,  69,  73,  73,  73,  73,
     68,  78,  79,  79,  79,  79,  79, 152,  79,  85,  85,  85,  85,  89,  84,  89,
};

// Unicode of WIN1252's codes 0x80 to 0x9F (the five it leaves unassigned as themselves).
constexpr char16_t kWin1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A character's WIN1252 code; one the code page lacks comes after them all, by its Unicode.
int codigo1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kWin1252Alto[i] == c)
            return 0x80 + i;
    // U+03A9, for example, is not in the code page and gives 0x100 + 0x3A9 = 0x4A9, above any
    // one-byte code.
    return 0x100 + c;
}

int pesoPtBr(int codigo)
{
    // Codes from 0x100 up weigh as much as themselves, which puts them above the table's weights,
    // as those fit in a byte.
    return codigo < 0x100 ? kPesoPtBr[codigo] : codigo;
}

// The result is a view of the same characters, so the text it was taken from must outlive it.
QStringView semBrancosAoFim(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

} // namespace

int compareNames(QStringView a, QStringView b)
{
    // The database pads texts with blanks to compare them: trailing blanks do not count.
    a = semBrancosAoFim(a);
    b = semBrancosAoFim(b);
    const qsizetype n = std::min(a.size(), b.size());
    // The same characters weigh the same: the comparison starts where the texts first differ.
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    // Holds the first difference between characters of equal weight, and counts only when all
    // weights and the lengths are equal. "ANA" comes before "Ana" because N has the lower code,
    // but "ana" comes before "ANAB" because it is shorter.
    int desempate = 0;
    for (; i < n; ++i) {
        const int ca = codigo1252(a[i].unicode()), cb = codigo1252(b[i].unicode());
        if (ca == cb)
            continue;
        const int pa = pesoPtBr(ca), pb = pesoPtBr(cb);
        // A difference in weight decides at once, whatever tie was noted before it.
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (desempate == 0)
            desempate = ca < cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return desempate;
}

// Name order needs two texts. With a null or another type on either side the plain compare
// decides, so nulls still come first.
int compare(const QVariant& a, const QVariant& b, TextOrder order)
{
    if (order == TextOrder::Name && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString && !isNull(a) &&
        !isNull(b))
        return compareNames(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
    return compare(a, b);
}

// Gives -1, 0 or 1. Nulls are equal to one another and come before any value, hence last in a
// descending sort.
int compare(const QVariant& a, const QVariant& b)
{
    // Two whole numbers, two figures or two texts, the commonest keys, compared as they are held.
    if (const int t = a.typeId(); t == b.typeId() && !a.isNull() && !b.isNull()) {
        const auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
        switch (t) {
        case QMetaType::Int:
            return cmp(*static_cast<const int*>(a.constData()), *static_cast<const int*>(b.constData()));
        case QMetaType::LongLong:
            return cmp(*static_cast<const qlonglong*>(a.constData()), *static_cast<const qlonglong*>(b.constData()));
        case QMetaType::Double:
            return cmp(*static_cast<const double*>(a.constData()), *static_cast<const double*>(b.constData()));
        case QMetaType::QString: {
            const int r = QStringView(*static_cast<const QString*>(a.constData()))
                              .compare(QStringView(*static_cast<const QString*>(b.constData())));
            return (r > 0) - (r < 0);
        }
        default:
            break;
        }
    }
    // Reached when the types differ, when one side is null, or when the shared type has no short
    // way above.
    const bool an = isNull(a);
    const bool bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // The type of a decides how both are read: Int 2 against Double 2.5 is compared as 2.0 and
    // 2.5, giving -1.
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
        // Two texts were compared above; anything else by its text.
        const int r = QString::compare(a.toString(), b.toString());
        return (r > 0) - (r < 0);
    }
}

// post uses this to tell whether a figure was changed. Null and 0 are not the same, since compare
// puts the null first.
bool same(const QVariant& a, const QVariant& b)
{
    return compare(a, b) == 0 && isNull(a) == isNull(b);
}

// The key points at v and at its characters and copies neither, so v must stay in place and
// unchanged for as long as the key is used.
SortKey sortKey(const QVariant& v, TextOrder order)
{
    SortKey k;
    k.value = &v;
    if (isNull(v))
        return k;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        k.kind = SortKey::Number;
        k.number = v.toDouble();
        break;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // length is an int, so a longer text is compared through its QVariant instead.
        if (s.size() > INT_MAX) {
            k.kind = SortKey::Other;
            break;
        }
        k.kind = SortKey::Text;
        k.chars = s.constData();
        k.length = int(s.size());
        k.prefix = 0;
        k.latin = true;
        if (order == TextOrder::Name) {
            // The weights of the first sixteen characters (trailing blanks left out), in two
            // words of eight; equal prefixes are decided by compareNames.
            k.name = true;
            const QStringView t = semBrancosAoFim(s);
            // Packs up to eight weights, the first in the highest byte, so that comparing two
            // words compares the weights in their order. A character outside the code page has a
            // weight too large for a byte; it ends the loop and sets latin to false, which tells
            // compare not to use the word.
            const auto pesos = [&t](int from, bool& latin) {
                quint64 w = 0;
                latin = true;
                for (int i = from; i < std::min(int(t.size()), from + 8) && latin; ++i) {
                    const int c = codigo1252(t[i].unicode());
                    latin = c < 0x100;
                    w |= quint64(pesoPtBr(c) & 0xFF) << (8 * (7 - (i - from)));
                }
                return w;
            };
            k.prefix = pesos(0, k.latin);
            // A text of eight characters or fewer gets 0 here, with latin2 true. If the first word
            // is unusable the second is not built, as compare does not look at it then.
            k.prefix2 = k.latin ? pesos(8, k.latin2) : 0;
            break;
        }
        // The same packing, by character code: "AB" gives 0x4142000000000000. The loop ends at the
        // first character above 0xFF, and such a key is compared by its full text.
        for (int i = 0; i < std::min(k.length, 8) && k.latin; ++i) {
            const char16_t c = k.chars[i].unicode();
            k.latin = c <= 0xFF;
            k.prefix |= quint64(c & 0xFF) << (8 * (7 - i));
        }
        // Set when the prefix holds the entire text, so that equal prefixes need no look at the
        // characters.
        k.whole = k.latin && k.length <= 8;
        break;
    }
    default:
        k.kind = SortKey::Other;
        break;
    }
    return k;
}

// Decides by the prepared number or prefix where it can, and goes to the full texts otherwise.
// Keys of different kinds, of kind Other, or one in name order and one not, are compared by their
// values in the last line.
int compare(const SortKey& a, const SortKey& b)
{
    if (a.kind == SortKey::Null || b.kind == SortKey::Null)
        return a.kind == b.kind ? 0 : (a.kind == SortKey::Null ? -1 : 1);
    if (a.kind == b.kind) {
        if (a.kind == SortKey::Number)
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        if (a.kind == SortKey::Text && a.name && b.name) {
            // A weight past a text's end counts as 0, below any character's but NUL's: the
            // shorter of two texts alike so far comes first, as in compareNames.
            if (a.latin && b.latin) {
                if (a.prefix != b.prefix)
                    return a.prefix < b.prefix ? -1 : 1;
                // Equal words do not yet mean equal texts: a difference after the sixteenth
                // character, or between characters of equal weight, is left to compareNames.
                if (a.latin2 && b.latin2 && a.prefix2 != b.prefix2)
                    return a.prefix2 < b.prefix2 ? -1 : 1;
            }
            return compareNames(QStringView(a.chars, a.length), QStringView(b.chars, b.length));
        }
        if (a.kind == SortKey::Text && !a.name && !b.name) {
            if (a.latin && b.latin) {
                if (a.prefix != b.prefix)
                    return a.prefix < b.prefix ? -1 : 1;
                // When both texts lie whole in equal prefixes, their lengths can differ only by
                // NUL characters at the end, which pack to the same zero bytes as no character at
                // all.
                if (a.whole && b.whole)
                    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
            }
            const int r = QStringView(a.chars, a.length).compare(QStringView(b.chars, b.length));
            return (r > 0) - (r < 0);
        }
    }
    return compare(*a.value, *b.value);
}

// keys holds the rows one after another, with one key per column: with 2 columns, row 2 starts at
// key 4. The result tells, for each place, which row goes there. With no columns the result is
// empty.
QVector<int> sortedOrder(const QVector<SortKey>& keys, int columns, bool descending)
{
    const int rows = columns > 0 ? int(keys.size() / columns) : 0;
    QVector<int> order(rows);
    for (int i = 0; i < rows; ++i)
        order[i] = i;
    if (columns <= 0)
        return order;
    const auto before = [&keys, columns, descending](int a, int b) {
        const SortKey* x = keys.constData() + qsizetype(a) * columns;
        const SortKey* y = keys.constData() + qsizetype(b) * columns;
        // The first column that differs decides; later ones only break its ties.
        for (int c = 0; c < columns; ++c)
            if (const int r = compare(x[c], y[c]); r != 0)
                return descending ? r > 0 : r < 0;
        // Equal rows must give false both ways for the sort to be valid. stable_sort then keeps
        // them in the order they came, descending too.
        return false;
    };
    // Rows that came in this order already are left as they are (one pass).
    if (!std::is_sorted(order.cbegin(), order.cend(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

QVector<int> sortedOrder(const QVector<const QVector<QVariant>*>& rows, const QVector<int>& columns, bool descending,
                         const QVector<TextOrder>& orders)
{
    static const QVariant null;
    // A list of orders shorter than the columns leaves the remaining columns in plain order.
    const auto orderOf = [&orders](qsizetype i) { return i < orders.size() ? orders[i] : TextOrder::Plain; };
    // Rows that came in this order (mostly: the statement sorted them) are only looked over,
    // each against the one before while it is at hand; no keys are made for them.
    const auto before = [&columns, descending, &orderOf](const QVector<QVariant>* a, const QVector<QVariant>* b) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // A column that a row does not have is read as null, so short rows sort first in
            // ascending order.
            const QVariant& x = c >= 0 && c < a->size() ? a->at(c) : null;
            const QVariant& y = c >= 0 && c < b->size() ? b->at(c) : null;
            if (const int r = compare(x, y, orderOf(i)); r != 0)
                return descending ? r > 0 : r < 0;
        }
        return false;
    };
    if (std::is_sorted(rows.cbegin(), rows.cend(), before)) {
        QVector<int> order(rows.size());
        // The rows are in order already, so each place keeps its own row: 0, 1, 2 and so on.
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    QVector<SortKey> keys;
    keys.reserve(rows.size() * columns.size());
    for (const QVector<QVariant>* r : rows)
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // Both sides of the choice are const QVariants that live on, so no temporary is made.
            // A copy here would leave the key pointing at a value already destroyed, which is also
            // why null is static.
            keys.append(sortKey(c >= 0 && c < r->size() ? r->at(c) : null, orderOf(i)));
        }
    return sortedOrder(keys, int(columns.size()), descending);
}

} // namespace values

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const { return std::as_const(m_ds->m_fields)[m_index]; }

// Returns a copy, taken from the edit buffer during an edit and from the current row otherwise.
// Without a current row it is invalid.
QVariant Field::value() const
{
    const QVector<QVariant>& v = m_ds->currentValues();
    return m_index < v.size() ? v[m_index] : QVariant();
}

bool Field::isNull() const
{
    const QVariant v = value();
    return values::isNull(v);
}

QString Field::asString() const
{
    const QVariant v = value();
    // A null gives an empty text, so a caller who must tell it from a text that is empty has to
    // ask isNull.
    if (values::isNull(v))
        return QString();
    switch (def().type) {
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Date:
        return formatShortDate(v.toDate());
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    default:
        return v.toString();
    }
}

// Appends the text that asString would give. The short ways need the held type to agree with the
// field's, because asString formats by the field's type; any other pairing goes through asString
// at the end.
void Field::appendString(QString& out) const
{
    const QVector<QVariant>& row = m_ds->currentValues();
    if (m_index >= row.size())
        return;
    const QVariant& v = row[m_index];
    if (values::isNull(v))
        return;
    // A text or a whole number as it is held, without a copy of its own.
    switch (v.typeId()) {
    case QMetaType::QString:
        if (def().type == FieldType::String) {
            out += *static_cast<const QString*>(v.constData());
            return;
        }
        break;
    case QMetaType::LongLong:
        if (def().type == FieldType::Integer) {
            // The longest qlonglong takes 20 characters with its sign. to_chars writes no
            // terminator, so the length comes from r.ptr.
            char buf[24];
            const auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const qlonglong*>(v.constData()));
            out += QLatin1StringView(buf, r.ptr - buf);
            return;
        }
        break;
    case QMetaType::Double:
        if (def().type == FieldType::Float) {
            appendFloatText(out, *static_cast<const double*>(v.constData()));
            return;
        }
        break;
    default:
        break;
    }
    out += asString();
}

// A null reads as 0. A text must be a whole number, apart from white space around it, or
// EConvertError is thrown. A Float is rounded with halves to even, so 2.5 gives 2.
int Field::asInteger() const
{
    const QVariant v = value();
    if (values::isNull(v))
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
    // A null reads as zero; isNull tells the two apart.
    if (values::isNull(v))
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
    // A null gives an invalid QDate, whereas a text that is no date throws.
    if (values::isNull(v))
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

// Writes to the buffer alone; the stored row changes on post, which also checks the column's
// range. dataChanged is emitted at each call, even for an equal value, so a directly connected
// slot that sets a field every time would call itself without end.
void Field::setValue(const QVariant& v)
{
    if (m_ds->m_state != DataSet::State::Edit && m_ds->m_state != DataSet::State::Insert)
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    m_ds->buffer()[m_index] = values::coerce(def(), v);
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
        // Blank input makes the field null rather than zero.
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
        // A date mask left unfilled, "  /  /  ", is "/  /" once trimmed and counts as no date.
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
// An invalid date is stored as a null, so isNull is true for it afterwards.
void Field::setAsDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
void Field::clear() { setValue(QVariant()); }

// ---------------------------------------------------------------- Record

QVariant Record::value(const QString& field) const
{
    // An unknown field gives an invalid value, where DataSet::value throws.
    const int i = m_ds->indexOf(field);
    return (i >= 0 && i < m_values->size()) ? (*m_values)[i] : QVariant();
}

QString Record::asString(const QString& field) const
{
    // This is QVariant's own text, not the formats of Field::asString: a date comes out in ISO
    // form.
    return value(field).toString();
}

int Record::indexOf(const QString& field) const
{
    return m_ds->indexOf(field);
}

// Returns a reference, so a filter run on many rows can look a column up once with indexOf and
// then read it without copies. The -1 of a failed indexOf gives the invalid value.
const QVariant& Record::at(int column) const
{
    static const QVariant none;
    return column >= 0 && column < m_values->size() ? (*m_values)[column] : none;
}

} // namespace pf
