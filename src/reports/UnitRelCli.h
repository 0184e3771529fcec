#pragma once
#include "reports/ListagemCadastro.h"

// The client listing: every client by code or by name.
class TFormRelCli : public TFormListaPessoa {
    Q_OBJECT
public:
    explicit TFormRelCli(QWidget* parent = nullptr);
    pf::Table& TabCliente;

protected:
    void mostraLayout() override;
};

// Its layout: the shared three-line listing.
class TFormListCliQui : public TListaPessoaQui {
public:
    explicit TFormListCliQui(TFormRelCli& selecao);
    ~TFormListCliQui() override;
};

extern TFormListCliQui* FormListCliQui;
