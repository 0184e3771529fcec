#include "reports/UnitRelCli.h"

TFormRelCli::TFormRelCli(QWidget* parent)
    : TFormListaPessoa({QStringLiteral("FormRelCli"), QStringLiteral("Relação de Clientes"),
                        QStringLiteral("Listagem de Clientes"), QStringLiteral("CLIENTES"), QStringLiteral("TabCliente"),
                        QStringLiteral("Listegem de Clientes"), QStringLiteral("NOME DO CLIENTE"), false},
                       parent),
      TabCliente(Tabela)
{
}
