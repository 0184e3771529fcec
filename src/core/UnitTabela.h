#pragma once
#include "platform/data/Query.h"
#include "stock/LancamentoKit.h"

// The shared tables module: datasets that several windows share, and its own ID query.
class TTabela {
public:
    explicit TTabela(pf::Connection& conn = pf::Connection::logon());
    int NovoId(const QString& generator);

    // TabKitProd reopened on the components of one kit (exact code), on its first row.
    void FiltraComponentes(const QString& codigoKit);
    // The components of a kit, in TabKitProd's order; leaves TabKitProd on that kit.
    QVector<ComponenteKit> ComponentesDoKit(const QString& codigoKit);

    pf::Table TabProd;
    pf::Table TabSenha;
    pf::Table TabEmpresa;
    pf::Table TabkitMaster;
    // The components of one kit: "CODIGO = ?" bound to the kit's code (the kit window binds it
    // through its master-detail link, the others through FiltraComponentes).
    pf::Query TabKitProd;
    pf::Query QGeraId;
};

extern TTabela* Tabela;
