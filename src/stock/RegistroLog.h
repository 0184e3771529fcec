#pragma once
#include "platform/data/Query.h"

#include <QDateTime>
#include <QString>

// New-row IDs and log rows, shared by every unit that writes.

// True for the generators of the schema (case ignored); no other name reaches SQL.
bool GeradorConhecido(const QString& generator);
// The ID pattern on a given ID query: its SQL replaced by the generator's select, opened, read.
// Throws pf::DbError for an unknown generator or a database error.
int IdPeloGerador(pf::Query& qGeraId, const QString& generator);
// The same through a query of its own on conn.
int NovoId(pf::Connection& conn, const QString& generator);

// The text of a log row's DATA: "dd/MM/yy HH:mm:ss", the date alone at exactly midnight.
QString TextoDataLog(const QDateTime& momento);
// One LOGS row on the connection: DATA (date and time text), HISTORICO and USUARIO cut to
// their widths; the ID from generator LOGS. Inside a Transaction the row goes with it.
void GravaLog(pf::Connection& conn, const QString& historico, const QString& usuario);
// The same with an ID already drawn.
void GravaLogComId(pf::Connection& conn, int id, const QString& historico, const QString& usuario);
