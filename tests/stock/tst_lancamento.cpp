/*
 * Posts single-product entries and exits through Lancamento against a test database and reads the
 * tables back to see what was written. The helpers seed products, stock movements and suppliers,
 * and build the typed fields as text; a test changes the fields it is about, posts, and compares
 * the ESTFIC, LOGS, FORNEPROD and PRODUTOS rows. Stock is the sum of ESTFIC entries less exits up
 * to the test's today, 15 June 2026, so seeding has to come before the posting. The last tests use
 * threads and several connections to show that concurrent postings lose no update and that a
 * dropped connection is opened again.
 */
#include "support/TestSupport.h"
#include "stock/Lancamento.h"
#include "stock/UnitEstoque.h"
#include "platform/system/Formats.h"

#include <QtTest>
#include <cmath>
#include <thread>

// Posting one single-product movement: the rows written, the costs, the checks and the
// transaction around them.
class TstLancamento : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a private slot as a test and first calls the slot of the same name ending in
    // _data, which fills the rows QFETCH reads. A pair has to be renamed together, or the test
    // loses its rows.
    void averageCost_data();
    void averageCost();
    void emptyAverageWeighsTheStockAtItsCost();
    void entryRowAndLog();
    void logText_data();
    void logText();
    void exitRowAndCosts();
    void exitCheck_data();
    void exitCheck();
    void exitCheckQuantityNotANumber();
    void exitOfTheStockWithDecimals_data();
    void exitOfTheStockWithDecimals();
    void negativeRefused_data();
    void negativeRefused();
    void codeLongerThanColumn();
    void minimumWarning_data();
    void minimumWarning();
    void numbersRoundedAsWritten_data();
    void numbersRoundedAsWritten();
    void fieldFixes();
    void supplierLink();
    void unregisteredProductWritesNothing();
    void rejectedInsertWritesNothing();
    void twoEmbeddedConnectionsAtOnce();
    void twoServerConnectionsAtOnce();
    void checkedExitsFromSeveralDesktops();
    void reconnectsAfterLostConnection();
};

namespace {

// The static counter gives a new ID per call, from 101 on. ESTGERAL is a stored quantity and gives
// the product no stock on hand: that takes a call of movimento as well.
void produto(const QString& codigo, const QString& nome, double medio, double custo, double minimo = 0,
             double estgeral = 0)
{
    static int id = 100;
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, MINIMO, ESTGERAL) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {++id, codigo, nome, medio, custo, minimo, estgeral});
}

// The default date, 1 June 2026, lies before the test's today, so the row counts as stock. A later
// date such as 16 June makes a row the stock leaves out.
void movimento(const QString& codigo, double entrada, double saida, const QDate& data = QDate(2026, 6, 1))
{
    static int id = 5000;
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, '0')",
             {++id, codigo, data, entrada, saida});
}

// ID and CODIGO differ on purpose: code 45 gets ID 945, so a posting that stored the ID in place
// of the code would be noticed.
void fornecedor(int codigo, const QString& nome)
{
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (?, ?, ?)", {codigo + 900, codigo, nome});
}

// Fields hold text as typed, with a decimal comma. Code "1" is the entry that also links the
// supplier to the product, but supplier "0" leaves nothing to link until a test sets another.
DadosLancamento entrada(const QString& codigo, const QString& q, const QString& c, const QString& estoque)
{
    DadosLancamento d;
    d.codigo = codigo;
    d.lote = "0";
    d.data = "10/06/26";
    d.historico = "NF 1";
    d.codMovimento = "1";
    d.quantidade = q;
    d.custo = c;
    d.centroCusto = "0";
    d.cliente = "0";
    d.fornecedor = "0";
    d.nomeMostrado = "PARAFUSO SEXTAVADO";
    d.estoqueMostrado = estoque;
    d.operador = "TOLVARO";
    return d;
}

// Starts from the entry and turns it into an exit with code "0". Cost centre 3 and customer 7 are
// different non-zero numbers, so a swap of the two columns in ESTFIC would show.
DadosLancamento saida(const QString& codigo, const QString& q, const QString& estoque)
{
    DadosLancamento d = entrada(codigo, q, "2,0000", estoque);
    d.codMovimento = "0";
    d.centroCusto = "3";
    d.cliente = "7";
    d.fornecedor = "0";
    return d;
}

// A table name cannot be bound as a parameter in SQL, so it is put into the text; pass literals
// here.
int count(const char* table)
{
    return ts::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// The column name goes into the text for the same reason, while the product code is bound.
double campo(const char* col, const QString& codigo)
{
    return ts::scalar(QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODIGO = ?").arg(QLatin1String(col)), {codigo})
        .toDouble();
}

} // namespace

// The new average is (stock x MEDIO + quantity x cost) / (stock + quantity). The rows cover the
// plain case and the stocks at which that formula needs care: zero, negative, and a negative stock
// that the entry brings to exactly zero.
void TstLancamento::averageCost_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("medio");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("c");
    QTest::addColumn<double>("medioAfter");
    QTest::newRow("10 at 2, entry 5 at 3") << 10.0 << 2.0 << "5" << "3" << (10 * 2.0 + 5 * 3.0) / 15;
    // (10 x 3 + 10 x 5) / 20 = 80 / 20 = 4.
    QTest::newRow("worked example") << 10.0 << 3.0 << "10" << "5,00" << 4.0;
    // -10 + 10 leaves nothing to divide by, so the average stays at 3.
    QTest::newRow("stock -10, entry 10: divisor 0") << -10.0 << 3.0 << "10" << "5" << 3.0;
    // With no stock the old average of 7 has no weight: 4 x 2,5 / 4 = 2,5.
    QTest::newRow("stock 0: the cost") << 0.0 << 7.0 << "4" << "2,5" << 2.5;
    // A negative stock is weighed with its sign: (-12 + 50) / 6, about 6,33, which is above both
    // costs.
    QTest::newRow("negative stock -4, entry 10") << -4.0 << 3.0 << "10" << "5" << (-4 * 3.0 + 10 * 5.0) / 6;
}

void TstLancamento::averageCost()
{
    QFETCH(double, stock);
    QFETCH(double, medio);
    QFETCH(QString, q);
    QFETCH(QString, c);
    QFETCH(double, medioAfter);
    ts::Env env;
    // CUSTO starts at 1.5, a cost that no row types, so the later check proves that the entry
    // replaced it. ESTGERAL 33 must come out unchanged, since a posting does not maintain it.
    produto("000012", "PARAFUSO", medio, 1.5, 0, 33);
    // The sign picks the column: -4 is seeded as an exit of 4. A stock of 0 seeds no movement,
    // which also covers a product without history.
    if (stock > 0)
        movimento("000012", stock, 0);
    else if (stock < 0)
        movimento("000012", 0, -stock);
    // The shown stock is stale on purpose: the stock read in the transaction counts.
    const auto r = Lancamento(env.conn(), entrada("000012", q, c, "999"));
    QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
    // The average comes from a division, so it is compared within 1e-9; the typed cost and the
    // untouched ESTGERAL are compared directly.
    QVERIFY2(std::fabs(campo("MEDIO", "000012") - medioAfter) < 1e-9, qPrintable(QString::number(campo("MEDIO", "000012"))));
    QCOMPARE(campo("CUSTO", "000012"), pf::parseNumber(c).value());
    QCOMPARE(campo("ESTGERAL", "000012"), 33.0);
}

// A product whose MEDIO was never set (an initial stock from before it was seeded) holds its stock
// on hand at its cost.
void TstLancamento::emptyAverageWeighsTheStockAtItsCost()
{
    ts::Env env;
    // Inserted by hand because produto would fill MEDIO, and here the column has to be left out.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO) VALUES (7, '000012', 'AGUA', 0.35)");
    movimento("000012", 500, 0);
    movimento("000012", 0, 37);
    QCOMPARE(Lancamento(env.conn(), entrada("000012", "200", "0,40", "463")).situacao, ResultadoLancamento::Lancado);
    // 500 - 37 = 463 on hand at 0,35, plus 200 at 0,40: 242,05 / 663, about 0,365. Taking the
    // unset average as 0 would give 80 / 663, about 0,121.
    QVERIFY(std::fabs(campo("MEDIO", "000012") - (463 * 0.35 + 200 * 0.40) / 663) < 1e-12);
}

void TstLancamento::entryRowAndLog()
{
    ts::Env env;
    produto("000012", "PARAFUSO SEXTAVADO ACO INOX 3/8 X 2 POL", 2, 2);
    fornecedor(45, "FORNECEDOR DE PARAFUSOS");
    DadosLancamento d = entrada("000012", "5", "3", "10");
    d.nomeMostrado = "PARAFUSO SEXTAVADO ACO INOX 3/8 X 2 POL";
    // The apostrophe has to reach the table as typed; it would end the string early in a statement
    // built by joining texts.
    d.historico = "NF D'AGUA 123";
    d.lote = " L7 ";
    d.fornecedor = "45";
    d.cliente = "12";
    const auto r = Lancamento(env.conn(), d);
    QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
    const auto rows = ts::rows("SELECT ID, CODIGO, SDATA, DATA, NFISCAL, HISTORICO, ENTRADA, SAIDA, CCUSTO, VALOR, "
                               "CLIENTE, PEDIDO, VENDEDOR FROM ESTFIC");
    QCOMPARE(rows.size(), 1);
    const auto& e = rows[0];
    QCOMPARE(e[0].toInt(), r.idMovimento);
    // GEN_ID with step 0 reads the generator without moving it, so this shows that the row's ID is
    // the last number drawn and that the posting returned that same number.
    QCOMPARE(ts::scalar("SELECT GEN_ID(ESTFIC, 0) FROM GeraID").toInt(), r.idMovimento);
    QCOMPARE(e[1].toString(), QString("000012"));
    QCOMPARE(e[2].toString(), QString("L7"));
    QCOMPARE(e[3].toDate(), QDate(2026, 6, 10));
    // The customer number goes into both NFISCAL and CLIENTE, and the supplier number into PEDIDO.
    // VENDEDOR is left null.
    QCOMPARE(e[4].toInt(), 12);
    QCOMPARE(e[5].toString(), QString("NF D'AGUA 123"));
    QCOMPARE(e[6].toDouble(), 5.0);
    QCOMPARE(e[7].toDouble(), 0.0);
    QCOMPARE(e[8].toInt(), 0);
    QCOMPARE(e[9].toDouble(), 3.0);
    QCOMPARE(e[10].toInt(), 12);
    QCOMPARE(e[11].toInt(), 45);
    QVERIFY(e[12].isNull());
    const auto logs = ts::rows("SELECT DATA, HISTORICO, USUARIO FROM LOGS");
    QCOMPARE(logs.size(), 1);
    // The log carries the time of the posting, not the movement's own date of 10/06/26.
    QCOMPARE(logs[0][0].toString(), QString("15/06/26 10:30:15"));
    // HISTORICO in LOGS takes 40 characters, so the long product name is cut there while the
    // movement's own text is kept whole.
    QCOMPARE(logs[0][1].toString(), QString("Movimentou Produdo Entrada Qt 5 PARAFUSO SEXTAVADO ACO INOX 3/8 X 2 POL").left(40));
    QCOMPARE(logs[0][2].toString(), QString("TOLVARO"));
}

// Code "0" is an exit; the other codes tried here, blank included, are entries. The prefix with
// "Entrada Qt 2,5 " takes 34 characters and leaves 6 for the name, while with a quantity of 1 it
// takes 32 and PARAFUSO just fits.
void TstLancamento::logText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("log");
    QTest::newRow("entry of 2,5: cut to 40") << "1" << "2,5" << "Movimentou Produdo Entrada Qt 2,5 PARAFU";
    QTest::newRow("exit, quantity not a number") << "0" << "X" << "Movimentou Produdo Saida Qt 0 PARAFUSO";
    QTest::newRow("blank code is an entry") << "" << "1" << "Movimentou Produdo Entrada Qt 1 PARAFUSO";
    QTest::newRow("code 2 is an entry") << "2" << "3" << "Movimentou Produdo Entrada Qt 3 PARAFUSO";
}

// No stock is seeded and the exit row still posts, so these rows rely on the stock check being off
// by default.
void TstLancamento::logText()
{
    QFETCH(QString, code);
    QFETCH(QString, q);
    QFETCH(QString, log);
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2);
    DadosLancamento d = entrada("000012", q, "1", "0");
    d.codMovimento = code;
    d.nomeMostrado = "PARAFUSO";
    QCOMPARE(Lancamento(env.conn(), d).situacao, ResultadoLancamento::Lancado);
    QCOMPARE(ts::scalar("SELECT HISTORICO FROM LOGS").toString(), log);
    QCOMPARE(count("ESTFIC"), 1);
}

// An exit stores its quantity in SAIDA with 0 in ENTRADA, and its VALOR is the typed cost of 2,25
// and not the average of 2.
void TstLancamento::exitRowAndCosts()
{
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2.25);
    movimento("000012", 10, 0);
    DadosLancamento d = saida("000012", "2,5", "10");
    d.custo = "2,2500";
    d.fornecedor = "45";
    const auto r = Lancamento(env.conn(), d);
    QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
    const auto e = ts::rows("SELECT ENTRADA, SAIDA, CCUSTO, VALOR, CLIENTE, NFISCAL, PEDIDO FROM ESTFIC WHERE ID = ?",
                            {r.idMovimento});
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0][0].toDouble(), 0.0);
    QCOMPARE(e[0][1].toDouble(), 2.5);
    QCOMPARE(e[0][2].toInt(), 3);
    QCOMPARE(e[0][3].toDouble(), 2.25);
    QCOMPARE(e[0][4].toInt(), 7);
    QCOMPARE(e[0][5].toInt(), 7);
    // The typed supplier 45 is dropped on an exit: PEDIDO is written as 0.
    QCOMPARE(e[0][6].toInt(), 0);
    // An exit does not weigh its cost into the average, so MEDIO stays at 2 although 2,25 was
    // typed.
    QCOMPARE(campo("MEDIO", "000012"), 2.0);
    QCOMPARE(campo("CUSTO", "000012"), 2.25);
    // The log name is the one shown on the form, PARAFUSO SEXTAVADO, cut after 8 letters because
    // the prefix with "2,5" already takes 32 of the 40.
    QCOMPARE(ts::scalar("SELECT HISTORICO FROM LOGS").toString(), QString("Movimentou Produdo Saida Qt 2,5 PARAFUSO"));
    QCOMPARE(count("FORNEPROD"), 0);
}

// The stock that counts is 8 - 3 = 5, so 5 passes and 5,001 is one thousandth too much. SCL1
// refuses the exit when it is 1; the value 2 behaves like 0.
void TstLancamento::exitCheck_data()
{
    QTest::addColumn<int>("scl1");
    QTest::addColumn<QString>("q");
    QTest::addColumn<bool>("posted");
    QTest::newRow("SCL1 1, exit of the stock") << 1 << "5" << true;
    QTest::newRow("SCL1 1, exit beyond") << 1 << "5,001" << false;
    QTest::newRow("SCL1 0, exit beyond") << 0 << "5,001" << true;
    QTest::newRow("SCL1 2, exit beyond") << 2 << "5,001" << true;
}

void TstLancamento::exitCheck()
{
    QFETCH(int, scl1);
    QFETCH(QString, q);
    QFETCH(bool, posted);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = ?", {scl1});
    produto("000012", "PARAFUSO", 2, 2);
    movimento("000012", 8, 3);
    movimento("000012", 100, 0, QDate(2026, 6, 16));   // after today: not counted
    // The shown stock is old: the check reads the database.
    const auto r = Lancamento(env.conn(), saida("000012", q, "50"));
    QCOMPARE(r.situacao, posted ? ResultadoLancamento::Lancado : ResultadoLancamento::SaidaRecusada);
    // Two movements are seeded, so a posted exit makes three rows and a refused one leaves two and
    // no log.
    QCOMPARE(count("ESTFIC"), posted ? 3 : 2);
    QCOMPARE(count("LOGS"), posted ? 1 : 0);
    // A posted exit may leave the stock at 0 or, with the check off, at -0,001. The new row is
    // dated 10 June and therefore counts in the stock read here.
    if (posted)
        QCOMPARE(EstoqueProduto(env.conn(), "000012"), 5 - pf::parseNumber(q).value());
    QCOMPARE(MensagemSaidaRecusada(), QString(" ERRO Saida superior ao estoque "));
}

// With the check on, a quantity that is not a number raises the conversion error instead of being
// read as 0, and the exception leaves no rows behind.
void TstLancamento::exitCheckQuantityNotANumber()
{
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", "PARAFUSO", 2, 2);
    movimento("000012", 8, 0);
    QVERIFY_THROWS_EXCEPTION(pf::EConvertError, Lancamento(env.conn(), saida("000012", "DOIS", "8")));
    QCOMPARE(count("ESTFIC"), 1);
    QCOMPARE(count("LOGS"), 0);
    // Without the setting the text counts as 0 and the exit is posted as an exit of 0.
    ts::exec("UPDATE EMPRESA SET SCL1 = 0");
    const auto r = Lancamento(env.conn(), saida("000012", "DOIS", "8"));
    // The result hands back the corrected fields, so the caller can see the "0" that took the
    // place of the text.
    QCOMPARE(r.campos.quantidade, QString("0"));
    QCOMPARE(ts::scalar("SELECT SAIDA FROM ESTFIC WHERE ID = ?", {r.idMovimento}).toDouble(), 0.0);
    QCOMPARE(ts::scalar("SELECT HISTORICO FROM LOGS").toString(), QString("Movimentou Produdo Saida Qt 0 PARAFUSO SEXTAVADO").left(40));
}

// Decimal fractions have no exact binary form: 10,1 - 9,8 comes out slightly below 0,3, and a bare
// comparison would refuse an exit that takes exactly the stock. The row with 0,301 sets the other
// limit: the tolerance must stay below one thousandth.
void TstLancamento::exitOfTheStockWithDecimals_data()
{
    QTest::addColumn<QList<double>>("moves");   // entry, exit, entry, exit, ...
    QTest::addColumn<QString>("q");
    QTest::addColumn<bool>("posted");
    QTest::newRow("10,1 - 9,8: exit of 0,3") << QList<double>{10.1, 9.8} << "0,3" << true;
    QTest::newRow("10,1 - 9,8: exit of 0,301") << QList<double>{10.1, 9.8} << "0,301" << false;
    QTest::newRow("0,1 + 0,2: exit of 0,3") << QList<double>{0.1, 0, 0.2, 0} << "0,3" << true;
    QTest::newRow("1000,7 - 999,4 - 0,9: exit of 0,4") << QList<double>{1000.7, 999.4, 0, 0.9} << "0,4" << true;
}

void TstLancamento::exitOfTheStockWithDecimals()
{
    QFETCH(QList<double>, moves);
    QFETCH(QString, q);
    QFETCH(bool, posted);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", "PARAFUSO", 2, 2);
    // Values go in pairs, entry then exit, so 10.1, 9.8 is one movement row holding both. The
    // condition i + 1 < size skips a last value without a partner.
    for (int i = 0; i + 1 < moves.size(); i += 2)
        movimento("000012", moves[i], moves[i + 1]);
    const int antes = count("ESTFIC");
    const auto r = Lancamento(env.conn(), saida("000012", q, "0,3"));
    QCOMPARE(r.situacao, posted ? ResultadoLancamento::Lancado : ResultadoLancamento::SaidaRecusada);
    QCOMPARE(count("ESTFIC"), antes + (posted ? 1 : 0));
    // Comparing a double with 0.0 leaves no tolerance in QCOMPARE, so a remainder such as 1e-16
    // would fail: EstoqueProduto has to return a true zero.
    if (posted)
        QCOMPARE(EstoqueProduto(env.conn(), "000012"), 0.0);
}

// An entry of -5 at 100 on a stock of 8,25 at 2 would give an average of (16,5 - 500) / 3,25,
// about -149. An exit of -5 would pass the stock check, being less than 8,25, and add stock; this
// is why the sign has a refusal of its own.
void TstLancamento::negativeRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("c");
    QTest::addColumn<int>("situacao");
    QTest::newRow("entry of -5") << "1" << "-5" << "100" << int(ResultadoLancamento::QuantidadeNegativa);
    QTest::newRow("entry of -100, SCL1 1") << "2" << "-100" << "1" << int(ResultadoLancamento::QuantidadeNegativa);
    QTest::newRow("exit of -5") << "0" << "-5" << "2" << int(ResultadoLancamento::QuantidadeNegativa);
    QTest::newRow("entry at cost -3") << "1" << "5" << "-3" << int(ResultadoLancamento::CustoNegativo);
    // The quantity is judged before the cost, so one result and one message come back when both
    // are negative.
    QTest::newRow("both negative: the quantity first") << "1" << "-1" << "-3" << int(ResultadoLancamento::QuantidadeNegativa);
}

void TstLancamento::negativeRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, q);
    QFETCH(QString, c);
    QFETCH(int, situacao);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", "PARAFUSO", 2, 2);
    movimento("000012", 8.25, 0);
    DadosLancamento d = code == "0" ? saida("000012", q, "8,3") : entrada("000012", q, c, "8,3");
    d.codMovimento = code;
    const auto r = Lancamento(env.conn(), d);
    QCOMPARE(int(r.situacao), situacao);
    // The one row is the seeded movement. The checks that follow make sure that costs and stock
    // were not touched before the refusal.
    QCOMPARE(count("ESTFIC"), 1);
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(campo("MEDIO", "000012"), 2.0);
    QCOMPARE(campo("CUSTO", "000012"), 2.0);
    QCOMPARE(EstoqueProduto(env.conn(), "000012"), 8.25);
    QCOMPARE(MensagemQuantidadeNegativa(), QString("Quantidade negativa nao e aceita"));
    QCOMPARE(MensagemCustoNegativo(), QString("Custo negativo nao e aceito"));
    // Zero and texts that do not read as numbers keep their rule.
    d.quantidade = "0";
    // X is corrected to 0, and 0 is not negative. With the quantity also at 0 the same fields now
    // post, for the entry codes and for the exit with its stock check on.
    d.custo = "X";
    QCOMPARE(Lancamento(env.conn(), d).situacao, ResultadoLancamento::Lancado);
}

// A code of 15 letters is too long for the column. It has to act like a product that does not
// exist, with stock 0 and nothing written, and not surface as a database error.
void TstLancamento::codeLongerThanColumn()
{
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    const QString longo = QStringLiteral("ABCDEFGHIJKLMNO");
    QCOMPARE(EstoqueProduto(env.conn(), longo), 0.0);
    QCOMPARE(EstoqueLote(env.conn(), longo, "0"), 0.0);
    // With SCL1 at 1, an exit of 1 from stock 0 would also fail the stock check. Getting
    // ProdutoNaoLocalizado shows that the missing product takes precedence.
    for (const DadosLancamento& d : {entrada(longo, "1", "1", "0"), saida(longo, "1", "0")})
        QCOMPARE(Lancamento(env.conn(), d).situacao, ResultadoLancamento::ProdutoNaoLocalizado);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
}

// The warning appears when the shown stock less the exit falls below the minimum: 8 - 5 = 3 is
// below 5, while 8 - 3 = 5 is not. A minimum of 0 turns it off, even at 8 - 10 = -2.
void TstLancamento::minimumWarning_data()
{
    QTest::addColumn<double>("minimo");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("warning");
    QTest::newRow("leaves 3 of 5") << 5.0 << "8" << "5" << "Produto com estoque inferior ao minimo. \rminimo: 5   Estoque atual: 3";
    QTest::newRow("leaves exactly 5") << 5.0 << "8" << "3" << "";
    QTest::newRow("minimum 0") << 0.0 << "8" << "10" << "";
    // The comparison uses 1,5, but the text shows the remaining stock as a whole number, here 2.
    // The minimum keeps its decimals.
    QTest::newRow("minimum 2,5, leaves 1,5") << 2.5 << "4" << "2,5" << "Produto com estoque inferior ao minimo. \rminimo: 2,5   Estoque atual: 2";
    // 0,6 - 1 = -0,4 rounds to zero and has to read "0", without a minus sign.
    QTest::newRow("leaves -0,4") << 1.0 << "0,6" << "1" << "Produto com estoque inferior ao minimo. \rminimo: 1   Estoque atual: 0";
}

void TstLancamento::minimumWarning()
{
    QFETCH(double, minimo);
    QFETCH(QString, shown);
    QFETCH(QString, q);
    QFETCH(QString, warning);
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2, minimo);
    // No movement is seeded, so the stock in the database is 0 and the figures in the warning can
    // come just from the shown stock. The warning does not stop the posting.
    const auto r = Lancamento(env.conn(), saida("000012", q, shown));
    QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
    QCOMPARE(r.avisoMinimo, warning);
    QCOMPARE(count("ESTFIC"), 1);
}

// Quantity and cost are written to ESTFIC with three decimals, halves going up: 0,0005 becomes
// 0,001. The supplier number is rounded to a whole number with halves going to the even one, so
// 12,5 gives 12 and 13,5 gives 14.
void TstLancamento::numbersRoundedAsWritten_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("forne");
    QTest::addColumn<double>("entradaAfter");
    QTest::addColumn<double>("valorAfter");
    QTest::addColumn<int>("pedido");
    QTest::newRow("2,5 at 1,23456") << "2,5" << "1,23456" << "12" << 2.5 << 1.235 << 12;
    QTest::newRow("half up in the third decimal") << "0,0005" << "0,0015" << "12,5" << 0.001 << 0.002 << 12;
    QTest::newRow("supplier 13,5 to even") << "1" << "1" << "13,5" << 1.0 << 1.0 << 14;
    // Two roundings in a row: 13,4996 becomes 13,500 and then 14. Rounding once would give 13, so
    // the steps must not be merged.
    QTest::newRow("supplier 13,4996 rounds to 13,500 first") << "1" << "1" << "13,4996" << 1.0 << 1.0 << 14;
}

void TstLancamento::numbersRoundedAsWritten()
{
    QFETCH(QString, q);
    QFETCH(QString, c);
    QFETCH(QString, forne);
    QFETCH(double, entradaAfter);
    QFETCH(double, valorAfter);
    QFETCH(int, pedido);
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2);
    DadosLancamento d = entrada("000012", q, c, "0");
    d.fornecedor = forne;
    d.codMovimento = "2";
    const auto r = Lancamento(env.conn(), d);
    const auto e = ts::rows("SELECT ENTRADA, VALOR, PEDIDO FROM ESTFIC WHERE ID = ?", {r.idMovimento});
    QCOMPARE(e[0][0].toDouble(), entradaAfter);
    QCOMPARE(e[0][1].toDouble(), valorAfter);
    QCOMPARE(e[0][2].toInt(), pedido);
    // Stock 0: MEDIO takes the typed cost, CUSTO the typed cost.
    QCOMPARE(campo("CUSTO", "000012"), pf::parseNumber(c).value());
}

// Calls CorrigeCampos directly, without a posting. Numeric fields that do not read as numbers
// become "0", the lot loses its outer blanks, and a date that does not exist or was left blank
// becomes today's.
void TstLancamento::fieldFixes()
{
    ts::Env env;
    DadosLancamento d = entrada("000012", "X", "", "0.0");
    d.lote = "  A1 ";
    d.data = "31/02/26";
    d.centroCusto = "";
    d.cliente = "JOAO";
    // The decimal mark is the comma, so "1.234" is not read as a number, neither as 1,234 nor as
    // 1234. The shown stock "0.0" fails in the same way.
    d.fornecedor = "1.234";
    const DadosLancamento c = CorrigeCampos(d);
    QCOMPARE(c.lote, QString("A1"));
    QCOMPARE(c.data, QString("15/06/26"));
    QCOMPARE(c.quantidade, QString("0"));
    QCOMPARE(c.custo, QString("0"));
    QCOMPARE(c.centroCusto, QString("0"));
    QCOMPARE(c.cliente, QString("0"));
    QCOMPARE(c.fornecedor, QString("0"));
    QCOMPARE(c.estoqueMostrado, QString("0"));
    d.data = "__/__/__";
    QCOMPARE(CorrigeCampos(d).data, QString("15/06/26"));
    // A real date stays, however old; 01/01/01 is not taken for a blank.
    d.data = "01/01/01";
    QCOMPARE(CorrigeCampos(d).data, QString("01/01/01"));
}

// A link row is written when the code is "1", the supplier is registered and the pair is not
// linked yet. The six postings break these conditions one at a time, reusing the same fields.
void TstLancamento::supplierLink()
{
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2);
    fornecedor(45, "DISTRIBUIDORA DE FERRAGENS DO NORDESTE");
    fornecedor(46, "OUTRO");
    DadosLancamento d = entrada("000012", "1", "1", "0");
    d.fornecedor = "45";
    Lancamento(env.conn(), d);
    auto links = ts::rows("SELECT PROD, FORNE, DATA, NOME, ID FROM FORNEPROD ORDER BY ID");
    QCOMPARE(links.size(), 1);
    QCOMPARE(links[0][0].toString(), QString("000012"));
    QCOMPARE(links[0][1].toInt(), 45);
    QCOMPARE(links[0][2].toDate(), QDate(2026, 6, 10));
    // The supplier's name is copied into the link and cut to 30 characters.
    QCOMPARE(links[0][3].toString(), QString("DISTRIBUIDORA DE FERRAGENS DO NORDESTE").left(30));
    QCOMPARE(links[0][4].toInt(), ts::scalar("SELECT GEN_ID(FORPROD, 0) FROM GeraID").toInt());
    Lancamento(env.conn(), d);                 // already linked
    d.codMovimento = "2";
    d.fornecedor = "46";
    Lancamento(env.conn(), d);                 // other entry codes link nothing
    d.codMovimento = "";
    const auto blank = Lancamento(env.conn(), d);   // a blank code is an entry without a link
    QCOMPARE(ts::scalar("SELECT ENTRADA FROM ESTFIC WHERE ID = ?", {blank.idMovimento}).toDouble(), 1.0);
    // Without a link the movement still records the supplier: PEDIDO is 46 although FORNEPROD has
    // no row for 46 yet.
    QCOMPARE(ts::scalar("SELECT PEDIDO FROM ESTFIC WHERE ID = ?", {blank.idMovimento}).toInt(), 46);
    d.codMovimento = "1";
    d.fornecedor = "47";
    Lancamento(env.conn(), d);                 // not registered: nothing to link
    // Five postings so far and still one link, the one to supplier 45 from the first.
    QCOMPARE(count("FORNEPROD"), 1);
    d.fornecedor = "46";
    Lancamento(env.conn(), d);
    links = ts::rows("SELECT FORNE FROM FORNEPROD ORDER BY ID");
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[1][0].toInt(), 46);
    // Linking or not makes no difference to the movements: six postings, six rows.
    QCOMPARE(count("ESTFIC"), 6);
}

// A blank code counts as unregistered too. SCL1 is 1 so that the exit could also be refused for
// lack of stock, yet the result must name the missing product.
void TstLancamento::unregisteredProductWritesNothing()
{
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", "PARAFUSO", 2, 2);
    for (const DadosLancamento& d : {entrada("000013", "1", "1", "0"), saida("000013", "1", "0"), entrada("", "1", "1", "0")}) {
        const auto r = Lancamento(env.conn(), d);
        QCOMPARE(r.situacao, ResultadoLancamento::ProdutoNaoLocalizado);
    }
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
}

void TstLancamento::rejectedInsertWritesNothing()
{
    ts::Env env;
    produto("000012", "PARAFUSO", 2, 2);
    fornecedor(45, "FORNE");
    ts::exec("CREATE EXCEPTION E_TESTE 'movimento recusado pelo teste'");
    // The trigger makes the movement insert fail inside the posting's transaction. Whatever the
    // posting changed before that point, costs, log or link, has to be undone with it.
    ts::exec("CREATE TRIGGER ESTFIC_RECUSA FOR ESTFIC ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
             "EXCEPTION E_TESTE; END");
    DadosLancamento d = entrada("000012", "5", "3", "10");
    d.fornecedor = "45";
    try {
        Lancamento(env.conn(), d);
        QFAIL("the posting went through");
    } catch (const pf::DbError& e) {
        // The text of the database exception must reach the caller; it also proves that the
        // trigger caused the failure and not something else.
        QVERIFY2(e.text().contains("movimento recusado pelo teste"), qPrintable(e.text()));
    }
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("FORNEPROD"), 0);
    QCOMPARE(campo("MEDIO", "000012"), 2.0);
    QCOMPARE(campo("CUSTO", "000012"), 2.0);
}

namespace {

// Tallies of one thread. A thread writes to its own element, and the main thread reads them after
// join, so no lock is needed.
struct Desktop {
    QString error;
    // attempts adds up the transactions used over the run and most keeps the highest number one
    // posting needed; above 1 means a posting was run again.
    int attempts = 0;
    int most = 0;
    double sumQ = 0, sumQC = 0;
};

// Two desktops, each with its own connection in its own thread, post entries to one product.
void postAtOnce(const QString& database)
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO) VALUES (1, '000077', 'ARRUELA', 0, 0)");
    const int n = 100;
    Desktop desks[2];
    auto run = [&](int k) {
        Desktop& me = desks[k];
        // An exception that leaves a thread function ends the program, so failures are kept as
        // text and checked in the main thread.
        try {
            pf::Connection conn(QStringLiteral("desk%1").arg(k));
            conn.open(database);
            for (int i = 0; i < n; ++i) {
                // Quantities are multiples of 0,125 and costs multiples of 0,25, both exact in
                // binary, so the sums below carry no rounding. For i = 0 on the second desktop:
                // 250 + 11 x 125 = 1625, typed as 1,625, at a cost of 100 + 29 x 25 = 825, typed
                // as 8,25.
                const int q1000 = 250 + ((i * 37 + k * 11) % 40) * 125;       // 0,250 to 5,125
                const int c100 = 100 + ((i * 53 + k * 29) % 60) * 25;         // 1,00 to 15,75
                DadosLancamento d = entrada("000077", pf::formatMask("0.000", q1000 / 1000.0),
                                            pf::formatMask("0.00", c100 / 100.0), "0");
                d.operador = k ? "SEGUNDO" : "PRIMEIRO";
                d.nomeMostrado = "ARRUELA";
                const auto r = Lancamento(conn, d);
                if (r.situacao != ResultadoLancamento::Lancado)
                    throw pf::DbError("not posted");
                me.attempts += r.tentativas;
                me.most = std::max(me.most, r.tentativas);
                me.sumQ += q1000 / 1000.0;
                me.sumQC += q1000 / 1000.0 * (c100 / 100.0);
            }
        } catch (const std::exception& e) {
            me.error = QString::fromUtf8(e.what());
        }
    };
    std::thread a(run, 0), b(run, 1);
    // Both joins come before the checks: a failing QVERIFY2 returns from the function, and
    // destroying a thread that was not joined ends the program.
    a.join();
    b.join();
    QVERIFY2(desks[0].error.isEmpty(), qPrintable(desks[0].error));
    QVERIFY2(desks[1].error.isEmpty(), qPrintable(desks[1].error));
    qInfo("transactions: %d and %d for %d postings each, at most %d for one", desks[0].attempts, desks[1].attempts,
          n, std::max(desks[0].most, desks[1].most));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '000077'").toInt(), 2 * n);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 2 * n);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE USUARIO = 'SEGUNDO'").toInt(), n);
    // From stock 0, each entry keeps stock x average equal to the sum of quantity x cost, so the
    // final average does not depend on the order in which the two desktops got in. An entry
    // computed from a stale stock or average would move it away from this value.
    const double expected = (desks[0].sumQC + desks[1].sumQC) / (desks[0].sumQ + desks[1].sumQ);
    const double medio = ts::scalar("SELECT MEDIO FROM PRODUTOS WHERE CODIGO = '000077'").toDouble();
    // The tolerance is relative, because 200 successive divisions each add a little rounding.
    QVERIFY2(std::fabs(medio - expected) < 1e-9 * expected, qPrintable(QStringLiteral("%1 vs %2").arg(medio, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    QVERIFY(std::fabs(EstoqueProduto(pf::Connection::logon(), "000077") - (desks[0].sumQ + desks[1].sumQ)) < 1e-6);
}

} // namespace

void TstLancamento::twoEmbeddedConnectionsAtOnce()
{
    ts::Env env;
    postAtOnce(env.databasePath());
}

void TstLancamento::twoServerConnectionsAtOnce()
{
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    // The environment's connection is opened on the server database first, because postAtOnce
    // seeds the product and counts the rows through the ts helpers.
    env.conn().open(server.name);
    postAtOnce(server.name);
}

// Several desktops post checked exits of 1 against one product at once: none takes the
// stock below zero, and every refused exit writes nothing.
void TstLancamento::checkedExitsFromSeveralDesktops()
{
    // Without a server the test fails instead of being skipped, so a run that never tried the
    // network case cannot pass for a good one.
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    const ts::ServerDatabase server = ts::makeServerDatabase();
    env.conn().open(server.name);
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO) VALUES (1, '000077', 'ARRUELA', 1, 1)");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (900001, '000077', ?, 30, 0, '0')",
             {QDate(2026, 6, 1)});
    // 4 x 12 = 48 exits of 1 against a stock of 30: 30 have to be posted and 18 refused, whatever
    // the order.
    const int desktops = 4, tries = 12;
    struct Resultado {
        QString error;
        int posted = 0, refused = 0;
    } res[desktops];
    auto run = [&](int k) {
        try {
            pf::Connection conn(QStringLiteral("desk%1").arg(k));
            conn.open(server.name);
            for (int i = 0; i < tries; ++i) {
                // The shown stock stays at 30 for the whole run, so a check that relied on it
                // would let through more exits than there is stock.
                DadosLancamento d = saida("000077", "1", "30");
                d.operador = QStringLiteral("DESK%1").arg(k);
                const auto r = Lancamento(conn, d);
                if (r.situacao == ResultadoLancamento::Lancado)
                    ++res[k].posted;
                else if (r.situacao == ResultadoLancamento::SaidaRecusada)
                    ++res[k].refused;
                else
                    throw pf::DbError("unexpected result");
            }
        } catch (const std::exception& e) {
            res[k].error = QString::fromUtf8(e.what());
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < desktops; ++k)
        threads.emplace_back(run, k);
    for (auto& t : threads)
        t.join();
    int posted = 0, refused = 0;
    for (const auto& r : res) {
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        posted += r.posted;
        refused += r.refused;
    }
    QCOMPARE(posted + refused, desktops * tries);
    QCOMPARE(posted, 30);
    const double stock = EstoqueProduto(env.conn(), "000077");
    QCOMPARE(stock, 0.0);
    // The sum is also taken in plain SQL, so the zero does not rest on EstoqueProduto alone.
    QCOMPARE(ts::scalar("SELECT SUM(ENTRADA) - SUM(SAIDA) FROM ESTFIC WHERE CODIGO = '000077'").toDouble(), stock);
    QCOMPARE(count("ESTFIC"), 1 + posted);
    QCOMPARE(count("LOGS"), posted);
}

// The server drops the connection (as when it restarts): the posting connects again and posts.
void TstLancamento::reconnectsAfterLostConnection()
{
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    const ts::ServerDatabase server = ts::makeServerDatabase();
    env.conn().open(server.name);
    produto("000012", "PARAFUSO", 2, 2);
    movimento("000012", 10, 0);
    pf::Connection desk(QStringLiteral("desk"));
    desk.open(server.name);
    // The number of this connection on the server, needed to close it from the other one and to
    // recognise a new connection at the end.
    const int anexo = pf::selectValue(desk, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
    QCOMPARE(EstoqueProduto(desk, "000012"), 10.0);
    // Deleting the row from Firebird's monitoring table makes the server close that connection.
    // The statement has to run on another connection than desk.
    ts::exec("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {anexo});
    // A plain stock read reports the loss and does not reconnect. This also confirms that the
    // connection is really gone before the posting is tried.
    QVERIFY_THROWS_EXCEPTION(pf::DbError, EstoqueProduto(desk, "000012"));
    const auto r = Lancamento(desk, entrada("000012", "5", "3", "10"));
    QCOMPARE(r.situacao, ResultadoLancamento::Lancado);
    // The seeded row plus one: the second try must not post the movement twice.
    QCOMPARE(count("ESTFIC"), 2);
    QCOMPARE(count("LOGS"), 1);
    QCOMPARE(EstoqueProduto(env.conn(), "000012"), 15.0);
    QVERIFY(pf::selectValue(desk, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt() != anexo);
}

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TstLancamento)
#include "tst_lancamento.moc"
