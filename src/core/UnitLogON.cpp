/*
 * Opens the program's database connection and draws IDs and writes log rows through it.
 * DataModuleCreate runs TFormVerRede, then tries the database at ServidorIP; if that fails,
 * TFormErro lets the user abort or open the local path. NovoId and GravaLog need the connection
 * open.
 */
#include "core/UnitLogON.h"
#include "core/Estado.h"
#include "core/UnitErro.h"
#include "core/UnitVerRede.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/Settings.h"

TLOGON* LOGON = nullptr;

TLOGON::TLOGON(pf::Connection& conn) : Logon(conn), QGeraId(conn) {}

TLOGON::~TLOGON() = default;

QString NomeDoBanco(const QString& servidorIP)
{
    const QString local = pf::localDatabasePath();
    // Blanks around the typed address are no part of the host name.
    const QString servidor = servidorIP.trimmed();
    // " srv " with local path P gives "srv:P"; an address of blanks alone gives P.
    if (!servidor.isEmpty())
        return servidor + QStringLiteral(":") + local;
    return local;
}

bool TLOGON::DataModuleCreate()
{
    {
        TFormVerRede ver;
        pf::dialogs::showModal(ver);
    }
    try {
        Logon.open(NomeDoBanco(ServidorIP));
        return true;
    } catch (const pf::DbError& e) {
        // Without an address the failed attempt was already the local path, so there is nothing
        // else to offer.
        if (ServidorIP.trimmed().isEmpty()) {
            pf::dialogs::showError(e.text());
            pf::dialogs::endProgram(1);
            return false;
        }
    }
    bool abortar = false;
    {
        TFormErro erro;
        pf::dialogs::showModal(erro);
        abortar = erro.Abortou();
    }
    if (abortar) {
        pf::dialogs::endProgram(0);
        return false;
    }
    try {
        // The empty argument selects the local path and leaves ServidorIP as it was.
        Logon.open(NomeDoBanco(QString()));
        return true;
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        pf::dialogs::endProgram(1);
        return false;
    }
}

int TLOGON::NovoId(const QString& generator)
{
    return IdPeloGerador(QGeraId, generator);
}

void TLOGON::GravaLog(const QString& historico, const QString& usuario)
{
    GravaLogComId(Logon, NovoId(QStringLiteral("LOGS")), historico, usuario);
}
