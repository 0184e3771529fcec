#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace pf {

enum class FieldType { String, Integer, Float, Date, DateTime, Blob };

// How the texts of a field are ordered.
enum class TextOrder : unsigned char {
    Plain,   // by their characters (codes)
    Name     // as Portuguese readers order names: accents and case set aside, then the
             // characters; the order of the database's WIN_PTBR collation of WIN1252 texts
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;            // characters, for text
    bool required = false;
    bool inTable = false;    // a column of the dataset's update table
    // A number column of the table: the values it holds (bounded false: no bound known).
    bool bounded = false;
    double lowest = 0;
    double highest = 0;
};

struct ColumnInfo;

class DataSet;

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
    void appendString(QString& out) const;   // asString's text, appended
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
    // A field's column, and a column's value without a copy (a null one past the row's end).
    int indexOf(const QString& field) const;
    const QVariant& at(int column) const;
private:
    const DataSet* m_ds;
    const QVector<QVariant>* m_values;
};

// The value rules every dataset shares.
namespace values {
bool isNull(const QVariant& v);
// A typed value for a field from whatever the driver or a caller gave: text cut to the width,
// integers rounded half to even.
QVariant coerce(const FieldDef& d, const QVariant& v);
// A text value's trailing blanks dropped where it lies: only a text that ends in blanks is copied.
void trimRightInPlace(QVariant& v);
// Whether a value that is not null is of the field's own type and within its width already.
bool fits(const FieldDef& d, const QVariant& v);
// A value ready for the driver: typed nulls, integers that fit 32 bits as int. A number that
// its column cannot hold (or one that is infinite or not a number) throws DbError.
QVariant forDriver(const FieldDef& d, const QVariant& v);
// The bounds of a number column from its type and scale (the driver wraps a value beyond them).
void setColumnBounds(FieldDef& d, const ColumnInfo& c);
// Throws DbError naming the field when its column cannot hold the number.
void checkFitsColumn(const FieldDef& d, const QVariant& v);
// Order of two values of one field; nulls first.
int compare(const QVariant& a, const QVariant& b);
// The same with texts in the given order.
int compare(const QVariant& a, const QVariant& b, TextOrder order);
// Two names in the name order: the characters weighed as WIN_PTBR weighs them (an accented or
// small letter as its capital, trailing blanks left out), then, where all weigh alike, the
// first differing character by its WIN1252 code, as "order by NOME collate WIN_PTBR, NOME".
int compareNames(QStringView a, QStringView b);
// Same value, nulls included.
bool same(const QVariant& a, const QVariant& b);

// A value looked at once for the many comparisons of a sort; ordered as compare() orders the
// values. It points at the value, which must outlive it.
struct SortKey {
    enum Kind : unsigned char { Null, Number, Text, Other };
    Kind kind = Null;
    // Text: the first eight characters, each in a byte, the first in the highest one, where they
    // are all Latin-1 (latin); whole when that is the whole text. Most comparisons of a sort end
    // here, without reading the texts.
    bool latin = false;
    bool whole = false;
    bool name = false;              // Text in the name order: the prefix holds the weights
    // Name order: the weights of the next eight characters, where they are all Latin-1 (latin2):
    // names that begin alike ("FORNECEDOR ...") are mostly told apart here.
    bool latin2 = false;
    int length = 0;                 // Text
    union {
        double number = 0;          // Number
        quint64 prefix;             // Text
    };
    quint64 prefix2 = 0;            // Text in the name order
    const QChar* chars = nullptr;   // Text
    const QVariant* value = nullptr;
};
SortKey sortKey(const QVariant& v, TextOrder order = TextOrder::Plain);
int compare(const SortKey& a, const SortKey& b);

// The order in which rows are sorted by their keys (rows x columns, row after row), stable;
// ascending, or descending where descending is set.
QVector<int> sortedOrder(const QVector<SortKey>& keys, int columns, bool descending = false);
// The same order for rows by the given columns (a column a row lacks counts as null), each
// column's texts in its order of orders (none given: plain).
QVector<int> sortedOrder(const QVector<const QVector<QVariant>*>& rows, const QVector<int>& columns,
                         bool descending = false, const QVector<TextOrder>& orders = {});
} // namespace values

} // namespace pf
