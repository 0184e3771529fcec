/*
 * Runs the exits-by-client report form against a small database and compares the printed lines
 * with figures worked out by hand. Each test gets a new environment filled by the shared fixture,
 * then builds a form, sets the period and sometimes the client or value basis, and runs the report
 * from BitBtn2. The run yields a page model, or a PDF in the last test, and the checks read its
 * text lines. The form's own controls and working table are checked too, for what a run leaves
 * behind.
 */
#include "ListagemTeste.h"
#include "reports/MoldeResumo.h"
#include "reports/UnitBalCli.h"
#include "reports/UnitBalCliQui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using pf::report::PageModel;

// Exits by client over a fixture of three clients (seven and six digits sharing their first
// six), two products and a movement without a product row.
class TstBalCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsList();
    void linesByDate();
    void valueBases_data();
    void valueBases();
    void clientByFullCode_data();
    void clientByFullCode();
    void badDate();
    void secondRunStartsFromZero();
    void clientWithoutMovements();
    void pdfPages();

private:
    // Rebuilt for every test function and every data row, since Qt Test calls init and cleanup
    // around each of them; no movement or expected message carries over.
    std::unique_ptr<ts::Env> m_env;
};

namespace {

// Pads on the left to 12 characters, the width the report gives its numeric columns, so "3,0" gets
// nine spaces in front. Longer text is not cut.
QString p12(const QString& s)
{
    return s.rightJustified(12);
}

// Needs the modules created first: the company data goes in by UPDATE, which would change nothing
// without an existing row.
void fixture()
{
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, CNPJ = ?",
             {"FERRAGENS TOLVARO LTDA", "RUA DAS FLORES 100", "CAMPINAS", "SP", "12.345.678/0001-90"});
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (1, 7, 'JOAO DA SILVA COMERCIO DE FERRAGENS')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (2, 1234567, 'GRANDE')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (3, 123456, 'OUTRO')");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, UNIDADE, LOCACAO, CLASSE, CUSTO, VALOR, MEDIO) "
             "VALUES (1, '000001', 'PARAFUSO', 'UN', 'A1', '000012', 2, 3, 2.5)");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, UNIDADE, LOCACAO, CLASSE, CUSTO, VALOR, MEDIO) "
             "VALUES (2, '000002', 'PREGO', 'KG', 'B2', '000012', 1, 1.5, 1.25)");
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
        int cliente;
        const char* historico;
    };
    // The period under test is 01/05/26 to 31/05/26, both days included. The two rows of 100 lie
    // one day outside it, so a slip at either end would add 200,00 to a cost total of 12,00.
    const M movs[] = {
        {"000001", QDate(2026, 5, 1), 0, 3, 7, "VENDA 1"},
        {"000002", QDate(2026, 5, 1), 0, 4, 7, "VENDA 2"},
        {"000001", QDate(2026, 5, 1), 0, 1, 7, "VENDA 3"},
        {"000001", QDate(2026, 5, 20), 2, 0, 7, "DEVOLUCAO"},      // an entry: listed with 0
        {"000009", QDate(2026, 5, 31), 0, 5, 7, "SEM PRODUTO"},    // no product row
        {"000001", QDate(2026, 4, 30), 0, 100, 7, "ANTES"},
        {"000001", QDate(2026, 6, 1), 0, 100, 7, "DEPOIS"},
        {"000002", QDate(2026, 5, 10), 0, 2, 1234567, "GRANDE"},
        {"000001", QDate(2026, 5, 11), 0, 1, 123456, "OUTRO"},
    };
    int id = 1;
    // VALOR is 999 on every movement while the expected totals use the product's prices, so a
    // report that took the movement's own value would fail.
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, CLIENTE, HISTORICO, VALOR, SDATA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 999, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida, m.cliente, m.historico});
}

void periodo(TFormBalCli& w, const QString& de = "01/05/26", const QString& ate = "31/05/26")
{
    w.MaskEdit1->setText(de);
    w.MaskEdit2->setText(ate);
}

} // namespace

void TstBalCli::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

void TstBalCli::cleanup()
{
    m_env.reset();
}

void TstBalCli::opensWithItsList()
{
    TFormBalCli w;
    QCOMPARE(w.windowTitle(), QString("Balancete por Cliente (Saida)"));
    QStringList itens;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    // Names are cut to 20 characters and codes padded to at least six digits. The order is by
    // code, not by insertion: 1234567 was inserted before 123456 but comes last, which fixes the
    // item indexes used in clientByFullCode_data.
    QCOMPARE(itens, (QStringList{"000007  -  JOAO DA SILVA COMERC", "123456  -  OUTRO", "1234567  -  GRANDE"}));
    QCOMPARE(w.RadioGroup1->title(), QString("| Selecione |"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Valor Custo"));
    QCOMPARE(w.RadioGroup1->itemText(2), QString("Valor C Medio"));
    QCOMPARE(w.BitBtn2->toolTip(), molde::textoDicaImprimir());
    ts::showAndActivate(&w);
    w.MaskEdit1->setFocus();
    // Each key goes to whichever widget holds the focus at that moment, so three Returns must lead
    // from the first date to the print button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::linesByDate()
{
    TFormBalCli w;
    ts::showAndActivate(&w);
    periodo(w);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Resumo por Cliente"));
    // The print time is a literal, so this line holds only while the environment supplies that
    // fixed date and time.
    QVERIFY2(l.contains("EMPRESA | FERRAGENS TOLVARO LTDA | DATA | 15/06/26 10:30:15"), qPrintable(l.join("\n")));
    QVERIFY(l.contains("CNPJ | 12.345.678/0001-90 | Periodo de 01/05/26 a 31/05/26"));
    QVERIFY(l.contains("Cliente | 000007  -  JOAO DA SILVA COMERC"));
    // Hand-computed: one line per movement, value = exit x the product's cost.
    const QStringList esperado{
        "DATA | CODIGO | UND | PRODUTO",
        "LOCAÇÂO | HISTORICO | SAIDAS | CUSTO | TOTAL",
        "Data :  | 01/05/26",
        "01/05/26 | 000001 | UN | PARAFUSO",
        "A1 | VENDA 1 | " + p12("3,0") + " | " + p12("2,00") + " | " + p12("6,00"),
        "01/05/26 | 000002 | KG | PREGO",
        "B2 | VENDA 2 | " + p12("4,0") + " | " + p12("1,00") + " | " + p12("4,00"),
        "01/05/26 | 000001 | UN | PARAFUSO",
        "A1 | VENDA 3 | " + p12("1,0") + " | " + p12("2,00") + " | " + p12("2,00"),
        "TOTAL  | " + p12("8,0") + " | " + p12("12,00"),
        "Data :  | 20/05/26",
        "20/05/26 | 000001 | UN | PARAFUSO",
        "A1 | DEVOLUCAO | " + p12("0,0") + " | " + p12("2,00") + " | " + p12("0,00"),
        "TOTAL  | " + p12("0,0") + " | " + p12("0,00"),
        "Data :  | 31/05/26",
        "31/05/26 | 000009",
        "SEM PRODUTO | " + p12("5,0") + " | " + p12("0,00") + " | " + p12("0,00"),
        "TOTAL  | " + p12("5,0") + " | " + p12("0,00"),
        "TOTAL GERAL | " + p12("12,00"),
    };
    QCOMPARE(lt::aPartirDe(m, "DATA | CODIGO"), esperado);
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    QCOMPARE(w.ProgressBar1->value(), 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::valueBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("total");
    // Sale prices give 3 x 3 + 4 x 1,5 + 1 x 3 = 18,00; average prices give 3 x 2,5 + 4 x 1,25 + 1
    // x 2,5 = 15,00. The entry and the movement without a product add 0 on either basis.
    QTest::newRow("venda") << 1 << "VALOR" << "TOTAL GERAL | " + p12("18,00");
    QTest::newRow("medio") << 2 << "MEDIO" << "TOTAL GERAL | " + p12("15,00");
}

void TstBalCli::valueBases()
{
    QFETCH(int, base);
    QFETCH(QString, caption);
    QFETCH(QString, total);
    TFormBalCli w;
    periodo(w);
    ts::click(w.RadioGroup1->button(base));
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QVERIFY(m.allLines().contains("LOCAÇÂO | HISTORICO | SAIDAS | " + caption + " | TOTAL"));
    QCOMPARE(lt::linhaCom(m, "TOTAL GERAL"), total);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::clientByFullCode_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("history");
    // Codes 1234567 and 123456 share six digits, so a lookup on a shortened code would find the
    // wrong client or both. An item of -1 means the code is typed instead of chosen.
    QTest::newRow("seven digits chosen") << 2 << "" << "GRANDE";
    QTest::newRow("six digits chosen") << 1 << "" << "OUTRO";
    QTest::newRow("typed seven digits") << -1 << "1234567" << "GRANDE";
}

void TstBalCli::clientByFullCode()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, history);
    TFormBalCli w;
    ts::showAndActivate(&w);
    periodo(w);
    if (item >= 0)
        w.ComboBox1->setCurrentIndex(item);
    else
        ts::typeInto(w.ComboBox1->lineEdit(), typed);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(w.TabCenCusto.recordCount(), 1);
    // GRANDE moved the product stored at B2 and OUTRO the one at A1. A line that is not found
    // comes back empty, so the sum is above 0 when either one is printed.
    QVERIFY2(lt::linhaCom(m, "A1 | " + history).size() + lt::linhaCom(m, "B2 | " + history).size() > 0,
             qPrintable(m.allLines().join("\n")));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::badDate()
{
    TFormBalCli w;
    ts::showAndActivate(&w);
    periodo(w, "", "31/05/26");
    // Registered before the click, because the message appears while the click is being handled.
    m_env->door().expectMessage("      data informada errada...      ");
    ts::click(w.BitBtn2);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(w.BitBtn2->isEnabled());
    QVERIFY(w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::secondRunStartsFromZero()
{
    TFormBalCli w;
    periodo(w);
    const PageModel a = lt::roda(*m_env, w.BitBtn2);
    const PageModel b = lt::roda(*m_env, w.BitBtn2);
    // Totals or rows kept from the first run would show here as 24,00 instead of 12,00 and as ten
    // records instead of five.
    QCOMPARE(b.allLines(), a.allLines());
    QCOMPARE(lt::linhaCom(b, "TOTAL GERAL"), "TOTAL GERAL | " + p12("12,00"));
    QCOMPARE(w.TabCenCusto.recordCount(), 5);
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::clientWithoutMovements()
{
    TFormBalCli w;
    // January 2020 lies before every fixture movement. The report still prints one page with its
    // headings and a zero grand total, but no date group.
    periodo(w, "01/01/20", "31/01/20");
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(lt::aPartirDe(m, "DATA | CODIGO"),
             (QStringList{"DATA | CODIGO | UND | PRODUTO", "LOCAÇÂO | HISTORICO | SAIDAS | CUSTO | TOTAL",
                          "TOTAL GERAL | " + p12("0,00")}));
    TS_VERIFY_DOOR(*m_env);
}

void TstBalCli::pdfPages()
{
    // QTemporaryDir deletes its folder when it goes out of scope, so the PDF has to be read and
    // handed to guardaPdf before the function ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cliente.pdf");
    TFormBalCli w;
    periodo(w);
    lt::roda(*m_env, w.BitBtn2, pdf);
    const QString t = lt::textoPdf(pdf);
    QVERIFY2(t.contains("Controle de Estoque - Resumo por Cliente"), qPrintable(t));
    QVERIFY(t.contains("DEVOLUCAO"));
    lt::guardaPdf(pdf, "ESTOQUE_KEEP_PDF_BALCLI");
    TS_VERIFY_DOOR(*m_env);
}

// The class with Q_OBJECT lives in this .cpp, so its moc output must be included here; without it
// the meta-object that lists the test slots would be undefined.
QTEST_MAIN(TstBalCli)
#include "tst_balcli.moc"
