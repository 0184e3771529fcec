/*
 * Puts the datasets, transactions, select functions and value rules through their work and checks
 * the outcome by a separate SQL read, so that what a dataset shows is not taken for what was
 * stored. Tests that need a database begin with ts::Env and reach it through its connection; those
 * on MemTable and on the sort keys run in memory. Where two routes must agree, such as sort keys
 * and comparison or reader and driver, both are run and their results compared. Several tests open
 * a second connection to act as another user.
 */
#include "support/TestSupport.h"
#include "platform/data/Query.h"
#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "platform/data/Storable.h"
#include "platform/system/Formats.h"
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

using namespace pf;

// Qt Test runs the slots in the order declared here and pairs each one with the slot of the same
// name ending in _data, whose rows it runs one by one.
class TstData : public QObject {
    Q_OBJECT
private slots:
    void infiniteFigureNeverBound_data();
    void infiniteFigureNeverBound();
    void tablePostWritesByIdOnly();
    void keylessRowIsWrittenByOriginalValues();
    void tableOfSomeColumnsIsOnlyRead();
    void queryLeavesNoOpenTransaction();
    void transactionRollbackLeavesNoRow();
    void rowGoneBeforeWriteRaises_data();
    void rowGoneBeforeWriteRaises();
    void failedInnerTransactionFailsOuterCommit();
    void fieldRefusesTextThatDoesNotParse_data();
    void fieldRefusesTextThatDoesNotParse();
    void textIsCutToColumnWidthAndAccentsRoundTrip();
    void integerColumnsRoundHalfToEven_data();
    void integerColumnsRoundHalfToEven();
    void cachedUpdatesApplyInOneGo();
    void memTableSortFilterLocate();
    void appendedTextIsTheFieldsText_data();
    void appendedTextIsTheFieldsText();
    void sortKeysOrderAsCompare_data();
    void sortKeysOrderAsCompare();
    void namesSortAsTheDatabaseDoes();
    void reportWalksTheDataSet();
    void locateFindsTheFirstMatch_data();
    void locateFindsTheFirstMatch();
    void locateOnTheSortFieldFindsWhatAWalkFinds();
    void unstorableCharacterNamed_data();
    void unstorableCharacterNamed();
    void figuresBeyondTheirColumnRefused_data();
    void figuresBeyondTheirColumnRefused();
    void oldFigureBeyondItsColumnDoesNotBlockAnEdit();
    void keptColumnsFollowTheTable();
    void readerGivesWhatTheDriverGives_data();
    void readerGivesWhatTheDriverGives();
    void readerSeesOtherConnectionsCommits();
    void readerErrorsCarryTheDatabaseText();
    void fetchThatFailsMidwayRaises_data();
    void fetchThatFailsMidwayRaises();
    void reopenIsAFreshAttachment();
    void localFileHeldByAServerOpens();
};

// Names in the Portuguese order (accents and case set aside, then the characters), the same in
// memory as "order by NOME collate WIN_PTBR, NOME" in the database; codes keep their characters'.
void TstData::namesSortAsTheDatabaseDoes()
{
    ts::Env env;
    // Picked for the hard cases: the same word with and without accents, in both cases, ligatures
    // beside their two letters, symbols, an empty name and one of blanks.
    QStringList nomes{"BUCHA", "ZINCO", "arame", "ÁGUA", "ÉTER", "AGUA", "água", "Agua", "ÇAPATA", "CASA", "cola",
                      "PARAFUSO 1/4", "PARAFUSO-1/4", "PARAFUSO_1", "PARAFUSO1", "PARAFUSO ", "€CO", "ŠKODA", "SKODA",
                      "ÑANDU", "NANDU", "ÆRO", "AERO", "ºC", "1A", "½", "", "  ", "Ø", "ÿ", "Ÿ", "œ", "OE"};
    // Every WIN1252 character between two letters, so that each one's place shows.
    QString todos;
    // From the blank to "~" and again from 0xA0 the code point equals the code page byte, so loops
    // will do. The characters between have other Unicode values and are written out.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        todos += QChar(c);
    todos += QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        todos += QChar(c);
    for (const QChar c : todos)
        nomes << QString("A") + c + "B";
    // The fixed seed makes the same names on each run, so a failure can be repeated.
    QRandomGenerator rng(1252);
    const QString letras = QString::fromUtf8("AaÁáÂâÃãÇçEeÉéÊêIiÍíOoÓóÔôÕõUuÚúÜüBbZz -./0123456789ŠšŒœ_ºª€");
    for (int i = 0; i < 400; ++i) {
        QString t;
        // One to six characters, since bounded(6) gives 0 to 5.
        for (int n = 1 + rng.bounded(6); n > 0; --n)
            t += letras.at(rng.bounded(int(letras.size())));
        nomes << t;
    }
    // Long names that begin alike, told apart within the first sixteen characters or past them.
    const QStringList inicios{"FORNECEDOR ", "FORNECEDORA ", "Fornecedor ", "FORNECEDÓR ", "COMÉRCIO E INDÚSTRIA ",
                              "COMERCIO E INDUSTRIA ", "PARAFUSO SEXTAVADO ", "PARAFUSO SEXTAVAD", "ABCDEFGH", "ABCDEFGHIJKLMNOP"};
    // These 300 go in last, and the key check below relies on that when it takes the long names
    // from the end of the list.
    for (int i = 0; i < 300; ++i) {
        QString t = inicios.at(rng.bounded(int(inicios.size())));
        // Up to eight more characters. After "ABCDEFGH" the names part within the first sixteen;
        // after "PARAFUSO SEXTAVADO ", nineteen long, only past them.
        for (int n = rng.bounded(9); n > 0; --n)
            t += letras.at(rng.bounded(int(letras.size())));
        nomes << t;
    }
    const int longos = 300;
    // Rows are numbered by their place in the list, here and in the memory table, so both sides
    // hold the same rows in the same starting order.
    for (int i = 0; i < nomes.size(); ++i)
        ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {i + 1, i + 1, nomes[i]});
    QStringList banco;
    for (const auto& r : pf::selectRows(pf::Connection::logon(),
                                        "SELECT NOME FROM TIPOS ORDER BY NOME COLLATE WIN_PTBR, NOME, ID"))
        banco << r.value(0).toString();
    MemTable m;
    m.addField("ID", FieldType::Integer);
    m.addField("NOME", FieldType::String, 40);
    m.open();
    for (int i = 0; i < nomes.size(); ++i) {
        m.append();
        m.fieldByName("ID").setAsInteger(i + 1);
        m.fieldByName("NOME").setAsString(nomes[i]);
        m.post();
    }
    // The field is called NOME and given here in small letters: the name order has to take hold
    // all the same, or the comparison with the database would fail.
    m.setNameOrder({"nome"});
    m.setSortFields({"NOME"});
    QStringList memoria;
    for (m.first(); !m.eof(); m.next())
        memoria << m.fieldByName("NOME").asString();
    // Equal names (trailing blanks aside) stand in either's order: compare them trimmed.
    auto semBrancos = [](QStringList l) {
        for (QString& t : l)
            while (t.endsWith(' '))
                t.chop(1);
        return l;
    };
    QCOMPARE(semBrancos(memoria), semBrancos(banco));
    // Fixed pairs, whatever the database answers. By character code "Á" comes after "Z" and small
    // letters after capitals, so these hold only when both are set aside.
    QVERIFY(memoria.indexOf("ÁGUA") < memoria.indexOf("arame"));
    QVERIFY(memoria.indexOf("arame") < memoria.indexOf("BUCHA"));
    QVERIFY(memoria.indexOf("BUCHA") < memoria.indexOf("ÉTER"));
    QVERIFY(memoria.indexOf("ÉTER") < memoria.indexOf("ZINCO"));
    // The sort keys give the comparison's order: the first names, and the long ones, with a
    // character the code page lacks put in some of them before, within and after sixteen.
    QStringList chaves = nomes.mid(0, 60) + nomes.mid(nomes.size() - longos);
    for (int i = 0; i < 60; ++i) {
        QString t = nomes.at(nomes.size() - 1 - i);
        // The place is 3, 12 or 21, or the end of a shorter name. With each sixteen characters as
        // the boundary, that is early, just before it, and past it.
        t.insert(qMin(int(t.size()), (i % 3) * 9 + 3), QChar(0x0151));
        chaves << t;
    }
    // Each name against each, in both orders and against itself: 420 names give 176,400 pairs.
    // Only a pair that differs is reported, with both names.
    for (qsizetype a = 0; a < chaves.size(); ++a)
        for (qsizetype b = 0; b < chaves.size(); ++b) {
            const QVariant x(chaves[a]), y(chaves[b]);
            const int porChave = values::compare(values::sortKey(x, TextOrder::Name), values::sortKey(y, TextOrder::Name));
            if (porChave != values::compare(x, y, TextOrder::Name))
                QFAIL(qPrintable(QStringLiteral("'%1' against '%2'").arg(chaves[a], chaves[b])));
        }
    // A field not named keeps the characters' order; so does a locate on it.
    m.setNameOrder({});
    m.first();
    // By characters the empty name comes before all others, which shows that the view was sorted
    // again when the name order was taken away.
    QCOMPARE(m.fieldByName("NOME").asString(), QString(""));
    QVERIFY(m.locate("NOME", "ZINCO"));
    m.setNameOrder({"NOME"});
    // The same search has to work again after the order changes back, since the view it runs over
    // has been rearranged.
    QVERIFY(m.locate("NOME", "ZINCO"));
    QVERIFY(m.locate("NOME", "arame"));
}

// A change must reach its row through the key alone: with two rows otherwise the same, matching on
// the other columns would write or delete both.
void TstData::tablePostWritesByIdOnly()
{
    ts::Env env;
    // Two identical rows but for the key.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 5, 'IGUAL')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 5, 'IGUAL')");
    Table t(QStringLiteral("TIPOS"));
    t.setOrderBy(QStringLiteral("ID"));
    t.open();
    QCOMPARE(t.recordCount(), 2);
    // Ordered by ID, the last row is ID 2; the edit must leave ID 1 untouched.
    t.last();
    t.edit();
    t.fieldByName("NOME").setAsString("OUTRO");
    t.post();
    QCOMPARE(ts::scalar("SELECT NOME FROM TIPOS WHERE ID = 1").toString(), QString("IGUAL"));
    QCOMPARE(ts::scalar("SELECT NOME FROM TIPOS WHERE ID = 2").toString(), QString("OUTRO"));
    // Now the other end: removing ID 1 must leave ID 2, which the edit above renamed.
    t.first();
    t.remove();
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT ID FROM TIPOS").toInt(), 2);
}

void TstData::keylessRowIsWrittenByOriginalValues()
{
    ts::Env env;
    Table t(QStringLiteral("EMPRESA"));
    t.open();
    // The test inserts nothing: the single row comes with the database that Env provides.
    QCOMPARE(t.recordCount(), 1);
    t.edit();
    t.fieldByName("CNPJ").setAsString("12.345.678/0001-90");
    t.post();
    QCOMPARE(ts::scalar("SELECT CNPJ FROM EMPRESA").toString(), QString("12.345.678/0001-90"));
    // Still one row, so the post updated it and did not add another.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
}

void TstData::tableOfSomeColumnsIsOnlyRead()
{
    ts::Env env;
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME, CIDADE) VALUES (1, 7, 'ALFA', 'SANTOS')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME, CIDADE) VALUES (2, 3, 'BETA', 'BAURU')");
    Table t(QStringLiteral("FORNECEDOR"));
    t.setOrderBy(QStringLiteral("CODIGO"));
    // ID is left out, so a row read this way does not carry its key.
    t.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    t.open();
    QCOMPARE(t.fieldCount(), 2);
    QCOMPARE(t.indexOf(QStringLiteral("CIDADE")), -1);
    QCOMPARE(t.recordCount(), 2);
    // The order is by CODIGO, so the row with 3 comes first although it was inserted second.
    QCOMPARE(t.fieldByName("CODIGO").asInteger(), 3);
    QCOMPARE(t.fieldByName("NOME").asString(), QString("BETA"));
    // A part of a row is never written back, nor deleted by it.
    t.edit();
    t.fieldByName("NOME").setAsString("OUTRO");
    QVERIFY_THROWS_EXCEPTION(DbError, t.post());
    // The refused edit is dropped first, so that the removal is tried from a browsing dataset and
    // fails for its own reason.
    t.cancel();
    QVERIFY_THROWS_EXCEPTION(DbError, t.remove());
    // A new row is refused as well: the table was opened with two columns only, and an insert
    // would leave the others out.
    t.append();
    t.fieldByName("CODIGO").setAsInteger(9);
    QVERIFY_THROWS_EXCEPTION(DbError, t.post());
    t.cancel();
    QCOMPARE(ts::scalar("SELECT NOME FROM FORNECEDOR WHERE ID = 2").toString(), QString("BETA"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNECEDOR").toInt(), 2);
    // Every column again once the list is emptied.
    t.setColumns({});
    t.open();
    QVERIFY(t.indexOf(QStringLiteral("CIDADE")) >= 0);
    QCOMPARE(t.fieldByName("CIDADE").asString(), QString("BAURU"));
}

void TstData::queryLeavesNoOpenTransaction()
{
    ts::Env env;
    Query q;
    q.setSql("SELECT * FROM PRODUTOS WHERE CODIGO = :C");
    q.bind("C", QString("000001"));
    q.open();
    // Only the monitoring query's own transaction may be active on this attachment.
    const int open = ts::scalar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION").toInt();
    QCOMPARE(open, 1);
    // The query is still open with its rows, although the transaction that read them is over.
    QVERIFY(q.isActive());
}

void TstData::transactionRollbackLeavesNoRow()
{
    ts::Env env;
    {
        // Leaves the block without commit(), so the destructor rolls back.
        Transaction t;
        ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {7, 7, QString("X")});
        // Inside the transaction its own insert is visible. This shows that the row did exist, and
        // that the 0 read after the block is the work of the rollback.
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 1);
    }
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 0);
    {
        Transaction t;
        ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {8, 8, QString("Y")});
        // The same steps with a commit: this time leaving the block takes nothing back.
        t.commit();
    }
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 1);
}

void TstData::rowGoneBeforeWriteRaises_data()
{
    QTest::addColumn<bool>("removing");
    QTest::newRow("remove") << true;
    QTest::newRow("update") << false;
}

// Another desktop deleted the row after this one read it: removing or updating it is an error,
// and the dataset keeps its row.
void TstData::rowGoneBeforeWriteRaises()
{
    QFETCH(bool, removing);
    ts::Env env;
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 1, 'A')");
    Table t(QStringLiteral("TIPOS"));
    t.open();
    {
        // A second attachment with its own name plays the other user. No Transaction is open on
        // it, so its DELETE stands on its own, and the count of 1 confirms that it hit the row.
        Connection other(QStringLiteral("outro"));
        other.open(env.databasePath());
        QCOMPARE(execSql(other, QStringLiteral("DELETE FROM TIPOS WHERE ID = 1")), 1);
        other.close();
    }
    QString error;
    try {
        if (removing) {
            t.remove();
        } else {
            t.edit();
            t.fieldByName("NOME").setAsString("B");
            t.post();
        }
    } catch (const DbError& e) {
        error = e.text();
    }
    // If nothing is thrown the text stays empty and fails here too, so a write that silently
    // touched no row cannot pass.
    QCOMPARE(error, QString("Record not found or changed by another user"));
    // The two counts differ on purpose: the dataset still shows the row it read, while the
    // database has none.
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 0);
}

// An inner unit that ends by an exception dooms the outer one: its commit fails and nothing stays.
void TstData::failedInnerTransactionFailsOuterCommit()
{
    ts::Env env;
    {
        Transaction outer;
        ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {1, 1, QString("FORA")});
        try {
            Transaction inner;
            ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {2, 2, QString("DENTRO")});
            // ID 2 a second time breaks the key and throws. The commit below is skipped, and the
            // destructor of the inner transaction runs before the handler is entered.
            ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {2, 2, QString("REPETIDO")});
            inner.commit();
        } catch (const DbError&) {
            // the caller goes on as if the inner part did not matter
        }
        bool failed = false;
        try {
            // The outer unit has had no error of its own. It must fail all the same, or "FORA"
            // would be stored without the part that belonged to it.
            outer.commit();
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
    }
    // Read once the outer block has ended: neither "FORA" nor "DENTRO" is there.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 0);
    // The next unit starts clean; an inner unit that commits lets the outer one commit.
    {
        // Shows that the failure mark does not outlive its unit: the same nesting, with both parts
        // committed, stores its row.
        Transaction outer;
        {
            Transaction inner;
            ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)", {3, 3, QString("OK")});
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 1);
}

void TstData::fieldRefusesTextThatDoesNotParse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("date ok") << "VALIDADE" << "31/12/26" << true;
    // The form is right but the day does not exist: February has no 31st.
    QTest::newRow("date bad") << "VALIDADE" << "31/02/26" << false;
    QTest::newRow("date words") << "VALIDADE" << "amanha" << false;
    QTest::newRow("float comma") << "VALOR" << "12,5" << true;
    // The decimal sign is the comma. A point is refused, not read as a thousands mark or a decimal
    // point, so "1.234" becomes neither 1234 nor 1,234.
    QTest::newRow("float thousands dot") << "VALOR" << "1.234" << false;
    QTest::newRow("float letters") << "VALOR" << "12a" << false;
    QTest::newRow("integer ok") << "FORNECEDOR" << "15" << true;
    QTest::newRow("integer bad") << "FORNECEDOR" << "x" << false;
}

void TstData::fieldRefusesTextThatDoesNotParse()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    ts::Env env;
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, VALOR, FORNECEDOR) VALUES (1, '000001', 'A', 3, 4)");
    Table t(QStringLiteral("PRODUTOS"));
    t.open();
    t.edit();
    // VALOR starts as 3, FORNECEDOR as 4 and VALIDADE as null, so a refused text is tried against
    // a filled field and an empty one.
    const QVariant before = t.fieldByName(field).value();
    bool threw = false;
    try {
        t.fieldByName(field).setAsString(text);
    } catch (const EConvertError&) {
        threw = true;
    }
    // A refused text has to leave the field as it was: neither cleared nor half changed.
    QCOMPARE(!threw, accepted);
    if (!accepted)
        QCOMPARE(t.fieldByName(field).value(), before);
    // The refusal does not spoil the edit: the row can still be posted, and the column keeps its
    // old value.
    t.post();
    if (!accepted) {
        const QVariant stored = ts::scalar(QString("SELECT %1 FROM PRODUTOS").arg(field));
        QCOMPARE(stored.toString(), before.toString());
    }
}

void TstData::textIsCutToColumnWidthAndAccentsRoundTrip()
{
    ts::Env env;
    Table t(QStringLiteral("TIPOS"));
    t.open();
    t.append();
    t.fieldByName("ID").setAsInteger(1);
    // The accented start has 11 characters and 40 more follow, 51 in all. Cut to the column's 40,
    // it keeps the start and 29 of the "x". The cut counts characters, so accents do not shorten
    // it.
    t.fieldByName("NOME").setAsString(QString::fromUtf8("AÇÚCAR ÇÃO ") + QString(40, 'x'));
    t.post();
    const QString stored = ts::scalar("SELECT NOME FROM TIPOS").toString();
    QCOMPARE(stored.size(), 40);
    QVERIFY(stored.startsWith(QString::fromUtf8("AÇÚCAR ÇÃO ")));
}

void TstData::integerColumnsRoundHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("stored");
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where the usual rounding
    // would give 3 and 4. The 2.6 shows that anything but an exact half goes to the nearest.
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("2.6") << 2.6 << 3;
}

void TstData::integerColumnsRoundHalfToEven()
{
    QFETCH(double, value);
    QFETCH(int, stored);
    ts::Env env;
    Table t(QStringLiteral("TIPOS"));
    t.open();
    t.append();
    t.fieldByName("ID").setAsInteger(1);
    // A fraction is set on an integer column; the rounded value is what arrives in the database.
    t.fieldByName("CODIGO").setAsFloat(value);
    t.post();
    QCOMPARE(ts::scalar("SELECT CODIGO FROM TIPOS").toInt(), stored);
}

void TstData::cachedUpdatesApplyInOneGo()
{
    ts::Env env;
    Query q;
    q.setSql("SELECT * FROM GENERO");
    // Names the table that the cached rows are to be written to.
    q.setUpdateTable("GENERO");
    q.setCachedUpdates(true);
    q.open();
    for (int i = 1; i <= 3; ++i) {
        q.append();
        q.fieldByName("ID").setAsInteger(i);
        q.fieldByName("CODIGO").setAsInteger(i);
        q.fieldByName("GENERO").setAsString(QString("CC%1").arg(i));
        q.post();
    }
    // Three posts and still no row in the database: they are only kept in the query.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM GENERO").toInt(), 0);
    q.applyUpdates();
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM GENERO").toInt(), 3);
    q.first();
    // With cached updates the removal too stays in memory. Cancelling brings the row back to the
    // query, and the database had three rows all along.
    q.remove();
    q.cancelUpdates();
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM GENERO").toInt(), 3);
}

void TstData::memTableSortFilterLocate()
{
    MemTable m;
    m.addField("CODIGO", FieldType::String, 14);
    m.addField("QT", FieldType::Float);
    m.open();
    // By CODIGO these stand as A 1, A 4, B 2, C 3. The two A's are there to show what happens to
    // equal keys.
    const QList<QPair<QString, double>> rows = {{"B", 2}, {"A", 1}, {"C", 3}, {"A", 4}};
    for (const auto& r : rows) {
        m.append();
        m.fieldByName("CODIGO").setAsString(r.first);
        m.fieldByName("QT").setAsFloat(r.second);
        m.post();
    }
    m.setSortFields({"CODIGO"});
    m.first();
    QCOMPARE(m.fieldByName("CODIGO").asString(), QString("A"));
    QCOMPARE(m.fieldByName("QT").asFloat(), 1.0);   // stable: first A stays first
    m.next();
    QCOMPARE(m.fieldByName("QT").asFloat(), 4.0);
    QVERIFY(m.locate("CODIGO", QString("C")));
    QCOMPARE(m.fieldByName("QT").asFloat(), 3.0);
    // Leaves the rows with 4, 2 and 3. The row with 1 is still in the table but outside the view,
    // so locate must not find it.
    m.setFilter([](const Record& r) { return r.value("QT").toDouble() > 1.5; });
    QCOMPARE(m.recordCount(), 3);
    QVERIFY(!m.locate("QT", 1.0));
}

// What a field appends to a line is its text, whatever the value holds.
void TstData::appendedTextIsTheFieldsText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The type travels through the test table as an int and is cast back when the field is made.
    const auto t = [](FieldType f) { return int(f); };
    QTest::newRow("text") << t(FieldType::String) << QVariant("PARAFUSO A\u00c7O") << "PARAFUSO A\u00c7O";
    QTest::newRow("text, null") << t(FieldType::String) << QVariant() << "";
    // One above the smallest 64-bit number: too large for an int, and a double could not keep its
    // last digits.
    QTest::newRow("whole, 64 bits") << t(FieldType::Integer) << QVariant(qlonglong(-9223372036854775807LL))
                                    << "-9223372036854775807";
    QTest::newRow("whole, zero") << t(FieldType::Integer) << QVariant(qlonglong(0)) << "0";
    QTest::newRow("whole, null") << t(FieldType::Integer) << QVariant() << "";
    QTest::newRow("figure") << t(FieldType::Float) << QVariant(12.5) << "12,5";
    QTest::newRow("figure, negative") << t(FieldType::Float) << QVariant(-0.1) << "-0,1";
    QTest::newRow("figure, zero") << t(FieldType::Float) << QVariant(0.0) << "0";
    // Minus zero equals zero but carries a sign, which must not show as "-0".
    QTest::newRow("figure, minus zero") << t(FieldType::Float) << QVariant(-0.0) << "0";
    QTest::newRow("figure, large") << t(FieldType::Float) << QVariant(1e20) << "1E20";
    QTest::newRow("figure, small") << t(FieldType::Float) << QVariant(2.5e-7) << "2,5E-7";
    // The sum is 0.30000000000000004 in binary floating point; with 15 significant digits the tail
    // goes and "0,3" is left.
    QTest::newRow("figure, 15 digits") << t(FieldType::Float) << QVariant(0.1 + 0.2) << "0,3";
    QTest::newRow("date") << t(FieldType::Date) << QVariant(QDate(2026, 12, 18)) << "18/12/26";
}

void TstData::appendedTextIsTheFieldsText()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    MemTable m;
    m.addField("F", FieldType(type), 40);
    m.open();
    m.append();
    m.fieldByName("F").setValue(value);
    m.post();
    m.first();
    QCOMPARE(m.fieldByName("F").asString(), text);
    QString line = QStringLiteral("Cod:");
    // The line already holds text, so this also shows that appending keeps it and writes after it.
    m.fieldByName("F").appendString(line);
    QCOMPARE(line, QStringLiteral("Cod:") + text);
}

// The keys' sort against a stable sort with the values' own comparison, two columns of rows.
void TstData::sortKeysOrderAsCompare_data()
{
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<bool>("descending");
    const QVariant n;
    const QVariantList textos{"b", n, "B", "a", "", "á", n, "b", "10", "9"};
    // int, double, float and 64-bit integers side by side. The three 3's and the two 2.5's are
    // equal across types, so they count as ties.
    const QVariantList numeros{3, 2.5, qlonglong(-1), n, 2.5f, 0, 3.0, qlonglong(3), n, -0.5};
    const QVariantList misturados{"10", 9, n, 2.5, "abc", qlonglong(10), "9", QDate(2026, 1, 2), 0, "0"};
    const QVariantList datas{QDate(2026, 1, 2), n, QDate(2025, 12, 31), QDate(2026, 1, 2),
                             QDateTime(QDate(2026, 1, 1), QTime(10, 0)), n, QDate(2000, 2, 29), QDate(2026, 1, 1),
                             QDate(2026, 1, 2), QDate(1999, 1, 1)};
    const QVariantList iguais{"x", "x", "x", "x", "x", "x", "x", "x", "x", "x"};
    // Eight characters and more alike, a shorter one, a nul inside, past Latin-1 early and late.
    const QVariantList prefixos{"ABCDEFGH", "ABCDEFGHI", "ABCDEFGG", QString("AB") + QChar(0), "AB",
                                QString("ABCDEFGH") + QChar(0xFF), QString(QChar(0x100)) + "A", "\u00ff\u00ffZ",
                                QString("ABCDEFGH") + QChar(0x100), "ABCDEFGHI"};
    for (const bool desc : {false, true}) {
        const char* s = desc ? ", descending" : "";
        QTest::newRow(qPrintable(QStringLiteral("texts and nulls%1").arg(s))) << textos << desc;
        QTest::newRow(qPrintable(QStringLiteral("numbers of four types%1").arg(s))) << numeros << desc;
        QTest::newRow(qPrintable(QStringLiteral("numbers, texts and a date%1").arg(s))) << misturados << desc;
        QTest::newRow(qPrintable(QStringLiteral("dates and a timestamp%1").arg(s))) << datas << desc;
        QTest::newRow(qPrintable(QStringLiteral("all equal%1").arg(s))) << iguais << desc;
        QTest::newRow(qPrintable(QStringLiteral("long texts alike%1").arg(s))) << prefixos << desc;
    }
}

void TstData::sortKeysOrderAsCompare()
{
    QFETCH(QVariantList, first);
    QFETCH(bool, descending);
    // The second column breaks some ties and leaves others, so stability shows.
    QVector<QVector<QVariant>> rows;
    // For ten rows the second column runs null, 1, 0, null, 0, 1, null, 1, 0, null.
    for (int i = 0; i < first.size(); ++i)
        rows.append({first[i], QVariant(i % 3 == 0 ? QVariant() : QVariant(i % 2))});
    // A flat list, row after row: the key of row r and column c is at 2 * r + c.
    QVector<values::SortKey> keys;
    for (const auto& r : std::as_const(rows))
        for (const QVariant& v : r)
            keys.append(values::sortKey(v));
    // Starts as 0, 1, 2 and so on, and is sorted as row numbers, so the result says which row goes
    // where and equal rows can be told apart.
    QVector<int> expected(rows.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        // The first column that differs decides. Descending turns the sign of that comparison and
        // does not reverse the finished list, so rows equal in both columns keep their first order
        // either way.
        for (int c = 0; c < 2; ++c)
            if (const int r = values::compare(rows[a][c], rows[b][c]); r != 0)
                return descending ? r > 0 : r < 0;
        return false;
    });
    QCOMPARE(values::sortedOrder(keys, 2, descending), expected);
    // By rows the same, also for rows that came in that order (looked over without keys; mixed
    // types do not always compare transitively, so the keys decide what sorting them again gives).
    QVector<const QVector<QVariant>*> porLinha, emOrdem;
    QVector<values::SortKey> chavesEmOrdem;
    for (const auto& r : std::as_const(rows))
        porLinha.append(&r);
    for (const int i : std::as_const(expected)) {
        // Builds the rows and their keys in step, in the order just found, for the case where the
        // input is already sorted.
        emOrdem.append(&rows[i]);
        chavesEmOrdem << keys[2 * i] << keys[2 * i + 1];
    }
    QCOMPARE(values::sortedOrder(porLinha, {0, 1}, descending), expected);
    QCOMPARE(values::sortedOrder(emOrdem, {0, 1}, descending), values::sortedOrder(chavesEmOrdem, 2, descending));
    // Each pair of keys compares as its values do.
    for (int a = 0; a < first.size(); ++a)
        for (int b = 0; b < first.size(); ++b)
            QCOMPARE(values::compare(keys[2 * a], keys[2 * b]), values::compare(first[a], first[b]));
}

void TstData::locateFindsTheFirstMatch_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partialKey");
    // Only the first match counts, so the expected code also tells which earlier rows must be
    // passed over.
    QTest::addColumn<QString>("found");   // the code of the row found; empty: none
    QTest::newRow("code") << QStringList{"CODIGO"} << QVariantList{"000013"} << false << false << "000013";
    // In any case "Parafuso" in 000012 is the first equal name. With exact case the same search
    // has to go on to 000015. "parafuso longo" matches neither, since the whole text is compared.
    QTest::newRow("name, any case") << QStringList{"NOME"} << QVariantList{"PARAFUSO"} << true << false << "000012";
    QTest::newRow("name, exact case") << QStringList{"NOME"} << QVariantList{"PARAFUSO"} << false << false << "000015";
    // With exact case "Parafuso" does not begin with "para", so the first match is 000013; in any
    // case it is 000012.
    QTest::newRow("start of a name") << QStringList{"NOME"} << QVariantList{"para"} << false << true << "000013";
    QTest::newRow("start, any case") << QStringList{"NOME"} << QVariantList{"para"} << true << true << "000012";
    QTest::newRow("whole number") << QStringList{"N"} << QVariantList{7} << false << false << "000012";
    // The key is a text and the column a number: "3" has to be compared as 3.
    QTest::newRow("number given as text") << QStringList{"N"} << QVariantList{"3"} << false << false << "000014";
    // A null key finds the row whose number is null, and does not pass for 0.
    QTest::newRow("null number") << QStringList{"N"} << QVariantList{QVariant()} << false << false << "000013";
    QTest::newRow("figure") << QStringList{"QT"} << QVariantList{0.0} << false << false << "000014";
    QTest::newRow("figure as whole number") << QStringList{"QT"} << QVariantList{2} << false << false << "000013";
    QTest::newRow("two fields") << QStringList{"CODIGO", "N"} << QVariantList{"000014", 3} << false << false << "000014";
    // Both fields must match in the same row: 000012 exists and so does a 3, but that row holds 7.
    QTest::newRow("two fields, no row") << QStringList{"CODIGO", "N"} << QVariantList{"000012", 3} << false << false << "";
}

void TstData::locateFindsTheFirstMatch()
{
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partialKey);
    QFETCH(QString, found);
    MemTable m;
    m.addField("CODIGO", FieldType::String, 14);
    m.addField("NOME", FieldType::String, 40);
    m.addField("QT", FieldType::Float);
    m.addField("N", FieldType::Integer);
    m.open();
    const QList<QVariantList> rows = {{"000012", "Parafuso", 1.5, 7}, {"000013", "parafuso longo", 2.0, QVariant()},
                                      {"000014", QVariant(), 0.0, 3}, {"000015", "PARAFUSO", 1.0, 7}};
    for (const QVariantList& r : rows) {
        m.append();
        // Null cells are not set at all, so these fields keep the null of a new row.
        for (int i = 0; i < r.size(); ++i)
            if (!r[i].isNull())
                m.field(i).setValue(r[i]);
        m.post();
    }
    // The search starts with the cursor on the last row, so a match further up is found only if
    // locate begins at the first row.
    m.last();
    LocateOptions o;
    o.caseInsensitive = caseInsensitive;
    o.partialKey = partialKey;
    const bool ok = m.locate(fields, values, o);
    QCOMPARE(ok, !found.isEmpty());
    if (ok)
        QCOMPARE(m.fieldByName("CODIGO").asString(), found);
}

// On a view sorted by the field looked for, locate answers as a walk from the first row does:
// the first row in view order with that very text, through inserts, edits, filters and orders.
void TstData::locateOnTheSortFieldFindsWhatAWalkFinds()
{
    MemTable m;
    m.addField("CODIGO", FieldType::String, 14);
    m.addField("N", FieldType::Integer);
    m.open();
    const QList<QVariantList> rows = {{"000020", 2}, {"000010", 5}, {QVariant(), 1}, {"000020", 1}, {"\u00c9GUA", 1},
                                      {"\u20acURO", 3}, {"000010", 4}, {"", 9}, {"000030", 7}, {"000020", 3}};
    for (const QVariantList& r : rows) {
        m.append();
        if (!r[0].isNull())
            m.fieldByName("CODIGO").setValue(r[0]);
        m.fieldByName("N").setValue(r[1]);
        m.post();
    }
    // Besides codes that exist there are one that falls between two others, bare beginnings of a
    // code, one past the end, and one with a trailing blank. These must not be taken for a
    // neighbour.
    const QStringList keys = {"000010", "000020", "000030", "000015", "0000", "000040", "\u00c9GUA", "\u20acURO", "",
                              "00002", "000020 "};
    // The 1-based place of the first match, 0 for none; an empty text is also a null code's.
    const auto walk = [&m](const QString& key) {
        // The plain answer to compare with: reads each row from the top through the field's text,
        // without using the sort order.
        for (m.first(); !m.eof(); m.next())
            if (m.fieldByName("CODIGO").asString() == key)
                return m.recNo();
        return 0;
    };
    const auto confere = [&](const char* when) {
        for (const QString& key : keys) {
            const int expected = walk(key);
            // The walk left the cursor on its match or at the end, so it is moved back first;
            // otherwise a locate that did nothing could seem right.
            m.first();
            const bool found = m.locate("CODIGO", key);
            QVERIFY2(found == (expected > 0), qPrintable(QString("%1: %2").arg(when, key)));
            if (found) {
                QVERIFY2(m.recNo() == expected, qPrintable(QString("%1: %2 at %3, not %4").arg(when, key).arg(m.recNo()).arg(expected)));
                QCOMPARE(m.fieldByName("CODIGO").asString(), key);
            }
        }
    };
    // The field looked for leads and N breaks the ties, so the first "000020" is the row whose N
    // is 1.
    m.setSortFields({"CODIGO", "N"});
    confere("by code and number");
    m.setSortFields({"CODIGO"});
    confere("by code");
    m.append();   // placed after its equals
    m.fieldByName("CODIGO").setAsString("000020");
    m.fieldByName("N").setValue(0);
    m.post();
    confere("after an insert");
    // Renaming 000030 to 000005 moves the row to another place in the order. The old code must no
    // longer be found, which the walk confirms by giving 0.
    QVERIFY(m.locate("CODIGO", QString("000030")));
    m.edit();
    m.fieldByName("CODIGO").setAsString("000005");
    m.post();
    confere("after an edit");
    // Drops the rows with N = 1: one of the "000020", the null code and "ÉGUA". So "ÉGUA" is not
    // found now, and the empty text has only the row with N = 9 left.
    m.setFilter([](const Record& r) { return r.value("N").toInt() != 1; });
    confere("filtered");
    // The true asks for descending order, in which a search that assumes rising codes would turn
    // the wrong way.
    m.setSortFields({"CODIGO"}, true);
    confere("descending");
    // CODIGO is now only the second sort field, so its values no longer rise through the view and
    // locate cannot rely on their order.
    m.setSortFields({"N", "CODIGO"});
    confere("by number first");
}

void TstData::reportWalksTheDataSet()
{
    MemTable m;
    m.addField("CODIGO", FieldType::String, 14);
    m.addField("QT", FieldType::Float);
    m.open();
    for (int i = 1; i <= 3; ++i) {
        m.append();
        m.fieldByName("CODIGO").setAsString(QString("00000%1").arg(i));
        // The figures are 1.5, 3 and 4.5, which add up to the 9 checked at the end.
        m.fieldByName("QT").setAsFloat(i * 1.5);
        m.post();
    }
    report::DataSetSource src(m);
    report::Layout l;
    l.setSource(&src);
    double total = 0;
    QStringList seen;
    report::Band& d = l.detail(5);
    d.addField(0, 0, 20, "CODIGO", report::arial(7), report::Align::Left);
    // Unlike the CODIGO field above, this item is not tied to a column: its value is set for each
    // row in beforePrint.
    report::Item* q = d.addFigure(30, 0, 20, "##,##0.0", report::arial(7));
    d.beforePrint = [&](report::Band& b) {
        // The dataset itself stands on the printed row.
        seen << m.fieldByName("CODIGO").asString();
        q->setValue(b.value("QT").toDouble());
        total += b.value("QT").toDouble();
        return true;
    };
    const report::PageModel pm = l.generate();
    // Three codes in table order: the callback ran once for each row, with the dataset on that
    // row.
    QCOMPARE(seen, (QStringList{"000001", "000002", "000003"}));
    QCOMPARE(total, 9.0);
    // A printed line joins its items with " | ". The format's point comes out as a decimal comma,
    // so 3 with one decimal is "3,0".
    QVERIFY(pm.lines(0).contains("000002 | 3,0"));
}

void TstData::unstorableCharacterNamed_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("caractere");
    QTest::newRow("check mark") << QString::fromUtf8("OK \u2713") << QString::fromUtf8("\u2713");
    // None of the three letters can be stored; the message names the first.
    QTest::newRow("Cyrillic") << QString::fromUtf8("\u0416\u0423\u041a") << QString::fromUtf8("\u0416");
    // An emoji takes two QChars. The message has to show the whole character and not half of the
    // pair.
    QTest::newRow("emoji") << QString::fromUtf8("A\U0001F600") << QString::fromUtf8("\U0001F600");
    QTest::newRow("WIN1252 only: euro, dashes, quotes, accents") << QString::fromUtf8("\u20ac \u2013\u201c\u00e7\u00c3") << QString();
}

// A character outside WIN1252: the message names it and the column, and nothing is written.
void TstData::unstorableCharacterNamed()
{
    QFETCH(QString, nome);
    QFETCH(QString, caractere);
    ts::Env env;
    Table t(QStringLiteral("TIPOS"));
    t.open();
    t.append();
    t.fieldByName("ID").setAsInteger(1);
    t.fieldByName("CODIGO").setAsInteger(5);
    t.fieldByName("NOME").setAsString(nome);
    // No character expected means that the text can be stored: it has to come back unchanged,
    // euro, dashes and all.
    if (caractere.isEmpty()) {
        t.post();
        QCOMPARE(ts::scalar("SELECT NOME FROM TIPOS").toString(), nome);
        return;
    }
    try {
        t.post();
        QFAIL("posted");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), QStringLiteral("O caractere \"%1\" do campo NOME nao pode ser gravado").arg(caractere));
    }
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 0);
    // The refused row is still being inserted, so what was typed is not lost and can be corrected.
    QCOMPARE(t.state(), DataSet::State::Insert);
}

void TstData::figuresBeyondTheirColumnRefused_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("cabe");
    const double inf = std::numeric_limits<double>::infinity();
    // Each column is tried just within its range and just beyond it, or far enough beyond that no
    // rounding could bring it back.
    QTest::newRow("SMALLINT 32767") << "S" << 32767.0 << true;
    QTest::newRow("SMALLINT 32768") << "S" << 32768.0 << false;
    QTest::newRow("INTEGER -2147483648") << "I" << -2147483648.0 << true;
    QTest::newRow("INTEGER 3000000000") << "I" << 3e9 << false;
    QTest::newRow("INTEGER 1e308") << "I" << 1e308 << false;
    QTest::newRow("BIGINT 3000000000") << "B" << 3e9 << true;
    QTest::newRow("BIGINT 1e19") << "B" << 1e19 << false;
    // NUMERIC(9,2) is kept as a 32-bit whole number of hundredths: 21474836.47 is 2147483647, the
    // largest there is, and 21474837 would need 2147483700.
    QTest::newRow("NUMERIC(9,2) 21474836.47") << "N9" << 21474836.47 << true;
    QTest::newRow("NUMERIC(9,2) 21474837") << "N9" << 21474837.0 << false;
    QTest::newRow("NUMERIC(15,3) 3000000000") << "N15" << 3e9 << true;
    // NUMERIC(15,3) is kept as 64-bit thousandths: 9e15 becomes 9e18, below the limit of about
    // 9.22e18, while 1e16 would become 1e19. So a figure of 16 digits may still fit.
    QTest::newRow("NUMERIC(15,3) -9e15") << "N15" << -9e15 << true;
    QTest::newRow("NUMERIC(15,3) 1e16") << "N15" << 1e16 << false;
    QTest::newRow("NUMERIC(15,3) -1e16") << "N15" << -1e16 << false;
    // The largest FLOAT is about 3.4e38, so 1e39 would turn infinite in it, though a DOUBLE holds
    // it easily.
    QTest::newRow("FLOAT 3e38") << "F" << 3e38 << true;
    QTest::newRow("FLOAT 1e39") << "F" << 1e39 << false;
    QTest::newRow("FLOAT infinite") << "F" << inf << false;
    QTest::newRow("DOUBLE 1e308") << "D" << 1e308 << true;
    QTest::newRow("DOUBLE infinite") << "D" << -inf << false;
    QTest::newRow("DOUBLE not a number") << "D" << std::numeric_limits<double>::quiet_NaN() << false;
}

// A figure beyond its column (the driver would store it wrapped, or infinite) is refused naming
// the field, at the post and in the row write of cached updates; nothing is written.
void TstData::figuresBeyondTheirColumnRefused()
{
    QFETCH(QString, coluna);
    QFETCH(double, valor);
    QFETCH(bool, cabe);
    ts::Env env;
    ts::exec("CREATE TABLE T_FAIXA (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, "
             "N9 NUMERIC(9,2), N15 NUMERIC(15,3), F FLOAT, D DOUBLE PRECISION)");
    // Once written at the post and once through cached updates, under IDs 1 and 2, so a figure
    // that fits leaves two rows.
    for (const bool cached : {false, true}) {
        Query q;
        q.setSql("SELECT * FROM T_FAIXA");
        q.setUpdateTable("T_FAIXA");
        q.setCachedUpdates(cached);
        q.open();
        q.append();
        q.fieldByName("ID").setAsInteger(cached ? 2 : 1);
        q.fieldByName(coluna).setAsFloat(valor);
        try {
            q.post();
            if (cached)
                q.applyUpdates();
            // Reached only when nothing was thrown, so the figure must be one that fits; the
            // handler below asserts the opposite.
            QVERIFY2(cabe, "written");
        } catch (const DbError& e) {
            QVERIFY2(!cabe, qPrintable(e.text()));
            QVERIFY2(e.text().startsWith("O valor ") && e.text().endsWith(" do campo " + coluna +
                                                                           " nao pode ser gravado: a coluna nao o comporta"),
                     qPrintable(e.text()));
            // In both rounds the row is still being added, so a refused figure never gets as far
            // as a finished row waiting in the cache.
            QCOMPARE(q.state(), DataSet::State::Insert);
        }
    }
    if (!cabe) {
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM T_FAIXA").toInt(), 0);
        // The row write refuses it too, whatever the dataset's own checks.
        Query q;
        q.setSql("SELECT * FROM T_FAIXA");
        q.setUpdateTable("T_FAIXA");
        q.open();
        // The column's definition is taken from an opened query and used directly, without a
        // dataset post in between, so that forDriver() has to refuse the figure by itself.
        FieldDef d = q.fieldByName(coluna).def();
        QVERIFY(d.bounded);
        QVERIFY_THROWS_EXCEPTION(DbError, values::forDriver(d, values::coerce(d, valor)));
        return;
    }
    const auto r = ts::rows(QStringLiteral("SELECT %1 FROM T_FAIXA ORDER BY ID").arg(coluna));
    QCOMPARE(r.size(), 2);
    // Compared with a relative margin, because a FLOAT keeps only about seven digits: for 3e38 a
    // difference of up to 3e31 is accepted.
    for (const auto& linha : r)
        QVERIFY2(qAbs(linha[0].toDouble() - valor) <= qAbs(valor) * 1e-7, qPrintable(linha[0].toString()));
}

// A row that an older program stored with an infinite FLOAT: its other fields can still be changed.
void TstData::oldFigureBeyondItsColumnDoesNotBlockAnEdit()
{
    ts::Env env;
    {
        // Such a row came from before the program refused the figure: written past it, through the driver.
        QSqlQuery q(env.conn().db());
        q.prepare("INSERT INTO KITMASTER (ID, CODIGO, NOME, VALOT) VALUES (1, 'K1', 'ANTIGO', ?)");
        q.addBindValue(std::numeric_limits<double>::infinity());
        QVERIFY(q.exec());
    }
    // The rest of the test needs the infinite value to be really in the table; with a driver that
    // does not store it there is nothing to try.
    if (std::isfinite(ts::scalar("SELECT VALOT FROM KITMASTER").toDouble()))
        QSKIP("the driver no longer stores an infinite value: there is no such row to edit");
    Table t(QStringLiteral("KITMASTER"));
    t.open();
    t.edit();
    // Only the name is touched. The post must not stumble over VALOT, which is beyond its column
    // but was not changed.
    t.fieldByName("NOME").setAsString("RENOMEADO");
    t.post();
    QCOMPARE(ts::scalar("SELECT NOME FROM KITMASTER").toString(), QString("RENOMEADO"));
    t.edit();
    // Once the figure itself is changed it is checked like any other, and 1e39 is too large for
    // this column.
    t.fieldByName("VALOT").setAsFloat(1e39);
    QVERIFY_THROWS_EXCEPTION(DbError, t.post());
}

// The columns of a statement are kept per text: a table that gains or loses a column while the
// program runs still gives every column, under its own name, to both readers.
void TstData::keptColumnsFollowTheTable()
{
    ts::Env env;
    ts::exec("CREATE TABLE T_COLS (ID INTEGER NOT NULL, A NUMERIC(15,3))");
    ts::exec("INSERT INTO T_COLS (ID, A) VALUES (1, 2.5)");
    // The same text is used throughout: that is what could bring back columns kept from before the
    // table changed.
    const QString sql = "SELECT * FROM T_COLS";
    // Puts both readers' answers in one text: the column names, then the number of values in a row
    // of the Query, then in one from selectRows. "ID,A=2/2" is two columns for both.
    auto nomes = [&] {
        Query q;
        q.setSql(sql);
        q.open();
        QStringList n;
        for (int i = 0; i < q.fieldCount(); ++i)
            n << q.fieldDef(i).name;
        return n.join(',') + '=' + QString::number(q.rowValues(0).size()) + '/' +
               QString::number(selectRows(env.conn(), sql).value(0).size());
    };
    QCOMPARE(nomes(), QString("ID,A=2/2"));
    QCOMPARE(selectRows(env.conn(), sql).value(0).value(1).toDouble(), 2.5);
    // The table grows by a column while the statement's text stays the same, so the two columns
    // kept for it are out of date.
    ts::exec("ALTER TABLE T_COLS ADD B VARCHAR(5)");
    ts::exec("UPDATE T_COLS SET B = 'xy'");
    QCOMPARE(nomes(), QString("ID,A,B=3/3"));
    QCOMPARE(selectRows(env.conn(), sql).value(0).value(2).toString(), QString("xy"));
    ts::exec("ALTER TABLE T_COLS DROP A");
    QCOMPARE(nomes(), QString("ID,B=2/2"));
    // With A gone, B moves from place 2 to place 1. Its value has to follow, and not be read as
    // the dropped number.
    QCOMPARE(selectRows(env.conn(), sql).value(0).value(1).toString(), QString("xy"));
}

// A select outside a transaction goes through the reader, inside one through the driver: both
// give the same values of the same types, NULLs included, whatever the placeholders.
void TstData::readerGivesWhatTheDriverGives_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("every type") << "SELECT * FROM T_TIPOS ORDER BY ID" << QVariantList{};
    QTest::newRow("sums and count") << "SELECT COUNT(*), SUM(N), MAX(D), MIN(TS) FROM T_TIPOS WHERE ID >= ?"
                                    << QVariantList{1};
    // Each placeholder takes a value of another type, and they are bound in the order in which
    // they stand.
    QTest::newRow("bound text, date, figure")
        << "SELECT ID, V FROM T_TIPOS WHERE V = ? OR D = ? OR N = ? ORDER BY ID"
        << QVariantList{QString("ação"), QDate(2026, 12, 16), 2.5};
    // The ":X ?" inside quotes is text and must not be taken for placeholders. The real :X appears
    // twice but is bound once; with 2 it selects rows 2 and 1. The first value, "X", only marks
    // this case for the test.
    QTest::newRow("named, repeated, quoted") << "SELECT ':X ?', ID FROM T_TIPOS WHERE ID = :X OR ID + 1 = :X ORDER BY ID"
                                             << QVariantList{QString("X"), 2};
    QTest::newRow("no row") << "SELECT * FROM T_TIPOS WHERE 1 = 0" << QVariantList{};
    // Past the first rows a column's repeated short texts are shared: each row keeps its own value.
    QTest::newRow("many rows, repeated texts") << "SELECT ID, V, C, V || C FROM T_TIPOS ORDER BY ID" << QVariantList{};
}

void TstData::readerGivesWhatTheDriverGives()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    ts::Env env;
    ts::exec("CREATE TABLE T_TIPOS (ID INTEGER NOT NULL, V VARCHAR(20), C CHAR(4), N NUMERIC(15,3), "
             "F DOUBLE PRECISION, S SMALLINT, B BIGINT, D DATE, TS TIMESTAMP, T TIME, BL BLOB SUB_TYPE 0)");
    // One value of each type, then a row with nothing but its ID, then -0.001, whose sign is
    // easily lost because its whole part is 0.
    ts::exec("INSERT INTO T_TIPOS VALUES (1, 'ação', 'ab', 2.5, 1.25, 7, 9000000000, '2026-12-16', "
             "'2026-12-16 10:30:15', '23:59:58', ?)", {QByteArray("\x01\x02blob", 6)});
    ts::exec("INSERT INTO T_TIPOS (ID) VALUES (2)");
    ts::exec("INSERT INTO T_TIPOS (ID, N) VALUES (3, -0.001)");
    // Texts that repeat, alternate, differ only at the end, are empty, or are longer in bytes
    // than the shared ones (forty bytes of accented capitals).
    const QStringList textos{"UN", "UN", "PC", "UN", "", "KG", "KG ", "000012", "000013", "ÁÉÍÓÚÇÃÕÂÊÔÀÜáéíóúçã",
                             "ÁÉÍÓÚÇÃÕÂÊÔÀÜáéíóúçõ", "ação", "acao"};
    // There are 13 texts. Steps of 7 go through all of them in each 13 rows, and i / 13 shifts the
    // start of each round by one, so neighbouring rows keep changing. C uses only the first five.
    for (int i = 0; i < 80; ++i)
        ts::exec("INSERT INTO T_TIPOS (ID, V, C) VALUES (?, ?, ?)",
                 {10 + i, textos[(i * 7 + i / 13) % textos.size()], textos[i % 5].left(4)});
    // A null after many repeated texts: it must stay null and not take over a text from an earlier
    // row.
    ts::exec("INSERT INTO T_TIPOS (ID) VALUES (100)");
    // Runs the statement by one of the two routes and writes down everything that came back. The
    // flag decides the route, as an open transaction sends the select to the driver.
    auto le = [&](bool transacao) {
        std::unique_ptr<Transaction> t;
        if (transacao)
            t = std::make_unique<Transaction>(env.conn());
        Query q;
        q.setSql(sql);
        if (values.value(0) == QVariant(QString("X")))
            q.bind("X", values.value(1));
        else
            for (const QVariant& v : values)
                q.addBind(v);
        q.open();
        QStringList out;
        // Names and types go in first, so even a select without rows leaves something to compare.
        for (int i = 0; i < q.fieldCount(); ++i)
            out << q.fieldDef(i).name + ":" + QString::number(int(q.fieldDef(i).type));
        // The type's name is noted beside each value: an int and a 64-bit 7 would look the same as
        // text.
        for (int r = 0; r < q.recordCount(); ++r)
            for (const QVariant& v : q.rowValues(r))
                out << QString(v.metaType().name()) + "=" + (v.isNull() ? QString("NULL") : v.toString());
        // selectRows is given its values by position, so the case with a named placeholder is left
        // to the Query alone.
        if (values.value(0) != QVariant(QString("X"))) {
            const auto rows = selectRows(env.conn(), sql, values);
            for (const auto& row : rows)
                for (const QVariant& v : row)
                    out << QString("r:") + v.metaType().name() + "=" + (v.isNull() ? QString("NULL") : v.toString());
        }
        if (t)
            t->commit();
        return out;
    };
    const QStringList pelaLeitura = le(false);
    const QStringList peloDriver = le(true);
    QCOMPARE(pelaLeitura, peloDriver);
    // Guards against both routes agreeing on nothing at all.
    QVERIFY(!pelaLeitura.isEmpty());
}

// A statement prepared once still sees what another desktop commits afterwards.
void TstData::readerSeesOtherConnectionsCommits()
{
    ts::Env env;
    Connection outra("outra");
    outra.open(env.databasePath());
    const QString sql = "SELECT COUNT(*) FROM TIPOS WHERE NOME = ?";
    // Runs the statement once before the row exists, so that the later calls with the same text
    // are repeats and not a first use.
    QCOMPARE(selectValue(env.conn(), sql, {QString("VISTO")}).toInt(), 0);
    {
        Transaction t(outra);
        execSql(outra, "INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (900, 900, 'VISTO')");
        // The other connection sees its own insert, this one must not: the count is still 0, and
        // it comes back without waiting for the commit.
        QCOMPARE(selectValue(env.conn(), sql, {QString("VISTO")}).toInt(), 0);   // not committed yet
        t.commit();
    }
    // The same statement now counts the row: repeating it does not hold on to what the first run
    // saw.
    QCOMPARE(selectValue(env.conn(), sql, {QString("VISTO")}).toInt(), 1);
    Query q;
    q.setSql("SELECT NOME FROM TIPOS WHERE CODIGO = :C");
    q.bind("C", 900);
    q.open();
    QCOMPARE(q.fieldByName("NOME").asString(), QString("VISTO"));
    // A look-up reads the row as it stands at each open: not another's change while it is
    // uncommitted (nor waiting for it), then the change once it is committed.
    Query p;
    p.setLookUp(true);
    p.setSql("SELECT NOME FROM TIPOS WHERE CODIGO = ?");
    p.addBind(900);
    p.open();
    QCOMPARE(p.fieldByName("NOME").asString(), QString("VISTO"));
    {
        Transaction t(outra);
        execSql(outra, "UPDATE TIPOS SET NOME = 'MUDADO' WHERE CODIGO = 900");
        // Closed and opened again while the other transaction still holds the changed row. The old
        // name has to come back at once.
        p.close();
        p.open();
        QCOMPARE(p.fieldByName("NOME").asString(), QString("VISTO"));
        t.commit();
    }
    // The same steps after the commit: now the new name is read, so the look-up kept nothing from
    // its earlier opens.
    p.close();
    p.open();
    QCOMPARE(p.fieldByName("NOME").asString(), QString("MUDADO"));
}

void TstData::readerErrorsCarryTheDatabaseText()
{
    ts::Env env;
    try {
        selectRows(env.conn(), "SELECT * FROM NAO_EXISTE");
        QFAIL("no error");
    } catch (const DbError& e) {
        // The message must carry the missing table's name, which comes from the database's own
        // text.
        QVERIFY2(e.text().contains("NAO_EXISTE"), qPrintable(e.text()));
    }
    // The connection goes on reading after the error.
    QCOMPARE(selectValue(env.conn(), "SELECT COUNT(*) FROM TOLVARO").toInt(), 1);
}

// A row that fails after the first is an error on every path, in a transaction or out of one:
// never the end of the rows, with one row read as if it were all.
void TstData::fetchThatFailsMidwayRaises_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("transacao");
    for (const char* c : {"selectEach", "selectRows", "query"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, outside a transaction").arg(c))) << QString(c) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, inside one").arg(c))) << QString(c) << true;
    }
}

void TstData::fetchThatFailsMidwayRaises()
{
    QFETCH(QString, caminho);
    QFETCH(bool, transacao);
    ts::Env env;
    // The first row gives '1', which converts to a number; the second gives 'X', which does not.
    // So the statement starts well and fails only when its second row is fetched.
    const QString sql = "SELECT CAST(S AS INTEGER) FROM (SELECT '1' AS S FROM RDB$DATABASE "
                        "UNION ALL SELECT 'X' FROM RDB$DATABASE)";
    // Stays empty for the cases outside a transaction. When filled it is never committed, so it
    // rolls back at the end of the test.
    std::optional<Transaction> t;
    if (transacao)
        t.emplace();
    int linhas = 0;
    try {
        if (caminho == "selectEach") {
            // Counts the rows as they are handed over, so that the failure message can say how
            // many were taken for the whole result.
            selectEach(env.conn(), sql, {}, [](const QSqlRecord&) {}, [&](QVector<QVariant>&) { ++linhas; });
        } else if (caminho == "selectRows") {
            linhas = int(selectRows(env.conn(), sql).size());
        } else {
            Query q;
            q.setSql(sql);
            q.open();
            linhas = q.recordCount();
        }
        // Reached only if the reading ended quietly, which is the very thing the test forbids.
        QFAIL(qPrintable(QStringLiteral("no error; %1 rows").arg(linhas)));
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("conversion", Qt::CaseInsensitive), qPrintable(e.text()));
    }
}

// A bound infinite or undefined figure is refused before the driver, which would store another
// number (or inf in a DOUBLE column) and report success.
void TstData::infiniteFigureNeverBound_data()
{
    QTest::addColumn<double>("valor");
    QTest::newRow("inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
}

void TstData::infiniteFigureNeverBound()
{
    QFETCH(double, valor);
    ts::Env env;
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, MEDIO) VALUES (1, '000001', 2)");
    // The statement itself is good and would hit the row, so only the bound figure can be what is
    // refused.
    QVERIFY_THROWS_EXCEPTION(pf::DbError, ts::exec("UPDATE PRODUTOS SET MEDIO = ? WHERE ID = 1", {valor}));
    // The column still holds the 2 it was inserted with, so nothing was written before the error.
    QCOMPARE(ts::scalar("SELECT MEDIO FROM PRODUTOS").toDouble(), 2.0);
}

// The slots defined below still belong to the class declared above, so they run like the others;
// only the moc include has to come after the class.
QTEST_MAIN(TstData)
// A reopened connection is a fresh attachment: the old one is gone, the kept columns still
// serve the writes, and a change of the tables is seen after it.
void TstData::reopenIsAFreshAttachment()
{
    ts::Env env;
    Connection& c = env.conn();
    // Counts the users' attachments and leaves out the database's own; the second statement gives
    // the number of the attachment that asks.
    const QString nossas = "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0";
    const QString esta = "SELECT CURRENT_CONNECTION FROM RDB$DATABASE";
    ts::exec("CREATE TABLE T_REABRE (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER)");
    // Asks for the table's columns before any reopening, so that there is something kept for the
    // later writes to use.
    QCOMPARE(c.columns("T_REABRE").size(), 2);
    const int abertas = selectValue(c, nossas).toInt();
    const qint64 primeira = selectValue(c, esta).toLongLong();
    // Qt keeps its connections in a list by name. Its length is noted to see whether reopening
    // leaves old entries behind.
    const qsizetype nomes = QSqlDatabase::connectionNames().size();
    // Writes one row through a Table in a transaction of its own. This goes through the columns
    // known for T_REABRE and leaves no transaction open for the next reopening.
    auto grava = [&](int id, const QString& coluna, const QVariant& v) {
        Transaction t(c);
        Table tab("T_REABRE", c);
        tab.open();
        tab.append();
        tab.fieldByName("ID").setAsInteger(id);
        tab.fieldByName(coluna).setValue(v);
        tab.post();
        t.commit();
    };
    for (int i = 1; i <= 3; ++i) {
        c.reopen();
        QVERIFY(c.isOpen());
        QVERIFY(!c.inTransaction());
        // Another number means a really new attachment; the unchanged count on the next line means
        // that the old one is gone and not merely set aside.
        QVERIFY(selectValue(c, esta).toLongLong() != primeira);
        QCOMPARE(selectValue(c, nossas).toInt(), abertas);
        grava(i, "A", i * 10);
    }
    // After three reopenings there may be one name more, but not three: they must not pile up.
    QVERIFY(QSqlDatabase::connectionNames().size() <= nomes + 1);
    // The rows hold 10, 20 and 30, so every reopened connection wrote its own.
    QCOMPARE(selectValue(c, "SELECT SUM(A) FROM T_REABRE").toInt(), 60);

    // After this change the two columns kept so far are wrong. Once reopened the connection has to
    // report three, and the write to B shows that they are used.
    ts::exec("ALTER TABLE T_REABRE ADD B VARCHAR(5)");
    c.reopen();
    QCOMPARE(c.columns("T_REABRE").size(), 3);
    grava(4, "B", QString("novo"));
    QCOMPARE(selectValue(c, "SELECT B FROM T_REABRE WHERE ID = 4").toString(), QString("novo"));

    // Closed after any number of reopenings, nothing of it stays attached.
    for (int vezes = 1; vezes <= 2; ++vezes) {
        for (int i = 0; i < vezes; ++i)
            c.reopen();
        c.close();
        QVERIFY(!c.isOpen());
        Connection outra("outra");
        outra.open(env.databasePath());
        // Counted from a second connection, since the first is closed. That one's own attachment
        // takes the place of the closed one, so the total is the same as at the start only if
        // nothing else remained.
        QCOMPARE(selectValue(outra, nossas).toInt(), abertas);
        outra.close();
        // Reopening works from the closed state too, and gives the next round an open connection.
        c.reopen();
    }
}

// A local file that a server holds is not opened in-process: the connection goes through the
// server, with the password, and so does its reopening.
void TstData::localFileHeldByAServerOpens()
{
    // Fails and does not skip, so a run without a server cannot pass for one that tested this.
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    env.conn().open(server.name);
    // Written through the connection that uses the server, which is what keeps the file held while
    // the next one opens it.
    ts::exec("UPDATE EMPRESA SET SCL5 = 5");
    Connection local("local");
    // Opened by its plain path, with no server named. Reading back the 5 shows that it reached the
    // same database.
    local.open(server.path);
    QCOMPARE(selectValue(local, "SELECT SCL5 FROM EMPRESA").toInt(), 5);
    local.reopen();
    // A write after the reopening, which needs the connection to have found the same way in again.
    execSql(local, "UPDATE EMPRESA SET SCL5 = 6");
    // Read on the server's connection: the 6 written through the local path is there, so both work
    // on one database.
    QCOMPARE(ts::scalar("SELECT SCL5 FROM EMPRESA").toInt(), 6);
    local.close();
}

#include "tst_data.moc"
