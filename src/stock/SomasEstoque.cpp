#include "stock/SomasEstoque.h"

#include "platform/data/DataSet.h"
#include "platform/data/Reader.h"

namespace {

const QDate inicio(2001, 1, 1);

// The grouped sums as a derived table for the merges below.
const QString somasTodas = QStringLiteral(
    "select codigo || '' as codigo, sum(entrada) as tent, sum(saida) as tsai from estfic group by 1");

} // namespace

QString SqlSomasPorCodigo(bool comInicio, bool comFim)
{
    QString onde;
    if (comInicio && comFim)
        onde = QStringLiteral(" where ( data + 0 between cast(? as date) and cast(? as date))");
    else if (comInicio)
        onde = QStringLiteral(" where data + 0 >= cast(? as date)");
    else if (comFim)
        onde = QStringLiteral(" where data + 0 <= cast(? as date)");
    return QStringLiteral("Select codigo || '' as codigo, sum(entrada) as tent, sum(saida) as tsai from estfic")
           + onde + QStringLiteral(" group by 1 order by 1");
}

QString SqlSomasDoPeriodo()
{
    return QStringLiteral("Select codigo || '' as codigo, sum(entrada) as tent, sum(saida) as tsai from estfic "
                          "where data between cast(? as date) and cast(? as date) group by 1 order by 1");
}

QVector<SomaCodigo> SomasPorCodigo(pf::Connection& conn, const QDate& de, const QDate& ate)
{
    QVector<pf::Param> valores;
    if (de.isValid())
        valores.append(pf::Param{QString(), de});
    if (ate.isValid())
        valores.append(pf::Param{QString(), ate});
    // Each row taken as the reader hands it over: no copy of the rows is kept on the way.
    QVector<SomaCodigo> out;
    pf::selectEach(
        conn, SqlSomasPorCodigo(de.isValid(), ate.isValid()), valores, [](const QSqlRecord&) {},
        [&out](QVector<QVariant>& v) { out.append(SomaCodigo{v.value(0).toString(), v.value(1), v.value(2)}); });
    return out;
}

QString SqlRecalculaEstGeral()
{
    return QStringLiteral(
        "merge into produtos p using (select codigo || '' as codigo, sum(entrada) as tent, sum(saida) as tsai "
        "from estfic where ( data + 0 between cast(? as date) and cast(? as date)) group by 1) s "
        "on p.codigo = s.codigo "
        "when matched and p.estgeral is distinct from coalesce(s.tent, 0) - coalesce(s.tsai, 0) "
        "then update set estgeral = coalesce(s.tent, 0) - coalesce(s.tsai, 0)");
}

// Only the rows whose figure changes are written: a rewrite of every product leaves as many
// back versions for the next reader to clean up.
void RecalculaEstGeral(pf::Connection& conn, const QDate& ate)
{
    pf::Transaction t(conn);
    pf::execSql(conn,
                QStringLiteral("update produtos p set estgeral = 0 where p.estgeral is distinct from 0 and not exists "
                               "(select 1 from estfic e where e.codigo = p.codigo and "
                               "e.data + 0 between cast(? as date) and cast(? as date))"),
                {inicio, ate});
    pf::execSql(conn, SqlRecalculaEstGeral(), {inicio, ate});
    t.commit();
}

QString SqlGravaEstoqueValidade()
{
    return QStringLiteral("merge into produtos p using (") + somasTodas
           + QStringLiteral(") s on p.codigo = s.codigo "
                            "when matched and p.validade between cast(? as date) and cast(? as date) "
                            "and p.estoque is distinct from coalesce(s.tent, 0) - coalesce(s.tsai, 0) "
                            "then update set estoque = coalesce(s.tent, 0) - coalesce(s.tsai, 0)");
}

void GravaEstoqueValidade(pf::Connection& conn, const QDate& ate)
{
    pf::Transaction t(conn);
    // Products without movements hold 0; the merge then writes those with movements. Rows
    // whose figure stays are not written.
    pf::execSql(conn,
                QStringLiteral("update produtos p set estoque = 0 where p.validade between cast(? as date) and "
                               "cast(? as date) and p.estoque is distinct from 0 and not exists "
                               "(select 1 from estfic e where e.codigo = p.codigo)"),
                {inicio, ate});
    pf::execSql(conn, SqlGravaEstoqueValidade(), {inicio, ate});
    t.commit();
}
