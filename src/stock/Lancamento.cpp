/*
 * Turns the window's text fields into checked figures, then posts the movement inside one
 * ExecutaUnidade unit. Parsing, rounding and the sign tests run before the unit starts, while the
 * product row, the stock and the average are read inside it, so a repeated run works from fresh
 * data. The unit's lambda may run more than once, so it resets the shared result at its start. The
 * functions in namespace lancamento fix how figures are rounded and rows are written, and the kit
 * and invoice postings rely on them too.
 */
#include "stock/Lancamento.h"
#include "stock/LancamentoComum.h"
#include "stock/UnitBiblioteca.h"
#include "stock/RegistroLog.h"
#include "stock/UnitEstoque.h"
#include "stock/Unidade.h"
#include "platform/data/Query.h"
#include "platform/data/Storable.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

QString numeroOuZero(const QString& texto)
{
    // A readable number keeps its typed text, so later messages and log rows show it as entered.
    return ValidaNumero(texto) == QLatin1String("S") ? texto : QStringLiteral("0");
}

} // namespace

namespace lancamento {

double numero(const QString& texto)
{
    // Text that does not parse counts as 0 here; a caller that must reject it has to use
    // pf::strToFloat instead.
    return pf::parseNumber(texto).value_or(0.0);
}

namespace {
// Raised before any statement is sent, with the same exception type as a refusal by the database,
// so callers need only one handler.
[[noreturn]] void foraDoIntervalo()
{
    throw pf::DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                     "numeric value is out of range"));
}
} // namespace

// The value as the insert writes it: three decimals, halves away from zero.
double tresDecimais(double v)
{
    // The finite test is needed besides the bound, because NaN compares false with 1e12 and would
    // pass. 1e12 itself is refused.
    if (!std::isfinite(v) || std::fabs(v) >= 1e12)
        foraDoIntervalo();
    return FormataDecimalPonto(v).toDouble();
}

// An integer column takes the three-decimal value rounded to the nearest whole number,
// a half to the even neighbour.
int inteiro(double v)
{
    // Two roundings in a row can differ from one: 3.4996 becomes 3.500 and then 4, where direct
    // rounding gives 3. A tie goes to the even side, so 2.5 becomes 2.
    const double r = std::nearbyint(tresDecimais(v));
    // Tested before the cast, since converting a double outside the int range is undefined.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        foraDoIntervalo();
    return int(r);
}

int scl1(pf::Connection& conn)
{
    // A missing row and a null SCL1 both read as 0, which leaves the exit check off.
    const QVariant v = pf::selectValue(conn, QStringLiteral("select first 1 scl1 from empresa"));
    return (v.isValid() && !v.isNull()) ? v.toInt() : 0;
}

void travaProduto(pf::Connection& conn, const QString& codigo)
{
    // Setting MEDIO to itself changes no value but makes this transaction the row's writer. A code
    // that matches no row takes nothing, so callers still have to test that the product exists.
    pf::execSql(conn, QStringLiteral("update produtos set medio = medio where codigo = ?"), {codigo});
}

int gravaMovimento(pf::Connection& conn, int id, const LinhaMovimento& l)
{
    // The values are positional and must follow the column list. Cutting to 14, 9 and 30
    // characters keeps long texts from failing the insert.
    pf::execSql(conn,
                QStringLiteral("insert into EstFic (id,codigo,sdata,data,NFiscal,Historico,entrada,saida,"
                               "ccusto,valor,cliente,Pedido)  values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {id, pf::cutText(l.codigo, 14), pf::cutText(l.lote, 9), l.data, l.cliente,
                 pf::cutText(l.historico, 30), l.entrada, l.saida, l.centroCusto, l.valor, l.cliente, l.pedido});
    return id;
}

} // namespace lancamento

using namespace lancamento;

namespace {

struct Produto {
    int id = 0;
    QString codigo;
    // Null is kept apart from a stored 0: an average of 0 is used as it is, and only null falls
    // back to the cost.
    std::optional<double> medio;   // empty when the row has none
    double custo = 0;
    double minimo = 0;
    // The average cost of the stock on hand: a product whose MEDIO was never set (an initial stock
    // written before MEDIO was seeded) holds its stock at its cost.
    double medioOuCusto() const { return medio.value_or(custo); }
};

// Returns false and leaves p untouched when no row has the code. The indexes below follow the
// order of the select list.
bool leProduto(pf::Connection& conn, const QString& codigo, Produto& p)
{
    const auto r = pf::selectRows(
        conn, QStringLiteral("select first 1 id, codigo, medio, minimo, custo from produtos where codigo = ?"), {codigo});
    if (r.isEmpty())
        return false;
    p.id = r[0][0].toInt();
    p.codigo = r[0][1].toString().trimmed();
    p.medio = r[0][2].isNull() ? std::optional<double>() : r[0][2].toDouble();
    p.minimo = r[0][3].isNull() ? 0.0 : r[0][3].toDouble();
    p.custo = r[0][4].isNull() ? 0.0 : r[0][4].toDouble();
    return true;
}


// Does nothing when the supplier is not registered or the link already exists, so repeated entries
// do not add duplicates or change the date of the first link.
void vinculaFornecedor(pf::Connection& conn, IdsDaUnidade& ids, const QString& produto, int fornecedor,
                       const QDate& data)
{
    const auto f = pf::selectRows(
        conn, QStringLiteral("select first 1 codigo, nome from fornecedor where codigo = ?"), {fornecedor});
    if (f.isEmpty() || f[0][0].isNull())
        return;
    const int codigo = f[0][0].toInt();
    const QVariant ligados = pf::selectValue(
        conn, QStringLiteral("select count(*) from forneprod where prod = ? and forne = ?"), {produto, codigo});
    if (ligados.toInt() > 0)
        return;
    // The ID is drawn only after both early returns, so it is asked for only when a row will be
    // written.
    const int id = ids.novo(QStringLiteral("ForProd"));
    pf::execSql(conn, QStringLiteral("insert into forneprod (id, prod, forne, data, nome) values (?, ?, ?, ?, ?)"),
                {id, pf::cutText(produto, 14), codigo, data, pf::cutText(f[0][1].toString(), 30)});
}

} // namespace

QString MensagemSaidaRecusada()
{
    return QStringLiteral(" ERRO Saida superior ao estoque ");
}

QString MensagemEstoqueMinimo(double minimo, double estoqueFinal)
{
    return QStringLiteral("Produto com estoque inferior ao minimo. ") + QLatin1Char('\r')
           + QStringLiteral("minimo: ") + pf::floatToStr(minimo) + QStringLiteral("   Estoque atual: ")
           + pf::formatMask(QStringLiteral("0"), estoqueFinal);
}

// Works on a copy; the fields not assigned here, such as the product code and the history, pass
// through unchanged.
DadosLancamento CorrigeCampos(const DadosLancamento& d)
{
    DadosLancamento c = d;
    c.estoqueMostrado = numeroOuZero(d.estoqueMostrado);
    c.lote = pf::trim(d.lote);
    if (ValidaData(d.data) != QLatin1String("S"))
        c.data = pf::formatShortDate(pf::clockToday());
    c.quantidade = numeroOuZero(d.quantidade);
    c.custo = numeroOuZero(d.custo);
    c.centroCusto = numeroOuZero(d.centroCusto);
    c.cliente = numeroOuZero(d.cliente);
    c.fornecedor = numeroOuZero(d.fornecedor);
    return c;
}

QString MensagemQuantidadeNegativa()
{
    return QStringLiteral("Quantidade negativa nao e aceita");
}

QString MensagemCustoNegativo()
{
    return QStringLiteral("Custo negativo nao e aceito");
}

// A refusal for a negative figure returns before the unit starts, so tentativas stays 0.
ResultadoLancamento Lancamento(pf::Connection& conn, const DadosLancamento& dados)
{
    ResultadoLancamento res;
    res.campos = CorrigeCampos(dados);
    const DadosLancamento& c = res.campos;
    const bool saida = c.codMovimento == QLatin1String("0");

    // Every figure as the insert writes it, checked before anything is written.
    const double quantidade = tresDecimais(numero(c.quantidade));
    // The cost is kept unrounded for MEDIO and CUSTO, while the ESTFIC row gets valor: with
    // 1.23456 the row holds 1.235 and the product 1.23456.
    const double custo = numero(c.custo);
    const double valor = tresDecimais(custo);
    const int centroCusto = inteiro(numero(c.centroCusto));
    const int cliente = inteiro(numero(c.cliente));
    const int fornecedor = inteiro(numero(c.fornecedor));
    const double mostrado = numero(c.estoqueMostrado);
    const QDate data = pf::strToDate(c.data);
    // The sign is tested after rounding, so -0.0004 counts as zero and passes.
    if (quantidade < 0) {
        res.situacao = ResultadoLancamento::QuantidadeNegativa;
        return res;
    }
    // Only entries are refused for a negative cost, because an exit does not change the product's
    // cost.
    if (!saida && valor < 0) {
        res.situacao = ResultadoLancamento::CustoNegativo;
        return res;
    }
    pf::checkStorable(c.historico, QStringLiteral("Historico"));
    pf::checkStorable(c.lote, QStringLiteral("Lote"));
    // The log carries the quantity as typed: 1.2346 appears in full although the row holds 1.235.
    const QString historicoLog = QStringLiteral("Movimentou Produdo ")
                                 + (saida ? QStringLiteral("Saida Qt ") : QStringLiteral("Entrada Qt "))
                                 + c.quantidade + QStringLiteral(" ") + c.nomeMostrado;

    int tentativa = 0;
    res.tentativas = ExecutaUnidade(conn, [&](IdsDaUnidade& ids) {
        ++tentativa;
        // Clears what an earlier, rolled back run may have left in the result.
        res.situacao = ResultadoLancamento::Lancado;
        res.avisoMinimo.clear();
        res.idMovimento = 0;
        if (!CodigoCabe(conn, dados.codigo)) {
            res.situacao = ResultadoLancamento::ProdutoNaoLocalizado;
            return;
        }
        // A checked exit takes the product row before it reads the stock, so that two desktops
        // cannot both pass the check against the same stock. A retried entry takes it first
        // too: it goes ahead of the other desktop's next posting, which takes the row at its end.
        const bool verificaSaida = saida && scl1(conn) == 1;
        // An unchecked exit and the first run of an entry go on without taking the row here.
        if (verificaSaida || (!saida && tentativa > 1))
            travaProduto(conn, dados.codigo);
        Produto p;
        if (!leProduto(conn, dados.codigo, p)) {
            res.situacao = ResultadoLancamento::ProdutoNaoLocalizado;
            return;
        }
        if (verificaSaida) {
            const double estoque = EstoqueProduto(conn, dados.codigo);
            // Compared in thousandths so that binary fractions cannot tip the result: stock 5.000
            // less 5.000 gives 0 and passes, less 5.001 gives -1 and is refused.
            if (EmMilesimos(estoque) - EmMilesimos(pf::strToFloat(dados.quantidade)) < 0) {
                res.situacao = ResultadoLancamento::SaidaRecusada;
                return;
            }
        }
        // The stock before this movement, read in the same transaction as MEDIO.
        const double estoqueAntes = saida ? 0.0 : EstoqueProduto(conn, p.codigo);

        GravaLogComId(conn, ids.novo(QStringLiteral("LOGS")), historicoLog, c.operador);

        // The side that does not apply is written as 0. An entry puts its supplier in PEDIDO and
        // leaves the cost centre at 0.
        res.idMovimento = gravaMovimento(conn, ids.novo(QStringLiteral("ESTFIC")),
                                         {p.codigo, c.lote, data, cliente, c.historico, saida ? 0.0 : quantidade,
                                          saida ? quantidade : 0.0, saida ? centroCusto : 0, valor,
                                          saida ? 0 : fornecedor});

        // Measured from the stock shown in the window, not the stock read here: minimum 10, shown
        // 12, exit 3 leaves 9 and warns, while exit 2 leaves 10 and does not. The warning does not
        // stop the posting.
        if (saida && p.minimo > 0 && EmMilesimos(mostrado) - EmMilesimos(quantidade) < EmMilesimos(p.minimo))
            res.avisoMinimo = MensagemEstoqueMinimo(p.minimo, mostrado - quantidade);

        if (!saida) {
            // Zero when the entry exactly offsets a negative stock, such as 4 onto -4, or when
            // both are 0.
            const double divisor = quantidade + estoqueAntes;
            // Weighted average: 10 on hand at 2.00 plus 5 at 5.00 gives (20 + 25) / 15 = 3.00.
            const double medio =
                divisor != 0 ? (estoqueAntes * p.medioOuCusto() + quantidade * custo) / divisor : 0.0;
            // Without a usable average the old MEDIO stays, and only the cost is updated.
            if (divisor != 0 && std::isfinite(medio))
                pf::execSql(conn, QStringLiteral("update produtos set medio = ?, custo = ? where id = ?"),
                            {medio, custo, p.id});
            else
                pf::execSql(conn, QStringLiteral("update produtos set custo = ? where id = ?"), {custo, p.id});
        }

        if (c.codMovimento == QLatin1String("1"))
            vinculaFornecedor(conn, ids, p.codigo, fornecedor, data);
    });
    return res;
}
