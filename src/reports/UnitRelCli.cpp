/*
 * Supplies the client wording and the table name CLIENTES to the shared listing window and, when
 * that window asks for its layout, previews a listing built from it.
 */
#include "reports/UnitRelCli.h"

TFormListCliQui* FormListCliQui = nullptr;

TFormRelCli::TFormRelCli(QWidget* parent)
    : TFormListaPessoa({QStringLiteral("FormRelCli"), QStringLiteral("Relação de Clientes"),
                        QStringLiteral("Listagem de Clientes"), QStringLiteral("CLIENTES"), QStringLiteral("TabCliente"),
                        QStringLiteral("Listegem de Clientes"), QStringLiteral("NOME DO CLIENTE"), false},
                       parent),
      TabCliente(Tabela)
{
}

void TFormRelCli::mostraLayout()
{
    TFormListCliQui layout(*this);
    FormListCliQui = &layout;
    layout.Preview(this);
}

TFormListCliQui::TFormListCliQui(TFormRelCli& selecao) : TListaPessoaQui(selecao)
{
}

TFormListCliQui::~TFormListCliQui()
{
    // Clears the global only while it still points here, so a pointer to another layout survives.
    if (FormListCliQui == this)
        FormListCliQui = nullptr;
}
