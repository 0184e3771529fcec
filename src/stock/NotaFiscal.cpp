/*
 * Posts the items of an invoice as stock rows and adjusts each registered product, as one unit of
 * work. Both directions prepare the history text and invoice number, have itensGravaveis check and
 * round the items, and hand processaItens a lambda that writes a single item. processaItens runs
 * the lambda in list order, then deletes the purchase order, and names the item when the database
 * refuses one. Entries change MEDIO, ESTGERAL and CUSTO, and VALOR when a sale price is given;
 * exits change only ESTGERAL.
 */
#include "stock/NotaFiscal.h"
#include "stock/LancamentoComum.h"
#include "stock/RegistroLog.h"
#include "stock/Unidade.h"
#include "platform/data/Storable.h"
#include "platform/data/Unit.h"
#include "stock/UnitBiblioteca.h"
#include "platform/data/DataSet.h"
#include "platform/system/Formats.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

double valorOuZero(const QVariant& v)
{
    // Needed for sums as well as columns, since SUM over no rows is null.
    return (v.isValid() && !v.isNull()) ? v.toDouble() : 0.0;
}

struct Produto {
    int id = 0;
    double medio = 0;   // MEDIO, or CUSTO when MEDIO is empty: the stock on hand at its cost
};

// Returns false and leaves p untouched when no row has the code.
bool leProduto(pf::Connection& conn, const QString& codigo, Produto& p)
{
    const auto r = pf::selectRows(
        conn, QStringLiteral("select first 1 id, medio, custo from produtos where codigo = ?"), {codigo});
    if (r.isEmpty())
        return false;
    p.id = r[0][0].toInt();
    p.medio = r[0][1].isNull() ? valorOuZero(r[0][2]) : r[0][1].toDouble();
    return true;
}

void consomePedido(pf::Connection& conn, int pedido)
{
    // 0 stands for an invoice without a purchase order. The deletes run in the items' transaction,
    // so a failed posting keeps the order.
    if (pedido == 0)
        return;
    pf::execSql(conn, QStringLiteral("DELETE FROM COMPRAS WHERE CODIGO = ?"), {pedido});
    pf::execSql(conn, QStringLiteral("DELETE FROM COMPPED WHERE CODPED = ?"), {pedido});
}

// The items as their rows store them: every figure checked against its column and the quantity
// and cost taken to the columns' three decimals (halves away from zero), so that the row, ESTGERAL
// and MEDIO all move by the same figures. The texts checked for characters the database cannot hold.
QVector<ItemNota> itensGravaveis(const DadosNota& nota)
{
    pf::checkStorable(nota.documento, QStringLiteral("Documento"));
    pf::checkStorable(nota.observacao, QStringLiteral("Observacao"));
    QVector<ItemNota> itens;
    itens.reserve(nota.itens.size());
    for (const ItemNota& i : nota.itens) {
        // Tested before the unit starts, so one bad figure stops the whole invoice. The sale price
        // is optional and need only be finite.
        if (!CabeNumerico(i.quantidade) || !CabeNumerico(i.valor)
            || (i.venda.isValid() && !i.venda.isNull() && !std::isfinite(i.venda.toDouble())))
            throw pf::DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                             "numeric value is out of range"));
        pf::checkStorable(i.codigo, QStringLiteral("Codigo"));
        // The copy keeps the caller's list as entered; code and sale price are carried over
        // unchanged.
        ItemNota g = i;
        g.quantidade = lancamento::tresDecimais(i.quantidade);
        g.valor = lancamento::tresDecimais(i.valor);
        itens.append(g);
    }
    return itens;
}

// Runs an invoice's items as one unit of work. An item the database refuses (a trigger, a
// constraint) stops the run with nothing posted, and the message says which item it was.
int processaItens(pf::Connection& conn, const DadosNota& nota, const QVector<ItemNota>& itens,
                  const std::function<void(IdsDaUnidade&, const ItemNota&)>& grava)
{
    // Declared outside the unit so the handler below can read it; -1 means that no item is to
    // blame.
    int recusado = -1;
    try {
        return ExecutaUnidade(conn, [&](IdsDaUnidade& ids) {
            // Reset on each run, so an item from an earlier attempt is not named for a later
            // failure.
            recusado = -1;
            for (int i = 0; i < itens.size(); ++i) {
                try {
                    grava(ids, itens[i]);
                } catch (const pf::DbError& e) {
                    // A broken link or another desktop's rows are the unit's to handle, not the item's.
                    if (!pf::isConnectionLost(e.text()) && !pf::isUpdateConflict(e.text()))
                        recusado = i;
                    // The original exception goes on, so ExecutaUnidade can still tell a conflict
                    // or a lost link from a refusal.
                    throw;
                }
            }
            consomePedido(conn, nota.pedido);
        });
    } catch (const pf::UnitFailure&) {
        // Caught ahead of DbError so that it reaches the caller without an item's message.
        throw;
    } catch (const pf::DbError& e) {
        if (recusado < 0)
            throw;
        // The index counts from 0 and the message from 1: index 2 is reported as item 3.
        throw pf::DbError(MensagemItemRecusado(recusado + 1, itens[recusado].codigo) + QStringLiteral("\n\n") + e.text());
    }
}

} // namespace

// Applies the bounds of lancamento::tresDecimais but answers false instead of throwing.
bool CabeNumerico(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e12;
}

bool CabeInteiro(double v)
{
    if (!std::isfinite(v))
        return false;
    // The range is tested on the rounded value: 2147483647.4 fits, while 2147483647.5 rounds up
    // past the limit and does not.
    const double r = std::nearbyint(v);
    return r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max();
}

QString HistoricoEntrada(const QString& documento, const QString& observacao)
{
    // Only the document is trimmed: " 12 " with "x" gives "NF:12 OBS:x".
    return QStringLiteral("NF:") + pf::trim(documento) + QStringLiteral(" OBS:") + observacao;
}

QString HistoricoSaida(const QString& documento, const QString& observacao)
{
    // A blank document drops the "NF:" part, but the text still starts with a blank.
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
    // Formatting to three decimals and reading back drops binary residue, so 0.30000000000000004
    // becomes 0.3 and a balance that should be zero is exactly zero for the divisor test.
    return pf::parseNumber(pf::trim(FormataAlinhado(QStringLiteral("###0.000"), 12, saldo))).value_or(0.0);
}

QString MensagemItemRecusado(int item, const QString& codigo)
{
    return QStringLiteral("Nenhum item da nota foi lançado: o banco de dados recusou o item %1 (código %2).\n"
                          "A lista continua na tela para ser processada de novo.")
        .arg(item)
        .arg(pf::trim(codigo));
}

int ProcessaEntrada(pf::Connection& conn, const DadosNota& nota)
{
    // The prefix counts towards the 30 characters, so a long note loses its end.
    const QString historico = pf::cutText(HistoricoEntrada(nota.documento, nota.observacao), 30);
    const QVariant nfiscal = NumeroNota(nota.documento);
    const QVector<ItemNota> itens = itensGravaveis(nota);
    return processaItens(conn, nota, itens, [&](IdsDaUnidade& ids, const ItemNota& item) {
        // Cut once, so the balance, the new row and the product lookup all use the same code.
        const QString codigo = pf::cutText(item.codigo, 14);
        // The balance before this item, in this transaction: the rows of earlier items count.
        const double saldo = SaldoTodasAsDatas(conn, codigo);
        // Must follow the balance query, or this item would be counted twice in the average. The
        // supplier is written to PEDIDO.
        pf::execSql(conn,
                    QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, valor, nfiscal, pedido) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {ids.novo(QStringLiteral("ESTFIC")), codigo, nota.data, historico, item.quantidade, item.valor,
                     nfiscal, nota.fornecedor});
        Produto p;
        // An unregistered product keeps its stock row and skips the update; the return ends this
        // item only.
        if (!leProduto(conn, codigo, p))
            return;
        const double divisor = item.quantidade + saldo;
        // Starts from the current average, which stays when the divisor is zero or the result is
        // not finite.
        double medio = p.medio;
        if (divisor != 0) {
            // Balance 10 at 4.00 plus 10 at 6.00 gives (40 + 60) / 20 = 5.00.
            const double m = (saldo * p.medio + item.quantidade * item.valor) / divisor;
            if (std::isfinite(m))
                medio = m;
        }
        // Without a sale price the second update leaves VALOR as it is. In both, coalesce lets a
        // null ESTGERAL start from 0, since null plus a number stays null.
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
    });
}

// Writes the exit without comparing it with the stock, so the balance and ESTGERAL can go below
// zero.
int ProcessaSaida(pf::Connection& conn, const DadosNota& nota)
{
    const QString historico = pf::cutText(HistoricoSaida(nota.documento, nota.observacao), 30);
    const QVariant nfiscal = NumeroNota(nota.documento);
    const QVector<ItemNota> itens = itensGravaveis(nota);
    return processaItens(conn, nota, itens, [&](IdsDaUnidade& ids, const ItemNota& item) {
        const QString codigo = pf::cutText(item.codigo, 14);
        pf::execSql(conn,
                    QStringLiteral("insert into estfic (id, codigo, data, historico, saida, ccusto, valor, nfiscal, "
                                   "cliente) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {ids.novo(QStringLiteral("ESTFIC")), codigo, nota.data, historico, item.quantidade,
                     nota.centroCusto, item.valor, nfiscal, nota.cliente});
        Produto p;
        // ESTGERAL is lowered inside the statement, so a product listed twice on the invoice is
        // reduced by both quantities.
        if (leProduto(conn, codigo, p))
            pf::execSql(conn, QStringLiteral("update produtos set estgeral = coalesce(estgeral, 0) - ? where id = ?"),
                        {item.quantidade, p.id});
    });
}
