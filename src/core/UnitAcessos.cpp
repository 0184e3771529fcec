/*
 * Builds the window in which a user authorises a restricted operation, and checks the typed pair
 * against the database. A match stores that user's MASTER value and rights mask in the shared
 * state before accepting, so the code that opened the window can read them once it returns. The
 * logged-in user's own mask, AcessoUsuario, is not touched.
 */
#include "core/UnitAcessos.h"
#include "stock/Credenciais.h"
#include "core/CamposDeSenha.h"
#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormAcessos::TFormAcessos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAcessos"));
    setWindowTitle(QStringLiteral("Operação Restrita"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Essa operação precisa de uma senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    lay->addWidget(Label1);
    auto* form = new QFormLayout;
    EditNome = new QLineEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    form->addRow(QStringLiteral("Nome:"), EditNome);
    form->addRow(QStringLiteral("Senha:"), EditSenha);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancela"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);

    PreparaCamposDeSenha(this, EditNome, EditSenha, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAcessos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    EditNome->setFocus();
}

void TFormAcessos::BitBtn1Click()
{
    // Kept outside the try block, as the rows are used after the transaction has ended.
    QVector<UsuarioConferido> achados;
    try {
        // Falls back to the shared connection while LOGON is null, so the window also works
        // without the data module.
        pf::Connection& conn = LOGON ? LOGON->Logon : pf::Connection::logon();
        pf::Transaction t(conn);
        achados = ConfereUsuarios(conn, EditNome->text(), EditSenha->text(), true);
        t.commit();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        // The window stays open after a database error, with the shared values unchanged.
        return;
    }
    // With several matches the last row's values remain; with none the loop does nothing and the
    // earlier authorisation's values stand.
    for (const auto& u : achados) {
        SenhaMaster = u.master;
        AcessoAutorizado = u.codvend;
    }
    if (!achados.isEmpty()) {
        accept();
        return;
    }
    pf::dialogs::showMessage(QStringLiteral("Usuário ou Senha -> Está Incorreta"));
    EditNome->setFocus();
}
