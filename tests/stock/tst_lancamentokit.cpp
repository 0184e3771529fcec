/*
 * Posts kits through LancamentoKit and checks that the typed number of kits is multiplied out over
 * the components. The helpers seed two products and their stock, build the typed fields and turn
 * the ESTFIC, LOGS and PRODUTOS rows into text lines, so a test can compare whole rows in the
 * order they were written. A posting writes its component rows together or not at all, and unlike
 * a single-product entry it leaves the products' costs alone. The final test needs no database: it
 * takes the kit's code out of the typed field.
 */
#include "support/TestSupport.h"
#include "stock/LancamentoKit.h"
#include "stock/UnitEstoque.h"
#include "platform/system/Formats.h"

#include <QtTest>

// Posting a kit on its components: one movement and one log row per component with the
// component's own cost, in one transaction, and the stock check of each component.
class TstLancamentoKit : public QObject {
    Q_OBJECT
private slots:
    void workedExampleExit();
    void entry_data();
    void entry();
    void stockCheck_data();
    void stockCheck();
    void quantityNotANumberWithCheck();
    void rejectedSecondComponentWritesNothing();
    void unregisteredComponentAtCostZero();
    void noComponentsWritesNothing();
    void negativeQuantityWritesNothing();
    void kitCode_data();
    void kitCode();
};

namespace {

// The cost comes before the average here, the other way round from the PRODUTOS helper in the
// single-product tests. MINIMO is 1000, above the stocks used here, and the postings still go
// through.
void produto(int id, const QString& codigo, double custo, double medio, double estgeral)
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO, MEDIO, ESTGERAL, MINIMO) VALUES (?, ?, ?, ?, ?, ?, 1000)",
             {id, codigo, QStringLiteral("PRODUTO ") + codigo, custo, medio, estgeral});
}

// Dated 5 January so that the row counts as stock but is left out by movimentos, which reads the
// rows of 10 June.
void estoque(const QString& codigo, double quantidade)
{
    static int id = 7000;
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, 0, '0')",
             {++id, codigo, QDate(2026, 1, 5), quantidade});
}

// Cost and average differ for both products, so a movement valued at the wrong one shows. ESTGERAL
// holds 40 and 50 while ESTFIC is empty: the stock check has to see 0.
void base()
{
    produto(1, "000010", 1.5, 1.2, 40);
    produto(2, "000020", 4, 3.5, 50);
}

// Quantities are per kit: 3 kits take 3 x 2 = 6 of the first product and 3 x 0,5 = 1,5 of the
// second.
const QVector<ComponenteKit> kit{{"000010", 2}, {"000020", 0.5}};

// The typed cost of 12,5000 belongs to the kit as a whole and must not turn up in a component's
// row. The blanks around the lot test the trimming.
DadosLancamento saida(const QString& q)
{
    DadosLancamento d;
    d.codigo = "/K1";
    d.lote = " L7 ";
    d.data = "10/06/26";
    d.historico = "VENDA BALCAO";
    d.codMovimento = "0";
    d.quantidade = q;
    d.custo = "12,5000";
    d.centroCusto = "4";
    d.cliente = "7";
    d.fornecedor = "45";
    d.nomeMostrado = "[KIT] KIT FERRAMENTAS";
    d.estoqueMostrado = "0.0";
    d.operador = "TOLVARO";
    return d;
}

int count(const char* table)
{
    return ts::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

QStringList logs()
{
    QStringList out;
    // ID order follows the order of writing, so the lines can be compared with the components one
    // by one.
    for (const auto& r : ts::rows("SELECT HISTORICO, USUARIO FROM LOGS ORDER BY ID"))
        out << r[0].toString() + " / " + r[1].toString();
    return out;
}

// CODIGO ENTRADA SAIDA CCUSTO VALOR CLIENTE NFISCAL PEDIDO SDATA DATA HISTORICO, in ID order.
QStringList movimentos()
{
    QStringList out;
    for (const auto& r : ts::rows("SELECT CODIGO, ENTRADA, SAIDA, CCUSTO, VALOR, CLIENTE, NFISCAL, PEDIDO, SDATA, "
                                  "DATA, HISTORICO FROM ESTFIC WHERE DATA = '2026-06-10' ORDER BY ID")) {
        QStringList c;
        // Dates are written out in a fixed form; numbers go through QVariant's text, which uses a
        // decimal point and drops trailing zeros: 6 and 1.5.
        for (int i = 0; i < r.size(); ++i)
            c << (r[i].typeId() == QMetaType::QDate ? r[i].toDate().toString("yyyy-MM-dd") : r[i].toString());
        out << c.join(' ');
    }
    return out;
}

// MEDIO CUSTO ESTGERAL of a product.
QString custos(const QString& codigo)
{
    const auto r = ts::rows("SELECT MEDIO, CUSTO, ESTGERAL FROM PRODUTOS WHERE CODIGO = ?", {codigo});
    return r[0][0].toString() + " " + r[0][1].toString() + " " + r[0][2].toString();
}

} // namespace

void TstLancamentoKit::workedExampleExit()
{
    ts::Env env;
    base();
    const QString antes10 = custos("000010"), antes20 = custos("000020");
    const auto r = LancamentoKit(env.conn(), saida("3"), kit);
    QCOMPARE(r.situacao, ResultadoLancamentoKit::Lancado);
    QCOMPARE(r.idsMovimento.size(), 2);
    // VALOR is the CUSTO of the component, 1.5 and 4. The customer fills both CLIENTE and NFISCAL,
    // and PEDIDO is 0 on an exit although supplier 45 was typed.
    QCOMPARE(movimentos(), (QStringList{"000010 0 6 4 1.5 7 7 0 L7 2026-06-10 VENDA BALCAO",
                                        "000020 0 1.5 4 4 7 7 0 L7 2026-06-10 VENDA BALCAO"}));
    // Kit logs show the quantity with three decimals even when it is whole. The text is cut to 40
    // characters: 24 for the beginning and 16 for the name.
    QCOMPARE(logs(), (QStringList{"Mov Prod Saida Qt 6,000 [KIT] KIT FERRAM / TOLVARO",
                                  "Mov Prod Saida Qt 1,500 [KIT] KIT FERRAM / TOLVARO"}));
    // Neither average, last cost nor the stored quantity move; no supplier link.
    QCOMPARE(custos("000010"), antes10);
    QCOMPARE(custos("000020"), antes20);
    QCOMPARE(count("FORNEPROD"), 0);
    QCOMPARE(r.campos.lote, QString("L7"));
}

// On an entry the typed cost centre 4 is written as 0 and the supplier 45 goes into PEDIDO, the
// reverse of an exit. "Entrada" is two letters longer than "Saida", so two letters less of the
// name fit in the log.
void TstLancamentoKit::entry_data()
{
    QTest::addColumn<QString>("codMovimento");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("historicos");
    QTest::newRow("code 1, 2 x 0,25 and 2 x 3")
        << "1" << "2" << QStringList{"000010 0.5 0 0 1.5 7 7 45 L7 2026-06-10 VENDA BALCAO",
                                     "000020 6 0 0 4 7 7 45 L7 2026-06-10 VENDA BALCAO"}
        << QStringList{"Mov Prod Entrada Qt 0,500 [KIT] KIT FERR / TOLVARO",
                       "Mov Prod Entrada Qt 6,000 [KIT] KIT FERR / TOLVARO"};
    QTest::newRow("code left blank: an entry")
        << "" << "1" << QStringList{"000010 0.25 0 0 1.5 7 7 45 L7 2026-06-10 VENDA BALCAO",
                                    "000020 3 0 0 4 7 7 45 L7 2026-06-10 VENDA BALCAO"}
        << QStringList{"Mov Prod Entrada Qt 0,250 [KIT] KIT FERR / TOLVARO",
                       "Mov Prod Entrada Qt 3,000 [KIT] KIT FERR / TOLVARO"};
}

void TstLancamentoKit::entry()
{
    QFETCH(QString, codMovimento);
    QFETCH(QString, quantidade);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, historicos);
    ts::Env env;
    base();
    // The supplier is registered so that the missing FORNEPROD row means something: the same entry
    // with code "1" on a single product would create the link.
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 45, 'FERRAGENS')");
    DadosLancamento d = saida(quantidade);
    d.codMovimento = codMovimento;
    const auto r = LancamentoKit(env.conn(), d, {{"000010", 0.25}, {"000020", 3}});
    QCOMPARE(r.situacao, ResultadoLancamentoKit::Lancado);
    QCOMPARE(movimentos(), linhas);
    QCOMPARE(logs(), historicos);
    // The components keep their costs; kits link no supplier.
    QCOMPARE(custos("000010"), QString("1.2 1.5 40"));
    QCOMPARE(custos("000020"), QString("3.5 4 50"));
    QCOMPARE(count("FORNEPROD"), 0);
}

// Three kits need 6 and 1,5. The first component in kit order that falls short is the one
// reported, so with no stock at all it is 000010. As with single products, the check applies when
// SCL1 is 1.
void TstLancamentoKit::stockCheck_data()
{
    QTest::addColumn<int>("scl1");
    QTest::addColumn<double>("estoque10");
    QTest::addColumn<double>("estoque20");
    QTest::addColumn<bool>("lancado");
    QTest::addColumn<QString>("curto");
    QTest::newRow("both covered exactly") << 1 << 6.0 << 1.5 << true << "";
    // The first component is covered and the second lacks one thousandth: the whole kit is
    // refused, and the first must not be left posted.
    QTest::newRow("second short by 0,001") << 1 << 10.0 << 1.499 << false << "000020";
    QTest::newRow("first short") << 1 << 5.0 << 100.0 << false << "000010";
    QTest::newRow("no stock at all") << 1 << 0.0 << 0.0 << false << "000010";
    QTest::newRow("setting 0 posts below zero") << 0 << 0.0 << 0.0 << true << "";
    QTest::newRow("setting 2 posts below zero") << 2 << 1.0 << 0.0 << true << "";
}

void TstLancamentoKit::stockCheck()
{
    QFETCH(int, scl1);
    QFETCH(double, estoque10);
    QFETCH(double, estoque20);
    QFETCH(bool, lancado);
    QFETCH(QString, curto);
    ts::Env env;
    base();
    ts::exec("UPDATE EMPRESA SET SCL1 = ?", {scl1});
    // Zero seeds no row, so the check also meets a product without movements.
    if (estoque10 != 0)
        estoque("000010", estoque10);
    if (estoque20 != 0)
        estoque("000020", estoque20);
    const int antes = count("ESTFIC");
    const auto r = LancamentoKit(env.conn(), saida("3"), kit);
    QCOMPARE(r.situacao == ResultadoLancamentoKit::Lancado, lancado);
    QCOMPARE(r.componenteCurto, curto);
    QCOMPARE(count("ESTFIC") - antes, lancado ? 2 : 0);
    QCOMPARE(count("LOGS"), lancado ? 2 : 0);
    // Of the rows above, the one covered exactly gets here: 6 - 6 and 1,5 - 1,5 both have to give
    // a true zero.
    if (lancado && scl1 == 1) {
        QCOMPARE(EstoqueProduto(env.conn(), "000010", QDate(2026, 6, 30)), estoque10 - 6);
        QCOMPARE(EstoqueProduto(env.conn(), "000020", QDate(2026, 6, 30)), estoque20 - 1.5);
    }
}

// "3.5" has a point where the comma is expected. There is plenty of stock, so the error can come
// just from reading the quantity; the two rows left are the seeded ones.
void TstLancamentoKit::quantityNotANumberWithCheck()
{
    ts::Env env;
    base();
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    estoque("000010", 100);
    estoque("000020", 100);
    try {
        LancamentoKit(env.conn(), saida("3.5"), kit);
        QFAIL("the posting went through");
    } catch (const pf::EConvertError& e) {
        QCOMPARE(e.text(), QString("'3.5' is not a valid floating point value"));
    }
    QCOMPARE(count("ESTFIC"), 2);
    QCOMPARE(count("LOGS"), 0);
}

void TstLancamentoKit::rejectedSecondComponentWritesNothing()
{
    ts::Env env;
    base();
    ts::exec("CREATE EXCEPTION E_TESTE 'componente recusado pelo teste'");
    // The trigger lets 000010 in and rejects 000020, so the failure comes when part of the kit has
    // already been written.
    ts::exec("CREATE TRIGGER ESTFIC_RECUSA FOR ESTFIC ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
             "IF (NEW.CODIGO = '000020') THEN EXCEPTION E_TESTE; END");
    try {
        LancamentoKit(env.conn(), saida("3"), kit);
        QFAIL("the posting went through");
    } catch (const pf::DbError& e) {
        QVERIFY2(e.text().contains("componente recusado pelo teste"), qPrintable(e.text()));
    }
    // The first component's movement and both log rows went back with the transaction.
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
    // The connection is usable afterwards.
    ts::exec("DROP TRIGGER ESTFIC_RECUSA");
    // Posting the same kit again must give two new movements, which would fail if the broken
    // transaction were still open.
    QCOMPARE(LancamentoKit(env.conn(), saida("3"), kit).idsMovimento.size(), 2);
}

// A component missing from PRODUTOS does not stop the kit, unlike an unknown product posted on its
// own: 2 x 4 = 8 goes out with VALOR 0.
void TstLancamentoKit::unregisteredComponentAtCostZero()
{
    ts::Env env;
    base();
    const auto r = LancamentoKit(env.conn(), saida("2"), {{"000010", 1}, {"999999", 4}});
    QCOMPARE(r.situacao, ResultadoLancamentoKit::Lancado);
    QCOMPARE(movimentos(), (QStringList{"000010 0 2 4 1.5 7 7 0 L7 2026-06-10 VENDA BALCAO",
                                        "999999 0 8 4 0 7 7 0 L7 2026-06-10 VENDA BALCAO"}));
}

// A kit without components counts as posted but leaves no trace, not even a log row. The caller
// cannot tell this from the result's situacao and has to look at idsMovimento.
void TstLancamentoKit::noComponentsWritesNothing()
{
    ts::Env env;
    base();
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    const auto r = LancamentoKit(env.conn(), saida("3"), {});
    QCOMPARE(r.situacao, ResultadoLancamentoKit::Lancado);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
}

// The refusal does not depend on SCL1, which is not set here. Without it, -3 kits would write
// exits of -6 and -1,5.
void TstLancamentoKit::negativeQuantityWritesNothing()
{
    ts::Env env;
    base();
    const auto r = LancamentoKit(env.conn(), saida("-3"), kit);
    QCOMPARE(r.situacao, ResultadoLancamentoKit::QuantidadeNegativa);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
}

// The leading slash marks a kit and is dropped, the blanks around the code are trimmed, and the
// rest is cut to 10 characters.
void TstLancamentoKit::kitCode_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("plain") << "/K1" << "K1";
    QTest::newRow("blanks around") << "/  K1 " << "K1";
    QTest::newRow("12 characters keep 10") << "/ABCDEFGHIJKL" << "ABCDEFGHIJ";
    // The X stands past the 15th character and is lost before the trimming, which leaves blanks
    // and so an empty code. Trimming first would have found the X.
    QTest::newRow("beyond 15 characters") << "/                X" << "";
}

void TstLancamentoKit::kitCode()
{
    QFETCH(QString, campo);
    QFETCH(QString, codigo);
    QCOMPARE(CodigoKitDoCampo(campo), codigo);
}

QTEST_MAIN(TstLancamentoKit)
#include "tst_lancamentokit.moc"
