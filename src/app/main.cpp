#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "app/UnitPrincipal.h"
#include "core/UnitTabela.h"

#include <QApplication>
#include <QScreen>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Estoque"));
    QTranslator qtPt;
    if (qtPt.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPt);

    LOGON = new TLOGON();
    if (!LOGON->DataModuleCreate())
        return 1;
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
