/*
 * Checks product bar code labels end to end: the layout files and their editors, the two sheet
 * windows, the label-printer window and the menu items that open them. A typical test inserts
 * products, presses a window's button and examines the page model that comes out. For the sheets
 * roda() catches the preview dialog, while for the label printer impressora() takes the place of
 * the printing call. Labels and bars are recovered from the model by position, and zbarimg and the
 * poppler tools read pictures and PDFs back. Handlers for dialogs, messages and printing go in
 * before the click that sets them off.
 */
#include "ListagemTeste.h"
#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"
#include "reports/MoldeEtiqueta.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitAjuEti1.h"
#include "reports/UnitAjuEti2.h"
#include "reports/UnitArgQui.h"
#include "reports/UnitEtiqBar.h"
#include "reports/UnitEtiqSimpQui.h"
#include "reports/UnitEtiqSimples.h"
#include "reports/UnitEtiqueta.h"
#include "reports/UnitEtiqueta2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace pf::report;
using etiqueta::mm;

namespace {

// Pads with zeros to six digits, so codigo(101) gives "000101". With equal lengths the codes sort
// as texts in the same order as their numbers, which the range tests rely on.
QString codigo(int n)
{
    return QString("%1").arg(n, 6, 10, QChar('0'));
}

// Products 000101 ... in code order (inserted in another order), named after their code.
void produtos(int quantos, int primeiro = 101)
{
    // Counts down so that the highest code is inserted first; a window that took insertion order
    // for code order would then fail. The price follows the position: 10 for the first product, 11
    // for the next, which largeSheetPdf expects again on the labels.
    for (int i = quantos - 1; i >= 0; --i)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, VALOR) VALUES (?, ?, ?, ?)",
                 {primeiro + i, codigo(primeiro + i), "PRODUTO " + codigo(primeiro + i), 10.0 + i});
}

// Inserts one product with free code and name. Leaving valor out binds an invalid QVariant, the
// case of a product without a price.
void produto(int id, const QString& cod, const QString& nome, const QVariant& valor = QVariant())
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, VALOR) VALUES (?, ?, ?, ?)", {id, cod, nome, valor});
}

// Puts a layout file in the settings folder under exactly the name given, so tests can vary its
// letter case. The file is opened without text mode, which keeps the CRLF and BOM bytes as
// written, and the QFile destructor closes it before the code under test reads it. A failing
// QVERIFY leaves just this helper: the test is marked failed but its next statements still run.
void escreve(const QString& nome, const QByteArray& conteudo)
{
    QFile f(QDir(pf::settingsDir()).filePath(nome));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// Looks the file up through pf::settingsFile rather than by joining the path, so "etiqueta1.INI"
// also finds a file stored as "ETIQUETA1.INI". The marker text tells a file that isn't there from
// an empty one.
QByteArray conteudo(const QString& nome)
{
    QFile f(pf::settingsFile(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives an empty string when the program isn't on the PATH; initTestCase() stops the run in that
// case.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs a program to its end and returns its standard output alone. The marker comes back after 60
// seconds or when the program can't start, and as no test expects that text, the comparison that
// follows fails and shows it.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished blocks without needing an event loop, so the helper can also be used in the
    // middle of a test step.
    if (!p.waitForFinished(60000))
        return QByteArray("<<did not finish>>");
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// What zbarimg reads in a picture (one symbol a line).
QStringList decodifica(const QImage& img, const QString& arquivo)
{
    // zbarimg takes its picture from a file, hence the detour through arquivo. A failed save
    // returns a text that matches no code instead of looking like an unreadable symbol.
    if (!img.save(arquivo))
        return {"<<not saved>>"};
    // --raw leaves out the symbology prefix, so a line is the bare code. trimmed() drops the final
    // newline, and would also drop blanks at either end of a code; the tests' code with a blank
    // has it in the middle.
    const QString out = QString::fromUtf8(run(tool("zbarimg"), {"--raw", "-q", arquivo})).trimmed();
    // An empty output is turned into an empty list, because splitting it would give one empty
    // entry and "nothing read" would count as one symbol.
    return out.isEmpty() ? QStringList() : out.split('\n');
}

// The work table's columns as texts: per row, "code/name/price" of columns 1 to 5.
QList<QStringList> tabela(pf::DataSet& t)
{
    // Walks the table with its own cursor and leaves it at the end. Five columns are read for both
    // sheets, though the large one fills four at most. A cell with no product becomes "//": three
    // empty texts and the two slashes between them.
    QList<QStringList> out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList linha;
        for (int c = 1; c <= 5; ++c)
            linha << t.value(etiqueta::campoCodigo(c)).toString() + "/" + t.value(etiqueta::campoNome(c)).toString() +
                         "/" + t.value(etiqueta::campoPreco(c)).toString();
        out << linha;
    }
    return out;
}

// A label on a page: the texts at its top-left, by their offset from the row's top.
struct Etiqueta {
    int page = 0;
    double x = 0, y = 0;   // the first text's left and top, mm from the paper's corner
    QString texto;         // the name (sheets) or the firm (label printer)
    QString linha2;        // the code line (large), empty for the small labels
};

// The labels of a sheet, page by page, top to bottom, left to right: a label is a text at
// the name offset of a row with, for the large ones, the code line 13 px below it.
QList<Etiqueta> etiquetas(const PageModel& m, bool comLinha2)
{
    // Works in two steps: the texts of a page are sorted into reading order, then each one not yet
    // used starts a label and, for large labels, claims its code line. The pointers lead into
    // m.pages, so the model must outlive the call, while the returned labels hold copies.
    QList<Etiqueta> out;
    for (int p = 0; p < m.pageCount(); ++p) {
        QList<const PageItem*> textos;
        for (const PageItem& it : m.pages[p].items)
            if (it.kind == PageItem::Kind::Text)
                textos << &it;
        // Heights within 0.01 mm count as the same row. They are sums of converted pixels, and
        // without the tolerance a rounding difference could order two labels of one row by height
        // instead of from left to right.
        std::stable_sort(textos.begin(), textos.end(), [](const PageItem* a, const PageItem* b) {
            return std::abs(a->rect.y() - b->rect.y()) > 0.01 ? a->rect.y() < b->rect.y() : a->rect.x() < b->rect.x();
        });
        // Holds the texts already given to a label. Without it a code line would come up later in
        // the loop and be counted as a label of its own.
        QSet<const PageItem*> usados;
        for (const PageItem* t : textos) {
            if (usados.contains(t))
                continue;
            // The name lies above its code line, so the sort brings it first and it is the one
            // that opens the label.
            Etiqueta e{p, t->rect.x(), t->rect.y(), t->text, {}};
            usados << t;
            if (comLinha2)
                for (const PageItem* u : textos)
                    if (!usados.contains(u) && std::abs(u->rect.x() - t->rect.x()) < 0.01 &&
                        std::abs(u->rect.y() - t->rect.y() - mm(13)) < 0.01) {
                        // A match needs the same left and a top exactly 13 px (3.44 mm) lower.
                        // When none is found linha2 stays empty, and the label is still returned
                        // so that the comparison can show it.
                        e.linha2 = u->text;
                        usados << u;
                        break;
                    }
            out << e;
        }
    }
    return out;
}

// Counts single bars, not symbols. A Code 39 character has five bars, so a symbol of n characters
// with its start and stop adds (n + 2) x 5: six digits give 40.
int barras(const PageModel& m)
{
    int n = 0;
    for (const Page& p : m.pages)
        for (const PageItem& it : p.items)
            n += int(barRects(it).size());
    return n;
}

// What one press of "Confirmar" led to, copied while the preview was open so that the tests can
// examine it after the dialog has gone. With previews still at 0 the other fields hold just their
// starting values.
struct Corrida {
    PageModel modelo;
    QList<QStringList> linhas;   // the work table when the preview opened
    bool confirmarHabilitado = true;
    int previews = 0;
};

// Presses "Confirmar" on a label sheet window and keeps what its preview shows.
template <class Janela> std::shared_ptr<Corrida> roda(ts::Env& env, Janela& w)
{
    // Shared with the handler below, which keeps its own reference. The window is captured as a
    // plain pointer, so the handler may run only while that window is alive.
    auto r = std::make_shared<Corrida>();
    Janela* janela = &w;
    // Registered before the click, since the preview opens and closes inside it. The template asks
    // of a window no more than the members Table1 and BitBtn2, which is why both sheet windows can
    // use it without a common base.
    env.door().onModal("Preview", [r, janela](QDialog& d) {
        auto* p = qobject_cast<pf::report::Preview*>(&d);
        // Returns from the handler alone. The Corrida then reports no preview and an empty model,
        // and the test's own comparisons fail next.
        QVERIFY(p);
        r->modelo = p->model();
        r->linhas = tabela(janela->Table1);
        // Read at this moment on purpose: the large window is expected to have its button disabled
        // while the preview is open, the small one to have it enabled.
        r->confirmarHabilitado = janela->BitBtn2->isEnabled();
        ++r->previews;
        d.accept();
    });
    ts::click(w.BitBtn2);
    return r;
}

} // namespace

// QtTest runs the private slots in the order they are declared and calls a "_data" slot first to
// fill the rows of the test with the same name. init() and cleanup() surround each row, so a row
// starts with a new ts::Env. m_tmp lasts for the whole run instead: picture names are shared
// between tests and rows, and a repeated name overwrites the earlier picture.
class TstEtiquetas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutFilesFallbacks_data();
    void layoutFilesFallbacks();
    void largeEditorDefaultsRestoreConfirm();
    void largeEditorShortFile();
    void smallEditorDefaultsPlaceNextLabels();
    void editorReturnWritesNothing();

    void largeWindowOpens();
    void largeWindowRangeWalksIndexes();
    void largeCodeFieldRule_data();
    void largeCodeFieldRule();
    void largeRowsAndColumns_data();
    void largeRowsAndColumns();
    void largePrice_data();
    void largePrice();
    void smallWindowOpens();
    void smallRowsAndColumns_data();
    void smallRowsAndColumns();
    void smallRangeComparesTexts();
    void codeOutsideCode39PrintsTextsWithoutBars();
    void largeSheetPdf_data();
    void largeSheetPdf();
    void smallSheetPdf();
    void smallLongCodesKeepToTheirLabels_data();
    void smallLongCodesKeepToTheirLabels();
    void layoutFiguresBeyondThePage_data();
    void layoutFiguresBeyondThePage();

    void printerWindowOpens();
    void printerPrintsOneLabelPerProduct();
    void printerEmptyRangeSaysSo();
    void printerFailureKeepsWindow();
    void printerPickerButtons();
    void labelsGoOutOnTheirOwnPaper();
    void menuOpensLabelWindows_data();
    void menuOpensLabelWindows();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();

private:
    std::unique_ptr<ts::Env> m_env;
    QTemporaryDir m_tmp;
};

void TstEtiquetas::initTestCase()
{
    // The expected prices, such as "R$ 12,50", are written with the Brazilian decimal comma, so
    // the result must not depend on the machine's own locale.
    pf::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The limit is in megabytes. An A4 page at 600 dpi is about 4961 x 7016 pixels, some 133 MB at
    // four bytes each; past the limit the picture loads as null and the PDF tests fail at
    // isNull().
    QImageReader::setAllocationLimit(1024);   // whole A4 pages at 600 dpi
    // A failure here ends the run before the first test, which is clearer than a row of bar code
    // tests that read nothing.
    QVERIFY2(!tool("zbarimg").isEmpty(), "zbar-tools (zbarimg) must be installed");
    QVERIFY2(!tool("pdftoppm").isEmpty() && !tool("pdfinfo").isEmpty() && !tool("pdftotext").isEmpty(),
             "poppler-utils must be installed");
}

void TstEtiquetas::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
}

void TstEtiquetas::cleanup()
{
    // QtTest calls this after a failed test too, so a printing replacement set by impressora()
    // can't leak into the next test. It is taken out before the environment goes.
    molde::setImpressao(nullptr);
    m_env.reset();
}

// ---- layout files -------------------------------------------------------------------------

void TstEtiquetas::layoutFilesFallbacks_data()
{
    // A row gives the file's name, its bytes and the figures the reader must return. An empty name
    // means that no file is written.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QList<int>>("valores");
    // Fallbacks in the order of the file's lines: row height, four column lefts, top, bar font and
    // text font. The small sheet has row height, five lefts and top. The editors propose other
    // figures, so the two sets must not be swapped.
    const QList<int> grande{71, 8, 184, 360, 536, 7, 16, 7};
    const QList<int> pequena{57, 4, 157, 309, 450, 588, 12};
    QTest::newRow("large, no file") << "" << QByteArray() << grande;
    QTest::newRow("large, whole file") << "etiqueta1.INI" << QByteArray("70\n9\n185\n361\n537\n6\n18\n8\n")
                                       << QList<int>{70, 9, 185, 361, 537, 6, 18, 8};
    // One bad line costs just its own figure: "abc" gives the fallback 184 while the lines around
    // it keep their values.
    QTest::newRow("large, third line abc") << "etiqueta1.INI" << QByteArray("70\n9\nabc\n361\n537\n6\n18\n8")
                                           << QList<int>{70, 9, 184, 361, 537, 6, 18, 8};
    // The BOM is a literal of its own because a hex escape takes in every hex digit after it, so
    // "\xBF65" would be read as one character. The five lines that are absent take their
    // fallbacks.
    QTest::newRow("large, three lines, CRLF, BOM, other case")
        << "ETIQUETA1.ini" << QByteArray("\xEF\xBB\xBF" "65\r\n12\r\n190\r\n") << QList<int>{65, 12, 190, 360, 536, 7, 16, 7};
    // Zero is a valid column left and a valid top, but not a valid row height or font size, so 0
    // becomes 71 for the height and 16 for the bar font while the first left stays 0.
    QTest::newRow("large, zero height and sizes")
        << "etiqueta1.INI" << QByteArray("0\n0\n180\n360\n536\n0\n0\n-2\n") << QList<int>{71, 0, 180, 360, 536, 0, 16, 7};
    // An empty line still holds its place, so the figures below it don't move up. Blanks around a
    // number are accepted, and 20.5 isn't taken as a whole number and gives way to 16.
    QTest::newRow("large, empty lines, blanks, decimals")
        << "etiqueta1.INI" << QByteArray("\n 9\n180\n\n536\n7\n20.5\n6\n") << QList<int>{71, 9, 180, 360, 536, 7, 16, 6};
    for (const char* n : {"1000000", "-5", "2147483647"}) {
        // Nine lines are enough for either layout: the large one reads eight, the small one
        // reaches its top in the ninth.
        QByteArray linhas;
        for (int i = 0; i < 9; ++i)
            linhas += QByteArray(n) + "\n";
        QTest::addRow("large, %s on each line", n) << "etiqueta1.INI" << linhas << grande;
        QTest::addRow("small, %s on each line", n) << "etiqueta2.INI" << linhas << pequena;
    }
    // At the page's bounds: a column at the right margin, a row as tall as the room the top
    // margin leaves, the largest font.
    QTest::newRow("large, at the bounds") << "etiqueta1.INI" << QByteArray("1069\n718\n0\n0\n0\n7\n842\n842\n")
                                          << QList<int>{1069, 718, 0, 0, 0, 7, 842, 842};
    // The height limit depends on the top margin. With a top of 271 mm and 7 mm at the bottom, 297
    // - 271 - 7 leaves 19 mm, far too little for 1000 px but enough for the fallback of 71 px
    // (18.79 mm).
    QTest::newRow("large, a row beyond the room under the top margin")
        << "etiqueta1.INI" << QByteArray("1000\n8\n184\n360\n536\n271\n16\n7\n") << QList<int>{71, 8, 184, 360, 536, 271, 16, 7};
    // One step past each limit: 719 px is 190.2 mm, more than the 190 mm between the side margins,
    // and a top of 272 would leave 18 mm, less than one fallback row.
    QTest::newRow("large, beyond the bounds") << "etiqueta1.INI" << QByteArray("1070\n719\n0\n0\n0\n272\n843\n843\n")
                                              << QList<int>{71, 8, 0, 0, 0, 7, 16, 7};
    // Column 718 is kept and 719 is replaced. The top of 5 leaves 297 - 5 - 10 = 282 mm, or 1065.8
    // px, so a height of 1066 is just too much and becomes 57.
    QTest::newRow("small, at and beyond the bounds")
        << "etiqueta2.INI" << QByteArray("1066\n718\n719\n0\n0\n0\n\n\n5\n") << QList<int>{57, 718, 157, 0, 0, 0, 5};
    QTest::newRow("small, no file") << "" << QByteArray() << pequena;
    // The editor writes nine lines, for seven lefts, while the sheet has five columns. The seventh
    // and eighth lines (534 and 640) are passed over and the top comes from the ninth.
    QTest::newRow("small, editor's lines") << "etiqueta2.INI" << QByteArray("57\n4\n109\n213\n322\n428\n534\n640\n12\n")
                                           << QList<int>{57, 4, 109, 213, 322, 428, 12};
    QTest::newRow("small, six lines") << "Etiqueta2.ini" << QByteArray("60\n5\n110\n215\n320\n430\n")
                                      << QList<int>{60, 5, 110, 215, 320, 430, 12};
    // The seventh and eighth lines may hold anything, as they play no part in the result: "x" and
    // "y" don't disturb the 15 read after them.
    QTest::newRow("small, negative height, lines 7 and 8 text")
        << "etiqueta2.INI" << QByteArray("-57\n4\n109\n213\n322\n428\nx\ny\n15\n") << QList<int>{57, 4, 109, 213, 322, 428, 15};
}

void TstEtiquetas::layoutFilesFallbacks()
{
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, texto);
    QFETCH(QList<int>, valores);
    if (!arquivo.isEmpty())
        escreve(arquivo, texto);
    QList<int> lidos;
    // The number of expected figures picks the reader: eight for the large layout, seven for the
    // small. A new row must keep to one of these lengths.
    if (valores.size() == 8) {
        const etiqueta::LayoutGrande l = etiqueta::leLayoutGrande();
        lidos << l.altura << l.colunas[0] << l.colunas[1] << l.colunas[2] << l.colunas[3] << l.topo << l.fonteBarras
              << l.fonteTexto;
    } else {
        const etiqueta::LayoutPequena l = etiqueta::leLayoutPequena();
        lidos << l.altura << l.colunas[0] << l.colunas[1] << l.colunas[2] << l.colunas[3] << l.colunas[4] << l.topo;
    }
    QCOMPARE(lidos, valores);
}

// ---- editors ------------------------------------------------------------------------------

namespace {
// The field texts in the order of Edits, which is also the order of the lines in the layout file.
QStringList textos(const etiqueta::TAjustaEtiqueta& e)
{
    QStringList out;
    for (QLineEdit* l : e.Edits)
        out << l->text();
    return out;
}

// Finds a field's caption through the label's buddy, not through its position in the window. A
// field that no label names as buddy adds nothing, so the list comes out shorter and the
// comparison fails.
QStringList legendas(const etiqueta::TAjustaEtiqueta& e)
{
    QStringList out;
    for (QLineEdit* l : e.Edits) {
        for (QLabel* r : e.findChildren<QLabel*>())
            if (r->buddy() == l)
                out << r->text();
    }
    return out;
}
} // namespace

void TstEtiquetas::largeEditorDefaultsRestoreConfirm()
{
    TFormAjuEti1 e;
    QCOMPARE(e.windowTitle(), QString(".: Ajustar Etiqueta :."));
    // With no file the editor proposes its own defaults, 69 and 10 at the start, and not the
    // figures 71 and 8 that the sheet falls back on.
    QCOMPARE(textos(e), (QStringList{"69", "10", "180", "360", "536", "7", "20", "6"}));
    QCOMPARE(legendas(e), (QStringList{"Distância de uma etiqueta para outra (Vertical)",
                                        "Distância da Etiqueta margem para 1 (Horizontal)",
                                        "Distância da Etiqueta 1 para a 2 (Horizontal)",
                                        "Distância da Etiqueta 2 para a 3 (Horizontal)",
                                        "Distância da Etiqueta 3 para a 4 (Horizontal)",
                                        "Alinhamento do top da Etiqueta (Vertical)", "Tamanho da fonte Codigo de Barra",
                                        "Tamanho da fonte dos Caracteres"}));
    QVERIFY(e.findChild<QLabel*>() != nullptr);
    QStringList todas;
    for (QLabel* l : e.findChildren<QLabel*>())
        todas << l->text();
    QVERIFY(todas.contains("Coordenadas informadas em Pixels"));
    QVERIFY(todas.contains("Somente informar numeros inteiros"));
    QCOMPARE(e.BitBtn1->text(), QString("Confirmar"));
    QCOMPARE(e.BitBtn2->text(), QString("Retornar"));
    QCOMPARE(e.BitBtn3->text(), QString("Restaurar Padrão"));

    // With LABELS_SHOT_DIR set, pictures of the windows and sheets are kept in that folder for
    // viewing. The result of the save isn't checked, so the variable has no effect on whether a
    // test passes.
    const QString shot = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!shot.isEmpty())
        e.grab().save(shot + "/FormAjuEti1.png");
    ts::typeInto(e.Edits[0], "75");
    ts::typeInto(e.Edits[6], "abc");
    ts::click(e.BitBtn3);
    QCOMPARE(textos(e), (QStringList{"69", "10", "180", "360", "536", "7", "20", "6"}));
    // "Restaurar Padrão" refills the fields and goes no further; the file comes into being with
    // "Confirmar".
    QVERIFY(!QFile::exists(pf::settingsFile("etiqueta1.INI")));
    // Typed with blanks around it to show that the editor trims: the file gets "12".
    ts::typeInto(e.Edits[1], "  12 ");
    ts::click(e.BitBtn1);
    QCOMPARE(conteudo("etiqueta1.INI"), QByteArray("69\n12\n180\n360\n536\n7\n20\n6\n"));
    QCOMPARE(e.result(), int(QDialog::Accepted));

    // Opened again: the file's lines.
    TFormAjuEti1 outra;
    QCOMPARE(textos(outra), (QStringList{"69", "12", "180", "360", "536", "7", "20", "6"}));
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::largeEditorShortFile()
{
    escreve("ETIQUETA1.INI", "70\r\n 9\r\nabc\r\n");
    TFormAjuEti1 e;
    // The editor shows the lines as they stand, with the blank before 9 and the invalid "abc".
    // Lines the file lacks appear empty, except the two font sizes, which are filled with 16 and
    // 7.
    QCOMPARE(textos(e), (QStringList{"70", " 9", "abc", "", "", "", "16", "7"}));
    ts::click(e.BitBtn1);
    // The file of another case is replaced, not doubled.
    QCOMPARE(QDir(pf::settingsDir()).entryList({"*.INI", "*.ini"}, QDir::Files), QStringList{"ETIQUETA1.INI"});
    QCOMPARE(conteudo("etiqueta1.INI"), QByteArray("70\n9\nabc\n\n\n\n16\n7\n"));
    // The file now holds "abc" and empty lines, and the reader replaces them one by one, so a
    // layout saved with gaps still gives a complete sheet.
    const etiqueta::LayoutGrande l = etiqueta::leLayoutGrande();
    QCOMPARE(l.colunas[1], 184);
    QCOMPARE(l.colunas[2], 360);
    QCOMPARE(l.topo, 7);
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::smallEditorDefaultsPlaceNextLabels()
{
    produtos(5);
    {
        TFormAjuEti2 e;
        QCOMPARE(e.windowTitle(), QString(".: Ajusta Etiqueta :."));
        const QStringList padrao{"57", "4", "109", "213", "322", "428", "534", "640", "12"};
        QCOMPARE(textos(e), padrao);
        QCOMPARE(legendas(e).mid(5, 4), (QStringList{"Distância da Etiqueta 4 para a 5 (Horizontal)",
                                                      "Distância da Etiqueta 5 para a 6 (Horizontal)",
                                                      "Distância da Etiqueta 6 para a 7 (Horizontal)",
                                                      "Alinhamento do top da Etiqueta (Vertical)"}));
        // Column 2 is spoiled and then restored before confirming, so the file written below
        // proves that the defaults, and not the typed 999, were saved.
        ts::typeInto(e.Edits[2], "999");
        ts::click(e.BitBtn3);
        QCOMPARE(textos(e), padrao);
        ts::click(e.BitBtn1);
    }
    QCOMPARE(conteudo("etiqueta2.INI"), QByteArray("57\n4\n109\n213\n322\n428\n534\n640\n12\n"));
    // Opened from the small window: the next run places its five columns at those lefts.
    TFormEtiqsimples w;
    m_env->door().onModal("FormAjuEti2", [](QDialog& d) { QCOMPARE(d.windowTitle(), QString(".: Ajusta Etiqueta :.")); });
    ts::click(w.BitBtn3);
    const auto r = roda(*m_env, w);
    const QList<Etiqueta> es = etiquetas(r->modelo, false);
    QCOMPARE(es.size(), 5);
    const int lefts[] = {4, 109, 213, 322, 428};
    for (int c = 0; c < 5; ++c) {
        // Lefts count from the 10 mm page margin: 109 px is 28.84 mm, so the second label starts
        // 38.84 mm from the paper's edge.
        QCOMPARE(es[c].x, 10 + mm(lefts[c]));
        // The top is in millimetres while the offset inside the row is in pixels, so only the 10
        // goes through mm().
        QCOMPARE(es[c].y, 12 + mm(10));
        QCOMPARE(es[c].texto, "PRODUTO " + codigo(101 + c));
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::editorReturnWritesNothing()
{
    escreve("etiqueta2.INI", "1\n2\n");
    TFormAjuEti2 e;
    // In contrast to the large editor, the lines the file lacks stay empty to the last field; no
    // figure is filled in.
    QCOMPARE(textos(e), (QStringList{"1", "2", "", "", "", "", "", "", ""}));
    ts::typeInto(e.Edits[0], "50");
    ts::click(e.BitBtn2);
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QCOMPARE(conteudo("etiqueta2.INI"), QByteArray("1\n2\n"));
}

// ---- large labels -------------------------------------------------------------------------

void TstEtiquetas::largeWindowOpens()
{
    produtos(3);
    TFormEtiqueta w;
    QCOMPARE(w.windowTitle(), QString("Etiquetas Codigo de Barra"));
    QCOMPARE(w.Edit1->text(), QString("000101"));
    QCOMPARE(w.Edit2->text(), QString("000103"));
    QCOMPARE(w.RadioGroup1->title(), QString("| Etiqueta por linha |"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("4 p/linha"));
    QCOMPARE(w.CheckBox1->text(), QString("Não imprimir com o preça de venda "));
    QVERIFY(!w.CheckBox1->isChecked());
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    QCOMPARE(itens.size(), 16);
    QCOMPARE(itens.first(), QString("01 de cada"));
    QCOMPARE(itens[1], QString("04 de cada"));
    QCOMPARE(itens[2], QString("08 de cada"));
    QCOMPARE(itens.last(), QString("60 de cada"));
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QCOMPARE(w.BitBtn2->text(), QString("Confirmar"));
    QCOMPARE(w.BitBtn1->text(), QString("Retornar"));
    QCOMPARE(w.BitBtn3->text(), QString("Ajutar Etiqueta na folha"));
    QStringList todas;
    for (QLabel* l : w.findChildren<QLabel*>())
        todas << l->text();
    QVERIFY(todas.contains("Modelo da Etiqueta"));
    QVERIFY(todas.contains("16,93 x 44,45 mm  pimaco 6089"));
    QVERIFY(todas.contains("Opção de impressão"));
    // The sample bar code reads back as its seven digits, 40 pixels high.
    QCOMPARE(w.Label10->pixmap().height(), 40);
    QCOMPARE(decodifica(w.Label10->pixmap().toImage(), m_tmp.filePath("amostra.png")), QStringList{"1234567"});

    // Enter moves from the first code to the last and on to "Confirmar".
    ts::showAndActivate(&w);
    // Focus moves only in an active window, which is why it was shown and activated first.
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit2));
    QTest::keyClick(w.Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    const QString shot = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!shot.isEmpty())
        w.grab().save(shot + "/FormEtiqueta.png");

    // "Ajutar Etiqueta na folha" opens the large editor.
    m_env->door().onModal("FormAjuEti1", [](QDialog& d) { QCOMPARE(d.windowTitle(), QString(".: Ajustar Etiqueta :.")); });
    ts::click(w.BitBtn3);
    QCOMPARE(m_env->door().modals, QStringList{"FormAjuEti1"});
    TS_VERIFY_DOOR(*m_env);
}

// The first and the last code come from the ends of the code's indexes, not from a sort of
// every product.
void TstEtiquetas::largeWindowRangeWalksIndexes()
{
    // The whole plan text is compared, so renaming an index or changing the order of the two
    // lookups in sqlPontas() breaks this test even when the window still shows the right codes.
    const QString out = lt::plano(*m_env, TFormEtiqueta::sqlPontas());
    QVERIFY2(out.contains("PLAN (PRODUTOS ORDER IDX_PRODUTOS_CODIGO, PRODUTOS ORDER IDX_PRODUTOS_CODIGO_DESC)"),
             qPrintable(out));
}

void TstEtiquetas::largeCodeFieldRule_data()
{
    // The rule pads a plain whole number to six digits and leaves other texts alone. The minus
    // sign doesn't count towards the six, so "-5" becomes "-000005". "12 " loses its blank but
    // isn't padded, and longer numbers pass through without being cut or overflowing.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("12") << "12" << "000012";
    QTest::newRow("ab12") << "ab12" << "ab12";
    QTest::newRow("12 and a blank") << "12 " << "12";
    QTest::newRow("seven digits") << "1234567" << "1234567";
    QTest::newRow("negative") << "-5" << "-000005";
    QTest::newRow("beyond 32 bits") << "99999999999" << "99999999999";
}

void TstEtiquetas::largeCodeFieldRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    TFormEtiqueta w;
    ts::showAndActivate(&w);
    for (QLineEdit* e : {w.Edit1, w.Edit2}) {
        e->setFocus();
        ts::typeInto(e, typed);
        // The rule is applied when the field loses the focus, so the text is compared after moving
        // on to the combo box.
        ts::leaveTo(w.ComboBox1);
        QCOMPARE(e->text(), field);
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::largeRowsAndColumns_data()
{
    QTest::addColumn<int>("produtos");
    QTest::addColumn<int>("copias");   // item position
    QTest::addColumn<int>("porLinha");
    // The second figure is the position in the combo box. Position 0 means one label per product,
    // and a position k above it gives k table rows per product, each with the same code in four
    // columns: position 2, "08 de cada", gives two rows.
    QTest::newRow("01 de cada, 4 p/linha, 8 products") << 8 << 0 << 4;
    QTest::newRow("01 de cada, 2 p/linha, 4 products") << 4 << 0 << 2;
    QTest::newRow("01 de cada, 4 p/linha, 6 products") << 6 << 0 << 4;
    QTest::newRow("01 de cada, 3 p/linha, 7 products") << 7 << 0 << 3;
    QTest::newRow("01 de cada, 1 p/linha, 3 products") << 3 << 0 << 1;
    // One row: the page is as long as one row between the margins (20 px more would cut it).
    QTest::newRow("01 de cada, 4 p/linha, 3 products") << 3 << 0 << 4;
    QTest::newRow("04 de cada, 4 p/linha") << 2 << 1 << 4;
    QTest::newRow("08 de cada, 3 p/linha") << 2 << 2 << 3;
    QTest::newRow("12 de cada, 1 p/linha") << 1 << 3 << 1;
    QTest::newRow("60 de cada, 2 p/linha") << 1 << 15 << 2;
}

void TstEtiquetas::largeRowsAndColumns()
{
    QFETCH(int, produtos);
    QFETCH(int, copias);
    QFETCH(int, porLinha);
    ::produtos(produtos + 2, 100);   // one below and one above the range
    TFormEtiqueta w;
    w.Edit1->setText(codigo(101));
    w.Edit2->setText(codigo(100 + produtos));
    w.ComboBox1->setCurrentIndex(copias);
    // The radio group counts from 0, so "4 p/linha" is item 3.
    w.RadioGroup1->setItemIndex(porLinha - 1);
    const auto r = roda(*m_env, w);
    QCOMPARE(r->previews, 1);
    QVERIFY(!r->confirmarHabilitado);
    QVERIFY(!w.isVisible());

    // The work table: one row per printed row.
    QList<QStringList> esperado;
    QStringList rotulos;   // the labels printed, in order
    // The trailing slash stands for an empty price, as the price box is left clear in this test.
    auto celula = [](int n) { return codigo(n) + "/PRODUTO " + codigo(n) + "/"; };
    if (copias == 0) {
        // Different products fill a row from left to right, porLinha at a time. Seven products at
        // three a row give rows of 3, 3 and 1, and the last row keeps its other cells empty.
        for (int i = 0; i < produtos; i += porLinha) {
            QStringList linha;
            for (int c = 0; c < 5; ++c) {
                const bool tem = c < porLinha && i + c < produtos;
                linha << (tem ? celula(101 + i + c) : "//");
                if (tem)
                    rotulos << codigo(101 + i + c);
            }
            esperado << linha;
        }
    } else {
        for (int p = 0; p < produtos; ++p)
            for (int k = 0; k < copias; ++k) {
                // With copies the table holds four columns whatever porLinha is, and the sheet
                // prints the first porLinha of them. "08 de cada" at three a row therefore makes
                // two table rows and six printed labels per product.
                esperado << QStringList{celula(101 + p), celula(101 + p), celula(101 + p), celula(101 + p), "//"};
                for (int c = 0; c < porLinha; ++c)
                    rotulos << codigo(101 + p);
            }
        QCOMPARE(int(rotulos.size()), produtos * copias * 4 / 4 * porLinha);
    }
    QCOMPARE(r->linhas, esperado);

    // The sheet: labels in rows of porLinha at the fallback lefts, 71 px apart, nothing else.
    const QList<Etiqueta> es = etiquetas(r->modelo, true);
    QCOMPARE(int(es.size()), int(rotulos.size()));
    const int lefts[] = {8, 184, 360, 536};
    const double altura = mm(71);
    const double pagina = r->modelo.pageSizeMm.height();
    // Rows per page are whole rows between the two 7 mm margins. The added 0.001 matters on a
    // one-row page, whose room equals the row height: a rounding error could otherwise give 0, and
    // the divisions below would fail. Three rows make a 61.65 mm page with room for two, so the
    // third goes to a second page.
    const int porPagina = int((pagina - 7 - 7 + 0.001) / altura);
    for (int i = 0; i < es.size(); ++i) {
        const int linha = i / porLinha;
        QCOMPARE(es[i].texto, "PRODUTO " + rotulos[i]);
        QCOMPARE(es[i].linha2, rotulos[i]);
        // The column is the remainder by porLinha and the row the quotient: at three a row, label
        // 4 is in row 1, column 1, at the left of 184 px.
        QCOMPARE(es[i].x, 10 + mm(lefts[i % porLinha]));
        QCOMPARE(es[i].page, linha / porPagina);
        QCOMPARE(es[i].y, 7 + (linha % porPagina) * altura + mm(12));
    }
    // One symbol a label: start, stop and six digits, five bars each.
    QCOMPARE(barras(r->modelo), int(rotulos.size()) * 8 * 5);
    // Short sheets: under 9 rows the page is rows x 71 + 20 pixels long.
    const int linhas = int(esperado.size());
    QCOMPARE(r->modelo.pageSizeMm.width(), 210.0);
    // One row comes to 91 px or 24.08 mm, less than the 32.79 mm that a row and two margins need,
    // so the larger figure is used. From two rows on the pixel formula wins (42.86 mm), and from
    // nine rows the page is a full A4.
    QCOMPARE(pagina, linhas < 9 ? std::max(mm(linhas * 71 + 20), 7 + altura + 7) : 297.0);
    QCOMPARE(r->modelo.formats, QList<ExportFormat>{});
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::largePrice_data()
{
    // A ticked box adds the price to the code line. The price is rounded to two decimals before it
    // is tested for zero, so 0.004 and -0.004 print no price and 0.005 prints 0,01. Thousands get
    // no separator, and a negative price is printed with its sign.
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("linha");
    QTest::newRow("ticked, 12.5") << true << QVariant(12.5) << "000123 - R$ 12,50";
    QTest::newRow("ticked, 1234.567") << true << QVariant(1234.567) << "000123 - R$ 1234,57";
    QTest::newRow("ticked, 0") << true << QVariant(0.0) << "000123";
    QTest::newRow("ticked, 0.004") << true << QVariant(0.004) << "000123";
    QTest::newRow("ticked, -0.004") << true << QVariant(-0.004) << "000123";
    QTest::newRow("ticked, 0.005") << true << QVariant(0.005) << "000123 - R$ 0,01";
    QTest::newRow("ticked, -2") << true << QVariant(-2.0) << "000123 - R$ -2,00";
    QTest::newRow("ticked, empty") << true << QVariant() << "000123";
    QTest::newRow("clear, 12.5") << false << QVariant(12.5) << "000123";
}

void TstEtiquetas::largePrice()
{
    QFETCH(bool, marcado);
    QFETCH(QVariant, valor);
    QFETCH(QString, linha);
    // The name has 40 characters so that the cut shows. As the only product it is both the first
    // and the last code, so the window's own range already selects it.
    produto(1, "000123", "PRODUTO COM UM NOME BEM MAIS LONGO QUE 3", valor);
    TFormEtiqueta w;
    w.CheckBox1->setChecked(marcado);
    const auto r = roda(*m_env, w);
    const QList<Etiqueta> es = etiquetas(r->modelo, true);
    QCOMPARE(es.size(), 1);
    for (const Etiqueta& e : es) {
        QCOMPARE(e.texto, QString("PRODUTO COM UM NOME BEM M"));   // the work table keeps 25
        QCOMPARE(e.linha2, linha);
    }
    TS_VERIFY_DOOR(*m_env);
}

// ---- small labels -------------------------------------------------------------------------

void TstEtiquetas::smallWindowOpens()
{
    produtos(2);
    TFormEtiqsimples w;
    QCOMPARE(w.windowTitle(), QString(".: Etiquetas Simples"));
    QCOMPARE(w.Edit1->text(), QString("000101"));
    QCOMPARE(w.Edit2->text(), QString("000102"));
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    // One label of each product, then steps of five up to 65, a row holding five labels.
    QCOMPARE(itens.size(), 14);
    QCOMPARE(itens.mid(0, 3), (QStringList{"01 de cada", "05 de cada", "10 de cada"}));
    QCOMPARE(itens.last(), QString("65 de cada"));
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    const QString shot = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!shot.isEmpty())
        w.grab().save(shot + "/FormEtiqsimples.png");
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::smallRowsAndColumns_data()
{
    QTest::addColumn<int>("produtos");
    QTest::addColumn<int>("copias");
    QTest::newRow("01 de cada, 12 products") << 12 << 0;
    QTest::newRow("01 de cada, 5 products") << 5 << 0;
    QTest::newRow("05 de cada") << 3 << 1;
    QTest::newRow("10 de cada") << 2 << 2;
    QTest::newRow("65 de cada") << 1 << 13;
}

void TstEtiquetas::smallRowsAndColumns()
{
    QFETCH(int, produtos);
    QFETCH(int, copias);
    ::produtos(produtos);
    TFormEtiqsimples w;
    w.ComboBox1->setCurrentIndex(copias);
    const auto r = roda(*m_env, w);
    QVERIFY(r->confirmarHabilitado);
    QVERIFY(!w.isVisible());
    QStringList rotulos;
    int linhas = 0;
    if (copias == 0) {
        for (int i = 0; i < produtos; ++i)
            rotulos << codigo(101 + i);
        // Division rounded up: 12 products give (12 + 4) / 5 = 3 rows, and 5 products give exactly
        // 1.
        linhas = (produtos + 4) / 5;
    } else {
        // Position k prints k full rows of five with the same code, so position 13 gives the 65
        // labels its text promises.
        for (int i = 0; i < produtos; ++i)
            for (int k = 0; k < copias * 5; ++k)
                rotulos << codigo(101 + i);
        linhas = produtos * copias;
    }
    QCOMPARE(int(r->linhas.size()), linhas);
    for (const QStringList& l : r->linhas)
        for (const QString& c : l)
            QVERIFY2(c.endsWith("/"), qPrintable(c));   // no price
    const QList<Etiqueta> es = etiquetas(r->modelo, false);
    QCOMPARE(int(es.size()), int(rotulos.size()));
    const int lefts[] = {4, 157, 309, 450, 588};
    const double altura = mm(57);
    // The top margin is 12 mm and the bottom one 10, which leaves 275 mm for rows of 15.08 mm: 18
    // a page. The longest case here has 13 rows and stays on the first page.
    const int porPagina = int((297 - 12 - 10 + 0.001) / altura);
    for (int i = 0; i < es.size(); ++i) {
        const int linha = i / 5;
        // "PRODUTO 000101" has 14 characters, so left(15) leaves these names whole.
        QCOMPARE(es[i].texto, QString("PRODUTO " + rotulos[i]).left(15));
        QCOMPARE(es[i].x, 10 + mm(lefts[i % 5]));
        QCOMPARE(es[i].page, linha / porPagina);
        QCOMPARE(es[i].y, 12 + (linha % porPagina) * altura + mm(10));
    }
    QCOMPARE(barras(r->modelo), int(rotulos.size()) * 8 * 5);
    // The small sheet keeps the full A4 length even for a single row, whereas the large one gets
    // shorter with few rows.
    QCOMPARE(r->modelo.pageSizeMm, QSizeF(210, 297));
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::smallRangeComparesTexts()
{
    int id = 1;
    // Codes of different lengths, chosen so that text order and number order disagree: 199 lies
    // inside "12" to "20" as a text but not as a number.
    for (const char* c : {"000012", "12", "15", "199", "2", "20", "200", "21", "3", "012"})
        produto(id++, c, QString("ITEM ") + c);
    TFormEtiqsimples w;
    QCOMPARE(w.Edit1->text(), QString("000012"));
    QCOMPARE(w.Edit2->text(), QString("3"));
    ts::typeInto(w.Edit1, "12");
    ts::typeInto(w.Edit2, "20");
    ts::leaveTo(w.ComboBox1);
    QCOMPARE(w.Edit1->text(), QString("12"));   // no code rule here
    const auto r = roda(*m_env, w);
    QStringList nomes;
    for (const Etiqueta& e : etiquetas(r->modelo, false))
        nomes << e.texto;
    // As texts, "200" and "21" come after "20", and "012" and "000012" come before "12", so all
    // four are left out.
    QCOMPARE(nomes, (QStringList{"ITEM 12", "ITEM 15", "ITEM 199", "ITEM 2", "ITEM 20"}));
    TS_VERIFY_DOOR(*m_env);
}

// A code that Code 39 cannot hold prints the label's texts and no bars.
void TstEtiquetas::codeOutsideCode39PrintsTextsWithoutBars()
{
    produto(1, "AÇ-1", "COM CEDILHA");
    produto(2, "AB-1", "SEM CEDILHA");
    TFormEtiqueta w;
    // Set by hand to take in both codes whatever the window proposed. "AB-1" sorts before "AÇ-1",
    // so the code with bars is expected in the first column.
    w.Edit1->setText("A");
    w.Edit2->setText("Z");
    w.RadioGroup1->setItemIndex(1);
    const auto r = roda(*m_env, w);
    const QList<Etiqueta> es = etiquetas(r->modelo, true);
    QCOMPARE(es.size(), 2);
    QCOMPARE(es[0].texto, QString("SEM CEDILHA"));
    QCOMPARE(es[1].texto, QString("COM CEDILHA"));
    QCOMPARE(es[1].linha2, QString("AÇ-1"));
    // Only the first label's symbol: start, stop and four characters.
    QCOMPARE(barras(r->modelo), 6 * 5);
    for (const PageItem& it : r->modelo.pages[0].items)
        for (const QRectF& bar : barRects(it))
            QVERIFY(bar.left() < es[1].x);
    TS_VERIFY_DOOR(*m_env);
}

// ---- the sheets as PDF --------------------------------------------------------------------

namespace {
struct Pdf {
    QString caminho;
    QStringList paginas;   // "W x H" in points, from pdfinfo
    QString texto;
};

Pdf salva(const PageModel& m, const QString& caminho)
{
    Pdf out;
    out.caminho = caminho;
    QString erro;
    // On a failed export the record goes back without pages or text, so the caller's check of the
    // page sizes fails.
    if (!exportPdf(m, caminho, &erro))
        return out;
    // Without a page range pdfinfo gives the size of the first page alone. With -f and -l it
    // writes one "Page n size" entry for each page, up to 99, which the expression below collects.
    const QString info = QString::fromUtf8(run(tool("pdfinfo"), {"-f", "1", "-l", "99", caminho}));
    const QRegularExpression re("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts");
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto mt = it.next();
        out.paginas << mt.captured(1) + " x " + mt.captured(2);
    }
    // -layout keeps what stands side by side on one line, so "code - R$ price" can be found as a
    // single text. The final "-" sends the output to standard output, where run() collects it.
    out.texto = QString::fromUtf8(run(tool("pdftotext"), {"-layout", caminho, "-"}));
    return out;
}

// A page of the PDF as a picture (pdftoppm), and what zbarimg reads in each label's cell.
QImage pagina(const QString& pdf, int page, int dpi, const QString& prefixo)
{
    // Pages count from 1. -singlefile makes the tool write prefixo.png without a page number in
    // the name, which is why the name can be put together below. If the tool fails, the picture is
    // null and the callers stop there.
    run(tool("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                           "-singlefile", pdf, prefixo});
    return QImage(prefixo + ".png");
}
} // namespace

void TstEtiquetas::largeSheetPdf_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("tamanho");   // points, as pdfinfo writes them
    QTest::addColumn<int>("paginas");
    // 8 rows: 588 px = 155.575 mm = 441 pt; 7 rows fit between the 7 mm margins, the 8th
    // goes to a second page of the same length.
    QTest::newRow("8 rows") << 8 << "595 x 441" << 2;
    // 9 rows: 297 mm pages (841.89 pt, written as 842).
    QTest::newRow("9 rows") << 9 << "595 x 842" << 1;
}

void TstEtiquetas::largeSheetPdf()
{
    QFETCH(int, linhas);
    QFETCH(QString, tamanho);
    QFETCH(int, paginas);
    produtos(linhas);
    TFormEtiqueta w;
    // Item 0 is one label a row, so the number of products is also the number of rows.
    w.RadioGroup1->setItemIndex(0);   // 1 p/linha: one row per product
    w.CheckBox1->setChecked(true);
    const auto r = roda(*m_env, w);
    QCOMPARE(r->linhas.size(), linhas);
    const QString arquivo = m_tmp.filePath(QString("grande%1.pdf").arg(linhas));
    const Pdf pdf = salva(r->modelo, arquivo);
    // The list repeats one size for all pages, so the number of pages and their sizes are checked
    // together.
    QCOMPARE(pdf.paginas, QStringList(paginas, tamanho));
    for (int i = 0; i < linhas; ++i) {
        QVERIFY2(pdf.texto.contains("PRODUTO " + codigo(101 + i)), qPrintable(pdf.texto));
        QVERIFY2(pdf.texto.contains(codigo(101 + i) + " - R$ " + QString("%1,00").arg(10 + i)),
                 qPrintable(pdf.texto));
    }
    // Every label's bars read back as its code; the cell is the label's column and row.
    const int dpi = 600;
    const double pxPorMm = dpi / 25.4;
    const double altura = mm(71);
    // The 14 is the top and bottom margin together. For 8 rows the page is 155.575 mm long, and
    // 141.575 / 18.785 gives 7 whole rows.
    const int porPagina = int((r->modelo.pageSizeMm.height() - 14 + 0.001) / altura);
    QStringList lidos, esperados;
    for (int p = 1; p <= paginas; ++p) {
        // The prefix holds both the row count and the page, so pictures of different cases don't
        // replace each other in the shared folder.
        const QImage img = pagina(arquivo, p, dpi, m_tmp.filePath(QString("g%1_%2").arg(linhas).arg(p)));
        QVERIFY(!img.isNull());
        const QString keep = qEnvironmentVariable("LABELS_SHOT_DIR");
        if (!keep.isEmpty())
            img.scaled(img.width() / 10, img.height() / 10, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(keep + QString("/grande%1_p%2.png").arg(linhas).arg(p));
        for (int k = 0; k < porPagina; ++k) {
            const int i = (p - 1) * porPagina + k;
            // The last page may be partly filled, and cells past the last product are neither
            // expected nor read.
            if (i >= linhas)
                break;
            esperados << codigo(101 + i);
            // The crop takes in one label's bars. It starts 3 mm left of the column, to include
            // the white that a reader needs before the first bar, and 1 mm above the bars, which
            // begin 38 px below the row's top, and it ends at the row's foot. The names stay
            // outside.
            const QRectF celula(10 + mm(8) - 3, 7 + k * altura + mm(38) - 1, 48, altura - mm(38) + 1);
            const QRect px(int(celula.x() * pxPorMm), int(celula.y() * pxPorMm), int(celula.width() * pxPorMm),
                           int(celula.height() * pxPorMm));
            // Joined with "+", so a cell with two symbols, or with none, gives a text that differs
            // from the code.
            lidos << decodifica(img.copy(px), m_tmp.filePath(QString("c%1_%2.png").arg(linhas).arg(i))).join("+");
        }
    }
    QCOMPARE(lidos, esperados);
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::smallSheetPdf()
{
    produtos(7);
    TFormEtiqsimples w;
    const auto r = roda(*m_env, w);
    const QString arquivo = m_tmp.filePath("pequena.pdf");
    const Pdf pdf = salva(r->modelo, arquivo);
    QCOMPARE(pdf.paginas, QStringList{"595 x 842"});
    for (int i = 0; i < 7; ++i)
        QVERIFY2(pdf.texto.contains(QString("PRODUTO " + codigo(101 + i)).left(15)), qPrintable(pdf.texto));
    const int dpi = 600;
    const double pxPorMm = dpi / 25.4;
    const QImage img = pagina(arquivo, 1, dpi, m_tmp.filePath("p1"));
    QVERIFY(!img.isNull());
    const QString keep = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!keep.isEmpty())
        img.scaled(img.width() / 10, img.height() / 10, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(keep + "/pequena_p1.png");
    const int lefts[] = {4, 157, 309, 450, 588};
    QStringList lidos, esperados;
    for (int i = 0; i < 7; ++i) {
        esperados << codigo(101 + i);
        // The cell reaches from 3 mm left of the column to 35 mm right of it. The closest columns,
        // 450 and 588, are 138 px or 36.5 mm apart, so no cell includes bars of the label beside
        // it.
        const QRectF celula(10 + mm(lefts[i % 5]) - 3, 12 + (i / 5) * mm(57) + mm(25) - 1, 38, mm(57) - mm(25));
        const QRect px(int(celula.x() * pxPorMm), int(celula.y() * pxPorMm), int(celula.width() * pxPorMm),
                       int(celula.height() * pxPorMm));
        lidos << decodifica(img.copy(px), m_tmp.filePath(QString("s%1.png").arg(i))).join("+");
    }
    QCOMPARE(lidos, esperados);
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::smallLongCodesKeepToTheirLabels_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QList<int>>("lefts");
    // The second layout is the tight one: its closest columns, 109 and 213, are 104 px or 27.5 mm
    // apart, which leaves about 26 mm for a 14-character symbol and the gap after it.
    QTest::newRow("fallbacks") << QByteArray() << QList<int>{4, 157, 309, 450, 588};
    QTest::newRow("editor's defaults") << QByteArray("57\n4\n109\n213\n322\n428\n534\n640\n12\n")
                                       << QList<int>{4, 109, 213, 322, 428};
}

// A 14-character code's symbol stays within its own label, narrower, and still reads at
// 300 dpi; a code in small letters prints no bars.
void TstEtiquetas::smallLongCodesKeepToTheirLabels()
{
    QFETCH(QByteArray, layout);
    QFETCH(QList<int>, lefts);
    if (!layout.isEmpty())
        escreve("etiqueta2.INI", layout);
    const QStringList codigos{"78912345678951", "ABCDEFGHIJKLMN", "000123", "ab12", "-. $/+%0123456"};
    for (int i = 0; i < codigos.size(); ++i)
        produto(i + 1, codigos[i], "PRODUTO " + QString::number(i));
    TFormEtiqsimples w;
    w.Edit1->setText("");
    w.Edit2->setText("zzz");
    const auto r = roda(*m_env, w);
    // Bar items are taken in the order of the page, which here is the order of the columns. "ab12"
    // comes last by code and has no symbol, so five products give four items and the first four
    // columns match emOrdem.
    QList<const PageItem*> simbolos;
    for (const PageItem& it : r->modelo.pages[0].items)
        if (it.kind == PageItem::Kind::Bar)
            simbolos << &it;
    // Sorted by code as texts: "-. $/+%...", "000123", "7891...", "ABC...", "ab12" (no bars).
    const QStringList emOrdem{"-. $/+%0123456", "000123", "78912345678951", "ABCDEFGHIJKLMN"};
    QCOMPARE(simbolos.size(), 4);
    const int dpi = 300;
    const QImage img = renderPageImage(r->modelo, 0, dpi);
    const QString keep = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!keep.isEmpty())
        img.save(keep + "/pequena_longos_" + QString::number(lefts[1]) + ".png");
    const double pxPorMm = dpi / 25.4;
    for (int i = 0; i < 4; ++i) {
        const PageItem& s = *simbolos[i];
        QCOMPARE(s.text, emOrdem[i]);
        const double esquerda = 10 + mm(lefts[i]);
        // Uses the left of the following column, which is why there are five lefts for four
        // symbols.
        const double proxima = 10 + mm(lefts[i + 1]);
        // The symbol may start at the label's own left but must stop 1.5 mm before the next label;
        // 0.01 mm allows for rounding.
        QVERIFY2(s.rect.left() >= esquerda - 0.01 && s.rect.right() <= proxima - 1.5 + 0.01,
                 qPrintable(QString("%1: %2 to %3 mm, the next label at %4 mm").arg(s.text).arg(s.rect.left())
                                .arg(s.rect.right()).arg(proxima)));
        // The label alone, as a scanner sees it over the sheet.
        const QRectF celula(esquerda - 0.75, s.rect.top() - 1, proxima - esquerda, s.rect.height() + 2);
        // The cell starts 0.75 mm before the label and is one column wide, so it ends 0.75 mm
        // before the next one. With the 1.5 mm gap checked above, this leaves at least 0.75 mm of
        // white on both sides of the bars.
        const QRect px(int(celula.x() * pxPorMm), int(celula.y() * pxPorMm), int(celula.width() * pxPorMm),
                       int(celula.height() * pxPorMm));
        QCOMPARE(decodifica(img.copy(px), m_tmp.filePath(QString("l%1.png").arg(i))), QStringList{emOrdem[i]});
    }
    // The 14 characters on narrower bars than the 28 pt font's, at the same height.
    QVERIFY(simbolos[2]->number < code39FontSize(28).moduleMm);
    QCOMPARE(simbolos[2]->rect.height(), code39FontSize(28).heightMm);
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::layoutFiguresBeyondThePage_data()
{
    QTest::addColumn<QByteArray>("numero");
    QTest::newRow("1000000") << QByteArray("1000000");
    QTest::newRow("-5") << QByteArray("-5");
    QTest::newRow("2147483647") << QByteArray("2147483647");
}

// Layout files with figures no page holds: both sheets preview on pages of the sheet's size,
// the labels on the page, with the fallbacks.
void TstEtiquetas::layoutFiguresBeyondThePage()
{
    QFETCH(QByteArray, numero);
    QByteArray linhas;
    for (int i = 0; i < 9; ++i)
        linhas += numero + "\n";
    escreve("etiqueta1.INI", linhas);
    escreve("etiqueta2.INI", linhas);
    produtos(6);
    // Takes a model and the least number of texts it must hold, as a large label has two texts and
    // the comparison can't be exact. Its QVERIFYs return from the lambda alone, so a failure
    // doesn't stop the test at once.
    auto conferePaginas = [](const PageModel& m, int etiquetas) {
        // Six large labels at four a row make two rows. Their 42.86 mm page has room for one
        // between the margins, hence up to two pages.
        QVERIFY(m.pageCount() >= 1 && m.pageCount() <= 2);
        QVERIFY(m.pageSizeMm.width() == 210 && m.pageSizeMm.height() <= 297);
        int textos = 0;
        for (const Page& p : m.pages)
            for (const PageItem& it : p.items) {
                QVERIFY(it.rect.left() >= 0 && it.rect.top() >= 0);
                QVERIFY(it.rect.left() < m.pageSizeMm.width() && it.rect.top() < m.pageSizeMm.height());
                // The comparison yields a bool, which adds 1 for each text and 0 for anything
                // else.
                textos += it.kind == PageItem::Kind::Text;
            }
        QVERIFY(textos >= etiquetas);
    };
    TFormEtiqueta grande;
    grande.RadioGroup1->setItemIndex(3);
    const auto g = roda(*m_env, grande);
    QCOMPARE(g->previews, 1);
    conferePaginas(g->modelo, 6);
    TFormEtiqsimples pequena;
    const auto p = roda(*m_env, pequena);
    QCOMPARE(p->previews, 1);
    conferePaginas(p->modelo, 6);
    TS_VERIFY_DOOR(*m_env);
}

// ---- label printer ------------------------------------------------------------------------


namespace {
void firma(const QString& nome)
{
    // There is no WHERE, so all rows of EMPRESA take the name.
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?", {nome});
}

// Replaces the printer; keeps what would have been printed.
std::shared_ptr<QList<PageModel>> impressora(bool sucesso = true)
{
    // Shared by the test and the replacement, which stays in place until cleanup() and so may
    // outlive the test function.
    auto impressos = std::make_shared<QList<PageModel>>();
    molde::setImpressao([impressos, sucesso](Layout& l, QString* erro) {
        // Generates and stores the pages before the outcome is decided, so a simulated failure
        // also leaves a model to count.
        impressos->append(l.generate());
        if (!sucesso && erro)
            *erro = "Nenhuma impressora instalada.";
        return sucesso;
    });
    return impressos;
}
} // namespace

// The label-printer label and a short large-label sheet go to the printer portrait, with their
// own width and length. Where ESTOQUE_PRINT_QUEUE names a print queue they are also printed on it
// (its job's media and orientation are then to be read back from the queue).
void TstEtiquetas::labelsGoOutOnTheirOwnPaper()
{
    produtos(20);
    // Must come before the click on the label-printer window, which prints directly and opens no
    // preview to catch.
    auto impressos = impressora();
    TFormEtiqueta2 rotulo;
    rotulo.Edit1->setText("000101");
    rotulo.Edit2->setText("000101");
    ts::click(rotulo.BitBtn2);
    QCOMPARE(impressos->size(), 1);
    TFormEtiqueta folha;
    folha.Edit1->setText("000101");
    folha.Edit2->setText("000120");
    folha.RadioGroup1->setItemIndex(3);
    const auto r = roda(*m_env, folha);
    // Twenty labels at four a row make five rows, so the sheet is 5 x 71 + 20 = 375 px or 99.22 mm
    // long.
    QCOMPARE(r->linhas.size(), 5);
    const QList<std::pair<PageModel, QSizeF>> paginas{std::pair{impressos->first(), QSizeF(110.33125, 63.5)},
                                                      std::pair{r->modelo, QSizeF(210, mm(5 * 71 + 20))}};
    for (const auto& [m, papel] : paginas) {
        QVERIFY(std::abs(m.pageSizeMm.width() - papel.width()) < 1e-6 && std::abs(m.pageSizeMm.height() - papel.height()) < 1e-6);
        const QPageLayout pl = pageLayoutOf(m);
        // Both papers are wider than they are long (110.33 x 63.5 and 210 x 99.22 mm). Marked as
        // landscape, their sides would be swapped; as portrait the width stays the width.
        QCOMPARE(pl.orientation(), QPageLayout::Portrait);
        const QSizeF s = pl.pageSize().size(QPageSize::Millimeter);
        // The tolerance is wider than the one for the model above, because the size has been
        // converted to a QPageSize and back.
        QVERIFY2(std::abs(s.width() - papel.width()) < 0.01 && std::abs(s.height() - papel.height()) < 0.01,
                 qPrintable(QString("%1 x %2 mm").arg(s.width()).arg(s.height())));
        // Prints on paper only when the variable names a queue; an ordinary run stops at the
        // layout checks.
        const QString fila = qEnvironmentVariable("ESTOQUE_PRINT_QUEUE");
        if (!fila.isEmpty()) {
            QString erro;
            QVERIFY2(printModel(m, &erro, QPrinterInfo::printerInfo(fila)), qPrintable(erro));
        }
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::printerWindowOpens()
{
    produto(1, "000200", "ULTIMO");
    produto(2, "000100", "PRIMEIRO");
    TFormEtiqueta2 w;
    QCOMPARE(w.windowTitle(), QString("Etiquetas Codigo de Barra / Impressora ARGOX"));
    // The higher code was inserted first, so the fields show that the window orders by code.
    QCOMPARE(w.Edit1->text(), QString("000100"));
    QCOMPARE(w.Edit2->text(), QString("000200"));
    // The window opens the shared product table on creation and closes it again with "Retornar",
    // as checked at the end of this test.
    QVERIFY(Tabela->TabProd.isActive());
    QCOMPARE(w.SpeedButton1->focusPolicy(), Qt::NoFocus);
    QStringList todas;
    for (QLabel* l : w.findChildren<QLabel*>())
        todas << l->text();
    QVERIFY(todas.contains("Comunicação Paralela [LPT1]"));
    QCOMPARE(w.BitBtn2->text(), QString("Confirmar"));
    QCOMPARE(w.BitBtn1->text(), QString("Retornar"));
    // The EAN-13 sample reads back as its number.
    QImage amostra = w.Image2->pixmap().toImage();
    // Twenty pixels of white on each side, since the sample is drawn up to its edges and a reader
    // needs a quiet zone. The temporary QPainter ends with its own statement, so the picture is
    // complete when it is decoded.
    QImage margem(amostra.width() + 40, amostra.height() + 40, QImage::Format_RGB32);
    margem.fill(Qt::white);
    QPainter(&margem).drawImage(20, 20, amostra);
    QCOMPARE(decodifica(margem, m_tmp.filePath("ean.png")), QStringList{TFormEtiqueta2::amostraEAN13()});
    const QString shot = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!shot.isEmpty())
        w.grab().save(shot + "/FormEtiqueta2.png");
    ts::click(w.BitBtn1);
    QVERIFY(!Tabela->TabProd.isActive());
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::printerPrintsOneLabelPerProduct()
{
    firma("FERRAGENS E FERRAMENTAS TOLVARO LTDA");
    produto(1, "000125", "FORA DA FAIXA");
    produto(2, "000123", QString("PARAFUSO SEXTAVADO ZINCADO 3/8 X 2 POLEGADAS").left(40));
    produto(3, "000124", "PREGO");
    produto(4, "000122", "ARRUELA");
    produto(5, "000100", "ABAIXO");
    auto impressos = impressora();
    TFormEtiqueta2 w;
    // Both ends belong to the range: 000122 to 000124 gives three labels, and 000100 and 000125,
    // just outside, must not appear. The first of them in code order was inserted fourth.
    w.Edit1->setText("000122");
    w.Edit2->setText("000124");
    ts::click(w.BitBtn2);
    QCOMPARE(impressos->size(), 1);
    // A reference into the shared list, which impressos keeps alive; nothing is appended after
    // this point.
    const PageModel& m = impressos->first();
    QCOMPARE(m.pageSizeMm, QSizeF(110.33125, 63.5));
    QCOMPARE(m.marginsMm, QMarginsF(5, 5, 5, 5));
    QCOMPARE(m.pageCount(), 3);
    const QStringList codigos{"000122", "000123", "000124"};
    const QStringList nomes{"ARRUELA", "PARAFUSO SEXTAVADO ZINCADO 3/8 X 2 ", "PREGO"};   // 35
    for (int p = 0; p < 3; ++p) {
        // The firm is cut to 25 characters and the name to 35, where the cut falls right after a
        // blank that is kept. The code is printed whole as the third line.
        QCOMPARE(m.lines(p), (QStringList{"FERRAGENS E FERRAMENTAS T", nomes[p], codigos[p]}));
        for (const PageItem& it : m.pages[p].items)
            if (it.kind == PageItem::Kind::Text)
                QCOMPARE(it.rect.x(), 5 + mm(8));
        QCOMPARE(m.textLines(p)[0][0]->font, arial(12, true));
        QCOMPARE(m.textLines(p)[1][0]->rect.y(), 5 + mm(48));
        // The whole page is decoded, so the one-entry list also shows that a page has no second
        // symbol.
        QCOMPARE(decodifica(renderPageImage(m, p, 300), m_tmp.filePath(QString("arg%1.png").arg(p))),
                 QStringList{codigos[p]});
    }
    const QString keep = qEnvironmentVariable("LABELS_SHOT_DIR");
    if (!keep.isEmpty())
        renderPageImage(m, 1, 100).save(keep + "/argox_p2.png");
    // The window closed and left the shared table closed and without a filter.
    QVERIFY(!w.isVisible());
    QVERIFY(!Tabela->TabProd.isActive());
    QVERIFY(!Tabela->TabProd.filtered());
    QVERIFY(!Tabela->TabEmpresa.isActive());
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::printerEmptyRangeSaysSo()
{
    produto(1, "000123", "PARAFUSO");
    auto impressos = impressora();
    TFormEtiqueta2 w;
    w.Edit1->setText("5");
    w.Edit2->setText("6");
    // The message appears during the click, so it has to be expected beforehand.
    m_env->door().expectMessage(TFormEtiqueta2::mensagemFaixaVazia());
    ts::click(w.BitBtn2);
    // The range is tested before printing starts: no layout reaches the printer, the button can be
    // pressed again and the shared table is left without a filter.
    QVERIFY(impressos->isEmpty());
    QVERIFY(w.BitBtn2->isEnabled());
    QVERIFY(!Tabela->TabProd.filtered());
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::printerFailureKeepsWindow()
{
    produto(1, "000123", "PARAFUSO");
    auto impressos = impressora(false);
    TFormEtiqueta2 w;
    // Shown first because isVisible() is false for a window that was never shown, and the check
    // below would then say nothing about whether it stayed open.
    ts::showAndActivate(&w);
    m_env->door().expectMessage("Nenhuma impressora instalada.");
    ts::click(w.BitBtn2);
    // The printing call was reached once and reported failure. The window passes on its text as
    // the message and stays open, so the user can try again.
    QCOMPARE(impressos->size(), 1);
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::printerPickerButtons()
{
    produto(1, "000300", "BETA");
    produto(2, "000100", "GAMA");
    produto(3, "000200", "ALFA");
    TFormEtiqueta2 w;
    // The picker hands back the code under its cursor: the first by name.
    m_env->door().onModal("FormLcPro", [](QDialog& d) { d.close(); });
    w.SpeedButton1->click();
    // ALFA is the second code but the first name, so getting 000200 shows that the picker is
    // ordered by name.
    QCOMPARE(w.Edit1->text(), QString("000200"));
    // The picker works while this window has the shared table open, so the table must still be
    // open after it closes.
    QVERIFY(Tabela->TabProd.isActive());
    m_env->door().onModal("FormLcPro", [](QDialog& d) { d.close(); });
    w.SpeedButton2->click();
    QCOMPARE(w.Edit2->text(), QString("000200"));
    QCOMPARE(m_env->door().modals, (QStringList{"FormLcPro", "FormLcPro"}));
    TS_VERIFY_DOOR(*m_env);
}

// ---- main menu ----------------------------------------------------------------------------

void TstEtiquetas::menuOpensLabelWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("janela");
    QTest::newRow("large") << "ItemTFormEtiqueta" << "&H-Etiquetas Cod Barra (Grandes)" << "FormEtiqueta";
    QTest::newRow("small") << "ItemTFormEtiqsimples" << "&Z-Etiquetas Cod Barra (Pequenas)" << "FormEtiqsimples";
    QTest::newRow("label printer") << "ItemTFormEtiqueta2" << "I&-Etiqueta Argox" << "FormEtiqueta2";
}

void TstEtiquetas::menuOpensLabelWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, texto);
    QFETCH(QString, janela);
    produtos(2);
    TForm1 f;
    // The action is found by its object name and its text is compared apart, so a changed caption
    // and a missing item give different failures.
    auto* a = f.findChild<QAction*>(item);
    QVERIFY(a);
    QCOMPARE(a->text(), texto);
    m_env->door().onModal(janela, [](QDialog&) {});
    a->trigger();
    QCOMPARE(m_env->door().modals, QStringList{janela});
    TS_VERIFY_DOOR(*m_env);
}

void TstEtiquetas::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("janela");
    QTest::newRow("large labels, Enter from the first field to Confirmar") << "large";
    QTest::newRow("small labels, Confirmar") << "small";
    QTest::newRow("label printer, Retornar") << "printer";
    QTest::newRow("large layout editor, Confirmar") << "editor";
}

// Enter alone on the focused button of each label window presses it.
void TstEtiquetas::enterPressesTheFocusedButton()
{
    QFETCH(QString, janela);
    produtos(3);
    bool previa = false;
    // Set for all rows, though only the two sheet windows open a preview; the other two rows check
    // a closed window and a written file.
    m_env->door().onModal("Preview", [&previa](QDialog& d) {
        previa = true;
        d.accept();
    });
    if (janela == "large") {
        TFormEtiqueta w;
        ts::showAndActivate(&w);
        w.Edit1->setFocus();
        // Starts in the first code field, so this row covers the way through both fields as well
        // as the press of the button itself.
        ts::typeAndEnter({{w.Edit1, QString()}, {w.Edit2, QString()}, {w.BitBtn2, QString()}});
        QVERIFY(previa);
    } else if (janela == "small") {
        TFormEtiqsimples w;
        ts::showAndActivate(&w);
        w.BitBtn2->setFocus();
        ts::typeAndEnter({{w.BitBtn2, QString()}});
        QVERIFY(previa);
    } else if (janela == "printer") {
        TFormEtiqueta2 w;
        ts::showAndActivate(&w);
        w.BitBtn1->setFocus();
        ts::typeAndEnter({{w.BitBtn1, QString()}});
        QVERIFY(!w.isVisible());
    } else {
        TFormAjuEti1 e;
        ts::showAndActivate(&e);
        e.BitBtn1->setFocus();
        ts::typeAndEnter({{e.BitBtn1, QString()}});
        // Eight lines that each end in a newline split into nine parts, the last one empty. A file
        // that wasn't written would give the marker text, which is a single part.
        QCOMPARE(conteudo("etiqueta1.INI").split('\n').size(), 9);
    }
    TS_VERIFY_DOOR(*m_env);
}

// Supplies main() with a QApplication, which the widgets need. The moc include follows the class
// because Q_OBJECT stands in a source file and the generated code has to see the full declaration.
QTEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
