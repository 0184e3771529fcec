#pragma once
#include "reports/MoldeRelatorio.h"

class TFormContar;

// The count sheet's layout over the selection window's rela (in the order of INDEX),
// grouped by Classe; a line at the right of each product for the counted quantity.
class TFormConQui : public TMoldeQui {
public:
    explicit TFormConQui(TFormContar& selecao);
    ~TFormConQui() override;

    bool QRBand3BeforePrint(pf::report::Band& b);   // detail

private:
    TFonteDados m_rela;
    pf::report::Item *m_minimo = nullptr, *m_atual = nullptr;
};

extern TFormConQui* FormConQui;
