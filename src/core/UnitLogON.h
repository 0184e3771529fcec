#pragma once
#include "platform/data/DataSet.h"

// The connection module: the one connection, the ID query and the log dataset.
class TLOGON {
public:
    explicit TLOGON(pf::Connection& conn = pf::Connection::logon());
    ~TLOGON();

    // Resolves the server address, connects, and on failure offers the local database.
    // False when the program was ended (the caller returns at once).
    bool DataModuleCreate();

    // The ID pattern: the next value of the generator through QGeraId.
    int NovoId(const QString& generator);
    // One LOGS row: DATA (date and time text), HISTORICO and USUARIO cut to their widths.
    void GravaLog(const QString& historico, const QString& usuario);

    pf::Connection& Logon;
    pf::Query QGeraId;
};

// The text of a log row's DATA: "dd/MM/yy HH:mm:ss", the date alone at exactly midnight.
QString TextoDataLog(const QDateTime& momento);
// One LOGS row on the connection: DATA (date and time text), HISTORICO and USUARIO cut to
// their widths; the ID from generator LOGS. Inside a Transaction the row goes with it.
void GravaLog(pf::Connection& conn, const QString& historico, const QString& usuario);
// The ID pattern on a given ID query: its SQL replaced by the generator's select, opened, read.
int IdPeloGerador(pf::Query& qGeraId, const QString& generator);
// The database name for a server address (empty: the local path).
QString NomeDoBanco(const QString& servidorIP);

extern TLOGON* LOGON;
