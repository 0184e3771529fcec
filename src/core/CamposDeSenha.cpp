/*
 * Gives a name and password pair its shared typing, masking and keyboard behaviour, so that the
 * windows using it act alike.
 */
#include "core/CamposDeSenha.h"
#include "platform/forms/Forms.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

void PreparaCamposDeSenha(QDialog* janela, QLineEdit* nome, QLineEdit* senha, QPushButton* ok,
                          QPushButton* outro)
{
    senha->setEchoMode(QLineEdit::Password);
    senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    pf::forms::upperCase(nome);
    pf::forms::upperCase(senha);
    QWidget::setTabOrder(nome, senha);
    QWidget::setTabOrder(senha, ok);
    QWidget::setTabOrder(ok, outro);
    // The function overrides the next stop only for senha, sending it to ok; nullptr for other
    // widgets names none.
    pf::forms::setEnterOrder(janela, {nome, senha}, [senha, ok](QWidget* w) -> QWidget* {
        return w == senha ? static_cast<QWidget*>(ok) : nullptr;
    });
}
