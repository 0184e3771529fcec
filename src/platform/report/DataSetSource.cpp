#include "platform/report/DataSetSource.h"

namespace pf::report {

bool DataSetSource::first()
{
    m_columns.clear();   // the dataset may have been opened on other columns
    m_next = 0;
    m_ds.first();
    return !m_ds.eof();
}

int DataSetSource::column(const QString& field) const
{
    // A row's items ask in the same order on every row: the name after the last one asked
    // first, then the very text asked before, then an equal one.
    const qsizetype n = m_columns.size();
    const auto mesmo = [&field](const QString& s) { return s.constData() == field.constData() && s.size() == field.size(); };
    if (m_next < n && mesmo(m_columns[m_next].first))
        return m_columns[m_next++].second;
    for (qsizetype i = 0; i < n; ++i)
        if (mesmo(m_columns[i].first)) {
            m_next = i + 1;
            return m_columns[i].second;
        }
    for (qsizetype i = 0; i < n; ++i)
        if (m_columns[i].first == field) {
            m_next = i + 1;
            return m_columns[i].second;
        }
    const int coluna = m_ds.indexOf(field);
    m_columns.append({field, coluna});
    m_next = n + 1;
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
