/*
 * Runs the count sheet and the minimum-stock window over one small database and compares the
 * printed lines with hand-computed text. Both reports read the same movements but sum them over
 * different dates, so a product can show two balances: 000001 prints 7,0 on the count sheet and 57
 * on the minimum list. init rebuilds the database before each test and each data row, which lets a
 * test add rows of its own. The last test looks at the query plans instead of the output.
 */
#include "RelatorioTeste.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitConQui.h"
#include "reports/UnitContar.h"
#include "reports/UnitEstMin.h"
#include "reports/UnitMinQui.h"
#include "stock/SomasEstoque.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>

using pf::report::ExportFormat;
using pf::report::PageModel;

// The count sheet (stock to today) and the minimum-stock list (all movements) over products of
// two groups with movements before 2001, after today, a zero balance and one without movements.
class TstContar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countSheetOpensWithDefaults();
    void countSheetOrders_data();
    void countSheetOrders();
    void countSheetPdfPages();
    void countSheetNamesInPortugueseOrder();
    void minimumOpensWithDefaults();
    void minimumOverAllDates();
    void minimumExportsWithoutPdf();
    void minimumTrimsMovementCodes();
    void groupedSumsSortNaturalOrder();

private:
    std::unique_ptr<ts::Env> m_env;
};

void TstContar::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    rt::firma();
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    // The last three fields are QVariant so that a product can have no location or supplier; a
    // default-constructed QVariant is bound as NULL.
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        QVariant locacao, fornecedor, minimo;
    };
    const QVariant nulo;
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", nulo, nulo, 2},
        {2, "000002", "BUCHA", "000012", "B2", 3, 1},
        {3, "000003", "ARRUELA", "000012", "A1", 5, 10},
        {4, "000004", "TINTA", "000020", "T9", 8, 1.5},
        {5, "000005", "SEM MOVIMENTO", "000012", "S1", 1, 4},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, LOCACAO, FORNECEDOR, MINIMO, UNIDADE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'UN')",
                 {p.id, p.codigo, p.nome, p.classe, p.locacao, p.fornecedor, p.minimo});
    // Up to today 000001 gives 10 - 3 = 7, and with the later 50 it gives 57. For 000003 the count
    // sheet expects -4, leaving out the 100 of 31/12/2000, while the minimum list expects 96.
    // Changing a row here changes the expected lines of several tests.
    rt::movimentos({
        {"000001", QDate(2005, 1, 1), 10, 0},   {"000001", QDate(2020, 1, 1), 0, 3},
        {"000001", QDate(2026, 6, 16), 50, 0},  // after today
        {"000002", QDate(2010, 1, 1), 5, 0},    {"000002", QDate(2011, 1, 1), 0, 5},
        {"000003", QDate(2000, 12, 31), 100, 0},  // before 2001
        {"000003", QDate(2022, 1, 1), 0, 4},    {"000004", QDate(2023, 1, 1), 2.5, 0},
        {"999999", QDate(2023, 1, 1), 9, 0},    // not a product
    });
}

void TstContar::cleanup()
{
    m_env.reset();
}

void TstContar::countSheetOpensWithDefaults()
{
    TFormContar w;
    QCOMPARE(w.windowTitle(), QString("Listagem para Contar Estoque"));
    // The first entry stands for all groups; the others follow from TIPOS with the code padded to
    // six digits, so code 20 at index 2 reads 000020.
    QCOMPARE(w.ComboBox1->itemText(0), QString("000000 - Todos"));
    QCOMPARE(w.ComboBox1->itemText(2), QString("000020 - TINTAS"));
    QCOMPARE(w.RadioGroup4->title(), QString("| Filtros |"));
    QCOMPARE(w.RadioGroup4->itemText(w.RadioGroup4->itemIndex()), QString("Todos"));
    QCOMPARE(w.RadioGroup1->title(), QString("| Ordem de Impressao |"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Codigo"));
    QCOMPARE(w.BitBtn2->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn3->text(), QString("&Retorna"));
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::countSheetOrders_data()
{
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("filtro");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("linhas");
    // An empty cell leaves no gap in the joined line: 000001 has no location, so UN follows the
    // name directly. Its missing supplier still prints, as 0.
    const QString p1 = "000001 | PARAFUSO | UN | 0 | 2,0 | 7,0";
    const QString p2 = "000002 | BUCHA | B2 | UN | 3 | 1,0 | 0,0";
    const QString p3 = "000003 | ARRUELA | A1 | UN | 5 | 10,0 | -4,0";
    const QString p4 = "000004 | TINTA | T9 | UN | 8 | 1,5 | 2,5";
    QTest::newRow("code order") << 0 << 1 << "" << QStringList{p1, p2, p3, p4};
    QTest::newRow("alphabetical within each group") << 1 << 1 << "" << QStringList{p3, p2, p1, p4};
    QTest::newRow("alphabetical, one group") << 1 << 1 << "000012 - FERRAGENS" << QStringList{p3, p2, p1};
    QTest::newRow("one group typed") << 0 << 1 << "000020" << QStringList{p4};
    // Filter button 0 drops the zero balance of 000002 but keeps the negative one of 000003, so
    // having stock here means being different from zero.
    QTest::newRow("only with stock") << 0 << 0 << "" << QStringList{p1, p3, p4};
}

void TstContar::countSheetOrders()
{
    QFETCH(int, ordem);
    QFETCH(int, filtro);
    QFETCH(QString, grupo);
    QFETCH(QStringList, linhas);
    TFormContar w;
    ts::showAndActivate(&w);
    ts::click(w.RadioGroup1->button(ordem));
    ts::click(w.RadioGroup4->button(filtro));
    // An empty group leaves the box at its opening entry. The rows also show that a bare code such
    // as 000020 selects a group as well as the full entry text does.
    if (!grupo.isEmpty())
        w.ComboBox1->setCurrentText(grupo);
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // Five zeros in a row pick out the product lines: 000001 contains them, while the group codes
    // 000012 and 000020 have just four and stay out.
    QCOMPARE(rt::linhasCom(m, {"00000"}), linhas);
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Contar Estoque"));
    QCOMPARE(rt::linhaCom(m, "CODIGO"), QString("CODIGO | PRODUTO | LOCAL | Und | FORNEC. | MINIMO | ATUAL"));
    QStringList grupos = rt::linhasCom(m, {"CENTRO DE CUSTO"});
    // The first group heading must belong to the first expected product: 000004 is in group
    // 000020, the other products in 000012.
    QVERIFY(grupos.value(0).endsWith(linhas.value(0).startsWith("000004") ? "000020" : "000012"));
    // Every product line carries a rule for the counted quantity.
    int regras = 0;
    // Counts horizontal lines that start to the right of 150, which leaves out rules beginning
    // further left. The count must equal the number of product lines.
    for (const pf::report::PageItem& it : m.pages.value(0).items)
        if (it.kind == pf::report::PageItem::Kind::Line && it.line().x1() > 150 && it.line().dy() == 0)
            ++regras;
    QCOMPARE(regras, int(linhas.size()));
    // The window closes after the preview.
    QVERIFY(!w.isVisible());
    // After the run the company table must be closed and the global report pointer cleared, so
    // that the next run starts from nothing.
    QVERIFY(!w.TabEmpresa.isActive());
    QVERIFY(!FormConQui);
    TS_VERIFY_DOOR(*m_env);
}

// "Alfabetica": accented capitals and small letters among the others; codes in their order.
void TstContar::countSheetNamesInPortugueseOrder()
{
    ts::produtosDeNomes("000030");
    // A new window is built for each order because a run closes the one it was started from.
    for (const int ordem : {1, 0}) {
        TFormContar w;
        ts::click(w.RadioGroup1->button(ordem));
        w.ComboBox1->setCurrentText("000030");
        const PageModel m = rt::roda(*m_env, w.BitBtn2);
        QCOMPARE(ts::nomesImpressos(m), ordem == 1 ? ts::nomesEmOrdem() : ts::nomesPorCodigo());
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::countSheetPdfPages()
{
    TFormContar w;
    const QString erro = rt::conferePdf(*m_env, w.BitBtn2, "contar", {"Controle de Estoque - Contar Estoque", "ARRUELA", "-4,0"});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::minimumOpensWithDefaults()
{
    TFormEstMin w;
    QCOMPARE(w.windowTitle(), QString("Listagem de Estoque Minimo"));
    QCOMPARE(w.BitBtn2->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn3->text(), QString("&Retorna"));
    // The window must be shown and active, or the focus checks after Enter would have no focus
    // widget to compare with.
    ts::showAndActivate(&w);
    w.MaskEdit1->setFocus();
    QTest::keyClick(w.MaskEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::minimumOverAllDates()
{
    TFormEstMin w;
    ts::showAndActivate(&w);
    // The date field is not read: the list sums every movement whatever its date.
    ts::typeInto(w.MaskEdit1, "01/01/02");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(rt::linhasCom(m, {"00000"}),
             (QStringList{"000001 | PARAFUSO | UN | 57 | 2", "000002 | BUCHA | UN | 0 | 1",
                          "000003 | ARRUELA | UN | 96 | 10", "000004 | TINTA | UN | 2,5 | 1,5"}));
    QCOMPARE(rt::linhaCom(m, "CODIGO"), QString("CODIGO | PRODUTO | Und | ATUAL | MINIMO | CUSTO"));
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Estoque Minimo"));
    QCOMPARE(rt::linhasCom(m, {"CENTRO DE CUSTO"}).size(), 2);
    // Four rows: 000005 has no movements and 999999 has no product row, so neither joins the list.
    QCOMPARE(w.TabProd.recordCount(), 4);
    QVERIFY(!w.isVisible());
    QVERIFY(!FormMinQui);
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::minimumExportsWithoutPdf()
{
    QTemporaryDir dir;
    TFormEstMin w;
    QString filtro;
    const QString rtf = dir.filePath("minimo.rtf");
    const PageModel m = rt::salva(*m_env, w.BitBtn2, rtf, &filtro);
    QCOMPARE(filtro, pf::report::exportFilter({ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx}));
    QFile f(rtf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("{\\rtf1"));
    // The pages, drawn for a look, though the layout offers no PDF.
    const QString pdf = dir.filePath("minimo.pdf");
    QVERIFY(pf::report::exportPdf(m, pdf));
    QCOMPARE(rt::paginasPng(pdf, "minimo"), 1);
    // The spreadsheet holds the stock as numbers.
    TFormEstMin w2;
    const QString xlsx = dir.filePath("minimo.xlsx");
    rt::salva(*m_env, w2.BitBtn2, xlsx);
    QProcess unzip;
    // An xlsx file is a zip archive, and -p writes the named sheet to standard output. The cells
    // hold plain numbers with a point, 2.5, where the printed page shows 2,5. The test fails where
    // the unzip program is not installed.
    unzip.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    QVERIFY2(unzip.waitForFinished(30000) && unzip.exitCode() == 0, "unzip is needed to read the spreadsheet");
    const QByteArray folha = unzip.readAllStandardOutput();
    QVERIFY2(folha.contains("<v>57</v>") && folha.contains("<v>2.5</v>"), folha.constData());
    TS_VERIFY_DOOR(*m_env);
}

// Movement rows that carry the code with a trailing blank are grouped under that spelling.
void TstContar::minimumTrimsMovementCodes()
{
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (900, '000005 ', ?, 7, 0, '0')",
             {QDate(2023, 2, 1)});
    TFormEstMin w;
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // 000005 has no movements in the fixture, so the 7 can come only from the row added above. It
    // also raises the record count from four to five.
    QCOMPARE(rt::linhasCom(m, {"000005"}), QStringList{"000005 | SEM MOVIMENTO | UN | 7 | 4"});
    QCOMPARE(w.TabProd.recordCount(), 5);
    TS_VERIFY_DOOR(*m_env);
}

void TstContar::groupedSumsSortNaturalOrder()
{
    // Covers the four combinations of the two flags. Each statement must read ESTFIC once in
    // storage order and sort, so the plan text appears four times and no walk along an index
    // replaces it.
    const QString out = rt::planos(*m_env, {SqlSomasPorCodigo(true, true), SqlSomasPorCodigo(false, false),
                                            SqlSomasPorCodigo(false, true), SqlSomasPorCodigo(true, false)});
    QCOMPARE(out.count("PLAN SORT (SORT (ESTFIC NATURAL))"), 4);
    QVERIFY2(!out.contains("ORDER IDX"), qPrintable(out));
}

QTEST_MAIN(TstContar)
#include "tst_contar.moc"
