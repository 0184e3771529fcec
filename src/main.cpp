#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "core/UnitTabela.h"

#include <QApplication>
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
    // The main window comes next; until it exists the start ends here with the connection made.
    return 0;
}
