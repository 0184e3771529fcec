/*
 * Builds the first-access help and decides whether it may show the default password. The password
 * comes from the installation's settings file and is then compared with the first user's in the
 * database; the label is filled only when the two agree.
 */
#include "core/UnitAjuAcesso.h"
#include "stock/Credenciais.h"
#include "core/UnitLogON.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString SenhaPadraoDaInstalacao()
{
    const QStringList linhas = pf::readLines(pf::settingsFile(QStringLiteral("SenhaPadrao.ini")));
    // A missing first line gives an empty string; first() must not be called on an empty list.
    return linhas.isEmpty() ? QString() : pf::trim(linhas.first());
}

TFormAjuAcesso::TFormAjuAcesso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAjuAcesso"));
    setWindowTitle(QStringLiteral("Ajuda ao Primeiro acesso."));

    // The default password is shown only while the first user still has it.
    QString senha = SenhaPadraoDaInstalacao();
    try {
        pf::Connection& conn = LOGON ? LOGON->Logon : pf::Connection::logon();
        if (!PrimeiroUsuarioTemSenhaPadrao(conn, senha))
            senha.clear();
    } catch (const pf::DbError&) {
        // A database error is not reported here: the help still opens, with nothing after "Senha
        // ".
        senha.clear();
    }

    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Senha padrão"), this);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    Label1->setFont(negrito);
    Label2 = new QLabel(QStringLiteral("Nome  TOLVARO"), this);
    Label3 = new QLabel(QStringLiteral("Senha ") + senha, this);
    Label4 = new QLabel(QStringLiteral("Apos o primeiro acesso,  essa senha pode ser"), this);
    Label5 = new QLabel(QStringLiteral("trocada por outra, utilizando no memu, "), this);
    Label6 = new QLabel(QStringLiteral("Manutenção de Senha"), this);
    int n = 1;
    // The counter gives the object names in list order, Label1 to Label6, so the order here must
    // follow the members' names as well as the order on screen.
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        l->setObjectName(QStringLiteral("Label%1").arg(n++));
        lay->addWidget(l);
    }
    BitBtn1 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lay->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
