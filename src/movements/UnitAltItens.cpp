/*
 * Selects the change mode of TItensPedido by passing Modo::Alterar.
 */
#include "movements/UnitAltItens.h"

TFormAltItens::TFormAltItens(TFormCompras& compras, QWidget* parent)
    : TItensPedido(compras, Modo::Alterar, parent)
{
}
