#include "stock/Pedidos.h"
#include "stock/Unidade.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"

namespace {

// The first order number from n on that no order holds (a restored firm row or an import can
// leave SCL5 behind the orders).
int primeiroLivre(pf::Connection& conn, int n)
{
    if (!pf::selectValue(conn, QStringLiteral("SELECT FIRST 1 CODIGO FROM COMPRAS WHERE CODIGO = ?"), {n}).isValid())
        return n;
    const QVariant livre = pf::selectValue(
        conn, QStringLiteral("SELECT MIN(C.CODIGO + 1) FROM COMPRAS C WHERE C.CODIGO >= ? AND NOT EXISTS "
                             "(SELECT 1 FROM COMPRAS D WHERE D.CODIGO = C.CODIGO + 1)"),
        {n});
    return livre.isNull() ? n : livre.toInt();
}

} // namespace

PedidoNovo NovoPedido(pf::Connection& conn)
{
    PedidoNovo p;
    p.tentativas = ExecutaUnidade(conn, [&](IdsDaUnidade& ids) {
        // The update locks the firm's row until the order is written: a second desktop waits
        // here and then reads the number this one has taken.
        pf::execSql(conn, QStringLiteral("UPDATE EMPRESA SET SCL5 = COALESCE(SCL5,0)+1"));
        const QVariant n = pf::selectValue(conn, QStringLiteral("SELECT FIRST 1 SCL5 FROM EMPRESA"));
        if (!n.isValid() || n.isNull())
            throw pf::DbError(QStringLiteral("EMPRESA has no row"));
        p.codigo = primeiroLivre(conn, n.toInt());
        if (p.codigo != n.toInt())
            pf::execSql(conn, QStringLiteral("UPDATE EMPRESA SET SCL5 = ?"), {p.codigo});
        p.id = ids.novo(QStringLiteral("Compras"));
        pf::execSql(conn, QStringLiteral("INSERT INTO COMPRAS (ID, CODIGO) VALUES (?, ?)"), {p.id, p.codigo});
    });
    return p;
}

void ExcluiPedido(pf::Connection& conn, int codigo)
{
    ExecutaUnidade(conn, [&](IdsDaUnidade&) {
        pf::execSql(conn, QStringLiteral("DELETE FROM COMPPED WHERE CODPED = ?"), {codigo});
        pf::execSql(conn, QStringLiteral("DELETE FROM COMPRAS WHERE CODIGO = ?"), {codigo});
    });
}
