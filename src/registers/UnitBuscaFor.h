#pragma once
#include "registers/CadastroPessoa.h"

// The supplier search: name order; Enter or a double click closes; the code goes to CodigoSelecionado.
class TFormBuscaFor : public TBuscaPessoa {
    Q_OBJECT
public:
    explicit TFormBuscaFor(QWidget* parent = nullptr);
};
