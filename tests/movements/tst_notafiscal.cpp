/*
 * Drives the invoice entry and exit windows with typed text, focus changes and clicks, then checks
 * the fields, the grid, the printed pages and the rows left in the database. Each test builds its
 * own ts::Env, seeds it with cadastros() and opens a window with abre(); items then go through
 * digita() or item() into TabPedido, and BitBtn3 writes the list to ESTFIC and PRODUTOS. Expected
 * messages and dialogs are registered on env.door() before the action that raises them. Seeded
 * movements have IDs above 9000, so "ID < 9000" selects just what a test wrote.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "movements/UnitEntSaiQui.h"
#include "movements/UnitMovEst2.h"
#include "movements/UnitEntSaiqui2.h"
#include "movements/UnitNFEntrada.h"
#include "movements/UnitNFSaida.h"
#include "movements/UnitVerPedComp.h"
#include "platform/forms/Forms.h"
#include "platform/report/Report.h"
#include "platform/system/Formats.h"
#include "platform/system/Clock.h"
#include "stock/NotaFiscal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <memory>

// The invoice entry and exit windows and their printouts, driven as a user does.
class TstNotaFiscal : public QObject {
    Q_OBJECT
private slots:
    void entryThroughWindow();
    void entryImportsAnOrder();
    void entryAddErrorsAndRemoval();
    void entrySaleFollowsCost();
    // Qt Test calls the slot with the _data suffix first, then runs the test once for each row it
    // adds, here once per window. The two names must stay in step or QFETCH finds no data.
    void rejectedItemKeepsListFieldsAndOrder_data();
    void rejectedItemKeepsListFieldsAndOrder();
    void exitThroughWindow();
    void exitCostCentreAndClient();
    void entryOrderPrintout();
    void exitOrderPrintout();
    void openedFromTheMovementWindow();
    void enterAloneCompletesAnInvoice_data();
    void enterAloneCompletesAnInvoice();
};

namespace {

// Handlers may post further events while they run, so one pass over the queue is not enough to see
// the final state of a window. Four passes let such chains finish before the checks.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Moving the focus to depois matters as much as the typing: look-ups, upper-casing and number
// formatting show their result once the field has been left. Pass a widget other than e, or the
// field is not left.
void digita(QLineEdit* e, const QString& t, QWidget* depois)
{
    ts::typeInto(e, t);
    ts::leaveTo(depois);
    settle();
}

// The figures are chosen to tell sources apart. Product 000012 has a stored stock of 20, while its
// movements give 10 - 2 + 2 = 10 over all dates and 10 - 2 = 8 from 2001 on, so a check shows
// which balance the code used. Changing one of these numbers changes expected values in several
// tests.
void cadastros()
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, VALOR, ESTGERAL, FORNECEDOR) "
             "VALUES (1, '000012', 'PARAFUSO', 2, 1.5, 4, 20, 45)");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, VALOR, ESTGERAL, FORNECEDOR) "
             "VALUES (2, '000013', 'PORCA', 1, 1, 2, 10, 46)");
    // The IDs are set by hand far above those the windows produce, which keeps these two rows out
    // of the "ID < 9000" queries.
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (9001, '000012', '2026-06-01', 10, 2, '0')");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (9002, '000012', '2000-12-31', 2, 0, '0')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 45, 'FERRAGENS DO NORTE')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (2, 46, 'METALURGICA SUL')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (1, 1, 'ADMINISTRACAO')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (2, 3, 'PRODUCAO')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (1, 7, 'JOAO DA SILVA')");
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (1, 15, 46)");
    // Order 15 belongs to supplier 46. Its first item carries an IPI of 5, which raises the
    // imported cost from 10 to 10,50; the second has 0 and keeps its cost of 3.
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT, CUSTO, IPI, ICM) VALUES (1, 15, '000012', 2, 10, 5, 12)");
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT, CUSTO, IPI, ICM) VALUES (2, 15, '000013', 4, 3, 0, 12)");
    ts::exec("UPDATE EMPRESA SET EMPRESA = 'TOLVARO LTDA', CNPJ = '22.222.222/0001-22', IESTADUAL = '999'");
}

// The caller owns the window. Declare the result after the ts::Env, as the tests do, so that it is
// destroyed before the environment it works on.
template <typename T> std::unique_ptr<T> abre(ts::Env& env)
{
    env.createModules();
    auto f = std::make_unique<T>();
    ts::showAndActivate(f.get());
    settle();
    return f;
}

// One item typed into the window and added with "&Confirme".
void item(TJanelaNota& f, const QString& prod, const QString& q, const QString& c, const QString& v = QString())
{
    digita(f.Edit1, prod, f.Edit3);
    digita(f.Edit3, q, f.Edit5);
    digita(f.Edit5, c, f.Edit4);
    // A null QString leaves the sale price that the product look-up put in the field. An empty but
    // non-null string is still typed.
    if (!v.isNull())
        digita(f.Edit4, v, f.BitBtn1);
    ts::click(f.BitBtn1);
    settle();
}

// A null result converts to 0, so a 0 from here or from num() does not prove that a value was
// stored. Tests that need the difference read the variant and check isNull().
int count(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toInt();
}

double num(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toDouble();
}

// Reads the cells as shown, so the expected strings also fix the number format: 5 at a cost of 3
// gives "000012|PARAFUSO|5|3,00|15,00".
QStringList lista(TJanelaNota& f)
{
    QStringList out;
    for (int r = 0; r < f.DBGrid1->gridModel()->rowCount(); ++r) {
        QStringList c;
        for (int k = 0; k < 5; ++k)
            c << f.DBGrid1->cellText(r, k);
        out << c.join('|');
    }
    return out;
}

// Writes a file just when ESTOQUE_KEEP_PDF names a folder, so normal runs leave nothing behind. A
// failing QVERIFY here records the failure but returns from this helper alone; the calling test
// goes on.
void keepPdf(const pf::report::PageModel& m, const QString& name)
{
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF");
    if (!keep.isEmpty())
        QVERIFY(pf::report::exportPdf(m, keep + "/" + name));
}

} // namespace

void TstNotaFiscal::entryThroughWindow()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFEntrada>(env);
    QCOMPARE(f->windowTitle(), QString(".: Entrada N. Fiscais :."));
    QCOMPARE(f->BitBtn3->text(), QString("&Processar entrada"));
    QCOMPARE(f->Label11->text().trimmed(), QString("0,00"));
    QCOMPARE(f->Label15->text(), QString("Estoque"));
    digita(f->Edit7, "123", f->MaskEdit1);
    // The digits are day, month and two-digit year: 011226 is stored below as 2026-12-01.
    digita(f->MaskEdit1, "011226", f->Edit2);
    digita(f->Edit2, "teste", f->Edit6);
    QCOMPARE(f->Edit2->text(), QString("TESTE"));
    digita(f->Edit6, "45", f->Edit1);
    digita(f->Edit1, "12", f->Edit3);
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Label2->text(), QString("PARAFUSO"));
    // 10 in and 2 out since 2001 give 8; the 2 units of 2000-12-31 and the stored stock of 20 play
    // no part in this label.
    QCOMPARE(f->Label15->text(), QString("Estoque..: 8,0"));   // the shown rule: 2001 to today
    // Cost and sale price come from the product record, 1.5 and 4, and are then overtyped with 3
    // and 6 to show that the typed values are the ones stored.
    QCOMPARE(f->Edit5->text(), QString("1,50"));
    QCOMPARE(f->Edit4->text(), QString("4,00"));
    digita(f->Edit3, "5", f->Edit5);
    digita(f->Edit5, "3", f->Edit4);
    digita(f->Edit4, "6", f->BitBtn1);
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(lista(*f), QStringList({"000012|PARAFUSO|5|3,00|15,00"}));
    QCOMPARE(f->Label11->text().trimmed(), QString("15,00"));
    QVERIFY(f->Edit1->text().isEmpty());
    if (!qEnvironmentVariable("ESTOQUE_KEEP_PDF").isEmpty())
        QVERIFY(f->grab().save(qEnvironmentVariable("ESTOQUE_KEEP_PDF") + "/nfentrada.png"));
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    // Average cost from the balance of all dates (10): (10 x 2 + 5 x 3) / 15.
    QCOMPARE(QString::number(num("SELECT MEDIO FROM PRODUTOS WHERE ID = 1"), 'f', 4), QString("2.3333"));
    // The stored stock moves by the quantity alone, 20 + 5, and is not recalculated from the
    // movements.
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE ID = 1"), 25.0);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS WHERE ID = 1"), 3.0);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS WHERE ID = 1"), 6.0);
    const auto r = ts::rows("SELECT HISTORICO, NFISCAL, ENTRADA, VALOR, PEDIDO, DATA FROM ESTFIC WHERE ID < 9000");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), QString("NF:123 OBS:TESTE"));
    QCOMPARE(r[0][1].toInt(), 123);
    QCOMPARE(r[0][2].toDouble(), 5.0);
    QCOMPARE(r[0][3].toDouble(), 3.0);
    // On an entry, PEDIDO holds the supplier code typed in Edit6, not an order number.
    QCOMPARE(r[0][4].toInt(), 45);
    QCOMPARE(r[0][5].toDate(), QDate(2026, 12, 1));
    // Cleared for the next invoice; the sale price stays.
    QCOMPARE(f->TabPedido.recordCount(), 0);
    QCOMPARE(f->Label11->text().trimmed(), QString("0,00"));
    // Edit4 is left out of this list because the sale price is not cleared.
    for (QLineEdit* e : {f->Edit7, f->Edit2, f->Edit6, f->Edit1, f->Edit3, f->Edit5})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(pf::forms::dateFieldEmpty(f->MaskEdit1));
    // A second invoice with a document that is not a number and no date: NFISCAL empty, today.
    digita(f->Edit7, "12A", f->MaskEdit1);
    item(*f, "12", "1", "3", "6");
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    // The highest ID below 9000 is the movement just written, as the first invoice already left
    // one row in that range.
    const auto s = ts::rows("SELECT HISTORICO, NFISCAL, DATA FROM ESTFIC WHERE ID = (SELECT MAX(ID) FROM ESTFIC WHERE ID < 9000)");
    QCOMPARE(s.size(), 1);
    // The history keeps the document as typed even though it cannot be stored as a number.
    QCOMPARE(s[0][0].toString(), QString("NF:12A OBS:"));
    QVERIFY(s[0][1].isNull());
    QCOMPARE(s[0][2].toDate(), pf::clockToday());
}

void TstNotaFiscal::entryImportsAnOrder()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFEntrada>(env);
    // The handler must be in place before the click, because the dialog is answered while the
    // click is still being handled.
    env.door().onModal("FormVerPedComp", [](QDialog& d) { ts::click(static_cast<TFormVerPedComp&>(d).BitBtn1); });
    ts::click(f->BitBtn6);
    settle();
    // The order list took the activation, and the focus check further down needs this window to be
    // active again.
    ts::showAndActivate(f.get());
    QCOMPARE(f->Edit8->text(), QString("15"));
    ts::click(f->BitBtn5);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->Edit6->text(), QString("46"));
    // This text is set by the import and keeps its lower case, whereas a typed remark is turned to
    // upper case on leaving the field.
    QCOMPARE(f->Edit2->text(), QString("Pedido n.15"));
    // Costs include IPI but not ICM: 10 plus 5% is 10,50, times 2 is 21,00; the second item has no
    // IPI, so 4 x 3 is 12,00.
    QCOMPARE(lista(*f), QStringList({"000012|PARAFUSO|2|10,50|21,00", "000013|PORCA|4|3,00|12,00"}));
    QCOMPARE(f->Label11->text().trimmed(), QString("33,00"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edit7));
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(num("SELECT CUSTO FROM PRODUTOS WHERE ID = 1"), 10.5);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS WHERE ID = 1"), 4.0);   // imported: no sale price
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE ID = 2"), 14.0);
    // Processing an entry that names an order removes both the order and its items.
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC WHERE PEDIDO = 46"), 2);
    QCOMPARE(ts::scalar("SELECT FIRST 1 HISTORICO FROM ESTFIC WHERE PEDIDO = 46").toString(), QString("NF: OBS:Pedido n.15"));
    // The order number stays in the field although the order is gone, so importing again needs a
    // new number.
    QCOMPARE(f->Edit8->text(), QString("15"));
    // Importing a number that names no order imports nothing and says nothing.
    ts::typeInto(f->Edit8, "99");
    ts::click(f->BitBtn5);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->TabPedido.recordCount(), 0);
}

void TstNotaFiscal::entryAddErrorsAndRemoval()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFEntrada>(env);
    env.door().expectMessage("        Produto Nao Localizado          ");
    digita(f->Edit1, "77", f->Edit3);
    TS_VERIFY_DOOR(env);
    // The failed look-up sends the focus back to the code field instead of letting it move on to
    // the quantity.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edit1));
    // A quantity left blank: the message, nothing added.
    env.door().expectMessage("|      Erro no preenchimento...      |");
    item(*f, "12", "", "3", "6");
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->TabPedido.recordCount(), 0);
    QCOMPARE(f->Label11->text().trimmed(), QString("0,00"));
    // A cost that is not a number becomes 0.
    item(*f, "12", "2", "X", "6");
    item(*f, "13", "3", "2", "1");
    TS_VERIFY_DOOR(env);
    QCOMPARE(lista(*f), QStringList({"000012|PARAFUSO|2|0,00|0,00", "000013|PORCA|3|2,00|6,00"}));
    QCOMPARE(f->Label11->text().trimmed(), QString("6,00"));
    // "&Estornar" removes the item under the cursor (the last after an add).
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::No);
    ts::click(f->BitBtn4);
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    ts::click(f->BitBtn4);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(lista(*f), QStringList({"000012|PARAFUSO|2|0,00|0,00"}));
    // The total follows the list: removing the 6,00 item leaves the item whose cost became 0.
    QCOMPARE(f->Label11->text().trimmed(), QString("0,00"));
    // A supplier that is not registered: the message, and the product's default supplier.
    env.door().expectMessage("        Fornecedor não Localizado          ");
    digita(f->Edit6, "99", f->Edit1);
    TS_VERIFY_DOOR(env);
    // 46 is the supplier of 000013, the product looked up last, even though that item has been
    // removed. The item still in the list belongs to supplier 45.
    QCOMPARE(f->Edit6->text(), QString("46"));
    // A product code with a quote is only a code: it looks up nothing.
    env.door().expectMessage("        Produto Nao Localizado          ");
    digita(f->Edit1, "' OR ''='", f->Edit3);
    TS_VERIFY_DOOR(env);
}

void TstNotaFiscal::entrySaleFollowsCost()
{
    ts::Env env;
    cadastros();
    // Set before the window opens. With this setting the cost is copied to the sale price on
    // leaving Edit5, replacing the 4 loaded from the product.
    ts::exec("UPDATE EMPRESA SET VENDA = 1");
    auto f = abre<TFormNFEntrada>(env);
    digita(f->Edit1, "12", f->Edit3);
    digita(f->Edit3, "1", f->Edit5);
    // Typed with a point on purpose: it is accepted as a decimal separator and shown as a comma.
    digita(f->Edit5, "7.5", f->Edit4);
    QCOMPARE(f->Edit5->text(), QString("7,5"));
    QCOMPARE(f->Edit4->text(), QString("7,5"));
    ts::click(f->BitBtn1);
    settle();
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(num("SELECT VALOR FROM PRODUTOS WHERE ID = 1"), 7.5);
}

void TstNotaFiscal::rejectedItemKeepsListFieldsAndOrder_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::newRow("entry") << true;
    QTest::newRow("exit") << false;
}

void TstNotaFiscal::rejectedItemKeepsListFieldsAndOrder()
{
    QFETCH(bool, entrada);
    ts::Env env;
    cadastros();
    // The trigger makes the database itself refuse one product, so the failure comes in the middle
    // of processing, after the window has accepted the item.
    ts::exec("CREATE EXCEPTION E_ITEM 'item recusado pelo teste'");
    ts::exec("CREATE TRIGGER ESTFIC_RECUSA FOR ESTFIC ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
             "IF (NEW.CODIGO = '000013') THEN EXCEPTION E_ITEM; END");
    QString texto;
    try {
        // A direct call with one item captures the exact error text, which the window is later
        // expected to show. Without an exception texto stays empty and the check below fails.
        DadosNota n;
        n.data = QDate(2026, 12, 1);
        n.itens = {ItemNota{"000013", 1, 1, QVariant()}};
        ProcessaEntrada(env.conn(), n);
    } catch (const pf::DbError& e) {
        texto = e.text();
    }
    QVERIFY(texto.contains("item recusado pelo teste"));
    // The window says which item of its list was refused, with the database's text below.
    const QString prefixo = MensagemItemRecusado(1, "000013") + "\n\n";
    QVERIFY2(texto.startsWith(prefixo), qPrintable(texto));
    // Replaces the item position in the captured text: the direct call had 000013 as item 1, while
    // in the window it is item 2. The database part after the blank line is kept as it is.
    texto = MensagemItemRecusado(2, "000013") + "\n\n" + texto.mid(prefixo.size());
    std::unique_ptr<TJanelaNota> f;
    if (entrada)
        f = abre<TFormNFEntrada>(env);
    else
        f = abre<TFormNFSaida>(env);
    digita(f->Edit7, "55", f->MaskEdit1);
    digita(f->MaskEdit1, "011226", f->Edit2);
    digita(f->Edit2, "OBS", f->Edit8);
    digita(f->Edit8, "15", f->Edit1);
    item(*f, "12", "5", "3", "6");
    // The refused product goes second, so the first item's writes have to be undone as well; with
    // the order reversed the test would not show that.
    item(*f, "13", "2", "1", "2");
    TS_VERIFY_DOOR(env);
    const QStringList antes = lista(*f);
    QCOMPARE(antes.size(), 2);
    env.door().expectMessage(texto);
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    // Just the two seeded movements remain, so neither the direct call nor the click left a row
    // behind.
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 2);
    // All the columns are tested in one condition, so a change in just one of them turns the count
    // into 0.
    QCOMPARE(count("SELECT COUNT(*) FROM PRODUTOS WHERE ID = 1 AND ESTGERAL = 20 AND MEDIO = 2 AND CUSTO = 1.5 AND VALOR = 4"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM PRODUTOS WHERE ID = 2 AND ESTGERAL = 10"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 15"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 15"), 2);
    QCOMPARE(lista(*f), antes);
    // 5 x 3 + 2 x 1 = 17.
    QCOMPARE(f->Label11->text().trimmed(), QString("17,00"));
    QCOMPARE(f->Edit7->text(), QString("55"));
    QCOMPARE(f->MaskEdit1->text(), QString("01/12/26"));
    QCOMPARE(f->Edit2->text(), QString("OBS"));
    QCOMPARE(f->Edit8->text(), QString("15"));
    // Without the trigger the same list goes through.
    ts::exec("DROP TRIGGER ESTFIC_RECUSA");
    // Nothing is typed again: the list and fields kept after the refusal are enough for a second
    // attempt. It adds two movements to the two seeded ones and removes order 15, in the exit
    // window too.
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("SELECT COUNT(*) FROM ESTFIC"), 4);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(f->TabPedido.recordCount(), 0);
}

void TstNotaFiscal::exitThroughWindow()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFSaida>(env);
    QCOMPARE(f->windowTitle(), QString(".: Saida de Diversos Itens :."));
    QCOMPARE(f->BitBtn3->text(), QString("&Processar Saida"));
    // "0" and "+" stand for no cost centre chosen; the printout shows the same pair.
    QCOMPARE(f->Edit9->text(), QString("0"));
    QCOMPARE(f->Label16->text(), QString("+"));
    QCOMPARE(f->ComboBox1->itemText(1), QString("         3 - PRODUCAO"));
    digita(f->Edit7, "123", f->Edit8);
    digita(f->Edit8, "15", f->MaskEdit1);
    digita(f->MaskEdit1, "011226", f->Edit2);
    digita(f->Edit2, "BALCAO", f->Edit9);
    digita(f->Edit9, "3", f->Edit6);
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    digita(f->Edit6, "7", f->Edit1);
    QCOMPARE(f->Label4->text(), QString("JOAO DA SILVA"));
    // 25 is more than the stock of 20. The exit goes through all the same and leaves -5.
    item(*f, "12", "25", "1,5", "2,5");
    item(*f, "13", "1", "1", "1");
    TS_VERIFY_DOOR(env);
    if (!qEnvironmentVariable("ESTOQUE_KEEP_PDF").isEmpty())
        QVERIFY(f->grab().save(qEnvironmentVariable("ESTOQUE_KEEP_PDF") + "/nfsaida.png"));
    // The cursor is on the last item added, whose price of 1 is read first; first() then moves to
    // the item priced 2,5. The field is read as an integer, so the fraction is lost.
    QCOMPARE(f->TabPedido.fieldByName("Vendedor").asInteger(), 1);
    f->TabPedido.first();
    QCOMPARE(f->TabPedido.fieldByName("Vendedor").asInteger(), 2);   // 2,5 to the even neighbour
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE ID = 1"), -5.0);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE ID = 2"), 9.0);
    // An exit changes the stock but leaves average cost, cost and sale price as they were.
    QCOMPARE(count("SELECT COUNT(*) FROM PRODUTOS WHERE ID = 1 AND MEDIO = 2 AND CUSTO = 1.5 AND VALOR = 4"), 1);
    const auto r = ts::rows("SELECT HISTORICO, NFISCAL, SAIDA, VALOR, CCUSTO, CLIENTE, ENTRADA FROM ESTFIC WHERE ID < 9000 ORDER BY ID");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toString(), QString("NF:123 OBS:BALCAO"));
    QCOMPARE(r[0][1].toInt(), 123);
    QCOMPARE(r[0][2].toDouble(), 25.0);
    // The movement stores the cost, 1.5, not the sale price typed as 2,5.
    QCOMPARE(r[0][3].toDouble(), 1.5);
    QCOMPARE(r[0][4].toInt(), 3);
    QCOMPARE(r[0][5].toInt(), 7);
    // The unused side of the movement is null, not 0.
    QVERIFY(r[0][6].isNull());
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
    // Kept: cost centre, its name, the client's name, the order number.
    QCOMPARE(f->Edit9->text(), QString("3"));
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    QCOMPARE(f->Label4->text(), QString("JOAO DA SILVA"));
    QCOMPARE(f->Edit8->text(), QString("15"));
    QVERIFY(f->Edit6->text().isEmpty());
    QVERIFY(f->Edit7->text().isEmpty());
    // Without a document the history is " OBS:" and the remark.
    digita(f->Edit2, "BALCAO", f->Edit9);
    item(*f, "13", "1", "1", "1");
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    // Entry and exit differ here: with no document an entry writes "NF: OBS:", as the import test
    // shows, while an exit drops the "NF:" part.
    QCOMPARE(ts::scalar("SELECT HISTORICO FROM ESTFIC WHERE ID = (SELECT MAX(ID) FROM ESTFIC WHERE ID < 9000)").toString(),
             QString(" OBS:BALCAO"));
    QVERIFY(ts::scalar("SELECT NFISCAL FROM ESTFIC WHERE ID = (SELECT MAX(ID) FROM ESTFIC WHERE ID < 9000)").isNull());
}

void TstNotaFiscal::exitCostCentreAndClient()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFSaida>(env);
    QCOMPARE(f->ComboBox1->width(), 21);
    f->ComboBox1->setFocus();
    settle();
    // The list widens while it has the focus. On leaving it shrinks to 31, not to the 21 it
    // started with.
    QCOMPARE(f->ComboBox1->width(), 210);
    f->ComboBox1->setCurrentIndex(1);
    ts::leaveTo(f->Edit9);
    settle();
    QCOMPARE(f->ComboBox1->width(), 31);
    QCOMPARE(f->Edit9->text(), QString("3"));
    ts::leaveTo(f->Edit2);
    settle();
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    digita(f->Edit9, "99", f->Edit2);
    QCOMPARE(f->Edit9->text(), QString("0"));
    // An unknown code resets the number to 0 but leaves the previous name in the label, so the two
    // can disagree.
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    digita(f->Edit9, "X", f->Edit2);
    QCOMPARE(f->Edit9->text(), QString("0"));
    env.door().expectMessage("        Cliente não Localizado          ");
    digita(f->Edit6, "8", f->Edit1);
    TS_VERIFY_DOOR(env);
    // An unknown client brings the focus back for another try, unlike an unknown supplier on
    // entry, which is replaced by the product's own.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edit6));
}

void TstNotaFiscal::entryOrderPrintout()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFEntrada>(env);
    item(*f, "12", "5", "3", "6");
    item(*f, "13", "2,5", "1", "2");
    // The layout reads the window's own tables, so it prints the unsaved list. Its default title
    // serves both directions, which is why title and quantity heading are set before generate().
    TFormEntSaiQui layout(f->TabPedido, f->TabEmpresa);
    QCOMPARE(layout.QRLabelTitulo->text, QString("ORDEM DE ENTRADA E SAIDA DE MERCADORIA"));
    layout.QRLabelTitulo->setText("ORDEM DE ENTRADA DE MERCADORIA");
    layout.QRLabelQuant->setText("Entrada");
    const pf::report::PageModel m = layout.QuickRep1.generate();
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    QVERIFY(m.formats.isEmpty());
    const QStringList l = m.allLines();
    QVERIFY2(l.contains("ORDEM DE ENTRADA DE MERCADORIA"), qPrintable(l.join('\n')));
    QVERIFY2(l.contains("Codigo | Produto | Entrada"), qPrintable(l.join('\n')));
    QVERIFY(l.contains("000012 | PARAFUSO | 5"));
    QVERIFY(l.contains("000013 | PORCA | 2,5"));
    QVERIFY(l.join('\n').contains("TOLVARO LTDA"));
    QVERIFY(l.contains("Encarregado"));
    // 5 x 3 = 15,00 is a line total in the window, so finding it here would mean that amounts had
    // reached the page.
    QVERIFY(!l.join('\n').contains("15,00"));   // no cost or total
    keepPdf(m, "entrada.pdf");
    // Through the button: a preview that offers no saving.
    env.door().onModal("Preview", [](QDialog& d) {
        auto* save = d.findChild<QPushButton*>("SaveButton");
        // The button may be absent, disabled or hidden; each of these counts as no saving.
        QVERIFY(!save || !save->isEnabled() || save->isHidden());
        auto& p = static_cast<pf::report::Preview&>(d);
        QVERIFY(p.model().allLines().contains("ORDEM DE ENTRADA DE MERCADORIA"));
    });
    ts::click(f->BitBtn7);
    settle();
    TS_VERIFY_DOOR(env);
}

void TstNotaFiscal::exitOrderPrintout()
{
    ts::Env env;
    cadastros();
    auto f = abre<TFormNFSaida>(env);
    digita(f->Edit7, "77", f->Edit8);
    digita(f->Edit8, "15", f->MaskEdit1);
    digita(f->Edit2, "BALCAO", f->Edit9);
    item(*f, "12", "4", "2,5", "3");
    item(*f, "13", "1", "2,5", "3");
    QCOMPARE(f->Label11->text().trimmed(), QString("12,50"));
    // Printed before any cost centre or client was looked up.
    pf::report::PageModel primeira;
    // The page model is assigned to a local variable because the checks run after the preview has
    // closed.
    env.door().onModal("Preview", [&primeira](QDialog& d) { primeira = static_cast<pf::report::Preview&>(d).model(); });
    ts::click(f->BitBtn5);
    settle();
    TS_VERIFY_DOOR(env);
    QVERIFY(primeira.formats.isEmpty());
    QStringList l = primeira.allLines();
    QVERIFY2(l.contains("ORDEM DE SAIDA DE MERCADORIA"), qPrintable(l.join('\n')));
    QVERIFY2(l.contains("C CUSTO: 0 +"), qPrintable(l.join('\n')));
    QVERIFY(l.contains("Codigo | Produto | Saida | Custo | Total"));
    // 4 x 2,50 gives 10,00, and the second item adds 2,50 for the total of 12,50.
    QVERIFY(l.contains("000012 | PARAFUSO | 4 | 2,50 | 10,00"));
    QVERIFY(l.contains("BALCAO  Doc:77 Pedido:15"));
    QVERIFY2(l.join('\n').contains("12,50"), qPrintable(l.join('\n')));
    // The date was left blank, so today is printed. The match stops before the time, which changes
    // from run to run.
    QVERIFY(l.join('\n').contains("CLIENTE | DATA:" + pf::formatShortDate(pf::clockToday()) + " Hora:"));
    // With a client and a cost centre; the total is the same on every generation.
    ts::showAndActivate(f.get());
    digita(f->Edit9, "3", f->Edit6);
    digita(f->Edit6, "7", f->Edit1);
    TFormEntSaiqui2 layout(f->TabPedido, f->TabEmpresa);
    QCOMPARE(layout.Total, 0.0);
    layout.QRLabelCliente->setText("CLIENTE: 7 JOAO DA SILVA");
    layout.QRLabelAssinatura2->setText("JOAO DA SILVA");
    layout.QRLabelQuant->setText("Saida");
    const pf::report::PageModel a = layout.QuickRep1.generate();
    // Generated twice to catch a total carried over: a sum not reset between runs would print
    // 25,00 the second time.
    const pf::report::PageModel b = layout.QuickRep1.generate();
    QCOMPARE(a.allLines(), b.allLines());
    QVERIFY(a.allLines().join('\n').contains("Total | 12,50"));
    QCOMPARE(layout.Total, 0.0);
    // primeira still holds the first printout here; the next handler overwrites it, so this call
    // must come before it.
    keepPdf(primeira, "saida.pdf");
    // Through the button with the client registered: its line and the second signature.
    env.door().onModal("Preview", [&primeira](QDialog& d) { primeira = static_cast<pf::report::Preview&>(d).model(); });
    ts::click(f->BitBtn5);
    settle();
    TS_VERIFY_DOOR(env);
    l = primeira.allLines();
    QVERIFY2(l.join('\n').contains("CLIENTE: 7 JOAO DA SILVA"), qPrintable(l.join('\n')));
    QVERIFY(l.join('\n').contains("Almoxarife | JOAO DA SILVA"));
    QVERIFY(l.contains("C CUSTO: 3 PRODUCAO"));
    keepPdf(primeira, "saida2.pdf");
}

void TstNotaFiscal::openedFromTheMovementWindow()
{
    ts::Env env;
    cadastros();
    auto m = abre<TFormMovEst2>(env);
    // Each handler closes its window through BitBtn2; without that the click on the movement
    // window would not return.
    env.door().onModal("FormNFEntrada", [](QDialog& d) {
        QCOMPARE(d.windowTitle(), QString(".: Entrada N. Fiscais :."));
        ts::click(static_cast<TFormNFEntrada&>(d).BitBtn2);
    });
    ts::click(m->BitBtn4);
    env.door().onModal("FormNFSaida", [](QDialog& d) {
        QCOMPARE(d.windowTitle(), QString(".: Saida de Diversos Itens :."));
        ts::click(static_cast<TFormNFSaida&>(d).BitBtn2);
    });
    ts::click(m->BitBtn5);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals, QStringList({"FormNFEntrada", "FormNFSaida"}));
    QVERIFY(m->TabGenero.isActive());   // opened again after each
}

void TstNotaFiscal::enterAloneCompletesAnInvoice_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<QString>("linha");      // HISTORICO|NFISCAL|ENTRADA|SAIDA|VALOR|PEDIDO|CCUSTO|CLIENTE|DATA
    QTest::addColumn<double>("estoque");     // ESTGERAL of the product after the run
    // Empty places stand for null columns, and numbers use a decimal point. The stock starts at
    // 20: the entry adds 5 and the exit takes 2.
    QTest::newRow("entry") << true << "NF:123 OBS:TESTE|123|5||3|45|||2026-12-01" << 25.0;
    QTest::newRow("exit") << false << "NF:124 OBS:BALCAO|124||2|1.5||3|7|2026-12-02" << 18.0;
}

// From the first field to "&Confirme" by Enter alone, then Enter on the focused processing button.
void TstNotaFiscal::enterAloneCompletesAnInvoice()
{
    QFETCH(bool, entrada);
    QFETCH(QString, linha);
    QFETCH(double, estoque);
    ts::Env env;
    cadastros();
    std::unique_ptr<TJanelaNota> f;
    // The steps follow the order in which Enter moves through the window. Edit8, the order number,
    // is in neither path.
    QList<QPair<QWidget*, QString>> passos;
    if (entrada) {
        auto e = abre<TFormNFEntrada>(env);
        passos = {{e->Edit7, "123"}, {e->MaskEdit1, "011226"}, {e->Edit2, "TESTE"}, {e->Edit6, "45"},
                  {e->Edit1, "12"}, {e->Edit3, "5"}, {e->Edit5, "3"}, {e->Edit4, "6"}, {e->BitBtn1, QString()}};
        // Moving the unique_ptr passes on ownership without moving the window, so the widget
        // pointers in passos stay valid.
        f = std::move(e);
    } else {
        auto s = abre<TFormNFSaida>(env);
        passos = {{s->Edit7, "124"}, {s->MaskEdit1, "021226"}, {s->Edit2, "BALCAO"}, {s->Edit9, "3"},
                  {s->Edit6, "7"}, {s->Edit1, "12"}, {s->Edit3, "2"}, {s->Edit5, "1,5"}, {s->Edit4, "2,5"},
                  {s->BitBtn1, QString()}};
        f = std::move(s);
    }
    f->Edit7->setFocus();
    ts::typeAndEnter(passos);
    TS_VERIFY_DOOR(env);
    // One record proves that the last Enter, on BitBtn1, added the item rather than just moving
    // the focus.
    QCOMPARE(f->TabPedido.recordCount(), 1);
    f->BitBtn3->setFocus();
    ts::typeAndEnter({{f->BitBtn3, QString()}});
    TS_VERIFY_DOOR(env);
    const auto r = ts::rows("SELECT HISTORICO, NFISCAL, ENTRADA, SAIDA, VALOR, PEDIDO, CCUSTO, CLIENTE, DATA "
                            "FROM ESTFIC WHERE ID < 9000");
    QCOMPARE(r.size(), 1);
    QStringList campos;
    // Nulls become empty text, dates ISO text and everything else a number. HISTORICO is text and
    // would turn into 0 here, so its place is filled from the row after the loop.
    for (const QVariant& v : r[0])
        campos << (v.isNull() ? QString() : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                            : QString::number(v.toDouble(), 'g', 12));
    campos[0] = r[0][0].toString();
    QCOMPARE(campos.join('|'), linha);
    QCOMPARE(num("SELECT ESTGERAL FROM PRODUTOS WHERE ID = 1"), estoque);
}

// Creates the QApplication that the widgets need and runs the private slots. The .moc include is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstNotaFiscal)
#include "tst_notafiscal.moc"
