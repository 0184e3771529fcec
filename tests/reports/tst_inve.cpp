/*
 * Drives the inventory window through its widgets against a test database and checks both the
 * ESTGERAL values left in PRODUTOS and the lines of the pages printed. A fresh environment with
 * five products and their movements is built before each test, so the expected figures all derive
 * from that one data set. A typical test shows the form, types the date, clicks BitBtn2 and
 * compares the resulting PageModel with literal lines. Others provoke a refusal and check that
 * stock and window stay as they were. All but the plan test end with the door check on the shared
 * environment.
 */
#include "RelatorioTeste.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitInvQui.h"
#include "reports/UnitInve.h"
#include "stock/SomasEstoque.h"

#include <QComboBox>
#include <QLineEdit>

using pf::report::PageModel;

// The inventory: ESTGERAL rewritten from the movements up to the date in one transaction, then
// the products whose ESTGERAL is not 0, valued, with group and grand totals.
class TstInve : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each row of the
    // data-driven ones, so no test sees ESTGERAL values written by another.
    void init();
    void cleanup();

    void opensWithDefaults();
    void runWritesEstGeral();
    void valueBases_data();
    void valueBases();
    void groupChoiceLimitsOnlyThePrint();
    void badDateChangesNothing_data();
    void badDateChangesNothing();
    void errorChangesNothingAndPrintsNothing();
    void pageLabelCountsWithinGroups();
    void pdfPagesAndExports();
    void namesInPortugueseOrder();
    void recomputationIsOneGroupedPass();

private:
    // Must exist before the first ts::exec and outlive the form of a test. The forms are locals of
    // the test functions, so they are gone before cleanup resets it.
    std::unique_ptr<ts::Env> m_env;
};

void TstInve::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    rt::firma();
    // The group code is the number 12 here, while the products carry it in CLASSE as six digits,
    // 000012; the report prints the six-digit form.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        double custo, valor, medio;
    };
    // Cost, sale and average differ for PARAFUSO, ARRUELA and TINTA, so a report using the wrong
    // value basis gives other totals.
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", 2, 3, 2.5},  {2, "000002", "BUCHA", "000012", 1, 1, 1},
        {3, "000003", "ARRUELA", "000012", 1.5, 2, 1},   {4, "000004", "TINTA", "000020", 40, 50, 45},
        {5, "000005", "SEM MOVIMENTO", "000012", 9, 9, 9},
    };
    // ESTGERAL starts at 99, a figure no recomputation here yields. A row still at 99 was
    // therefore not written, and SEM MOVIMENTO must go from 99 to 0 although it has no movement to
    // sum.
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, VALOR, MEDIO, UNIDADE, ESTGERAL) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'UN', 99)",
                 {p.id, p.codigo, p.nome, p.classe, p.custo, p.valor, p.medio});
    // The movements sit at the edges of the period: one a day after 15/06/26 and one on the last
    // day of 2000 must both be left out. BUCHA nets to 0 (5 in, 5 out), and ARRUELA goes negative
    // because only its exit of 4 counts.
    rt::movimentos({
        {"000001", QDate(2005, 1, 1), 10, 0},   {"000001", QDate(2020, 1, 1), 0, 3},
        {"000001", QDate(2026, 6, 16), 50, 0},  // after the inventory date
        {"000002", QDate(2010, 1, 1), 5, 0},    {"000002", QDate(2011, 1, 1), 0, 5},
        {"000003", QDate(2000, 12, 31), 100, 0},  // before 2001
        {"000003", QDate(2022, 1, 1), 0, 4},    {"000004", QDate(2023, 1, 1), 2.5, 0},
    });
}

void TstInve::cleanup()
{
    m_env.reset();
}


void TstInve::opensWithDefaults()
{
    TFormInve w;
    QCOMPARE(w.windowTitle(), QString("Relatorio - Inventario"));
    // With no date typed the field holds only its separators.
    QCOMPARE(w.MaskEdit2->text(), QString("//"));
    QCOMPARE(w.ComboBox1->itemText(0), QString("000000 - Todos"));
    QCOMPARE(w.RadioGroup1->title(), QString("RadioGroup1"));
    // The tests that never touch the radio group count on this default: their amounts are at cost.
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Custo Real"));
    QCOMPARE(w.RadioGroup1->itemText(0), QString("Cusro Medio"));
    QCOMPARE(w.BitBtn2->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn3->text(), QString("&Retorna"));
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::runWritesEstGeral()
{
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // Up to the date from 2001: 7, 0, -4, 2.5; no movements: 0.
    QCOMPARE(rt::colunaProdutos("ESTGERAL"), (QVariantList{7.0, 0.0, -4.0, 2.5, 0.0}));
    // BUCHA and SEM MOVIMENTO are missing because their stock is 0, while the negative ARRUELA
    // prints and lowers its group: 14,00 - 6,00 = 8,00. Rows go by name, so 000003 precedes
    // 000001. The grand total is 8,00 + 100,00.
    QCOMPARE(rt::linhasCom(m, {"00000", "TOTAL", "CENTRO"}),
             (QStringList{"CENTRO DE CUSTO :  | 000012", "000003 | ARRUELA | UN | -4,0 | 1,50 | -6,00",
                          "000001 | PARAFUSO | UN | 7,0 | 2,00 | 14,00", "TOTAL |         8,00",
                          "CENTRO DE CUSTO :  | 000020", "000004 | TINTA | UN | 2,5 | 40,00 | 100,00",
                          "TOTAL |       100,00", "TOTAL GERAL |       108,00"}));
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Inventário"));
    QVERIFY(rt::linhaCom(m, "EMPRESA").endsWith("INVENTÁRIO : | 15/06/26"));
    QVERIFY(m.allLines().contains("Pagina :0001"));
    QVERIFY(rt::linhaCom(m, "CNPJ").endsWith("Custo"));
    QCOMPARE(rt::linhaCom(m, "CODIGO"), QString("CODIGO | PRODUTO | Und | QTD | VL. UNITARIO | SALDO"));
    // After a successful run the window is hidden and the global FormInvQui is null again; a
    // refused run leaves the window visible.
    QVERIFY(!w.isVisible());
    QVERIFY(!FormInvQui);
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::valueBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("parafuso");
    QTest::addColumn<QString>("geral");
    // Grand totals by basis: average 17,50 - 4,00 + 112,50 = 126,00; cost 14,00 - 6,00 + 100,00 =
    // 108,00; sale 21,00 - 8,00 + 125,00 = 138,00.
    QTest::newRow("average") << 0 << "C.Medio" << "000001 | PARAFUSO | UN | 7,0 | 2,50 | 17,50" << "TOTAL GERAL |       126,00";
    QTest::newRow("cost") << 1 << "Custo" << "000001 | PARAFUSO | UN | 7,0 | 2,00 | 14,00" << "TOTAL GERAL |       108,00";
    QTest::newRow("sale") << 2 << "Venda" << "000001 | PARAFUSO | UN | 7,0 | 3,00 | 21,00" << "TOTAL GERAL |       138,00";
}

void TstInve::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, legenda);
    QFETCH(QString, parafuso);
    QFETCH(QString, geral);
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    // The base number is the button's position in the group, so reordering the buttons would break
    // the data rows.
    ts::click(w.RadioGroup1->button(base));
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(rt::linhaCom(m, "000001"), parafuso);
    QCOMPARE(rt::linhaCom(m, "TOTAL GERAL"), geral);
    QVERIFY(rt::linhaCom(m, "CNPJ").endsWith(legenda));
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::groupChoiceLimitsOnlyThePrint()
{
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "31/12/21");
    w.ComboBox1->setCurrentIndex(1);
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // Every product is recomputed (to 2021: 000003 has only its 2000 entry, not counted, and
    // 000004 nothing yet); only the chosen group prints.
    QCOMPARE(rt::colunaProdutos("ESTGERAL"), (QVariantList{7.0, 0.0, 0.0, 0.0, 0.0}));
    // The filter 00000 picks product codes but not the group heading, as 000012 has only four
    // zeros in a row.
    QCOMPARE(rt::linhasCom(m, {"00000", "TOTAL"}),
             (QStringList{"000001 | PARAFUSO | UN | 7,0 | 2,00 | 14,00", "TOTAL |        14,00",
                          "TOTAL GERAL |        14,00"}));
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::badDateChangesNothing_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("empty") << "";
    // This fills the whole mask, so it checks the calendar and not just missing digits.
    QTest::newRow("no such day") << "30/02/26";
}

void TstInve::badDateChangesNothing()
{
    QFETCH(QString, data);
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, data);
    // Announced before the click, because the message comes up while the click is being handled.
    m_env->door().expectMessage("   Informar a data      ");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(rt::colunaProdutos("ESTGERAL"), (QVariantList{99.0, 99.0, 99.0, 99.0, 99.0}));
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::errorChangesNothingAndPrintsNothing()
{
    // A product row that refuses the write of its stock, after others have been written.
    ts::exec("CREATE EXCEPTION E_RECUSA 'estoque recusado'");
    // The trigger refuses only a non-zero stock for 000004, which this date makes 2.5. All five
    // rows back at 99 then show that the whole run was rolled back.
    ts::exec("CREATE TRIGGER T_RECUSA FOR PRODUTOS BEFORE UPDATE AS BEGIN "
             "IF (NEW.CODIGO = '000004' AND NEW.ESTGERAL <> 0) THEN EXCEPTION E_RECUSA; END");
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(m_env->door().messages.size(), 1);
    QVERIFY2(m_env->door().messages.value(0).text.contains("estoque recusado"),
             qPrintable(m_env->door().messages.value(0).text));
    QCOMPARE(rt::colunaProdutos("ESTGERAL"), (QVariantList{99.0, 99.0, 99.0, 99.0, 99.0}));
    // The window stays open with the date as typed, ready for another run.
    QVERIFY(w.isVisible());
    QCOMPARE(w.MaskEdit2->text(), QString("15/06/26"));
    QVERIFY(w.BitBtn2->isEnabled());
    // This message was not announced with expectMessage but checked above by its text, so the
    // recorded failures are dropped before the final door check.
    m_env->door().failures.clear();
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::pageLabelCountsWithinGroups()
{
    // Two long groups: 000010 fills page 1 and part of page 2, 000011 goes on to page 3.
    for (int i = 0; i < 140; ++i) {
        // Codes run from 100000 to 100139, for example i = 7 gives 100007, and ids start at 100,
        // clear of the products from init. Each item gets one entry of 1, since a product with
        // stock 0 would not print and the pages would not fill.
        const QString codigo = QString("1%1").arg(i, 5, 10, QChar('0'));
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO) VALUES (?, ?, ?, ?, 1)",
                 {100 + i, codigo, "ITEM " + codigo, i < 70 ? "000010" : "000011"});
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, 1, 0, '0')",
                 {100 + i, codigo, QDate(2026, 1, 1)});
    }
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QStringList rotulos;
    QList<int> paginaDoGrupo;
    for (int p = 0; p < m.pageCount(); ++p) {
        for (const QString& l : m.lines(p)) {
            if (l.startsWith("Pagina :"))
                rotulos << l;
            if (l.startsWith("CENTRO DE CUSTO"))
                paginaDoGrupo << p + 1;
        }
    }
    // Groups 000010 and 000011 begin on pages 1 and 2, 000012 and 000020 on page 3.
    QCOMPARE(paginaDoGrupo, (QList<int>{1, 2, 3, 3}));
    // Page 1: the first; page 2: 000010's second; page 3: 000011's second.
    QCOMPARE(rotulos, (QStringList{"Pagina :0001", "Pagina :0002", "Pagina :0002"}));
    TS_VERIFY_DOOR(*m_env);
}

// Within a group the names as a Portuguese reader orders them.
void TstInve::namesInPortugueseOrder()
{
    // No product from init has the class 000030.
    ts::produtosDeNomes("000030");
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(ts::nomesImpressos(m), ts::nomesEmOrdem());
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::pdfPagesAndExports()
{
    TFormInve w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit2, "15/06/26");
    const QString erro = rt::conferePdf(*m_env, w.BitBtn2, "inventario", {"Pagina :0001", "108,00", "ARRUELA"});
    // An empty string means the check passed; otherwise the text becomes the failure message.
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    TS_VERIFY_DOOR(*m_env);
}

void TstInve::recomputationIsOneGroupedPass()
{
    // Looks at the database's plan for the statement, not its result. ESTFIC must be read in one
    // full scan (NATURAL) and PRODUTOS found by its code index; ORDER would mean walking a table
    // in index order, fetching rows one by one.
    const QString out = rt::planos(*m_env, {SqlRecalculaEstGeral()});
    QVERIFY2(out.contains("ESTFIC NATURAL") && out.contains("INDEX (IDX_PRODUTOS_CODIGO)") && !out.contains("ORDER IDX"),
             qPrintable(out));
}

QTEST_MAIN(TstInve)
#include "tst_inve.moc"
