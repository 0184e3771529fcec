#pragma once
#include "platform/data/DataSet.h"
#include "platform/report/RowSource.h"

#include <QPair>
#include <QVector>

namespace pf::report {

// A report over a dataset: the bands walk the dataset's own cursor, so a window's
// dataset is positioned on the row being printed while its hooks run. A field's column is
// looked up by name once per walk (first()).
class DataSetSource : public RowSource {
public:
    explicit DataSetSource(pf::DataSet& ds) : m_ds(ds) {}
    bool first() override;
    bool next() override
    {
        m_ds.next();
        return !m_ds.eof();
    }
    bool eof() const override { return m_ds.eof(); }
    QVariant value(const QString& field) const override;   // an unknown field reads as invalid
    const QVariant* find(const QString& field) const override;
    pf::DataSet& dataSet() const { return m_ds; }

private:
    int column(const QString& field) const;

    pf::DataSet& m_ds;
    // The names asked for and their columns. A name is mostly the very text asked before (an
    // item's field, a hook's literal), found by its address first; the copies kept hold those
    // addresses.
    mutable QVector<QPair<QString, int>> m_columns;
    mutable qsizetype m_next = 0;   // where the next name is looked for first
};

} // namespace pf::report
