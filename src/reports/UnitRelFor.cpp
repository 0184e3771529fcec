/*
 * Sets up the shared listing window for the table FORNECEDOR and previews a layout that lives only
 * as long as the call.
 */
#include "reports/UnitRelFor.h"

TFormForQui* FormForQui = nullptr;

TFormRelFor::TFormRelFor(QWidget* parent)
    : TFormListaPessoa({QStringLiteral("FormRelFor"), QStringLiteral("Relacao de Fornecedor"),
                        QStringLiteral("Listagem de Fornecedor"), QStringLiteral("FORNECEDOR"),
                        QStringLiteral("TabForne"), QStringLiteral("Controle de Estoque - Listegem de Fornecedores"),
                        QStringLiteral("NOME DO FORNECEDOR"), true},
                       parent),
      TabForne(Tabela)
{
}

void TFormRelFor::mostraLayout()
{
    TFormForQui layout(*this);
    // The global points at a local object, whose destructor resets it on every way out of this
    // function.
    FormForQui = &layout;
    layout.Preview(this);
}

TFormForQui::TFormForQui(TFormRelFor& selecao) : TListaPessoaQui(selecao)
{
}

TFormForQui::~TFormForQui()
{
    if (FormForQui == this)
        FormForQui = nullptr;
}
