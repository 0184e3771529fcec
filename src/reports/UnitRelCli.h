#pragma once
#include "reports/ListagemCadastro.h"

// The client listing: every client by code or by name.
class TFormRelCli : public TFormListaPessoa {
    Q_OBJECT
public:
    explicit TFormRelCli(QWidget* parent = nullptr);
    pf::Table& TabCliente;
};
