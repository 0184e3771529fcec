#pragma once
#include "reports/MoldeRelatorio.h"

class TFormFicMov2;

// The stock card's layout over the selection window's TabFicha (in the order of ID): a
// running stock from the opening balance the window's saldo label carries.
class TFormFicQui : public TMoldeQui {
public:
    explicit TFormFicQui(TFormFicMov2& selecao);
    ~TFormFicQui() override;

    void FormCreate();
    bool QRBand3BeforePrint(pf::report::Band& b);   // detail
    bool QRBand4BeforePrint(pf::report::Band& b);   // summary

    pf::report::Item* QRLabelProduto = nullptr;   // "PRODUTO  : " + name
    pf::report::Item* QRLabelPeriodo = nullptr;   // the period, at the right of the product line

    double Estoque = 0;        // the running stock
    double TotalEntrada = 0;
    double TotalSaida = 0;

private:
    double saldoInicial() const;
    TFormFicMov2& m_selecao;
    TFonteDados m_ficha;
    pf::report::Item *m_entrada = nullptr, *m_saida = nullptr, *m_estoque = nullptr;
    pf::report::Item *m_totEntrada = nullptr, *m_totSaida = nullptr;
};

extern TFormFicQui* FormFicQui;
