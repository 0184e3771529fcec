#pragma once
#include "platform/data/DataSet.h"
#include "stock/LancamentoKit.h"

// The shared tables module: datasets that several windows share, and its own ID query.
class TTabela {
public:
    explicit TTabela(pf::Connection& conn = pf::Connection::logon());
    int NovoId(const QString& generator);

    // TabKitProd filtered to the components of one kit (exact code), on its first row;
    // opened when closed.
    void FiltraComponentes(const QString& codigoKit);
    // The components of a kit, in TabKitProd's order; leaves TabKitProd filtered to the kit.
    QVector<ComponenteKit> ComponentesDoKit(const QString& codigoKit);

    pf::Table TabProd;
    pf::Table TabSenha;
    pf::Table TabEmpresa;
    pf::Table TabkitMaster;
    pf::Table TabKitProd;
    pf::Query QGeraId;
};

extern TTabela* Tabela;
