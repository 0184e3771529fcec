#pragma once
#include "platform/data/DataSet.h"
#include "platform/report/RowSource.h"

namespace pf::report {

// A report over a dataset: the bands walk the dataset's own cursor, so a window's
// dataset is positioned on the row being printed while its hooks run.
class DataSetSource : public RowSource {
public:
    explicit DataSetSource(pf::DataSet& ds) : m_ds(ds) {}
    bool first() override
    {
        m_ds.first();
        return !m_ds.eof();
    }
    bool next() override
    {
        m_ds.next();
        return !m_ds.eof();
    }
    bool eof() const override { return m_ds.eof(); }
    QVariant value(const QString& field) const override
    {
        if (m_ds.eof())
            return QVariant();
        return m_ds.valueAt(m_ds.indexOf(field));   // an unknown field (-1) reads as invalid
    }
    pf::DataSet& dataSet() const { return m_ds; }

private:
    pf::DataSet& m_ds;
};

} // namespace pf::report
