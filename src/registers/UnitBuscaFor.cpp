/*
 * Configures the supplier search by passing a filled-in settings record to TBuscaPessoa.
 */
#include "registers/UnitBuscaFor.h"

namespace {

BuscaPessoaConfig configBuscaFor()
{
    BuscaPessoaConfig c;
    c.objectName = QStringLiteral("FormBuscaFor");
    c.caption = QStringLiteral("Localiza Fornecedor");
    c.sql = QStringLiteral("Select * from Fornecedor\norder by codigo");
    // The statement sorts by code; this flag asks for name order.
    c.ordemNome = true;
    c.fechaDuploClique = true;
    return c;
}

} // namespace

TFormBuscaFor::TFormBuscaFor(QWidget* parent) : TBuscaPessoa(configBuscaFor(), parent) {}
