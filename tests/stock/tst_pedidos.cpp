/*
 * Runs the order and invoice functions against a database and reads the tables back with plain SQL
 * to check what they stored. A test creates a ts::Env, seeds products, movements and orders
 * through the small helpers, calls NovoPedido, ExcluiPedido, ProcessaEntrada or ProcessaSaida, and
 * compares the rows left behind. The SQL helpers take no connection argument, so the Env has to
 * exist before them. The refusal tests catch the error first and then check that the tables still
 * hold the seeded figures. Two tests need a Firebird server and fail, rather than skip, when its
 * address is not set.
 */
#include "support/TestSupport.h"
#include "stock/NotaFiscal.h"
#include "stock/Pedidos.h"
#include "stock/UnitEstoque.h"
#include "platform/data/Storable.h"

#include <QtTest>
#include <cmath>
#include <thread>

// Order numbers, order deletion and the invoice runs, against the database.
class TstPedidos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds a data slot by its _data suffix. Renaming one of a pair without the other
    // leaves the test with no rows, and its QFETCH calls then fail.
    void numbersFollowScl5_data();
    void numbersFollowScl5();
    void twoServerConnectionsInterleaved();
    void secondDesktopWaitsForTheFirst();
    void deleteTakesLinesAndOrderTogether();
    void entryFigures_data();
    void entryFigures();
    void entrySameProductTwice();
    void entryWithoutDivisorKeepsMedio();
    void entryConsumesTheOrder();
    void exitLowersStoredQuantityOnly_data();
    void exitLowersStoredQuantityOnly();
    void rejectedItemWritesNothing_data();
    void rejectedItemWritesNothing();
    void figureBeyondItsColumnIsRefused();
    void numbersAlreadyHeldAreSkipped_data();
    void numbersAlreadyHeldAreSkipped();
    void itemFiguresRoundedOnceForRowAndProduct_data();
    void itemFiguresRoundedOnceForRowAndProduct();
    void unstorableTextRefusedBeforeWriting_data();
    void unstorableTextRefusedBeforeWriting();
    void emptyMedioTakesTheCost();
};

namespace {

// ESTGERAL is given on its own and not derived from ESTFIC, so a test can make the stored quantity
// and the sum of the movements differ and see which one a calculation takes.
void produto(int id, const QString& codigo, double medio, double custo, double valor, double estgeral)
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, VALOR, ESTGERAL) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, codigo, QStringLiteral("PRODUTO ") + codigo, medio, custo, valor, estgeral});
}

// HISTORICO is left out of the insert. itemFiguresRoundedOnceForRowAndProduct depends on that to
// tell the posted row from the seeded one.
void movimento(const QString& codigo, double entrada, double saida, const QDate& data)
{
    // Static, so the IDs go on rising from 9001 over the whole run and two calls within one
    // database never collide.
    static int id = 9000;
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, '0')",
             {++id, codigo, data, entrada, saida});
}

// id is the key of the COMPRAS row, codigo the order number its lines refer to in CODPED. Each
// line lists product, quantity, cost and IPI in that order and must have all four, since they are
// read by index. An empty list seeds an order without lines.
void pedido(int id, int codigo, const QVector<QVariantList>& linhas)
{
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (?, ?, 45)", {id, codigo});
    static int lid = 700;
    for (const QVariantList& l : linhas)
        ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT, CUSTO, IPI, ICM) VALUES (?, ?, ?, ?, ?, ?, 0)",
                 {++lid, codigo, l[0], l[1], l[2], l[3]});
}

// Also used to read single values such as SCL5 or CODIGO, not just row counts. A null converts to
// 0, so a result of 0 does not tell the two apart.
int count(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toInt();
}

double num(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toDouble();
}

// Without venda the item carries a null sale price, which is different from a price of 0:
// entrySameProductTwice expects the product's VALOR to stay as it was.
ItemNota item(const QString& codigo, double q, double c, const QVariant& venda = QVariant())
{
    return ItemNota{codigo, q, c, venda};
}

} // namespace

void TstPedidos::numbersFollowScl5_data()
{
    QTest::addColumn<QVariant>("scl5");
    QTest::addColumn<int>("first");
    // A null that still has the type int, so the column is set to SQL NULL. The row must give the
    // same numbers as a stored 0.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Int)) << 1;
    QTest::newRow("zero") << QVariant(0) << 1;
    QTest::newRow("41") << QVariant(41) << 42;
}

void TstPedidos::numbersFollowScl5()
{
    QFETCH(QVariant, scl5);
    QFETCH(int, first);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL5 = ?", {scl5});
    const PedidoNovo a = NovoPedido(env.conn());
    QCOMPARE(a.codigo, first);
    // SCL5 holds the last number given out, not the next one: from 41 the first order is 42 and
    // SCL5 becomes 42, then 43 and 43.
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), first);
    const PedidoNovo b = NovoPedido(env.conn());
    QCOMPARE(b.codigo, first + 1);
    QVERIFY(b.id != a.id);
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), first + 1);
    QCOMPARE(count("SELECT CODIGO FROM COMPRAS WHERE ID = ?", {a.id}), first);
    QCOMPARE(count("SELECT CODIGO FROM COMPRAS WHERE ID = ?", {b.id}), first + 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 2);
    // A new order is its COMPRAS row alone; no line is created with it.
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
}

void TstPedidos::twoServerConnectionsInterleaved()
{
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    const ts::ServerDatabase server = ts::makeServerDatabase();
    env.conn().open(server.name);
    ts::exec("UPDATE EMPRESA SET SCL5 = 7");
    pf::Connection outro(QStringLiteral("segundo"));
    outro.open(server.name);
    // The first call must have committed by the time it returns. Otherwise the second connection
    // would not see SCL5 at 8 and could not arrive at 9.
    const PedidoNovo a = NovoPedido(env.conn());
    const PedidoNovo b = NovoPedido(outro);
    QCOMPARE(a.codigo, 8);
    QCOMPARE(b.codigo, 9);
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), 9);
    // Two distinct numbers in two rows: neither connection reused the other's number.
    QCOMPARE(count("SELECT COUNT(DISTINCT CODIGO) FROM COMPRAS"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 2);
    outro.close();
}

// The second desktop's increment waits for the first desktop's transaction and then takes the
// next number, not the same one.
void TstPedidos::secondDesktopWaitsForTheFirst()
{
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    const ts::ServerDatabase server = ts::makeServerDatabase();
    env.conn().open(server.name);
    ts::exec("UPDATE EMPRESA SET SCL5 = 41");
    // Written by the other thread and read here only after join(), which is why no lock is used.
    int numeroDoOutro = 0;
    QString erro;
    {
        // The steps of taking a number are written out by hand because the test has to stop
        // between the increment and the commit, which a call to NovoPedido gives no chance to do.
        pf::Transaction t(env.conn());
        // The uncommitted update holds the EMPRESA row, so another connection's increment has to
        // wait for this transaction to end.
        ts::exec("UPDATE EMPRESA SET SCL5 = COALESCE(SCL5,0)+1");
        const int meu = ts::scalar("SELECT SCL5 FROM EMPRESA").toInt();
        // Checked before the thread starts: a failing QCOMPARE returns from the function, and
        // destroying a thread that was not joined ends the program.
        QCOMPARE(meu, 42);
        ts::exec("INSERT INTO COMPRAS (ID, CODIGO) VALUES (900, ?)", {meu});
        std::thread outro([&] {
            // An exception leaving a thread's function would end the program, so its text is
            // carried out and checked after the join.
            try {
                pf::Connection c(QStringLiteral("outro"));
                c.open(server.name);
                numeroDoOutro = NovoPedido(c).codigo;
                c.close();
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        });
        // Gives the other desktop time to connect and reach the held row. The number expected is
        // 43 whether it had to wait or arrived after the commit.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Must come before join(): the other thread is waiting for this transaction, so joining
        // first would block both.
        t.commit();
        outro.join();
    }
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QCOMPARE(numeroDoOutro, 43);
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), 43);
    QCOMPARE(count("SELECT COUNT(DISTINCT CODIGO) FROM COMPRAS"), 2);
}

void TstPedidos::deleteTakesLinesAndOrderTogether()
{
    ts::Env env;
    pedido(1, 15, {{"000001", 10, 2.0, 10}, {"000002", 5, 4.0, 0}});
    pedido(2, 16, {{"000003", 1, 1.0, 0}});
    // A database that refuses the order's row: its lines stay too.
    ts::exec("CREATE EXCEPTION E_PEDIDO 'pedido protegido'");
    // Refuses order 15 only, and only in COMPRAS. Its lines in COMPPED can be deleted, so they
    // survive only if both deletions share one fate.
    ts::exec("CREATE TRIGGER COMPRAS_PROTEGE FOR COMPRAS ACTIVE BEFORE DELETE POSITION 0 AS BEGIN "
             "IF (OLD.CODIGO = 15) THEN EXCEPTION E_PEDIDO; END");
    QString erro;
    try {
        ExcluiPedido(env.conn(), 15);
    } catch (const pf::DbError& e) {
        erro = e.text();
    }
    QVERIFY2(erro.contains("pedido protegido"), qPrintable(erro));
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 15"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 15"), 1);
    // With the trigger gone the same call succeeds, which shows that the refused attempt left
    // nothing in the way of a second one.
    ts::exec("DROP TRIGGER COMPRAS_PROTEGE");
    ExcluiPedido(env.conn(), 15);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 15"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 15"), 0);
    // Order 16 is the control: the deletion has to be limited to the number passed in.
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 16"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 16"), 1);
}

// The document is trimmed before use, so " 77 " is stored as NF:77 with NFISCAL 77. NFISCAL stays
// null when the text is not a whole number, while HISTORICO keeps the text. An entry writes "NF:"
// even for an empty document; an exit does not.
void TstPedidos::entryFigures_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("historico");
    QTest::addColumn<QVariant>("nfiscal");
    QTest::newRow("number") << "123" << "NF:123 OBS:TESTE" << QVariant(123);
    QTest::newRow("not a number") << "12A" << "NF:12A OBS:TESTE" << QVariant();
    QTest::newRow("empty") << "" << "NF: OBS:TESTE" << QVariant();
    QTest::newRow("blanks around") << " 77 " << "NF:77 OBS:TESTE" << QVariant(77);
}

// Stock 8 in the shown period plus 2 dated in 2000: the average cost takes all dates (10).
void TstPedidos::entryFigures()
{
    QFETCH(QString, documento);
    QFETCH(QString, historico);
    QFETCH(QVariant, nfiscal);
    ts::Env env;
    // The stored 20 differs from both movement balances, so the average shows which stock was
    // weighed: 20 would give 55/25 = 2.2, 8 would give 31/13 = 2.3846, and the expected 10 gives
    // 35/15 = 2.3333.
    produto(1, "000012", 2, 1.5, 4, 20);
    movimento("000012", 10, 2, QDate(2026, 6, 1));
    movimento("000012", 2, 0, QDate(2000, 12, 31));
    QCOMPARE(EstoqueProduto(env.conn(), "000012"), 8.0);
    QCOMPARE(SaldoTodasAsDatas(env.conn(), "000012"), 10.0);
    DadosNota n;
    n.documento = documento;
    n.data = QDate(2026, 12, 1);
    n.observacao = "TESTE";
    n.fornecedor = 45;
    n.itens = {item("000012", 5, 3.0, 6.0)};
    ProcessaEntrada(env.conn(), n);
    // (10 x 2 + 5 x 3) / (10 + 5) = 35/15. The column keeps more than four decimals, hence the
    // tight tolerance before the rounded comparison.
    const double medio = num("SELECT MEDIO FROM PRODUTOS WHERE CODIGO = '000012'");
    QVERIFY2(std::fabs(medio - 35.0 / 15.0) < 1e-9, qPrintable(QString::number(medio, 'g', 17)));
    QCOMPARE(QString::number(medio, 'f', 4), QString("2.3333"));
    // ESTGERAL grows from its own stored value, 20 + 5, and is not recomputed from the movements.
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE CODIGO = '000012'"), 25.0);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS WHERE CODIGO = '000012'"), 3.0);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS WHERE CODIGO = '000012'"), 6.0);
    const auto r = ts::rows("SELECT HISTORICO, NFISCAL, ENTRADA, SAIDA, VALOR, PEDIDO, DATA, CLIENTE, CCUSTO "
                            "FROM ESTFIC WHERE DATA = '2026-12-01'");
    // Stops the test here if the row is missing, before r[0] is indexed below.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), historico);
    QCOMPARE(r[0][1].isNull(), nfiscal.isNull());
    if (!nfiscal.isNull())
        QCOMPARE(r[0][1].toInt(), nfiscal.toInt());
    QCOMPARE(r[0][2].toDouble(), 5.0);
    // The unused side of a movement is null, not 0.
    QVERIFY(r[0][3].isNull());
    QCOMPARE(r[0][4].toDouble(), 3.0);
    // On an entry, PEDIDO holds the supplier's number from fornecedor, not the number of a
    // purchase order.
    QCOMPARE(r[0][5].toInt(), 45);
    QVERIFY(r[0][7].isNull());
    QVERIFY(r[0][8].isNull());
}

// Each item has to see what the item before it wrote, both the movement row and the new MEDIO.
// Taking the stock and average once for the whole invoice would give another result.
void TstPedidos::entrySameProductTwice()
{
    ts::Env env;
    produto(1, "000012", 2, 2, 4, 0);
    movimento("000012", 10, 0, QDate(2026, 6, 1));
    DadosNota n;
    n.data = QDate(2026, 12, 1);
    n.itens = {item("000012", 10, 4.0), item("000012", 20, 1.0)};
    ProcessaEntrada(env.conn(), n);
    // First: (10 x 2 + 10 x 4) / 20 = 3; second: (20 x 3 + 20 x 1) / 40 = 2.
    QCOMPARE(num("SELECT MEDIO FROM PRODUTOS"), 2.0);
    // Starts from the stored 0 and adds 10 and 20, although the movements now sum to 40.
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), 30.0);
    // The last item's cost stays, not an average or the highest.
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS"), 1.0);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS"), 4.0);   // items without a sale price
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 3);
}

void TstPedidos::entryWithoutDivisorKeepsMedio()
{
    ts::Env env;
    produto(1, "000012", 2, 2, 4, 5);
    // A balance of -10 plus the 10 entering makes the divisor of the average 0. MEDIO is then left
    // alone, while quantity, cost and sale price are still updated.
    movimento("000012", 0, 10, QDate(2026, 6, 1));
    DadosNota n;
    n.data = QDate(2026, 12, 1);
    n.itens = {item("000012", 10, 7.0, 9.0), item("999999", 1, 1.0, 1.0)};   // the second: no product
    ProcessaEntrada(env.conn(), n);
    QCOMPARE(num("SELECT MEDIO FROM PRODUTOS"), 2.0);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), 15.0);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS"), 7.0);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS"), 9.0);
    // A code with no product still gets its movement row; there is just no product to update.
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '999999'"), 1);
}

void TstPedidos::entryConsumesTheOrder()
{
    ts::Env env;
    produto(1, "000012", 0, 1, 4, 0);
    pedido(1, 15, {{"000012", 2, 10.0, 5}});
    pedido(2, 16, {{"000012", 1, 1.0, 0}});
    DadosNota n;
    n.data = QDate(2026, 12, 1);
    n.pedido = 15;
    // The cost differs from the 10.0 on the order's line, so the CUSTO check below shows that the
    // invoice's figure is the one taken.
    n.itens = {item("000012", 2, 10.5)};
    ProcessaEntrada(env.conn(), n);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 15"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 15"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 16"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 16"), 1);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS"), 10.5);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS"), 4.0);
    // An empty list still consumes the order it names.
    DadosNota vazia;
    vazia.data = QDate(2026, 12, 1);
    vazia.pedido = 16;
    ProcessaEntrada(env.conn(), vazia);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
    // The one row comes from the first invoice; the empty one posted nothing.
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 1);
}

// Without a document, or with blanks only, an exit drops "NF:" and HISTORICO begins with the space
// before OBS. Code that recognises invoice rows by their text has to expect both forms.
void TstPedidos::exitLowersStoredQuantityOnly_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("historico");
    QTest::addColumn<QVariant>("nfiscal");
    QTest::newRow("document") << "123" << "NF:123 OBS:BALCAO" << QVariant(123);
    QTest::newRow("no document") << "" << " OBS:BALCAO" << QVariant();
    QTest::newRow("blank document") << "   " << " OBS:BALCAO" << QVariant();
}

void TstPedidos::exitLowersStoredQuantityOnly()
{
    QFETCH(QString, documento);
    QFETCH(QString, historico);
    QFETCH(QVariant, nfiscal);
    ts::Env env;
    // No movement is seeded and only 3 are stored, so an exit of 5 takes ESTGERAL to -2: the
    // stored quantity is allowed below zero here.
    produto(1, "000012", 2, 1.5, 4, 3);
    pedido(1, 15, {{"000012", 2, 10.0, 5}});
    DadosNota n;
    n.documento = documento;
    n.data = QDate(2026, 12, 1);
    n.observacao = "BALCAO";
    n.centroCusto = 7;
    n.cliente = 9;
    n.pedido = 15;
    // Cost 1.5 and sale price 3: the movement's VALOR takes the cost, and the product's own VALOR
    // stays at 4.
    n.itens = {item("000012", 5, 1.5, 3)};
    ProcessaSaida(env.conn(), n);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), -2.0);
    QCOMPARE(num("SELECT MEDIO FROM PRODUTOS"), 2.0);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS"), 1.5);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS"), 4.0);
    const auto r = ts::rows("SELECT HISTORICO, NFISCAL, ENTRADA, SAIDA, VALOR, CCUSTO, CLIENTE, PEDIDO FROM ESTFIC");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), historico);
    QCOMPARE(r[0][1].isNull(), nfiscal.isNull());
    if (!nfiscal.isNull())
        QCOMPARE(r[0][1].toInt(), nfiscal.toInt());
    QVERIFY(r[0][2].isNull());
    QCOMPARE(r[0][3].toDouble(), 5.0);
    QCOMPARE(r[0][4].toDouble(), 1.5);
    QCOMPARE(r[0][5].toInt(), 7);
    QCOMPARE(r[0][6].toInt(), 9);
    // The order named in the invoice is consumed, but its number is not kept on the exit's row.
    QVERIFY(r[0][7].isNull());
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
}

void TstPedidos::rejectedItemWritesNothing_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::newRow("entry") << true;
    QTest::newRow("exit") << false;
}

void TstPedidos::rejectedItemWritesNothing()
{
    QFETCH(bool, entrada);
    ts::Env env;
    // Both products start with the same figures, so one count of 2 further down proves that
    // neither was changed.
    produto(1, "000001", 2, 2, 4, 10);
    produto(2, "000002", 2, 2, 4, 10);
    pedido(1, 15, {{"000001", 1, 1.0, 0}});
    ts::exec("CREATE EXCEPTION E_ITEM 'item recusado pelo teste'");
    // Refuses the second item only, so the first is accepted before the failure and has to be
    // undone with it.
    ts::exec("CREATE TRIGGER ESTFIC_RECUSA FOR ESTFIC ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
             "IF (NEW.CODIGO = '000002') THEN EXCEPTION E_ITEM; END");
    DadosNota n;
    n.data = QDate(2026, 12, 1);
    n.pedido = 15;
    n.itens = {item("000001", 5, 3.0, 6.0), item("000002", 5, 3.0, 6.0)};
    QString erro;
    try {
        if (entrada)
            ProcessaEntrada(env.conn(), n);
        else
            ProcessaSaida(env.conn(), n);
    } catch (const pf::DbError& e) {
        erro = e.text();
    }
    QVERIFY2(erro.contains("item recusado pelo teste"), qPrintable(erro));
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM PRODUTOS WHERE ESTGERAL = 10 AND MEDIO = 2 AND CUSTO = 2 AND VALOR = 4"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 15"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 15"), 1);
    // The failed run must also have ended its transaction, or later work on this connection would
    // fall inside it.
    QVERIFY(!env.conn().inTransaction());
    // In the program's words which item was refused, with nothing posted; the database's text below.
    QVERIFY2(erro.startsWith(MensagemItemRecusado(2, "000002") + "\n\n"), qPrintable(erro));
    QVERIFY(MensagemItemRecusado(2, "000002").contains("Nenhum item da nota foi lançado"));
}

void TstPedidos::figureBeyondItsColumnIsRefused()
{
    ts::Env env;
    produto(1, "000001", 2, 2, 4, 10);
    DadosNota n;
    n.data = QDate(2026, 12, 1);
    // The first item is acceptable, so the checks below also show that it is not posted when a
    // later one is refused.
    n.itens = {item("000001", 1, 1.0), item("000001", 1e20, 1.0)};
    QVERIFY_THROWS_EXCEPTION(pf::DbError, ProcessaEntrada(env.conn(), n));
    QVERIFY_THROWS_EXCEPTION(pf::DbError, ProcessaSaida(env.conn(), n));
    // Now the quantity fits and the cost is the figure out of range.
    n.itens = {item("000001", 1, 1e12)};
    QVERIFY_THROWS_EXCEPTION(pf::DbError, ProcessaEntrada(env.conn(), n));
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 0);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), 10.0);
    QVERIFY(CabeNumerico(999999999999.0));
    QVERIFY(!CabeNumerico(1e12));
    // The value is judged after rounding: 2147483647.4 becomes the largest 32-bit integer, while
    // 2147483647.6 becomes one more than that.
    QVERIFY(CabeInteiro(2147483647.4));
    QVERIFY(!CabeInteiro(2147483647.6));
}


// SCL5 behind the orders (a restored firm row, an import): the new order takes the first number
// no order holds, and SCL5 follows it.
void TstPedidos::numbersAlreadyHeldAreSkipped_data()
{
    QTest::addColumn<int>("scl5");
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<int>("expected");
    QTest::newRow("next one held") << 4 << QList<int>{5} << 6;
    // The search goes up from SCL5 and stops at the first gap: 5, 6 and 7 are held, so 8 is taken,
    // not the 10 that follows the highest number.
    QTest::newRow("a run held") << 4 << QList<int>{5, 6, 7, 9} << 8;
    QTest::newRow("held behind only") << 10 << QList<int>{3, 10} << 11;
    QTest::newRow("none held") << 0 << QList<int>{} << 1;
}

void TstPedidos::numbersAlreadyHeldAreSkipped()
{
    QFETCH(int, scl5);
    QFETCH(QList<int>, held);
    QFETCH(int, expected);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL5 = ?", {scl5});
    int id = 100;
    for (int n : held)
        pedido(++id, n, {});
    const PedidoNovo p = NovoPedido(env.conn());
    QCOMPARE(p.codigo, expected);
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), expected);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = ?", {expected}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), int(held.size()) + 1);
    // The next call goes on from the new SCL5 and skips again: after 8 it passes the held 9 and
    // gives 10. One extra step is enough for the rows above.
    QCOMPARE(NovoPedido(env.conn()).codigo, expected + 1 + (held.contains(expected + 1) ? 1 : 0));
}

// A quantity with more than three decimals: the row, ESTGERAL and MEDIO all take the figure the
// row stores.
void TstPedidos::itemFiguresRoundedOnceForRowAndProduct_data()
{
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("gravada");
    QTest::addColumn<double>("custoGravado");
    QTest::newRow("0,0004") << 0.0004 << 3.0 << 0.0 << 3.0;
    // Quantities and costs are stored to three decimals: 10.1255 becomes 10.126, 1.23456 becomes
    // 1.235, and 0.0004 becomes 0, though its row is still written.
    QTest::newRow("10,1255") << 10.1255 << 2.0 << 10.126 << 2.0;
    QTest::newRow("cost 1,23456") << 2.0 << 1.23456 << 2.0 << 1.235;
}

void TstPedidos::itemFiguresRoundedOnceForRowAndProduct()
{
    QFETCH(double, quantidade);
    QFETCH(double, custo);
    QFETCH(double, gravada);
    QFETCH(double, custoGravado);
    // A new Env for each pass, so that the exit starts from the same seeded figures as the entry.
    for (bool entrada : {true, false}) {
        ts::Env env;
        produto(1, "000001", 2, 2, 4, 10);
        movimento("000001", 10, 0, QDate(2026, 6, 1));
        DadosNota n;
        n.data = QDate(2026, 6, 10);
        n.itens = {item("000001", quantidade, custo)};
        if (entrada)
            ProcessaEntrada(env.conn(), n);
        else
            ProcessaSaida(env.conn(), n);
        const auto r = ts::rows("SELECT ENTRADA, SAIDA, VALOR FROM ESTFIC WHERE HISTORICO IS NOT NULL");
        QCOMPARE(r[0][entrada ? 0 : 1].toDouble(), gravada);
        QCOMPARE(r[0][2].toDouble(), custoGravado);
        QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), entrada ? 10 + gravada : 10 - gravada);
        if (entrada) {
            // Built from the rounded figures. For the cost row: (10 x 2 + 2 x 1.235) / 12 =
            // 1.8725; the unrounded cost would miss the tolerance.
            const double medio = (10 * 2 + gravada * custoGravado) / (10 + gravada);
            QVERIFY(std::fabs(num("SELECT MEDIO FROM PRODUTOS") - medio) < 1e-12);
            QCOMPARE(num("SELECT CUSTO FROM PRODUTOS"), custoGravado);
        }
        // SUM passes over nulls, and the seeded movement has a value on both sides, so neither sum
        // is null even though the posted row fills only one.
        const double linhas = num("SELECT SUM(ENTRADA) - SUM(SAIDA) FROM ESTFIC");
        QVERIFY(std::fabs(num("SELECT ESTGERAL FROM PRODUTOS") - linhas) < 1e-9);
    }
}

void TstPedidos::unstorableTextRefusedBeforeWriting_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("observacao");
    QTest::addColumn<QString>("campo");
    // The arrow and the tick cannot be stored in the database's text columns. Each row puts one in
    // a different field, and the message has to name that field.
    QTest::newRow("remark") << "12" << "CONFERIDO ✓" << "Observacao";
    QTest::newRow("document") << "12→" << "" << "Documento";
}

void TstPedidos::unstorableTextRefusedBeforeWriting()
{
    QFETCH(QString, documento);
    QFETCH(QString, observacao);
    QFETCH(QString, campo);
    ts::Env env;
    produto(1, "000001", 2, 2, 4, 10);
    DadosNota n;
    n.data = QDate(2026, 6, 10);
    n.documento = documento;
    n.observacao = observacao;
    n.itens = {item("000001", 1, 1)};
    for (bool entrada : {true, false}) {
        QString erro;
        try {
            entrada ? ProcessaEntrada(env.conn(), n) : ProcessaSaida(env.conn(), n);
        } catch (const pf::DbError& e) {
            erro = e.text();
        }
        // Picks the offending character as the last one of both texts joined, so a new row must
        // end in it. right(1) takes a single UTF-16 unit, so that character must not need a
        // surrogate pair.
        const QString c = (documento + observacao).right(1);
        QCOMPARE(erro, pf::unstorableMessage(c.toUcs4().first(), campo));
        QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 0);
        QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS"), 10.0);
    }
}

// A database from before MEDIO was seeded by the initial stock: an empty MEDIO with stock on hand
// weighs that stock at the product's cost.
void TstPedidos::emptyMedioTakesTheCost()
{
    ts::Env env;
    // Written out instead of calling produto(), which would store a number in MEDIO; here it has
    // to stay null.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO, ESTGERAL) VALUES (1, '000001', 'AGUA', 0.35, 500)");
    movimento("000001", 500, 0, QDate(2026, 6, 1));
    movimento("000001", 0, 37, QDate(2026, 6, 2));
    DadosNota n;
    n.data = QDate(2026, 6, 10);
    n.itens = {item("000001", 200, 0.40)};
    ProcessaEntrada(env.conn(), n);
    // The stock weighed is 500 - 37 = 463 from the movements, not the stored 500: (162.05 + 80) /
    // 663 = 0.365083. Reading the empty MEDIO as 0 would give about 0.1207.
    QVERIFY(std::fabs(num("SELECT MEDIO FROM PRODUTOS") - (463 * 0.35 + 200 * 0.40) / 663) < 1e-12);
    QCOMPARE(QString::number(num("SELECT MEDIO FROM PRODUTOS"), 'f', 6), QStringLiteral("0.365083"));
}

// Supplies main(). The .moc file is included after it because the Q_OBJECT class is declared in a
// source file, so its generated code has to be compiled here.
QTEST_MAIN(TstPedidos)
#include "tst_pedidos.moc"
