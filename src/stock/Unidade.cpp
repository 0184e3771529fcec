/*
 * Runs a unit of work that can be repeated without drawing its IDs again. ExecutaUnidade keeps one
 * IdsDaUnidade for all attempts: recomeca rewinds it before each one, novo hands out the IDs, and
 * primeiraGravada tells pf::runUnit whether the first ID drawn reached the database. That answer
 * holds only if the unit writes the row of its first ID in the same transaction.
 */
#include "stock/Unidade.h"
#include "stock/RegistroLog.h"
#include "platform/data/Sql.h"
#include "platform/data/Unit.h"

namespace {

// The table whose rows take each generator's IDs (fixed names, never input).
QString tabelaDoGerador(const QString& gerador)
{
    static const QHash<QString, QString> tabelas = {
        {QStringLiteral("PRODUTO"), QStringLiteral("PRODUTOS")}, {QStringLiteral("ESTFIC"), QStringLiteral("ESTFIC")},
        {QStringLiteral("TIPO"), QStringLiteral("TIPOS")},       {QStringLiteral("GENERO"), QStringLiteral("GENERO")},
        {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTES")}, {QStringLiteral("FORNE"), QStringLiteral("FORNECEDOR")},
        {QStringLiteral("FORPROD"), QStringLiteral("FORNEPROD")}, {QStringLiteral("FOTO"), QStringLiteral("FOTOS")},
        {QStringLiteral("COMPRAS"), QStringLiteral("COMPRAS")},  {QStringLiteral("PEDCOMPRAS"), QStringLiteral("COMPPED")},
        {QStringLiteral("LOGS"), QStringLiteral("LOGS")},        {QStringLiteral("SENHA"), QStringLiteral("TOLVARO")}};
    // A generator without an entry gives an empty name, which primeiraGravada answers with false
    // instead of building a select.
    return tabelas.value(gerador);
}

} // namespace

int IdsDaUnidade::novo(const QString& gerador)
{
    // Upper case makes "Compras" and "COMPRAS" share one list and one counter.
    const QString g = gerador.toUpper();
    QVector<int>& ids = m_porGerador[g];
    int& usados = m_usados[g];
    // A new ID is drawn only when this attempt asks for more than the earlier ones did. With 7 and
    // 8 drawn, the first two calls after recomeca give 7 and 8 again and a third goes to the
    // generator.
    if (usados == ids.size()) {
        ids.append(NovoId(m_conn, g));
        if (m_primeiroId == 0) {
            m_primeiroGerador = g;
            m_primeiroId = ids.last();
        }
    }
    return ids[usados++];
}

bool IdsDaUnidade::primeiraGravada()
{
    const QString tabela = tabelaDoGerador(m_primeiroGerador);
    if (m_primeiroId == 0 || tabela.isEmpty())
        return false;
    return pf::selectValue(m_conn, QStringLiteral("select first 1 id from %1 where id = ?").arg(tabela), {m_primeiroId})
        .isValid();
}

int ExecutaUnidade(pf::Connection& conn, const std::function<void(IdsDaUnidade&)>& unidade)
{
    IdsDaUnidade ids(conn);
    try {
        return pf::runUnit(
            conn,
            [&] {
                ids.recomeca();
                unidade(ids);
            },
            [&] { return ids.primeiraGravada(); });
    } catch (const pf::UnitFailure& f) {
        if (f.reason() != pf::UnitFailure::Busy)
            throw;
        throw pf::UnitFailure(pf::UnitFailure::Busy,
                              QStringLiteral("Nada foi gravado: outro terminal está usando estes produtos há muito "
                                             "tempo.\nConfirme de novo em instantes.\n\n")
                                  + f.databaseText(),
                              f.databaseText());
    }
}
