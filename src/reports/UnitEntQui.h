#pragma once
#include "reports/MoldeRelatorio.h"

#include <QString>

class TFormEntrada;
class TFormListaMov;

// The period text the entry listing's page header prints.
extern QString PeriodoEntrada;

// The page header both movement listings share: the firm block, the title, and at the right of
// the CNPJ line "PERIODO DE" with the period label (returned).
pf::report::Item* cabecalhoListagem(TMoldeQui& layout, pf::report::Band& banda, pf::DataSet& empresa,
                                    const QString& nome);

// The entry listing's layout: runs over the selection window's QFic.
class TFormEntQui : public TMoldeQui {
public:
    explicit TFormEntQui(TFormEntrada& selecao);
    ~TFormEntQui() override;

    bool QRBand1BeforePrint(pf::report::Band& b);   // page header
    bool QRBand3BeforePrint(pf::report::Band& b);   // detail
    bool QRBand5BeforePrint(pf::report::Band& b);   // summary

    pf::report::Item* QRLabelPeriodo = nullptr;
    pf::report::Item* QRLabelProduto = nullptr;
    pf::report::Item* QRLabelLocal = nullptr;
    double Total = 0;   // value at cost

private:
    TFonteDados m_linhas;
    pf::report::Item *m_valor = nullptr, *m_entrada = nullptr, *m_total = nullptr;
};

extern TFormEntQui* FormEntQui;
