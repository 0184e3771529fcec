/*
 * Gives the order and invoice windows one way to create named controls, manage focus and read
 * numbers from fields. Most functions are thin layers over pf::forms that convert the Latin-1 name
 * and apply the house defaults. The two number readers also write to the field, so what the user
 * sees agrees with the value returned.
 */
#include "movements/ControlesJanela.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace janela {

QLineEdit* campo(QWidget* parent, const char* nome, bool maiusculas)
{
    auto* e = pf::forms::make<QLineEdit>(parent, QString::fromLatin1(nome));
    if (maiusculas)
        pf::forms::upperCase(e);
    return e;
}

QLabel* rotulo(QWidget* parent, const char* nome, const QString& texto)
{
    return pf::forms::label(parent, QString::fromLatin1(nome), texto);
}

QToolButton* busca(QWidget* parent, const char* nome)
{
    return pf::forms::quickToolButton(parent, QString::fromLatin1(nome), QStringLiteral("..."));
}

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    QPushButton* b = pf::forms::button(parent, QString::fromLatin1(nome), texto);
    pf::forms::enterPresses(b);
    return b;
}

void enterPressiona(QAbstractButton* b)
{
    pf::forms::enterPresses(b);
}

void focoEm(QWidget* w)
{
    pf::forms::focusAfterLeave(w);
}

QLabel* titulo(QWidget* parent, const QString& texto)
{
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    // Relative to the inherited font, so a 9 point default gives a 13 point heading.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Readable text is left untouched, while "abc" or an empty field turns into "0" on screen and
// returns 0. Callers that must refuse bad input have to call pf::parseNumber themselves, as
// TJanelaNota::BitBtn1Click does for the quantity.
double numeroOuZero(QLineEdit* e)
{
    const auto n = pf::parseNumber(e->text());
    if (!n) {
        e->setText(QStringLiteral("0"));
        return 0;
    }
    return *n;
}

int inteiroOuZero(QLineEdit* e)
{
    const auto n = pf::parseInt(e->text());
    if (!n) {
        e->setText(QStringLiteral("0"));
        return 0;
    }
    return *n;
}

} // namespace janela
