#pragma once
#include "reports/MoldeRelatorio.h"

class TFormImpRap;

// The stock position's report layout: runs over the selection window's rela (in the order of
// CLASSE), grouped by CLASSE, with the firm block from its TabEmpresa and group names from
// its TabTipos.
class TFormRapQui : public TMoldeQui {
public:
    explicit TFormRapQui(TFormImpRap& selecao);
    ~TFormRapQui() override;

    void FormCreate();
    bool QRGroup1BeforePrint(pf::report::Band& b);
    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand4BeforePrint(pf::report::Band& b);
    bool QRBand5BeforePrint(pf::report::Band& b);

    // Run-time captions.
    pf::report::Item* QRLabelData = nullptr;    // the date of the selection
    pf::report::Item* QRLabelValor = nullptr;   // value column: "CUSTO", "VENDA" or "Medio"

    // The totals: line, group quantity, group value, grand value.
    double TotalLinha = 0;
    double TotalGrupoQuant = 0;
    double TotalGrupoValor = 0;
    double TotalGeral = 0;

private:
    TFormImpRap& m_selecao;
    pf::report::DataSetSource m_rela;
    pf::report::Item *m_classe = nullptr, *m_nomeGrupo = nullptr;
    pf::report::Item *m_estoque = nullptr, *m_custo = nullptr, *m_total = nullptr;
    pf::report::Item *m_grupoQuant = nullptr, *m_grupoValor = nullptr, *m_geral = nullptr;
};

extern TFormRapQui* FormRapQui;
