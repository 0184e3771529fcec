/*
 * Runs the access-log report from a small window. Confirming reopens QLOGS, builds a TFormLogQui
 * over it and hands the layout to the preview; returning just closes. FormLogs points to the
 * window built last.
 */
#include "core/UnitLogs.h"
#include "core/Estado.h"
#include "core/UnitLogQui.h"
#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormLogs* FormLogs = nullptr;

TFormLogs::TFormLogs(QWidget* parent) : QDialog(parent), QLOGS(pf::Connection::logon(), this)
{
    FormLogs = this;
    setObjectName(QStringLiteral("FormLogs"));
    setWindowTitle(QStringLiteral(":: Relatorio de Log do Sistema"));
    QLOGS.setObjectName(QStringLiteral("QLOGS"));
    QLOGS.setSql(QStringLiteral("select * from LOGS order by ID Desc"));

    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Relatório de controle de acesso"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont grande = Label1->font();
    grande.setBold(true);
    // Scaled from the label's own font, so 10 points become 14.
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    Label1->setFont(grande);
    Label2 = new QLabel(QStringLiteral("Cadastro e alteração do sistema"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(Label1);
    lay->addWidget(Label2);
    lay->addStretch();
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Retornar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    resize(380, 170);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormLogs::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormLogs::~TFormLogs()
{
    // Cleared only when it still points here: a window built later has taken the pointer over and
    // keeps it.
    if (FormLogs == this)
        FormLogs = nullptr;
}

void TFormLogs::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    try {
        // Closing first makes open() run the query anew, so rows logged since the last preview
        // appear.
        QLOGS.close();
        QLOGS.open();
        TFormLogQui rel(*this);
        // The layout holds the bare caption; the firm's name is added here, before the preview
        // draws it.
        rel.QRLabel2->setText(QStringLiteral("Empresa.:") + NomeEmpresa);
        pf::report::preview(rel.QuickRep1, this);
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
    // Reached after a preview and after a database error alike, so the button works again and the
    // query does not stay open.
    BitBtn1->setEnabled(true);
    QLOGS.close();
}
