#pragma once
#include "movements/UnitInsItens.h"

// The change dialog: opens on the item under the purchase-order window's grid cursor and
// writes that row (or adds one when the order has no items); leaving the product field does
// not refill the cost.
class TFormAltItens : public TItensPedido {
    Q_OBJECT
public:
    explicit TFormAltItens(TFormCompras& compras, QWidget* parent = nullptr);
};
