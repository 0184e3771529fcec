/*
 * Binds widgets to the fields and cursor of a DataSet through a DataSource, which passes on the
 * dataset's signals. A change arrives as changed and makes each bound control reload itself; text
 * typed into an edit or memo first puts the dataset in edit state, stays marked as dirty, and is
 * written on focus loss or when updatingRecord arrives. A check box writes at once. The grid works
 * both ways, following the cursor and moving it. Since each write or move triggers signals that
 * come back to the same control, m_loading and m_syncing mark the control's own actions so that it
 * ignores the echo.
 */
#include "platform/data/DataControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

namespace pf {

// Shared by the edit, the label and the memo. The grid formats its cells in
// DataSourceModel::data() instead, so a change here does not reach it.
QString displayText(const Field& f)
{
    return f.asString();
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(DataSet* ds, QObject* parent) : QObject(parent)
{
    setDataSet(ds);
}

// Works for the first dataset, for a replacement and for null. m_ds is a QPointer, so it turns
// null by itself when the dataset is destroyed, which is why the controls test dataSet() on every
// use.
void DataSource::setDataSet(DataSet* ds)
{
    // Without this a replaced dataset would go on refreshing the controls, and setting the same
    // one twice would deliver each signal twice.
    for (auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_ds = ds;
    if (ds) {
        m_links << connect(ds, &DataSet::dataChanged, this, &DataSource::changed);
        m_links << connect(ds, &DataSet::stateChanged, this, &DataSource::changed);
        // Slots run in the order they were connected, so one scroll gives moved first and changed
        // after it.
        m_links << connect(ds, &DataSet::scrolled, this, &DataSource::moved);
        m_links << connect(ds, &DataSet::scrolled, this, &DataSource::changed);
        m_links << connect(ds, &DataSet::updatingRecord, this, &DataSource::updatingRecord);
    }
    // Sent for a null dataset too, so that the controls clear what they showed of the previous
    // one.
    emit changed();
}

namespace {

// Typing into a bound control: the dataset goes into edit state. False when the control is not
// bound to an open dataset, or the text changed because the control is loading it.
bool startTyping(DataSource* src, bool& loading)
{
    if (loading || !src || !src->dataSet() || !src->dataSet()->isActive())
        return false;
    DataSet* ds = src->dataSet();
    if (ds->state() == DataSet::State::Browse) {
        // edit() can signal a state change that comes back as the control's refresh(). The caller
        // marks the text dirty only after this returns, so without the flag the refresh would put
        // the stored value over the character just typed.
        loading = true;
        ds->edit();
        loading = false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited comes only from the user's typing, not from setText(), so loading a value does
    // not mark the edit dirty.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (startTyping(m_src, m_loading))
            m_dirty = true;
    });
}

void DBEdit::bind(DataSource* src, const QString& field)
{
    m_src = src;
    m_field = field;
    connect(src, &DataSource::changed, this, [this] { refresh(); });
    connect(src, &DataSource::updatingRecord, this, [this] { updateRecord(); });
    refresh();
}

// Loads the field's text unless the user has typed something not yet written. For example, with
// "abc" typed here, a change to another field also arrives as changed, and the dirty mark keeps
// "abc" in place.
void DBEdit::refresh()
{
    if (m_loading || !m_src)
        return;
    DataSet* ds = m_src->dataSet();
    m_loading = true;
    if (!ds || !ds->isActive() || !ds->hasField(m_field)) {
        setText(QString());
    } else {
        Field f = ds->fieldByName(m_field);
        // A size of 0 sets no limit and leaves the edit's current maximum length.
        if (f.def().type == FieldType::String && f.size() > 0)
            setMaxLength(f.size());
        // In Browse no edit is pending: it was posted or cancelled, so typed text no longer counts
        // and the stored value is shown again.
        if (ds->state() == DataSet::State::Browse)
            m_dirty = false;
        if (!m_dirty) {
            const QString t = pf::displayText(f);
            // setText() moves the cursor to the end and clears the undo history, so it is skipped
            // when the text is already right.
            if (text() != t)
                setText(t);
        }
    }
    m_loading = false;
}

// Writes the typed text to the field, and does nothing unless the edit is dirty. A failed write
// passes its exception on with m_dirty still set, so the text stays pending and a later call tries
// again.
void DBEdit::updateRecord()
{
    if (!m_dirty || !m_src || !m_src->dataSet())
        return;
    DataSet* ds = m_src->dataSet();
    // Outside Edit and Insert no record is open to take the text, so the pending mark is dropped.
    if (ds->state() != DataSet::State::Edit && ds->state() != DataSet::State::Insert) {
        m_dirty = false;
        return;
    }
    // The write can signal a data change, and the flag keeps refresh() from running on this edit
    // halfway through it. The catch block resets the flag, since leaving it set would block every
    // later refresh.
    m_loading = true;
    try {
        ds->fieldByName(m_field).setAsString(text());
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    m_dirty = false;
}

void DBEdit::setTypedText(const QString& t)
{
    if (!m_src || !m_src->dataSet() || !m_src->dataSet()->isActive())
        return;
    DataSet* ds = m_src->dataSet();
    m_loading = true;
    if (ds->state() == DataSet::State::Browse)
        ds->edit();
    setText(t);
    m_loading = false;
    // setText() does not raise textEdited, so the mark has to be set here. It keeps later
    // refreshes from replacing the text until updateRecord() writes it.
    m_dirty = true;
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    try {
        updateRecord();
    } catch (const std::exception&) {
        // The value stays typed; the post that follows reports the error.
    }
}

// ---------------------------------------------------------------- DBText

DBText::DBText(QWidget* parent) : QLabel(parent) {}

void DBText::bind(DataSource* src, const QString& field)
{
    m_src = src;
    m_field = field;
    connect(src, &DataSource::changed, this, [this] { refresh(); });
    refresh();
}

void DBText::refresh()
{
    DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    if (!ds || !ds->isActive() || !ds->hasField(m_field))
        setText(QString());
    else
        setText(pf::displayText(ds->fieldByName(m_field)));
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // Unlike textEdited, textChanged also fires for setPlainText(). The m_loading test in
    // startTyping() is what tells a load in refresh() from real typing.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (startTyping(m_src, m_loading))
            m_dirty = true;
    });
}

void DBMemo::bind(DataSource* src, const QString& field)
{
    m_src = src;
    m_field = field;
    connect(src, &DataSource::changed, this, [this] { refresh(); });
    connect(src, &DataSource::updatingRecord, this, [this] { updateRecord(); });
    refresh();
}

void DBMemo::refresh()
{
    DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    // This has to come before the dirty test below: after a post or cancel the mark must fall
    // first, or the memo would keep the old typed text.
    if (ds && ds->state() == DataSet::State::Browse)
        m_dirty = false;
    if (m_loading || m_dirty)
        return;
    m_loading = true;
    const QString t = (!ds || !ds->isActive() || !ds->hasField(m_field)) ? QString()
                                                                          : pf::displayText(ds->fieldByName(m_field));
    // setPlainText() resets the cursor and the undo history, so equal text is left alone.
    if (toPlainText() != t)
        setPlainText(t);
    m_loading = false;
}

void DBMemo::updateRecord()
{
    if (!m_dirty || !m_src || !m_src->dataSet())
        return;
    DataSet* ds = m_src->dataSet();
    m_dirty = false;
    if (ds->state() != DataSet::State::Edit && ds->state() != DataSet::State::Insert)
        return;
    m_loading = true;
    ds->fieldByName(m_field).setAsString(toPlainText());
    m_loading = false;
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    try {
        updateRecord();
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // Writes the field on each toggle, with no dirty mark and no wait for focus loss. toggled also
    // fires for setChecked(), so m_loading keeps refresh() from writing back what it has just
    // read.
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading || !m_src || !m_src->dataSet() || !m_src->dataSet()->isActive())
            return;
        DataSet* ds = m_src->dataSet();
        // Covers both calls below: a refresh set off by edit() would see the old value still in
        // the field and flip the box back before the new one is written.
        m_loading = true;
        if (ds->state() == DataSet::State::Browse)
            ds->edit();
        ds->fieldByName(m_field).setAsString(on ? m_on : m_off);
        m_loading = false;
    });
}

void DBCheckBox::bind(DataSource* src, const QString& field, const QString& checkedValue, const QString& uncheckedValue)
{
    m_src = src;
    m_field = field;
    m_on = checkedValue;
    m_off = uncheckedValue;
    connect(src, &DataSource::changed, this, [this] { refresh(); });
    refresh();
}

void DBCheckBox::refresh()
{
    if (m_loading)
        return;
    DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    m_loading = true;
    // Only an exact match with m_on checks the box. With the default "S", the values "N", "s" and
    // an empty field all show unchecked, and showing them writes nothing.
    setChecked(ds && ds->isActive() && ds->hasField(m_field) && ds->fieldByName(m_field).asString() == m_on);
    m_loading = false;
}

// ---------------------------------------------------------------- grid model

DataSourceModel::DataSourceModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSourceModel::setSource(DataSource* src)
{
    beginResetModel();
    m_src = src;
    endResetModel();
}

int DataSourceModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_src || !m_src->dataSet() || !m_src->dataSet()->isActive())
        return 0;
    const DataSet* ds = m_src->dataSet();
    // A record being inserted is not yet in recordCount(), so it gets a row of its own. With 5
    // records the grid has 6 rows during an insert, and row 5 is the new one.
    return ds->recordCount() + (ds->state() == DataSet::State::Insert ? 1 : 0);
}

bool DataSourceModel::isNewRow(int row) const
{
    const DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    return ds && ds->state() == DataSet::State::Insert && row == ds->recordCount();
}

int DataSourceModel::currentRow() const
{
    const DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    if (!ds)
        return -1;
    // recNo() counts from 1 and model rows from 0: record 3 is row 2.
    return ds->state() == DataSet::State::Insert ? ds->recordCount() : ds->recNo() - 1;
}

// The rows as stored, the record being edited as typed, and the new one after them: the other
// rows stay listed while a new one is typed.
QVector<QVariant> DataSourceModel::rowValues(int row) const
{
    // Callers must have checked the source and the dataset, as data() does.
    const DataSet* ds = m_src->dataSet();
    if (ds->state() != DataSet::State::Insert)
        return ds->rowValues(row);
    if (isNewRow(row))
        return ds->m_buffer;
    if (row < 0 || row >= ds->m_view.size())
        return {};
    // m_view maps a shown row to its place in m_rows: with m_view holding 4, 0, 2, row 1 shows
    // m_rows[0].
    return ds->m_rows[ds->m_view[row]].values;
}

int DataSourceModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Without configured columns the grid shows all fields of the dataset in their own order;
    // data() and headerData() follow the same rule.
    if (!m_cols.isEmpty())
        return m_cols.size();
    return (m_src && m_src->dataSet()) ? m_src->dataSet()->fieldCount() : 0;
}

QVariant DataSourceModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || !m_src || !m_src->dataSet())
        return {};
    DataSet* ds = m_src->dataSet();
    // From here c is the field's index in the dataset, which may differ from the view's column. A
    // configured column whose field is not in the dataset gives a negative index and stays blank.
    const int c = m_cols.isEmpty() ? idx.column() : ds->indexOf(m_cols[idx.column()].field);
    if (c < 0)
        return {};
    if (role == Qt::DisplayRole) {
        const QVector<QVariant> row = rowValues(idx.row());
        if (c >= row.size())
            return {};
        const QVariant v = row[c];
        // Tested before any number formatting, so a null number shows as blank and not as 0.
        if (!v.isValid() || v.isNull())
            return QString();
        const FieldType ft = ds->fieldDef(c).type;
        const auto m = m_masks.constFind(ds->fieldDef(c).name.toUpper());
        // A mask on a text or date field has no effect.
        if (m != m_masks.constEnd() && (ft == FieldType::Float || ft == FieldType::Integer))
            return pf::formatMask(*m, v.toDouble());
        switch (ds->fieldDef(c).type) {
        case FieldType::Float: {
            QLocale l = pf::locale();
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3, with
            // the locale's decimal sign. Group separators are left out, so 1234.5 has none.
            return l.toString(v.toDouble(), 'g', 15);
        }
        case FieldType::Date:
            // The order is fixed whatever the locale, and the century is not shown: 5 March 2024
            // gives 05/03/24.
            return v.toDate().toString(QStringLiteral("dd/MM/yy"));
        default:
            return v.toString();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const FieldType t = ds->fieldDef(c).type;
        if (t == FieldType::Float || t == FieldType::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

void DataSourceModel::setMask(const QString& field, const QString& mask)
{
    // Masks change the text of cells already shown, so the views are made to read everything
    // again. Names are stored in upper case to match the lookup in data().
    beginResetModel();
    if (mask.isEmpty())
        m_masks.remove(field.toUpper());
    else
        m_masks.insert(field.toUpper(), mask);
    endResetModel();
}

QVariant DataSourceModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (!m_cols.isEmpty())
        return section < m_cols.size() ? (m_cols[section].title.isEmpty() ? m_cols[section].field : m_cols[section].title)
                                       : QVariant();
    if (m_src && m_src->dataSet() && section < m_src->dataSet()->fieldCount())
        return m_src->dataSet()->fieldDef(section).name;
    return {};
}

// ---------------------------------------------------------------- DBGrid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSourceModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen whole: Tab goes on to the next control instead of from cell to cell.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
}

void DBGrid::bind(DataSource* src, const QVector<GridColumn>& cols)
{
    m_src = src;
    m_model->setSource(src);
    m_model->setColumns(cols);
    // Widths go in after setColumns(), because the header has no section to size before the model
    // has its columns.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
    connect(src, &DataSource::changed, this, [this] {
        if (m_syncing)
            return;
        // A model reset drops the view's current row, so the dataset's row is selected again
        // afterwards. The flag is cleared before that call because syncFromDataSet() returns at
        // once while it is set.
        m_syncing = true;
        m_model->reset();
        m_syncing = false;
        syncFromDataSet();
    });
    connect(src, &DataSource::moved, this, [this] { syncFromDataSet(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (m_syncing || !m_src || !m_src->dataSet() || !cur.isValid())
            return;
        DataSet* ds = m_src->dataSet();
        // Choosing the row the dataset is already on must not call setRecNo(), so a pending edit
        // or a new row stays open.
        if (m_model->currentRow() == cur.row())
            return;
        // Leaving a row posts its pending edit. When the post fails, the database's message is
        // shown and the grid goes back to the dataset's row, which stays in edit state.
        m_syncing = true;
        const bool moved = pf::dialogs::guarded([&] { ds->setRecNo(cur.row() + 1); });
        m_syncing = false;
        if (!moved) {
            syncFromDataSet();
            // A mouse press selects the clicked row after this signal: select the dataset's again.
            QMetaObject::invokeMethod(this, [this] { syncFromDataSet(); }, Qt::QueuedConnection);
        }
    });
    syncFromDataSet();
}

// Selects the dataset's current row in the grid. The flag keeps the currentRowChanged handler from
// taking this selection for the user's and moving the dataset in turn.
void DBGrid::syncFromDataSet()
{
    if (m_syncing || !m_src || !m_src->dataSet())
        return;
    const int r = m_model->currentRow();
    if (r < 0 || r >= m_model->rowCount())
        return;
    m_syncing = true;
    // The current column is kept; with no current cell column() is -1, and qMax makes it column 0.
    const QModelIndex idx = m_model->index(r, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    m_syncing = false;
}

// Reads through the model, so masks and formats apply as on screen. A row or column out of range
// gives an empty string.
QString DBGrid::cellText(int row, int col) const
{
    return m_model->data(m_model->index(row, col), Qt::DisplayRole).toString();
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    const QList<QPair<Button, QString>> defs = {
        {First, QStringLiteral("|<")}, {Prior, QStringLiteral("<")}, {Next, QStringLiteral(">")},
        {Last, QStringLiteral(">|")}, {Insert, QStringLiteral("+")}, {Delete, QStringLiteral("-")},
        {Edit, QStringLiteral("^")}, {Post, QStringLiteral("\u2713")}, {Cancel, QStringLiteral("x")},
        {Refresh, QStringLiteral("\u21bb")}};
    // Matched to defs by position, so a button added or moved in one list needs the same change in
    // the other.
    const QStringList names = {QStringLiteral("nbFirst"), QStringLiteral("nbPrior"), QStringLiteral("nbNext"),
                               QStringLiteral("nbLast"), QStringLiteral("nbInsert"), QStringLiteral("nbDelete"),
                               QStringLiteral("nbEdit"), QStringLiteral("nbPost"), QStringLiteral("nbCancel"),
                               QStringLiteral("nbRefresh")};
    for (int i = 0; i < defs.size(); ++i) {
        auto* b = new QPushButton(defs[i].second, this);
        b->setObjectName(names[i]);
        // A click leaves the focus in the control being edited, so its focusOutEvent() does not
        // run. Typed text then reaches the field through updatingRecord, and Cancel can drop it
        // unwritten.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(28);
        lay->addWidget(b);
        const Button which = defs[i].first;
        connect(b, &QPushButton::clicked, this, [this, which] { act(which); });
        m_buttons.insert(which, b);
    }
}

void DBNavigator::bind(DataSource* src, int visibleButtons)
{
    m_src = src;
    // Button values are single bits: First | Next is 1 + 4 = 5 and shows just those two.
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setVisible(visibleButtons & it.key());
}

QPushButton* DBNavigator::button(Button b) const
{
    // Null for a value that is not one button, such as All.
    return m_buttons.value(b);
}

void DBNavigator::act(Button b)
{
    DataSet* ds = m_src ? m_src->dataSet() : nullptr;
    if (!ds)
        return;
    try {
        switch (b) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->insert(); break;
        case Delete:
            // With no confirmDelete set, the row is removed without a question.
            if (!confirmDelete || confirmDelete())
                ds->remove();
            break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // Exceptions must not leave a slot called by Qt, so a failure ends here and reaches the
        // window only as text through onError.
        if (onError)
            onError(QString::fromStdString(e.what()));
    }
}

} // namespace pf
