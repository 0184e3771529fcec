#pragma once
#include "reports/ListagemCadastro.h"

// The supplier listing: every supplier by code or by name.
class TFormRelFor : public TFormListaPessoa {
    Q_OBJECT
public:
    explicit TFormRelFor(QWidget* parent = nullptr);
    pf::Table& TabForne;

protected:
    void mostraLayout() override;
};

// Its layout: the shared three-line listing.
class TFormForQui : public TListaPessoaQui {
public:
    explicit TFormForQui(TFormRelFor& selecao);
    ~TFormForQui() override;
};

extern TFormForQui* FormForQui;
