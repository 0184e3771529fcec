/*
 * Configures the client search: configBusca fills in the settings and the constructor passes them
 * to TBuscaPessoa, which does the work.
 */
#include "registers/UnitBusca.h"

namespace {

BuscaPessoaConfig configBusca()
{
    BuscaPessoaConfig c;
    c.objectName = QStringLiteral("FormBusca");
    c.caption = QStringLiteral("Busca");
    c.sql = QStringLiteral("Select * from Clientes\norder by codigo");
    c.ordemNome = false;
    c.fechaDuploClique = false;
    c.dicaEdit = QStringLiteral("Digite o nome ou somente parte dele");
    return c;
}

} // namespace

TFormBusca::TFormBusca(QWidget* parent) : TBuscaPessoa(configBusca(), parent) {}
