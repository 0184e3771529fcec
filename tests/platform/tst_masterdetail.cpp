/*
 * Checks that a detail query linked to a master data set runs again with the master's current key
 * whenever the master moves, posts, cancels or is filtered. In each test orders and their lines
 * are seeded, a MasterDetail ties a Query on COMPPED to a data set on COMPRAS, and the detail is
 * read back through codes(). The Env has to come before the seeding, and the link is declared
 * after both data sets, so it is destroyed before the objects it ties together. Later tests cover
 * filling the key into new rows, closed or empty masters, positional parameters, switching the
 * link off and a detail query that fails.
 */
#include "support/TestSupport.h"
#include "platform/data/MasterDetail.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pf;

namespace {

// Orders 10 and 20 belong to supplier 1 and order 30 to supplier 2. Order 10 has two lines, order
// 20 has one and order 30 has none, so moving through the orders meets several rows, one row and
// an empty detail.
void seedOrders()
{
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (1, 10, 1)");
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (2, 20, 1)");
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (3, 30, 2)");
    // Values stand in placeholder order: ID, CODPED, CODIGO. The last line points at number 99,
    // which no seeded order has; it shows up only after a test renumbers an order to 99.
    const QVector<QVariantList> lines = {{1, 10, QString("000001")}, {2, 10, QString("000002")},
                                         {3, 20, QString("000003")}, {4, 99, QString("000004")}};
    for (const QVariantList& l : lines)
        ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT) VALUES (?, ?, ?, 1)", l);
}

// Walks the whole data set for its CODIGO values. A closed set gives "<closed>", so a comparison
// can tell it from an open set without rows, which gives an empty list.
QStringList codes(DataSet& d)
{
    QStringList out;
    if (!d.isActive())
        return {QStringLiteral("<closed>")};
    // The walk moves the cursor to the end, so the record number is taken first and put back
    // afterwards. The read thus leaves the data set on the row where the test had it.
    const int keep = d.recNo();
    for (d.first(); !d.eof(); d.next())
        out << d.fieldByName("CODIGO").asString();
    if (keep > 0)
        d.setRecNo(keep);
    return out;
}

} // namespace

class TstMasterDetail : public QObject {
    Q_OBJECT
private slots:
    void detailFollowsTheMastersCursor();
    void postAndCancelOfTheMasterRefreshTheDetail();
    void newDetailRowTakesTheMastersKey();
    void closedOrEmptyMaster();
    void positionalParametersAndSeveralLinks();
    void disabledDetailStaysWhereItWas();
    void failingDetailReportsTheError();
};

void TstMasterDetail::detailFollowsTheMastersCursor()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    // The order fixes the rows as 10, 20, 30; the steps below count on it.
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED ORDER BY CODIGO"));
    MasterDetail link(master, detail, {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}});
    // Connected before the master opens, so that the refresh caused by open() is counted too.
    QSignalSpy spy(&link, &MasterDetail::refreshed);
    master.open();
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));
    master.next();
    QCOMPARE(codes(detail), QStringList({"000003"}));
    master.next();
    QCOMPARE(codes(detail), QStringList());
    // An order without lines leaves the detail open and empty, not closed.
    QVERIFY(detail.isActive());
    // Rows written behind its back show when the master comes back to the row.
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT) VALUES (9, 10, '000009', 1)");
    master.first();
    QCOMPARE(codes(detail), QStringList({"000001", "000002", "000009"}));
    QVERIFY(master.locate(QStringLiteral("CODIGO"), 20));
    QCOMPARE(codes(detail), QStringList({"000003"}));
    QCOMPARE(link.boundValues(), QVariantList({20}));
    // One refresh each for open, next, next, first and locate. Reading with codes() walks the
    // detail alone and adds none.
    QCOMPARE(spy.count(), 5);
    // Deleting the master's row moves it to the next one, and the detail with it.
    master.remove();
    QCOMPARE(master.fieldByName("CODIGO").asInteger(), 30);
    QCOMPARE(codes(detail), QStringList());
}

void TstMasterDetail::postAndCancelOfTheMasterRefreshTheDetail()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED ORDER BY CODIGO"));
    MasterDetail link(master, detail, {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}});
    master.open();
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));
    // Renumbering the current row: after the post the detail shows the new number's lines.
    master.edit();
    // The change sits in the master's edit buffer; the detail stays on the old number until the
    // post.
    master.fieldByName("CODIGO").setAsInteger(99);
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));   // not while editing
    master.post();
    QCOMPARE(codes(detail), QStringList({"000004"}));
    // A new master row: its (empty) lines after the post; cancel brings back the current row's.
    master.first();
    master.append();
    master.fieldByName("ID").setAsInteger(50);
    master.fieldByName("CODIGO").setAsInteger(50);
    master.post();
    QCOMPARE(master.fieldByName("CODIGO").asInteger(), 50);
    QCOMPARE(codes(detail), QStringList());
    master.first();
    // The renumbered row keeps its place at the front although 99 sorts after 30, since the order
    // applies when the table is read. The next row is therefore order 20.
    QCOMPARE(master.fieldByName("CODIGO").asInteger(), 99);
    QCOMPARE(codes(detail), QStringList({"000004"}));
    master.next();
    QCOMPARE(codes(detail), QStringList({"000003"}));
    master.append();
    master.cancel();
    // The append began on order 20, so cancel returns there and the detail must follow.
    QCOMPARE(master.fieldByName("CODIGO").asInteger(), 20);
    QCOMPARE(codes(detail), QStringList({"000003"}));
}

void TstMasterDetail::newDetailRowTakesTheMastersKey()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED ORDER BY CODIGO"));
    detail.setUpdateTable(QStringLiteral("COMPPED"));
    // The third name of the link is the detail field that fillLinkFields() writes: the master's
    // CODIGO goes into CODPED of a new line. With an empty name, as in the other tests, there is
    // no such field.
    MasterDetail link(master, detail,
                      {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QStringLiteral("CODPED")}});
    // Runs inside append(), so the key and the ID are set before the caller fills in the rest.
    detail.afterInsert = [&link](DataSet& d) {
        link.fillLinkFields();
        d.fieldByName("ID").setAsInteger(77);
    };
    master.open();
    master.next();
    detail.append();
    QCOMPARE(detail.fieldByName("CODPED").asInteger(), 20);
    detail.fieldByName("CODIGO").setAsString("000077");
    detail.post();
    QCOMPARE(ts::scalar("SELECT CODPED FROM COMPPED WHERE ID = 77").toInt(), 20);
    // An edit left pending in the detail is dropped when the master moves, not written.
    detail.edit();
    detail.fieldByName("CODIGO").setAsString("XXXXXX");
    master.first();
    // Read straight from the database, past the detail's own buffer, to show that the pending text
    // was not written.
    QCOMPARE(ts::scalar("SELECT CODIGO FROM COMPPED WHERE ID = 77").toString(), QString("000077"));
    master.next();
    QCOMPARE(codes(detail), QStringList({"000003", "000077"}));
}

void TstMasterDetail::closedOrEmptyMaster()
{
    ts::Env env;
    seedOrders();
    Query master;
    master.setSql(QStringLiteral("SELECT * FROM COMPRAS WHERE FORNE = :F ORDER BY CODIGO"));
    master.bind(QStringLiteral("F"), 7);   // no order of supplier 7
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED"));
    MasterDetail link(master, detail, {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}});
    // A link built over a closed master leaves the detail closed; it opens with the master.
    QVERIFY(!detail.isActive());
    master.open();
    QVERIFY(master.isEmpty());
    QVERIFY(detail.isActive());
    QCOMPARE(detail.recordCount(), 0);
    QCOMPARE(link.boundValues().size(), 1);
    // With no current row the link binds null. In SQL a comparison with null matches no row, so
    // the detail opens empty.
    QVERIFY(link.boundValues().first().isNull());
    master.close();
    QVERIFY(!detail.isActive());
    master.bind(QStringLiteral("F"), 1);
    master.open();
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));
    // A filter on the master is a move too.
    master.setFilter([](const Record& r) { return r.value("CODIGO").toInt() == 20; });
    QCOMPARE(codes(detail), QStringList({"000003"}));
}

void TstMasterDetail::positionalParametersAndSeveralLinks()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    // The second link narrows the lines by a second field of the master (here: lines whose
    // quantity reaches the supplier number; every seeded line has quantity 1).
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = ? AND QUANT >= ? ORDER BY CODIGO"));
    // With empty parameter names the values go to the question marks in the order of this list:
    // CODIGO to the first, FORNE to the second.
    MasterDetail link(master, detail, {{QString(), QStringLiteral("CODIGO"), QString()},
                                       {QString(), QStringLiteral("FORNE"), QString()}});
    master.open();
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));
    master.next();
    QCOMPARE(codes(detail), QStringList({"000003"}));
    QCOMPARE(link.boundValues(), QVariantList({20, 1}));
    master.edit();
    master.fieldByName("FORNE").setAsInteger(5);
    master.post();
    // Supplier 5 asks for a quantity of at least 5, and the line of order 20 has 1.
    QCOMPARE(codes(detail), QStringList());
    QCOMPARE(link.boundValues(), QVariantList({20, 5}));
}

void TstMasterDetail::disabledDetailStaysWhereItWas()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED ORDER BY CODIGO"));
    MasterDetail link(master, detail, {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}});
    master.open();
    link.setEnabled(false);
    int walked = 0;
    for (master.first(); !master.eof(); master.next())
        ++walked;
    QCOMPARE(walked, 3);
    // The walk passed all three orders, yet the detail still holds the lines of order 10, bound
    // when the master opened.
    QCOMPARE(codes(detail), QStringList({"000001", "000002"}));
    link.setEnabled(true);   // catches up with the master's row (the last)
    QCOMPARE(link.boundValues(), QVariantList({30}));
    QCOMPARE(codes(detail), QStringList());
}

void TstMasterDetail::failingDetailReportsTheError()
{
    ts::Env env;
    seedOrders();
    Table master(QStringLiteral("COMPRAS"));
    master.setOrderBy(QStringLiteral("CODIGO"));
    Query detail;
    detail.setSql(QStringLiteral("SELECT * FROM COMPPED WHERE CODPED = :PED AND NOCOLUMN = 1"));
    // Built over an open master: the first refresh runs at once and throws to the builder.
    master.open();
    QVERIFY_THROWS_EXCEPTION(DbError, MasterDetail(master, detail,
                             {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}}));
    MasterDetail* link = nullptr;
    master.close();
    // Built over a closed master, so no refresh runs in the constructor and onError can be set
    // before the first one.
    link = new MasterDetail(master, detail, {{QStringLiteral("PED"), QStringLiteral("CODIGO"), QString()}});
    QStringList errors;
    link->onError = [&errors](const QString& e) { errors << e; };
    master.open();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("NOCOLUMN"), Qt::CaseInsensitive), qPrintable(errors.first()));
    QVERIFY(!detail.isActive());
    // The detail's failure goes to onError and does not stop the master from opening with its
    // rows.
    QCOMPARE(master.recordCount(), 3);
    // Deleted by hand before the two data sets go out of scope.
    delete link;
}

QTEST_MAIN(TstMasterDetail)
#include "tst_masterdetail.moc"
