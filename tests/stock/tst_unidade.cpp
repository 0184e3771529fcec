#include "support/Relay.h"
#include "support/TestSupport.h"
#include "stock/Lancamento.h"
#include "stock/LancamentoKit.h"
#include "stock/NotaFiscal.h"
#include "stock/Pedidos.h"
#include "stock/UnitEstoque.h"
#include "platform/data/Sql.h"
#include "platform/data/Unit.h"
#include "platform/system/Formats.h"

#include <QtTest>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

// Units of work on a shared database: posted exactly once across a broken link (the relay cuts
// the program's links to the loopback server), retried when other desktops hold the same rows,
// and a failed read never taken as "no rows".
class TstUnidade : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutAtTheCommit_data();
    void cutAtTheCommit();
    void randomCutsPostEachUnitOnceOrNotAtAll();
    void nextRunsAfterACut();
    void readCutMidwayRaisesTheLinkError_data();
    void readCutMidwayRaisesTheLinkError();
    void linkThatDoesNotComeBackSaysNothingWasPosted();
    void commitSentAndNoWayBackSaysItIsNotKnown();
    void sixDesktopsAtOnce();
};

namespace {

const QStringList kProdutos = {"000001", "000002", "000003", "000004", "000005"};

// Products 1-5 with cost and average 1 and a stock of 1000 each (ESTGERAL 0).
void produtos()
{
    int id = 0;
    for (const QString& c : kProdutos) {
        ++id;
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, ESTGERAL) VALUES (?, ?, ?, 1, 1, 0)",
                 {id, c, QStringLiteral("PRODUTO %1").arg(id)});
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, VALOR, SDATA) "
                 "VALUES (?, ?, ?, 'INICIAL', 1000, 0, 1, '0')",
                 {id, c, QDate(2026, 6, 1)});
    }
    // The IDs the units draw start past the ones above.
    ts::scalar("SELECT GEN_ID(ESTFIC, 1000) FROM RDB$DATABASE");
}

DadosLancamento movimento(const QString& codigo, bool saida, const QString& q, const QString& custo,
                          const QString& historico)
{
    DadosLancamento d;
    d.codigo = codigo;
    d.lote = "0";
    d.data = "10/06/26";
    d.historico = historico;
    d.codMovimento = saida ? "0" : "2";
    d.quantidade = q;
    d.custo = custo;
    d.centroCusto = saida ? "3" : "0";
    d.cliente = saida ? "7" : "0";
    d.fornecedor = "0";
    d.nomeMostrado = "PRODUTO";
    d.estoqueMostrado = "1000";
    d.operador = "TOLVARO";
    return d;
}

const QVector<ComponenteKit> kKit = {{"000001", 2}, {"000002", 1}, {"000003", 0.5}};

DadosNota nota(const QString& documento, int itens, int k)
{
    DadosNota n;
    n.documento = documento;
    n.data = QDate(2026, 6, 10);
    n.observacao = "OBS";
    n.centroCusto = 2;
    n.cliente = 4;
    for (int i = 0; i < itens; ++i)
        n.itens.append({kProdutos[i % 4], 1.0 + ((k + i) % 7) * 0.125, 1.0 + ((k * 3 + i) % 5) * 0.25, QVariant()});
    return n;
}

// The test's own reads. The server has been seen to die under the random cuts (a segmentation
// fault of Firebird 3.0.11) and its guardian starts it again: the test's connection is then
// opened again, for up to 10 s.
QVariant lido(const QString& sql, const QVariantList& v = {})
{
    for (int i = 0;; ++i) {
        try {
            return ts::scalar(sql, v);
        } catch (const pf::DbError&) {
            if (i >= 50)
                throw;
            if (i == 0)
                qInfo("the test's connection to the server broke; opening it again");
            QThread::msleep(200);
            try {
                pf::Connection::logon().reopen();
            } catch (const pf::DbError&) {
            }
        }
    }
}

int rows(const QString& where, const QVariantList& v = {})
{
    return lido(QStringLiteral("SELECT COUNT(*) FROM ESTFIC WHERE ") + where, v).toInt();
}

int logs()
{
    return lido("SELECT COUNT(*) FROM LOGS").toInt();
}

// The desk's connection through the relay.
struct Desk {
    ts::Relay relay;
    pf::Connection conn{QStringLiteral("desk")};
    QString name;
    void open(const QString& path)
    {
        QVERIFY(relay.listening());
        name = relay.host() + QStringLiteral(":") + path;
        conn.open(name);
    }
};

// One test's server database with the products, opened on the test connection, and the desk's
// connection to it through the relay.
#define SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk)                                            \
    ts::Env env(true, false);                                                                      \
    TS_SERVER_DATABASE(server);                                                                    \
    env.conn().open(server.name);                                                                  \
    produtos();                                                                                    \
    Desk desk;                                                                                     \
    desk.open(server.path)

// Waits until the relay has cut (its thread works on its own).
void cutAndWait(ts::Relay& r)
{
    const int before = r.cuts();
    r.cutNow();
    for (int i = 0; i < 2000 && r.cuts() == before; ++i)
        QThread::msleep(1);
}

// Checks every product's stored figures against its rows: ESTGERAL is what the invoices moved,
// MEDIO a replay of the entries that weigh it (single postings and invoice entries), in ID order,
// which is the order of the commits when one desktop posts.
void figuresMatchTheRows(bool medioPorOrdem = true)
{
    for (const QString& c : kProdutos) {
        const auto linhas = ts::rows("SELECT HISTORICO, ENTRADA, SAIDA, VALOR FROM ESTFIC WHERE CODIGO = ? ORDER BY ID", {c});
        double estoque = 0, medio = 1, estgeral = 0;
        for (const auto& l : linhas) {
            const QString h = l[0].toString();
            const double e = l[1].toDouble(), s = l[2].toDouble(), v = l[3].toDouble();
            const bool pesa = e > 0 && (h.startsWith('S') || h.startsWith(QLatin1String("NF:")));
            if (pesa && e + estoque != 0)
                medio = (estoque * medio + e * v) / (e + estoque);
            if (h.startsWith(QLatin1String("NF:")) || h.startsWith(QLatin1String(" OBS:")))
                estgeral += e - s;
            estoque += e - s;
        }
        const auto p = ts::rows("SELECT MEDIO, ESTGERAL FROM PRODUTOS WHERE CODIGO = ?", {c});
        QVERIFY2(!medioPorOrdem || std::fabs(p[0][0].toDouble() - medio) < 1e-9, qPrintable(QStringLiteral("%1 MEDIO %2, replay %3").arg(c).arg(p[0][0].toDouble(), 0, 'g', 15).arg(medio, 0, 'g', 15)));
        QVERIFY2(std::fabs(p[0][1].toDouble() - estgeral) < 1e-6, qPrintable(QStringLiteral("%1 ESTGERAL %2, rows %3").arg(c).arg(p[0][1].toDouble()).arg(estgeral)));
    }
}

} // namespace

void TstUnidade::init()
{
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
}

void TstUnidade::cleanup()
{
    pf::Transaction::setBeforeCommit(nullptr);
}

// The link breaks just before the commit is sent (nothing committed) or just after the server
// committed, its answer lost: either way the unit is reported done and stands once.
void TstUnidade::cutAtTheCommit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("answered");
    for (const char* u : {"entry", "exit", "kit", "invoice entry", "invoice exit", "order", "order line", "alteration"})
        for (bool answered : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(u),
                                                                  answered ? "after the answer" : "before the commit")))
                << QString::fromLatin1(u) << answered;
}

void TstUnidade::cutAtTheCommit()
{
    QFETCH(QString, unit);
    QFETCH(bool, answered);
    SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk);
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO) VALUES (50, 7)");
    ts::exec("UPDATE EMPRESA SET SCL5 = 6");
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT, CUSTO) VALUES (60, 7, '000001', 3, 1)");
    std::atomic<bool> armed{true};
    pf::Transaction::setBeforeCommit([&](pf::Connection& c) {
        if (&c != &desk.conn || !armed.exchange(false))
            return;
        if (answered)
            desk.relay.cutOnNextAnswer();
        else
            cutAndWait(desk.relay);
    });
    const int logsAntes = logs();
    if (unit == "entry" || unit == "exit") {
        const auto r = Lancamento(desk.conn, movimento("000001", unit == "exit", "2,5", "3", "UNICO"));
        QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
        QCOMPARE(rows("HISTORICO = 'UNICO'"), 1);
        QCOMPARE(ts::scalar("SELECT ID FROM ESTFIC WHERE HISTORICO = 'UNICO'").toInt(), r.idMovimento);
        QCOMPARE(logs(), logsAntes + 1);
    } else if (unit == "kit") {
        const auto r = LancamentoKit(desk.conn, movimento("/KIT", true, "2", "0", "KIT"), kKit);
        QCOMPARE(r.situacao, ResultadoLancamentoKit::Lancado);
        QCOMPARE(rows("HISTORICO = 'KIT'"), 3);
        QCOMPARE(logs(), logsAntes + 3);
    } else if (unit.startsWith("invoice")) {
        DadosNota n = nota("77", 3, 1);
        n.pedido = 7;
        if (unit == "invoice entry")
            ProcessaEntrada(desk.conn, n);
        else
            ProcessaSaida(desk.conn, n);
        QCOMPARE(rows("HISTORICO = 'NF:77 OBS:OBS'"), 3);
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 7").toInt(), 0);
        figuresMatchTheRows();
    } else if (unit == "order") {
        const PedidoNovo p = NovoPedido(desk.conn);
        QCOMPARE(p.codigo, 8);   // 7 is held
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM COMPRAS").toInt(), 2);
        QCOMPARE(ts::scalar("SELECT SCL5 FROM EMPRESA").toInt(), 8);
    } else if (unit == "order line") {
        pf::Table t("COMPPED", desk.conn);
        t.open();
        t.append();
        t.fieldByName("ID").setAsInteger(61);
        t.fieldByName("CODPED").setAsInteger(7);
        t.fieldByName("CODIGO").setAsString("000002");
        t.fieldByName("QUANT").setAsFloat(4);
        t.post();
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 7").toInt(), 2);
    } else {
        pf::Query q(desk.conn);
        q.setSql("SELECT * FROM ESTFIC WHERE ID = 1");
        q.setUpdateTable("ESTFIC", "ID");
        q.open();
        q.edit();
        q.fieldByName("ENTRADA").setAsFloat(1200);
        q.post();
        QCOMPARE(rows("ID = 1 AND ENTRADA = 1200"), 1);
        QCOMPARE(q.state(), pf::DataSet::State::Browse);
    }
    QVERIFY(!armed);
    QVERIFY(desk.relay.cuts() >= 1);
}

// Seeded random cuts on every link while one desktop posts single movements, kits and invoices:
// each unit stands once or, reported failed, not at all; the stored figures follow the rows.
void TstUnidade::randomCutsPostEachUnitOnceOrNotAtAll()
{
    SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk);
    desk.relay.randomCuts(20261217, 1500, 40000);
    int singles = 0, kits = 0, invoices = 0, failed = 0;
    int singlesOk = 0, kitsOk = 0;
    QStringList falhas;
    for (int i = 0; singles < 300 || kits < 150 || invoices < 100; ++i) {
        const int tipo = i % 11;   // 6 singles, 3 kits, 2 invoices in every 11
        bool ok = true;
        QString marca;
        int esperadas = 0;
        try {
            if (tipo < 6 && singles < 300) {
                ++singles;
                marca = QStringLiteral("S%1").arg(i);
                esperadas = 1;
                const auto r = Lancamento(desk.conn, movimento(kProdutos[i % 5], tipo % 2 == 1,
                                                               pf::formatMask("0.000", 0.25 + (i % 9) * 0.5),
                                                               pf::formatMask("0.00", 0.5 + (i % 13) * 0.25), marca));
                if (r.situacao != ResultadoLancamento::Lancado)
                    falhas << QStringLiteral("%1: situation %2").arg(marca).arg(int(r.situacao));
                else
                    ++singlesOk;
            } else if (tipo < 9 && kits < 150) {
                ++kits;
                marca = QStringLiteral("K%1").arg(i);
                esperadas = 3;
                const auto r = LancamentoKit(desk.conn, movimento("/KIT", tipo == 7, "1", "0", marca), kKit);
                if (r.situacao != ResultadoLancamentoKit::Lancado)
                    falhas << QStringLiteral("%1: situation %2").arg(marca).arg(int(r.situacao));
                else
                    ++kitsOk;
            } else if (invoices < 100) {
                ++invoices;
                const DadosNota n = nota(QStringLiteral("%1").arg(i), 2 + i % 4, i);
                marca = QStringLiteral("NF:%1 OBS:OBS").arg(i);
                esperadas = int(n.itens.size());
                if (tipo == 9)
                    ProcessaEntrada(desk.conn, n);
                else
                    ProcessaSaida(desk.conn, n);
            } else {
                continue;
            }
        } catch (const pf::UnitFailure& f) {
            ok = false;
            ++failed;
            if (f.reason() != pf::UnitFailure::LinkLost)
                falhas << QStringLiteral("%1: %2").arg(marca, f.text());
        } catch (const std::exception& e) {
            ok = false;
            ++failed;
            falhas << QStringLiteral("%1: %2").arg(marca, QString::fromUtf8(e.what()));
        }
        const int n = rows("HISTORICO = ?", {marca});
        if (n != (ok ? esperadas : 0))
            falhas << QStringLiteral("%1: reported %2, %3 rows").arg(marca, ok ? "posted" : "failed").arg(n);
    }
    desk.relay.stopCutting();
    qInfo("%d single postings, %d kit postings, %d invoice runs through %d cuts: %d reported failed, "
          "nothing written",
          singles, kits, invoices, desk.relay.cuts(), failed);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    QVERIFY(desk.relay.cuts() >= 100);
    QCOMPARE(logs(), singlesOk + 3 * kitsOk);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM (SELECT ID FROM ESTFIC GROUP BY ID HAVING COUNT(*) > 1)").toInt(), 0);
    figuresMatchTheRows();
}

// A link broken while the program waits: the next invoice run and kit posting reconnect and post.
void TstUnidade::nextRunsAfterACut()
{
    SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk);
    QCOMPARE(EstoqueProduto(desk.conn, "000001"), 1000.0);
    cutAndWait(desk.relay);
    ProcessaEntrada(desk.conn, nota("5", 3, 0));
    QCOMPARE(rows("HISTORICO = 'NF:5 OBS:OBS'"), 3);
    cutAndWait(desk.relay);
    QCOMPARE(LancamentoKit(desk.conn, movimento("/KIT", true, "1", "0", "KIT"), kKit).situacao,
             ResultadoLancamentoKit::Lancado);
    QCOMPARE(rows("HISTORICO = 'KIT'"), 3);
    cutAndWait(desk.relay);
    ProcessaSaida(desk.conn, nota("6", 2, 0));
    QCOMPARE(rows("HISTORICO = 'NF:6 OBS:OBS'"), 2);
    QCOMPARE(desk.relay.cuts(), 3);
}

// A read whose link breaks half-way is the link's error, inside a transaction (the driver reads)
// and outside one (the reader), never fewer rows or none.
void TstUnidade::readCutMidwayRaisesTheLinkError_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("outside a transaction") << false;
    QTest::newRow("inside a transaction") << true;
}

void TstUnidade::readCutMidwayRaisesTheLinkError()
{
    QFETCH(bool, inTransaction);
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    env.conn().open(server.name);
    ts::exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN "
             "INSERT INTO ESTFIC (ID, CODIGO, HISTORICO, ENTRADA) VALUES (:I + 1, '000001', 'LINHA DE TESTE COMPRIDA', 1); "
             "I = I + 1; END END");
    Desk desk;
    desk.open(server.path);
    QCOMPARE(pf::selectRows(desk.conn, "SELECT ID, HISTORICO FROM ESTFIC").size(), 5000);
    desk.relay.cutAfterBytes(20000);
    QString erro;
    int lidas = -1;
    try {
        std::unique_ptr<pf::Transaction> t;
        if (inTransaction)
            t = std::make_unique<pf::Transaction>(desk.conn);
        lidas = int(pf::selectRows(desk.conn, "SELECT ID, HISTORICO, CODIGO FROM ESTFIC").size());
    } catch (const pf::DbError& e) {
        erro = e.text();
    }
    QVERIFY2(pf::isConnectionLost(erro), qPrintable(QStringLiteral("read %1 rows, error \"%2\"").arg(lidas).arg(erro)));
    // The next read attaches again.
    QCOMPARE(pf::selectRows(desk.conn, "SELECT ID FROM ESTFIC").size(), 5000);
}

// A link that breaks at every try: the user is told in the program's words that nothing was
// posted and why, and nothing is.
void TstUnidade::linkThatDoesNotComeBackSaysNothingWasPosted()
{
    SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk);
    pf::Transaction::setBeforeCommit([&](pf::Connection& c) {
        if (&c == &desk.conn)
            cutAndWait(desk.relay);
    });
    QString texto;
    try {
        ProcessaEntrada(desk.conn, nota("9", 2, 0));
    } catch (const pf::UnitFailure& f) {
        QCOMPARE(f.reason(), pf::UnitFailure::LinkLost);
        texto = f.text();
    }
    QVERIFY2(texto.startsWith(pf::UnitFailure::sentence(pf::UnitFailure::LinkLost)), qPrintable(texto));
    QVERIFY(pf::isConnectionLost(texto));
    QCOMPARE(rows("HISTORICO STARTING WITH 'NF:'"), 0);
    QCOMPARE(ts::scalar("SELECT SUM(ESTGERAL) FROM PRODUTOS").toDouble(), 0.0);
}

// The commit was sent and the server is then out of reach: the program cannot know whether it
// landed, and says so rather than "nothing was posted" (it did land here).
void TstUnidade::commitSentAndNoWayBackSaysItIsNotKnown()
{
    SERVER_WITH_PRODUCTS_AND_DESK(env, server, desk);
    pf::Transaction::setBeforeCommit([&](pf::Connection& c) {
        if (&c != &desk.conn)
            return;
        desk.relay.refuseNewLinks(true);
        desk.relay.cutOnNextAnswer();
    });
    QString texto;
    try {
        Lancamento(desk.conn, movimento("000001", false, "2", "3", "SEM VOLTA"));
    } catch (const pf::UnitFailure& f) {
        QCOMPARE(f.reason(), pf::UnitFailure::Unknown);
        texto = f.text();
    }
    QVERIFY2(texto.startsWith(pf::UnitFailure::sentence(pf::UnitFailure::Unknown)), qPrintable(texto));
    QCOMPARE(rows("HISTORICO = 'SEM VOLTA'"), 1);
    // Once the server is in reach again the desk goes on.
    pf::Transaction::setBeforeCommit(nullptr);
    desk.relay.refuseNewLinks(false);
    QCOMPARE(Lancamento(desk.conn, movimento("000001", false, "1", "3", "DE VOLTA")).situacao,
             ResultadoLancamento::Lancado);
    QCOMPARE(rows("HISTORICO = 'DE VOLTA'"), 1);
}

// Six desktops at once on the loopback server: kit exits against shared components with SCL1 1
// (two kits take them in opposite orders), invoice entries and exits, single postings. No
// database message reaches a desktop; each exit posts or is refused by the stock rule; no stock
// goes below zero; the stored figures follow the rows.
void TstUnidade::sixDesktopsAtOnce()
{
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    env.conn().open(server.name);
    produtos();
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    // Little stock in the kits' products, so that the rule refuses some exits.
    ts::exec("UPDATE ESTFIC SET ENTRADA = 40 WHERE CODIGO IN ('000001', '000002', '000003')");
    const QVector<ComponenteKit> kits[3] = {{{"000001", 1}, {"000002", 1}},
                                            {{"000002", 1}, {"000001", 1}},
                                            {{"000003", 1}, {"000001", 1}, {"000002", 0.5}}};
    const int desks = 6, each = 25;
    struct Result {
        QStringList errors;
        int posted = 0, refused = 0;
    } res[desks];
    auto run = [&](int k) {
        try {
            pf::Connection conn(QStringLiteral("desk%1").arg(k));
            conn.open(server.name);
            for (int i = 0; i < each; ++i) {
                try {
                    if (k < 3) {
                        const auto r = LancamentoKit(conn, movimento("/KIT", true, "1", "0", QStringLiteral("K%1-%2").arg(k).arg(i)), kits[k]);
                        (r.situacao == ResultadoLancamentoKit::Lancado ? res[k].posted : res[k].refused)++;
                    } else if (k == 3) {
                        ProcessaEntrada(conn, nota(QStringLiteral("%1").arg(i), 3, i));
                        ++res[k].posted;
                    } else if (k == 4) {
                        DadosNota n = nota(QStringLiteral("%1").arg(100 + i), 2, i);
                        n.itens = {{"000004", 1, 1, QVariant()}, {"000005", 2, 1, QVariant()}};
                        ProcessaSaida(conn, n);
                        ++res[k].posted;
                    } else {
                        const auto r = Lancamento(conn, movimento(kProdutos[i % 3], i % 2 == 0, "1", "2",
                                                                  QStringLiteral("S%1").arg(i)));
                        (r.situacao == ResultadoLancamento::Lancado ? res[k].posted : res[k].refused)++;
                    }
                } catch (const std::exception& e) {
                    res[k].errors << QString::fromUtf8(e.what());
                }
            }
        } catch (const std::exception& e) {
            res[k].errors << QString::fromUtf8(e.what());
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < desks; ++k)
        threads.emplace_back(run, k);
    for (auto& t : threads)
        t.join();
    int kitPosted = 0, kitRefused = 0;
    for (int k = 0; k < desks; ++k) {
        QVERIFY2(res[k].errors.isEmpty(), qPrintable(res[k].errors.join('\n')));
        QCOMPARE(res[k].posted + res[k].refused, each);
        if (k < 3) {
            kitPosted += res[k].posted;
            kitRefused += res[k].refused;
        }
    }
    qInfo("kit exits: %d posted, %d refused by the stock rule", kitPosted, kitRefused);
    QVERIFY(kitRefused > 0);
    for (const QString& c : kProdutos)
        QVERIFY2(EstoqueProduto(env.conn(), c) >= 0, qPrintable(c));
    QCOMPARE(rows("HISTORICO STARTING WITH 'K'"), res[0].posted * 2 + res[1].posted * 2 + res[2].posted * 3);
    QCOMPARE(rows("HISTORICO STARTING WITH 'NF:'"), each * 3 + each * 2);
    figuresMatchTheRows(false);
}

QTEST_MAIN(TstUnidade)
#include "tst_unidade.moc"
