/*
 * Builds reports from in-memory rows, turns them into page models and checks what those pages
 * hold, how they export, and how they show in the preview. Most tests take StockReport, whose
 * hooks keep the totals, call generate() and compare the lines of text. The export tests write
 * files to a temporary directory and read them back with Qt or with outside tools such as
 * pdftotext, unzip and zbarimg. Preview tests mostly put a scripted door in place of real dialogs
 * and must take it out again when done. The expected figures and dates depend on the locale and
 * clock set in initTestCase().
 */
#include "platform/report/Report.h"
#include "platform/report/Barcode.h"
#include "support/TestSupport.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <tuple>

using namespace pf::report;

// Lets a data column hold a Font, for addColumn and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(pf::report::Font)

namespace {

// A stock-position-like report: firm block, captions, a group per class, detail rows,
// group totals and a grand total kept by the hooks.
struct StockReport {
    // The row sources come before the layout that points to them, so they are built first and
    // destroyed last. The hooks capture this, so a copied or moved StockReport would keep adding
    // to the totals of the object it came from.
    MemoryRowSource firm{{"EMPRESA", "ENDERECO", "CIDADE", "ESTADO", "CNPJ"}};
    MemoryRowSource rows{{"CODIGO", "NOME", "CLASSE", "ESTOQUE", "CUSTO"}};
    Layout layout;
    // The detail hook adds to these as rows print; the footer and summary hooks print them and set
    // them back to zero. They are public so that a test can leave stale values in them.
    double groupQty = 0, groupValue = 0, grandValue = 0;
    int detailPrints = 0;

    StockReport()
    {
        firm.addRow(QVariantList{"FIRMA TESTE LTDA", "RUA A, 1", "SALVADOR", "BA", "00.000.000/0001-00"});
        // The layout walks rows, not firm, so firm is placed on its single row here for the page
        // header fields to read.
        firm.first();
        layout.documentTitle = "Estoque";
        layout.setSource(&rows);
        // Clears what an earlier run may have left, so that one StockReport can be generated
        // several times with the same result.
        layout.beforeGenerate = [this] { groupQty = groupValue = grandValue = 0; detailPrints = 0; };

        Band& ph = layout.pageHeader(30);
        ph.addText(40, 0, "Controle de Estoque - Estoque ", arial(13, true));
        ph.addText(160, 0, "Pagina", arial(8));
        ph.addPageNumber(175, 0, "%1", arial(8));
        const QStringList labels{"EMPRESA", "ENDEREÇO", "CIDADE", "CNPJ"};
        const QStringList fields{"EMPRESA", "ENDERECO", "CIDADE", "CNPJ"};
        for (int i = 0; i < labels.size(); ++i) {
            ph.addText(0, 8 + 4.5 * i, labels[i], arial(8));
            // The item's own source takes the place of the layout's, as these fields are not
            // columns of rows. The captions carry accents and the field names do not, hence the
            // two lists. The four lines stand at 8, 12.5, 17 and 21.5 mm.
            ph.addField(25, 8 + 4.5 * i, 80, fields[i], arial(8))->setSource(&firm);
        }
        ph.addHRule(29);

        Band& ch = layout.columnHeader(6);
        ch.addText(0, 1, "CODIGO", arial(7));
        ch.addText(25, 1, "PRODUTO", arial(7));
        // Right-aligned over the same 25 mm as the figures below, so caption and figures share a
        // right edge, here at 135 mm.
        ch.addText(110, 1, "ESTOQUE", arial(7), Align::Right, 25);
        ch.addText(140, 1, "CUSTO", arial(7), Align::Right, 25);
        ch.addText(170, 1, "TOTAL", arial(7), Align::Right, 25);
        ch.addHRule(5.5);

        // A change of CLASSE closes one group and opens the next, so the tests add rows of equal
        // class next to each other.
        Group& g = layout.addGroup("CLASSE");
        Band& gh = g.header(6);
        Item* groupText = gh.addText(0, 1, "", arial(8, true));
        // The text depends on the group, so it is set just before each header prints. Returning
        // true lets the band print; false would leave it out.
        gh.beforePrint = [groupText](Band& b) {
            groupText->setText("GRUPO/FAMILIA: " + b.value("CLASSE").toString());
            return true;
        };
        Band& gf = g.footer(6);
        gf.addHRule(0.5);
        gf.addText(0, 1, "TOTAL ", arial(7));
        Item* fq = gf.addFigure(110, 1, 25, "##,##0.00", arial(7));
        Item* fv = gf.addFigure(170, 1, 25, "##,##0.00", arial(7));
        // The totals go into the figures first and are cleared after, ready for the next group.
        // Clearing them earlier would print zeros, and not clearing them would carry one group's
        // total into the next.
        gf.beforePrint = [this, fq, fv](Band&) {
            fq->setValue(groupQty);
            fv->setValue(groupValue);
            groupQty = groupValue = 0;
            return true;
        };

        Band& d = layout.detail(4);
        d.addField(0, 0, 14, "CODIGO", arial(7), Align::Right);
        d.addField(25, 0, 80, "NOME", arial(7));
        // This mask has no thousands separator while the total's has one: 1000 prints as 1000,00
        // here and as 1.000,00 in the total column.
        d.addFigure(110, 0, 25, "####0.00", arial(7))->setField("ESTOQUE");
        d.addFigure(140, 0, 25, "####0.00", arial(7))->setField("CUSTO");
        Item* total = d.addFigure(170, 0, 25, "##,##0.00", arial(7));
        // The line total is worked out here because rows holds only quantity and cost. The hook
        // also adds to the group and grand totals, so they are right only if it runs once for each
        // printed row. A quantity of 10 at cost 100 adds 10 to groupQty and 1000 to both values.
        d.beforePrint = [this, total](Band& b) {
            const double q = b.value("ESTOQUE").toDouble();
            const double v = q * b.value("CUSTO").toDouble();
            total->setValue(v);
            groupQty += q;
            groupValue += v;
            grandValue += v;
            ++detailPrints;
            return true;
        };

        Band& s = layout.summary(8);
        s.addHRule(0.5);
        s.addText(0, 2, "TOTAL GERAL", arial(7));
        Item* grand = s.addFigure(170, 2, 25, "##,##0.00", arial(7));
        // Comes after the last group footer, when grandValue holds the sum of the detail rows.
        s.beforePrint = [this, grand](Band&) {
            grand->setValue(grandValue);
            grandValue = 0;
            return true;
        };
    }

    // Values go in the order of the column names given to rows. Codes and classes are strings, so
    // their leading zeros stay.
    void add(const QString& code, const QString& name, const QString& cls, double qty, double cost)
    {
        rows.addRow(QVariantList{code, name, cls, qty, cost});
    }
};

// Gives the full path of a program found on the search path, or an empty string when it is not
// installed; the tests check for empty to say which package they need.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs a tool and returns its standard output; fails the test when it cannot run.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Waits up to a minute. A program that did not start or finish in time gives the marker text
    // and leaves exitCode untouched, so callers that check the code set it to -1 beforehand.
    if (!p.waitForFinished(60000))
        return QByteArray("<<did not finish>>");
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// Matches whole lines, from a given position on, and returns -1 when there is none.
int indexOfLine(const QStringList& lines, const QString& line, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return -1;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void emptySourcePrintsHeadersAndZeroTotals();
    void groupBreakPrintsFooterThenHeader();
    void longListBreaksPagesWithHeaders_data();
    void longListBreaksPagesWithHeaders();
    void secondGenerationStartsFromZero();
    void linesReadTextsLeftToRight();
    void hookReturningFalseLeavesBandOut();
    void subDetailPrintsChildRowsAfterEachMaster();
    void pageFooterAndPageCount();
    void itemsSizedByTheirTextOrFont();
    void fontsMapToInstalledFamilies_data();
    void fontsMapToInstalledFamilies();
    void textWidthsAreTheShapedWidths_data();
    void textWidthsAreTheShapedWidths();

    void pdfExportReadsBack_data();
    void pdfExportReadsBack();
    void textExportIsFixedGrid();
    void rtfExport();
    void xlsxExportHoldsFiguresAsNumbers();
    void htmlExportIsOneFile();
    void exportFilterOffersExactlyTheFormats_data();
    void exportFilterOffersExactlyTheFormats();
    void previewSavesOnlyOfferedFormats();
    void previewNavigatesAndZooms();
    void previewDrawsOnlyWhenShown_data();
    void previewDrawsOnlyWhenShown();
    void previewIsKeptByTheMainWindow();
    void keptPreviewTakesTheClicksOverAModalWindow();

    void code39Decodes_data();
    void code39Decodes();
    void code39RefusesInvalidText();
    void code39ComposedIsZintsWholeSymbol_data();
    void code39ComposedIsZintsWholeSymbol();
    void printingWithoutPrinterSaysSo();
    void renderLooksLikeReport();

    void sizedTextsWholeAtEveryResolution_data();
    void sizedTextsWholeAtEveryResolution();
    void heldTextsCutAlikeAtEveryResolution();
    void wholeCodeStepsItsFontDown_data();
    void wholeCodeStepsItsFontDown();
    void pagesKeepTheirOwnWidthAndLength_data();
    void pagesKeepTheirOwnWidthAndLength();
    void symbolHeldToItsRoom();
    void narrowModulesDecodeAt300Dpi();

private:
    // Takes the files the tests write and is removed, with its contents, together with the test
    // object. Several tests reuse a file name and overwrite the earlier file.
    QTemporaryDir m_dir;
};

void TestReport::initTestCase()
{
    // Qt Test runs this once before the other tests. The Brazilian locale gives figures such as
    // 1.000,00, and the fixed clock gives the 15/03/24 that the page footer test expects.
    QVERIFY(m_dir.isValid());
    pf::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    pf::setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
}

void TestReport::emptySourcePrintsHeadersAndZeroTotals()
{
    StockReport r;
    const PageModel m = r.layout.generate();
    QCOMPARE(m.pageCount(), 1);
    const QStringList lines = m.lines(0);
    // A line joins its texts from left to right with " | ". The title ends in a blank of its own,
    // which is why two blanks stand before the first bar.
    QCOMPARE(lines.value(0), QString("Controle de Estoque - Estoque  | Pagina | 1"));
    QVERIFY(lines.contains("EMPRESA | FIRMA TESTE LTDA"));
    QVERIFY(lines.contains("CODIGO | PRODUTO | ESTOQUE | CUSTO | TOTAL"));
    QCOMPARE(lines.last(), QString("TOTAL GERAL | 0,00"));
    // Without rows no group opens. The footer's caption "TOTAL " plus the separator gives "TOTAL"
    // with two blanks, so this check does not catch the "TOTAL GERAL" line.
    for (const QString& l : lines)
        QVERIFY2(!l.startsWith("GRUPO") && !l.startsWith("TOTAL  |"), qPrintable(l));
    QCOMPARE(r.detailPrints, 0);
}

void TestReport::groupBreakPrintsFooterThenHeader()
{
    StockReport r;
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    r.add("000013", "PRODUTO Y", "000001", 1, 1.5);
    r.add("000020", "PRODUTO Z", "000002", 10, 100);
    const QStringList lines = r.layout.generate().lines(0);
    const int caption = indexOfLine(lines, "CODIGO | PRODUTO | ESTOQUE | CUSTO | TOTAL");
    QVERIFY(caption >= 0);
    // Only what follows the column captions is compared; the page header has its own checks.
    const QStringList body = lines.mid(caption + 1);
    // Traced through the hooks: 2 x 14 = 28 and 1 x 1,50 = 1,50 make the first group's 3,00 and
    // 29,50. The second group is 10 x 100 = 1.000, and both together give 1.029,50. Each footer
    // comes before the next group's header, and the last one before the summary.
    const QStringList expected{
        "GRUPO/FAMILIA: 000001",
        "000012 | PRODUTO X | 2,00 | 14,00 | 28,00",
        "000013 | PRODUTO Y | 1,00 | 1,50 | 1,50",
        "TOTAL  | 3,00 | 29,50",
        "GRUPO/FAMILIA: 000002",
        "000020 | PRODUTO Z | 10,00 | 100,00 | 1.000,00",
        "TOTAL  | 10,00 | 1.000,00",
        "TOTAL GERAL | 1.029,50",
    };
    QCOMPARE(body, expected);
}

void TestReport::longListBreaksPagesWithHeaders_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("a4");
    // Letter is the layout's default paper; the A4 row sets its page in the test.
    QTest::newRow("60 rows Letter") << 60 << false;
    QTest::newRow("150 rows Letter") << 150 << false;
    QTest::newRow("150 rows A4") << 150 << true;
}

void TestReport::longListBreaksPagesWithHeaders()
{
    QFETCH(int, rowCount);
    QFETCH(bool, a4);
    StockReport r;
    if (a4)
        r.layout.page = PageSetup::a4();
    r.layout.page.bottomMm = 20;
    QStringList codes;
    for (int i = 0; i < rowCount; ++i) {
        // Six digits with leading zeros, so the first six characters of a printed line give the
        // code back for the comparison below.
        codes << QString("%1").arg(i + 1, 6, 10, QChar('0'));
        // The class changes halfway through the list, which puts a group footer and header among
        // the page breaks.
        r.add(codes.last(), "ITEM", i < rowCount / 2 ? "000001" : "000002", 1, 1);
    }
    const PageModel m = r.layout.generate();
    const double usable = m.pageSizeMm.height() - 20 - 10 - 30 - 6; // minus margins and headers
    const int perPage = int(usable / 4);
    // On Letter 213.4 mm remain, room for 53 rows of 4 mm, so 60 rows need at least 2 pages and
    // 150 at least 3. Group bands and the summary take room as well, so this is a lower bound and
    // not the exact count.
    QVERIFY2(m.pageCount() >= (rowCount + perPage - 1) / perPage, qPrintable(QString::number(m.pageCount())));
    QStringList printed;
    for (int p = 0; p < m.pageCount(); ++p) {
        const QStringList lines = m.lines(p);
        QCOMPARE(lines.value(0), QString("Controle de Estoque - Estoque  | Pagina | %1").arg(p + 1));
        QVERIFY2(lines.contains("CODIGO | PRODUTO | ESTOQUE | CUSTO | TOTAL"), qPrintable(QString::number(p)));
        for (const QString& l : lines)
            if (l.endsWith(" | ITEM | 1,00 | 1,00 | 1,00"))
                printed << l.left(6);
        for (const PageItem& it : m.pages[p].items) {
            // A rule counts by its lower end. A text counts as its top plus 4 mm, the height of a
            // detail row, and not by the height of its font. Nothing may reach into the 20 mm
            // bottom margin, give or take a rounding of 0.01 mm.
            const double bottom = it.kind == PageItem::Kind::Line ? std::max(it.line().y1(), it.line().y2()) : it.rect.top() + 4;
            QVERIFY2(bottom <= m.pageSizeMm.height() - 20 + 0.01, qPrintable(it.text));
        }
    }
    // Equal lists mean that no row was lost, repeated or put out of order at a page break.
    QCOMPARE(printed, codes);
    // Each row is worth 1 x 1, so the grand total equals the number of rows.
    QCOMPARE(m.lines(m.pageCount() - 1).last(), QString("TOTAL GERAL | %1").arg(pf::formatMask("##,##0.00", rowCount)));
}

void TestReport::secondGenerationStartsFromZero()
{
    StockReport r;
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    r.add("000020", "PRODUTO Z", "000002", 1, 5);
    const QStringList first = r.layout.generate().lines(0);
    // The hooks clear the totals once they are printed, so a completed run leaves zeros behind.
    // Setting them by hand is what puts beforeGenerate to the test.
    r.grandValue = 999; // what a preview's earlier run could have left
    r.groupQty = 7;
    const QStringList second = r.layout.generate().lines(0);
    QCOMPARE(second, first);
    QCOMPARE(second.last(), QString("TOTAL GERAL | 33,00"));
    // A stale groupQty of 7 would have made this quantity 9,00.
    QVERIFY(second.contains("TOTAL  | 2,00 | 28,00"));
}

void TestReport::linesReadTextsLeftToRight()
{
    MemoryRowSource rows({"CODIGO", "NOME", "VALOR"});
    rows.addRow(QVariantList{"000012", "PRODUTO X", 28.0});
    Layout l;
    l.setSource(&rows);
    Band& d = l.detail(8);
    // Added right to left, with tops within a millimetre of each other, and one text further down.
    d.addFigure(150, 0.6, 30, "##,##0.00")->setField("VALOR");
    d.addField(40, 0.3, 60, "NOME");
    d.addField(0, 0, 20, "CODIGO");
    d.addText(0, 4, "SEGUNDA LINHA");
    d.addText(50, 4, "");
    const PageModel m = l.generate();
    // The tops 0, 0.3 and 0.6 mm count as one line, sorted by left edge and not by the order in
    // which the items were added. The empty text leaves no trace, not even a separator.
    QCOMPARE(m.lines(0), QStringList({"000012 | PRODUTO X | 28,00", "SEGUNDA LINHA"}));
    // A page number past the end gives an empty list.
    QVERIFY(m.lines(5).isEmpty());
}

void TestReport::hookReturningFalseLeavesBandOut()
{
    MemoryRowSource rows({"CODIGO"});
    for (const char* c : {"A", "B", "C", "D"})
        rows.addRow(QVariantList{c});
    Layout l;
    l.setSource(&rows);
    Band& d = l.detail(5);
    d.addField(0, 0, 20, "CODIGO");
    int afterCalls = 0;
    // False for row B leaves its band out; the rows after it still print.
    d.beforePrint = [](Band& b) { return b.value("CODIGO") != "B"; };
    d.afterPrint = [&afterCalls](Band&) { ++afterCalls; };
    const PageModel m = l.generate();
    QCOMPARE(m.lines(0), QStringList({"A", "C", "D"}));
    // Four rows came by but afterPrint ran for three: a band left out does not count as printed.
    QCOMPARE(afterCalls, 3);
    // C takes B's place: the rows stay 5 mm apart.
    const auto lines = m.textLines(0);
    QCOMPARE(lines[1].first()->rect.top() - lines[0].first()->rect.top(), 5.0);
}

void TestReport::subDetailPrintsChildRowsAfterEachMaster()
{
    MemoryRowSource kits({"CODIGO", "NOME"});
    kits.addRow(QVariantList{"K1", "KIT UM"});
    kits.addRow(QVariantList{"K2", "KIT DOIS"});
    kits.addRow(QVariantList{"K3", "KIT VAZIO"});
    const QList<QVariantList> all{{"K1", "P1", 2}, {"K1", "P2", 3}, {"K2", "P3", 1}};
    // Starts empty and is filled anew for each kit. The layout keeps a pointer to it, so the hook
    // changes its rows in place.
    MemoryRowSource parts({"CODIGO", "CODPROD", "QUANT"});

    Layout l;
    l.setSource(&kits);
    Band& d = l.detail(6);
    d.addField(0, 0, 20, "CODIGO");
    d.addField(30, 0, 60, "NOME");
    // When a kit's band has printed, the parts are narrowed to that kit.
    d.afterPrint = [&](Band& b) {
        // The sub-detail prints after this hook, so it finds just the current kit's parts. Without
        // the clear, K2 would print the parts of K1 again.
        parts.clear();
        for (const QVariantList& p : all)
            if (p[0] == b.value("CODIGO"))
                parts.addRow(p);
    };
    SubDetail& sd = l.addSubDetail(&parts);
    Band& sb = sd.band(4);
    sb.addField(10, 0, 20, "CODPROD");
    sb.addField(40, 0, 20, "QUANT", Font(), Align::Right);
    sd.footer(2).addText(0, 0, "--");
    // K3 has no parts and still prints the sub-detail's footer, as printIfEmpty is on unless
    // switched off.
    const QStringList expected{"K1 | KIT UM", "P1 | 2", "P2 | 3", "--", "K2 | KIT DOIS", "P3 | 1", "--",
                               "K3 | KIT VAZIO", "--"};
    QCOMPARE(l.generate().lines(0), expected);
    sd.printIfEmpty = false;
    // The first seven lines, K1 and K2 with their parts and footers, are skipped. K3 now stands
    // alone without the "--".
    QCOMPARE(l.generate().lines(0).mid(7), QStringList({"K3 | KIT VAZIO"}));
}

void TestReport::pageFooterAndPageCount()
{
    MemoryRowSource rows({"N"});
    for (int i = 0; i < 100; ++i)
        rows.addRow(QVariantList{i});
    Layout l;
    // A small page, so that the number of rows on it can be worked out by hand.
    l.page = PageSetup::custom(100, 100).setMargins(5, 5, 5, 5);
    l.setSource(&rows);
    l.detail(5).addField(0, 0, 20, "N");
    Band& pf = l.pageFooter(6);
    pf.addPageNumber(0, 1, "Pagina %1 de %2");
    pf.addDateTime(50, 1, "dd/MM/yy");
    const PageModel m = l.generate();
    // 100 - 10 margins - 6 footer leaves 84 mm: 16 rows a page.
    QCOMPARE(m.pageCount(), 7);
    for (int p = 0; p < m.pageCount(); ++p) {
        // The number of pages must stand on the first page already, although it is known only when
        // the last row has been placed.
        QCOMPARE(m.lines(p).last(), QString("Pagina %1 de 7 | 15/03/24").arg(p + 1));
        const auto lines = m.textLines(p);
        // The footer stays at the foot of the page, its text at 90 mm, on the short last page as
        // well as on the full ones.
        QCOMPARE(lines.last().first()->rect.top(), 100.0 - 5 - 6 + 1);
    }
    QCOMPARE(m.lines(6).first(), QString("96"));
    l.printLastPageFooter = false;
    // Without the last footer the page ends with its last row.
    QCOMPARE(l.generate().lines(6).last(), QString("99"));
}

// An item of no width is as wide as its text (a page number as its text with three-digit
// numbers), one of no height as high as its font; whole numbers print their digits.
void TestReport::itemsSizedByTheirTextOrFont()
{
    MemoryRowSource rows({"N", "G"});
    // The second value does not fit in 32 bits. It must come out with all its digits, without
    // exponent or separators.
    rows.addRow(QVariantList{-42, QVariant(qlonglong(12345678901LL))});
    Layout l;
    l.page = PageSetup::custom(100, 100).setMargins(5, 5, 5, 5);
    l.setSource(&rows);
    Band& d = l.detail(5);
    d.addField(0, 0, 20, "N", mono(9));
    d.addField(30, 0, 0, "G");
    l.pageFooter(6).addPageNumber(0, 1, "Pagina %1 de %2", arial(7, true));
    const PageModel m = l.generate();
    QCOMPARE(m.pageCount(), 1);
    // Finds an item by its text and returns a copy; with no match it returns an empty PageItem,
    // which the size checks then refuse.
    auto item = [&m](const QString& text) {
        for (const PageItem& it : m.pages[0].items)
            if (it.text == text)
                return it;
        return PageItem();
    };
    const PageItem n = item("-42"), g = item("12345678901"), pagina = item("Pagina 1 de 1");
    QCOMPARE(n.rect.width(), 20.0);
    // The width was given as 20 mm and is kept, but no height was, so the item takes that of its
    // own font. The next check shows that this differs from the default font's height.
    QCOMPARE(n.rect.height(), textSizeMm("-42", mono(9)).height());
    QVERIFY(n.rect.height() > textSizeMm("-42", Font()).height());
    QCOMPARE(g.rect.width(), textSizeMm("12345678901", Font()).width());
    QCOMPARE(g.rect.height(), textSizeMm("12345678901", Font()).height());
    QCOMPARE(pagina.rect.width(), textSizeMm("Pagina 000 de 000", arial(7, true)).width());
    QVERIFY(pagina.rect.width() > textSizeMm("Pagina 1 de 1", arial(7, true)).width());
}

void TestReport::fontsMapToInstalledFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installed");
    // Names on the left are what a layout asks for; those on the right must be installed on the
    // machine that runs the tests.
    QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    QTest::newRow("Lucida Console") << "Lucida Console" << "DejaVu Sans Mono";
}

void TestReport::fontsMapToInstalledFamilies()
{
    QFETCH(QString, family);
    QFETCH(QString, installed);
    const QFont f = qtFont(Font{family, 10, true, false});
    // QFontInfo tells the family really in use, whereas QFont would just repeat the name it was
    // asked for.
    QCOMPARE(QFontInfo(f).family(), installed);
    QVERIFY(QFontInfo(f).bold());
}

void TestReport::textWidthsAreTheShapedWidths_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    // Texts whose width may differ from the sum of their single characters: pairs that can be
    // kerned, the ffi of "official", a soft hyphen (U+00AD), the ready-made fi ligature (U+FB01),
    // accents, and the empty text.
    const QStringList texts{"PARAFUSO SEXTAVADO ZINCADO 1/4\"", "Óleo de açaí, 1,5 L (caixa c/ 12)", "official waffle",
                            "AVANÇO Tô Wa LT", QString("ante") + QChar(0xAD) + "cipado", QString("Ω ") + QChar(0xFB01),
                            "R$ 1.234,56", ""};
    // Each of the five fonts is tried with each of the eight texts, which makes 40 rows.
    for (const auto& [family, points, bold] :
         {std::tuple{"Arial", 8.0, false}, {"Arial", 13.0, true}, {"Lucida Console", 9.0, false},
          {"Courier New", 10.0, false}, {"Times New Roman", 8.0, true}})
        for (int i = 0; i < texts.size(); ++i)
            QTest::addRow("%s %g%s #%d", family, points, bold ? " bold" : "", i)
                << QString(family) << points << bold << texts[i];
}

void TestReport::textWidthsAreTheShapedWidths()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    const Font font{family, points, bold, false};
    // The width the page model takes is the one Qt shapes on a 1200 dpi device.
    QImage device(4, 4, QImage::Format_RGB32);
    // An image takes its resolution in dots per metre: 1200 / 0.0254 gives 47244. The image is
    // only measured against, so 4 x 4 pixels are enough.
    const int dpm = qRound(1200 / 0.0254);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    const QFontMetricsF fm(qtFont(font), &device);
    // Millimetres per dot: 25.4 / 1200, about 0.021.
    const double toMm = 25.4 / device.logicalDpiY();
    const QSizeF size = textSizeMm(text, font);
    // An empty text has no width but keeps the height of its font.
    QCOMPARE(size.width(), text.isEmpty() ? 0.0 : fm.horizontalAdvance(text) * toMm);
    QCOMPARE(size.height(), fm.height() * toMm);
}

void TestReport::pdfExportReadsBack_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<QString>("pageSize");
    // The size as pdfinfo prints it, in points of 1/72 inch: Letter's 215.9 x 279.4 mm are 612 x
    // 792.
    QTest::newRow("Letter") << false << "612 x 792 pts (letter)";
    QTest::newRow("A4") << true << "595 x 842 pts (A4)";
}

void TestReport::pdfExportReadsBack()
{
    QFETCH(bool, a4);
    QFETCH(QString, pageSize);
    const QString pdftotext = tool("pdftotext"), pdfinfo = tool("pdfinfo");
    // A missing tool fails the test with the name of the package, not with a puzzling comparison
    // further down.
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(), "poppler-utils (pdftotext, pdfinfo) must be installed");
    StockReport r;
    if (a4)
        r.layout.page = PageSetup::a4();
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    const PageModel m = r.layout.generate();
    const QString path = m_dir.filePath(a4 ? "a4.pdf" : "letter.pdf");
    QString error;
    QVERIFY2(exportPdf(m, path, &error), qPrintable(error));
    int rc = -1;
    // The option -layout keeps texts in their places on the page, and the lone dash sends the
    // result to standard output, where run() picks it up.
    const QString text = QString::fromUtf8(run(pdftotext, {"-layout", path, "-"}, &rc));
    QCOMPARE(rc, 0);
    QVERIFY2(text.contains("Controle de Estoque - Estoque"), qPrintable(text));
    QVERIFY2(text.contains("ENDEREÇO"), qPrintable(text));
    QVERIFY2(text.contains("28,00"), qPrintable(text));
    QVERIFY2(text.contains("TOTAL GERAL"), qPrintable(text));
    const QString info = QString::fromUtf8(run(pdfinfo, {path}));
    // The blanks between label and value are pdfinfo's own padding and have to match exactly.
    QVERIFY2(info.contains("Pages:           1"), qPrintable(info));
    QVERIFY2(info.contains("Page size:       " + pageSize), qPrintable(info));
}

void TestReport::textExportIsFixedGrid()
{
    StockReport r;
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    r.add("000013", "PRODUTO COM NOME LONGO", "000001", 1234.5, 1);
    const PageModel m = r.layout.generate();
    const QString text = toText(m);
    QVERIFY(!text.contains('\f'));
    const QStringList rows = text.split("\r\n");
    // Every line feed must follow a carriage return. One standing alone would also throw off the
    // split above.
    QVERIFY(!text.contains(QRegularExpression("[^\r]\n")));
    // Right-aligned figures end at the column of their right edge: (170 + 25) mm / 1.4 mm.
    const int totalEnd = int(std::lround(195 / kTextColumnMm));
    const int nameCol = int(std::lround(25 / kTextColumnMm));
    int details = 0;
    for (const QString& row : rows) {
        if (row.contains("PRODUTO X") || row.contains("PRODUTO COM")) {
            ++details;
            // The row's length equals the column where its last figure ends, so no blanks trail
            // after it. That holds for 28,00 and 1.234,50 alike.
            QCOMPARE(row.size(), totalEnd);
            QCOMPARE(row.indexOf("PRODUTO"), nameCol);
        }
    }
    QCOMPARE(details, 2);
    // "1.262,50" (28 + 1234.5) has 8 characters, so the caption is padded to 8 columns short of
    // the right edge.
    QVERIFY(rows.contains(QString("TOTAL GERAL").leftJustified(totalEnd - 8) + "1.262,50"));
    const QString path = m_dir.filePath("r.txt");
    QVERIFY(exportText(m, path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), text);

    // Two pages: one form feed between them.
    StockReport big;
    for (int i = 0; i < 80; ++i)
        big.add(QString::number(i), "X", "1", 1, 1);
    const PageModel bm = big.layout.generate();
    // A form feed separates pages and does not follow the last one.
    QCOMPARE(toText(bm).count('\f'), bm.pageCount() - 1);
}

void TestReport::rtfExport()
{
    StockReport r;
    // The name has accents and braces because both need escaping in RTF, where braces open and
    // close groups. Eighty rows make more than one page.
    for (int i = 0; i < 80; ++i)
        r.add(QString::number(i), "AÇÚCAR {ESPECIAL}", "1", 1, 28);
    const PageModel m = r.layout.generate();
    QVERIFY(m.pageCount() > 1);
    const QString path = m_dir.filePath("r.rtf");
    QString error;
    QVERIFY2(exportRtf(m, path, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // The escaped braces of the name are counted as well, but each name has one of either kind, so
    // the two counts stay equal.
    QCOMPARE(rtf.count('{'), rtf.count('}') );
    // RTF measures in twips, 1440 to the inch: 8.5 x 11 inches make 12240 x 15840.
    QVERIFY(rtf.contains("\\paperw12240\\paperh15840"));
    QCOMPARE(rtf.count("\\page\n"), m.pageCount() - 1);
    QVERIFY(rtf.contains(" TOTAL GERAL}"));
    // Characters outside ASCII go out as their decimal code followed by a question mark for
    // readers without Unicode: 199 is Ç and 218 is Ú.
    QVERIFY(rtf.contains("A\\u199?\\u218?CAR \\{ESPECIAL\\}"));
    QVERIFY(rtf.contains("\\tqr\\tx"));
    // One paragraph per line of texts.
    int lineCount = 0;
    for (int p = 0; p < m.pageCount(); ++p)
        lineCount += m.lines(p).size();
    // Paragraphs ending in \brsp0, a border setting, are taken off the count, as they stand for no
    // line of text.
    QCOMPARE(rtf.count("\\par\n") - rtf.count("\\brsp0 \\par\n"), lineCount);
}

void TestReport::xlsxExportHoldsFiguresAsNumbers()
{
    // An xlsx file is a zip archive of XML parts; unzip -p writes one part to standard output.
    const QString unzip = tool("unzip");
    QVERIFY2(!unzip.isEmpty(), "unzip must be installed");
    StockReport r;
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    r.add("000013", "PRODUTO Y", "000001", 1234.5, 2);
    const QString path = m_dir.filePath("r.xlsx");
    QString error;
    QVERIFY2(exportXlsx(r.layout.generate(), path, &error), qPrintable(error));
    int rc = -1;
    const QString sheet = QString::fromUtf8(run(unzip, {"-p", path, "xl/worksheets/sheet1.xml"}, &rc));
    QCOMPARE(rc, 0);
    const QString strings = QString::fromUtf8(run(unzip, {"-p", path, "xl/sharedStrings.xml"}));
    const QString styles = QString::fromUtf8(run(unzip, {"-p", path, "xl/styles.xml"}));
    // Numeric cells carry no type (t="s" marks shared strings); a figure's column is kept.
    QStringList columns;
    // 28 is 2 x 14, 2469 is 1234.5 x 2 and 2497 is their sum, while 1234.5 is a quantity. Values
    // are stored with a decimal point and no grouping, whatever the locale of the printed report.
    for (const char* v : {"<v>28</v>", "<v>2469</v>", "<v>2497</v>", "<v>1234.5</v>"}) {
        // Takes the column letters of the cell holding the value. The pattern allows a style and
        // nothing else, so a cell marked as a shared string does not match.
        const QRegularExpression cell(QString("<c r=\"([A-Z]+)\\d+\"( s=\"\\d+\")?>%1</c>").arg(QRegularExpression::escape(v)));
        const auto match = cell.match(sheet);
        QVERIFY2(match.hasMatch(), v);
        columns << match.captured(1);
    }
    QCOMPARE(columns[0], columns[1]); // line totals
    QCOMPARE(columns[1], columns[2]); // group total under them
    QVERIFY(columns[3] != columns[0]);
    QVERIFY(strings.contains("PRODUTO X"));
    QVERIFY(strings.contains("TOTAL GERAL"));
    // The product code stays a text; as a number it would lose its leading zeros.
    QVERIFY(strings.contains("000012"));
    // A figure must not be stored a second time as formatted text. Its look comes from the
    // report's own masks, kept as number formats in the styles.
    QVERIFY(!strings.contains(">28,00<"));
    QVERIFY(styles.contains("formatCode=\"##,##0.00\""));
    QVERIFY(styles.contains("formatCode=\"####0.00\""));
}

void TestReport::htmlExportIsOneFile()
{
    StockReport r;
    for (int i = 0; i < 80; ++i)
        r.add(QString::number(i), "A<B", "1", 1, 1);
    // Puts a picture into the report for the embedding check below. Its pixels are left unset,
    // since only its presence counts.
    r.layout.titleBand(10).addImage(0, 0, 20, 8, QImage(40, 16, QImage::Format_RGB32));
    const PageModel m = r.layout.generate();
    const QString path = m_dir.filePath("r.html");
    QVERIFY(exportHtml(m, path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QCOMPARE(html.count("<div class=\"page\""), m.pageCount());
    // The name "A<B" has to be escaped, or a browser would take what follows the sign for a tag.
    QVERIFY(html.contains("A&lt;B"));
    QVERIFY(html.contains("TOTAL GERAL"));
    // The picture is written into the page itself as base64, so the report needs no second file.
    QVERIFY(html.contains("data:image/png;base64,"));
    QVERIFY(!html.contains("<a "));
}

void TestReport::exportFilterOffersExactlyTheFormats_data()
{
    QTest::addColumn<QList<ExportFormat>>("formats");
    QTest::addColumn<QString>("filter");
    // The filter lists the formats in the order of the list it is given. HTML is not among the
    // default ones, and an empty list gives an empty filter.
    QTest::newRow("default") << defaultExportFormats()
                             << "Arquivo texto (*.txt);;Documento RTF (*.rtf);;Planilha Excel (*.xlsx);;Documento PDF (*.pdf)";
    QTest::newRow("no PDF") << QList<ExportFormat>{ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Text}
                            << "Planilha Excel (*.xlsx);;Documento RTF (*.rtf);;Arquivo texto (*.txt)";
    QTest::newRow("order") << QList<ExportFormat>{ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Html}
                           << "Documento PDF (*.pdf);;Documento RTF (*.rtf);;Planilha Excel (*.xlsx);;Página HTML (*.html *.htm)";
    QTest::newRow("none") << QList<ExportFormat>{} << "";
}

void TestReport::exportFilterOffersExactlyTheFormats()
{
    QFETCH(QList<ExportFormat>, formats);
    QFETCH(QString, filter);
    QCOMPARE(exportFilter(formats), filter);
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Html}) {
        // The extension is put in capitals to show that case does not matter. A format is
        // recognised only if it is in the offered list; the file itself need not exist.
        const auto found = formatForFileName("/tmp/REL." + formatExtension(f).toUpper(), formats);
        QCOMPARE(found.has_value(), formats.contains(f));
    }
}

void TestReport::previewSavesOnlyOfferedFormats()
{
    // Ownership passes to the dialogs module; the raw pointer stays for scripting and is not used
    // after install(nullptr) at the end of the test.
    auto* door = new ts::ScriptedDoor;
    pf::dialogs::install(std::unique_ptr<pf::dialogs::Door>(door));
    StockReport r;
    r.layout.exportFormats = {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Html};
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    const QString path = m_dir.filePath("saved.html");
    door->setSaveFileName(path);
    // The script must be set before preview() is called, because that call runs the dialog and
    // returns only once it is closed.
    door->onModal("Preview", [](QDialog& d) {
        QVERIFY(d.windowState() & Qt::WindowMaximized);
        auto* save = d.findChild<QPushButton*>("SaveButton");
        QVERIFY(save && save->isVisible());
        save->click();
        d.accept();
    });
    preview(r.layout);
    // What goes wrong with the scripted dialogs is gathered in the door and looked at here, after
    // the dialog is gone.
    QVERIFY2(door->failures.isEmpty(), qPrintable(door->failures.join("; ")));
    QCOMPARE(door->modals, QStringList{"Preview"});
    QCOMPARE(door->lastSaveFilter, exportFilter(r.layout.exportFormats));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("PRODUTO X"));

    // No extension: the chosen filter's format is used and its extension added.
    door->setSaveFileName(m_dir.filePath("semext"));
    door->onModal("Preview", [](QDialog& d) { d.findChild<QPushButton*>("SaveButton")->click(); });
    preview(r.layout);
    // PDF is the first format on the list, so the name "semext" becomes "semext.pdf".
    QVERIFY(QFile::exists(m_dir.filePath("semext.pdf")));

    // A layout without formats offers no saving.
    r.layout.exportFormats.clear();
    door->onModal("Preview", [](QDialog& d) { QVERIFY(!d.findChild<QPushButton*>("SaveButton")->isVisible()); });
    preview(r.layout);
    QVERIFY2(door->failures.isEmpty(), qPrintable(door->failures.join("; ")));
    // Takes the scripted door out, so that later tests do not meet its script.
    pf::dialogs::install(nullptr);
}

void TestReport::previewNavigatesAndZooms()
{
    StockReport r;
    for (int i = 0; i < 150; ++i)
        r.add(QString::number(i), "X", "1", 1, 1);
    const PageModel m = r.layout.generate();
    const int n = m.pageCount();
    // With fewer than three pages, going back one from the last could not be told from going to
    // the first.
    QVERIFY(n >= 3);
    Preview p(m);
    p.resize(1200, 900);
    p.show();
    // Lets the pending show and resize events through first, because the page is fitted and drawn
    // in answer to them.
    QApplication::processEvents();
    auto* label = p.findChild<QLabel*>("PageLabel");
    auto* view = p.findChild<QLabel*>("PageView");
    auto* area = p.findChild<QScrollArea*>("PageArea");
    QCOMPARE(label->text(), QString("Página 1 de %1").arg(n));
    // Zoomed to the page width.
    const int pageWidthPx = view->pixmap().width() / view->pixmap().devicePixelRatio();
    // Fitted to the room with no scroll bar shown, whichever bars the page then needs.
    QVERIFY2(std::abs(pageWidthPx - (area->maximumViewportSize().width() - 24)) <= 2,
             qPrintable(QString("%1 / %2").arg(pageWidthPx).arg(area->maximumViewportSize().width())));
    QVERIFY(pageWidthPx <= area->viewport()->width());
    // Made narrower, the preview fits the page to its new room, not to the room it had.
    const QSize first = p.size();
    p.resize(first.width() - 200, first.height());
    QApplication::processEvents();
    const int narrowerPx = view->pixmap().width() / view->pixmap().devicePixelRatio();
    QVERIFY2(narrowerPx < pageWidthPx && std::abs(narrowerPx - (area->maximumViewportSize().width() - 24)) <= 2,
             qPrintable(QString("%1 / %2, before %3").arg(narrowerPx).arg(area->maximumViewportSize().width()).arg(pageWidthPx)));
    // And back: the first fit again.
    p.resize(first);
    QApplication::processEvents();
    QCOMPARE(int(view->pixmap().width() / view->pixmap().devicePixelRatio()), pageWidthPx);
    p.findChild<QPushButton*>("NextButton")->click();
    // currentPage() counts from 0 while the label counts from 1.
    QCOMPARE(p.currentPage(), 1);
    p.findChild<QPushButton*>("LastButton")->click();
    // Both marks are %1, so a single arg() puts the page count in both places: the last page of
    // all.
    QCOMPARE(label->text(), QString("Página %1 de %1").arg(n));
    QVERIFY(!p.findChild<QPushButton*>("NextButton")->isEnabled());
    p.findChild<QPushButton*>("PriorButton")->click();
    QCOMPARE(p.currentPage(), n - 2);
    p.findChild<QPushButton*>("FirstButton")->click();
    QCOMPARE(p.currentPage(), 0);
    const double s = p.pixelsPerMm();
    p.findChild<QPushButton*>("ZoomInButton")->click();
    QVERIFY(p.pixelsPerMm() > s);
    QVERIFY(view->pixmap().width() > pageWidthPx);
    // The first click may do no more than undo the step in; after the second the scale must lie
    // below where it began.
    p.findChild<QPushButton*>("ZoomOutButton")->click();
    p.findChild<QPushButton*>("ZoomOutButton")->click();
    QVERIFY(p.pixelsPerMm() < s);
}

void TestReport::previewDrawsOnlyWhenShown_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("page width") << int(PreviewZoom::PageWidth);
    QTest::newRow("whole page") << int(PreviewZoom::WholePage);
    QTest::newRow("100 %") << int(PreviewZoom::Percent100);
}

void TestReport::previewDrawsOnlyWhenShown()
{
    QFETCH(int, zoom);
    StockReport r;
    r.add("000001", "PARAFUSO", "1", 2, 3);
    PageModel m = r.layout.generate();
    m.zoom = PreviewZoom(zoom);
    Preview p(m);
    auto* view = p.findChild<QLabel*>("PageView");
    // Before it is shown the preview has drawn nothing, yet the label already knows page and
    // count.
    QVERIFY(view->pixmap().isNull());
    QCOMPARE(p.findChild<QLabel*>("PageLabel")->text(), QString("Página 1 de 1"));
    p.resize(900, 700);
    p.show();
    QApplication::processEvents();
    QVERIFY(!view->pixmap().isNull());
    // The page is drawn: not a blank image.
    const QImage img = view->pixmap().toImage();
    bool ink = false;
    // Looks at every second pixel in both directions and stops at the first dark one, which is
    // enough to tell a drawn page from a blank one.
    for (int y = 0; y < img.height() && !ink; y += 2)
        for (int x = 0; x < img.width() && !ink; x += 2)
            ink = qGray(img.pixel(x, y)) < 128;
    QVERIFY(ink);
}

// The main window keeps one preview for the reports opened over it: a second report, from
// another window, shows its own pages from the first page at the fitted zoom, with its own
// title and formats, and its focus not where the first report left it; the pages of a closed preview are freed, a preview opened from within one
// is another, and a report with no window keeps nothing.
void TestReport::previewIsKeptByTheMainWindow()
{
    auto* door = new ts::ScriptedDoor;
    pf::dialogs::install(std::unique_ptr<pf::dialogs::Door>(door));
    // Held by a pointer so that the test can destroy the main window at a chosen moment and see
    // which previews go with it.
    auto principal = std::make_unique<QWidget>();
    principal->resize(800, 600);
    principal->show();
    // Children of the main window, which deletes them; the references own nothing.
    auto& a = *new QDialog(principal.get());   // the report windows, owned by the main window
    auto& b = *new QDialog(principal.get());
    a.show();
    b.show();
    QApplication::processEvents();

    StockReport longo;
    for (int i = 0; i < 150; ++i)
        longo.add(QString::number(i), "X", "1", 1, 1);
    // One format here and none in the second report, so the save button must be shown for the
    // first and hidden for the second, although both use the same preview.
    longo.layout.exportFormats = {ExportFormat::Pdf};
    PageModel m1 = longo.layout.generate();
    m1.title = "Primeiro";
    const int paginas1 = m1.pageCount();
    QVERIFY(paginas1 >= 3);
    StockReport curto;
    curto.add("000001", "PARAFUSO", "1", 2, 3);
    curto.layout.exportFormats.clear();
    PageModel m2 = curto.layout.generate();
    m2.title.clear();   // the preview's own title

    // A QPointer turns null when its object is deleted, so it shows whether the preview was kept
    // or freed.
    QPointer<Preview> primeira;
    double escala = 0;
    door->onModal("Preview", [&](QDialog& d) {
        primeira = qobject_cast<Preview*>(&d);
        QCOMPARE(d.windowTitle(), QString("Primeiro"));
        QVERIFY(d.findChild<QPushButton*>("SaveButton")->isVisible());
        // The fitted scale is noted before the zoom changes. The steps below leave the preview on
        // the last page, zoomed in and with the focus on its close button, and none of that may
        // reach the second report.
        escala = primeira->pixelsPerMm();
        d.findChild<QPushButton*>("LastButton")->click();
        d.findChild<QPushButton*>("ZoomInButton")->click();
        QCOMPARE(primeira->currentPage(), paginas1 - 1);
        QVERIFY(!d.findChild<QLabel*>("PageView")->pixmap().isNull());
        d.findChild<QPushButton*>("CloseButton")->setFocus();
        QCOMPARE(d.focusWidget(), d.findChild<QPushButton*>("CloseButton"));
    });
    previewModel(std::move(m1), &a);
    QVERIFY(primeira);
    // The report was opened from window a, but the preview belongs to the main window above it.
    // That is how it can serve window b later.
    QCOMPARE(primeira->parentWidget(), principal.get());
    QVERIFY(!primeira->isVisible());
    // The preview object lives on, hidden, but gives up its pages and its drawn image.
    QCOMPARE(primeira->model().pageCount(), 0);
    QVERIFY(primeira->findChild<QLabel*>("PageView")->pixmap().isNull());

    QPointer<Preview> aninhada;
    door->onModal("Preview", [&](QDialog& d) {
        QCOMPARE(&d, primeira.data());
        QCOMPARE(d.windowTitle(), QString("Visualização do relatório"));
        QVERIFY(!d.findChild<QPushButton*>("SaveButton")->isVisible());
        QCOMPARE(primeira->currentPage(), 0);
        QCOMPARE(primeira->model().pageCount(), m2.pageCount());
        QCOMPARE(d.findChild<QLabel*>("PageLabel")->text(), QString("Página 1 de 1"));
        QVERIFY(d.focusWidget() != d.findChild<QPushButton*>("CloseButton"));
        // Fitted again as a new preview fits, not at the zoom the first report was left at.
        QCOMPARE(primeira->pixelsPerMm(), escala);
        // Window handles exist only once a native window has been made, hence the check. The
        // preview must stand over the window that asked for it now, though its parent is still the
        // main window.
        if (d.windowHandle() && b.windowHandle())
            QCOMPARE(d.windowHandle()->transientParent(), b.windowHandle());
        // Scripts a preview opened while this one is on screen. It has to be a different object,
        // and the outer one must still hold its pages afterwards.
        door->onModal("Preview", [&](QDialog& e) { aninhada = qobject_cast<Preview*>(&e); });
        previewModel(m2, &b);
        QVERIFY(aninhada && aninhada.data() != primeira.data());
        QCOMPARE(primeira->model().pageCount(), m2.pageCount());
    });
    previewModel(m2, &b);
    QVERIFY2(door->failures.isEmpty(), qPrintable(door->failures.join("; ")));
    // The first report, the second and the one opened inside it.
    QCOMPARE(door->modals.size(), 3);

    // With no window: a preview of its own, gone with the report.
    door->onModal("Preview", [](QDialog&) {});
    previewModel(m2, nullptr);
    // A preview left over without a parent would turn up among the top-level windows. Those with a
    // parent are the ones the main window keeps.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Preview*>(w) || w->parentWidget());

    // Destroying the main window deletes its children, so both pointers must now be null.
    principal.reset();
    QVERIFY(!primeira);
    QVERIFY(!aninhada);
    pf::dialogs::install(nullptr);
}

// As in the program: a report window runs modally over the main window and opens its preview
// modally twice through the program's own door. The kept preview, a child of the main window,
// must take the clicks (not be blocked by the report window) and be the same both times.
void TestReport::keptPreviewTakesTheClicksOverAModalWindow()
{
    pf::dialogs::install(nullptr);
    QWidget principal;
    principal.resize(800, 600);
    principal.show();
    auto* janela = new QDialog(&principal);
    StockReport r;
    r.add("000001", "PARAFUSO", "1", 2, 3);
    const PageModel m = r.layout.generate();
    QList<Preview*> vistas;
    bool bloqueada = false;
    // Closes the active preview as a user would. If no preview is active it does nothing, and the
    // count of vistas at the end shows the gap.
    const auto fechaPeloBotao = [&] {
        auto* p = qobject_cast<Preview*>(QApplication::activeModalWidget());
        if (!p)
            return;
        vistas << p;
        // A click the window does not take leaves it open: it is closed here instead.
        QTimer::singleShot(3000, p, [p, &bloqueada] {
            if (p->isVisible()) {
                bloqueada = true;
                p->reject();
            }
        });
        // Through the window system, which holds back a blocked window's clicks.
        auto* fechar = p->findChild<QPushButton*>("CloseButton");
        // The click goes to the native window at the button's position. Sent straight to the
        // button, it would get past the modal blocking that this test is about.
        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, fechar->mapTo(p, fechar->rect().center()));
    };
    QTimer::singleShot(0, janela, [&] {
        for (int i = 0; i < 2; ++i) {
            // previewModel() does not return until the preview closes, so the click is timed
            // beforehand and fires inside the preview's own event loop.
            QTimer::singleShot(50, fechaPeloBotao);
            previewModel(m, janela);
        }
        janela->accept();
    });
    janela->exec();
    QCOMPARE(vistas.size(), 2);
    // The same object both times: the second report reused the preview kept from the first.
    QCOMPARE(vistas[0], vistas[1]);
    QVERIFY(!bloqueada);
}

void TestReport::code39Decodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("module");
    // A module of 0 lets the bars fill the width given to the item. With any other value the
    // module sets the width, and the item is given none.
    QTest::newRow("digits, fitted") << "000123" << 0.0;
    QTest::newRow("letters, module") << "AB-12 X" << 0.3;
    QTest::newRow("asterisks stripped") << "*000456*" << 0.25;
}

void TestReport::code39Decodes()
{
    QFETCH(QString, code);
    QFETCH(double, module);
    const QString zbarimg = tool("zbarimg");
    QVERIFY2(!zbarimg.isEmpty(), "zbar-tools (zbarimg) must be installed");
    Layout l;
    l.page = PageSetup::custom(110.33125, 63.5).setMargins(5, 5, 5, 5);
    Band& t = l.titleBand(40);
    Item* bc = t.addBarcode39(5, 5, module > 0 ? 0 : 80, 15, code);
    bc->setModule(module);
    const PageModel m = l.generate();
    int bars = 0;
    double right = 0;
    for (const PageItem& it : m.pages[0].items)
        for (const QRectF& bar : barRects(it)) {
            ++bars;
            right = std::max(right, bar.right());
            // Every bar takes the full height given to the item.
            QCOMPARE(bar.height(), 15.0);
        }
    QString plain = code;
    plain.remove('*');
    // Each Code 39 character has five bars; start and stop add two characters.
    QCOMPARE(bars, 5 * (int(plain.size()) + 2));
    // The fitted symbol must fill its room exactly: 5 mm margin, 5 mm offset and 80 mm width end
    // at 90 mm.
    if (module == 0)
        QVERIFY(std::abs(right - (5 + 5 + 80)) < 0.01);
    const QString png = m_dir.filePath("bar.png");
    QVERIFY(renderPageImage(m, 0, 300).save(png));
    int rc = -1;
    // The option --raw prints the decoded text without the name of the code type, and -q leaves
    // out the statistics. The start and stop characters are not part of the text.
    const QString out = QString::fromUtf8(run(zbarimg, {"--raw", "-q", png}, &rc)).trimmed();
    QCOMPARE(rc, 0);
    QCOMPARE(out, plain);
}

void TestReport::code39RefusesInvalidText()
{
    QVERIFY(code39Bars("000123").ok);
    // Neither an empty text nor one with a character outside Code 39 makes a symbol. In a report
    // such an item puts no bars on the page, and generating still goes through.
    QVERIFY(!code39Bars("").ok);
    QVERIFY(!code39Bars("AÇ").ok);
    Layout l;
    l.titleBand(20).addBarcode39(0, 0, 50, 10, "AÇ");
    const PageModel m = l.generate();   // held: the loop must not walk a destroyed model
    for (const PageItem& it : m.pages[0].items)
        QVERIFY(it.kind != PageItem::Kind::Bar);
}

// The symbol put together from each character's bars, against zint's own of the whole text.
void TestReport::code39ComposedIsZintsWholeSymbol_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("product code") << "000123";
    QTest::newRow("with stars and blanks") << "  *AB-12*  ";
    QTest::newRow("every symbol") << "-. $/+%";
    QTest::newRow("lower case") << "abc xyz";
    QTest::newRow("one character") << "Z";
    // Asterisks at the ends are the start and stop marks; this row has one in the middle of the
    // text.
    QTest::newRow("refused inside") << "12*34";
    QTest::newRow("outside Latin-1") << "A\u03A9";
    QTest::newRow("cedilla") << "AÇ";
    QTest::newRow("forty") << QString(40, QLatin1Char('7'));
    QTest::newRow("forty-one, zint's") << QString(41, QLatin1Char('7'));
    QTest::newRow("too long for zint") << QString(200, QLatin1Char('A'));
    const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    // A fixed seed gives the same texts on every run, so a failing row can be repeated.
    QRandomGenerator rng(39);
    for (int i = 0; i < 30; ++i) {
        QString t;
        // Lengths run from 1 to 20, as bounded(20) gives 0 to 19.
        for (int n = 1 + rng.bounded(20); n > 0; --n)
            t += set.at(rng.bounded(int(set.size())));
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << t;
    }
}

void TestReport::code39ComposedIsZintsWholeSymbol()
{
    QFETCH(QString, text);
    // Each Latin-1 character alone first, so that the characters' bars are all taken.
    for (int c = 0x20; c <= 0xFF; ++c) {
        const QString one{QChar(char16_t(c))};
        // Both ways must agree on what they refuse as well as on the bars, so characters outside
        // Code 39 stay in the loop.
        const Code39Bars a = code39Bars(one), b = code39BarsWhole(one);
        QCOMPARE(a.ok, b.ok);
        QCOMPARE(a.bars, b.bars);
    }
    const Code39Bars a = code39Bars(text);
    const Code39Bars b = code39BarsWhole(text);
    QCOMPARE(a.ok, b.ok);
    QCOMPARE(a.error, b.error);
    QCOMPARE(a.widthModules, b.widthModules);
    QCOMPARE(a.bars, b.bars);
    // The measure alone says the same, without bars.
    const Code39Bars m = code39Measure(text);
    QCOMPARE(m.ok, b.ok);
    QCOMPARE(m.error, b.error);
    QCOMPARE(m.widthModules, b.widthModules);
    QVERIFY(m.bars.isEmpty());
}

void TestReport::printingWithoutPrinterSaysSo()
{
    StockReport r;
    const PageModel m = r.layout.generate();
    QString error;
    // A default QPrinterInfo stands for no printer, so the result does not depend on what the
    // machine has installed.
    QVERIFY(!printModel(m, &error, QPrinterInfo()));
    QCOMPARE(error, QString("Nenhuma impressora instalada."));

    // The preview shows the failure through the dialogs door.
    auto* door = new ts::ScriptedDoor;
    pf::dialogs::install(std::unique_ptr<pf::dialogs::Door>(door));
    door->expectMessage("Nenhuma impressora instalada.");
    Preview p(m);
    // The print button calls this function, which is replaced so that the click reaches no real
    // printer and meets the same refusal as above.
    p.printer = [](const PageModel& model, QString* err) { return printModel(model, err, QPrinterInfo()); };
    p.findChild<QPushButton*>("PrintButton")->click();
    QVERIFY2(door->failures.isEmpty(), qPrintable(door->failures.join("; ")));
    // Nothing pending means that the expected message was really shown; the lack of failures alone
    // would not prove it.
    QVERIFY(door->pending().isEmpty());
    QCOMPARE(door->messages.value(0).icon, QMessageBox::Warning);
    pf::dialogs::install(nullptr);
}

void TestReport::renderLooksLikeReport()
{
    StockReport r;
    r.add("000012", "PRODUTO X", "000001", 2, 14);
    r.add("000013", "PRODUTO Y", "000001", 1, 1.5);
    r.add("000020", "PRODUTO Z", "000002", 10, 100);
    Band& s = r.layout.summary();
    // The summary was made 8 mm high. The symbol runs from 10 to 22 mm below its top, so the band
    // has to grow to hold it.
    s.height = 30;
    s.addBarcode39(0, 10, 0, 12, "000123")->setModule(0.3);
    s.frame = FrameAll;
    const PageModel m = r.layout.generate();
    const QImage img = renderPageImage(m, 0, 100);
    // Letter at 100 dpi: 850 x 1100 pixels.
    QCOMPARE(img.size(), QSize(qRound(215.9 / 25.4 * 100), qRound(279.4 / 25.4 * 100)));
    const QString path = m_dir.filePath("page.png");
    QVERIFY(img.save(path));
    // REPORT_KEEP_DIR keeps the page and its exports for a look by eye.
    const QString keep = qEnvironmentVariable("REPORT_KEEP_DIR");
    if (!keep.isEmpty()) {
        img.save(keep + "/page.png");
        for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Html})
            QVERIFY(exportModel(f, m, keep + "/page." + formatExtension(f)));
    }
    // Ink at the title (top margin, centre) and nothing in the left margin.
    auto inkIn = [&img](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // At 100 dpi a pixel is 0.254 mm, so this strip runs from about 51 to 152 mm across and from
    // 10 to 16.5 mm down, where the title stands. The strip below is the first 9 mm of the page
    // over its whole height.
    QVERIFY(inkIn(QRect(200, 40, 400, 25)));
    QVERIFY(!inkIn(QRect(0, 0, 35, img.height() - 1)));
}

namespace {

// The pages written as a PDF at a given resolution (the device the painter draws on) and read
// back by pdftotext, one line a text.
QString pdfAt(const PageModel& m, int dpi, const QString& path)
{
    {
        // The inner block ends the painter and then the writer, which completes the file before
        // pdftotext reads it. Only the first page is drawn.
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        writer.setPageLayout(pageLayoutOf(m));
        QPainter painter(&writer);
        renderPage(painter, m, 0);
    }
    return QString::fromUtf8(run(tool("pdftotext"), {"-raw", path, "-"}));
}

// The rightmost column with ink in a strip of a picture, in millimetres.
double rightmostInkMm(const QImage& img, double dpi, const QRectF& stripMm)
{
    // Pixels per millimetre. The strip is cut off at the picture's lower and right edges, so a
    // strip that reaches past them reads no pixel outside.
    const double px = dpi / 25.4;
    int right = -1;
    for (int y = int(stripMm.top() * px); y <= int(stripMm.bottom() * px) && y < img.height(); ++y)
        for (int x = int(stripMm.left() * px); x <= int(stripMm.right() * px) && x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 140)
                right = std::max(right, x);
    // Gives the right-hand edge of the last inked pixel, hence the added 1: at 254 dpi, 10 pixels
    // to the millimetre, column 99 gives 10 mm. A strip without ink gives -1.
    return right < 0 ? -1 : (right + 1) / px;
}

// A dot is 0.35 mm at 72 dpi and 0.04 mm at 600. Character widths rounded to whole dots would
// drift most at the coarse end, so a layout that depends on the device shows up there.
const int kResolutions[] = {72, 96, 110, 150, 200, 300, 600};

} // namespace

void TestReport::sizedTextsWholeAtEveryResolution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Font>("font");
    QTest::newRow("order title") << "PEDIDO DE COMPRAS" << arial(13, true);
    QTest::newRow("exit order") << "ORDEM DE SAIDA DE MERCADORIAS" << arial(12, true);
    QTest::newRow("caption") << "ENDEREÇO" << arial(8);
    QTest::newRow("time") << "15/06/26 10:30:15" << arial(8);
    QTest::newRow("kit list title") << "Controle de Estoque - Listagem de KITS" << arial(13, true);
    QTest::newRow("label price") << "000123 - R$ 2,00" << arial(7);
    QTest::newRow("fixed pitch") << "Controle de Estoque - Tabela de Venda" << mono(8);
}

// An item sized to its own text prints every character, in the PDF and in pictures at any
// resolution; texts are laid out as measured, whatever the device.
void TestReport::sizedTextsWholeAtEveryResolution()
{
    QFETCH(QString, text);
    QFETCH(Font, font);
    QVERIFY2(!tool("pdftotext").isEmpty(), "poppler-utils (pdftotext) must be installed");
    Layout l;
    l.page = PageSetup::a4();
    // No width is given, so the item is as wide as its text was measured.
    l.titleBand(20).addText(15, 5, text, font);
    l.titleBand().addText(15 + textSizeMm(text, font).width() + 0.3, 5, "|", font);   // the next column, close by
    const PageModel m = l.generate();
    const PageItem& it = m.pages[0].items[0];
    QVERIFY(it.whole);
    for (const int dpi : kResolutions) {
        const QString lido = pdfAt(m, dpi, m_dir.filePath(QString("sized%1.pdf").arg(dpi)));
        QVERIFY2(lido.contains(text), qPrintable(QString("%1 dpi: %2").arg(dpi).arg(lido)));
        // The last character's ink stands where the page model measured it.
        const QImage img = renderPageImage(m, 0, dpi);
        // The width of the text without its last character is where that character begins.
        const double lastStart = it.rect.left() + textSizeMm(text.chopped(1), font).width();
        const double ink = rightmostInkMm(img, dpi, QRectF(it.rect.left(), it.rect.top(), it.rect.width(), it.rect.height()));
        // The ink must pass the start of the last character, so it was drawn, and may run past the
        // item by no more than one dot and 0.15 mm: 0.5 mm at 72 dpi, 0.19 mm at 600.
        QVERIFY2(ink > lastStart + 0.1 && ink <= it.rect.right() + 25.4 / dpi + 0.15,
                 qPrintable(QString("%1 dpi: ink to %2 mm, last character from %3 to %4 mm")
                                .arg(dpi).arg(ink).arg(lastStart).arg(it.rect.right())));
    }
}

// A text held to a column too narrow for it loses the same characters on every device.
void TestReport::heldTextsCutAlikeAtEveryResolution()
{
    const QString nome = "WALDEMAR MOURAO DA SILVA";
    const Font f = arial(10);
    Layout l;
    l.page = PageSetup::a4();
    // The D would run 0.3 mm into the next column.
    const double w = textSizeMm("WALDEMAR MOURAO D", f).width() - 0.3;
    l.titleBand(20).addText(0, 5, nome, f, Align::Left, w);
    const PageModel m = l.generate();
    QVERIFY(!m.pages[0].items[0].whole);
    for (const int dpi : kResolutions) {
        const QString lido = pdfAt(m, dpi, m_dir.filePath(QString("held%1.pdf").arg(dpi))).trimmed();
        // The D goes as a whole character and is not cut through. The blank before it is trimmed
        // here.
        QCOMPARE(lido, QString("WALDEMAR MOURAO"));
    }
}

void TestReport::wholeCodeStepsItsFontDown_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("smaller");
    // The same 13 digits fit at 10 points in 28 mm and not in 24 mm, so the first row must keep
    // its font and the second must not.
    QTest::newRow("fits") << "7891234567895" << 28.0 << false;
    QTest::newRow("13 digits in 24 mm") << "7891234567895" << 24.0 << true;
    QTest::newRow("widest characters") << QString(14, QChar('@')) << 22.0 << true;
}

// A code in a column too narrow keeps every character in a smaller font that fits.
void TestReport::wholeCodeStepsItsFontDown()
{
    QFETCH(QString, code);
    QFETCH(double, width);
    QFETCH(bool, smaller);
    MemoryRowSource rows{{"CODIGO", "NOME"}};
    rows.addRow(QVariantList{code, "NOME LONGO DEMAIS PARA A COLUNA"});
    Layout l;
    l.setSource(&rows);
    Band& d = l.detail(6);
    // setWhole() asks for every character to be kept, at the cost of a smaller font. The name
    // beside it lacks the call and is cut to its 20 mm instead.
    d.addField(0, 0, width, "CODIGO", arial(10), Align::Right)->setWhole();
    d.addField(width + 1, 0, 20, "NOME", arial(10));
    const PageModel m = l.generate();
    const PageItem& it = m.pages[0].items[0];
    QCOMPARE(it.text, code);
    QVERIFY(it.whole);
    QCOMPARE(it.font.points < 10, smaller);
    // Measured again with the font that was chosen, since that is the size the text prints at.
    QVERIFY(textSizeMm(code, it.font).width() <= width);
    // Whole in the PDF, next to the name cut to its column.
    const QString lido = pdfAt(m, 600, m_dir.filePath("code.pdf"));
    QVERIFY2(lido.contains(code), qPrintable(lido));
    QVERIFY2(!lido.contains("NOME LONGO DEMAIS PARA A COLUNA"), qPrintable(lido));
}

void TestReport::pagesKeepTheirOwnWidthAndLength_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("pdfSize");
    // Wider than long but not marked as turned: the orientation must not be guessed from the
    // sides. 99.21875 mm are 281 points.
    QTest::newRow("short label sheet, wider than long") << QSizeF(210, 99.21875) << false << "595 x 281 pts";
    QTest::newRow("label-printer label") << QSizeF(110.33125, 63.5) << false << "313 x 180 pts";
    QTest::newRow("A4 portrait") << QSizeF(210, 297) << false << "595 x 842 pts (A4)";
    // The paper is given upright and landscape turns it, so the page comes out as 792 x 612
    // points.
    QTest::newRow("Letter turned") << QSizeF(215.9, 279.4) << true << "792 x 612 pts (letter)";
}

// A page goes out with its own width and length: portrait unless the layout turned the paper.
void TestReport::pagesKeepTheirOwnWidthAndLength()
{
    QFETCH(QSizeF, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, pdfSize);
    Layout l;
    l.page = PageSetup::custom(paper.width(), paper.height()).setMargins(5, 5, 5, 5);
    l.page.landscape = landscape;
    l.titleBand(10).addText(0, 0, "ETIQUETA", arial(8));
    const PageModel m = l.generate();
    const QPageLayout pl = pageLayoutOf(m);
    QCOMPARE(pl.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QSizeF full = pl.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(std::abs(full.width() - m.pageSizeMm.width()) < 0.05 && std::abs(full.height() - m.pageSizeMm.height()) < 0.05,
             qPrintable(QString("%1 x %2").arg(full.width()).arg(full.height())));
    // What a printer is asked for: the paper as it stands, and the same in the saved PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = m_dir.filePath("page.pdf");
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    QVERIFY(printer.setPageLayout(pl));
    QCOMPARE(printer.pageLayout().orientation(), pl.orientation());
    // The printer must take over the size as it is, without swapping the sides or choosing a
    // standard paper near it.
    QCOMPARE(printer.pageLayout().fullRect(QPageLayout::Millimeter).size(), full);
    QString error;
    QVERIFY2(exportPdf(m, path, &error), qPrintable(error));
    const QString info = QString::fromUtf8(run(tool("pdfinfo"), {path}));
    QVERIFY2(info.contains("Page size:       " + pdfSize), qPrintable(info));
    // The page has its real width and length and is not an upright page with a rotation mark.
    QVERIFY2(info.contains("Page rot:        0"), qPrintable(info));
}

// A symbol of fixed bars given a width keeps within it: a long text gets narrower bars.
void TestReport::symbolHeldToItsRoom()
{
    Layout l;
    l.page = PageSetup::a4();
    Band& t = l.titleBand(30);
    // The arguments are left, top, module, height and text; the width set on the item afterwards
    // is the room the symbol has to keep to. At 0.25 mm a module, 26 mm hold 104 modules: enough
    // for the six digits, not for the fourteen of the next symbol.
    t.addBarcode39Sized(0, 0, 0.25, 10, "000123")->rect.setWidth(26);
    t.addBarcode39Sized(0, 15, 0.25, 10, "78912345678951")->rect.setWidth(26);
    const PageModel m = l.generate();
    QList<const PageItem*> symbols;
    for (const PageItem& it : m.pages[0].items)
        if (it.kind == PageItem::Kind::Bar)
            symbols << &it;
    QCOMPARE(symbols.size(), 2);
    // For a symbol, number holds the module width that was really used.
    QCOMPARE(symbols[0]->number, 0.25);               // fits: the bars as asked
    QVERIFY(symbols[1]->number < 0.25);               // too long: narrower bars
    QVERIFY(symbols[1]->rect.width() <= 26 + 1e-9);
    // Narrower bars do not make the symbol lower.
    QCOMPARE(symbols[1]->rect.height(), 10.0);
    QVERIFY(!code39Bars("ab12").ok);                  // small letters are outside Code 39
    QVERIFY(!code39Bars("AB12x").ok);
    QVERIFY(code39Bars("AB12").ok);
}

// A 14-character symbol with narrower bars still reads at 300 dpi, down to a narrow bar of one
// dot (ESTOQUE_CODE_TABLE=1 prints the narrowest module that reads).
void TestReport::narrowModulesDecodeAt300Dpi()
{
    QVERIFY2(!tool("zbarimg").isEmpty(), "zbar-tools (zbarimg) must be installed");
    const QString code = "78912345678951";
    double narrowest = 0;
    QStringList seen;
    // Counts in hundredths of a millimetre, from 0.20 down to 0.08, so that no rounding builds up
    // from step to step.
    for (int k = 20; k >= 8; --k) {
        const double module = k / 100.0;
        Layout l;
        l.page = PageSetup::custom(80, 30).setMargins(0, 0, 0, 0);
        l.titleBand(30).addBarcode39Sized(5, 5, module, 10, code);
        const PageModel m = l.generate();
        const QString png = m_dir.filePath(QString("narrow%1.png").arg(k));
        QVERIFY(renderPageImage(m, 0, 300).save(png));
        const QString out = QString::fromUtf8(run(tool("zbarimg"), {"--raw", "-q", png})).trimmed();
        // Keeps the result of every width, so that a failure shows where reading began to break
        // down.
        seen << QString("%1 mm: %2").arg(module).arg(out.isEmpty() ? "-" : out);
        // At 300 dpi a dot is 0.085 mm. A module of 0.09 mm is 1.06 dots and has to read; 0.08 mm
        // is 0.94 dots and may fail without failing the test.
        if (out == code)
            narrowest = module;
        else if (module * 300 / 25.4 >= 1)   // a narrow bar of one dot or more
            QFAIL(qPrintable(seen.join("; ")));
    }
    if (qEnvironmentVariableIsSet("ESTOQUE_CODE_TABLE"))
        qInfo("narrowest module read at 300 dpi: %g mm (%s)", narrowest, qPrintable(seen.join("; ")));
    // At least 0.09 mm must have been read; 0.08 mm is welcome but not required.
    QVERIFY(narrowest > 0 && narrowest <= 0.09);
}

// Starts the tests under a full application object, as the preview tests use widgets. The moc
// output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
