#pragma once
#include "reports/MoldeRelatorio.h"

class TFormBalMen;

// The monthly balance's layout over the selection window's rela (in the order of CLASSE,
// then of insertion), grouped by Classe.
class TFormBal : public TMoldeQui {
public:
    explicit TFormBal(TFormBalMen& selecao);
    ~TFormBal() override;

    void FormCreate();
    bool QRGroup1BeforePrint(pf::report::Band& b);
    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand4BeforePrint(pf::report::Band& b);
    bool QRBand5BeforePrint(pf::report::Band& b);

    pf::report::Item* QRLabelValor = nullptr;     // "Custo", "Venda" or "Medio"
    pf::report::Item* QRLabelPeriodo = nullptr;   // "start a end"

    double TotalGeral = 0;
    double TotalEntrada = 0;
    double TotalSaida = 0;
    double TotalGrupo = 0;

private:
    TFonteDados m_rela;
    pf::report::Item *m_ant = nullptr, *m_ent = nullptr, *m_sai = nullptr, *m_atual = nullptr;
    pf::report::Item *m_custo = nullptr, *m_total = nullptr;
    pf::report::Item *m_gEnt = nullptr, *m_gSai = nullptr, *m_gTotal = nullptr, *m_geral = nullptr;
};

extern TFormBal* FormBal;
