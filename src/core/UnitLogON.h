#pragma once
#include "platform/data/Query.h"
#include "stock/RegistroLog.h"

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

// The database name for a server address (empty: the local path).
QString NomeDoBanco(const QString& servidorIP);

extern TLOGON* LOGON;
