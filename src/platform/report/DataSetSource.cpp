#include "platform/report/DataSetSource.h"

namespace pf::report {

bool DataSetSource::first()
{
    m_columns.clear();   // the dataset may have been opened on other columns
    m_ds.first();
    return !m_ds.eof();
}

int DataSetSource::column(const QString& field) const
{
    // The very text asked before first, then an equal one.
    for (const auto& c : std::as_const(m_columns))
        if (c.first.constData() == field.constData() && c.first.size() == field.size())
            return c.second;
    for (const auto& c : std::as_const(m_columns))
        if (c.first == field)
            return c.second;
    const int coluna = m_ds.indexOf(field);
    m_columns.append({field, coluna});
    return coluna;
}

QVariant DataSetSource::value(const QString& field) const
{
    if (m_ds.eof())
        return QVariant();
    return m_ds.valueAt(column(field));
}

const QVariant* DataSetSource::find(const QString& field) const
{
    static const QVariant none;
    if (m_ds.eof())
        return &none;
    return m_ds.valueRef(column(field));
}

} // namespace pf::report
