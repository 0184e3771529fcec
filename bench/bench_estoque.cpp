// Generates a database of P products and M movements and times the program's stock
// look-ups, postings, the stock position's grouped sums and the empty-batch fix against
// the bare SQL each needs.
//   bench_estoque [products=50000] [movements=2000000] [dir=/tmp/estoque-bench]
#include "stock/RegistroLog.h"
#include "dbtool.h"
#include "stock/Lancamento.h"
#include "stock/UnitEstoque.h"
#include "reports/UnitImpRap.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

namespace {

// Every statement the benchmark runs must succeed: a failed one stops it with the database's text.
void check(bool ok, const QSqlQuery& q)
{
    if (!ok)
        throw pf::DbError(pf::sqlErrorText(q.lastError()));
}

// Pads to six digits, so 42 becomes "000042". Products, movements and look-ups build their codes
// here, which is what makes them match.
QString codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

// Fills PRODUTOS in one transaction, then ESTFIC in several. A failure halfway leaves the
// committed batches behind, so the caller deletes the whole file when this throws.
void generate(pf::Connection& c, int products, int movements)
{
    // A fixed seed repeats the same draws, so the same two counts give the same rows. Adding or
    // reordering a draw below changes every row after it.
    QRandomGenerator rnd(42);
    {
        pf::Transaction t(c);
        QSqlQuery q(c.db());
        check(q.prepare(QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, MEDIO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)")), q);
        for (int i = 1; i <= products; ++i) {
            q.addBindValue(i);
            q.addBindValue(codigo(i));
            q.addBindValue(QStringLiteral("PRODUTO %1").arg(i));
            // Spreads the products over twenty classes, "000001" to "000020": product 20 gets
            // "000001", product 39 gets "000020".
            q.addBindValue(codigo(1 + i % 20));
            // Cost and average run from 1 to 50 and the price is one more: product 50 costs 1 and
            // sells at 2, product 49 costs 50 and sells at 51.
            q.addBindValue(1.0 + i % 50);
            q.addBindValue(1.0 + i % 50);
            q.addBindValue(2.0 + i % 50);
            check(q.exec(), q);
        }
        t.commit();
    }
    // Limits each transaction to 50,000 rows. With 120,000 movements the loop commits 50,000,
    // 50,000 and 20,000, the qMin below cutting the last batch short.
    const int batch = 50000;
    for (int done = 0; done < movements; done += batch) {
        pf::Transaction t(c);
        QSqlQuery q(c.db());
        check(q.prepare(QStringLiteral("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, VALOR, SDATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")), q);
        for (int i = done; i < qMin(movements, done + batch); ++i) {
            // Draws 0, 1 or 2, so about two movements in three are entries. The other quantity
            // column is 0, and the drawn quantity can be 0 too.
            const bool entrada = rnd.bounded(3) != 0;
            q.addBindValue(i + 1);
            q.addBindValue(codigo(1 + int(rnd.bounded(products))));
            // Adds 0 to 2499 days, so the latest date is 4 November 2026. That lies before the day
            // the measurements use, and no generated movement falls outside their range.
            q.addBindValue(QDate(2020, 1, 1).addDays(rnd.bounded(2500)));
            q.addBindValue(QStringLiteral("MOV"));
            q.addBindValue(entrada ? double(rnd.bounded(100)) : 0.0);
            q.addBindValue(entrada ? 0.0 : double(rnd.bounded(50)));
            q.addBindValue(double(rnd.bounded(100)));
            // About one row in ten gets a null string, stored as NULL, which gives the empty-batch
            // fix something to rewrite.
            q.addBindValue(rnd.bounded(10) == 0 ? QString() : QStringLiteral("0"));
            check(q.exec(), q);
        }
        t.commit();
        std::printf("  %d movements\r", qMin(movements, done + batch));
        std::fflush(stdout);
    }
    std::printf("\n");
}

// Runs f once and returns milliseconds with their fraction: 1,500,000 ns gives 1.5. Callers that
// loop inside f divide by their own count.
template <typename F> double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const pf::DbError& e) {
        std::fprintf(stderr, "bench_estoque: %s\n", qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_estoque: %s\n", e.what());
    }
    return 1;
}

int run(int argc, char** argv)
{
    // Must be set before QApplication is built, since Qt chooses its platform plugin there.
    // Offscreen lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int movements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000000;
    const QString dir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/estoque-bench");
    QDir().mkpath(dir);
    // Both counts are in the name, so each size keeps its own file and a later run with the same
    // counts reuses it.
    const QString path = dir + QStringLiteral("/bench-%1-%2.fdb").arg(products).arg(movements);
    pf::Connection c(QStringLiteral("bench"));
    if (!QFile::exists(path)) {
        dbtool::CreateOptions o;
        o.firstUserPassword = QStringLiteral("1234");
        dbtool::createDatabase(path, o);
        c.open(path);
        std::printf("generating %d products, %d movements\n", products, movements);
        try {
            generate(c, products, movements);
        } catch (...) {
            // A smaller firm than asked for would be measured next time: start afresh.
            c.close();
            QFile::remove(path);
            throw;
        }
    } else {
        c.open(path);
    }
    // The generated rows took their IDs directly: move the generators past them.
    for (const char* t : {"PRODUTOS", "ESTFIC"}) {
        const int maxId = pf::selectValue(c, QStringLiteral("select max(ID) from %1").arg(QLatin1String(t))).toInt();
        // The sequence of PRODUTOS is called PRODUTO, while that of ESTFIC bears the table's own
        // name.
        pf::execSql(c, QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
                           .arg(QLatin1String(t) == QLatin1String("PRODUTOS") ? QStringLiteral("PRODUTO") : QStringLiteral("ESTFIC"))
                           .arg(maxId));
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QDate hoje(2026, 12, 16);
    const int lookups = 1000;
    // A seed of its own keeps the looked-up codes the same whether or not the database was
    // generated in this run. A code may come up more than once.
    QRandomGenerator rnd(7);
    QStringList codes;
    for (int i = 0; i < lookups; ++i)
        codes << codigo(1 + int(rnd.bounded(products)));

    // Collects the results of the timed calls and is read by the final return, so that the work
    // cannot be optimised away as unused.
    double sink = 0;
    // Warm the page cache so neither side pays for the first reads.
    for (const QString& k : codes)
        sink += EstoqueProduto(c, k, hoje);
    const double program = millis([&] {
        for (const QString& k : codes)
            sink += EstoqueProduto(c, k, hoje);
    });
    // Prepares the statement once and binds it again for each code, so the bare side pays for
    // parsing a single time.
    const double bare = millis([&] {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        // The "+ 0" turns the date into an expression, which keeps the engine from using an index
        // on DATA and leaves the product code to narrow the rows.
        check(q.prepare(QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and data + 0 between ? and ?")), q);
        for (const QString& k : codes) {
            q.addBindValue(k);
            q.addBindValue(QDate(2001, 1, 1));
            q.addBindValue(hoje);
            check(q.exec(), q);
            if (q.next())
                sink += q.value(1).toDouble() - q.value(0).toDouble();
            // Releases the cursor before the next code is bound to the same statement.
            q.finish();
        }
    });
    // The times are per look-up, the ratio is of the totals: 40 ms against 20 ms over 1000
    // look-ups prints 0.040, 0.020 and 2.00.
    std::printf("stock of one product: %.3f ms (bare SQL %.3f ms, ratio %.2f)\n", program / lookups, bare / lookups,
                program / bare);

    // Postings: the program's routine against the same statements in one bare transaction.
    const int postings = 200;
    const double posting = millis([&] {
        for (int i = 0; i < postings; ++i) {
            DadosLancamento d;
            d.codigo = codes[i];
            d.lote = QStringLiteral("0");
            d.data = QStringLiteral("16/12/26");
            d.historico = QStringLiteral("BENCH");
            d.codMovimento = QStringLiteral("2");
            d.quantidade = QStringLiteral("5");
            d.custo = QStringLiteral("3");
            d.centroCusto = QStringLiteral("0");
            d.cliente = QStringLiteral("0");
            d.fornecedor = QStringLiteral("0");
            d.estoqueMostrado = QStringLiteral("0");
            d.operador = QStringLiteral("BENCH");
            // A refused posting would be quicker than a written one and spoil the average, so any
            // other outcome stops the benchmark.
            const ResultadoLancamento r = Lancamento(c, d);
            if (r.situacao != ResultadoLancamento::Lancado)
                throw std::runtime_error("a benchmark posting was not written");
        }
    });
    // Does a log row, a stock sum, a movement and a cost update per transaction, for the same
    // codes as above. The rows are committed and stay in the file, so the sums below and later
    // runs include them.
    const double postingBare = millis([&] {
        for (int i = 0; i < postings; ++i) {
            pf::Transaction t(c);
            const int idLog = NovoId(c, QStringLiteral("LOGS"));
            pf::execSql(c, QStringLiteral("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (?, ?, ?, ?)"),
                        {idLog, QStringLiteral("16/12/26 10:00:00"), QStringLiteral("BENCH"), QStringLiteral("BENCH")});
            // The sum is not used, but reading it is part of the cost being compared.
            const auto s = SomaEstoque(c, codes[i], hoje);
            Q_UNUSED(s);
            const int id = NovoId(c, QStringLiteral("ESTFIC"));
            pf::execSql(c, QStringLiteral("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, VALOR, SDATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, codes[i], hoje, QStringLiteral("BENCH"), 5.0, 0.0, 3.0, QStringLiteral("0")});
            pf::execSql(c, QStringLiteral("UPDATE PRODUTOS SET MEDIO = ?, CUSTO = ? WHERE CODIGO = ?"), {3.0, 3.0, codes[i]});
            t.commit();
        }
    });
    std::printf("one posting: %.3f ms (bare SQL %.3f ms, ratio %.2f)\n", posting / postings, postingBare / postings,
                posting / postingBare);

    // The stock position's sums per product and batch, against one bare pass over all movements.
    int groups = 0;
    // Counts the lines after fetching them, so the time includes bringing every group to the
    // client, while the bare pass returns a single value.
    const double position = millis([&] {
        groups = int(pf::selectRows(c, TFormImpRap::sqlSomas(), {QDate(2001, 1, 1), hoje}).size());
    });
    const double pass = millis([&] { sink += pf::selectValue(c, QStringLiteral("select sum(entrada) from estfic")).toDouble(); });
    std::printf("stock position sums: %.1f ms for %d lines (one bare pass %.1f ms, ratio %.2f)\n", position, groups,
                pass, position / pass);

    // The first fix after the generation rewrites the empty batches; time the steady state,
    // after the back versions of that rewrite were collected by one full pass.
    CorrigeLotesVazios(c);
    sink += pf::selectValue(c, QStringLiteral("select count(*) from estfic")).toDouble();
    const double fix = millis([&] { CorrigeLotesVazios(c); });
    const double fixBare = millis([&] {
        QSqlQuery q(c.db());
        // Two statements, because in SQL a comparison with '' is not true for NULL.
        check(q.exec(QStringLiteral("update estfic set sdata = '0' where sdata is null")), q);
        check(q.exec(QStringLiteral("update estfic set sdata = '0' where sdata = ''")), q);
    });
    std::printf("empty-batch fix: %.3f ms (bare SQL %.3f ms)\n", fix, fixBare);
    return sink == -1 ? 1 : 0;
}
