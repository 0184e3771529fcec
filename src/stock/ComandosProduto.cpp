/*
 * Runs the product commands directly against PRODUTOS and ESTFIC, without any window. The declared
 * width of CODIGO acts as a gate: the copy and the name lookup reject a longer code before
 * querying. Automatic numbering reads the codes as text and picks out the numeric ones. Database
 * errors pass to the caller, except while the width is being read.
 */
#include "stock/ComandosProduto.h"
#include "platform/data/Query.h"
#include "platform/system/Formats.h"

int LarguraCodigo(pf::Connection& conn)
{
    // A failed read is swallowed on purpose: the caller then gets the fallback width instead of an
    // exception.
    try {
        for (const pf::ColumnInfo& c : conn.columns(QStringLiteral("PRODUTOS")))
            if (c.name == QLatin1String("CODIGO") && c.charLength > 0)
                return c.charLength;
    } catch (const pf::DbError&) {
    }
    return 14;
}

qint64 MaiorCodigoNumerico(pf::Connection& conn)
{
    qint64 maior = 0;
    for (const auto& r : pf::selectRows(conn, QStringLiteral("select codigo from produtos"))) {
        if (r.isEmpty() || r[0].isNull())
            continue;
        // Codes that do not parse as integers are skipped, and the start at 0 keeps negative ones
        // from counting: 7, AB-1 and 120 give 120.
        if (const auto n = pf::parseInt(r[0].toString()))
            maior = qMax<qint64>(maior, *n);
    }
    return maior;
}

QString ProximoCodigo(pf::Connection& conn)
{
    // With 120 as the largest code this gives "121", and with no numeric code "1". Nothing is
    // reserved, so the proposal stays the same until a higher code is stored.
    return pf::formatMask(QStringLiteral("#0"), double(MaiorCodigoNumerico(conn) + 1));
}

void ExcluiProduto(pf::Connection& conn, int id, const QString& codigo)
{
    pf::Transaction t(conn);
    // Movements are matched by code but the product by ID, so both arguments must describe the
    // same product. The commit is reached only if both deletions succeed.
    pf::execSql(conn, QStringLiteral("DELETE FROM ESTFIC WHERE CODIGO = ?"), {codigo});
    pf::execSql(conn, QStringLiteral("DELETE FROM PRODUTOS WHERE ID = ?"), {id});
    t.commit();
}

bool CopiaProduto(pf::Connection& conn, const QString& codigoOrigem, pf::DataSet& destino)
{
    if (codigoOrigem.isEmpty() || codigoOrigem.size() > LarguraCodigo(conn))
        return false;
    pf::Query origem(conn);
    origem.setSql(QStringLiteral("Select * from produtos where codigo = :CODIGO"));
    origem.bind(QStringLiteral("CODIGO"), codigoOrigem);
    origem.open();
    if (origem.isEmpty())
        return false;
    static const char* const textos[] = {"NOME", "REFERENCIA", "CLASSE", "UNIDADE", "IMPFISCAL",
                                         "LOCACAO", "COR", "GARANTIA", "NUMERO"};
    // Edit state begins only once the source row is known to exist, so a false result leaves
    // destino untouched. Posting the row is left to the caller.
    destino.edit();
    // These are assigned even when the source is null, replacing whatever destino held.
    for (const char* c : textos) {
        const QString n = QString::fromLatin1(c);
        destino.fieldByName(n).setValue(origem.fieldByName(n).value());
    }
    // Values copied as they are stored (a date as a date: no two-digit year on the way);
    // an empty one leaves the column as it was.
    for (const char* c : {"FORNECEDOR", "CUSTO", "VALOR", "VALIDADE"}) {
        const QString n = QString::fromLatin1(c);
        const QVariant v = origem.fieldByName(n).value();
        if (v.isValid() && !v.isNull())
            destino.fieldByName(n).setValue(v);
    }
    return true;
}


bool NomeDoProduto(pf::Connection& conn, const QString& codigo, QString* nome)
{
    // On either false return *nome keeps its previous value; a product with a null name returns
    // true and an empty string.
    if (codigo.size() > LarguraCodigo(conn))
        return false;
    const auto r = pf::selectRows(conn, QStringLiteral("SELECT NOME FROM PRODUTOS WHERE CODIGO = ?"), {codigo});
    if (r.isEmpty())
        return false;
    *nome = r[0].isEmpty() ? QString() : r[0][0].toString();
    return true;
}
