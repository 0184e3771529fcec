#pragma once
#include "platform/data/Connection.h"

// Adds the columns that older databases lack (CODVEND, NCM, EXTENDIDA, SENHAHASH);
// an existing column is never altered. Throws pf::DbError.
void AdicionaColunasFaltantes(pf::Connection& conn);
