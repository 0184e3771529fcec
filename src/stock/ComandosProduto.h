#pragma once
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"

// The product window's commands that work on the database alone.

// The width of PRODUTOS.CODIGO as the database declares it (14 when it cannot be read).
// A longer code names no product: the database refuses it even as a bound value.
int LarguraCodigo(pf::Connection& conn);

// The largest product code that reads as a whole number, or 0 when none is above 0.
qint64 MaiorCodigoNumerico(pf::Connection& conn);
// The proposal of the automatic numbering: the largest numeric code plus one, "#0".
QString ProximoCodigo(pf::Connection& conn);

// Deletes the product's movements and the product in one transaction. Throws pf::DbError.
void ExcluiProduto(pf::Connection& conn, int id, const QString& codigo);

// Copies NOME, REFERENCIA, CLASSE, UNIDADE, FORNECEDOR, IMPFISCAL, LOCACAO, CUSTO, VALOR, COR,
// GARANTIA, NUMERO and VALIDADE of the product stored with exactly this code onto the current
// row of destino (left in edit state). False, changing nothing, when no product has the code.
bool CopiaProduto(pf::Connection& conn, const QString& codigoOrigem, pf::DataSet& destino);

// The name of the product stored with exactly this code; false when none is (a code longer
// than the column names none). Throws pf::DbError.
bool NomeDoProduto(pf::Connection& conn, const QString& codigo, QString* nome);
