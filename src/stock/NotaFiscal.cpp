#include "stock/NotaFiscal.h"
#include "stock/RegistroLog.h"
#include "stock/Repeticao.h"
#include "stock/UnitBiblioteca.h"
#include "platform/data/DataSet.h"
#include "platform/system/Formats.h"

#include <cmath>
#include <limits>

namespace {

double valorOuZero(const QVariant& v)
{
    return (v.isValid() && !v.isNull()) ? v.toDouble() : 0.0;
}

struct Produto {
    int id = 0;
    double medio = 0;
};

bool leProduto(pf::Connection& conn, const QString& codigo, Produto& p)
{
    const auto r = pf::selectRows(conn, QStringLiteral("select first 1 id, medio from produtos where codigo = ?"),
                                  {codigo});
    if (r.isEmpty())
        return false;
    p.id = r[0][0].toInt();
    p.medio = valorOuZero(r[0][1]);
    return true;
}

void consomePedido(pf::Connection& conn, int pedido)
{
    if (pedido == 0)
        return;
    pf::execSql(conn, QStringLiteral("DELETE FROM COMPRAS WHERE CODIGO = ?"), {pedido});
    pf::execSql(conn, QStringLiteral("DELETE FROM COMPPED WHERE CODPED = ?"), {pedido});
}

void verificaItens(const DadosNota& nota)
{
    for (const ItemNota& i : nota.itens)
        if (!CabeNumerico(i.quantidade) || !CabeNumerico(i.valor)
            || (i.venda.isValid() && !i.venda.isNull() && !std::isfinite(i.venda.toDouble())))
            throw pf::DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                             "numeric value is out of range"));
}

} // namespace

bool CabeNumerico(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e12;
}

bool CabeInteiro(double v)
{
    if (!std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);
    return r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max();
}

QString HistoricoEntrada(const QString& documento, const QString& observacao)
{
    return QStringLiteral("NF:") + pf::trim(documento) + QStringLiteral(" OBS:") + observacao;
}

QString HistoricoSaida(const QString& documento, const QString& observacao)
{
    if (pf::trim(documento).isEmpty())
        return QStringLiteral(" OBS:") + observacao;
    return HistoricoEntrada(documento, observacao);
}

QVariant NumeroNota(const QString& documento)
{
    const auto n = pf::parseNumber(documento);
    if (!n || !std::isfinite(*n))
        return QVariant(QMetaType(QMetaType::Int));
    const double r = std::nearbyint(*n);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return QVariant(QMetaType(QMetaType::Int));
    return QVariant(int(r));
}

double SaldoTodasAsDatas(pf::Connection& conn, const QString& codigo)
{
    const auto r = pf::selectRows(
        conn, QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ?"), {codigo});
    double saldo = 0;
    if (!r.isEmpty())
        saldo = valorOuZero(r[0][0]) - valorOuZero(r[0][1]);
    return pf::parseNumber(pf::trim(FormataAlinhado(QStringLiteral("###0.000"), 12, saldo))).value_or(0.0);
}

int ProcessaEntrada(pf::Connection& conn, const DadosNota& nota)
{
    const QString historico = pf::cutText(HistoricoEntrada(nota.documento, nota.observacao), 30);
    const QVariant nfiscal = NumeroNota(nota.documento);
    verificaItens(nota);
    return EmTransacaoRepetida(conn, [&] {
        for (const ItemNota& item : nota.itens) {
            const QString codigo = pf::cutText(item.codigo, 14);
            // The balance before this item, in this transaction: the rows of earlier items count.
            const double saldo = SaldoTodasAsDatas(conn, codigo);
            const int id = NovoId(conn, QStringLiteral("ESTFIC"));
            pf::execSql(conn,
                        QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, valor, nfiscal, pedido) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, codigo, nota.data, historico, item.quantidade, item.valor, nfiscal, nota.fornecedor});
            Produto p;
            if (!leProduto(conn, codigo, p))
                continue;
            const double divisor = item.quantidade + saldo;
            double medio = p.medio;
            if (divisor != 0) {
                const double m = (saldo * p.medio + item.quantidade * item.valor) / divisor;
                if (std::isfinite(m))
                    medio = m;
            }
            const bool temVenda = item.venda.isValid() && !item.venda.isNull();
            if (temVenda)
                pf::execSql(conn,
                            QStringLiteral("update produtos set medio = ?, estgeral = coalesce(estgeral, 0) + ?, "
                                           "custo = ?, valor = ? where id = ?"),
                            {medio, item.quantidade, item.valor, item.venda.toDouble(), p.id});
            else
                pf::execSql(conn,
                            QStringLiteral("update produtos set medio = ?, estgeral = coalesce(estgeral, 0) + ?, "
                                           "custo = ? where id = ?"),
                            {medio, item.quantidade, item.valor, p.id});
        }
        consomePedido(conn, nota.pedido);
    });
}

int ProcessaSaida(pf::Connection& conn, const DadosNota& nota)
{
    const QString historico = pf::cutText(HistoricoSaida(nota.documento, nota.observacao), 30);
    const QVariant nfiscal = NumeroNota(nota.documento);
    verificaItens(nota);
    return EmTransacaoRepetida(conn, [&] {
        for (const ItemNota& item : nota.itens) {
            const QString codigo = pf::cutText(item.codigo, 14);
            const int id = NovoId(conn, QStringLiteral("ESTFIC"));
            pf::execSql(conn,
                        QStringLiteral("insert into estfic (id, codigo, data, historico, saida, ccusto, valor, nfiscal, "
                                       "cliente) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, codigo, nota.data, historico, item.quantidade, nota.centroCusto, item.valor, nfiscal,
                         nota.cliente});
            Produto p;
            if (leProduto(conn, codigo, p))
                pf::execSql(conn, QStringLiteral("update produtos set estgeral = coalesce(estgeral, 0) - ? where id = ?"),
                            {item.quantidade, p.id});
        }
        consomePedido(conn, nota.pedido);
    });
}
