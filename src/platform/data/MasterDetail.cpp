/*
 * Keeps a detail query in step with a master dataset by listening to two of the master's signals.
 * Both lead to follow(), which runs refresh() while following is enabled and hands a DbError to
 * onError; a direct call of refresh() lets the error out. refresh() binds the values masterValue()
 * prepares and then opens the detail. The datasets are held by QPointer, since either may be
 * destroyed first.
 */
#include "platform/data/MasterDetail.h"

namespace pf {

namespace {

QMetaType metaFor(FieldType t)
{
    switch (t) {
    case FieldType::String: return QMetaType(QMetaType::QString);
    case FieldType::Integer: return QMetaType(QMetaType::Int);
    case FieldType::Float: return QMetaType(QMetaType::Double);
    case FieldType::Date: return QMetaType(QMetaType::QDate);
    case FieldType::DateTime: return QMetaType(QMetaType::QDateTime);
    case FieldType::Blob: return QMetaType(QMetaType::QByteArray);
    }
    return QMetaType(QMetaType::QString);
}

} // namespace

MasterDetail::MasterDetail(DataSet& master, Query& detail, const QVector<Link>& links, QObject* parent)
    : QObject(parent), m_master(&master), m_detail(&detail), m_links(links)
{
    m_lastState = master.state();
    // scrolled: first/next/prior/last/locate/open/remove; stateChanged: post, cancel, close.
    m_conns << connect(&master, &DataSet::scrolled, this, [this] {
        if (m_master && m_master->state() == DataSet::State::Browse)
            follow();
    });
    m_conns << connect(&master, &DataSet::stateChanged, this, [this] {
        if (!m_master)
            return;
        const DataSet::State s = m_master->state();
        const DataSet::State was = m_lastState;
        // The former state is read before it is overwritten: Browse after an edit needs a refresh,
        // Browse after Inactive does not.
        m_lastState = s;
        if (s == DataSet::State::Inactive) {
            if (m_enabled && m_detail)
                m_detail->close();
            m_bound.clear();
        } else if (s == DataSet::State::Browse && was != DataSet::State::Browse && was != DataSet::State::Inactive) {
            follow();   // after a post or a cancel (open is seen through scrolled)
        }
    });
    if (master.isActive())
        refresh();
}

MasterDetail::~MasterDetail()
{
    // The lambdas use members, which are gone before QObject's own destructor would drop the
    // connections.
    for (const auto& c : m_conns)
        disconnect(c);
}

QVariant MasterDetail::masterValue(const QString& field) const
{
    const int i = m_master->indexOf(field);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field));
    const QVariant v = m_master->isEmpty() ? QVariant() : m_master->value(field);
    // A null takes the field's type, so that the driver gets a typed null.
    if (!v.isValid() || v.isNull())
        return QVariant(metaFor(m_master->fieldDef(i).type));
    if (m_master->fieldDef(i).type == FieldType::Integer) {
        const qlonglong n = v.toLongLong();
        // A 64-bit integer that fits is bound as int: 5 goes as int, 3000000000 stays qlonglong.
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(static_cast<int>(n));
    }
    return v;
}

void MasterDetail::refresh()
{
    if (!m_master || !m_detail)
        return;
    m_detail->cancel();
    m_detail->close();
    // Cleared before the test for an active master, so that a closed master leaves no old values
    // in boundValues().
    m_bound.clear();
    if (!m_master->isActive())
        return;
    m_detail->clearParams();
    for (const Link& l : m_links) {
        const QVariant v = masterValue(l.masterField);
        m_bound << v;
        m_detail->bind(l.param, v);
    }
    m_detail->open();
    emit refreshed();
}

void MasterDetail::follow()
{
    if (!m_enabled)
        return;
    try {
        refresh();
    } catch (const DbError& e) {
        if (onError)
            onError(e.text());
    }
}

void MasterDetail::fillLinkFields()
{
    if (!m_master || !m_detail)
        return;
    for (const Link& l : m_links) {
        if (l.detailField.isEmpty())
            continue;
        m_detail->fieldByName(l.detailField).setValue(m_master->isEmpty() ? QVariant() : m_master->value(l.masterField));
    }
}

void MasterDetail::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    if (on && m_master && m_master->isActive())
        follow();
}

} // namespace pf
