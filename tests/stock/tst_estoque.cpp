/*
 * Runs the stock balance functions and the empty-batch fix against a database set up by a fresh
 * test environment. Each test inserts its own movements through one helper and then compares
 * balances, or the stored batches, with sums worked out by hand. Movements dated before 2001 or
 * after the end date must not count. If no end date is given, the clock's current day is used.
 */
#include "support/TestSupport.h"
#include "stock/UnitEstoque.h"
#include "platform/system/Clock.h"

#include <QtTest>

// The stock balance rule and the empty-batch fix on a real database.
class TstEstoque : public QObject {
    Q_OBJECT
private slots:
    void productStock_data();
    void productStock();
    void batchStockComparesAsTyped();
    void emptyBatchFixTouchesEveryProduct();

private:
    static void movimento(int id, const QString& codigo, const QDate& data, double ent, double sai,
                          const QVariant& lote = QVariant(QMetaType(QMetaType::QString)))
    {
        // A zero amount is stored as NULL, and so is the batch when the argument is left out. The
        // balances therefore have to cope with NULL in either amount column, and the batch fix
        // gets a real NULL to work on.
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, ?)",
                 {id, codigo, data, ent == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(ent),
                  sai == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(sai), lote});
    }
};

void TstEstoque::productStock_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<double>("saldo");
    const QDate hoje(2026, 6, 15);
    // The balance up to 15 June is 1 + 10 - 3.5 = 7.5. The 1000 from the last day of 2000 stays
    // out, and moving the end date on by one day adds 100.
    QTest::newRow("today") << "000012" << hoje << 7.5;
    QTest::newRow("tomorrow counts the row dated tomorrow") << "000012" << hoje.addDays(1) << 107.5;
    QTest::newRow("first day of 2001") << "000012" << QDate(2001, 1, 1) << 1.0;
    QTest::newRow("no movements") << "000099" << hoje << 0.0;
    QTest::newRow("only exits") << "000013" << hoje << -2.25;
    QTest::newRow("code compared exactly") << "12" << hoje << 0.0;
}

void TstEstoque::productStock()
{
    QFETCH(QString, codigo);
    QFETCH(QDate, ate);
    QFETCH(double, saldo);
    ts::Env env;
    movimento(1, "000012", QDate(2000, 12, 31), 1000, 0);   // before 2001: never counted
    movimento(2, "000012", QDate(2001, 1, 1), 1, 0);
    movimento(3, "000012", QDate(2026, 6, 15), 10, 0);
    movimento(4, "000012", QDate(2026, 6, 1), 0, 3.5);
    movimento(5, "000012", QDate(2026, 6, 16), 100, 0);     // tomorrow
    movimento(6, "000013", QDate(2026, 6, 1), 0, 2.25);
    QCOMPARE(EstoqueProduto(env.conn(), codigo, ate), saldo);
    // The call without a date has to match the dated call whenever the row's date is the clock's
    // today; other rows skip this check.
    if (ate == pf::clockToday())
        QCOMPARE(EstoqueProduto(env.conn(), codigo), saldo);
}

void TstEstoque::batchStockComparesAsTyped()
{
    ts::Env env;
    movimento(1, "000012", QDate(2026, 6, 1), 5, 0, "L1");
    movimento(2, "000012", QDate(2026, 6, 2), 0, 2, "L1");
    movimento(3, "000012", QDate(2026, 6, 3), 4, 0, " L1");
    movimento(4, "000012", QDate(2026, 6, 16), 50, 0, "L1");
    movimento(5, "000012", QDate(2000, 12, 31), 50, 0, "L1");
    // Entries of 5 less exits of 2 leave 3. The batch with a leading blank is a separate one
    // holding 4, and the two rows of 50 lie outside the date range. Extending the end date to 16
    // June brings in one of them, giving 53.
    QCOMPARE(EstoqueLote(env.conn(), "000012", "L1"), 3.0);
    QCOMPARE(EstoqueLote(env.conn(), "000012", " L1"), 4.0);
    QCOMPARE(EstoqueLote(env.conn(), "000012", "L2"), 0.0);
    QCOMPARE(EstoqueLote(env.conn(), "000012", "L1", QDate(2026, 6, 16)), 53.0);
}

void TstEstoque::emptyBatchFixTouchesEveryProduct()
{
    ts::Env env;
    movimento(1, "000012", QDate(2026, 6, 1), 5, 0);
    movimento(2, "000013", QDate(2026, 6, 1), 5, 0, "");
    movimento(3, "000014", QDate(2026, 6, 1), 5, 0, "L9");
    // The fix takes no product code: NULL and empty batches both become "0" for different
    // products, while L9 stays as it was.
    CorrigeLotesVazios(env.conn());
    const auto r = ts::rows("SELECT CODIGO, SDATA FROM ESTFIC ORDER BY ID");
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0][1].toString(), QString("0"));
    QCOMPARE(r[1][1].toString(), QString("0"));
    QCOMPARE(r[2][1].toString(), QString("L9"));
    // After the fix, stock that had an empty batch can be found under batch "0".
    QCOMPARE(EstoqueLote(env.conn(), "000013", "0"), 5.0);
}

QTEST_MAIN(TstEstoque)
#include "tst_estoque.moc"
