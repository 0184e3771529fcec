#pragma once
#include <QGroupBox>
#include <QIcon>
#include <QList>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// The window-building kit: the controls every window makes, and its fields laid out from a table.
namespace pf::forms {

// A control of this class with this objectName (the documented name).
template <class W> W* make(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A button that Enter in a field of the window does not press (not auto-default).
QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QIcon& icon = {});
// A quick button (the documents' SpeedButton): takes no focus when clicked, never the default one.
QPushButton* quickButton(QWidget* parent, const QString& name, const QString& text, const QIcon& icon = {});
// The same as a tool button ("...", the product window's quick commands).
QToolButton* quickToolButton(QWidget* parent, const QString& name, const QString& text);

// The style's standard icon for the widget, made once per style and kind: the style draws each
// from its image files, a few milliseconds a window otherwise.
QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap kind);

// Enter on the focused button presses it, as the buttons of the program's desktop do.
void enterPresses(QAbstractButton* b);

// Lines joined by line breaks, for tooltips written one line at a time.
QString lines(std::initializer_list<const char*> l);

// One row of a window's field table: the control at a grid column, its caption (a label that
// names it as buddy) in the column before, a tooltip, and the grid columns the control spans.
struct FieldRow {
    FieldRow(const QString& caption, QWidget* control, int column = 1, int span = 1, const QString& tip = {})
        : caption(caption), control(control), column(column), span(span), tip(tip) {}
    QString caption;   // empty: no caption
    QWidget* control;
    int column;        // grid column of the control
    int span;
    QString tip;       // empty: none
};

// Lays the rows out in the grid from the line given; a row whose column is not to the right of
// the row before starts the next line. Returns the first line after the rows.
int addFieldRows(QGridLayout* grid, const QList<FieldRow>& rows, int line = 0);

// A memo that a window keeps hidden to gather the lines of a file: it holds them as lines and
// never lays them out as text, which a visible editor would (a large export spent more time
// filling an editor nobody sees than reading its table).
class HiddenMemo : public QWidget {
public:
    explicit HiddenMemo(QWidget* parent = nullptr);
    void clear() { m_lines.clear(); }
    void setLines(QStringList lines) { m_lines = std::move(lines); }
    const QStringList& lines() const { return m_lines; }
    QString toPlainText() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// A radio group with an item index, as the windows' option boxes ("| Opção |").
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;           // -1 when none is checked
    void setItemIndex(int index);
    int count() const { return int(m_buttons.size()); }
    QRadioButton* button(int index) const;   // objectName: the group's name + "_" + index
    QString itemText(int index) const;

private:
    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_buttons;
};

} // namespace pf::forms
