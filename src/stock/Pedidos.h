#pragma once
#include "platform/data/Connection.h"

// Purchase orders (COMPRAS) and their lines (COMPPED, linked by CODPED = the order's CODIGO).

struct PedidoNovo {
    int id = 0;           // COMPRAS.ID, from generator Compras
    int codigo = 0;       // the order number (the new SCL5)
    int tentativas = 0;   // transactions started (more than 1 after update conflicts)
};

// A new order: SCL5 of the firm's row raised by one (an empty SCL5 counts as 0), past any number
// an order already holds, written back and taken as the CODIGO of a new COMPRAS row, all in one
// unit of work (ExecutaUnidade), so two desktops never take the same number. Throws pf::DbError
// (nothing written).
PedidoNovo NovoPedido(pf::Connection& conn);

// Deletes the order's lines and the order row(s) with this number in one transaction.
// Throws pf::DbError (nothing deleted).
void ExcluiPedido(pf::Connection& conn, int codigo);
