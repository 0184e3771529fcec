/*
 * Expands a kit movement into one log row and one stock row per component, all inside a single
 * ExecutaUnidade unit. Quantities and texts are checked before the unit starts; the lambda then
 * clears the result, because it may run again. A checked exit totals what each product loses,
 * takes the product rows, and tests every stock before the first insert.
 */
#include "stock/LancamentoKit.h"
#include "stock/LancamentoComum.h"
#include "stock/RegistroLog.h"
#include "stock/UnitEstoque.h"
#include "stock/Unidade.h"
#include "platform/data/DataSet.h"
#include "platform/data/Storable.h"
#include "platform/system/Formats.h"

#include <QHash>
#include <algorithm>

using namespace lancamento;

QString ChaveKit(const QString& texto)
{
    // Trimmed before the cut, so leading blanks do not use up the ten characters.
    return pf::cutText(pf::trim(texto), 10);
}

QString CodigoKitDoCampo(const QString& campo)
{
    // Skips the first character: "/ ABC" gives "ABC", and a field of one character gives an empty
    // code.
    return ChaveKit(campo.mid(1, 15));
}

namespace {

// A product with a null cost gives 0, as an unregistered one does.
double custoDoProduto(pf::Connection& conn, const QString& codigo)
{
    const QVariant v =
        pf::selectValue(conn, QStringLiteral("select first 1 custo from produtos where codigo = ?"), {codigo});
    return (v.isValid() && !v.isNull()) ? v.toDouble() : 0.0;
}

} // namespace

ResultadoLancamentoKit LancamentoKit(pf::Connection& conn, const DadosLancamento& dados,
                                     const QVector<ComponenteKit>& componentes)
{
    ResultadoLancamentoKit res;
    res.campos = CorrigeCampos(dados);
    const DadosLancamento& c = res.campos;
    const bool saida = c.codMovimento == QLatin1String("0");

    // Left unrounded so that rounding happens once, after multiplying: 0.3334 x 3 gives 1.000,
    // while rounding first would give 0.999.
    const double quantidade = numero(c.quantidade);
    const int centroCusto = inteiro(numero(c.centroCusto));
    const int cliente = inteiro(numero(c.cliente));
    const int fornecedor = inteiro(numero(c.fornecedor));
    const QDate data = pf::strToDate(c.data);

    // Rounding here also makes an out-of-range quantity throw even when the kit has no components.
    if (tresDecimais(quantidade) < 0) {
        res.situacao = ResultadoLancamentoKit::QuantidadeNegativa;
        return res;
    }
    // Every component's quantity as the insert writes it, checked before anything is written.
    QVector<double> q;
    // q runs parallel to componentes; the posting loop reads both with the same index.
    for (const ComponenteKit& k : componentes)
        q.append(tresDecimais(quantidade * k.quant));

    pf::checkStorable(c.historico, QStringLiteral("Historico"));
    pf::checkStorable(c.lote, QStringLiteral("Lote"));

    ExecutaUnidade(conn, [&](IdsDaUnidade& ids) {
        res.situacao = ResultadoLancamentoKit::Lancado;
        res.idsMovimento.clear();
        res.componenteCurto.clear();
        if (saida && !componentes.isEmpty() && scl1(conn) == 1) {
            // The typed quantity must read, as for a single product; then each product's stock
            // must cover what the kit takes of it (a product listed twice counts both times).
            const double lida = pf::strToFloat(dados.quantidade);
            QHash<QString, double> leva;
            QStringList ordem;
            for (const ComponenteKit& k : componentes) {
                // The test must come before the += below, because operator[] inserts the missing
                // key.
                if (!leva.contains(k.codProd))
                    ordem.append(k.codProd);
                // Each share is rounded before it is added, as its row will be. A product listed
                // with 1 and 2 in a kit of 3 loses 3 + 6 = 9.
                leva[k.codProd] += tresDecimais(lida * k.quant);
            }
            // The rows are taken in code order, so that two kits sharing products never wait for
            // each other the other way round; then checked in the kit's order.
            QStringList emOrdem = ordem;
            std::sort(emOrdem.begin(), emOrdem.end());
            for (const QString& codigo : emOrdem)
                travaProduto(conn, codigo);
            for (const QString& codigo : ordem) {
                // By now all the rows are taken, so no stock is read before its product is held.
                if (EmMilesimos(EstoqueProduto(conn, codigo)) - EmMilesimos(leva.value(codigo)) < 0) {
                    res.situacao = ResultadoLancamentoKit::SaidaRecusada;
                    res.componenteCurto = codigo;
                    return;
                }
            }
        }

        const QString tipo = saida ? QStringLiteral("Saida Qt ") : QStringLiteral("Entrada Qt ");
        for (int i = 0; i < componentes.size(); ++i) {
            const ComponenteKit& k = componentes[i];
            // The log formats the unrounded product itself, while the ESTFIC row below uses q[i].
            GravaLogComId(conn, ids.novo(QStringLiteral("LOGS")),
                          QStringLiteral("Mov Prod ") + tipo
                              + pf::formatMask(QStringLiteral("0.000"), quantidade * k.quant) + QStringLiteral(" ")
                              + c.nomeMostrado,
                          c.operador);
            // Read inside the unit; a cost out of range throws here and undoes the components
            // already written.
            const double valor = tresDecimais(custoDoProduto(conn, k.codProd));
            res.idsMovimento.append(gravaMovimento(conn, ids.novo(QStringLiteral("ESTFIC")),
                                                   {k.codProd, c.lote, data, cliente, c.historico,
                                                    saida ? 0.0 : q[i], saida ? q[i] : 0.0,
                                                    saida ? centroCusto : 0, valor, saida ? 0 : fornecedor}));
        }
    });
    return res;
}
