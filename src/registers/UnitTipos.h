#pragma once
#include "registers/CadastroSimples.h"

// The product groups / families register (TIPOS).
class TFormTipos : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TFormTipos(QWidget* parent = nullptr);
    pf::Query& TabTipos;
};
