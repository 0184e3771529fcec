// Generates a database of P products and M movements and times the program's stock
// look-ups and the empty-batch fix against the bare SQL each needs.
//   bench_estoque [products=50000] [movements=2000000] [dir=/tmp/estoque-bench]
#include "dbtool.h"
#include "movements/UnitEstoque.h"
#include "platform/data/DataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {

QString codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

void generate(pf::Connection& c, int products, int movements)
{
    QRandomGenerator rnd(42);
    {
        pf::Transaction t(c);
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, MEDIO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= products; ++i) {
            q.addBindValue(i);
            q.addBindValue(codigo(i));
            q.addBindValue(QStringLiteral("PRODUTO %1").arg(i));
            q.addBindValue(codigo(1 + i % 20));
            q.addBindValue(1.0 + i % 50);
            q.addBindValue(1.0 + i % 50);
            q.addBindValue(2.0 + i % 50);
            q.exec();
        }
        t.commit();
    }
    const int batch = 50000;
    for (int done = 0; done < movements; done += batch) {
        pf::Transaction t(c);
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, VALOR, SDATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = done; i < qMin(movements, done + batch); ++i) {
            const bool entrada = rnd.bounded(3) != 0;
            q.addBindValue(i + 1);
            q.addBindValue(codigo(1 + int(rnd.bounded(products))));
            q.addBindValue(QDate(2020, 1, 1).addDays(rnd.bounded(2500)));
            q.addBindValue(QStringLiteral("MOV"));
            q.addBindValue(entrada ? double(rnd.bounded(100)) : 0.0);
            q.addBindValue(entrada ? 0.0 : double(rnd.bounded(50)));
            q.addBindValue(double(rnd.bounded(100)));
            q.addBindValue(rnd.bounded(10) == 0 ? QString() : QStringLiteral("0"));
            q.exec();
        }
        t.commit();
        std::printf("  %d movements\r", qMin(movements, done + batch));
        std::fflush(stdout);
    }
    std::printf("\n");
}

template <typename F> double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int movements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000000;
    const QString dir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/estoque-bench");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/bench-%1-%2.fdb").arg(products).arg(movements);
    pf::Connection c(QStringLiteral("bench"));
    if (!QFile::exists(path)) {
        dbtool::CreateOptions o;
        o.firstUserPassword = QStringLiteral("1234");
        dbtool::createDatabase(path, o);
        c.open(path);
        std::printf("generating %d products, %d movements\n", products, movements);
        generate(c, products, movements);
    } else {
        c.open(path);
    }
    const QDate hoje(2026, 12, 16);
    const int lookups = 1000;
    QRandomGenerator rnd(7);
    QStringList codes;
    for (int i = 0; i < lookups; ++i)
        codes << codigo(1 + int(rnd.bounded(products)));

    double sink = 0;
    const double program = millis([&] {
        for (const QString& k : codes)
            sink += EstoqueProduto(c, k, hoje);
    });
    const double bare = millis([&] {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and data between ? and ?"));
        for (const QString& k : codes) {
            q.addBindValue(k);
            q.addBindValue(QDate(2001, 1, 1));
            q.addBindValue(hoje);
            q.exec();
            if (q.next())
                sink += q.value(1).toDouble() - q.value(0).toDouble();
            q.finish();
        }
    });
    std::printf("stock of one product: %.3f ms (bare SQL %.3f ms, ratio %.2f)\n", program / lookups, bare / lookups,
                program / bare);

    const double fix = millis([&] { CorrigeLotesVazios(c); });
    const double fixBare = millis([&] {
        QSqlQuery q(c.db());
        q.exec(QStringLiteral("update estfic set sdata = '0' where sdata is null or sdata = ''"));
    });
    std::printf("empty-batch fix: %.3f ms (bare SQL %.3f ms)\n", fix, fixBare);
    return sink == -1 ? 1 : 0;
}
