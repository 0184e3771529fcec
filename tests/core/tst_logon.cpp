/*
 * Checks how IDs are drawn from the database generators and how a log row is written. Most tests
 * go through the shared objects LOGON and Tabela, which exist once env.createModules() has run.
 * The last one calls the free NovoId on its own connections, from two threads against a server
 * database.
 */
#include "stock/RegistroLog.h"
#include "support/TestSupport.h"
#include "core/UnitLogON.h"
#include "core/UnitTabela.h"
#include "platform/system/Clock.h"

#include <QFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrent>
#include <QtTest>
#include <thread>

// New-row IDs through the ID queries and the log rows.
class TstLogon : public QObject {
    Q_OBJECT
private slots:
    void idsIncreaseFromTheRightGenerator();
    void unknownGeneratorIsRefused();
    void logRowText_data();
    void logRowText();
    void logRowCuts();
    void twoServerConnectionsDrawDistinctIds();
};

// Case does not matter in a generator name: ESTFIC and EstFic step the same one. GEN_ID with step
// 0 reads the value without moving it, so it must equal the last ID drawn.
void TstLogon::idsIncreaseFromTheRightGenerator()
{
    ts::Env env;
    env.createModules();
    const int a = LOGON->NovoId("ESTFIC");
    const int b = LOGON->NovoId("EstFic");
    QVERIFY(b > a);
    QCOMPARE(ts::scalar("SELECT GEN_ID(ESTFIC, 0) FROM GeraID").toInt(), b);
    // append() draws the ID at once, from SENHA, and post() keeps it: if before is 7, the new row
    // is 8 in the table and in QGeraId.
    const int before = ts::scalar("SELECT GEN_ID(SENHA, 0) FROM GeraID").toInt();
    Tabela->TabSenha.open();
    Tabela->TabSenha.append();
    QCOMPARE(Tabela->TabSenha.fieldByName("ID").asInteger(), before + 1);
    Tabela->TabSenha.fieldByName("NOME").setAsString("NOVO");
    Tabela->TabSenha.post();
    QCOMPARE(ts::scalar("SELECT ID FROM TOLVARO WHERE NOME = 'NOVO'").toInt(), before + 1);
    QCOMPARE(Tabela->QGeraId.fieldByName("teste").asInteger(), before + 1);
}

// A generator name is part of the SQL text and cannot be bound as a parameter, so NovoId has to
// throw for a name that is no generator.
void TstLogon::unknownGeneratorIsRefused()
{
    ts::Env env;
    env.createModules();
    QVERIFY_THROWS_EXCEPTION(pf::DbError, LOGON->NovoId("PRODUTO,1) FROM RDB$DATABASE --"));
}

// At exactly midnight the time is left out and the date stands alone; one second later the full
// text is back.
void TstLogon::logRowText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon") << QDateTime(QDate(2026, 12, 14), QTime(17, 40, 29)) << "14/12/26 17:40:29";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0)) << "14/12/26";
    QTest::newRow("one second past") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)) << "02/01/26 00:00:01";
}

void TstLogon::logRowText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    ts::Env env;
    env.createModules();
    pf::setClock(moment);
    LOGON->GravaLog("Entrou no sistema nessa data e hora ", "TOLVARO");
    const auto r = ts::rows("SELECT DATA, HISTORICO, USUARIO FROM LOGS");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), text);
    QCOMPARE(r[0][1].toString(), QString("Entrou no sistema nessa data e hora "));
}

// Long texts are cut and do not make the insert fail: 45 H come back as 40, and 20 U as 15.
void TstLogon::logRowCuts()
{
    ts::Env env;
    env.createModules();
    LOGON->GravaLog(QString(45, 'H'), QString(20, 'U'));
    LOGON->GravaLog("segundo", "U");
    const auto r = ts::rows("SELECT ID, HISTORICO, USUARIO FROM LOGS ORDER BY ID");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][1].toString(), QString(40, 'H'));
    QCOMPARE(r[0][2].toString(), QString(15, 'U'));
    QVERIFY(r[1][0].toInt() > r[0][0].toInt());
}

// Firebird generators work outside transactions, so two connections cannot draw the same number:
// 500 and 500 must give 1000 different IDs.
void TstLogon::twoServerConnectionsDrawDistinctIds()
{
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    // Each thread has its own connection; Qt SQL connections stay in the thread that made them.
    auto draw = [&](const QString& name) {
        QList<int> ids;
        pf::Connection c(name);
        c.open(server.name);
        for (int i = 0; i < 500; ++i)
            ids << NovoId(c, "LOGS");
        c.close();
        return ids;
    };
    QList<int> a, b;
    std::thread ta([&] { a = draw("net-a"); });
    std::thread tb([&] { b = draw("net-b"); });
    // Each thread fills its own list, which may be read once that thread has ended.
    ta.join();
    tb.join();
    QSet<int> all(a.begin(), a.end());
    all.unite(QSet<int>(b.begin(), b.end()));
    QCOMPARE(a.size(), 500);
    QCOMPARE(b.size(), 500);
    QCOMPARE(all.size(), 1000);
}

QTEST_MAIN(TstLogon)
#include "tst_logon.moc"
