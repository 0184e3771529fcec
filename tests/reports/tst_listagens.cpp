/*
 * Prints the stock entry and exit listings for a period and an invoice number and compares lines,
 * totals and messages with expected text. Both windows share the base TFormListaMov, so most tests
 * take a "saida" flag from their data, get the window from janela(), fill the dates with periodo()
 * and print through lt::roda. Invalid input takes another path: the expected message is announced
 * first, then the button is clicked directly, and the window must stay open. Environment and
 * fixture are built anew for each test function and data row.
 */
#include "ListagemTeste.h"
#include "reports/UnitEntQui.h"
#include "reports/UnitEntrada.h"
#include "reports/UnitRelSai.h"
#include "reports/UnitSaiQui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using pf::report::PageModel;

// The entry and exit listings over one fixture: movements of May 2026 (two on one date with
// their invoice numbers the other way round) and movements of a code without a product row.
class TstListagens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsFields_data();
    void opensWithItsFields();
    void entryListing();
    void exitListing();
    void productCodeTwiceListsEachMovementOnce_data();
    void productCodeTwiceListsEachMovementOnce();
    void productAsItStandsWhenPrinted_data();
    void productAsItStandsWhenPrinted();
    void oneInvoice_data();
    void oneInvoice();
    void invoiceNotANumber_data();
    void invoiceNotANumber();
    void badDate_data();
    void badDate();
    void emptyPeriod_data();
    void emptyPeriod();
    void pdfPages_data();
    void pdfPages();

private:
    // Set in init() and released in cleanup(); the windows, being locals of the tests, are gone by
    // then.
    std::unique_ptr<ts::Env> m_env;
};

namespace {

// Six digits of code link a movement to its product. Code 000009 has no product and must still be
// listed.
void fixture()
{
    lt::firma();
    // The name has 33 characters; the listings print the first 30, ending in "GRA".
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, LOCACAO, VALOR) "
             "VALUES (1, '000001', 'PARAFUSO SEXTAVADO ZINCADO GRANDE', 'A1', 3)");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, LOCACAO, VALOR) VALUES (2, '000002', 'PREGO', 'B2', 1.5)");
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida, valor;
        int nota;
    };
    // On 02/05/26 invoice 20 is written before invoice 10, so the order of writing cannot pass for
    // the order by invoice. The movements of 2 and 31 May lie close to or on the limits of the
    // period, and 30 April and 1 June just outside it.
    const M movs[] = {
        {"000001", QDate(2026, 5, 2), 10, 0, 2, 20},
        {"000002", QDate(2026, 5, 2), 5, 0, 1, 10},
        {"000009", QDate(2026, 5, 1), 2, 0, 4, 30},
        {"000001", QDate(2026, 5, 31), 1, 0, 2.5, 20},
        {"000001", QDate(2026, 4, 30), 100, 0, 2, 20},   // before the period
        {"000001", QDate(2026, 5, 3), 0, 3, 2, 40},
        {"000009", QDate(2026, 5, 4), 0, 1, 4, 40},
        {"000002", QDate(2026, 5, 31), 0, 2, 1, 41},
        {"000002", QDate(2026, 6, 1), 0, 50, 1, 41},     // after it
    };
    // IDs follow the order of the array, 1 to 9, which leaves 50 free for the movement that a
    // later test adds.
    int id = 1;
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, VALOR, NFISCAL, SDATA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida, m.valor, m.nota});
}

// Gives the exit window for true and the entry window for false, owned by the caller through the
// common base.
std::unique_ptr<TFormListaMov> janela(bool saida)
{
    if (saida)
        return std::make_unique<TFormRelSai>();
    return std::make_unique<TFormEntrada>();
}

// Sets the first and last day as day/month/two-digit year. The defaults cover May 2026, both end
// days included.
void periodo(TFormListaMov& w, const QString& de = "01/05/26", const QString& ate = "31/05/26")
{
    w.MaskEdit1->setText(de);
    w.MaskEdit2->setText(ate);
}

} // namespace

void TstListagens::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

void TstListagens::cleanup()
{
    m_env.reset();
}

void TstListagens::opensWithItsFields_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("entradas") << false << "Listagem de Entrada no estoque" << "Movimento ";
    QTest::newRow("saidas") << true << "Relatorio de Saida" << "Movimento de Saida";
}

void TstListagens::opensWithItsFields()
{
    QFETCH(bool, saida);
    QFETCH(QString, titulo);
    QFETCH(QString, rotulo);
    auto w = janela(saida);
    QCOMPARE(w->windowTitle(), titulo);
    QCOMPARE(w->Label1->text(), rotulo);
    // Invoice 0 stands for no restriction: the listings that leave it untouched print the
    // movements of different invoices.
    QCOMPARE(w->Edit1->text(), QString("0"));
    QVERIFY(w->TabEmpresa.isActive());
    // QApplication::focusWidget() reports a widget only in the active window, so the window must
    // be shown and activated before the Return keys are tried.
    ts::showAndActivate(w.get());
    w->MaskEdit1->setFocus();
    QTest::keyClick(w->MaskEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->MaskEdit2));
    QTest::keyClick(w->MaskEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->BitBtn2));
    // Entering a date field enables the print button again.
    w->BitBtn2->setEnabled(false);
    ts::leaveTo(w->MaskEdit1);
    QVERIFY(w->BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::entryListing()
{
    TFormEntrada w;
    ts::showAndActivate(&w);
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Relatorio de Entradas"));
    QVERIFY2(l.contains("CNPJ | 12.345.678/0001-90 | PERIODO DE | 01/05/26 a 31/05/26"), qPrintable(l.join("\n")));
    // By date, then invoice number; a code without a product row: empty name and location.
    const QStringList esperado{
        "CODIGO | DATA | PRODUTO | Local/Estoque | Valor | Entrada",
        "000009 | 01/05/26 | 4,00 | 2,0",
        "000002 | 02/05/26 | PREGO | B2 | 1,00 | 5,0",
        "000001 | 02/05/26 | PARAFUSO SEXTAVADO ZINCADO GRA | A1 | 2,00 | 10,0",
        "000001 | 31/05/26 | PARAFUSO SEXTAVADO ZINCADO GRA | A1 | 2,50 | 1,0",
        "Total | 35,50",
    };
    // The total sums value times quantity: 2 x 4,00 + 5 x 1,00 + 10 x 2,00 + 1 x 2,50 = 35,50.
    // Empty fields leave no gap in a line, so 000009 goes straight from the date to the value.
    QCOMPARE(lt::aPartirDe(m, "CODIGO | DATA"), esperado);
    QVERIFY(!w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::exitListing()
{
    TFormRelSai w;
    ts::showAndActivate(&w);
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Relatorio de Saidas"));
    // Whole lines are compared: here the line ends with the first date, while the entry listing
    // has both dates on it.
    QVERIFY2(l.contains("CNPJ | 12.345.678/0001-90 | PERIODO DE | 01/05/26"), qPrintable(l.join("\n")));
    // Sale price of the product, unit cost of the movement, quantity; totals without a caption.
    const QStringList esperado{
        "CODIGO | DATA | PRODUTO | Valor | Custo | Saidas",
        "000001 | 03/05/26 | PARAFUSO SEXTAVADO ZINCADO GRA | 3,00 | 2,00 | 3,00",
        "000009 | 04/05/26 | 0,00 | 4,00 | 1,00",
        "000002 | 31/05/26 | PREGO | 1,50 | 1,00 | 2,00",
        "12,00 | 12,00 | 6,00",
    };
    // The totals multiply by quantity. Sale price: 3 x 3,00 + 1 x 0,00 + 2 x 1,50 = 12,00. Cost: 3
    // x 2,00 + 1 x 4,00 + 2 x 1,00 = 12,00. Quantity: 3 + 1 + 2 = 6,00. A code without a product
    // counts with sale price 0,00.
    QCOMPARE(lt::aPartirDe(m, "CODIGO | DATA"), esperado);
    QVERIFY(!w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

// idRepetido is the ID of a second product row for code 000002, whose first row has ID 2. With 3
// the first row supplies name, location and price; with 0 the second one does.
void TstListagens::productCodeTwiceListsEachMovementOnce_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<int>("idRepetido");
    QTest::addColumn<bool>("movimentoIgual");
    QTest::addColumn<QStringList>("esperado");
    const QString entrada = "000002 | 02/05/26 | PREGO | B2 | 1,00 | 5,0";
    const QString saida = "000002 | 31/05/26 | PREGO | 1,50 | 1,00 | 2,00";
    QTest::newRow("entradas") << false << 3 << false << QStringList{entrada};
    QTest::newRow("saidas") << true << 3 << false << QStringList{saida};
    // The product row of the lower ID holds, whichever was written first.
    QTest::newRow("entradas, the later row of a lower ID")
        << false << 0 << false << QStringList{"000002 | 02/05/26 | PREGO 2 | C3 | 1,00 | 5,0"};
    QTest::newRow("saidas, the later row of a lower ID")
        << true << 0 << false << QStringList{"000002 | 31/05/26 | PREGO 2 | 9,00 | 1,00 | 2,00"};
    // Two movements alike in all but their ID are two lines.
    QTest::newRow("entradas, a like movement") << false << 3 << true << QStringList{entrada, entrada};
    QTest::newRow("saidas, a like movement") << true << 3 << true << QStringList{saida, saida};
}

void TstListagens::productCodeTwiceListsEachMovementOnce()
{
    QFETCH(bool, saida);
    QFETCH(int, idRepetido);
    QFETCH(bool, movimentoIgual);
    QFETCH(QStringList, esperado);
    // A second product row with the same code: the movement still prints once.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, LOCACAO, VALOR) VALUES (?, '000002', 'PREGO 2', 'C3', 9)",
             {idRepetido});
    // Repeats the fixture's entry of 2 May or its exit of 31 May under ID 50. Dropping equal lines
    // to get rid of the doubled product would wrongly merge these two.
    if (movimentoIgual)
        ts::exec(saida ? "INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, VALOR, NFISCAL, SDATA) "
                         "VALUES (50, '000002', '2026-05-31', 0, 2, 1, 41, '0')"
                       : "INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, VALOR, NFISCAL, SDATA) "
                         "VALUES (50, '000002', '2026-05-02', 5, 0, 1, 10, '0')");
    auto w = janela(saida);
    periodo(*w);
    const PageModel m = lt::roda(*m_env, w->BitBtn2);
    QStringList linhas;
    // Code 000002 has one entry and one exit inside the period, so without the added movement a
    // single line is left.
    for (const QString& l : m.allLines())
        if (l.startsWith("000002"))
            linhas << l;
    QCOMPARE(linhas, esperado);
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::productAsItStandsWhenPrinted_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("esperado");
    // The new name, location and sale price must appear, while the unit cost of 1,00 belongs to
    // the movement and stays.
    QTest::newRow("entradas") << false << "000002 | 02/05/26 | PREGO GALVANIZADO | D4 | 1,00 | 5,0";
    QTest::newRow("saidas") << true << "000002 | 31/05/26 | PREGO GALVANIZADO | 2,50 | 1,00 | 2,00";
}

// A product changed while the window stands open prints as it is at the print.
void TstListagens::productAsItStandsWhenPrinted()
{
    QFETCH(bool, saida);
    QFETCH(QString, esperado);
    auto w = janela(saida);
    periodo(*w);
    // The update has to come after the window is built and before the print; done earlier, it
    // would not show whether the product is read afresh.
    ts::exec("UPDATE PRODUTOS SET NOME = 'PREGO GALVANIZADO', LOCACAO = 'D4', VALOR = 2.5 WHERE ID = 2");
    const PageModel m = lt::roda(*m_env, w->BitBtn2);
    QStringList linhas;
    for (const QString& l : m.allLines())
        if (l.startsWith("000002"))
            linhas << l;
    QCOMPARE(linhas, QStringList{esperado});
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::oneInvoice_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<int>("linhas");
    // Invoice 20 has three entries, but the one of 30 April falls outside the period, which leaves
    // 2: number and dates restrict together.
    QTest::newRow("entradas da nota 20") << false << "20" << 2;
    // Blanks around the number are ignored, and 0 brings the 4 entries of May whatever their
    // invoice.
    QTest::newRow("entradas, 0 entre brancos") << false << " 0 " << 4;
    QTest::newRow("saidas da nota 40") << true << "40" << 2;
    // A number without movements is no error: the listing is printed without detail lines.
    QTest::newRow("saidas, nota sem movimento") << true << "99" << 0;
}

void TstListagens::oneInvoice()
{
    QFETCH(bool, saida);
    QFETCH(QString, nota);
    QFETCH(int, linhas);
    auto w = janela(saida);
    periodo(*w);
    w->Edit1->setText(nota);
    const PageModel m = lt::roda(*m_env, w->BitBtn2);
    QCOMPARE(lt::detalhes(m).size(), linhas);
    TS_VERIFY_DOOR(*m_env);
}

// An empty field is refused like letters are; it does not count as 0.
void TstListagens::invoiceNotANumber_data()
{
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("letters") << "abc" << "'abc' is not a valid integer value";
    QTest::newRow("empty") << "" << "'' is not a valid integer value";
}

void TstListagens::invoiceNotANumber()
{
    QFETCH(QString, nota);
    QFETCH(QString, mensagem);
    TFormEntrada w;
    ts::showAndActivate(&w);
    periodo(w);
    w.Edit1->setText(nota);
    // Announced before the click, since the message comes up while the click is being handled.
    m_env->door().expectMessage(mensagem);
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.isVisible());
    // After the refusal the user can correct the number and print again: the window is still there
    // and its button enabled.
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::badDate_data()
{
    QTest::addColumn<bool>("saida");
    QTest::newRow("entradas") << false;
    QTest::newRow("saidas") << true;
}

void TstListagens::badDate()
{
    QFETCH(bool, saida);
    auto w = janela(saida);
    ts::showAndActivate(w.get());
    periodo(*w, "01/05/26", "32/05/26");
    // Focus starts on the button, so finding it on MaskEdit1 afterwards proves that the error
    // handling moved it.
    w->BitBtn2->setFocus();
    // The window's own text and the conversion error are joined without a blank. Only the last day
    // is wrong here, yet the focus goes to the first date field.
    m_env->door().expectMessage("Erro em uma das datas'32/05/26' is not a valid date");
    ts::click(w->BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->MaskEdit1));
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::emptyPeriod_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("total");
    QTest::newRow("entradas") << false << "Total | 0,00";
    QTest::newRow("saidas") << true << "0,00 | 0,00 | 0,00";
}

void TstListagens::emptyPeriod()
{
    QFETCH(bool, saida);
    QFETCH(QString, total);
    auto w = janela(saida);
    // January 2020 lies before every movement of the fixture.
    periodo(*w, "01/01/20", "31/01/20");
    const PageModel m = lt::roda(*m_env, w->BitBtn2);
    QCOMPARE(m.pageCount(), 1);
    // Just the column headings and the line of totals, which is printed with zeros even when there
    // is nothing to add up.
    QCOMPARE(lt::aPartirDe(m, "CODIGO | DATA").size(), 2);
    QCOMPARE(lt::aPartirDe(m, "CODIGO | DATA").value(1), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstListagens::pdfPages_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("variavel");
    QTest::newRow("entradas") << false << "Relatorio de Entradas" << "ESTOQUE_KEEP_PDF_ENTRADA";
    QTest::newRow("saidas") << true << "Relatorio de Saidas" << "ESTOQUE_KEEP_PDF_SAIDA";
}

// Looks for the title and a product name in the text of the written PDF, which both listings
// contain for May. The file vanishes with dir at the end of the function.
void TstListagens::pdfPages()
{
    QFETCH(bool, saida);
    QFETCH(QString, titulo);
    QFETCH(QString, variavel);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    auto w = janela(saida);
    periodo(*w);
    lt::roda(*m_env, w->BitBtn2, pdf);
    const QString t = lt::textoPdf(pdf);
    QVERIFY2(t.contains("Controle de Estoque - " + titulo), qPrintable(t));
    QVERIFY(t.contains("PARAFUSO SEXTAVADO"));
    // The byte array from toLatin1() is a temporary that lives until the end of this statement, so
    // the pointer holds for the call but must not be stored in a variable first.
    lt::guardaPdf(pdf, variavel.toLatin1().constData());
    TS_VERIFY_DOOR(*m_env);
}

// Supplies this test's own main(); the .moc include must follow the class, whose Q_OBJECT code it
// contains.
QTEST_MAIN(TstListagens)
#include "tst_listagens.moc"
