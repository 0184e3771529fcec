/*
 * Lays out sheets of labels and barcodes and checks where each item lands on the generated pages.
 * A test takes a Folha, which joins numbered rows to a layout, changes the grid or the page, calls
 * generate and looks up positions by label text through postos. Barcodes are also measured bar by
 * bar and read back from an image by zbarimg, and page sizes are read from the exported PDF by
 * pdfinfo, so both programs must be installed. Lengths are in millimetres from the page's top left
 * corner, margins included.
 */
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pf::report;

namespace {

// The labels of a generated sheet: page, left and top (mm) of each text item, by its text.
struct Posto {
    int page;
    double x, y;
};

// The text is the key, so a text printed twice keeps only its last place. A map as large as the
// number of labels therefore shows that none is missing.
QMap<QString, Posto> postos(const PageModel& m)
{
    QMap<QString, Posto> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const PageItem& it : m.pages[p].items)
            if (it.kind == PageItem::Kind::Text)
                out.insert(it.text, Posto{p, it.rect.x(), it.rect.y()});
    return out;
}

// Gives an empty text when the program is not on the path; callers check that before they run it.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Returns standard output only. If the program does not start or takes over a minute, a marker
// text comes back and exitCode is left as the caller set it.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QByteArray("<<did not finish>>");
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// A sheet of labels L1, L2, ... over n rows, each label its name 2 mm below the cell's top.
struct Folha {
    // The layout is given the address of this member, which is declared first and so is destroyed
    // after the layout.
    MemoryRowSource rows{{"N"}};
    Layout layout;
    explicit Folha(int n, double bandMm = 20)
    {
        for (int i = 1; i <= n; ++i)
            rows.addRow(QVariantList{QString("L%1").arg(i)});
        // The first margin is the top and the last the bottom, leaving 100 - 10 - 10 = 80 mm of
        // height for the labels.
        layout.page = PageSetup::custom(200, 100).setMargins(10, 5, 5, 10);
        layout.setSource(&rows);
        // The field sits 1 mm right of and 2 mm below the corner of its cell, which is where the +
        // 1 and + 2 in the expected positions come from.
        layout.detail(bandMm).addField(1, 2, 0, "N");
    }
};

} // namespace

class TestLabelGrid : public QObject {
    Q_OBJECT
private slots:
    void fillsAcrossThenDown_data();
    void fillsAcrossThenDown();
    void rowThatDoesNotFitStartsPageOfSameLength();
    void hookReturningFalseUsesNoCell();
    void bandAfterLabelsClosesTheRow();
    void withoutGridDetailIsAList();
    void fixedSizeBars_data();
    void fixedSizeBars();
    void fontSizedBars();
    void customPageSizesInPdf_data();
    void customPageSizesInPdf();

private:
    // Shared by the tests and their rows, so a file such as fixed.png is written over by each row.
    QTemporaryDir m_dir;
};

void TestLabelGrid::fillsAcrossThenDown_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("start");
    // Content 80 mm high: 4 rows of 20 mm fit a page.
    QTest::newRow("3 columns, 7 labels") << 7 << QList<double>{0, 60, 130} << 0 << 0;
    QTest::newRow("4 columns, pages of 4 rows") << 20 << QList<double>{0, 45, 90, 135} << 0 << 0;
    // A limit above 0 ends the page early: 2 columns by 2 rows hold 4 labels, so 9 labels take 3
    // pages. With 0 the height decides.
    QTest::newRow("2 rows a page") << 9 << QList<double>{0, 90} << 2 << 0;
    QTest::newRow("start at cell 5") << 6 << QList<double>{0, 60, 130} << 0 << 5;
    QTest::newRow("start at cell 2, 1 row a page") << 4 << QList<double>{0, 60, 130} << 1 << 2;
    QTest::newRow("one column") << 6 << QList<double>{12} << 0 << 0;
}

void TestLabelGrid::fillsAcrossThenDown()
{
    QFETCH(int, labels);
    QFETCH(QList<double>, lefts);
    QFETCH(int, rowsPerPage);
    QFETCH(int, start);
    Folha f(labels);
    f.layout.labels.columnLeftMm = lefts;
    f.layout.labels.rowsPerPage = rowsPerPage;
    f.layout.labels.startCell = start;
    const PageModel m = f.layout.generate();
    const QMap<QString, Posto> at = postos(m);
    QCOMPARE(at.size(), labels);
    const int columns = int(lefts.size());
    const int perPage = rowsPerPage > 0 ? rowsPerPage : 4;
    // The start cell stays on the first page.
    const int first = start % columns + std::min(start / columns, perPage - 1) * columns;
    for (int i = 0; i < labels; ++i) {
        // With 3 columns, 1 row a page and start cell 2, L1 takes cell 2 on the first page; L2
        // takes cell 3, which is row 1, column 0, and so opens the second page.
        const int cell = first + i;
        const int row = cell / columns;
        const Posto p = at.value(QString("L%1").arg(i + 1));
        QCOMPARE(p.page, row / perPage);
        QCOMPARE(p.x, 5 + lefts[cell % columns] + 1);
        QCOMPARE(p.y, 10 + (row % perPage) * 20.0 + 2);
    }
    // The page of the last used cell, plus one: 20 labels in 4 columns end in cell 19, row 4,
    // which at 4 rows a page makes 2 pages.
    QCOMPARE(m.pageCount(), (first + labels - 1) / columns / perPage + 1);
    for (const Page& page : m.pages)
        QVERIFY(!page.items.isEmpty());
}

// A page shortened below the rows it should hold: the row that does not fit goes to a new page
// of the same size; nothing is cut at the bottom and no label is lost.
void TestLabelGrid::rowThatDoesNotFitStartsPageOfSameLength()
{
    const double px = 25.4 / 96;
    // One row is about 18.8 mm high and the margins leave about 141.6 mm, so 7 rows fit and an
    // eighth, ending at about 150.3 mm, does not.
    const double band = 71 * px;
    const double length = (8 * 71 + 20) * px;
    QCOMPARE(qRound(length * 1000), 155575);
    Folha f(30, band);
    f.layout.page = PageSetup::custom(210, length).setMargins(7, 10, 10, 7);
    f.layout.labels.columnLeftMm = {8 * px, 184 * px, 360 * px, 536 * px};
    f.layout.detail().addBarcode39Sized(0, 38 * px, 0.15, 5, "000123");
    // Each label prints its bars: every row of labels must end above the bottom margin.
    const PageModel m = f.layout.generate();
    QCOMPARE(m.pageCount(), 2);   // 7 rows (28 labels), then 2 labels
    for (const Page& page : m.pages)
        for (const PageItem& it : page.items)
            QVERIFY2(it.rect.bottom() <= length - 7 + 0.001, qPrintable(QString::number(it.rect.bottom())));
    QCOMPARE(m.pageSizeMm, QSizeF(210, length));
    const QMap<QString, Posto> at = postos(m);
    QCOMPARE(at.size(), 30);
    QCOMPARE(at.value("L28").page, 0);
    QCOMPARE(at.value("L29").page, 1);
    QCOMPARE(at.value("L29").y, 7 + 2.0);
}

void TestLabelGrid::hookReturningFalseUsesNoCell()
{
    Folha f(6);
    f.layout.labels.columnLeftMm = {0, 50, 100};
    // A row refused by the hook must not leave a hole: L3 moves into the second cell, and L5, the
    // fourth label printed, starts the second line.
    f.layout.detail().beforePrint = [](Band& b) { return b.value("N") != "L2"; };
    const QMap<QString, Posto> at = postos(f.layout.generate());
    QVERIFY(!at.contains("L2"));
    QCOMPARE(at.value("L3").x, 5 + 50 + 1.0);
    QCOMPARE(at.value("L5").y, 10 + 20 + 2.0);
    QCOMPARE(at.value("L5").x, 5 + 0 + 1.0);
}

void TestLabelGrid::bandAfterLabelsClosesTheRow()
{
    Folha f(4);
    f.layout.page = PageSetup::custom(200, 200).setMargins(10, 5, 5, 10);
    f.layout.labels.columnLeftMm = {0, 50, 100};
    // The summary is defined before the title and still prints last; the kind of band sets its
    // place, not the order of these calls.
    f.layout.summary(5).addText(0, 0, "FIM");
    Band& title = f.layout.titleBand(6);
    title.addText(0, 0, "TOPO");
    const QMap<QString, Posto> at = postos(f.layout.generate());
    QCOMPARE(at.value("TOPO").y, 10.0);
    QCOMPARE(at.value("L1").y, 10 + 6 + 2.0);
    QCOMPARE(at.value("L4").y, 10 + 6 + 20 + 2.0);
    QCOMPARE(at.value("FIM").y, 10 + 6 + 40.0);   // below the second, half-filled row
}

void TestLabelGrid::withoutGridDetailIsAList()
{
    Folha f(3);
    const QMap<QString, Posto> at = postos(f.layout.generate());
    // With no column positions set, each row goes below the one before: L3 starts after two bands
    // of 20 mm.
    QCOMPARE(at.value("L3").x, 5 + 1.0);
    QCOMPARE(at.value("L3").y, 10 + 40 + 2.0);
}

void TestLabelGrid::fixedSizeBars_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("short") << "12";
    QTest::newRow("six digits") << "000123";
    QTest::newRow("fourteen") << "ABC-1234567890";
}

void TestLabelGrid::fixedSizeBars()
{
    QFETCH(QString, code);
    const QString zbarimg = tool("zbarimg");
    QVERIFY2(!zbarimg.isEmpty(), "zbar-tools (zbarimg) must be installed");
    Layout l;
    l.page = PageSetup::custom(150, 40).setMargins(5, 5, 5, 5);
    l.titleBand(30).addBarcode39Sized(10, 5, 0.3, 12, code);
    const PageModel m = l.generate();
    // The starting values lie beyond any real bar, so the first bar replaces them.
    double narrow = 1e9, left = 1e9, right = 0;
    QCOMPARE(m.pages[0].items.size(), 1);   // the symbol is one item
    const PageItem& symbol = m.pages[0].items[0];
    QCOMPARE(symbol.kind, PageItem::Kind::Bar);
    for (const QRectF& bar : barRects(symbol)) {
        QCOMPARE(bar.height(), 12.0);
        QCOMPARE(bar.top(), 5 + 5.0);
        QVERIFY(bar.left() > symbol.rect.left() - 1e-9 && bar.right() < symbol.rect.right() + 1e-9);
        narrow = std::min(narrow, bar.width());
        left = std::min(left, bar.left());
        right = std::max(right, bar.right());
    }
    QVERIFY(std::abs(narrow - 0.3) < 1e-9);
    QVERIFY(std::abs(left - 15) < 1e-9);
    // Each character with its gap takes 13 modules; the stop character has no gap.
    const int chars = int(code.size()) + 2;
    // For "12" there are 4 characters with start and stop, so 13 * 4 - 1 = 51 modules, or 15.3 mm.
    QVERIFY2(std::abs((right - left) - (13 * chars - 1) * 0.3) < 1e-6, qPrintable(QString::number(right - left)));
    const QString png = m_dir.filePath("fixed.png");
    QVERIFY(renderPageImage(m, 0, 300).save(png));
    // Starts at a value that is not success, so a run that never finishes fails the check below.
    int rc = -1;
    QCOMPARE(QString::fromUtf8(run(zbarimg, {"--raw", "-q", png}, &rc)).trimmed(), code);
    QCOMPARE(rc, 0);
}

void TestLabelGrid::fontSizedBars()
{
    const Code39Size s = code39FontSize(36);
    // 36 points are 12.7 mm; the bars take 0.8 of that, 10.16 mm, and a module is one 39th, about
    // 0.326 mm.
    QVERIFY(std::abs(s.heightMm - 36 * 25.4 / 72 * 0.8) < 1e-9);
    QVERIFY(std::abs(s.moduleMm - 36 * 25.4 / 72 / 39) < 1e-9);
    QCOMPARE(code39FontSize(-3).moduleMm, 0.0);
    Layout l;
    Item* bc = l.titleBand(30).addBarcode39Font(0, 0, 36, "1");
    QCOMPARE(bc->moduleMm, s.moduleMm);
    QCOMPARE(bc->rect.height(), s.heightMm);
    // The width stays 0 on the item itself, as only module and height follow from the font size.
    QCOMPARE(bc->rect.width(), 0.0);
}

void TestLabelGrid::customPageSizesInPdf_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("large labels, 8 rows") << 210.0 << (8 * 71 + 20) * 25.4 / 96;
    QTest::newRow("large labels, 3 rows") << 210.0 << (3 * 69 + 20) * 25.4 / 96;
    QTest::newRow("label printer") << 110.33125 << 63.5;
    QTest::newRow("A4") << 210.0 << 297.0;
}

// The PDF holds the page in whole points: the custom size to the nearest point, never a
// standard size near it.
void TestLabelGrid::customPageSizesInPdf()
{
    QFETCH(double, width);
    QFETCH(double, height);
    const QString pdfinfo = tool("pdfinfo");
    QVERIFY2(!pdfinfo.isEmpty(), "poppler-utils (pdfinfo) must be installed");
    // Two labels of 20 mm fit between the margins even on the lowest page, so the size reported is
    // that of a single page.
    Folha f(2);
    f.layout.page = PageSetup::custom(width, height).setMargins(5, 5, 5, 5);
    const QString path = m_dir.filePath("size.pdf");
    QString error;
    QVERIFY2(exportPdf(f.layout.generate(), path, &error), qPrintable(error));
    // No exit code is asked for: if pdfinfo fails, its output has no size line and the match below
    // fails, showing that output.
    const QString info = QString::fromUtf8(run(pdfinfo, {path}));
    const QRegularExpressionMatch size = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const double w = size.captured(1).toDouble(), h = size.captured(2).toDouble();
    // Rounding to whole points moves a side by half a point at most: 110.33125 mm is 312.75
    // points, so 313 passes.
    QVERIFY2(std::abs(w - width / 25.4 * 72) <= 0.5 && std::abs(h - height / 25.4 * 72) <= 0.5,
             qPrintable(QString("%1 x %2 pts for %3 x %4 mm").arg(w).arg(h).arg(width).arg(height)));
}

// Creates an application object with GUI support, which Qt needs for fonts and for drawing the
// page image.
QTEST_MAIN(TestLabelGrid)
#include "tst_labelgrid.moc"
