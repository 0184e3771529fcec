/*
 * Looks up each listed column in Firebird's system table and adds it with ALTER TABLE when no row
 * is found, so a second run adds nothing. Atualiza does the lookups and Atualiza2 the changes, and
 * the connection is reopened at the end in either case.
 */
#include "stock/SchemaPass.h"
#include "platform/data/Query.h"

void AdicionaColunasFaltantes(pf::Connection& conn)
{
    struct Passo { const char* tabela; const char* coluna; const char* tipo; };
    static const Passo passos[] = {
        {"TOLVARO", "CODVEND", "INTEGER"},
        {"PRODUTOS", "NCM", "VARCHAR(8)"},
        {"PRODUTOS", "EXTENDIDA", "VARCHAR(60)"},
        {"TOLVARO", "SENHAHASH", "VARCHAR(128)"},
    };
    pf::Query Atualiza(conn);
    pf::Query Atualiza2(conn);
    for (const Passo& p : passos) {
        Atualiza.close();
        Atualiza.setSql(QStringLiteral("select * from rdb$relation_fields  where RDB$RELATION_FIELDS.rdb$relation_name = :TABELA"
                                       " AND  RDB$RELATION_FIELDS.RDB$FIELD_NAME = :COLUNA"));
        // The system table holds unquoted names in upper case and the comparison is exact, so a
        // lower-case name in passos would look missing on every run and its ALTER would fail once
        // the column exists.
        Atualiza.bind(QStringLiteral("TABELA"), QString::fromLatin1(p.tabela));
        Atualiza.bind(QStringLiteral("COLUNA"), QString::fromLatin1(p.coluna));
        Atualiza.open();
        if (Atualiza.isEmpty()) {
            Atualiza2.close();
            // Table, column and type come from the fixed list above.
            Atualiza2.setSql(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                 .arg(QString::fromLatin1(p.tabela), QString::fromLatin1(p.coluna),
                                      QString::fromLatin1(p.tipo)));
            Atualiza2.execSql();
        }
    }
    Atualiza.close();
    // Column lists read before the change are stale.
    conn.reopen();
}
