#include "movements/ControlesJanela.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace janela {

namespace {

class EnterPressiona : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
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

QLineEdit* campo(QWidget* parent, const char* nome, bool maiusculas)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (maiusculas)
        pf::forms::upperCase(e);
    return e;
}

QLabel* rotulo(QWidget* parent, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QToolButton* busca(QWidget* parent, const char* nome)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    enterPressiona(b);
    return b;
}

void enterPressiona(QAbstractButton* b)
{
    b->installEventFilter(new EnterPressiona(b));
}

void focoEm(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

QLabel* titulo(QWidget* parent, const QString& texto)
{
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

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

void mostraErro(const QString& texto)
{
    pf::dialogs::showError(texto);
}

} // namespace janela
