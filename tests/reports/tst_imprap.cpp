/*
 * Drives the stock position report from its selection window TFormImpRap and compares the
 * previewed pages and the saved text, RTF, spreadsheet and PDF files with figures worked out from
 * one small fixture. init() builds the database and calls fixture() before each test function and
 * data row, and cleanup() takes it down. Tests that need pages press print through roda(), salva()
 * or a preview handler of their own, which must be registered before the click because the preview
 * opens and closes inside it. detalhes() and linhaCom() then pick lines from the pages, and
 * planilha() turns a spreadsheet into cells. Other tests call the molde helpers for progress,
 * number masks and code lookup directly.
 */
#include "support/TestSupport.h"
#include "platform/report/Report.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitRapQui.h"
#include "platform/system/Formats.h"
#include "stock/UnitBiblioteca.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>

using pf::report::ExportFormat;
using pf::report::PageModel;

// The stock position through its selection window, over a fixture with two named groups and
// one class without a TIPOS row; the frame kit's shared steps.
class TstImpRap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithDefaults();
    void groupListVariants();
    void progressStep_data();
    void progressStep();
    void progressPaintsWhatCanBeSeen_data();
    void progressPaintsWhatCanBeSeen();
    void formataTrimsBlanks_data();
    void formataTrimsBlanks();
    void formatadorGivesEachValueItsOwnText();
    void porCodigoFindsTheFirstOfACode_data();
    void porCodigoFindsTheFirstOfACode();

    void printsOneLinePerProductAndBatch();
    void valueBases_data();
    void valueBases();
    void signChoices_data();
    void signChoices();
    void groupChoice_data();
    void groupChoice();
    void secondRunStartsFromZero();
    void oneRowRunLeavesBarStill();
    void badDateShowsConversionMessage_data();
    void badDateShowsConversionMessage();
    void printerWithoutPrinterSaysSo_data();
    void printerWithoutPrinterSaysSo();
    void previewOpensAndCloses();
    void xlsxHoldsFiguresAsNumbers();
    void groupedQuerySortsNaturalOrder();
    void sharedCodeOrMissingProductPrintsNoExtraLine();
    void exportsOfferedFormats();
    void pdfAtLetterSize();
    void longListRepeatsHeaders();
    void rtfKeepsThePages();
    void xlsxHasOneHeaderBlock();
    void textFollowsEveryGroupFooterAlike();

    void longNamesHeldToTheirColumn();
    void busyBarWhileTheSumsRun();
    void previewOverTheWholeScreen();

private:
    // Made in init() and reset in cleanup(), when the test's window, a local, is already gone.
    std::unique_ptr<ts::Env> m_env;
};

namespace {

void fixture()
{
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, CNPJ = ?",
             {"FERRAGENS TOLVARO LTDA", "RUA DAS FLORES 100", "CAMPINAS", "SP", "12.345.678/0001-90"});
    // The code is given here as the number 12, while PRODUTOS.CLASSE holds the text "000012". The
    // report has to match the two to print the group's name.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        double custo, valor, medio;
    };
    // Cost, sale and average value differ within each product, so a run that reads the wrong one
    // gives other totals. Class 000030 of the last product has no TIPOS row on purpose.
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", 2, 3, 2.5},
        {2, "000002", "PREGO", "000012", 1, 1.5, 1.25},
        {3, "000003", "TINTA AZUL", "000020", 30, 40, 35},
        {4, "000004", "TINTA BRANCA", "000020", 40, 50, 45},
        {5, "000005", "AVULSO", "000030", 8, 10, 9},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, VALOR, MEDIO, UNIDADE, IMPFISCAL, NCM) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'UN', 'T01', '73181500')",
                 {p.id, p.codigo, p.nome, p.classe, p.custo, p.valor, p.medio});
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
        QVariant lote;
    };
    // A null QVariant is bound as NULL, while "" is bound as an empty text. Product 000002 has one
    // movement of each kind, and both must land in batch "0".
    const QVariant nulo;
    // Stock by product and batch: 000001 L1 is 10 - 3 = 7 and L2 is 5, 000002 is 4 + 6 = 10,
    // 000003 is -2, 000004 is 1 - 1 = 0 and 000005 is 1. That gives six lines with positive,
    // negative and zero stock, which the sign choices rely on.
    const M movs[] = {
        {"000001", QDate(2005, 3, 1), 10, 0, "L1"},
        {"000001", QDate(2010, 5, 2), 0, 3, "L1"},
        {"000001", QDate(2000, 12, 31), 100, 0, "L1"},   // before 2001: not counted
        {"000001", QDate(2026, 6, 16), 50, 0, "L1"},     // after the chosen date: not counted
        {"000001", QDate(2020, 1, 1), 5, 0, "L2"},
        {"000002", QDate(2021, 1, 1), 4, 0, nulo},       // empty batches: counted under "0"
        {"000002", QDate(2022, 1, 1), 6, 0, ""},
        {"000003", QDate(2023, 1, 1), 0, 2, "0"},
        {"000004", QDate(2023, 1, 1), 1, 0, "0"},
        {"000004", QDate(2023, 2, 1), 0, 1, "0"},
        {"000005", QDate(2024, 1, 1), 1, 0, "0"},
        {"999999", QDate(2024, 1, 1), 7, 0, "0"},        // not a product: left out
    };
    // The ids run from 1 to 12. Tests that add movements use ids from 100 upwards, or empty the
    // table first.
    int id = 1;
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, ?)",
                 {id++, m.codigo, m.data, m.entrada, m.saida, m.lote});
}

// Runs the report and returns the previewed pages (the preview is closed by the handler).
PageModel roda(ts::Env& env, TFormImpRap& w)
{
    return ts::previewedPages(env.door(), w.BitBtn1);
}

// The detail lines (those that start with a product code) of every page.
QStringList detalhes(const PageModel& m)
{
    QStringList out;
    // A product code has six characters, so the first separator begins at position 6. The size
    // test comes first because at(0) must not be called on an empty line. Group and total lines
    // begin with a letter and drop out.
    for (const QString& l : m.allLines())
        if (l.size() > 6 && l.at(0).isDigit() && l.mid(6, 3) == " | ")
            out << l;
    return out;
}

// Returns the first line with this beginning in page order, or a null string when there is none,
// which callers test with isEmpty().
QString linhaCom(const PageModel& m, const QString& inicio)
{
    for (const QString& l : m.allLines())
        if (l.startsWith(inicio))
            return l;
    return QString();
}

// A cell of a saved spreadsheet: its column letters, whether it holds a number, and its text
// (the shared string, or the number as written).
struct Celula {
    QString coluna;
    bool numero = false;
    QString texto;
};

QByteArray descompacta(const QString& arquivo, const QString& membro)
{
    QProcess p;
    // The -p option writes the member to standard output, so nothing is unpacked to disk. A
    // missing tool, a run of more than 30 seconds or an unknown member all give an empty array,
    // which planilha() turns into a sheet without rows.
    p.start("unzip", {"-p", arquivo, membro});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// The sheet's rows in order, each the list of its cells.
QList<QList<Celula>> planilha(const QString& arquivo)
{
    // The shared strings are read before the sheet, because a text cell there holds only an index
    // into this table.
    QStringList textos;
    QXmlStreamReader ss(descompacta(arquivo, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            textos << ss.readElementText();
    QList<QList<Celula>> linhas;
    QXmlStreamReader x(descompacta(arquivo, "xl/worksheets/sheet1.xml"));
    Celula c;
    QString tipo;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"row") {
            linhas.append(QList<Celula>());
        } else if (x.name() == u"c") {
            // The cell is started here but appended only when its value element is met. A cell
            // without a value leaves no entry, so the position in the list is not the column, and
            // the column letters are kept for that reason.
            c = Celula{};
            // The reference is the column letters followed by the row number: "G12" becomes "G".
            c.coluna = x.attributes().value("r").toString().remove(QRegularExpression("\\d+"));
            tipo = x.attributes().value("t").toString();
        } else if (x.name() == u"v" && !linhas.isEmpty()) {
            const QString v = x.readElementText();
            // In a sheet a cell without a type attribute is a number. Type "s" means an index into
            // the shared strings.
            c.numero = tipo.isEmpty();
            // value() gives an empty string for an index outside the table, where operator[] would
            // assert.
            c.texto = tipo == "s" ? textos.value(v.toInt()) : v;
            linhas.last().append(c);
        }
    }
    return linhas;
}

} // namespace

void TstImpRap::initTestCase()
{
    // Before any use of the print system in this process (CUPS reads the server once): a print
    // server that cannot be reached, so that the machine's print queues stay out of these tests.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/estoque-tests/cups.sock"));
}

void TstImpRap::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

void TstImpRap::cleanup()
{
    // printerWithoutPrinterSaysSo() installs a print function that refers to its own local
    // variables. It is taken out here, not in the test, because a failed check leaves the test
    // early and the next one would call a dead reference.
    molde::setImpressao(nullptr);
    m_env.reset();
}

void TstImpRap::opensWithDefaults()
{
    TFormImpRap w;
    QCOMPARE(w.windowTitle(), QString(".: Estoque  - Impressão Rapida :."));
    // The date is expected to be 15/06/26 on whatever day the tests run. The fixture's movement of
    // 16/06/26 lies one day after it and so stays out of the default report.
    QCOMPARE(w.MaskEdit2->text(), QString("15/06/26"));
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    // Class 000030 is not offered, since the list comes from TIPOS. The six digits stand at the
    // front because grupoEscolhido() takes them from there.
    QCOMPARE(itens, (QStringList{"000000 - Todos", "000012 - FERRAGENS", "000020 - TINTAS"}));
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QVERIFY(w.ComboBox1->isEditable());
    QCOMPARE(w.RadioGroup1->title(), QString("| Opção |"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Video/Impressora"));
    QCOMPARE(w.RadioGroup3->title(), QString("| Usar valores |"));
    QCOMPARE(w.RadioGroup3->itemText(w.RadioGroup3->itemIndex()), QString("Valor de venda"));
    QCOMPARE(w.RadioGroup3->itemText(2), QString("Cusro medio"));
    QCOMPARE(w.RadioGroup4->itemText(w.RadioGroup4->itemIndex()), QString("Todos"));
    QCOMPARE(w.BitBtn1->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn3->text(), QString("&Retorna"));
    QCOMPARE(w.BitBtn3->toolTip(), QString("Retornar ao menu principal"));
    QCOMPARE(w.ProgressBar1->maximum(), 100);
    QCOMPARE(w.ProgressBar1->value(), 0);
    // The window opens its tables and its product query on construction and keeps them open
    // between runs.
    QVERIFY(w.TabEmpresa.isActive() && w.QProd.isActive() && w.TabTipos.isActive());
    // Enter in the date field moves to the print button.
    ts::showAndActivate(&w);
    w.MaskEdit2->setFocus();
    QTest::keyClick(w.MaskEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn1));
    QVERIFY(m_env->door().modals.isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::groupListVariants()
{
    pf::Table tipos("TIPOS");
    tipos.open();
    QComboBox c;
    // A leftover entry: the count of 3 below shows that filling the list clears it first.
    c.addItem("resto");
    // The two variants differ in the separator: "000012-FERRAGENS" here, "000012 - FERRAGENS" in
    // the default one. The code takes the same six places in both.
    molde::preencheGrupos(&c, tipos, molde::VarianteGrupos::Balancete);
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.itemText(0), QString("000000-Todos"));
    QCOMPARE(c.itemText(1), QString("000012-FERRAGENS"));
    molde::preencheGrupos(&c, tipos);
    QCOMPARE(c.itemText(0), QString("000000 - Todos"));
    QCOMPARE(c.itemText(2), QString("000020 - TINTAS"));
    // Filling the list also selects its first entry, whose code 000000 stands for all groups.
    QCOMPARE(molde::grupoEscolhido(&c), QString("000000"));
    QVERIFY(molde::todosOsGrupos(molde::grupoEscolhido(&c)));
    // The hint's lines are separated by a bare carriage return, so splitting at a line feed would
    // give one piece.
    QCOMPARE(molde::textoDicaImprimir().split('\r'),
             (QStringList{"Imprimir Relatorio", "Caso haja problema com a impressão",
                          "talves seja necessario configurar a impressora",
                          "no menu \"Configuração da impressora\""}));
    QCOMPARE(molde::textoDicaPeriodo().split('\r').size(), 3);
}

void TstImpRap::progressStep_data()
{
    // The rows agree with recNo * 100 / (count - 1), cut to a whole number and held at 100: 5 of
    // 11 gives 500 / 10 = 50, 11 of 11 gives 110 and is held at 100, 1 of 301 gives 0. With one
    // row the divisor would be 0, so the bar keeps the value it had.
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("one row: no move") << 1 << 1 << 7 << 7;
    QTest::newRow("no rows: no move") << 0 << 0 << 3 << 3;
    QTest::newRow("first of two") << 1 << 2 << 0 << 100;
    QTest::newRow("half") << 5 << 11 << 0 << 50;
    QTest::newRow("one before the end") << 10 << 11 << 0 << 100;
    QTest::newRow("last: clamped") << 11 << 11 << 0 << 100;
    QTest::newRow("whole numbers") << 1 << 301 << 0 << 0;
    QTest::newRow("large cursor") << 1500000 << 2000000 << 0 << 75;
}

void TstImpRap::progressStep()
{
    QFETCH(int, recNo);
    QFETCH(int, count);
    QFETCH(int, before);
    QFETCH(int, after);
    QCOMPARE(molde::passoProgresso(recNo, count, before), after);
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(before);
    // The bar itself must end at the value that passoProgresso() computed from the same numbers.
    molde::avancaProgresso(&bar, recNo, count);
    QCOMPARE(bar.value(), after);
}

namespace {
// A bar that records the value it shows at each paint.
class BarraPintada : public QProgressBar {
public:
    QVector<int> pinturas;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Noted before the base class paints, so the list holds one value for each paint event the
        // bar receives.
        pinturas << value();
        QProgressBar::paintEvent(e);
    }
};
} // namespace

void TstImpRap::progressPaintsWhatCanBeSeen_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("slowRow");   // after this row the run waits 60 ms; 0: never
    QTest::addColumn<bool>("paints");
    QTest::newRow("a run of a few ms only moves the value") << 100 << 0 << false;
    QTest::newRow("a longer run paints on its way and at its end") << 10 << 5 << true;
}

void TstImpRap::progressPaintsWhatCanBeSeen()
{
    QFETCH(int, rows);
    QFETCH(int, slowRow);
    QFETCH(bool, paints);
    BarraPintada bar;
    bar.setRange(0, 100);
    bar.setValue(0);
    bar.show();
    // The bar is painted when it first appears. Waiting for that, handling the pending events and
    // then clearing the list leaves only the paints caused by the run.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCoreApplication::processEvents();
    bar.pinturas.clear();
    for (int r = 1; r <= rows; ++r) {
        // The loop handles no events, so a paint recorded during it was made by avancaProgresso()
        // itself.
        molde::avancaProgresso(&bar, r, rows);
        // The wait makes the run long enough to be seen: the steps after row 5 then find that time
        // has passed and paint.
        if (r == slowRow)
            QTest::qSleep(60);
    }
    QCOMPARE(bar.value(), 100);
    if (paints) {
        // At least one paint on the way and one at the end, the last of them with the bar full.
        QVERIFY(bar.pinturas.size() >= 2);
        QCOMPARE(bar.pinturas.last(), 100);   // full while the pages are made
    } else {
        QCOMPARE(bar.pinturas, QVector<int>());
    }
    // What was not painted during the run is painted when the window next can.
    QTRY_VERIFY(!bar.pinturas.isEmpty() && bar.pinturas.last() == 100);
}

void TstImpRap::formataTrimsBlanks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The mask uses a point for decimals and a comma for grouping, while the text comes out the
    // other way round: 9876.5 under ##,##0.0 gives 9.876,5.
    QTest::newRow("quantity") << "##,##0.0" << 9876.5 << "9.876,5";
    QTest::newRow("money") << "##,##0.00" << 9876.5 << "9.876,50";
    // Without a comma in the mask the thousands are not grouped.
    QTest::newRow("detail mask") << "####0.00" << 9876.5 << "9876,50";
    QTest::newRow("negative") << "####0.00" << -2.0 << "-2,00";
    // The text has 16 characters and must come out whole. One comma in the mask is enough to group
    // every three digits.
    QTest::newRow("longer than 12") << "##,##0.00" << 1234567890.0 << "1.234.567.890,00";
}

void TstImpRap::formataTrimsBlanks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(molde::formata(mask, value), text);
}

void TstImpRap::formatadorGivesEachValueItsOwnText()
{
    // More values than the cache holds, met twice and out of order: no slot hands over another's text.
    for (const bool aparado : {true, false}) {
        // The formatter is compared with FormataAlinhado(), which works each value out afresh.
        // "aparado" chooses between the text without its padding and the text aligned to 12
        // places.
        const auto f = molde::formatador(QStringLiteral("##,##0.00"), aparado);
        // 0.0 and -0.0 compare as equal but differ in their bits, so a cache may mix them up or
        // keep them apart. The text must be right either way.
        QVector<double> valores{0.0, -0.0};
        // This makes 6002 values in all, rising to 1109.63 and falling to -4498.5, so that signs
        // and grouped thousands are covered too.
        for (int i = 0; i < 3000; ++i)
            valores << i * 0.37 << -i * 1.5;
        for (int volta = 0; volta < 2; ++volta) {
            for (const double v : valores) {
                const QString alinhado = FormataAlinhado(QStringLiteral("##,##0.00"), 12, v);
                const QString esperado = aparado ? pf::trim(alinhado) : alinhado;
                QCOMPARE(f(v), esperado);
            }
            // In the second round the values come in reverse, so a slot that was overwritten in
            // the first round is asked for its earlier value again.
            std::reverse(valores.begin(), valores.end());
        }
    }
}

void TstImpRap::porCodigoFindsTheFirstOfACode_data()
{
    QTest::addColumn<QStringList>("lidos");     // codes in the order read; each keeps its place
    QTest::addColumn<QStringList>("buscas");
    QTest::addColumn<QList<int>>("achados");   // the place found, -1 for none
    QTest::newRow("rising, looked up in order") << QStringList{"000001", "000002", "000010"}
                                                << QStringList{"000001", "000002", "000010", "000011"}
                                                << QList<int>{0, 1, 2, -1};
    QTest::newRow("rising, looked up backwards")
        << QStringList{"000001", "000002", "000010", "000020"} << QStringList{"000020", "000005", "000002", "000001"}
        << QList<int>{3, -1, 1, 0};
    // Code 000005 is read at places 0 and 2, and the first one wins. The lookups also run against
    // the reading order.
    QTest::newRow("out of order with a repeat")
        << QStringList{"000005", "000001", "000005", "000003"} << QStringList{"000005", "000003", "000001", "000002"}
        << QList<int>{0, 3, 1, -1};
    QTest::newRow("repeat next to its first") << QStringList{"000001", "000001", "000002"}
                                              << QStringList{"000002", "000001"} << QList<int>{2, 0};
    QTest::newRow("none read") << QStringList{} << QStringList{"000001"} << QList<int>{-1};
}

void TstImpRap::porCodigoFindsTheFirstOfACode()
{
    QFETCH(QStringList, lidos);
    QFETCH(QStringList, buscas);
    QFETCH(QList<int>, achados);
    // Codes go in with poe() and are looked up with acha(), which returns null for a code that was
    // not read. All of them are in before the first lookup.
    molde::PorCodigo<int> p;
    for (int i = 0; i < lidos.size(); ++i)
        p.poe(lidos[i], int(i));
    for (int i = 0; i < buscas.size(); ++i) {
        const auto* item = p.acha(buscas[i]);
        QCOMPARE(item ? item->dados : -1, achados[i]);
        // The item found must carry the code that was asked for, so landing on a neighbour fails
        // even when its place happens to fit.
        if (item)
            QCOMPARE(item->codigo, buscas[i]);
    }
}

void TstImpRap::printsOneLinePerProductAndBatch()
{
    TFormImpRap w;
    const PageModel m = roda(*m_env, w);
    QCOMPARE(m_env->door().modals, QStringList{"Preview"});
    // Letter size, 8.5 by 11 inches, in millimetres.
    QCOMPARE(m.pageSizeMm, QSizeF(215.9, 279.4));
    // QMarginsF takes left, top, right, bottom, so the 20 mm are at the foot of the page.
    QCOMPARE(m.marginsMm, QMarginsF(10, 10, 10, 20));
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Estoque "));
    QVERIFY2(l.contains("EMPRESA | FERRAGENS TOLVARO LTDA | Pagina | 1"), qPrintable(l.join("\n")));
    QVERIFY2(l.contains("ENDEREÇO | RUA DAS FLORES 100 | DATA | 15/06/26"), qPrintable(l.join("\n")));
    QVERIFY(l.contains("CIDADE | CAMPINAS | ESTADO | SP"));
    QVERIFY(l.contains("CNPJ | 12.345.678/0001-90"));
    QVERIFY(l.contains("CODIGO | Lote | NCM | ICMs | UNID | PRODUTO | ESTOQUE | VENDA | TOTAL"));

    // Each line is stock times sale value, as 7 x 3 = 21. The first group adds up to 7 + 5 + 10 =
    // 22 pieces and 21 + 15 + 15 = 51. The grand total is 51 - 80 + 10 = -19 and carries no
    // quantity, since only values are summed there.
    const QStringList esperado{
        "GRUPO/FAMILIA:  | 000012 | FERRAGENS",
        "000001 | L1 | 73181500 | T01 | UN | PARAFUSO | 7,00 | 3,00 | 21,00",
        "000001 | L2 | 73181500 | T01 | UN | PARAFUSO | 5,00 | 3,00 | 15,00",
        "000002 | 0 | 73181500 | T01 | UN | PREGO | 10,00 | 1,50 | 15,00",
        "TOTAL  | 22,00 | 51,00",
        "GRUPO/FAMILIA:  | 000020 | TINTAS",
        "000003 | 0 | 73181500 | T01 | UN | TINTA AZUL | -2,00 | 40,00 | -80,00",
        "000004 | 0 | 73181500 | T01 | UN | TINTA BRANCA | 0,00 | 50,00 | 0,00",
        "TOTAL  | -2,00 | -80,00",
        "GRUPO/FAMILIA:  | 000030",          // no TIPOS row: an empty name
        "000005 | 0 | 73181500 | T01 | UN | AVULSO | 1,00 | 10,00 | 10,00",
        "TOTAL  | 1,00 | 10,00",
        "TOTAL GERAL | -19,00",
    };
    // indexOf() gives -1 when the first group line is missing. Everything from that line to the
    // end is compared, so an extra or repeated line fails as well.
    const int inicio = int(l.indexOf(esperado.first()));
    QVERIFY2(inicio > 0, qPrintable(l.join("\n")));
    QCOMPARE(l.mid(inicio), esperado);

    // The empty batches were fixed in the database; the window stays open with its rows.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA IS NULL OR SDATA = ''").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '000002' AND SDATA = '0'").toInt(), 2);
    // One row for each detail line, six in all. The movements of the unknown product 999999 have
    // none.
    QCOMPARE(w.rela.recordCount(), 6);
    QVERIFY(w.TabEmpresa.isActive());
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::valueBases_data()
{
    // The index of the button in RadioGroup3, which decides both the caption of the value column
    // and the figures under it.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("total");
    // By cost the groups give 12 x 2 + 10 x 1 = 34, -2 x 30 = -60 and 1 x 8 = 8, together -18.
    QTest::newRow("custo") << 0 << "CUSTO" << "000001 | L1 | 73181500 | T01 | UN | PARAFUSO | 7,00 | 2,00 | 14,00"
                           << "TOTAL GERAL | -18,00";
    QTest::newRow("venda") << 1 << "VENDA" << "000001 | L1 | 73181500 | T01 | UN | PARAFUSO | 7,00 | 3,00 | 21,00"
                           << "TOTAL GERAL | -19,00";
    // By average value the groups give 12 x 2.5 + 10 x 1.25 = 42.5, -2 x 35 = -70 and 1 x 9 = 9,
    // together -18.5.
    QTest::newRow("medio") << 2 << "Medio" << "000001 | L1 | 73181500 | T01 | UN | PARAFUSO | 7,00 | 2,50 | 17,50"
                           << "TOTAL GERAL | -18,50";
}

void TstImpRap::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    QFETCH(QString, total);
    // With a chosen group too: the bases read the same product values.
    for (const QString& grupo : {QString("000000 - Todos"), QString("000012 - FERRAGENS")}) {
        // A new window for each group, so the second pass does not start from choices or rows of
        // the first.
        TFormImpRap w;
        w.ComboBox1->setCurrentText(grupo);
        ts::click(w.RadioGroup3->button(base));
        const PageModel m = roda(*m_env, w);
        const QStringList l = m.allLines();
        QVERIFY2(l.contains("CODIGO | Lote | NCM | ICMs | UNID | PRODUTO | ESTOQUE | " + caption + " | TOTAL"),
                 qPrintable(l.join("\n")));
        QVERIFY2(l.contains(line), qPrintable(l.join("\n")));
        // The expected total is that of all groups, so it is compared only in that pass. The
        // detail line belongs to group 000012 and is checked in both.
        if (grupo.startsWith("000000"))
            QCOMPARE(linhaCom(m, "TOTAL GERAL"), total);
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::signChoices_data()
{
    QTest::addColumn<int>("sign");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::newRow("todos") << 0 << QStringList{"000001 L1", "000001 L2", "000002 0", "000003 0", "000004 0", "000005 0"}
                           << "TOTAL GERAL | -19,00";
    QTest::newRow("positivo") << 1 << QStringList{"000001 L1", "000001 L2", "000002 0", "000005 0"}
                              << "TOTAL GERAL | 61,00";
    // 000004 is not negative either, which leaves one line: -2 x 40 = -80.
    QTest::newRow("negativo") << 2 << QStringList{"000003 0"} << "TOTAL GERAL | -80,00";
}

void TstImpRap::signChoices()
{
    QFETCH(int, sign);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    TFormImpRap w;
    ts::click(w.RadioGroup4->button(sign));
    const PageModel m = roda(*m_env, w);
    QStringList got;
    for (const QString& l : detalhes(m)) {
        const QStringList c = l.split(" | ");
        // Code and batch together, because the choice is made for each batch and not for the
        // product as a whole.
        got << c.value(0) + " " + c.value(1);
    }
    QCOMPARE(got, rows);
    QCOMPARE(linhaCom(m, "TOTAL GERAL"), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::groupChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("total");
    // The choice is the first six characters of the text, compared as text: "12" is not "000012",
    // so no product matches. The run still prints a page with a total of 0,00.
    QTest::newRow("typed 12 selects nothing") << "12" << QStringList{} << "TOTAL GERAL | 0,00";
    QTest::newRow("000012 - ... selects 12") << "000012 - FERRAGENS" << QStringList{"000001", "000001", "000002"}
                                             << "TOTAL GERAL | 51,00";
    QTest::newRow("typed 000020") << "000020" << QStringList{"000003", "000004"} << "TOTAL GERAL | -80,00";
    // A class that is not in the list can be typed. What follows the sixth character is ignored.
    QTest::newRow("class without a group") << "000030 qualquer" << QStringList{"000005"} << "TOTAL GERAL | 10,00";
}

void TstImpRap::groupChoice()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QFETCH(QString, total);
    TFormImpRap w;
    ts::showAndActivate(&w);
    // The text is typed into the box's own line edit, as a user would, so it need not be one of
    // the entries.
    ts::typeInto(w.ComboBox1->lineEdit(), typed);
    QCOMPARE(molde::grupoEscolhido(w.ComboBox1), typed.left(6));
    const PageModel m = roda(*m_env, w);
    QStringList got;
    for (const QString& l : detalhes(m))
        got << l.left(6);
    QCOMPARE(got, codes);
    QCOMPARE(linhaCom(m, "TOTAL GERAL"), total);
    // Nothing selected: one page with the header, the captions and the summary.
    if (codes.isEmpty()) {
        QCOMPARE(m.pageCount(), 1);
        QVERIFY(m.allLines().contains("CODIGO | Lote | NCM | ICMs | UNID | PRODUTO | ESTOQUE | VENDA | TOTAL"));
        QVERIFY(linhaCom(m, "GRUPO/FAMILIA").isEmpty());
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::secondRunStartsFromZero()
{
    TFormImpRap w;
    const PageModel a = roda(*m_env, w);
    const PageModel b = roda(*m_env, w);
    QCOMPARE(linhaCom(b, "TOTAL GERAL"), QString("TOTAL GERAL | -19,00"));
    // All lines are compared, not only the grand total, so group sums or page numbers carried over
    // from the first run would show.
    QCOMPARE(b.allLines(), a.allLines());
    // Six rows and not twelve: a run clears the rows of the one before.
    QCOMPARE(w.rela.recordCount(), 6);
    // A movement added between the runs is seen by the next one.
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (100, '000005', ?, 2, 0, '0')",
             {QDate(2025, 1, 1)});
    const PageModel c = roda(*m_env, w);
    // 000005 now has 1 + 2 = 3 pieces at 10, which is 20 more: -19 + 20 = 1.
    QCOMPARE(linhaCom(c, "TOTAL GERAL"), QString("TOTAL GERAL | 1,00"));
    QCOMPARE(m_env->door().modals.size(), 3);
    QCOMPARE(w.ProgressBar1->value(), 100);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::oneRowRunLeavesBarStill()
{
    // What remains is one movement, so the run has a single row, the case where the progress step
    // has no divisor and leaves the bar alone.
    ts::exec("DELETE FROM ESTFIC WHERE CODIGO <> '000005'");
    TFormImpRap w;
    const PageModel m = roda(*m_env, w);
    QCOMPARE(detalhes(m), QStringList{"000005 | 0 | 73181500 | T01 | UN | AVULSO | 1,00 | 10,00 | 10,00"});
    QCOMPARE(linhaCom(m, "TOTAL GERAL"), QString("TOTAL GERAL | 10,00"));
    // The bar is back at its starting value, not at 100 as after a run of several rows.
    QCOMPARE(w.ProgressBar1->value(), 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::badDateShowsConversionMessage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no such day") << "31/02/26" << "31/02/26";
    // The field keeps its mask when empty, so the message quotes blanks and slashes and not an
    // empty text.
    QTest::newRow("empty") << "" << "  /  /  ";
    QTest::newRow("half typed") << "1" << "1 /  /  ";
}

void TstImpRap::badDateShowsConversionMessage()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TFormImpRap w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, typed);
    // Read after typing, because the mask may add its own characters to what was typed. The field
    // is compared with this after the message.
    const QString texto = w.MaskEdit2->text();
    // Registered before the click, since the message is shown while the click is being handled.
    m_env->door().expectMessage("'" + shown + "' is not a valid date");
    ts::click(w.BitBtn1);
    QVERIFY(m_env->door().modals.isEmpty());
    // The empty-batch fix has already run; the window keeps the date as typed.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA IS NULL OR SDATA = ''").toInt(), 0);
    QCOMPARE(w.MaskEdit2->text(), texto);
    // The date is converted before any row is collected, so a bad one leaves the table empty.
    QCOMPARE(w.rela.recordCount(), 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::printerWithoutPrinterSaysSo_data()
{
    QTest::addColumn<bool>("sistema");
    QTest::newRow("a printer that is not there") << false;
    QTest::newRow("the system's default printer, no print server reachable") << true;
}

void TstImpRap::printerWithoutPrinterSaysSo()
{
    QFETCH(bool, sistema);
    bool gerado = false;
    if (sistema) {
        // The program's own path to the default printer, with the print server out of reach
        // (initTestCase): the machine's own queues are not seen.
        if (!QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("printers are still listed with CUPS_SERVER out of reach (a print system other than CUPS)");
    } else {
        // Takes the place of the normal printing. It notes whether the layout yields detail lines,
        // then prints to a default QPrinterInfo, which names no printer, so printModel() fails and
        // its error text becomes the message expected below.
        molde::setImpressao([&](pf::report::Layout& l, QString* erro) {
            gerado = !detalhes(l.generate()).isEmpty();
            return pf::report::printModel(l.generate(), erro, QPrinterInfo());
        });
    }
    TFormImpRap w;
    // With this output chosen the run goes straight to printing and opens no preview.
    ts::click(w.RadioGroup1->button(molde::SaidaImpressora));
    m_env->door().expectMessage("Nenhuma impressora instalada.");
    ts::click(w.BitBtn1);
    // In the system case the print function above is not installed, so "gerado" stays false and
    // cannot be asked for.
    QVERIFY(gerado || sistema);
    // No preview, the failure shown as a warning, and the window still open with its rows.
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(m_env->door().messages.size(), 1);
    QCOMPARE(m_env->door().messages.value(0).caption, QString("Imprimir"));
    QCOMPARE(m_env->door().messages.value(0).icon, QMessageBox::Warning);
    QCOMPARE(w.rela.recordCount(), 6);
    QVERIFY(w.TabEmpresa.isActive() && w.QProd.isActive());
    // The layout must be freed after a failed print as well, not only when a preview closes.
    QVERIFY(!FormRapQui);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::previewOpensAndCloses()
{
    TFormImpRap w;
    ts::showAndActivate(&w);
    // A failed check inside the handler leaves only the handler, so this flag tells the test that
    // the preview came up at all.
    bool visto = false;
    m_env->door().onModal("Preview", [&](QDialog& d) {
        visto = true;
        auto* p = qobject_cast<pf::report::Preview*>(&d);
        QVERIFY(p);
        QVERIFY(d.isVisible());
        QVERIFY(d.windowState() & Qt::WindowMaximized);
        // The layout and the selection window's rows are alive behind the preview.
        QVERIFY(FormRapQui);
        QCOMPARE(w.rela.recordCount(), 6);
        QVERIFY(w.isVisible());
        // Zoomed to the page width, on the first of its pages.
        auto* area = d.findChild<QScrollArea*>("PageArea");
        auto* view = d.findChild<QLabel*>("PageView");
        QVERIFY(area && view);
        // The size of the page image depends on the final layout of the window, so pending events
        // are handled before measuring.
        QApplication::processEvents();
        // A pixmap's width counts device pixels. Divided by the pixel ratio it can be compared
        // with widget widths, also on a scaled screen.
        const int largura = int(view->pixmap().width() / view->pixmap().devicePixelRatio());
        // maximumViewportSize() is the area without scroll bars. The page leaves 24 pixels of it
        // free, and 2 pixels are allowed for rounding.
        QVERIFY2(std::abs(largura - (area->maximumViewportSize().width() - 24)) <= 2, qPrintable(QString::number(largura)));
        // The present viewport may be narrower because of a vertical scroll bar. The page must fit
        // there too, or it would scroll sideways.
        QVERIFY(largura <= area->viewport()->width());
        auto* pagina = d.findChild<QLabel*>("PageLabel");
        QCOMPARE(pagina->text(), QString("Página 1 de 1"));
        // The tool bar fits the screen: the page text is not cut.
        QVERIFY2(pagina->width() >= pagina->fontMetrics().horizontalAdvance(pagina->text()),
                 qPrintable(QString::number(pagina->width())));
        QVERIFY(d.findChild<QPushButton*>("SaveButton")->isVisible());
        QVERIFY(d.findChild<QPushButton*>("PrintButton")->isVisible());
        // ESTOQUE_KEEP_DIR keeps both windows as images for a look by eye.
        const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_DIR");
        if (!keep.isEmpty()) {
            QVERIFY(w.grab().save(keep + "/imprap.png"));
            QVERIFY(d.grab().save(keep + "/imprap-preview.png"));
        }
        // Closing ends the dialog as accepted. The layout is still alive at this point and is
        // checked to be gone after the click has returned.
        d.findChild<QPushButton*>("CloseButton")->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    ts::click(w.BitBtn1);
    QVERIFY(visto);
    QCOMPARE(m_env->door().modals, QStringList{"Preview"});
    // Closed: the layout is freed; the selection window stays open for another run.
    QVERIFY(!FormRapQui);
    QVERIFY(w.isVisible());
    QVERIFY(w.TabEmpresa.isActive() && w.TabTipos.isActive() && w.QProd.isActive());
    QVERIFY(w.BitBtn1->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::xlsxHoldsFiguresAsNumbers()
{
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "unzip is needed to read the spreadsheet");
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("posicao.xlsx");
    // The save button asks for a file name, so the answer has to be ready before the preview
    // opens.
    m_env->door().setSaveFileName(arquivo);
    m_env->door().onModal("Preview", [](QDialog& d) {
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    TFormImpRap w;
    ts::click(w.BitBtn1);
    const QList<QList<Celula>> linhas = planilha(arquivo);
    QVERIFY2(!linhas.isEmpty(), "the spreadsheet has no rows");

    // The figures of a row (numeric cells, as numbers) and its texts (string cells).
    auto numeros = [](const QList<Celula>& l) {
        // Numbers are kept as the file writes them, with a point: the price 1,50 is stored as
        // "1.5" and 21,00 as "21".
        QStringList out;
        for (const Celula& c : l)
            if (c.numero)
                out << c.texto;
        return out;
    };
    auto textos = [](const QList<Celula>& l) {
        QStringList out;
        for (const Celula& c : l)
            if (!c.numero)
                out << c.texto;
        return out;
    };
    // Finds the first row whose text cells begin with these texts and ignores numeric cells in
    // between. An empty list means that no row matched.
    auto linha = [&](const QStringList& inicio) -> QList<Celula> {
        for (const QList<Celula>& l : linhas)
            if (textos(l).mid(0, inicio.size()) == inicio)
                return l;
        return {};
    };
    struct Caso {
        QStringList textos;
        QStringList numeros;
    };
    const QList<Caso> casos{
        {{"000001", "L1", "73181500", "T01", "UN", "PARAFUSO"}, {"7", "3", "21"}},
        {{"000002", "0", "73181500", "T01", "UN", "PREGO"}, {"10", "1.5", "15"}},
        {{"000003", "0", "73181500", "T01", "UN", "TINTA AZUL"}, {"-2", "40", "-80"}},
        {{"000004", "0", "73181500", "T01", "UN", "TINTA BRANCA"}, {"0", "50", "0"}},
        {{"TOTAL GERAL"}, {"-19"}},
    };
    // Set from the first case and then required of the others, so the test does not depend on
    // which column it is.
    QString colunaTotal;
    for (const Caso& c : casos) {
        const QList<Celula> l = linha(c.textos);
        QVERIFY2(!l.isEmpty(), qPrintable(c.textos.join(" ")));
        QCOMPARE(textos(l), c.textos);
        QCOMPARE(numeros(l), c.numeros);
        // The line totals and the grand total stand in one column.
        if (colunaTotal.isEmpty())
            colunaTotal = l.last().coluna;
        QCOMPARE(l.last().coluna, colunaTotal);
    }
    // Group footers: the quantity and value totals as numbers.
    QStringList rodapes;
    // The text of a group footer is "TOTAL " with its trailing blank, and the whole list of texts
    // is compared, so "TOTAL GERAL" is not counted.
    for (const QList<Celula>& l : linhas)
        if (textos(l) == QStringList{"TOTAL "})
            rodapes << numeros(l).join(" ");
    QCOMPARE(rodapes, (QStringList{"22 51", "-2 -80", "1 10"}));
    // No figure was written as text; codes and the date stay texts.
    const QRegularExpression figuraComoTexto("^-?[\\d.]+,\\d\\d$");
    // A figure exported with its printed form, such as "21,00", would match this pattern. It could
    // not be summed in the spreadsheet.
    for (const QList<Celula>& l : linhas)
        for (const QString& t : textos(l))
            QVERIFY2(!figuraComoTexto.match(t).hasMatch(), qPrintable(t));
    QVERIFY(textos(linha({"ENDEREÇO"})).contains("15/06/26"));
    // The masks travel as the cells' number formats.
    const QString estilos = QString::fromUtf8(descompacta(arquivo, "xl/styles.xml"));
    // The cells hold bare numbers, so their two decimals come only from these formats in the style
    // sheet.
    QVERIFY(estilos.contains("formatCode=\"####0.00\""));
    QVERIFY(estilos.contains("formatCode=\"##,##0.00\""));
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::groupedQuerySortsNaturalOrder()
{
    // The statements' plans: the sums a sort over the table's natural order, not a walk of an
    // index; the products read once in their natural order, not looked up per line.
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    QVERIFY2(!isql.isEmpty(), "isql-fb is needed to read the plan");
    QTemporaryDir dir;
    const QString script = dir.filePath("plan.sql");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // With this setting isql prepares each statement and shows its plan without running it.
    f.write("set planonly on;\n");
    f.write(TFormImpRap::sqlSomas().toUtf8() + ";\n");
    f.write(TFormImpRap::sqlProdutos(true, molde::BaseVenda).toUtf8() + ";\n");
    f.close();
    const QString db = m_env->databasePath();
    // The test's own connection is closed while isql opens the same database file, and is opened
    // again before the plans are compared, so a wrong plan does not leave it closed.
    pf::Connection::logon().close();
    QProcess p;
    p.start(isql, {"-q", db, "-i", script});
    QVERIFY(p.waitForFinished(60000));
    // Both streams are joined so that an error from isql appears in the failure text.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    pf::Connection::logon().reopen();
    QVERIFY2(out.contains("PLAN SORT (ESTFIC NATURAL)"), qPrintable(out));
    QVERIFY2(out.contains("PLAN (PRODUTOS NATURAL)"), qPrintable(out));
    // Two statements, two plans: a subquery or an extra join step with a plan of its own would
    // raise the count.
    QCOMPARE(out.count("PLAN"), 2);
}

// The products join the grouped lines: a code that a second product also carries prints its
// line once, a movement whose product is gone prints none.
void TstImpRap::sharedCodeOrMissingProductPrintsNoExtraLine()
{
    // This product repeats code 000002 and has no sale value. If it were joined as well, the line
    // would print twice; if it replaced the first, the total would no longer be -19.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE) VALUES (900, '000002', 'PREGO DE NOVO', '000012')");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (900, '000777', '2026-01-05', 4, 0, '0')");
    TFormImpRap w;
    const QStringList l = roda(*m_env, w).allLines();
    QCOMPARE(l.filter(QRegularExpression("^000002 \\|")).size(), 1);
    QVERIFY2(l.filter("000777").isEmpty(), qPrintable(l.join("\n")));
    QVERIFY(l.contains("TOTAL GERAL | -19,00"));
    QCOMPARE(w.rela.recordCount(), 6);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::exportsOfferedFormats()
{
    QTemporaryDir dir;
    TFormImpRap w;
    // One group with a single product keeps each file down to one detail line and the totals.
    w.ComboBox1->setCurrentText("000030");
    struct Caso {
        QString file;
        QByteArray marca;
    };
    // An RTF file begins with its signature and an xlsx file, being a zip archive, with "PK".
    // Plain text has no signature, so a line of the report is looked for instead.
    const QList<Caso> casos{{dir.filePath("pos.txt"), "TOTAL GERAL"}, {dir.filePath("pos.rtf"), "{\\rtf1"},
                            {dir.filePath("pos.xlsx"), "PK"}};
    for (const Caso& c : casos) {
        m_env->door().setSaveFileName(c.file);
        m_env->door().onModal("Preview", [](QDialog& d) {
            d.findChild<QPushButton*>("SaveButton")->click();
            d.accept();
        });
        ts::click(w.BitBtn1);
        QCOMPARE(m_env->door().lastSaveFilter,
                 pf::report::exportFilter({ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}));
        QFile f(c.file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(c.file));
        const QByteArray data = f.readAll();
        QVERIFY2(c.marca == "TOTAL GERAL" ? data.contains(c.marca) : data.startsWith(c.marca), qPrintable(c.file));
        if (c.file.endsWith(".txt")) {
            // A fixed grid: the figures of the total column end in the same character column.
            const QList<QByteArray> linhas = data.split('\n');
            int fim = -1;
            for (const QByteArray& l : linhas) {
                const QByteArray t = l.trimmed();
                if (t.startsWith("000005") || t.startsWith("TOTAL GERAL")) {
                    // The end column is the indent plus the trimmed length: 4 blanks before 70
                    // characters end at 74. Blanks at the end of the line do not count.
                    const int e = int(l.trimmed().size() + l.indexOf(t));
                    if (fim < 0)
                        fim = e;
                    // The first line found sets the column, the later ones must end there too.
                    QCOMPARE(e, fim);
                }
            }
            // Without this the comparison would pass on a file in which neither line was found.
            QVERIFY(fim > 0);
        }
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::pdfAtLetterSize()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("posicao.pdf");
    TFormImpRap w;
    m_env->door().setSaveFileName(pdf);
    m_env->door().onModal("Preview", [](QDialog& d) {
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    ts::click(w.BitBtn1);
    QVERIFY(QFile::exists(pdf));
    const QString t = ts::pdfTool("pdftotext", pdf);
    QVERIFY2(!t.isEmpty(), "pdftotext is needed");
    QVERIFY2(t.contains("Controle de Estoque - Estoque"), qPrintable(t));
    QVERIFY(t.contains("TOTAL GERAL"));
    QVERIFY(t.contains("-19,00"));
    QVERIFY(t.contains("FERRAGENS TOLVARO LTDA"));
    // Letter size in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    QVERIFY(ts::pdfTool("pdfinfo", pdf).contains("612 x 792 pts (letter)"));
    ts::keepPdf(pdf);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::longListRepeatsHeaders()
{
    for (int i = 0; i < 150; ++i) {
        // Gives 100000 to 100149, six digits like the fixture's codes and clear of them.
        const QString codigo = QString("1%1").arg(i, 5, 10, QChar('0'));
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (?, ?, ?, '000020', 1)",
                 {1000 + i, codigo, "ITEM " + codigo});
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, 1, 0, '0')",
                 {1000 + i, codigo, QDate(2026, 1, 1)});
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath("longa.pdf");
    m_env->door().setSaveFileName(pdf);
    // The model is copied out of the preview while it is open. The shared pointer keeps it for the
    // checks after the preview has gone.
    auto model = std::make_shared<PageModel>();
    m_env->door().onModal("Preview", [model](QDialog& d) {
        *model = qobject_cast<pf::report::Preview*>(&d)->model();
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    TFormImpRap w;
    ts::click(w.BitBtn1);
    const PageModel& m = *model;
    QVERIFY(m.pageCount() >= 2);
    for (int p = 0; p < m.pageCount(); ++p) {
        const QStringList l = m.lines(p);
        QCOMPARE(l.value(0), QString("Controle de Estoque - Estoque "));
        QVERIFY(l.contains(QString("EMPRESA | FERRAGENS TOLVARO LTDA | Pagina | %1").arg(p + 1)));
        QVERIFY(l.contains("CODIGO | Lote | NCM | ICMs | UNID | PRODUTO | ESTOQUE | VENDA | TOTAL"));
    }
    // The fixture's 6 lines plus the 150 new ones.
    QCOMPARE(detalhes(m).size(), 156);
    // Each new product adds 1 x 1, so -19 + 150 = 131.
    QCOMPARE(linhaCom(m, "TOTAL GERAL"), QString("TOTAL GERAL | 131,00"));
    // The bottom margin is 20 mm: nothing is printed below 259.4 mm.
    for (const pf::report::Page& pg : m.pages)
        for (const pf::report::PageItem& it : pg.items)
            QVERIFY(it.rect.bottom() <= 279.4 - 20 + 0.01 && it.line().y2() <= 279.4 - 20 + 0.01);
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF_LONG");
    // QFile::copy() does not overwrite an existing file, so an earlier copy is removed first.
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
    TS_VERIFY_DOOR(*m_env);
}

namespace {

// The fixture plus 150 products of group 20: a report of three pages.
void listaLonga()
{
    for (int i = 0; i < 150; ++i) {
        const QString codigo = QString("1%1").arg(i, 5, 10, QChar('0'));
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (?, ?, ?, '000020', 1)",
                 {1000 + i, codigo, "ITEM " + codigo});
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, 1, 0, '0')",
                 {1000 + i, codigo, QDate(2026, 1, 1)});
    }
}

// Runs the report, saves it as the given file and returns the previewed pages.
PageModel salva(ts::Env& env, const QString& arquivo)
{
    env.door().setSaveFileName(arquivo);
    auto model = std::make_shared<PageModel>();
    env.door().onModal("Preview", [model](QDialog& d) {
        *model = qobject_cast<pf::report::Preview*>(&d)->model();
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    // The window lives only in this function. The pages are returned by value and do not depend on
    // it.
    TFormImpRap w;
    ts::click(w.BitBtn1);
    return *model;
}

// Keeps a copy of the saved file under the path named by this environment variable, and does
// nothing when the variable is unset or empty.
void guarda(const QString& arquivo, const char* variavel)
{
    const QString keep = qEnvironmentVariable(variavel);
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(arquivo, keep);
    }
}

} // namespace

void TstImpRap::rtfKeepsThePages()
{
    listaLonga();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("posicao.rtf");
    const PageModel m = salva(*m_env, arquivo);
    QCOMPARE(m.pageCount(), 3);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so no byte is lost and the markup can be searched
    // as text.
    const QString rtf = QString::fromLatin1(f.readAll());
    guarda(arquivo, "ESTOQUE_KEEP_RTF");
    // One page break between pages, none after the last.
    QCOMPARE(rtf.count("\\page\n"), 2);
    QVERIFY(!rtf.trimmed().endsWith("\\page\n}"));
    // Every paragraph carries its font size and an exact line height.
    const QStringList paragrafos = rtf.split("\\pard").mid(1);
    QVERIFY(paragrafos.size() > 150);
    // In RTF a negative \sl value is an exact height, which a larger font cannot stretch. Since
    // \plain resets the character format, the font size has to follow it in each paragraph.
    const QRegularExpression proprio("^\\\\plain\\\\sb\\d+\\\\sa0\\\\sl-\\d+\\\\slmult0\\\\fs\\d+");
    for (const QString& p : paragrafos)
        QVERIFY2(proprio.match(p).hasMatch(), qPrintable(p.left(80)));
    // The rules under the headers and above the totals are there, as paragraph borders.
    QVERIFY(rtf.count("\\brdrt") >= 2 * m.pageCount());
    // Each report line is one paragraph: the detail lines of every page, in order.
    for (int p = 0; p < m.pageCount(); ++p) {
        const QStringList linhas = m.lines(p);
        // The prefix "1000" takes the items 100000 to 100099. Finding the name right before the
        // closing brace shows that it was written whole.
        for (const QString& l : linhas)
            if (l.startsWith("1000") && l.mid(6, 3) == " | ")
                QVERIFY2(rtf.contains(" ITEM " + l.left(6) + "}"), qPrintable(l));
    }
    // Room left to the word processor at the bottom of the page.
    const QRegularExpression margem("\\\\margb(\\d+)");
    const auto mb = margem.match(rtf);
    QVERIFY(mb.hasMatch());
    // 20 mm are 20 / 25.4 x 1440, about 1133 twips. A smaller bottom margin in the file leaves
    // slack, so that slightly taller lines do not push the last one onto a new page.
    QVERIFY(mb.captured(1).toInt() < int(20 / 25.4 * 1440));
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::xlsxHasOneHeaderBlock()
{
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "unzip is needed to read the spreadsheet");
    listaLonga();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("posicao.xlsx");
    const PageModel m = salva(*m_env, arquivo);
    QCOMPARE(m.pageCount(), 3);
    const QList<QList<Celula>> linhas = planilha(arquivo);
    auto textos = [](const QList<Celula>& l) {
        QStringList out;
        for (const Celula& c : l)
            out << c.texto;
        return out;
    };
    // Row numbers of the caption lines, the title lines and the items, so that both their count
    // and their position can be checked.
    QList<int> cabecalhos, titulos, itens;
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList t = textos(linhas[i]);
        if (t.value(0) == "CODIGO" && t.contains("ESTOQUE"))
            cabecalhos << i;
        if (t.value(0) == "Controle de Estoque - Estoque ")
            titulos << i;
        // Here the prefix is "100", so that 100100 to 100149 are included as well.
        if (t.value(0).startsWith("100") && t.value(0).size() == 6)
            itens << i;
    }
    QCOMPARE(titulos.size(), 1);
    QCOMPARE(cabecalhos.size(), 1);
    QVERIFY(titulos[0] < cabecalhos[0]);
    // The 150 items of one group stand in consecutive rows, their figures numbers.
    QCOMPARE(itens.size(), 150);
    // 150 rows spanning exactly 149 steps leave no room for a page header repeated between them.
    QCOMPARE(itens.last() - itens.first(), 149);
    for (int i : itens) {
        int numeros = 0;
        for (const Celula& c : linhas[i])
            numeros += c.numero ? 1 : 0;
        // Stock, value and line total.
        QCOMPARE(numeros, 3);
    }
    // No page number of a page footer or header block in the data.
    for (const QList<Celula>& l : linhas)
        QVERIFY(!textos(l).contains("Pagina") || &l == &linhas[titulos[0] + 1] || textos(l).contains("EMPRESA"));
    // The block with the company name stands once in the sheet, although each of the three pages
    // prints it.
    int empresas = 0;
    for (const QList<Celula>& l : linhas)
        empresas += textos(l).contains("EMPRESA") ? 1 : 0;
    QCOMPARE(empresas, 1);
    TS_VERIFY_DOOR(*m_env);
}

void TstImpRap::textFollowsEveryGroupFooterAlike()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("posicao.txt");
    salva(*m_env, arquivo);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The text file ends its lines with a carriage return and a line feed.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split("\r\n");
    guarda(arquivo, "ESTOQUE_KEEP_TXT");
    QList<bool> brancaDepois;
    // Group footers begin with "TOTAL " and so does the grand total, which is told apart by its
    // second word. The loop stops one line early because it looks at the line that follows.
    for (int i = 0; i + 1 < linhas.size(); ++i)
        if (linhas[i].trimmed().startsWith("TOTAL ") && !linhas[i].contains("GERAL"))
            brancaDepois << linhas[i + 1].trimmed().isEmpty();
    // The report prints no space after a group footer: neither does any line of the text.
    QCOMPARE(brancaDepois.size(), 3);
    QCOMPARE(brancaDepois, (QList<bool>{false, false, false}));
    TS_VERIFY_DOOR(*m_env);
}

// The longest names the column allows, of wide letters: every figure stays readable in the
// preview's pages (no ink between the name's column and the figure) and in the PDF's text.
void TstImpRap::longNamesHeldToTheirColumn()
{
    // Leaves only the two lines made below and frees ids 1 and 2 for them.
    ts::exec("DELETE FROM ESTFIC");
    const QString largo = QString(40, 'W');
    const QString misto = QStringLiteral("MAQUINA DE SOLDA MIG WWMM 250A TRIFASIC");
    ts::exec("UPDATE PRODUTOS SET NOME = ?, VALOR = 1 WHERE CODIGO = '000001'", {largo});
    ts::exec("UPDATE PRODUTOS SET NOME = ?, VALOR = 2 WHERE CODIGO = '000002'", {misto});
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (1, '000001', ?, 12345.5, 0, '0')",
             {QDate(2020, 1, 1)});
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (2, '000002', ?, 678.25, 0, '0')",
             {QDate(2020, 1, 1)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("nomes.pdf");
    m_env->door().setSaveFileName(pdf);
    auto model = std::make_shared<PageModel>();
    m_env->door().onModal("Preview", [model](QDialog& d) {
        *model = qobject_cast<pf::report::Preview*>(&d)->model();
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    TFormImpRap w;
    ts::click(w.BitBtn1);
    TS_VERIFY_DOOR(*m_env);
    const PageModel& m = *model;
    QCOMPARE(m.pageCount(), 1);
    const double dpi = 300;
    const QImage img = pf::report::renderPageImage(m, 0, dpi);
    // Converts millimetres to pixels of the rendered page: 25.4 mm are 300 pixels.
    auto px = [dpi](double mm) { return int(mm / 25.4 * dpi); };
    int vistos = 0;
    for (const QString& nome : {largo, misto}) {
        const pf::report::PageItem* item = nullptr;
        // The page model keeps the full name even where the column cannot show all of it. Its
        // rectangle is what bounds the drawing.
        for (const auto& it : m.pages[0].items)
            if (it.kind == pf::report::PageItem::Kind::Text && it.text == nome)
                item = &it;
        QVERIFY2(item, qPrintable(nome));
        // The first figure to the right of the name, on its line.
        const pf::report::PageItem* figura = nullptr;
        for (const auto& it : m.pages[0].items)
            if (it.numeric && std::abs(it.rect.top() - item->rect.top()) < 0.5 && it.rect.left() > item->rect.left() &&
                (!figura || it.rect.left() < figura->rect.left()))
                figura = &it;
        QVERIFY(figura);
        // The figure stands against the right edge of its box, so its ink starts at that edge
        // minus the measured width of the text. The box itself may begin further left.
        const double inicioFigura = figura->rect.right() - pf::report::textSizeMm(figura->text, figura->font).width();
        QVERIFY(inicioFigura > item->rect.right());
        // The strip between name and figure is tested pixel by pixel. It keeps 0.2 mm away from
        // both sides, so that the soft edges of the letters do not count, and a grey value above
        // 200 passes as paper.
        for (int x = px(item->rect.right() + 0.2); x < px(inicioFigura - 0.2); ++x)
            for (int y = px(item->rect.top()); y < px(item->rect.bottom()); ++y)
                QVERIFY2(qGray(img.pixel(x, y)) > 200, qPrintable(QString("ink at %1 mm beside %2").arg(x * 25.4 / dpi).arg(nome)));
        ++vistos;
    }
    QCOMPARE(vistos, 2);
    QProcess text;
    // The -layout option keeps the cells of a printed line together on one line of text, which the
    // patterns below need.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0, "pdftotext is needed");
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    // The quantity 12345,50 is not grouped while the total 12.345,50 is, because the detail and
    // money masks differ.
    QVERIFY2(t.contains(QRegularExpression("W\\s+12345,50\\s+1,00\\s+12\\.345,50")), qPrintable(t));
    QVERIFY2(t.contains(QRegularExpression("WWMM[^\\n]*\\s678,25\\s")), qPrintable(t));
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF_NAMES");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

namespace {
// Records the bar's range each time it is painted.
class Pinturas : public QObject {
public:
    QList<int> maximos;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The cast holds because the filter is installed on a progress bar only. Returning false
        // lets the bar handle the event and paint as usual.
        if (e->type() == QEvent::Paint)
            maximos << static_cast<QProgressBar*>(o)->maximum();
        return false;
    }
};
} // namespace

// While the grouped query runs the bar shows work going on, then it counts from 0 to 100 %.
void TstImpRap::busyBarWhileTheSumsRun()
{
    TFormImpRap w;
    ts::showAndActivate(&w);
    Pinturas pinturas;
    // Installed after the window is shown, just before the run whose paints are of interest.
    w.ProgressBar1->installEventFilter(&pinturas);
    roda(*m_env, w);
    TS_VERIFY_DOOR(*m_env);
    // A progress bar with the range 0 to 0 shows Qt's moving busy display, so a recorded maximum
    // of 0 marks the time when the query runs.
    const int ocupado = int(pinturas.maximos.indexOf(0));
    QVERIFY2(ocupado >= 0, "the bar never showed work going on");
    // A paint with maximum 100 has to come after the busy one. Searching from that place skips
    // paints made before the run.
    QVERIFY(pinturas.maximos.indexOf(100, ocupado) > ocupado);
    QCOMPARE(w.ProgressBar1->maximum(), 100);
    QCOMPARE(w.ProgressBar1->value(), 100);
}

// The preview takes the whole available screen by itself (no window manager maximises it).
void TstImpRap::previewOverTheWholeScreen()
{
    PageModel m;
    // One page without items is enough, since only the window's size is looked at.
    m.pages.append(pf::report::Page{});
    pf::report::Preview p(m);
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // The geometry is already set before show(), so it does not depend on a window state being
    // applied later.
    QCOMPARE(p.geometry(), tela);
    p.show();
    QCOMPARE(p.geometry().size(), tela.size());
}

QTEST_MAIN(TstImpRap)
#include "tst_imprap.moc"
