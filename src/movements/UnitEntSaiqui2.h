#pragma once
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

// The exit order printout of the invoice exit window: its item list, the firm's row, the cost
// centre and client lines, and the order's total (the same on every generation).
class TFormEntSaiqui2 {
public:
    TFormEntSaiqui2(pf::DataSet& itens, pf::DataSet& empresa);

    pf::report::Layout QuickRep1;
    pf::report::Item* QRLabelTitulo = nullptr;      // "ORDEM DE ENTRADA E SAIDA DE MERCADORIA"
    pf::report::Item* QRLabelQuant = nullptr;       // "Entrada"
    pf::report::Item* QRLabelCentro = nullptr;      // "OBSERVACAO": the cost-centre line
    pf::report::Item* QRLabelCliente = nullptr;     // "CLIENTE"
    pf::report::Item* QRLabelData = nullptr;        // "CLIENTE", at the right
    pf::report::Item* QRLabelObs = nullptr;         // "Observação": the remark line
    pf::report::Item* QRLabelAssinatura2 = nullptr; // "Almoxarife" under the second line

    double Total = 0;
    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand4BeforePrint(pf::report::Band& b);

    int Preview(QWidget* parent = nullptr) { return pf::report::preview(QuickRep1, parent); }

private:
    pf::report::DataSetSource m_itens;
    pf::report::DataSetSource m_empresa;
    pf::report::Item* m_total = nullptr;
};
