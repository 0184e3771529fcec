#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace pf::forms {

namespace {

const char* const kLeaveButton = "pfLeaveButton";

// The field whose leave check is running.
QPointer<QWidget> leaving;

// True when the focus goes to the window's leave button, to another window, or away with the
// window closing: a field's check never keeps the user from leaving.
bool leavesTheWindow(QWidget* field)
{
    if (!field)
        return false;
    QWidget* window = field->window();
    QWidget* to = QApplication::focusWidget();
    if (!window->isVisible() || (to && to->window() != window))
        return true;
    const QVariant leave = window->property(kLeaveButton);
    return to && leave.isValid() && leave.value<QObject*>() == to;
}

class ExitFilter : public QObject {
public:
    ExitFilter(QWidget* w, std::function<void()> fn, bool enter) : QObject(w), m_fn(std::move(fn)), m_enter(enter) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!m_enter && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            // Escape closes the window: the leave that follows is no leave for the check.
            m_escape = true;
            QTimer::singleShot(0, this, [this] { m_escape = false; });
        } else if (!m_enter && e->type() == QEvent::FocusOut) {
            auto* fe = static_cast<QFocusEvent*>(e);
            if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason)
                return false;
            if (m_escape || leavesTheWindow(qobject_cast<QWidget*>(o)))
                return false;
            run();
        } else if (m_enter && e->type() == QEvent::FocusIn) {
            auto* fe = static_cast<QFocusEvent*>(e);
            if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason)
                return false;
            run();
        }
        return QObject::eventFilter(o, e);
    }
private:
    void run()
    {
        if (m_busy)
            return;
        m_busy = true;
        const QPointer<QWidget> before = leaving;
        if (!m_enter)
            leaving = qobject_cast<QWidget*>(parent());
        try {
            m_fn();
        } catch (...) {
            m_busy = false;
            leaving = before;
            throw;
        }
        m_busy = false;
        leaving = before;
    }
    std::function<void()> m_fn;
    bool m_enter;
    bool m_busy = false;
    bool m_escape = false;
};

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* window, QList<QWidget*> order, std::function<QWidget*(QWidget*)> next)
        : QObject(window), m_next(std::move(next))
    {
        for (QWidget* w : order)
            m_order.append(QPointer<QWidget>(w));
        for (QWidget* w : order)
            w->installEventFilter(this);
        // The buttons the chain leads to: Enter on a focused button presses it.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (pressedByEnter(b) && !order.contains(b))
                b->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* target = nullptr;
        if (m_next && indexOf(w) >= 0)
            target = m_next(w);
        // A button presses itself, unless the window sends its Enter on elsewhere.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && pressedByEnter(b) && (!target || target == w)) {
            if (!ke->isAutoRepeat())
                b->click();
            return true;
        }
        if (!target) {
            const int i = indexOf(w);
            for (int k = 1; i >= 0 && k <= m_order.size(); ++k) {
                QWidget* cand = m_order[(i + k) % m_order.size()];
                if (cand && cand->isEnabled() && cand->isVisible()) {
                    target = cand;
                    break;
                }
            }
        }
        if (target)
            moveFocus(target);
        return true;
    }
private:
    static bool pressedByEnter(const QAbstractButton* b)
    {
        return (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b))
               && b->focusPolicy() != Qt::NoFocus;
    }
    int indexOf(QWidget* w) const
    {
        for (int i = 0; i < m_order.size(); ++i)
            if (m_order[i] == w)
                return i;
        return -1;
    }
    QList<QPointer<QWidget>> m_order;
    std::function<QWidget*(QWidget*)> m_next;
};

} // namespace

void onExit(QWidget* w, std::function<void()> fn)
{
    w->installEventFilter(new ExitFilter(w, std::move(fn), false));
}

void onEnter(QWidget* w, std::function<void()> fn)
{
    w->installEventFilter(new ExitFilter(w, std::move(fn), true));
}

void setEnterOrder(QWidget* window, const QList<QWidget*>& order, std::function<QWidget*(QWidget*)> next)
{
    new EnterFilter(window, order, std::move(next));
}

// Rewrites what is typed, keeping the cursor where it was.
static void transformTyped(QLineEdit* e, QString (*fn)(const QString&))
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e, fn](const QString& t) {
        const QString changed = fn(t);
        if (changed != t) {
            const int pos = e->cursorPosition();
            e->setText(changed);
            e->setCursorPosition(pos);
            emit e->textEdited(changed);
        }
    });
}

void upperCase(QLineEdit* e)
{
    transformTyped(e, [](const QString& t) { return t.toUpper(); });
}

void lowerCase(QLineEdit* e)
{
    transformTyped(e, [](const QString& t) { return t.toLower(); });
}

void pointToComma(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QChar dec = pf::locale().decimalPoint().at(0);
        if (dec == QLatin1Char('.') || !t.contains(QLatin1Char('.')))
            return;
        QString s = t;
        s.replace(QLatin1Char('.'), dec);
        const int pos = e->cursorPosition();
        e->setText(s);
        e->setCursorPosition(pos);
        emit e->textEdited(s);
    });
}

void dateMask(QLineEdit* e)
{
    // Qt's 0 is an optional digit and 9 a required one: the documents' "!99/99/00".
    e->setInputMask(QStringLiteral("00/00/99;_"));
}

bool dateFieldEmpty(const QLineEdit* e)
{
    QString t = e->text();
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

void moveFocus(QWidget* to)
{
    if (to)
        to->setFocus(Qt::TabFocusReason);
}

void focusAfterLeave(QWidget* w)
{
    const QPointer<QWidget> from = leaving;
    QTimer::singleShot(0, w, [w, from] {
        // A press moved the focus to the button; moving it on would cancel the press.
        const auto* pressed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (w != from && pressed && pressed->isDown())
            return;
        w->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace pf::forms

namespace pf::forms {

void setLeaveButton(QWidget* window, QWidget* button)
{
    window->setProperty(kLeaveButton, QVariant::fromValue<QObject*>(button));
}

namespace {

// A list's items as texts and data in two arrays: thousands of them make no item objects. The
// combo box's own calls (addItem, setItemText, removeItem, clear, its completer) work on it as on
// the standard model.
class ItemList final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!has(index))
            return QVariant();
        const int r = index.row();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_texts[r];
        if (role == Qt::UserRole)
            return m_data[r];
        // Most lists set no other role: no persistent index is made just to look.
        if (m_other.isEmpty())
            return QVariant();
        const auto other = m_other.constFind(QPersistentModelIndex(index));
        return other == m_other.constEnd() ? QVariant() : other->value(role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!has(index))
            return false;
        const int r = index.row();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_texts[r] = value.toString();
        else if (role == Qt::UserRole)
            m_data[r] = value;
        else
            m_other[QPersistentModelIndex(index)].insert(role, value);
        emit dataChanged(index, index, {role});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return has(index) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        m_texts.insert(row, count, QString());
        m_data.insert(row, count, QVariant());
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        for (int r = row; r < row + count && !m_other.isEmpty(); ++r)
            m_other.remove(QPersistentModelIndex(index(r)));
        m_texts.remove(row, count);
        m_data.remove(row, count);
        endRemoveRows();
        return true;
    }

    void append(const QStringList& texts, const QVariantList& data)
    {
        if (texts.isEmpty())
            return;
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
        m_texts += texts;
        m_data.reserve(m_texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            m_data.append(data.value(i));
        endInsertRows();
    }

private:
    bool has(const QModelIndex& index) const
    {
        return index.isValid() && !index.parent().isValid() && index.column() == 0 && index.row() < rowCount();
    }

    QStringList m_texts;
    QVariantList m_data;
    // Roles a list seldom sets (an icon, a font), kept by the item as rows come and go.
    QHash<QPersistentModelIndex, QHash<int, QVariant>> m_other;
};

} // namespace

void useItemList(QComboBox* combo)
{
    if (!dynamic_cast<ItemList*>(combo->model()) && combo->count() == 0)
        combo->setModel(new ItemList(combo));
}

namespace {

// A long list is as wide as the widest of its longest texts. Qt would measure the text of every
// item for the list's width as the window opens (the text shaped, some microseconds an item):
// most of the opening of a window that lists a thousand suppliers. Until the list is shown, as
// with Qt's own measure, each filling counts; the list's own minimum is kept aside meanwhile.
constexpr int kMeasuredTexts = 32;
const char* const kOwnMinimum = "pfOwnMinimumContents";

void sizeByLongestTexts(QComboBox* combo)
{
    const QVariant own = combo->property(kOwnMinimum);
    if (own.isValid() ? combo->isVisible() : combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow)
        return;
    const int floor = own.isValid() ? own.toInt() : combo->minimumContentsLength();
    const int n = combo->count();
    if (n <= kMeasuredTexts) {
        if (own.isValid()) {   // a short list again: Qt's own measure
            combo->setProperty(kOwnMinimum, QVariant());
            combo->setMinimumContentsLength(floor);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        }
        return;
    }
    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.append(combo->itemText(i));
    std::nth_element(texts.begin(), texts.begin() + (kMeasuredTexts - 1), texts.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QFontMetrics fm = combo->fontMetrics();
    int widest = 0;
    for (int i = 0; i < kMeasuredTexts; ++i)
        widest = std::max(widest, fm.boundingRect(texts[i]).width());
    const int x = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
    combo->setProperty(kOwnMinimum, floor);
    combo->setMinimumContentsLength(std::max(floor, (widest + x - 1) / x));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

} // namespace

void appendItems(QComboBox* combo, const QStringList& texts, const QVariantList& data)
{
    // An empty list with the standard model takes the plain one; a list with items keeps its
    // model and its items.
    if (combo->count() == 0 && combo->modelColumn() == 0 && combo->model()->parent() == combo &&
        qobject_cast<QStandardItemModel*>(combo->model()) && combo->model()->columnCount() <= 1)
        useItemList(combo);
    if (auto* list = dynamic_cast<ItemList*>(combo->model()))
        list->append(texts, data);
    else
        for (qsizetype i = 0; i < texts.size(); ++i)
            combo->addItem(texts[i], data.value(i));
    sizeByLongestTexts(combo);
}

} // namespace pf::forms
