#pragma once
#include "platform/data/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

// Movement sums per product code, one grouped pass over ESTFIC per call.
//
// The grouping key is "codigo || ''": grouping by CODIGO itself makes Firebird walk the CODIGO
// index and read the table in code order, several times slower than a sort of its natural
// order; "data + 0" keeps the date condition off the DATA index for the same reason.
struct SomaCodigo {
    QString codigo;   // as stored (not trimmed)
    QVariant tent;    // null: no entries in the rows summed
    QVariant tsai;
};

// The rows dated from de to ate, both included; an invalid date leaves that side open (both
// invalid: every row, whatever its date). In code order.
QVector<SomaCodigo> SomasPorCodigo(pf::Connection& conn, const QDate& de, const QDate& ate);
// The statement SomasPorCodigo runs (bound: de, then ate, where valid).
QString SqlSomasPorCodigo(bool comInicio, bool comFim);
// The same sums of a short period (bound: de, then ate) through the DATA index, which reads only
// the period's rows; over most of the ledger the sort of the natural order above is faster.
QString SqlSomasDoPeriodo();

// The inventory: ESTGERAL of every product becomes 0, then the stock of the products with
// movements from 1 January 2001 to ate (entries minus exits; an empty sum counts as 0).
// One transaction: on an error nothing changes (throws pf::DbError).
void RecalculaEstGeral(pf::Connection& conn, const QDate& ate);
// The statement that writes the sums (bound: the start and end dates).
QString SqlRecalculaEstGeral();

// The validity run: ESTOQUE of every product whose VALIDADE lies from 1 January 2001 to ate
// becomes its stock over all its movements (0 without any). One transaction (throws pf::DbError).
void GravaEstoqueValidade(pf::Connection& conn, const QDate& ate);
QString SqlGravaEstoqueValidade();
