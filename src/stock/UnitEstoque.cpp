#include "stock/UnitEstoque.h"
#include "platform/data/Query.h"
#include "platform/system/Clock.h"
#include "stock/ComandosProduto.h"

#include <cmath>

namespace {

const QDate inicio(2001, 1, 1);

double soma(const QVariant& v)
{
    return (v.isValid() && !v.isNull()) ? v.toDouble() : 0.0;
}

SaldoEstoque ler(pf::Connection& conn, const QString& sql, const QVariantList& valores)
{
    SaldoEstoque s;
    const auto r = pf::selectRows(conn, sql, valores);
    if (!r.isEmpty() && r.first().size() >= 2) {
        s.tsai = soma(r.first().at(0));
        s.tent = soma(r.first().at(1));
    }
    return s;
}

}

qint64 EmMilesimos(double v)
{
    return std::isfinite(v) ? std::llround(v * 1000.0) : 0;
}

double TresDecimaisSaldo(double v)
{
    return std::isfinite(v) ? double(EmMilesimos(v)) / 1000.0 : v;
}

bool CodigoCabe(pf::Connection& conn, const QString& codigo)
{
    return codigo.size() <= LarguraCodigo(conn);
}

// "data + 0" keeps the optimizer off the DATA index, which would read every movement
// in the period; the product's code index then reads only its own rows.
SaldoEstoque SomaEstoque(pf::Connection& conn, const QString& codigo, const QDate& ate)
{
    if (!CodigoCabe(conn, codigo))
        return {};
    return ler(conn,
               QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ?"
                              " and ( data + 0 between cast(? as date) and cast(? as date))"),
               {codigo, inicio, ate});
}

double EstoqueProduto(pf::Connection& conn, const QString& codigo, const QDate& ate)
{
    return SomaEstoque(conn, codigo, ate).saldo();
}

double EstoqueProduto(pf::Connection& conn, const QString& codigo)
{
    return EstoqueProduto(conn, codigo, pf::clockToday());
}

double EstoqueLote(pf::Connection& conn, const QString& codigo, const QString& lote, const QDate& ate)
{
    if (!CodigoCabe(conn, codigo) || lote.size() > 9)
        return 0.0;
    // "sdata || ''" keeps the batch index out too: nearly every row has batch "0", and walking
    // that index costs more than the product's own rows.
    return ler(conn,
               QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ?"
                              " and sdata || '' = ? and ( data + 0 between cast(? as date) and cast(? as date))"),
               {codigo, lote, inicio, ate})
        .saldo();
}

double EstoqueLote(pf::Connection& conn, const QString& codigo, const QString& lote)
{
    return EstoqueLote(conn, codigo, lote, pf::clockToday());
}

void CorrigeLotesVazios(pf::Connection& conn)
{
    // Outside a transaction a read finds whether there is anything to fix: an update, even of
    // no row, commits a read-write transaction, and that writes to the disk.
    if (!conn.inTransaction()
        && !pf::selectValue(conn, QStringLiteral("select first 1 1 from estfic where sdata is null or sdata = ''")).isValid())
        return;
    pf::execSql(conn, QStringLiteral("update estfic set sdata = '0' where sdata is null"));
    pf::execSql(conn, QStringLiteral("update estfic set sdata = '0' where sdata = ''"));
}
