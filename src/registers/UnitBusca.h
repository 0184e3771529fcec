#pragma once
#include "registers/CadastroPessoa.h"

// The client search: code order; Enter closes; the code goes to CodigoSelecionado.
class TFormBusca : public TBuscaPessoa {
    Q_OBJECT
public:
    explicit TFormBusca(QWidget* parent = nullptr);
};
