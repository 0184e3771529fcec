/*
 * Drives the stock card window TFormFicMov2 from typed code and period to the printed pages, and
 * checks its figures line by line. Each test function and data row starts from a new database,
 * which init() fills with ten movements placed on both sides of the period's edges. preenche()
 * brings the window to the point where print can be pressed. rt::roda() is then given the print
 * button and returns the page model, while rt::salva() leaves a file to read. The expected
 * balances are sums over the rows in init(), so changing a row there shifts the figures in several
 * tests.
 */
#include "RelatorioTeste.h"
#include "core/Estado.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitFicQui.h"

#include <QLabel>
#include <QLineEdit>

using pf::report::ExportFormat;
using pf::report::PageModel;

// The stock card through its window, over one product with movements before, in and after the
// period, one recorded late, and movements narrowed by supplier and client.
class TstFicMov : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithDefaults();
    void cardRunsFromOpeningBalance();
    void narrowing_data();
    void narrowing();
    void endBeforeStartPrintsEmptyCard();
    void badDates_data();
    void badDates();
    void unknownCodeOnLeaving();
    void pickerFillsCode();
    void everyGenerationStartsFromOpening();
    void exportsAndPdf();
    void statementsReadOneProduct();

private:
    void preenche(TFormFicMov2& w, const QString& codigo, const QString& de, const QString& ate);
    std::unique_ptr<ts::Env> m_env;
};

void TstFicMov::init()
{
    // Qt Test calls init() before each test function and each data row, so no test sees rows or
    // edits left by another.
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    // An UPDATE, so it relies on an EMPRESA row being present already. Without one it would change
    // nothing, and the CNPJ line checked in cardRunsFromOpeningBalance() would not come out.
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, CNPJ = ?",
             {"FERRAGENS TOLVARO LTDA", "RUA DAS FLORES 100", "CAMPINAS", "SP", "12.345.678/0001-90"});
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE) VALUES (1, '000001', 'PARAFUSO', '000012')");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE) VALUES (2, '000002', 'TINTA AZUL', '000012')");
    struct M {
        int id;
        const char* codigo;
        QDate data;
        double entrada, saida;
        int pedido, cliente, ccusto;
        const char* hist;
    };
    // The supplier is held in PEDIDO, the client in CLIENTE. Id 10 is dated 10/01/26 but has a
    // higher id than the movements of 20/01 and 31/01 and is inserted after them, so a card sorted
    // by date would fail the order check.
    const M movs[] = {
        {1, "000001", QDate(1979, 12, 31), 1000, 0, 0, 0, 0, "ANTES DE 1980"},   // counts nowhere
        {2, "000001", QDate(1990, 5, 1), 10, 0, 0, 0, 0, "ENTRADA 1990"},
        {3, "000001", QDate(2025, 12, 31), 0, 3, 0, 0, 0, "VESPERA"},            // the day before
        {9, "000001", QDate(2025, 6, 1), 20, 0, 7, 0, 0, "FORNECEDOR 7"},
        {4, "000001", QDate(2026, 1, 1), 5, 0, 7, 0, 0, "NO INICIO"},            // on the start day
        {5, "000001", QDate(2026, 1, 20), 0, 2, 0, 3, 4, "SAIDA CLIENTE"},
        {6, "000001", QDate(2026, 1, 31), 0, 1, 0, 0, 0, "NO FIM"},              // on the end day
        {7, "000001", QDate(2026, 2, 1), 100, 0, 0, 0, 0, "DEPOIS"},
        {10, "000001", QDate(2026, 1, 10), 4, 0, 0, 0, 0, "LANCADO POR ULTIMO"}, // recorded last
        {8, "000002", QDate(2026, 1, 5), 50, 0, 0, 0, 0, "OUTRO PRODUTO"},
    };
    // A zero in pedido, cliente or ccusto is bound as NULL, not as 0. The card still prints 0 in
    // the Cliente and C Custo columns for such rows.
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, PEDIDO, CLIENTE, CCUSTO, SDATA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'L1')",
                 {m.id, m.codigo, m.data, m.hist, m.entrada, m.saida, m.pedido ? QVariant(m.pedido) : QVariant(),
                  m.cliente ? QVariant(m.cliente) : QVariant(), m.ccusto ? QVariant(m.ccusto) : QVariant()});
}

void TstFicMov::cleanup()
{
    // The window is a local of each test and is already destroyed here, so it no longer uses the
    // tables when the environment goes.
    m_env.reset();
}

// Shows the window and fills code and period, ready for the print button. The code may be short,
// as "1", because the field is left before the dates are typed.
void TstFicMov::preenche(TFormFicMov2& w, const QString& codigo, const QString& de, const QString& ate)
{
    ts::showAndActivate(&w);
    ts::typeInto(w.Edit1, codigo);
    // Leaving the field runs its lookup, which turns "1" into "000001" and fetches the name.
    // Typing alone would not do that.
    ts::leaveTo(w.MaskEdit1);
    ts::typeInto(w.MaskEdit1, de);
    ts::typeInto(w.MaskEdit2, ate);
}

void TstFicMov::opensWithDefaults()
{
    TFormFicMov2 w;
    QCOMPARE(w.windowTitle(), QString("Ficha de Movimento"));
    QCOMPARE(w.BitBtn1->text(), QString("&Localizar"));
    QCOMPARE(w.BitBtn2->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn3->text(), QString("&Sair"));
    QCOMPARE(w.BitBtn3->toolTip(), QString("Retorna ao menu Principal"));
    QCOMPARE(w.Edit1->toolTip(), QString("Codigo do Produto"));
    QCOMPARE(w.MaskEdit1->toolTip(), QString("Periodo para filtro de data"));
    // Both tables are open as soon as the window is constructed, before it is shown.
    QVERIFY(w.TabProd.isActive() && w.TabEmpresa.isActive());
    QVERIFY(!w.saldo->isVisible());
    // Enter: code, period start, period end, print.
    ts::showAndActivate(&w);
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.MaskEdit1));
    QTest::keyClick(w.MaskEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.MaskEdit2));
    QTest::keyClick(w.MaskEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    // Leaving the code field normalises the code, shows the name and sets the print tooltip.
    ts::typeInto(w.Edit1, "1");
    ts::leaveTo(w.MaskEdit1);
    QCOMPARE(w.Edit1->text(), QString("000001"));
    QCOMPARE(w.Edit2->text(), QString("PARAFUSO"));
    QVERIFY(w.BitBtn2->toolTip().startsWith("Imprimir Relatorio"));
    w.close();
    // The tables are released by close(), not only when the window object is destroyed.
    QVERIFY(!w.TabProd.isActive() && !w.TabEmpresa.isActive());
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::cardRunsFromOpeningBalance()
{
    TFormFicMov2 w;
    preenche(w, "1", "01/01/26", "31/01/26");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // Opening: 10 (1990) + 20 (June 2025) - 3 (the day before) = 27; 1979 counts nowhere.
    QCOMPARE(w.saldo->text(), QString("27"));
    QCOMPARE(rt::linhaCom(m, "PRODUTO"), QString("PRODUTO  : PARAFUSO | Periodo de 01/01/26 a 31/01/26"));
    // In the order of recording; the running stock follows it.
    QCOMPARE(rt::linhasCom(m, {"01/", "10/", "20/", "31/"}),
             (QStringList{"01/01/26 | NO INICIO | L1 | 0 | 0 | 5,0 | 0,0 | 32,0",
                          "20/01/26 | SAIDA CLIENTE | L1 | 3 | 4 | 0,0 | 2,0 | 30,0",
                          "31/01/26 | NO FIM | L1 | 0 | 0 | 0,0 | 1,0 | 29,0",
                          "10/01/26 | LANCADO POR ULTIMO | L1 | 0 | 0 | 4,0 | 0,0 | 33,0"}));
    // The totals cover the period alone: entries 5 + 4 = 9, exits 2 + 1 = 3. The opening 27 is not
    // part of them.
    QCOMPARE(rt::linhaCom(m, "Total do"), QString("Total do Período | 9,0 | 3,0"));
    QCOMPARE(rt::linhaCom(m, "Data"), QString("Data | Historico | Lote | Cliente | C Custo | Entrada | Saida | Estoque"));
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Ficha de Movimento"));
    QVERIFY(rt::linhaCom(m, "CNPJ").startsWith("CNPJ | 12.345.678/0001-90 | DATA | 15/06/26"));
    // The four rows of the period stay in the window's table after the preview has closed.
    QCOMPARE(w.TabFicha.recordCount(), 4);
    // The window stays open for another run.
    QVERIFY(w.isVisible());
    // The report form exists only while the preview is up, as everyGenerationStartsFromOpening()
    // sees from inside it. Afterwards its global pointer must be null again.
    QVERIFY(!FormFicQui);
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::narrowing_data()
{
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QStringList>("estoques");
    // "estoques" holds the last column of the expected lines, "depois" the text that the supplier
    // field shows after the run.
    QTest::addColumn<QString>("depois");
    QTest::newRow("none") << "" << "" << "27" << QStringList{"32,0", "30,0", "29,0", "33,0"} << "0";
    // The filter acts on the opening balance too: only the 20 of June 2025 count, then the 5 of
    // 01/01/26 make 25.
    QTest::newRow("supplier 7: its entries only") << "7" << "" << "20" << QStringList{"25,0"} << "7";
    // Client 3 has nothing before the period, so the card opens at 0 and the exit of 2 takes it to
    // -2.
    QTest::newRow("client 3") << "" << "3" << "0" << QStringList{"-2,0"} << "0";
    // No movement carries both supplier 7 and client 3, so the opening is 0 and no line is
    // printed.
    QTest::newRow("both must match") << "7" << "3" << "0" << QStringList{} << "7";
    // "-1" is a whole number and stays in the field, "abc" is not and becomes "0". Neither narrows
    // the card, so the figures equal those of the first row.
    QTest::newRow("negative and text do not narrow") << "-1" << "abc" << "27"
                                                     << QStringList{"32,0", "30,0", "29,0", "33,0"} << "-1";
}

void TstFicMov::narrowing()
{
    QFETCH(QString, fornecedor);
    QFETCH(QString, cliente);
    QFETCH(QString, saldo);
    QFETCH(QStringList, estoques);
    QFETCH(QString, depois);
    TFormFicMov2 w;
    preenche(w, "000001", "01/01/26", "31/01/26");
    ts::typeInto(w.Edit3, fornecedor);
    ts::typeInto(w.Edit4, cliente);
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(w.saldo->text(), saldo);
    QStringList visto;
    for (const QString& l : rt::linhasCom(m, {"01/", "10/", "20/", "31/"}))
        visto << l.split(" | ").last();
    QCOMPARE(visto, estoques);
    // A field that is not a whole number is written back as "0".
    QCOMPARE(w.Edit3->text(), depois);
    QCOMPARE(w.Edit4->text(), cliente == "3" ? QString("3") : QString("0"));
    TS_VERIFY_DOOR(*m_env);
}

// A period that ends before it starts raises no message: the card comes out as one page with its
// captions and zero totals.
void TstFicMov::endBeforeStartPrintsEmptyCard()
{
    TFormFicMov2 w;
    preenche(w, "000001", "31/01/26", "01/01/26");
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(w.TabFicha.recordCount(), 0);
    QCOMPARE(rt::linhaCom(m, "Total do"), QString("Total do Período | 0,0 | 0,0"));
    QVERIFY(!rt::linhaCom(m, "Data |").isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::badDates_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("start") << "32/01/26" << "31/01/26" << "Erro em uma das datas'32/01/26' is not a valid date";
    // An empty date field still holds its mask, so the message quotes the blanks and slashes.
    QTest::newRow("end empty") << "01/01/26" << "" << "Erro em uma das datas'  /  /  ' is not a valid date";
}

void TstFicMov::badDates()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    TFormFicMov2 w;
    preenche(w, "000001", de, ate);
    // The message comes up during the click, so the expectation has to be registered before it.
    m_env->door().expectMessage(mensagem);
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    // The focus returns to the period start in both cases, even when the end date is the bad one.
    // It may arrive only after further events, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.MaskEdit1));
    QCOMPARE(w.TabFicha.recordCount(), 0);
    QVERIFY(w.saldo->text().isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::unknownCodeOnLeaving()
{
    TFormFicMov2 w;
    ts::showAndActivate(&w);
    ts::typeInto(w.Edit1, "77");
    m_env->door().expectMessage("        Produto Nao Localizado          ");
    ts::leaveTo(w.MaskEdit1);
    // The code is padded to six digits even when no product is found, and the padded text stays in
    // the field.
    QCOMPARE(w.Edit1->text(), QString("000077"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit1));
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::pickerFillsCode()
{
    TFormFicMov2 w;
    ts::showAndActivate(&w);
    // The handler runs while the picker is open, inside the click below, so it is set first.
    m_env->door().onModal("FormLcPro", [](QDialog& d) {
        ts::typeInto(d.findChild<QLineEdit*>("Edit1"), "TINTA");
        // Lets the picker handle the typed text before it is accepted.
        QApplication::processEvents();
        d.accept();
    });
    ts::click(w.BitBtn1);
    QCOMPARE(CodigoSelecionado, QString("000002"));
    QCOMPARE(w.Edit1->text(), QString("000002"));
    QCOMPARE(w.Edit2->text(), QString("TINTA AZUL"));
    // The focus goes to the period start (the window is active again once the picker is gone).
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget*>(w.MaskEdit1));
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::everyGenerationStartsFromOpening()
{
    TFormFicMov2 w;
    preenche(w, "000001", "01/01/26", "31/01/26");
    // The handler holds its own share of the list, so the list stays valid for as long as the
    // handler exists.
    auto modelos = std::make_shared<QList<QStringList>>();
    m_env->door().onModal("Preview", [&w, modelos](QDialog&) {
        // The preview's pages, then a second generation as printing or saving makes.
        QVERIFY(FormFicQui);
        *modelos << FormFicQui->QuickRep1.generate().allLines() << FormFicQui->QuickRep1.generate().allLines();
        QCOMPARE(w.TabFicha.recordCount(), 4);
    });
    ts::click(w.BitBtn2);
    // A failed check in the handler leaves only the handler. This size also tells whether it ran
    // to the point of generating twice.
    QCOMPARE(modelos->size(), 2);
    // Totals carried over from the first generation would show here as 18,0 and 6,0 in place of
    // 9,0 and 3,0.
    QCOMPARE(modelos->at(1), modelos->at(0));
    QVERIFY(modelos->at(1).contains("Total do Período | 9,0 | 3,0"));
    // A second run from the window rebuilds the rows.
    const PageModel m = rt::roda(*m_env, w.BitBtn2);
    // Four rows, not eight: the second run replaces the rows of the first.
    QCOMPARE(w.TabFicha.recordCount(), 4);
    QCOMPARE(rt::linhaCom(m, "Total do"), QString("Total do Período | 9,0 | 3,0"));
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::exportsAndPdf()
{
    QTemporaryDir dir;
    TFormFicMov2 w;
    preenche(w, "000001", "01/01/26", "31/01/26");
    QString filtro;
    const QString pdf = dir.filePath("ficha.pdf");
    rt::salva(*m_env, w.BitBtn2, pdf, &filtro);
    QCOMPARE(filtro, pf::report::exportFilter({ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}));
    const QString t = rt::textoPdf(pdf);
    QVERIFY2(t.contains("Controle de Estoque - Ficha de Movimento"), qPrintable(t));
    QVERIFY(t.contains("LANCADO POR ULTIMO"));
    QVERIFY(t.contains("33,0"));
    QCOMPARE(rt::paginasPng(pdf, "ficha"), 1);
    const QString txt = dir.filePath("ficha.txt");
    rt::salva(*m_env, w.BitBtn2, txt);
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The word is cut before its accented letter, so the check does not depend on the encoding of
    // the text file.
    QVERIFY(f.readAll().contains("Total do Per"));
    TS_VERIFY_DOOR(*m_env);
}

void TstFicMov::statementsReadOneProduct()
{
    // The product's own rows through the code index, never the date index over all rows.
    const QString out = rt::planos(*m_env, {TFormFicMov2::sqlSaldo(true, true), TFormFicMov2::sqlMovimentos(false, false)});
    // One plan for each of the two statements. A statement that failed to prepare would leave the
    // count short.
    QCOMPARE(out.count("PLAN"), 2);
    QVERIFY2(!out.contains("IDX_ESTFIC_DATA") && out.contains("INDEX (IDX_ESTFIC_CODIGO"), qPrintable(out));
}

// QTEST_MAIN supplies the QApplication that the windows need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstFicMov)
#include "tst_ficmov.moc"
