/*
 * Builds the login window and turns a name and password into the program-wide login values.
 * Confirming checks the pair in the database, logs each match, copies the matched user's rights
 * into the shared state and accepts the dialog. A mismatch counts towards a limit held in
 * TentativasLogin, which the constructor resets. Exit and the exhausted limit both mark the window
 * as having ended the program before they reject it, so the caller can tell this through
 * Encerrou().
 */
#include "core/UnSenha.h"
#include "platform/forms/Kit.h"
#include "stock/Credenciais.h"
#include "core/CamposDeSenha.h"
#include "core/Estado.h"
#include "core/UnitAjuAcesso.h"
#include "core/UnitLogON.h"
#include "platform/data/Query.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormProtecao::TFormProtecao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormProtecao"));
    // A fixed size suits a window with no border to drag, and the gradient and frame are drawn to
    // it.
    setFixedSize(420, 260);

    Label1 = new QLabel(QStringLiteral("Controle de Estoque"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo = font();
    titulo.setPointSize(18);
    titulo.setBold(true);
    Label1->setFont(titulo);
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label2 = new QLabel(QStringLiteral("Versão 1.0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: white;"));

    auto* rotNome = new QLabel(QStringLiteral("Nome"), this);
    auto* rotSenha = new QLabel(QStringLiteral("Senha"), this);
    rotNome->setStyleSheet(QStringLiteral("color: white;"));
    rotSenha->setStyleSheet(QStringLiteral("color: white;"));
    EditNome = new QLineEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setMaxLength(15);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));

    BitBtn4 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QString(), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("Confirmar"));
    BitBtn4->setIconSize(QSize(24, 24));
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_BrowserStop), QString(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Sair"));
    BitBtn2->setIconSize(QSize(24, 24));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(pf::forms::standardIcon(this, QStyle::SP_MessageBoxQuestion));
    SpeedButton1->setToolTip(QStringLiteral("Ajuda ao primeiro acesso"));
    // Without focus, a click on the help button leaves the cursor in the field being typed in.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setAutoRaise(true);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 14);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Label1);
    topo->addStretch();
    topo->addWidget(SpeedButton1, 0, Qt::AlignTop);
    lay->addLayout(topo);
    lay->addStretch();
    auto* grade = new QGridLayout;
    grade->addWidget(rotNome, 0, 0);
    grade->addWidget(EditNome, 0, 1);
    grade->addWidget(rotSenha, 1, 0);
    grade->addWidget(EditSenha, 1, 1);
    lay->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn4);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    lay->addStretch();
    lay->addWidget(Label2, 0, Qt::AlignRight);

    // Enter: name -> password -> confirm; Enter on the confirm button presses it.
    PreparaCamposDeSenha(this, EditNome, EditSenha, BitBtn4, BitBtn2);
    // The failed attempts count from the opening of this window.
    TentativasLogin = 0;

    connect(BitBtn4, &QPushButton::clicked, this, &TFormProtecao::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormProtecao::BitBtn2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormProtecao::SpeedButton1Click);
    EditNome->setFocus();
}

// Runs one login attempt. A database error shows its message and returns before the counter, so it
// does not use up an attempt, and the window stays open for another try.
void TFormProtecao::BitBtn4Click()
{
    try {
        NomeEmpresa = pf::selectValue(LOGON->Logon, QStringLiteral("SELECT EMPRESA FROM EMPRESA")).toString();
        // Cleared before the check because only a matching row sets it again; an empty result must
        // leave it false.
        LoginOk = false;
        // Declared outside the transaction's block because the rows are still read after the
        // commit.
        QVector<UsuarioConferido> achados;
        {
            // The conversion of a clear password and the log rows: all or nothing.
            pf::Transaction t(LOGON->Logon);
            achados = ConfereUsuarios(LOGON->Logon, EditNome->text(), EditSenha->text(), false);
            for (const auto& u : achados)
                LOGON->GravaLog(QStringLiteral("Entrou no sistema nessa data e hora "), u.nome);
            // Reached also when no row matched: the loop then writes no log row, and the attempt
            // still commits. The shared values are set only after this point, so a failed commit
            // leaves no login behind.
            t.commit();
        }
        // Every matching row is taken in turn: the later row's values stay.
        for (const auto& u : achados) {
            LoginOk = true;
            UsuarioLogado = u.nome;
            MasterLogado = u.master;
            // At login the user's own mask fills both values; a later authorisation in
            // TFormAcessos replaces AcessoAutorizado alone and leaves AcessoUsuario as it is.
            AcessoAutorizado = u.codvend;
            AcessoUsuario = u.codvend;
        }
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    if (LoginOk) {
        accept();
        return;
    }
    ++TentativasLogin;
    pf::dialogs::showMessage(QStringLiteral("Usuário ou Senha -> Está Incorreta"));
    EditNome->setFocus();
    // The counter is raised before this test, so failures 1, 2 and 3 only show the message and the
    // fourth (4 > 3) ends the program.
    if (TentativasLogin > 3) {
        QApplication::beep();
        pf::dialogs::showMessage(QStringLiteral("Número de tentativas esgotadas."));
        // Set before reject(), since the caller may ask Encerrou() as soon as the modal window
        // returns.
        m_encerrou = true;
        pf::dialogs::endProgram(0);
        reject();
        return;
    }
}

void TFormProtecao::BitBtn2Click()
{
    m_encerrou = true;
    pf::dialogs::endProgram(0);
    reject();
}

void TFormProtecao::SpeedButton1Click()
{
    TFormAjuAcesso ajuda(this);
    pf::dialogs::showModal(ajuda);
}

// QDialog turns Esc into reject(), which would leave the login with m_encerrou still false; other
// keys keep the dialog's handling.
void TFormProtecao::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close this window.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// accept() and reject() hide the dialog without a close event, so ignoring the event stops a
// window manager's close request but not the buttons.
void TFormProtecao::closeEvent(QCloseEvent* e)
{
    // Only the buttons leave this window.
    e->ignore();
}

void TFormProtecao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(16, 52, 110));
    g.setColorAt(1, QColor(70, 130, 190));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // The 2-pixel pen is centred on the rectangle's edge; starting at 1 and ending short of the
    // far side keeps the whole stroke inside the 420 x 260 window.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}
