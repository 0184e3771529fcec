#pragma once
#include "reports/MoldeRelatorio.h"

class TFormDatValid;

// The validity report's layout over the selection window's QProd (in the order of Classe).
class TFormDatValidQ : public TMoldeQui {
public:
    explicit TFormDatValidQ(TFormDatValid& selecao);
    ~TFormDatValidQ() override;

private:
    TFonteDados m_prod;
};

extern TFormDatValidQ* FormDatValidQ;
