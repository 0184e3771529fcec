/*
 * Checks the supplier report, from choosing a supplier and a period to the printed lines, totals,
 * query plan and PDF. The fixture links products to suppliers in FORNEPROD, and the movements of
 * the linked products are summed whichever supplier an entry names. Expected figures are worked
 * out by hand from those rows, so a change to the fixture must be carried into the tests. Most
 * tests follow one path: build the window, set the period, choose a supplier or value base, then
 * run the preview through the print button. The rejected inputs must stop before any preview and
 * leave the window usable.
 */
#include "ListagemTeste.h"
#include "reports/MoldeResumo.h"
#include "reports/UnitBalFor.h"
#include "reports/UnitEstFor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using pf::report::PageModel;

// Movements by supplier over a fixture of three suppliers, four products (one linked twice, one
// link without a product row) and movements in and around May 2026.
class TstEstFor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsList();
    void linesAndTotals();
    void valueBases_data();
    void valueBases();
    void supplierByFullCode_data();
    void supplierByFullCode();
    void typedTextNotANumber();
    void badDate_data();
    void badDate();
    void supplierWithoutLinks();
    void querySumsOnce();
    void pdfPages();

private:
    std::unique_ptr<ts::Env> m_env;
};

namespace {

void fixture()
{
    lt::firma();
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 12, 'ACME')");
    // The three codes have two, five and six digits. 12345 is also the beginning of 123456, so
    // cutting a code to five digits would pick the wrong supplier.
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (2, 12345, 'OUTRO')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (3, 123456, 'GRANDE')");
    struct P {
        int id;
        const char *codigo, *nome, *classe, *unid;
        double custo, valor, medio;
    };
    // Cost, sale and average price differ within each product, so the printed value tells which
    // base was used: 000001 shows 2,00, 3,00 or 2,50.
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", "UN", 2, 3, 2.5},
        {2, "000002", "PREGO", "000012", "KG", 1, 1.5, 1.25},
        {3, "000003", "TINTA AZUL COM NOME MUITO LONGO DEMAIS", "000020", "LT", 30, 40, 35},
        {4, "000004", "PORCA", "000010", "UN", 4, 5, 4.5},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, UNIDADE, CUSTO, VALOR, MEDIO) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {p.id, p.codigo, p.nome, p.classe, p.unid, p.custo, p.valor, p.medio});
    struct L {
        int forne;
        const char* prod;
    };
    // Ids follow this order, which the report keeps within a class: 000002 comes before 000001.
    // Supplier 12 has six links but five distinct codes, and 000009 has no row in PRODUTOS.
    const L links[] = {{12, "000003"}, {12, "000002"}, {12, "000001"}, {12, "000001"},
                       {12, "000009"}, {12, "000004"}, {12345, "000002"}, {123456, "000004"}};
    int id = 1;
    for (const L& l : links)
        ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD) VALUES (?, ?, ?)", {id++, l.forne, l.prod});
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
        QVariant pedido, cliente;
    };
    const QVariant nulo;
    // Movements on 1 and 31 May count, so both ends of the period are included; those one day
    // outside do not. In May, 000001 has 10 in and 3 out, 000003 has 4 in and 1.5 out, 000009 has
    // 2 in and 000004 has 1 out.
    const M movs[] = {
        {"000001", QDate(2026, 5, 1), 10, 0, 12, nulo},
        {"000001", QDate(2026, 5, 31), 0, 3, nulo, 7},
        {"000001", QDate(2026, 4, 30), 100, 0, 12, nulo},   // before the period
        {"000001", QDate(2026, 6, 1), 0, 50, nulo, 7},      // after it
        {"000003", QDate(2026, 5, 15), 4, 0, 99, nulo},     // another supplier's entry counts
        {"000003", QDate(2026, 5, 16), 0, 1.5, nulo, nulo},
        {"000009", QDate(2026, 5, 10), 2, 0, 12, nulo},     // a product without its row
        {"000004", QDate(2026, 5, 1), 0, 1, nulo, 8},
    };
    // Starts the numbering again, since these ids belong to another table.
    id = 1;
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, PEDIDO, CLIENTE, SDATA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida, m.pedido, m.cliente});
}

void periodo(TFormEstFor& w, const QString& de = "01/05/26", const QString& ate = "31/05/26")
{
    w.MaskEdit1->setText(de);
    w.MaskEdit2->setText(ate);
}

} // namespace

void TstEstFor::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

void TstEstFor::cleanup()
{
    m_env.reset();
}

void TstEstFor::opensWithItsList()
{
    TFormEstFor w;
    QCOMPARE(w.windowTitle(), QString(".: Relatório de Entrada/Saida Fornecedor :."));
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    // Codes are padded to five digits, so 12 becomes 00012, while a longer code keeps all its
    // digits. The entries come in ascending code order.
    QCOMPARE(itens, (QStringList{"00012 - ACME", "12345 - OUTRO", "123456 - GRANDE"}));
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QCOMPARE(w.RadioGroup4->itemText(w.RadioGroup4->itemIndex()), QString("Valor de custo"));
    QCOMPARE(w.BitBtn2->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn2->toolTip(), molde::textoDicaImprimir());
    QCOMPARE(w.MaskEdit1->toolTip(), molde::textoDicaPeriodo());
    QCOMPARE(w.BitBtn3->toolTip(), QString("Retornar ao menu principal"));
    // Enter: period start, period end, the list, the print button.
    ts::showAndActivate(&w);
    w.MaskEdit1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.MaskEdit2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The box is editable, so the focus may be reported on the box itself or on the line edit
    // inside it.
    QVERIFY(QApplication::focusWidget() == w.ComboBox1 || QApplication::focusWidget() == w.ComboBox1->lineEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::linesAndTotals()
{
    TFormEstFor w;
    ts::showAndActivate(&w);
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(m_env->door().modals, QStringList{"Preview"});
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Relatório por Fornecedor"));
    // The header prints the time to the second, so this comparison holds only while the
    // environment keeps its clock fixed.
    QVERIFY2(l.contains("CNPJ | 12.345.678/0001-90 | DATA | 15/06/26 10:30:15"), qPrintable(l.join("\n")));
    QVERIFY(l.contains("FORNECEDOR 00012 - ACME"));
    // Hand-computed: by class; the code without a product row first (empty class), with an
    // empty name and value 0; 000001 linked twice listed once; within a class, the links' order
    // (000002 was linked before 000001).
    const QStringList esperado{
        "CODIGO | PRODUTO | UNID | ENTRADAS | SAIDAS | Custo",
        "000009 | 2,0 | 0,0 | 0,00",
        "000004 | PORCA | UN | 0,0 | 1,0 | 4,00",
        "000002 | PREGO | KG | 0,0 | 0,0 | 1,00",
        "000001 | PARAFUSO | UN | 10,0 | 3,0 | 2,00",
        "000003 | TINTA AZUL COM NOME MUITO LONG | LT | 4,0 | 1,5 | 30,00",
        "TOTAL  |         16,0 |          5,5",
    };
    QCOMPARE(lt::aPartirDe(m, "CODIGO"), esperado);
    // The selection window closed after the preview.
    QVERIFY(!w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    // One record per distinct product: the double link of 000001 must not add a sixth, or its
    // movements would be counted twice in the totals.
    QCOMPARE(w.TabCenCusto.recordCount(), 5);
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::valueBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line");
    // The base is the index of the radio button; 0, the opening choice, is cost and is covered by
    // linesAndTotals.
    QTest::newRow("venda") << 1 << "Venda" << "000001 | PARAFUSO | UN | 10,0 | 3,0 | 3,00";
    QTest::newRow("medio") << 2 << "Medio" << "000002 | PREGO | KG | 0,0 | 0,0 | 1,25";
}

void TstEstFor::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    TFormEstFor w;
    periodo(w);
    ts::click(w.RadioGroup4->button(base));
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QVERIFY2(l.contains("CODIGO | PRODUTO | UNID | ENTRADAS | SAIDAS | " + caption), qPrintable(l.join("\n")));
    QVERIFY2(l.contains(line), qPrintable(l.join("\n")));
    QVERIFY(l.contains("000009 | 2,0 | 0,0 | 0,00"));
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::supplierByFullCode_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // An item of 0 or more picks a list entry, and -1 means that the text is typed instead.
    QTest::newRow("six digits chosen: its own links") << 2 << "" << QStringList{"000004"};
    QTest::newRow("five digits chosen") << 1 << "" << QStringList{"000002"};
    QTest::newRow("typed number") << -1 << "12345" << QStringList{"000002"};
    // The name matches no supplier, so the number in front must decide. In the next row the
    // leading zeros are ignored and 00012 finds supplier 12.
    QTest::newRow("typed with a name") << -1 << "123456 - QUALQUER" << QStringList{"000004"};
    QTest::newRow("typed with zeros") << -1 << "00012" << QStringList{"000009", "000004", "000002", "000001", "000003"};
}

void TstEstFor::supplierByFullCode()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    TFormEstFor w;
    ts::showAndActivate(&w);
    periodo(w);
    if (item >= 0)
        w.ComboBox1->setCurrentIndex(item);
    else
        ts::typeInto(w.ComboBox1->lineEdit(), typed);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QStringList got;
    // The first six characters of a detail line are the product code, enough to tell which links
    // were used and in what order.
    for (const QString& l : lt::detalhes(m))
        got << l.left(6);
    QCOMPARE(got, codes);
    // The heading repeats the text in the box as it stands, including a typed name that belongs to
    // no supplier.
    QVERIFY(m.allLines().contains("FORNECEDOR " + w.ComboBox1->currentText()));
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::typedTextNotANumber()
{
    TFormEstFor w;
    ts::showAndActivate(&w);
    periodo(w);
    ts::typeInto(w.ComboBox1->lineEdit(), "ACME");
    // The message has to be announced before the click that raises it. The text holds no number to
    // search by, so the run ends there and the window stays open for another try.
    m_env->door().expectMessage("'ACME' is not a valid integer value");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::badDate_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::newRow("start") << "32/05/26" << "31/05/26";
    QTest::newRow("end empty") << "01/05/26" << "";
}

void TstEstFor::badDate()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    TFormEstFor w;
    ts::showAndActivate(&w);
    periodo(w, de, ate);
    // Read back from the field instead of reusing de, because the comparison is with what the
    // field really held before the click. The rejected date must still be there to correct.
    const QString textoDe = w.MaskEdit1->text();
    m_env->door().expectMessage("      data informada errada...      ");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    QCOMPARE(w.MaskEdit1->text(), textoDe);
    // No records means that the query was not run with a rejected period.
    QCOMPARE(w.TabCenCusto.recordCount(), 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::supplierWithoutLinks()
{
    // Supplier 12 stays in FORNECEDOR and is still the first entry, so the run goes ahead with
    // nothing to list and prints one page with headings and zero totals.
    ts::exec("DELETE FROM FORNEPROD WHERE FORNE = 12");
    TFormEstFor w;
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(lt::aPartirDe(m, "CODIGO"),
             (QStringList{"CODIGO | PRODUTO | UNID | ENTRADAS | SAIDAS | Custo", "TOTAL  |          0,0 |          0,0"}));
    TS_VERIFY_DOOR(*m_env);
}

void TstEstFor::querySumsOnce()
{
    // One statement: the supplier's links through their index, each product's sums through the
    // code and date index, its row by code; no table read whole.
    const QString plano = lt::plano(*m_env, TFormEstFor::sqlLinhas(0));
    QVERIFY2(plano.contains("IDX_FORNEPROD_FORNE") && plano.contains("IDX_ESTFIC_CODIGO_DATA") &&
                 plano.contains("IDX_PRODUTOS_CODIGO"),
             qPrintable(plano));
    QVERIFY2(!plano.contains("NATURAL"), qPrintable(plano));
    // The links grouped by a sort of the supplier's own, not by a walk of every link's key.
    QVERIFY2(!plano.contains("PK_FORNEPROD") && !plano.contains("ORDER"), qPrintable(plano));
}

void TstEstFor::pdfPages()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fornecedor.pdf");
    TFormEstFor w;
    periodo(w);
    // With a path as third argument the run also saves the PDF there. The temporary folder is
    // deleted when the test returns, so everything that needs the file has to happen before that.
    lt::roda(*m_env, w.BitBtn2, pdf);
    const QString t = lt::textoPdf(pdf);
    QVERIFY2(t.contains("Controle de Estoque - Relatório por Fornecedor"), qPrintable(t));
    QVERIFY(t.contains("FORNECEDOR 00012 - ACME"));
    QVERIFY(t.contains("16,0"));
    lt::guardaPdf(pdf, "ESTOQUE_KEEP_PDF_ESTFOR");
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstEstFor)
#include "tst_estfor.moc"
