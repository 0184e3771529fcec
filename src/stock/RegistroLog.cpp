/*
 * Draws IDs for new rows from database generators and writes rows to LOGS. GravaLog gets an ID
 * through NovoId, which lends a query of its own to IdPeloGerador, and hands it to GravaLogComId
 * for the insert. A generator's name is checked against a fixed list before it goes into SQL text,
 * because an identifier cannot be bound as a parameter.
 */
#include "stock/RegistroLog.h"
#include "platform/data/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <QSet>

bool GeradorConhecido(const QString& generator)
{
    static const QSet<QString> conhecidos = {
        QStringLiteral("PRODUTO"), QStringLiteral("ESTFIC"), QStringLiteral("TIPO"),
        QStringLiteral("GENERO"), QStringLiteral("CLIENTE"), QStringLiteral("FORNE"),
        QStringLiteral("FORPROD"), QStringLiteral("FOTO"), QStringLiteral("COMPRAS"),
        QStringLiteral("PEDCOMPRAS"), QStringLiteral("LOGS"), QStringLiteral("SENHA")};
    return conhecidos.contains(generator.toUpper());
}

int IdPeloGerador(pf::Query& qGeraId, const QString& generator)
{
    if (!GeradorConhecido(generator))
        throw pf::DbError(QStringLiteral("Unknown generator %1").arg(generator));
    qGeraId.close();
    // The generator's name comes from the fixed list above.
    qGeraId.setSql(QStringLiteral("SELECT GEN_ID(%1,1) AS teste FROM GeraID").arg(generator));
    qGeraId.open();
    // The select gives one value per row of GeraID, so an empty table draws no ID, and going on
    // would read a field that has no row.
    if (qGeraId.isEmpty())
        throw pf::DbError(QStringLiteral("GeraID has no row"));
    return qGeraId.fieldByName(QStringLiteral("teste")).asInteger();
}

int NovoId(pf::Connection& conn, const QString& generator)
{
    pf::Query q(conn);
    return IdPeloGerador(q, generator);
}

QString TextoDataLog(const QDateTime& momento)
{
    // Milliseconds count in this test: half a second past midnight still gives the long form,
    // ending in 00:00:00.
    if (momento.time() == QTime(0, 0))
        return momento.date().toString(QStringLiteral("dd/MM/yy"));
    return momento.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

// One insert: inside a caller's transaction the row goes with it, else it is committed at once.
void GravaLogComId(pf::Connection& conn, int id, const QString& historico, const QString& usuario)
{
    // The longest date text has 17 characters, so the cut to 18 leaves it whole.
    pf::execSql(conn, QStringLiteral("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (?, ?, ?, ?)"),
                {id, pf::cutText(TextoDataLog(pf::clockNow()), 18), pf::cutText(historico, 40),
                 pf::cutText(usuario, 15)});
}

void GravaLog(pf::Connection& conn, const QString& historico, const QString& usuario)
{
    GravaLogComId(conn, NovoId(conn, QStringLiteral("LOGS")), historico, usuario);
}
