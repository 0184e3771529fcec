#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

namespace pf::forms {

// Runs fn when the widget loses the focus to another control of the program. Losing it to a
// popup or to another application's window is not a leave; a leave inside fn is ignored.
void onExit(QWidget* w, std::function<void()> fn);
// The window's way out ("Retornar"): moving the focus to it, like Escape or closing the window,
// runs no field's leave check.
void setLeaveButton(QWidget* window, QWidget* button);
// Runs fn when the widget receives the focus.
void onEnter(QWidget* w, std::function<void()> fn);

// Enter in one of the widgets moves the focus to the next one of the list (the key is consumed).
// next, when given, decides the next widget from the current one (nullptr: the list order).
// Enter on a focused button of the window presses it, unless next sends it elsewhere.
void setEnterOrder(QWidget* window, const QList<QWidget*>& order,
                   std::function<QWidget*(QWidget*)> next = nullptr);

// Typed letters become capitals as they are typed; the cursor stays where it was.
void upperCase(QLineEdit* e);
// Typed letters become small letters as they are typed.
void lowerCase(QLineEdit* e);
// A typed point becomes the decimal comma (the regional decimal separator).
void pointToComma(QLineEdit* e);
// The date mask "!99/99/00;1;_" of the documents; an empty field reads "//".
void dateMask(QLineEdit* e);
// True when a masked date field holds no digit.
bool dateFieldEmpty(const QLineEdit* e);

// Moves the focus the way a user does and lets the exit hooks run.
void moveFocus(QWidget* to);

// For a field's leave check: moves the focus to w once the focus change under way has ended.
// Back to the field being left it always goes; elsewhere not while the user holds a button
// down with the mouse, so that the click he began goes through.
void focusAfterLeave(QWidget* w);

// Gives an empty list the model appendItems fills fastest; best done before the list is made
// editable, so that its completer is made on it.
void useItemList(QComboBox* combo);

// Appends the items to the list in one insertion: a list of thousands opens at once. data, where
// given, is each item's data (as addItem's userData). A list of many items is then as wide as the
// widest of its longest texts, which are the only ones measured.
void appendItems(QComboBox* combo, const QStringList& texts, const QVariantList& data = {});

} // namespace pf::forms
