/*
 * Checks the report of exits by cost centre by running its selection window against a small
 * fixture and comparing the previewed lines with totals worked out by hand. Before each test a
 * fresh environment is built and filled; the test then sets period, cost centre and price basis in
 * the window, presses print through lt::roda and reads the captured page model. Other tests cover
 * refused input, repeated runs, the query's plan and the saved PDF. Expected amounts all derive
 * from the fixture's quantities and prices, so changing a row there changes totals in many tests.
 */
#include "ListagemTeste.h"
#include "reports/MoldeResumo.h"
#include "reports/UnitBalCen.h"
#include "reports/UnitBalCenQui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using pf::report::PageModel;

// Exits by cost centre over a fixture of three cost centres (one code of seven digits, one of
// six that shares its first six), two groups, a product without a group and a movement
// without a product row.
class TstBalCen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsList();
    void oneCostCentre();
    void allCostCentres();
    void groupsInTheTablesOrder();
    void productCodeTwiceCountsOnce_data();
    void productCodeTwiceCountsOnce();
    void valueBases_data();
    void valueBases();
    void costCentreByFullCode_data();
    void costCentreByFullCode();
    void zeroIsCostCentreZero_data();
    void zeroIsCostCentreZero();
    void typedTextNotANumber();
    void badDate();
    void secondRunStartsFromZero();
    void periodWithoutExits();
    void queryPlan_data();
    void queryPlan();
    void pdfPages();

private:
    // Held for one test at a time: init makes it and cleanup releases it.
    std::unique_ptr<ts::Env> m_env;
};

namespace {

// Numbers in the report fill at least 12 characters, right-aligned, so "5,0" is expected with nine
// blanks before it.
QString p12(const QString& s)
{
    return s.rightJustified(12);
}

void fixture()
{
    lt::firma();
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (1, 7, 'MANUTENCAO')");
    // Its first six digits are the whole code of the next row, so a report that cut codes to six
    // characters would mix the two.
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (2, 1234567, 'OBRAS')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (3, 123456, 'OUTRO')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        double custo, valor, medio;
    };
    // Cost, sale and average prices differ in each product, so a wrong price basis changes the
    // total. The last product has an empty CLASSE and falls under "Nao encontrado...".
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", 2, 3, 2.5},
        {2, "000002", "ARRUELA", "000012", 1, 1.5, 1.25},
        {3, "000003", "TINTA", "000020", 30, 40, 35},
        {5, "000005", "SEM GRUPO", "", 8, 9, 8.5},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, VALOR, MEDIO) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {p.id, p.codigo, p.nome, p.classe, p.custo, p.valor, p.medio});
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
        QVariant centro;
    };
    // The exits of 1 and 31 May must count, as both ends of the period are included. The rows just
    // outside carry 100 units each, so letting one in would be plain in any total.
    const M movs[] = {
        {"000001", QDate(2026, 5, 1), 0, 3, 7},
        {"000001", QDate(2026, 5, 31), 0, 2, 7},
        {"000001", QDate(2026, 5, 10), 10, 0, 7},        // an entry: never counted
        {"000002", QDate(2026, 5, 5), 0, 4, 7},
        {"000003", QDate(2026, 5, 6), 0, 1.5, 1234567},
        {"000003", QDate(2026, 5, 7), 0, 1, 123456},
        {"000005", QDate(2026, 5, 8), 0, 2, QVariant()},  // booked to no cost centre
        {"000009", QDate(2026, 5, 9), 0, 5, 7},           // no product row
        {"000001", QDate(2026, 4, 30), 0, 100, 7},        // before the period
        {"000001", QDate(2026, 6, 1), 0, 100, 7},         // after it
    };
    int id = 1;
    // VALOR is 999 in every movement: the report must price exits by the product row, and using
    // this amount instead would give far larger totals.
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, CCUSTO, VALOR, SDATA) "
                 "VALUES (?, ?, ?, ?, ?, ?, 999, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida, m.centro});
}

// The default period is the whole of May 2026, the month the fixture is built around.
void periodo(TFormBalCen& w, const QString& de = "01/05/26", const QString& ate = "31/05/26")
{
    w.MaskEdit1->setText(de);
    w.MaskEdit2->setText(ate);
}

} // namespace

// QtTest calls this before every test function and every data row, so rows added by one test are
// not seen by the next. The environment and its modules have to exist before the fixture can
// insert.
void TstBalCen::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

// Runs after the test body has returned, when the windows, which are locals there, are already
// destroyed.
void TstBalCen::cleanup()
{
    m_env.reset();
}

void TstBalCen::opensWithItsList()
{
    TFormBalCen w;
    QCOMPARE(w.windowTitle(), QString("Relatorio por Centro de Custo (Saida)"));
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    // Codes are padded to six digits but never cut, so 1234567 keeps all seven. The order is not
    // that of the codes.
    QCOMPARE(itens, (QStringList{"000007  -  MANUTENCAO", "1234567  -  OBRAS", "123456  -  OUTRO"}));
    QCOMPARE(w.RadioGroup4->itemText(w.RadioGroup4->itemIndex()), QString("Valor de custo"));
    QCOMPARE(w.BitBtn2->toolTip(), molde::textoDicaImprimir());
    QCOMPARE(w.MaskEdit2->toolTip(), molde::textoDicaPeriodo());
    ts::showAndActivate(&w);
    w.MaskEdit2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The combo box is editable, so the focus may be reported on the box itself or on the line
    // edit inside it.
    QVERIFY(QApplication::focusWidget() == w.ComboBox1 || QApplication::focusWidget() == w.ComboBox1->lineEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    TS_VERIFY_DOOR(*m_env);
}

// No cost centre is chosen, so the run uses the first of the list, 7. PARAFUSO: 3 + 2 = 5 units at
// 2,00 give 10,00; ARRUELA: 4 at 1,00 give 4,00; together 14,00. Code 000009 has no product row,
// so its 5 units appear with no name and at price zero.
void TstBalCen::oneCostCentre()
{
    TFormBalCen w;
    ts::showAndActivate(&w);
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Centro de Custo"));
    QVERIFY2(l.contains("ENDEREÇO | RUA DAS FLORES 100 | DATA | 15/06/26 10:30:15"), qPrintable(l.join("\n")));
    QVERIFY(l.contains("CIDADE | CAMPINAS | ESTADO | SP | Periodo de 01/05/26 a 31/05/26"));
    QVERIFY(l.contains("CENTRO DE CUSTO | 000007  -  MANUTENCAO | Periodo de 01/05/26 a 31/05/26"));
    // Hand-computed: value = quantity x the product's cost; by group, then by name.
    const QStringList esperado{
        "CODIGO | PRODUTO | SAIDAS | Custo | TOTAL",
        "GRUPO/FAMILIA | Nao encontrado...",
        "000009 | " + p12("5,0") + " | " + p12("0,00") + " | " + p12("0,00"),
        "TOTAL  | " + p12("5,0") + " | " + p12("0,00"),
        "GRUPO/FAMILIA | 000012 | FERRAGENS",
        "000002 | ARRUELA | " + p12("4,0") + " | " + p12("1,00") + " | " + p12("4,00"),
        "000001 | PARAFUSO | " + p12("5,0") + " | " + p12("2,00") + " | " + p12("10,00"),
        "TOTAL  | " + p12("9,0") + " | " + p12("14,00"),
        "TOTAL GERAL | " + p12("14,00"),
    };
    // Compared from the column titles to the end, so an extra or missing line anywhere in the body
    // fails the test.
    QCOMPARE(lt::aPartirDe(m, "CODIGO"), esperado);
    QVERIFY(w.isVisible());
    // After the preview closes the window must be ready for another run.
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

// Totals: SEM GRUPO 2 x 8 = 16; the FERRAGENS group 14, as for cost centre 7 alone; TINTA 1,5 + 1
// = 2,5 x 30 = 75; in all 105,00. The exit booked to no cost centre is counted here, and the
// product without a group shares a section with the code that has no product row.
void TstBalCen::allCostCentres()
{
    TFormBalCen w;
    ts::showAndActivate(&w);
    periodo(w);
    ts::typeInto(w.ComboBox1->lineEdit(), "000000");
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList esperado{
        "CODIGO | PRODUTO | SAIDAS | Custo | TOTAL",
        "GRUPO/FAMILIA | Nao encontrado...",
        "000009 | " + p12("5,0") + " | " + p12("0,00") + " | " + p12("0,00"),
        "000005 | SEM GRUPO | " + p12("2,0") + " | " + p12("8,00") + " | " + p12("16,00"),
        "TOTAL  | " + p12("7,0") + " | " + p12("16,00"),
        "GRUPO/FAMILIA | 000012 | FERRAGENS",
        "000002 | ARRUELA | " + p12("4,0") + " | " + p12("1,00") + " | " + p12("4,00"),
        "000001 | PARAFUSO | " + p12("5,0") + " | " + p12("2,00") + " | " + p12("10,00"),
        "TOTAL  | " + p12("9,0") + " | " + p12("14,00"),
        "GRUPO/FAMILIA | 000020 | TINTAS",
        "000003 | TINTA | " + p12("2,5") + " | " + p12("30,00") + " | " + p12("75,00"),
        "TOTAL  | " + p12("2,5") + " | " + p12("75,00"),
        "TOTAL GERAL | " + p12("105,00"),
    };
    QCOMPARE(lt::aPartirDe(m, "CODIGO"), esperado);
    TS_VERIFY_DOOR(*m_env);
}

// Within a group the names sort as the table keeps them (30 characters, equal ones by code), as
// a Portuguese reader orders them (ÉTICO with the E's), the database and the program alike (the
// euro sign after the letters, as WIN_PTBR has it).
void TstBalCen::groupsInTheTablesOrder()
{
    // The two PARAFUSO names are alike in their first 30 characters and differ only in the final
    // letter. Once cut they tie, and the code decides: 000050 comes before 000060, although the
    // full names would sort the other way.
    const struct {
        int id;
        const char *codigo, *nome;
    } prods[] = {
        {10, "000060", "PARAFUSO SEXTAVADO ZINCADO 1/4 A"},
        {11, "000050", "PARAFUSO SEXTAVADO ZINCADO 1/4 B"},
        {12, "000070", "€CO"},
        {13, "000080", "ÉTICO"},
    };
    int id = 100;
    for (const auto& p : prods) {
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO) VALUES (?, ?, ?, '000020', 1)",
                 {p.id, p.codigo, QString::fromUtf8(p.nome)});
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, CCUSTO, VALOR, SDATA) "
                 "VALUES (?, ?, '2026-05-12', 0, 1, 7, 999, '0')",
                 {id++, p.codigo});
    }
    TFormBalCen w;
    periodo(w);
    // All cost centres are needed: TINTA's exits belong to 1234567 and 123456, while the rows
    // added here are booked to 7.
    w.ComboBox1->setEditText("000000");
    const QStringList linhas = lt::aPartirDe(lt::roda(*m_env, w.BitBtn2), "GRUPO/FAMILIA | 000020 | TINTAS");
    QStringList codigos;
    // Skips the group's own heading and stops at its total line, leaving just the product lines,
    // whose first column is the code.
    for (const QString& l : linhas.mid(1)) {
        if (l.startsWith("TOTAL"))
            break;
        codigos << l.section(" | ", 0, 0);
    }
    QCOMPARE(codigos, (QStringList{"000080", "000050", "000060", "000003", "000070"}));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::productCodeTwiceCountsOnce_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("total");
    const QString arruela = "000002 | ARRUELA | " + p12("4,0") + " | " + p12("1,00") + " | " + p12("4,00");
    // The second product row costs 7, so 4 units give 28,00 and the grand total becomes 10 + 28 =
    // 38,00; when ARRUELA holds, it stays at 10 + 4 = 14,00.
    const QString outra = " | " + p12("4,0") + " | " + p12("7,00") + " | " + p12("28,00");
    // Of two product rows of a code, the one of the lower group holds, in a group the lower name.
    QTest::newRow("same group, the other name first") << "000012" << "AAA" << "000002 | AAA" + outra << p12("38,00");
    QTest::newRow("same group, the other name after") << "000012" << "ZZZ" << arruela << p12("14,00");
    // The group is weighed before the name: an empty CLASSE sorts ahead of "000012", so ZZZ wins
    // here, while in the next row AAA loses because "000020" comes later.
    QTest::newRow("a group before") << "" << "ZZZ" << "000002 | ZZZ" + outra << p12("38,00");
    QTest::newRow("a group after") << "000020" << "AAA" << arruela << p12("14,00");
}

void TstBalCen::productCodeTwiceCountsOnce()
{
    QFETCH(QString, classe);
    QFETCH(QString, nome);
    QFETCH(QString, linha);
    QFETCH(QString, total);
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, VALOR, MEDIO) VALUES (20, '000002', ?, ?, 7, 7, 7)",
             {nome, classe});
    TFormBalCen w;
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    // All lines of the code are gathered, not just the first, so that a join matching both product
    // rows, and printing the exits twice, is caught.
    QStringList linhas;
    for (const QString& l : m.allLines())
        if (l.startsWith("000002"))
            linhas << l;
    QCOMPARE(linhas, QStringList{linha});
    QCOMPARE(lt::linhaCom(m, "TOTAL GERAL"), "TOTAL GERAL | " + total);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::valueBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("total");
    // Sale price: 5 x 3 + 4 x 1,5 = 21,00. Average price: 5 x 2,5 + 4 x 1,25 = 17,50. Code 000009
    // adds nothing on either basis.
    QTest::newRow("venda") << 1 << "Venda" << "TOTAL GERAL | " + p12("21,00");
    QTest::newRow("medio") << 2 << "Medio" << "TOTAL GERAL | " + p12("17,50");
}

void TstBalCen::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, caption);
    QFETCH(QString, total);
    TFormBalCen w;
    periodo(w);
    // The base is the button's position in the radio group; position 0, cost, is the default that
    // the other tests rely on.
    ts::click(w.RadioGroup4->button(base));
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QVERIFY(m.allLines().contains("CODIGO | PRODUTO | SAIDAS | " + caption + " | TOTAL"));
    QCOMPARE(lt::linhaCom(m, "TOTAL GERAL"), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::costCentreByFullCode_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("total");
    // Cost centre 1234567 has 1,5 units of TINTA at 30, so 45,00; 123456 has 1 unit, so 30,00.
    // Cutting the longer code to six digits would give a different figure.
    QTest::newRow("seven digits chosen") << 1 << "" << "TOTAL GERAL | " + p12("45,00");
    QTest::newRow("six digits chosen") << 2 << "" << "TOTAL GERAL | " + p12("30,00");
    // An item of -1 means that the code is typed instead of chosen from the list.
    QTest::newRow("typed seven digits") << -1 << "1234567" << "TOTAL GERAL | " + p12("45,00");
    QTest::newRow("typed 7") << -1 << "7" << "TOTAL GERAL | " + p12("14,00");
}

void TstBalCen::costCentreByFullCode()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, total);
    TFormBalCen w;
    ts::showAndActivate(&w);
    periodo(w);
    if (item >= 0)
        w.ComboBox1->setCurrentIndex(item);
    else
        ts::typeInto(w.ComboBox1->lineEdit(), typed);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(lt::linhaCom(m, "TOTAL GERAL"), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::zeroIsCostCentreZero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("total");
    QTest::newRow("0") << "0" << "TOTAL GERAL | " + p12("6,00");
    QTest::newRow("00") << "00" << "TOTAL GERAL | " + p12("6,00");
    // All cost centres: the usual 105,00 plus the 6,00 of the exit added in the test.
    QTest::newRow("000000") << "000000" << "TOTAL GERAL | " + p12("111,00");
    // With two blanks in front, the first six characters are "  0000", so this is read as the
    // number 0 and not as the mark for all.
    QTest::newRow("  000000 blanks before") << "  000000" << "TOTAL GERAL | " + p12("6,00");
}

// Only "000000" in the first six characters takes every cost centre; "0" is cost centre 0.
void TstBalCen::zeroIsCostCentreZero()
{
    QFETCH(QString, typed);
    QFETCH(QString, total);
    // Six units of ARRUELA at 1,00 make the 6,00. Cost centre 0 is not the same as none: if the
    // exit with a null CCUSTO were taken too, its 16,00 would raise the total to 22,00.
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, CCUSTO, VALOR, SDATA) "
             "VALUES (500, '000002', '2026-05-20', 0, 6, 0, 999, '0')");
    TFormBalCen w;
    ts::showAndActivate(&w);
    periodo(w);
    w.ComboBox1->setEditText(typed);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(lt::linhaCom(m, "TOTAL GERAL"), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::typedTextNotANumber()
{
    TFormBalCen w;
    ts::showAndActivate(&w);
    periodo(w);
    ts::typeInto(w.ComboBox1->lineEdit(), "OBRAS");
    m_env->door().expectMessage("'OBRAS' is not a valid integer value");
    ts::click(w.BitBtn2);
    // No preview may open once the cost centre has been refused.
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::badDate()
{
    TFormBalCen w;
    ts::showAndActivate(&w);
    // Month 13 fits the date mask but is no date.
    periodo(w, "01/05/26", "31/13/26");
    m_env->door().expectMessage("      data informada errada...      ");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    // The wrong date stays in the field for the user to correct.
    QCOMPARE(w.MaskEdit2->text(), QString("31/13/26"));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::secondRunStartsFromZero()
{
    TFormBalCen w;
    periodo(w);
    const PageModel a = lt::roda(*m_env, w.BitBtn2);
    const PageModel b = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(b.allLines(), a.allLines());
    // One record each for codes 000001, 000002 and 000009. If the second run added to the first
    // run's records, the count or the totals would grow.
    QCOMPARE(w.TabCenCusto.recordCount(), 3);
    QCOMPARE(m_env->door().modals.size(), 2);
    TS_VERIFY_DOOR(*m_env);
}

// An empty period is no error: one page still comes out, with the column titles and a zero grand
// total but no group lines.
void TstBalCen::periodWithoutExits()
{
    TFormBalCen w;
    periodo(w, "01/01/20", "31/12/20");
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(lt::aPartirDe(m, "CODIGO"),
             (QStringList{"CODIGO | PRODUTO | SAIDAS | Custo | TOTAL", "TOTAL GERAL | " + p12("0,00")}));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCen::queryPlan_data()
{
    QTest::addColumn<bool>("todos");
    QTest::newRow("one cost centre") << false;
    QTest::newRow("all") << true;
}

void TstBalCen::queryPlan()
{
    QFETCH(bool, todos);
    // One grouped pass: a sort of the period's rows, never a walk of the code index.
    const QString p = lt::plano(*m_env, TFormBalCen::sqlSaidas(todos, molde::BaseCusto));
    // When isql-fb is not installed, the returned text lacks the capital "PLAN", so the test fails
    // and shows that text as the reason.
    QVERIFY2(p.contains("PLAN") && p.contains("SORT"), qPrintable(p));
    QVERIFY2(!p.contains("ORDER IDX_ESTFIC_CODIGO"), qPrintable(p));
    // Products must be looked up through the index on their code, not by reading the whole table.
    QVERIFY2(p.contains("IDX_PRODUTOS_CODIGO"), qPrintable(p));
}

void TstBalCen::pdfPages()
{
    // Must outlive the reading and copying of the PDF, as the directory is deleted with this
    // object.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("centro.pdf");
    TFormBalCen w;
    periodo(w);
    lt::roda(*m_env, w.BitBtn2, pdf);
    // Comes back empty if pdftotext can't be run or fails, which the first check below then
    // reports.
    const QString t = lt::textoPdf(pdf);
    QVERIFY2(t.contains("Controle de Estoque - Centro de Custo"), qPrintable(t));
    QVERIFY(t.contains("Nao encontrado..."));
    QVERIFY(t.contains("14,00"));
    // Does nothing unless the environment variable names a target file.
    lt::guardaPdf(pdf, "ESTOQUE_KEEP_PDF_BALCEN");
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstBalCen)
#include "tst_balcen.moc"
