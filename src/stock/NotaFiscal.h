#pragma once
#include "platform/data/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

// The invoice runs: many items booked in one go as ESTFIC rows, with the products' stored
// quantity ESTGERAL (and, on an entry, the costs) updated, and the purchase order named by the
// invoice consumed. Each run is one unit of work (ExecutaUnidade) over everything it writes: on any
// error nothing is written. The quantity and cost of each item are taken to three decimals first
// and those figures go to the row, ESTGERAL and MEDIO alike. A document, remark or code with a
// character the database cannot store is refused before anything is written, naming it. An item
// the database refuses gives MensagemItemRecusado and the database's message below it.

struct ItemNota {
    QString codigo;       // product code as listed
    double quantidade = 0;
    double valor = 0;     // unit cost
    QVariant venda;       // unit sale price; null: none (an imported item)
};

struct DadosNota {
    QString documento;    // the document number as typed
    QDate data;           // the movement date (the window puts today in for a bad one)
    QString observacao;   // the remark / history
    int fornecedor = 0;   // entry: the supplier code (ESTFIC.PEDIDO)
    int centroCusto = 0;  // exit: the cost-centre code
    int cliente = 0;      // exit: the client code
    int pedido = 0;       // purchase order consumed; 0: none
    QVector<ItemNota> itens;
};

// HISTORICO of an entry row: "NF:" + trimmed document + " OBS:" + remark (not yet cut).
QString HistoricoEntrada(const QString& documento, const QString& observacao);
// HISTORICO of an exit row: as the entry's, or " OBS:" + remark when the document is blank.
QString HistoricoSaida(const QString& documento, const QString& observacao);
// NFISCAL of a row: the document when it reads as a number within the integer column
// (rounded half to even), else null.
QVariant NumeroNota(const QString& documento);

// True when the value can be stored in a NUMERIC(15,3) column (the driver would store a
// value beyond it wrapped, and report success).
bool CabeNumerico(double v);
// The same for an INTEGER column, after rounding half to even.
bool CabeInteiro(double v);

// The balance the entry's average cost uses: entries minus exits of every ESTFIC row of the
// product, whatever its date, taken to three decimals (halves away from zero).
double SaldoTodasAsDatas(pf::Connection& conn, const QString& codigo);

// Entry: per item an ESTFIC entry row; MEDIO := (S x MEDIO + Q x C) / (Q + S) with S the
// balance above read in the transaction (unchanged when Q + S is 0), ESTGERAL += Q, CUSTO := C,
// VALOR := the sale price when the item has one. Then the order's row and lines are deleted.
// An empty MEDIO counts as the product's CUSTO. A quantity or cost beyond its column is refused
// with the database's overflow text. Returns the attempts made.
int ProcessaEntrada(pf::Connection& conn, const DadosNota& nota);

// Exit: per item an ESTFIC exit row and ESTGERAL -= Q; no cost changes; no stock test.
// Then the order's row and lines are deleted.
int ProcessaSaida(pf::Connection& conn, const DadosNota& nota);

// "No item was posted: the database refused item n (code c)".
QString MensagemItemRecusado(int item, const QString& codigo);
