#pragma once
#include "reports/MoldeRelatorio.h"

class TFormBalCen;

// The cost-centre summary's layout: over TabCenCusto by group code and name, grouped by
// the group code, with group names from the selection window's TabTipos.
class TFormBalCenQui : public TMoldeQui {
public:
    explicit TFormBalCenQui(TFormBalCen& selecao);
    ~TFormBalCenQui() override;

    bool QRGroup1BeforePrint(pf::report::Band& b);
    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand4BeforePrint(pf::report::Band& b);
    bool QRBand5BeforePrint(pf::report::Band& b);

    pf::report::Item* QRLabelPeriodo1 = nullptr;   // at the right of the CIDADE line
    pf::report::Item* QRLabelPeriodo2 = nullptr;   // at the right of the cost-centre line
    pf::report::Item* QRLabelCentro = nullptr;     // the list's text
    pf::report::Item* QRLabelValor = nullptr;      // "Custo", "Venda" or "Medio"

    double TotalGrupoSaida = 0;
    double TotalGrupoValor = 0;
    double TotalGeral = 0;

private:
    TFormBalCen& m_selecao;
    TFonteDados m_linhas;
    pf::report::Item *m_classe = nullptr, *m_nomeGrupo = nullptr;
    pf::report::Item *m_saida = nullptr, *m_custo = nullptr, *m_total = nullptr;
    pf::report::Item *m_grupoSaida = nullptr, *m_grupoValor = nullptr, *m_geral = nullptr;
};

extern TFormBalCenQui* FormBalCenQui;
