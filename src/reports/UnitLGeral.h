#pragma once
#include "reports/ListagemCadastro.h"

class TFormListGeral;

// The general product listing's layout over the window's QProd, grouped by Classe.
class TFormLGeral : public TMoldeQui {
public:
    explicit TFormLGeral(TFormListGeral& selecao);
    void FormCreate();
    bool QRGroup1BeforePrint(pf::report::Band& b);

private:
    TFormListGeral& m_selecao;
    TFonteDados m_linhas;
    LinhaGrupo m_grupo;
};
