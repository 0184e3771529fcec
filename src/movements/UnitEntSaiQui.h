#pragma once
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

// The entry order printout of the invoice entry window: its item list and the firm's row.
class TFormEntSaiQui {
public:
    TFormEntSaiQui(pf::DataSet& itens, pf::DataSet& empresa);

    pf::report::Layout QuickRep1;
    pf::report::Item* QRLabelTitulo = nullptr;   // "ORDEM DE ENTRADA E SAIDA DE MERCADORIA" at design
    pf::report::Item* QRLabelQuant = nullptr;    // "Entrada" at design

    int Preview(QWidget* parent = nullptr) { return pf::report::preview(QuickRep1, parent); }

private:
    pf::report::DataSetSource m_itens;
    pf::report::DataSetSource m_empresa;
};
