/*
 * Configures a code-and-name register over GENERO and leaves its behaviour to TCadastroSimples.
 */
#include "registers/UnitCCustos.h"

namespace {

CadastroSimplesConfig configCCustos()
{
    CadastroSimplesConfig c;
    c.objectName = QStringLiteral("FormCCustos");
    c.caption = QStringLiteral(".: Centro de Custo :.");
    c.table = QStringLiteral("GENERO");
    c.sql = QStringLiteral("Select * from Genero");
    c.dataSetName = QStringLiteral("TabGenero");
    c.nameField = QStringLiteral("GENERO");
    c.nameTitle = QStringLiteral("Nomde do Centro de Custo");
    c.generator = QStringLiteral("Genero");
    c.codigoComZeros = false;
    c.reordenaAoConfirmar = false;
    return c;
}

} // namespace

// Tab belongs to the base class, so it already exists when the TabGenero reference is bound to it.
TFormCCustos::TFormCCustos(QWidget* parent) : TCadastroSimples(configCCustos(), parent), TabGenero(Tab) {}
