#include "reports/UnitRelFor.h"

TFormRelFor::TFormRelFor(QWidget* parent)
    : TFormListaPessoa({QStringLiteral("FormRelFor"), QStringLiteral("Relacao de Fornecedor"),
                        QStringLiteral("Listagem de Fornecedor"), QStringLiteral("FORNECEDOR"),
                        QStringLiteral("TabForne"), QStringLiteral("Controle de Estoque - Listegem de Fornecedores"),
                        QStringLiteral("NOME DO FORNECEDOR"), true},
                       parent),
      TabForne(Tabela)
{
}
