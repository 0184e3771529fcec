/*
 * Keeps report rows in memory and walks them with a forward cursor. Both addRow forms store values
 * by column position, and value() finds that position through the lower-case name index.
 */
#include "platform/report/RowSource.h"

namespace pf::report {

MemoryRowSource::MemoryRowSource(const QStringList& fields)
{
    setFields(fields);
}

void MemoryRowSource::setFields(const QStringList& fields)
{
    m_fields = fields;
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toLower(), i);
}

void MemoryRowSource::addRow(const QVariantList& values)
{
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

void MemoryRowSource::addRow(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Unknown names are added before the new row is sized. Rows stored earlier stay shorter,
        // and value() answers an invalid QVariant for the columns they lack.
        if (column(it.key()) < 0) {
            m_index.insert(it.key().toLower(), int(m_fields.size()));
            m_fields.append(it.key());
        }
    }
    QVariantList row(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[column(it.key())] = it.value();
    m_rows.append(row);
}

void MemoryRowSource::clear()
{
    m_rows.clear();
    m_pos = 0;
}

bool MemoryRowSource::first()
{
    m_pos = 0;
    return !eof();
}

bool MemoryRowSource::next()
{
    // The cursor stops one past the last row, so further calls at eof leave position() equal to
    // rowCount().
    if (m_pos < m_rows.size())
        ++m_pos;
    return !eof();
}

bool MemoryRowSource::eof() const
{
    return m_pos >= m_rows.size();
}

int MemoryRowSource::column(const QString& field) const
{
    return m_index.value(field.toLower(), -1);
}

QVariant MemoryRowSource::value(const QString& field) const
{
    if (eof())
        return {};
    const int c = column(field);
    const QVariantList& row = m_rows[m_pos];
    return c >= 0 && c < row.size() ? row[c] : QVariant();
}

} // namespace pf::report
