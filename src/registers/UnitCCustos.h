/*
 * Declares a register that adds only a constructor and a reference.
 */
#pragma once
#include "registers/CadastroSimples.h"

// The cost-centre register (GENERO).
class TFormCCustos : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TFormCCustos(QWidget* parent = nullptr);
    // Another name for the inherited Tab, not a second dataset.
    pf::Query& TabGenero;
};
