/*
 * Guards the changing of a product's stock movements behind a master password. The user types or
 * picks a product code, gives name and password, and on confirmation QFic is opened for that code
 * and handed to the modal TFormAltLan2. Database work runs inside pf::dialogs::guarded, whose
 * result tells a failed step from a completed one. The password field is emptied after each check,
 * so another confirmation needs it typed again.
 */
#include "movements/UnitAltLan.h"
#include "core/CamposDeSenha.h"
#include "core/Estado.h"
#include "movements/UnitAltLan2.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "registers/UnitLcProd.h"
#include "stock/ComandosProduto.h"
#include "stock/Credenciais.h"
#include "stock/UnitBiblioteca.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString MensagemUsuarioNaoAutorizado()
{
    return QStringLiteral(" Usuario não Autorizado....");
}

TFormAltLan::TFormAltLan(QWidget* parent) : QDialog(parent), QFic(pf::Connection::logon())
{
    setObjectName(QStringLiteral("FormAltLan"));
    setWindowTitle(QStringLiteral("Altera Lançamento"));
    // CODIGO stays unbound until BitBtn2Click supplies it. Ordering by id after data gives
    // movements of the same day a fixed sequence.
    QFic.setSql(QStringLiteral("Select\n  *   \nFrom\n   EstFic\nwhere codigo = :CODIGO\norder by data, id"));
    QFic.setUpdateTable(QStringLiteral("ESTFIC"));

    auto nova = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
        // then press one instead of following the Enter order set below.
        b->setAutoDefault(false);
        return b;
    };
    Edit1 = nova("Edit1");
    pf::forms::upperCase(Edit1);
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Localizar"));
    // Without focus of its own, the button can be clicked while Edit1 keeps the focus, so the
    // click itself does not trigger the lookup in Edit1Exit.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    Edit2 = nova("Edit2");
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit3 = nova("Edit3");
    Edit4 = nova("Edit4");
    BitBtn2 = botao("BitBtn2", QStringLiteral("&Confirma"));
    BitBtn3 = botao("BitBtn3", QStringLiteral("&Sair"));
    pf::forms::setLeaveButton(this, BitBtn3);

    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Codigo Produto"), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(BitBtn1, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nome"), this), 1, 0);
    g->addWidget(Edit2, 1, 1, 1, 2);
    lay->addLayout(g);
    lay->addWidget(new QLabel(QStringLiteral("Essa operação, necessita de "), this));
    lay->addWidget(new QLabel(QStringLiteral("senha MASTER"), this));
    auto* s = new QGridLayout;
    s->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 0);
    s->addWidget(Edit3, 0, 1);
    s->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    s->addWidget(Edit4, 1, 1);
    lay->addLayout(s);
    auto* b = new QHBoxLayout;
    b->addWidget(BitBtn2);
    b->addWidget(BitBtn3);
    lay->addLayout(b);

    // Name and password fields as the login's: capitals, "*", Enter name -> password -> ok.
    PreparaCamposDeSenha(this, Edit3, Edit4, BitBtn2, BitBtn3);
    setTabOrder(Edit1, Edit3);
    // Only the password field names its own successor, the confirm button; for the other fields
    // the function returns null.
    pf::forms::setEnterOrder(this, {Edit1, Edit3, Edit4}, [this](QWidget* w) -> QWidget* {
        return w == Edit4 ? static_cast<QWidget*>(BitBtn2) : nullptr;
    });
    // Going back to the product discards name and password, so they must be given again for a
    // different code.
    pf::forms::onEnter(Edit1, [this] {
        Edit3->clear();
        Edit4->clear();
    });
    pf::forms::onExit(Edit1, [this] { Edit1Exit(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });

    Edit3->clear();
    Edit4->clear();
    Edit1->setFocus();
}

TFormAltLan::~TFormAltLan() = default;

// Reached by accept() and reject() alike, so the movement query does not stay open after the
// window ends.
void TFormAltLan::done(int r)
{
    QFic.close();
    QDialog::done(r);
}

void TFormAltLan::Edit1Exit()
{
    BitBtn2->setToolTip(QStringLiteral("Imprimir Relatorio\nCaso haja problema com a impressão\n"
                                       "talves seja necessario configurar a impressora\n"
                                       "no menu \"Configuração da impressora\""));
    const QString codigo = NormalizaCodigo(Edit1->text(), false);
    // Rewrites the field only when normalising changed something, which spares the cursor position
    // and a needless change signal.
    if (codigo != Edit1->text())
        Edit1->setText(codigo);
    if (codigo.isEmpty())
        return;
    QString nome;
    bool achou = false;
    // A failed query ends here, apart from the case of a product not found, which gets its own
    // message below and sends the focus back.
    if (!pf::dialogs::guarded([&] { achou = NomeDoProduto(pf::Connection::logon(), codigo, &nome); }))
        return;
    if (achou) {
        Edit2->setText(nome);
        return;
    }
    pf::dialogs::showMessage(QStringLiteral("        Produto Nao Localizado          "));
    pf::forms::moveFocus(Edit1);
}

void TFormAltLan::BitBtn1Click()
{
    {
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    QString nome;
    pf::dialogs::guarded([&] {
        // Code and name are written together and only for a product that exists; otherwise both
        // fields keep what they had.
        if (NomeDoProduto(pf::Connection::logon(), CodigoSelecionado, &nome)) {
            Edit1->setText(CodigoSelecionado);
            Edit2->setText(nome);
        }
    });
}

void TFormAltLan::BitBtn2Click()
{
    bool autorizado = false;
    const bool conferido = pf::dialogs::guarded([&] {
        // Several users may match the name and password; one of them with master equal to "S" is
        // enough to authorise.
        for (const UsuarioConferido& u :
             ConfereUsuarios(pf::Connection::logon(), Edit3->text(), Edit4->text(), true))
            if (u.master == QLatin1String("S"))
                autorizado = true;
    }, [this] { Edit4->clear(); });
    // The password never stays on screen once it has been checked.
    Edit4->clear();
    // A check that failed stops here, so the not-authorised message appears only when the check
    // really ran.
    if (!conferido)
        return;
    if (!autorizado) {
        pf::dialogs::showMessage(MensagemUsuarioNaoAutorizado());
        return;
    }
    QString nome;
    // Needed besides lido because the early return for an unregistered code is no failure for
    // guarded: lido is then true while aberto stays false. The list opens only when both are true.
    bool aberto = false;
    const bool lido = pf::dialogs::guarded([&] {
        // An unregistered code was refused when the field was left.
        if (!Edit1->text().isEmpty() && !NomeDoProduto(pf::Connection::logon(), Edit1->text(), &nome))
            return;
        // QFic is reused for each confirmation, so the previous result and its parameter are
        // removed before the new code is bound. An empty code skips the product test above and is
        // bound as it is.
        QFic.close();
        QFic.clearParams();
        QFic.bind(QStringLiteral("CODIGO"), Edit1->text());
        QFic.open();
        QFic.first();
        aberto = true;
    });
    if (!lido || !aberto)
        return;
    // The list works on this window's own QFic. That holds because showModal runs while this
    // window, the list's parent, is still alive.
    TFormAltLan2 lista(QFic, this);
    pf::dialogs::showModal(lista);
}
