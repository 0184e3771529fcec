#pragma once
#include "reports/MoldeRelatorio.h"

#include <QString>

class TFormInve;

// The inventory date of the run, read by the page header.
extern QString DataInventario;

// The inventory's layout over the selection window's QProd, grouped by Classe. The page label
// counts the pages of the group under way at the page's top from "Pagina :0001"; the first page
// and a page that a new group opens read 0001.
class TFormInvQui : public TMoldeQui {
public:
    explicit TFormInvQui(TFormInve& selecao);
    ~TFormInvQui() override;

    void FormCreate();
    bool QRBand2BeforePrint(pf::report::Band& b);   // page header
    bool QRBand3BeforePrint(pf::report::Band& b);   // detail
    bool QRBand5BeforePrint(pf::report::Band& b);   // group footer
    bool QRBand4BeforePrint(pf::report::Band& b);   // summary

    pf::report::Item* QRLabelBase = nullptr;   // "C.Medio", "Custo" or "Venda"

    int Pagina = 1;            // the label of the page being headed
    double TotalGrupo = 0;
    double TotalGeral = 0;

private:
    TFonteDados m_prod;
    int m_inicioGrupo = 1;     // the page on which the group under way began
    bool m_semGrupo = true;    // no group under way: before the first, or after a footer
    pf::report::Item *m_data = nullptr, *m_pagina = nullptr;
    pf::report::Item *m_qtd = nullptr, *m_unit = nullptr, *m_saldo = nullptr;
    pf::report::Item *m_grupo = nullptr, *m_geral = nullptr;
};

extern TFormInvQui* FormInvQui;
