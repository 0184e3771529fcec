/*
 * Sets up the register of product groups: the constructor hands one filled configuration to the
 * shared register window, and TabTipos is another name for the base's Tab, so both reach the same
 * dataset.
 */
#include "registers/UnitTipos.h"

namespace {

CadastroSimplesConfig configTipos()
{
    CadastroSimplesConfig c;
    c.objectName = QStringLiteral("FormTipos");
    c.caption = QStringLiteral(".: Grupos / Família :.");
    c.table = QStringLiteral("TIPOS");
    c.sql = QStringLiteral("Select * from Tipos");
    c.dataSetName = QStringLiteral("TabTipos");
    c.nameField = QStringLiteral("NOME");
    c.nameTitle = QStringLiteral("NOME");
    c.generator = QStringLiteral("Tipo");
    c.codigoComZeros = true;
    c.reordenaAoConfirmar = true;
    return c;
}

} // namespace

TFormTipos::TFormTipos(QWidget* parent) : TCadastroSimples(configTipos(), parent), TabTipos(Tab) {}
