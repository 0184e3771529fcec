#pragma once
// Controls and guards shared by the order and invoice windows.
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"

#include <QString>
#include <utility>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace janela {

// A line edit named as documented; capitals as typed unless told otherwise.
QLineEdit* campo(QWidget* parent, const char* nome, bool maiusculas = true);
QLabel* rotulo(QWidget* parent, const char* nome, const QString& texto);
// A picture-only search button that never takes the focus.
QToolButton* busca(QWidget* parent, const char* nome);
QPushButton* botao(QWidget* parent, const char* nome, const QString& texto);
// Enter on a focused button presses it.
void enterPressiona(QAbstractButton* b);
// Puts the focus back on w once the focus change under way has ended.
void focoEm(QWidget* w);
// A heading in bold, a little larger.
QLabel* titulo(QWidget* parent, const QString& texto);

// A text that does not read as a number becomes "0" (the field is changed); returns the value.
double numeroOuZero(QLineEdit* e);
// A text that does not read as a whole number becomes "0"; returns the value.
int inteiroOuZero(QLineEdit* e);

} // namespace janela
