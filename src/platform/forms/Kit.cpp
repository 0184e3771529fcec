/*
 * Builds the small controls of a window and places them. Free functions create named labels and
 * buttons as children of the parent given, which then owns them, and addFieldRows puts a table of
 * controls into a grid. Icons come from a cache shared by the windows, and TRadioGroup keeps a
 * button group's ids equal to its item positions.
 */
#include "platform/forms/Kit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pf::forms {

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only buttons passed to enterPresses get this filter, which the cast below relies on.
        // Returning true consumes the key, so it does not travel on to the window.
        if (e->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return false;
        static_cast<QAbstractButton*>(o)->click();
        return true;
    }
};

} // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap kind)
{
    // One style at a time: another style (or a new one at the same address) starts a new cache.
    // Never freed: an icon must not outlive the application.
    static QPointer<const QStyle> deEstilo;
    static auto& icones = *new QHash<int, QIcon>;
    const QStyle* estilo = w ? w->style() : QApplication::style();
    // The QPointer turns null when its style is destroyed, so a new style at the old address still
    // differs and empties the cache.
    if (deEstilo != estilo) {
        icones.clear();
        deEstilo = estilo;
    }
    auto it = icones.find(int(kind));
    if (it == icones.end())
        it = icones.insert(int(kind), estilo->standardIcon(kind, nullptr, w));
    return *it;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QIcon& icon)
{
    auto* b = new QPushButton(icon, text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QPushButton* quickButton(QWidget* parent, const QString& name, const QString& text, const QIcon& icon)
{
    QPushButton* b = button(parent, name, text, icon);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* quickToolButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = make<QToolButton>(parent, name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void enterPresses(QAbstractButton* b)
{
    b->installEventFilter(new EnterPresses(b));
}

QString lines(std::initializer_list<const char*> l)
{
    QStringList s;
    for (const char* t : l)
        s << QString::fromUtf8(t);
    return s.join(QLatin1Char('\n'));
}

int addFieldRows(QGridLayout* grid, const QList<FieldRow>& rows, int line)
{
    QWidget* owner = grid->parentWidget();
    int last = -1;
    bool used = false;
    for (const FieldRow& r : rows) {
        // The line advances when a control starts at or before the last column taken. After a
        // control at column 1 with span 2, last is 2: column 2 starts a new line, column 4 stays
        // and its caption takes column 3.
        if (used && r.column <= last)
            ++line;
        if (!r.caption.isEmpty()) {
            // A grid not yet set on a widget has no parent widget; the label then goes to the
            // control's own parent.
            auto* l = new QLabel(r.caption, owner ? owner : r.control->parentWidget());
            l->setBuddy(r.control);
            grid->addWidget(l, line, r.column - 1);
        }
        grid->addWidget(r.control, line, r.column, 1, r.span);
        if (!r.tip.isEmpty())
            r.control->setToolTip(r.tip);
        last = r.column + r.span - 1;
        used = true;
    }
    return used ? line + 1 : line;
}

// ---------------------------------------------------------------- TRadioGroup

HiddenMemo::HiddenMemo(QWidget* parent) : QWidget(parent)
{
    // Hidden explicitly, so that showing the parent does not show it too.
    setVisible(false);
}

TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto* lay = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        // The id is the item's position, so checkedId() is the item index, and -1 when nothing is
        // checked.
        m_group->addButton(b, i);
        m_buttons.push_back(b);
        lay->addWidget(b);
    }
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_buttons[size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while an index out of range, such as -1, clears them all.
    m_group->setExclusive(false);
    for (QRadioButton* b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton* TRadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? m_buttons[size_t(index)] : nullptr;
}

QString TRadioGroup::itemText(int index) const
{
    QRadioButton* b = button(index);
    return b ? b->text() : QString();
}

} // namespace pf::forms
