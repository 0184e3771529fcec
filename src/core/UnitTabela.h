#pragma once
#include "platform/data/Query.h"

// The shared tables module: datasets that several windows share, and its own ID query.
class TTabela {
public:
    explicit TTabela(pf::Connection& conn = pf::Connection::logon());
    int NovoId(const QString& generator);

    pf::Table TabProd;
    pf::Table TabSenha;
    pf::Table TabEmpresa;
    pf::Table TabkitMaster;
    pf::Table TabKitProd;
    pf::Query QGeraId;
};

extern TTabela* Tabela;
