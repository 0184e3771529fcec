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
    if (!servidorIP.trimmed().isEmpty())
        return servidorIP + QStringLiteral(":") + local;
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
        Logon.open(NomeDoBanco(QString()));
        return true;
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        pf::dialogs::endProgram(1);
        return false;
    }
}

int IdPeloGerador(pf::Query& qGeraId, const QString& generator)
{
    if (!pf::Connection::isKnownGenerator(generator))
        throw pf::DbError(QStringLiteral("Unknown generator %1").arg(generator));
    qGeraId.close();
    // The generator's name comes from the fixed list of the schema.
    qGeraId.setSql(QStringLiteral("SELECT GEN_ID(%1,1) AS teste FROM GeraID").arg(generator));
    qGeraId.open();
    return qGeraId.fieldByName(QStringLiteral("teste")).asInteger();
}

int TLOGON::NovoId(const QString& generator)
{
    return IdPeloGerador(QGeraId, generator);
}

QString TextoDataLog(const QDateTime& momento)
{
    if (momento.time() == QTime(0, 0))
        return momento.date().toString(QStringLiteral("dd/MM/yy"));
    return momento.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

// One insert: inside a caller's transaction the row goes with it, else it is committed at once.
static void insereLog(pf::Connection& conn, int id, const QString& historico, const QString& usuario)
{
    pf::execSql(conn, QStringLiteral("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (?, ?, ?, ?)"),
                {id, pf::cutText(TextoDataLog(pf::clockNow()), 18), pf::cutText(historico, 40),
                 pf::cutText(usuario, 15)});
}

void GravaLog(pf::Connection& conn, const QString& historico, const QString& usuario)
{
    insereLog(conn, conn.nextId(QStringLiteral("LOGS")), historico, usuario);
}

void TLOGON::GravaLog(const QString& historico, const QString& usuario)
{
    insereLog(Logon, NovoId(QStringLiteral("LOGS")), historico, usuario);
}
