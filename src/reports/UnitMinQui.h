#pragma once
#include "reports/MoldeRelatorio.h"

class TFormEstMin;

// The minimum-stock list's layout over the selection window's TabProd (in the order of
// Classe): stock and minimum in the fields' own number display; the "CUSTO" column is empty.
class TFormMinQui : public TMoldeQui {
public:
    explicit TFormMinQui(TFormEstMin& selecao);
    ~TFormMinQui() override;

private:
    TFonteDados m_prod;
};

extern TFormMinQui* FormMinQui;
