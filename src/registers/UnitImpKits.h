#pragma once
#include "platform/report/DataSetSource.h"
#include "platform/report/Layout.h"

class TTabela;

// The list of all kits "RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS": the shared TabkitMaster
// (in the order it stands) with a sub-detail of each kit's components from TabKitProd, which
// is filtered to each kit as its band has printed. Opens Tabela's TabEmpresa while it lives.
class TFormImpKits {
public:
    explicit TFormImpKits(TTabela& tabela);
    ~TFormImpKits();
    TFormImpKits(const TFormImpKits&) = delete;
    TFormImpKits& operator=(const TFormImpKits&) = delete;

    pf::report::Layout QuickRep1;

    void QRBand3AfterPrint(pf::report::Band& b);   // detail: the kit's components follow

    int Preview(QWidget* parent = nullptr);

private:
    TTabela& m_tabela;
    pf::report::DataSetSource m_kits;
    pf::report::DataSetSource m_componentes;
    pf::report::DataSetSource m_firma;
};
