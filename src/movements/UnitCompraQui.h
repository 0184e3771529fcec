#pragma once
#include "platform/report/Report.h"

class TFormCompras;

// The purchase-order printout: the current order of the purchase-order window, one detail band
// per item, the window's three figures in the summary.
class TFormCompraQui {
public:
    // temFornecedor: the window's TabForne stands on the order's supplier (else the block is empty).
    TFormCompraQui(TFormCompras& compras, bool temFornecedor);

    pf::report::Layout QuickRep1;
    pf::report::Item* QRLabelSubTotal = nullptr;
    pf::report::Item* QRLabelIpi = nullptr;
    pf::report::Item* QRLabelTotal = nullptr;

    int Preview(QWidget* parent = nullptr) { return pf::report::preview(QuickRep1, parent); }

private:
    TFormCompras& m_compras;
    pf::report::DataSetSource m_itens;
    pf::report::DataSetSource m_pedido;
    pf::report::DataSetSource m_empresa;
    pf::report::DataSetSource m_forne;
    pf::report::MemoryRowSource m_semForne;
};
