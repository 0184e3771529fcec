#pragma once
#include "platform/report/DataSetSource.h"
#include "platform/report/Layout.h"

class TTabela;

// The kit's technical sheet "FICHA TÉCNICA": the components of the kit on show (the shared
// TabKitProd as the kit window leaves it) with quantity, unit cost and line cost, the total of
// the composition and the kit's value. Opens Tabela's TabEmpresa while it lives.
class TFormImpPratoQui {
public:
    explicit TFormImpPratoQui(TTabela& tabela);
    ~TFormImpPratoQui();
    TFormImpPratoQui(const TFormImpPratoQui&) = delete;
    TFormImpPratoQui& operator=(const TFormImpPratoQui&) = delete;

    pf::report::Layout QuickRep1;
    pf::report::Item* QRLabelProduto = nullptr;   // "Produto" caption: code " / " name
    pf::report::Item* QRCustoTotal = nullptr;     // "Custo Total": the kit's VALOT

    // The running cost of the composition; 0 at creation and after the summary.
    double TotalComposicao = 0;

    void FormCreate();
    bool QRBand3BeforePrint(pf::report::Band& b);   // detail
    bool QRBand4BeforePrint(pf::report::Band& b);   // summary

    int Preview(QWidget* parent = nullptr);

private:
    TTabela& m_tabela;
    pf::report::DataSetSource m_componentes;
    pf::report::DataSetSource m_firma;
    pf::report::Item *m_quant = nullptr, *m_custo = nullptr, *m_total = nullptr;
    pf::report::Item *m_totalGeral = nullptr, *m_custoComposicao = nullptr;
};
