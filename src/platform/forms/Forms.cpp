#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace pf::forms {

namespace {

const char* const kLeaveButton = "pfLeaveButton";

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
        try {
            m_fn();
        } catch (...) {
            m_busy = false;
            throw;
        }
        m_busy = false;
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
        if (m_next)
            target = m_next(w);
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

} // namespace pf::forms

namespace pf::forms {

void setLeaveButton(QWidget* window, QWidget* button)
{
    window->setProperty(kLeaveButton, QVariant::fromValue<QObject*>(button));
}

void appendItems(QComboBox* combo, const QStringList& texts, const QVariantList& data)
{
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model || model->columnCount() > 1) {
        for (qsizetype i = 0; i < texts.size(); ++i)
            combo->addItem(texts[i], data.value(i));
        return;
    }
    QList<QStandardItem*> items;
    items.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* item = new QStandardItem(texts[i]);
        if (i < data.size() && data[i].isValid())
            item->setData(data[i], Qt::UserRole);
        items.append(item);
    }
    model->invisibleRootItem()->appendRows(items);
}

} // namespace pf::forms
