#pragma once
#include "platform/data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QVector>

namespace pf {

// A detail query that follows its master's current row: each parameter of the detail takes the
// value of a master field, and the detail is reopened when the master scrolls, posts, cancels,
// opens or closes. With the master closed the detail is closed; on an empty master the
// parameters are bound as typed nulls (a "= ?" condition then matches no row).
class MasterDetail : public QObject {
    Q_OBJECT
public:
    struct Link {
        QString param;         // parameter of the detail's SQL (":NAME"); empty: the next "?"
        QString masterField;   // field of the master's current row
        QString detailField;   // field a new detail row copies the master's value into; may be empty
    };

    MasterDetail(DataSet& master, Query& detail, const QVector<Link>& links, QObject* parent = nullptr);
    ~MasterDetail() override;

    // Binds the master's current values and reopens the detail. A pending edit of the detail is
    // cancelled first: the detail follows its master, it does not hold changes across rows.
    // Throws DbError when the detail's query fails.
    void refresh();
    // Copies the master's values into the linked fields of the detail's insert/edit buffer
    // (call it from the detail's afterInsert hook).
    void fillLinkFields();

    // While disabled the detail does not follow (for bulk walks over the master); enabling
    // refreshes it once.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The master values the detail was last opened for.
    QVariantList boundValues() const { return m_bound; }

    // Called when a refresh triggered by the master fails (the master's cursor has already
    // moved); without a handler the error is dropped and the detail stays closed.
    std::function<void(const QString&)> onError;

signals:
    void refreshed();   // the detail was reopened for the master's current row

private:
    void follow();
    QVariant masterValue(const QString& field) const;

    QPointer<DataSet> m_master;
    QPointer<Query> m_detail;
    QVector<Link> m_links;
    QVariantList m_bound;
    bool m_enabled = true;
    DataSet::State m_lastState = DataSet::State::Inactive;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace pf
