#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pf::report {

// The rows a band reads: a forward cursor. first() and next() return whether the cursor
// stands on a row afterwards; on no row (eof) value() returns an invalid QVariant.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool first() = 0;
    virtual bool next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& field) const = 0;
    // The current row's value of a field where the source holds it, without a copy; null where
    // it does not (read it with value()). At eof: an invalid value.
    virtual const QVariant* find(const QString& field) const
    {
        Q_UNUSED(field);
        return nullptr;
    }
};

// Rows held in memory; field names are matched without regard to case.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList& fields);

    void setFields(const QStringList& fields);
    QStringList fields() const { return m_fields; }
    // Values in the order of fields(); missing ones are null.
    void addRow(const QVariantList& values);
    // Values by field name; unknown names are added as fields.
    void addRow(const QVariantMap& values);
    void clear();
    int rowCount() const { return int(m_rows.size()); }
    // The current row's index from 0; rowCount() at eof.
    int position() const { return m_pos; }

    bool first() override;
    bool next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;

private:
    int column(const QString& field) const;

    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QList<QVariantList> m_rows;
    int m_pos = 0;
};

} // namespace pf::report
