#pragma once
#include "registers/CadastroPessoa.h"

// The client register (CLIENTES). The "Fone" field is bound to FAX.
class TFormCliente : public TCadastroPessoa {
    Q_OBJECT
public:
    explicit TFormCliente(QWidget* parent = nullptr);
    pf::Query& TabCliente;
};
