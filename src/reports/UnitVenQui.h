#pragma once
#include "reports/ListagemCadastro.h"

class TFormVenda;

// The sale-price table's layout over the window's QProd, grouped by Classe.
class TFormVenQui : public TMoldeQui {
public:
    explicit TFormVenQui(TFormVenda& selecao);
    bool QRGroup1BeforePrint(pf::report::Band& b);

private:
    TFormVenda& m_selecao;
    TFonteDados m_linhas;
    LinhaGrupo m_grupo;
};
