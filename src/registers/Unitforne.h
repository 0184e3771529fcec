/*
 * Declares the supplier window as a thin layer over the person register.
 */
#pragma once
#include "registers/CadastroPessoa.h"

// The supplier register (FORNECEDOR).
class TFormForne : public TCadastroPessoa {
    Q_OBJECT
public:
    explicit TFormForne(QWidget* parent = nullptr);
    pf::Query& TabForne;
};
