/*
 * Lets the user edit the server address kept as the first line of "SetupRede.Ini". The constructor
 * builds the widgets, connects the buttons and finally has FormCreate load the file into Edit1.
 * Confirming writes the typed text back and, only if the write succeeds, announces the restart and
 * ends the program. Lista carries the lines in both directions, and ArquivoSetup gives reading and
 * writing the same path.
 */
#include "core/UnitSetupRede.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormSetupRede::TFormSetupRede(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetupRede"));
    setWindowTitle(QStringLiteral("..::  Setup da Rede::.."));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Informe o Endereco IP do Servidor"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    lay->addWidget(Label1);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Endereco IP"), Edit1);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&C-Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&R-Retornar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{
        QStringLiteral("=======   SOMENTE NO SERVIDOR  ======="),
        QStringLiteral("Se esse computador for o SERVIDOR"),
        QStringLiteral("- Não esquecer de instalar o Firebird"),
        QStringLiteral("- Abrir a porte no FIREWALL do windows 3050"),
        QStringLiteral("- Excluir os arquivos na pasta"),
        QStringLiteral("  C:\\tolvaro\\estoque"),
        QStringLiteral("    - aliases.conf,  firebird.conf ,  gds32.dll"),
        QString(),
        QStringLiteral(" "),
    }.join(QLatin1Char('\n')));
    lay->addWidget(Memo1);
    resize(420, 330);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormSetupRede::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the widgets are built, because FormCreate writes into Edit1.
    FormCreate();
}

QString TFormSetupRede::ArquivoSetup()
{
    return pf::settingsFile(QStringLiteral("SetupRede.Ini"));
}

void TFormSetupRede::FormCreate()
{
    Lista = pf::readLines(ArquivoSetup());
    // Trimming serves only the blank test: the field receives the line exactly as stored, outer
    // spaces included. An empty list is tested first because first() needs at least one element.
    if (!Lista.isEmpty() && !pf::trim(Lista.first()).isEmpty())
        Edit1->setText(Lista.first());
    else
        Edit1->clear();
}

void TFormSetupRede::BitBtn1Click()
{
    // The list is replaced, not edited, so the file ends up with this single line and anything
    // that followed it is dropped. The text is stored as typed; EnderecoDoServidor applies the
    // length rule when the file is read.
    Lista = QStringList{Edit1->text()};
    const QString arquivo = ArquivoSetup();
    if (!pf::writeLines(arquivo, Lista)) {
        // Nothing saved: no success message, the program goes on.
        pf::dialogs::showError(QStringLiteral("Não foi possível gravar o arquivo %1")
                                   .arg(QDir::toNativeSeparators(arquivo)));
        // Returning before accept() keeps the dialog open with the typed address, so the user can
        // try again.
        return;
    }
    pf::dialogs::showMessage(QStringLiteral("** IP do Servidor Gravado com sucesso...\n"
                                            "** O sistema precisa ser reiniciado para reconhecer o novo IP"));
    pf::dialogs::endProgram(0);
    accept();
}
