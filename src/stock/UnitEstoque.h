#pragma once
#include "platform/data/Connection.h"

#include <QDate>
#include <QtGlobal>

// The stock of a product: entries minus exits of its ESTFIC rows dated from 1 January 2001
// to ate (both included); an empty sum counts as 0.
// The quantity columns hold three decimals: a stock is compared in thousandths, so that the
// difference of two sums (10,1 - 9,8) is the 0,3 the window shows.
qint64 EmMilesimos(double v);
double TresDecimaisSaldo(double v);
struct SaldoEstoque {
    double tent = 0;
    double tsai = 0;
    double saldo() const { return TresDecimaisSaldo(tent - tsai); }
};
// A code longer than PRODUTOS.CODIGO names no product (the database would refuse the value).
bool CodigoCabe(pf::Connection& conn, const QString& codigo);
SaldoEstoque SomaEstoque(pf::Connection& conn, const QString& codigo, const QDate& ate);
double EstoqueProduto(pf::Connection& conn, const QString& codigo, const QDate& ate);
double EstoqueProduto(pf::Connection& conn, const QString& codigo);   // up to today
// The same for one batch, compared exactly as typed.
double EstoqueLote(pf::Connection& conn, const QString& codigo, const QString& lote, const QDate& ate);
double EstoqueLote(pf::Connection& conn, const QString& codigo, const QString& lote);

// Every movement row without a batch (NULL or empty) gets the batch "0"; each statement
// is committed on its own unless a transaction is open.
void CorrigeLotesVazios(pf::Connection& conn);
