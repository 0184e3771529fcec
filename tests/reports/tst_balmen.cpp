/*
 * Checks the monthly stock balance, which prints for each product the quantity before the period,
 * the entries, the exits, the resulting quantity and its value, grouped by class. A new database
 * is filled before each test, and most tests set the form's options and then call the roda helper,
 * which types the dates and runs the report. The expected lines are literals worked out from the
 * rows in init, so changing a product or movement there means recomputing them. The last test
 * leaves the form aside and looks at how the database plans the queries for the sums.
 */
#include "RelatorioTeste.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitBal.h"
#include "reports/UnitBalMen.h"
#include "stock/SomasEstoque.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using pf::report::PageModel;

// The monthly balance over May 2026: products with movements before, in and after the period,
// one first moved in it, balances that fail "Positivo", one whose three figures are 0 and one
// whose class is not a number.
class TstBalMen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithDefaults();
    void twoPassesInInsertionOrder_data();
    void twoPassesInInsertionOrder();
    void valueBases_data();
    void valueBases();
    void groupChoice_data();
    void groupChoice();
    void badDates_data();
    void badDates();
    void printerChoiceWithoutPrinter();
    void pdfPagesAndExports();
    void periodSumsReadOnlyThePeriod();

private:
    // The default period is the whole of May 2026, which the expected figures assume.
    PageModel roda(TFormBalMen& w, const QString& de = "01/05/26", const QString& ate = "31/05/26");
    std::unique_ptr<ts::Env> m_env;
};

void TstBalMen::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    rt::firma();
    // Group codes are numbers here but padded text in PRODUTOS, so 12 has to match "000012". Class
    // "ABC" has no group row at all.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS GERAIS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        double custo, valor, medio;
    };
    // PARAFUSO has an average of 0 so that the fall back to cost can be seen. Cost, sale and
    // average differ for BUCHA, so a wrong value basis changes its line.
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", 2, 3, 0},    {2, "000002", "BUCHA", "000012", 1, 2, 1.5},
        {3, "000003", "ARRUELA", "000012", 1.5, 2, 1},   {4, "000004", "NEGATIVO", "000012", 1, 1, 1},
        {5, "000005", "PREGO", "000012", 3, 4, 3},       {6, "000006", "FITA", "000012", 5, 6, 5},
        {7, "000007", "TINTA", "000020", 40, 50, 45},    {8, "000008", "AVULSO", "ABC", 10, 11, 12},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, VALOR, MEDIO, UNIDADE, NCM, IMPFISCAL) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'UN', '7318', 'T01')",
                 {p.id, p.codigo, p.nome, p.classe, p.custo, p.valor, p.medio});
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
    };
    // PARAFUSO moves on the first and last day of May, which shows that both ends count: 10
    // before, plus 5, minus 2, leaves 13. The 100 units of TINTA on 1 June must stay out, leaving
    // its balance at 2.
    const M movs[] = {
        {"000001", QDate(2025, 1, 1), 10, 0}, {"000001", QDate(2026, 5, 1), 5, 0},  {"000001", QDate(2026, 5, 31), 0, 2},
        {"000002", QDate(2026, 5, 10), 4, 0},  // first moved in the period
        {"000003", QDate(2025, 2, 1), 0, 5},  {"000003", QDate(2026, 5, 2), 0, 5},   // -5, exits 5: -10
        {"000004", QDate(1999, 2, 1), 0, 1},  // before 2001 still counts before the period
        {"000005", QDate(2025, 3, 1), 5, 0},  {"000005", QDate(2026, 5, 3), 0, 5},   // current 0: kept
        {"000006", QDate(2025, 3, 1), 3, 0},  {"000006", QDate(2025, 4, 1), 0, 3},   // all three 0
        {"000007", QDate(2025, 3, 1), 2, 0},  {"000007", QDate(2026, 6, 1), 100, 0}, // after the period
        {"000008", QDate(2025, 3, 1), 1, 0},  {"999999", QDate(2026, 5, 5), 7, 0},   // not a product
    };
    int id = 1;
    // The second movement gets a null SDATA, the one row the empty-batch update has to change. As
    // id is read twice in the call, it is raised only afterwards, through the comma operator.
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, ?)",
                 {id, m.codigo, m.data, m.entrada, m.saida, id == 2 ? QVariant() : QVariant("0")}), ++id;
}

void TstBalMen::cleanup()
{
    // The print hook outlives a test, and the one set in printerChoiceWithoutPrinter refers to a
    // local variable. Clearing it here also covers a test that returned early on a failed check.
    molde::setImpressao(nullptr);
    m_env.reset();
}

// Radio buttons and the group must be set before this call, since it ends by running the report.
// The form stays open, so the caller can inspect it or run again.
PageModel TstBalMen::roda(TFormBalMen& w, const QString& de, const QString& ate)
{
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit1, de);
    ts::typeInto(w.MaskEdit2, ate);
    return rt::roda(*m_env, w.BitBtn2);
}

void TstBalMen::opensWithDefaults()
{
    TFormBalMen w;
    QCOMPARE(w.windowTitle(), QString("Balancete Mensal"));
    // An empty date field reads as "//", not as an empty string, because the mask's separators
    // remain in the text.
    QCOMPARE(w.MaskEdit1->text(), QString("//"));
    QCOMPARE(w.MaskEdit2->text(), QString("//"));
    QCOMPARE(w.MaskEdit1->toolTip(), molde::textoDicaPeriodo());
    QCOMPARE(w.BitBtn2->toolTip(), molde::textoDicaImprimir());
    QCOMPARE(w.BitBtn3->toolTip(), QString("Retornar ao menu principal"));
    QCOMPARE(w.ComboBox1->itemText(0), QString("000000-Todos"));
    QCOMPARE(w.ComboBox1->itemText(1), QString("000012-FERRAGENS GERAIS"));
    QCOMPARE(w.RadioGroup1->title(), QString("Opção"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Video/Impressora"));
    QCOMPARE(w.RadioGroup3->itemText(w.RadioGroup3->itemIndex()), QString("Positivo"));
    QCOMPARE(w.RadioGroup4->itemText(w.RadioGroup4->itemIndex()), QString("Valor de custo"));
    QVERIFY(w.findChild<QLabel*>() != nullptr);
    ts::showAndActivate(&w);
    w.MaskEdit1->setFocus();
    // Return goes from the start date to the end date and then straight to the print button,
    // passing over the options.
    QTest::keyClick(w.MaskEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.MaskEdit2));
    QTest::keyClick(w.MaskEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::twoPassesInInsertionOrder_data()
{
    QTest::addColumn<int>("sinal");
    QTest::addColumn<QStringList>("linhas");
    // The columns after the unit are previous, entries, exits, current, unit value and total. For
    // ARRUELA, -5 + 0 - 5 = -10, and -10 x 1,50 = -15,00.
    const QString g12 = "CENTRO DE CUSTO :  | 000012";
    const QString p1 = "000001 | PARAFUSO | 7318 | UN | 10,0 | 5,0 | 2,0 | 13,0 | 2,00 | 26,00";
    const QString p3 = "000003 | ARRUELA | 7318 | UN | -5,0 | 0,0 | 5,0 | -10,0 | 1,50 | -15,00";
    const QString p4 = "000004 | NEGATIVO | 7318 | UN | -1,0 | 0,0 | 0,0 | -1,0 | 1,00 | -1,00";
    const QString p5 = "000005 | PREGO | 7318 | UN | 5,0 | 0,0 | 5,0 | 0,0 | 3,00 | 0,00";
    const QString p2 = "000002 | BUCHA | 7318 | UN | 0,0 | 4,0 | 0,0 | 4,0 | 1,00 | 4,00";
    const QStringList resto{"CENTRO DE CUSTO :  | 000020", "000007 | TINTA | 7318 | UN | 2,0 | 0,0 | 0,0 | 2,0 | 40,00 | 80,00",
                            "TOTAL  | 0,0 | 0,0 | 80,00", "CENTRO DE CUSTO :  | ABC",
                            "000008 | AVULSO | 7318 | UN | 1,0 | 0,0 | 0,0 | 1,0 | 10,00 | 10,00", "TOTAL  | 0,0 | 0,0 | 10,00"};
    // "Positivo" drops the two consecutive balances below 0; the product first moved in the
    // period comes after those of the first pass; FITA (0, 0, 0) is dropped under either choice.
    QTest::newRow("positive") << 1
                              << (QStringList{g12, p1, p5, p2, "TOTAL  | 9,0 | 7,0 | 30,00"} + resto
                                  + QStringList{"TOTAL GERAL |       120,00"});
    // With the negative balances included, the exits of class 000012 rise from 7 to 12 and its
    // value falls by 15 + 1, from 30,00 to 14,00. The other classes add 80,00 and 10,00 in both
    // cases, giving 120,00 or 104,00. PREGO stays under "Positivo" because a balance of 0 passes.
    QTest::newRow("all") << 0
                         << (QStringList{g12, p1, p3, p4, p5, p2, "TOTAL  | 9,0 | 12,0 | 14,00"} + resto
                             + QStringList{"TOTAL GERAL |       104,00"});
}

void TstBalMen::twoPassesInInsertionOrder()
{
    QFETCH(int, sinal);
    QFETCH(QStringList, linhas);
    TFormBalMen w;
    ts::showAndActivate(&w);
    ts::click(w.RadioGroup3->button(sinal));
    const PageModel m = roda(w);
    // Keeps product, group and total lines in printed order, so a product in the wrong place or
    // group fails as surely as a wrong figure.
    QCOMPARE(rt::linhasCom(m, {"00000", "TOTAL", "CENTRO"}), linhas);
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Balanço"));
    QCOMPARE(rt::linhaCom(m, "CODIGO"),
             QString("CODIGO | PRODUTO | NCM | UNID | ANTERIOR | ENTRADAS | SAIDAS | ATUAL | Custo | TOTAL"));
    QVERIFY(rt::linhaCom(m, "ENDEREÇO").endsWith("DATA | 01/05/26 a 31/05/26"));
    QVERIFY(rt::linhaCom(m, "EMPRESA").endsWith("Pagina | 1"));
    // The empty-batch fix ran; the window stays open for another run.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA IS NULL").toInt(), 0);
    QVERIFY(w.isVisible());
    // The dates are still in the fields, so this repeats the same run. Equal lines show that
    // neither leftover rows nor the update of SDATA changes the result.
    const PageModel again = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(again.allLines(), m.allLines());
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::valueBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("parafuso");
    QTest::addColumn<QString>("bucha");
    // Quantities stay at 13 and 4 and only the price changes. On the average basis PARAFUSO has 0
    // and takes its cost, 13 x 2 = 26,00, while BUCHA uses its own average, 4 x 1,50 = 6,00.
    QTest::newRow("sale") << 1 << "Venda" << "13,0 | 3,00 | 39,00" << "4,0 | 2,00 | 8,00";
    QTest::newRow("average, cost where it is 0") << 2 << "Medio" << "13,0 | 2,00 | 26,00" << "4,0 | 1,50 | 6,00";
}

void TstBalMen::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, legenda);
    QFETCH(QString, parafuso);
    QFETCH(QString, bucha);
    TFormBalMen w;
    ts::showAndActivate(&w);
    ts::click(w.RadioGroup4->button(base));
    const PageModel m = roda(w);
    QVERIFY2(rt::linhaCom(m, "000001").endsWith(parafuso), qPrintable(rt::linhaCom(m, "000001")));
    QVERIFY2(rt::linhaCom(m, "000002").endsWith(bucha), qPrintable(rt::linhaCom(m, "000002")));
    QVERIFY(rt::linhaCom(m, "CODIGO").endsWith(legenda + " | TOTAL"));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::groupChoice_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("codigos");
    // These rows run with the default "Positivo", so 000003, 000004 and 000006 are missing even
    // where their class is chosen. 000002 follows 000005 because it first moved inside the period.
    QTest::newRow("chosen: a class that is no number is skipped") << "000012-FERRAGENS GERAIS"
                                                                   << QStringList{"000001", "000005", "000002"};
    QTest::newRow("typed as a number") << "20" << QStringList{"000007"};
    QTest::newRow("not a number: all") << "TODOS" << QStringList{"000001", "000005", "000002", "000007", "000008"};
}

void TstBalMen::groupChoice()
{
    QFETCH(QString, grupo);
    QFETCH(QStringList, codigos);
    TFormBalMen w;
    w.ComboBox1->setCurrentText(grupo);
    const PageModel m = roda(w);
    QStringList vistos;
    // The product code is the first six characters of each line, so this compares both the
    // selection and its order.
    for (const QString& l : rt::linhasCom(m, {"00000"}))
        vistos << l.left(6);
    QCOMPARE(vistos, codigos);
    QVERIFY(!rt::linhaCom(m, "TOTAL GERAL").isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::badDates_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    // Each of the first two rows spoils one date and leaves the other valid, so both fields have
    // to be checked: day 32 in the start, month 13 in the end.
    QTest::newRow("start") << "32/05/26" << "31/05/26";
    QTest::newRow("end") << "01/05/26" << "31/13/26";
    QTest::newRow("both empty") << "" << "";
}

void TstBalMen::badDates()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    TFormBalMen w;
    // Must come before roda, which triggers the message. The page model it returns is ignored, as
    // a refused period leaves no records to print.
    m_env->door().expectMessage("      data informada errada...      ");
    roda(w, de, ate);
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(w.rela.recordCount(), 0);
    QVERIFY(w.isVisible());
    // Nothing was written, not even the empty-batch fix.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA IS NULL").toInt(), 1);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::printerChoiceWithoutPrinter()
{
    bool impresso = false;
    // Takes the place of real printing: it generates the pages from the layout it receives and
    // records whether the grand total is right. If the form never calls it, impresso stays false
    // and the test fails.
    molde::setImpressao([&](pf::report::Layout& l, QString*) {
        impresso = rt::linhaCom(l.generate(), "TOTAL GERAL") == "TOTAL GERAL |       120,00";
        return true;
    });
    TFormBalMen w;
    ts::showAndActivate(&w);
    ts::click(w.RadioGroup1->button(molde::SaidaImpressora));
    roda(w);
    QVERIFY(impresso);
    // Choosing the printer must not open a preview window as well.
    QVERIFY(m_env->door().modals.isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstBalMen::pdfPagesAndExports()
{
    TFormBalMen w;
    ts::showAndActivate(&w);
    // Typed here rather than through roda, which would already run the report; conferePdf receives
    // the button and does the run itself. It returns an error text, and an empty one means
    // success.
    ts::typeInto(w.MaskEdit1, "01/05/26");
    ts::typeInto(w.MaskEdit2, "31/05/26");
    const QString erro = rt::conferePdf(*m_env, w.BitBtn2, "balancete", {"Controle de Estoque - Balanço", "120,00", "PARAFUSO"});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    TS_VERIFY_DOOR(*m_env);
}

// QTEST_MAIN needs only the class declaration, so the slot defined below it still runs.
QTEST_MAIN(TstBalMen)
// The month's sums read the month's rows through the DATA index; the balance before it, nearly
// every row, a sort of the natural order.
void TstBalMen::periodSumsReadOnlyThePeriod()
{
    const QString out = rt::planos(*m_env, {SqlSomasDoPeriodo(), SqlSomasPorCodigo(false, true)});
    // The whole plan text is compared, including the index name, so renaming the index or changing
    // how the query sorts breaks this check. The index limits reading to the rows of the period,
    // while a natural scan goes through the whole table.
    QVERIFY2(out.contains("PLAN SORT (SORT (ESTFIC INDEX (IDX_ESTFIC_DATA)))"), qPrintable(out));
    QVERIFY2(out.contains("PLAN SORT (SORT (ESTFIC NATURAL))"), qPrintable(out));
}

#include "tst_balmen.moc"
