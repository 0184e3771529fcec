/*
 * Reads the server address into the shared ServidorIP while a minimized window is being
 * constructed. The timer then accepts the dialog by itself, so the user has nothing to do.
 */
#include "core/UnitVerRede.h"
#include "core/Estado.h"
#include "platform/system/Settings.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

QString EnderecoDoServidor(const QStringList& linhas)
{
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty())
        return {};
    const QString linha = linhas.first();
    // For example, "srv01" has 5 characters and gives an empty result, while "srv-01 " trims to 6
    // and is returned with its trailing space.
    return linha.trimmed().size() < 6 ? QString() : linha;
}

TFormVerRede::TFormVerRede(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVerRede"));
    setWindowState(Qt::WindowMinimized);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    // The timeout is delivered only once an event loop runs, so FormCreate below finishes before
    // the dialog can be accepted.
    Timer1->start();
    FormCreate();
}

void TFormVerRede::FormCreate()
{
    ServidorIP.clear();
    const QString arquivo = pf::settingsFile(QStringLiteral("SetupRede.Ini"));
    const QStringList linhas = pf::readLines(arquivo);
    Memo1->setPlainText(linhas.join(QLatin1Char('\n')));
    ServidorIP = EnderecoDoServidor(linhas);
}
