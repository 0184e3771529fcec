#pragma once
#include "reports/ListagemCadastro.h"

// The supplier listing: every supplier by code or by name.
class TFormRelFor : public TFormListaPessoa {
    Q_OBJECT
public:
    explicit TFormRelFor(QWidget* parent = nullptr);
    pf::Table& TabForne;
};
