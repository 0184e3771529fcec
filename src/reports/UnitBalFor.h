#pragma once
#include "reports/MoldeRelatorio.h"

class TFormEstFor;

// The supplier summary's layout: over the selection window's TabCenCusto in the order of CLASSE.
class TFormBalFor : public TMoldeQui {
public:
    explicit TFormBalFor(TFormEstFor& selecao);
    ~TFormBalFor() override;

    bool QRBand3BeforePrint(pf::report::Band& b);   // detail
    bool QRBand5BeforePrint(pf::report::Band& b);   // summary

    pf::report::Item* QRLabelValor = nullptr;       // "Custo", "Venda" or "Medio"
    pf::report::Item* QRLabelFornecedor = nullptr;  // "FORNECEDOR " + the list's text

    double TotalEntradas = 0;
    double TotalSaidas = 0;

private:
    TFonteDados m_linhas;
    pf::report::Item *m_entrada = nullptr, *m_saida = nullptr, *m_custo = nullptr;
    pf::report::Item *m_totEntrada = nullptr, *m_totSaida = nullptr;
};

extern TFormBalFor* FormBalFor;
