#include "stock/Pedidos.h"
#include "stock/Repeticao.h"
#include "stock/RegistroLog.h"
#include "platform/data/DataSet.h"

PedidoNovo NovoPedido(pf::Connection& conn)
{
    PedidoNovo p;
    p.tentativas = EmTransacaoRepetida(conn, [&] {
        // The update locks the firm's row until the order is written: a second desktop waits
        // here and then reads the number this one has taken.
        pf::execSql(conn, QStringLiteral("UPDATE EMPRESA SET SCL5 = COALESCE(SCL5,0)+1"));
        const QVariant n = pf::selectValue(conn, QStringLiteral("SELECT FIRST 1 SCL5 FROM EMPRESA"));
        if (!n.isValid() || n.isNull())
            throw pf::DbError(QStringLiteral("EMPRESA has no row"));
        p.codigo = n.toInt();
        p.id = NovoId(conn, QStringLiteral("Compras"));
        pf::execSql(conn, QStringLiteral("INSERT INTO COMPRAS (ID, CODIGO) VALUES (?, ?)"), {p.id, p.codigo});
    });
    return p;
}

void ExcluiPedido(pf::Connection& conn, int codigo)
{
    EmTransacaoRepetida(conn, [&] {
        pf::execSql(conn, QStringLiteral("DELETE FROM COMPPED WHERE CODPED = ?"), {codigo});
        pf::execSql(conn, QStringLiteral("DELETE FROM COMPRAS WHERE CODIGO = ?"), {codigo});
    });
}
