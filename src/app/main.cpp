#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "app/UnitPrincipal.h"
#include "core/UnitTabela.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Style.h"
#include "platform/system/EndSignals.h"
#include "platform/system/Formats.h"
#include "platform/system/Memory.h"

#include <QApplication>
#include <QScreen>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

int main(int argc, char** argv)
{
    // Before any thread starts: the end signals go to a thread of their own.
    pf::takeEndSignals();
    pf::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Estoque"));
    pf::forms::useProgramStyle();
    // Numbers and dates as the system's regional settings write them; the C library keeps
    // its own number format (libraries that print numbers into files rely on it).
    pf::useSystemFormats();
    std::setlocale(LC_NUMERIC, "C");
    QTranslator qtPt;
    if (qtPt.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPt);

    LOGON = new TLOGON();
    if (!LOGON->DataModuleCreate())
        return 1;
    // A logout, kill, Ctrl+C or the loss of the display ends the program with its connection
    // closed. Installed once the database engine is loaded, so that its clean-up at exit is
    // bounded as well.
    pf::installEndSignals([](int sinal) {
        if (Form1)
            Form1->EncerraPorSinal(sinal);
        pf::Connection::logon().close();
        pf::dialogs::endProgram(pf::exitStatusForSignal(sinal));
    });
    Tabela = new TTabela();
    Form1 = new TForm1();
    if (!Form1->FormCreate())
        return 1;
    // Maximised; the screen's size also where no window manager maximises.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        Form1->setGeometry(tela->availableGeometry());
    Form1->showMaximized();
    const int codigo = QApplication::exec();
    delete Form1;
    return codigo;
}
