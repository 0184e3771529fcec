#pragma once
// Pieces of the movement postings (single product and kit): how the figures are written,
// the negative-stock setting and the ESTFIC row.
#include "platform/data/Connection.h"

#include <QDate>
#include <QString>

namespace lancamento {

// A text that reads as a number, else 0.
double numero(const QString& texto);
// The value as the insert writes it: three decimals, halves away from zero. Throws pf::DbError
// (the database's overflow text) when the column cannot hold it.
double tresDecimais(double v);
// An integer column's value: the three-decimal value rounded half to even. Throws as above.
int inteiro(double v);
// SCL1 of the firm's row; 0 when there is none.
int scl1(pf::Connection& conn);

// Takes the product row for this transaction: another desktop's posting that takes it too waits
// for the commit, and one that took it since this transaction began makes it fail as a conflict.
void travaProduto(pf::Connection& conn, const QString& codigo);

// One ESTFIC row with the given ID (from generator ESTFIC); texts cut to their columns. Returns the ID.
struct LinhaMovimento {
    QString codigo;
    QString lote;
    QDate data;
    int cliente = 0;     // also written to NFISCAL
    QString historico;
    double entrada = 0;
    double saida = 0;
    int centroCusto = 0;
    double valor = 0;
    int pedido = 0;
};
int gravaMovimento(pf::Connection& conn, int id, const LinhaMovimento& l);

} // namespace lancamento
