#pragma once
#include "reports/MoldeRelatorio.h"

class TFormBalCli;

// The client summary's layout: over TabCenCusto in the order of the date, grouped by date,
// two lines per movement, in the fixed-pitch font.
class TFormBalCliQui : public TMoldeQui {
public:
    explicit TFormBalCliQui(TFormBalCli& selecao);
    ~TFormBalCliQui() override;

    bool QRGroup1BeforePrint(pf::report::Band& b);
    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand4BeforePrint(pf::report::Band& b);
    bool QRBand5BeforePrint(pf::report::Band& b);

    pf::report::Item* QRLabelValor = nullptr;     // "CUSTO", "VALOR" or "MEDIO"
    pf::report::Item* QRLabelCliente = nullptr;   // the list's text
    pf::report::Item* QRLabelPeriodo = nullptr;   // "Periodo de ... a ..."

    double TotalDataSaida = 0;
    double TotalDataValor = 0;
    double TotalGeral = 0;

private:
    TFonteDados m_linhas;
    pf::report::Item* m_data = nullptr;
    pf::report::Item *m_saida = nullptr, *m_custo = nullptr, *m_total = nullptr;
    pf::report::Item *m_dataSaida = nullptr, *m_dataValor = nullptr, *m_geral = nullptr;
};

extern TFormBalCliQui* FormBalCliQui;
