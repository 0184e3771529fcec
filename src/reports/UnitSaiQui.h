#pragma once
#include "reports/MoldeRelatorio.h"

#include <QString>

class TFormRelSai;

// The period text the exit listing's page header prints.
extern QString PeriodoSaida;

// The exit listing's layout: runs over the selection window's QFic.
class TFormSaiQui : public TMoldeQui {
public:
    explicit TFormSaiQui(TFormRelSai& selecao);
    ~TFormSaiQui() override;

    bool QRBand3BeforePrint(pf::report::Band& b);
    bool QRBand5BeforePrint(pf::report::Band& b);

    pf::report::Item* QRLabelPeriodo = nullptr;
    double TotalVenda = 0;
    double TotalCusto = 0;
    double TotalQuant = 0;

private:
    TFonteDados m_linhas;
    pf::report::Item* m_nome = nullptr;
    pf::report::Item *m_venda = nullptr, *m_custo = nullptr, *m_saida = nullptr;
    pf::report::Item *m_totVenda = nullptr, *m_totCusto = nullptr, *m_totQuant = nullptr;
};

extern TFormSaiQui* FormSaiQui;
