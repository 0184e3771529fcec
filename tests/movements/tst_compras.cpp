/*
 * Drives the purchase-order window through real widgets and then checks what the labels show
 * against what SQL finds in COMPRAS and COMPPED. A test makes its own ts::Env, puts in its rows,
 * opens the window and plays the user's steps. Answers to message boxes and handlers for modal
 * dialogs are registered on env.door() before the click that brings them up, and TS_VERIFY_DOOR
 * then checks the exchange. Header fields stay in the edit buffer of TabCompras until BitBtn6
 * saves them, while a confirmed item dialog writes to COMPPED at once. Many checks rest on that
 * difference.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "app/UnitPrincipal.h"
#include "core/UnSenha.h"
#include "movements/UnitAltItens.h"
#include "movements/UnitCompraQui.h"
#include "movements/UnitCompras.h"
#include "movements/UnitInsItens.h"
#include "movements/UnitVerPedComp.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The purchase-order window, its item dialogs, the picker and the printout, driven as a user does.
class TstCompras : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once per row. Both must therefore stay private slots with matching names.
    void newOrder_data();
    void newOrder();
    void itemsTotalsAndRounding_data();
    void itemsTotalsAndRounding();
    void changeDialog();
    void badNumbersAndUnknownProduct();
    void deleteItemAndOrder();
    void failedDeleteKeepsEverything();
    void failedHeaderSaveShowsTheMessage();
    void pickerHandsBackTheCursor_data();
    void pickerHandsBackTheCursor();
    void supplierField();
    void headerDateRefusedAndSearches();
    void printout();
    void openedFromTheMainWindow_data();
    void openedFromTheMainWindow();
    void enterAloneMakesAnOrderWithAnItem();
    void itemCodeTheColumnCannotTake_data();
    void itemCodeTheColumnCannotTake();
    void supplierBeyondItsColumn();
};

namespace {

// Leaving a field or closing a dialog can post events whose handlers post more. One pass may not
// reach those, so four are made before a test looks at the result.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Must run before a test looks up a product or supplier. Product 3 has ID 3 but code 000012, so a
// lookup that mixed up the two columns would show. The last statement is an UPDATE and needs the
// EMPRESA row to be there already.
void cadastros()
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO, UNIDADE) VALUES (1, '000001', 'PARAFUSO', 2, 'UN')");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO, UNIDADE) VALUES (2, '000002', 'PORCA', 4, 'CX')");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO, UNIDADE) VALUES (3, '000012', 'ARRUELA', 7.25, 'PC')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CNPJ, ESTADUAL) "
             "VALUES (1, 45, 'FERRAGENS DO NORTE', 'RUA A 10', 'BELEM', 'PA', '11.111.111/0001-11', '123')");
    ts::exec("UPDATE EMPRESA SET EMPRESA = 'TOLVARO LTDA', CNPJ = '22.222.222/0001-22', IESTADUAL = '999'");
}

// Rows that should be on screen at opening have to be inserted before this call, as the picker
// test does. The caller owns the window. Declaring env before it means the window is destroyed
// first, while the environment still exists.
std::unique_ptr<TFormCompras> abre(ts::Env& env)
{
    env.createModules();
    auto f = std::make_unique<TFormCompras>();
    ts::showAndActivate(f.get());
    settle();
    return f;
}

// Leaves a new order current and in edit mode. Its row is already in COMPRAS at this point, with
// the next number from EMPRESA.SCL5, so later header changes are updates. The confirmation it
// answers also counts in env.door().messages.
void novoPedido(ts::Env& env, TFormCompras& f)
{
    env.door().expectMessage("Cadastrar um novo pedido de Compras ?", QMessageBox::Yes);
    ts::click(f.BitBtn7);
    settle();
}

// Typing alone is not enough: product lookup, number conversion and date checks happen when the
// field loses the focus. That is why the focus is moved to depois, which can be whichever widget
// takes it.
void digita(QLineEdit* e, const QString& t, QWidget* depois)
{
    ts::typeInto(e, t);
    ts::leaveTo(depois);
    settle();
}

// The insertion dialog typed as a user types it.
void insere(ts::Env& env, TFormCompras& f, const QString& prod, const QString& q, const QString& c,
            const QString& icm, const QString& ipi)
{
    // Registered before the click on BitBtn1 below, because the dialog runs inside that click. The
    // strings are captured by value. The product goes first since leaving Edit1 fills the cost in
    // Edit2; typed before it, the cost could be replaced by the product's own.
    env.door().onModal("FormInsItens", [=](QDialog& d) {
        auto& i = static_cast<TFormInsItens&>(d);
        digita(i.Edit1, prod, i.Edit3);
        digita(i.Edit3, q, i.Edit2);
        digita(i.Edit2, c, i.Edit4);
        digita(i.Edit4, icm, i.Edit5);
        digita(i.Edit5, ipi, i.BitBtn1);
        ts::click(i.BitBtn1);
        settle();
    });
    ts::click(f.BitBtn1);
    settle();
}

// Figures may be padded with blanks on the left to line up, so they are compared without them.
QString figura(QLabel* l)
{
    return l->text().trimmed();
}

// A NULL also comes back as 0 here. Where NULL and zero must be told apart, use ts::scalar and
// isNull instead.
int count(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toInt();
}

} // namespace

void TstCompras::newOrder_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstCompras::newOrder()
{
    QFETCH(bool, sim);
    ts::Env env;
    // A start other than zero shows that the number comes from the counter: 41 must give order 42,
    // and the second order 43.
    ts::exec("UPDATE EMPRESA SET SCL5 = 41");
    auto f = abre(env);
    QVERIFY(f->DBEdit5->text().isEmpty());
    QCOMPARE(f->windowTitle(), QString(".: Controle de Compras :."));
    env.door().expectMessage("Cadastrar um novo pedido de Compras ?", sim ? QMessageBox::Yes : QMessageBox::No);
    ts::click(f->BitBtn7);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Cadastrar"));
    // With No as the default, a stray Enter does not create an order.
    QCOMPARE(env.door().messages.last().defaultButton, QMessageBox::No);
    if (!sim) {
        // A refusal must not use up a number, so the counter is still 41 and no row was inserted.
        QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), 41);
        QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
        return;
    }
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), 42);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 42"), 1);
    QCOMPARE(f->DBEdit5->text(), QString("42"));
    // The order is inserted and then reopened for editing, so the user can go straight on with the
    // header, starting at DBEdit1.
    QCOMPARE(f->TabCompras.state(), pf::DataSet::State::Edit);
    QCOMPARE(f->TabPedComp.recordCount(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBEdit1));
    QCOMPARE(figura(f->Label16), QString("0,00"));
    // A second order while the first is in edit mode: the first's header is saved first.
    ts::typeInto(f->DBEdit6, "PRIMEIRO");
    settle();
    novoPedido(env, *f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT OBS FROM COMPRAS WHERE CODIGO = 42").toString(), QString("PRIMEIRO"));
    QCOMPARE(f->DBEdit5->text(), QString("43"));
    QCOMPARE(count("SELECT SCL5 FROM EMPRESA"), 43);
}

void TstCompras::itemsTotalsAndRounding_data()
{
    QTest::addColumn<QString>("icm");
    QTest::addColumn<int>("icmGravado");
    QTest::addColumn<QString>("ipi2");
    QTest::addColumn<int>("ipiGravado");
    // ICM and IPI are stored as whole numbers, with halves going to the even neighbour: 12,5
    // becomes 12, while 13,5 in the next row becomes 14. Plain rounding up of halves would give 13
    // for the first.
    QTest::newRow("12,5 and 0") << "12,5" << 12 << "0" << 0;
    QTest::newRow("13,5 and 0,4") << "13,5" << 14 << "0,4" << 0;
}

void TstCompras::itemsTotalsAndRounding()
{
    QFETCH(QString, icm);
    QFETCH(int, icmGravado);
    QFETCH(QString, ipi2);
    QFETCH(int, ipiGravado);
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    insere(env, *f, "1", "10", "2", icm, "10");
    insere(env, *f, "2", "5", "4", "13,5", ipi2);
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->TabPedComp.recordCount(), 2);
    // Both lines come to 20 (10 x 2 and 5 x 4), so the subtotal is 40,00. IPI is 10 % of the first
    // line, 2,00, and the total is 42,00. In the second data row the typed 0,4 % is stored as 0
    // and so adds nothing.
    QCOMPARE(figura(f->Label11), QString("40,00"));
    QCOMPARE(figura(f->Label15), QString("2,00"));
    QCOMPARE(figura(f->Label16), QString("42,00"));
    const auto r = ts::rows("SELECT CODPED, CODIGO, QUANT, CUSTO, ICM, IPI FROM COMPPED ORDER BY ID");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toInt(), 1);
    QCOMPARE(r[0][1].toString(), QString("000001"));
    QCOMPARE(r[0][2].toDouble(), 10.0);
    QCOMPARE(r[0][3].toDouble(), 2.0);
    QCOMPARE(r[0][4].toInt(), icmGravado);
    QCOMPARE(r[0][5].toInt(), 10);
    // The second item has 13,5 in both data rows, so 14 is expected whatever the first item
    // stored.
    QCOMPARE(r[1][4].toInt(), 14);
    QCOMPARE(r[1][5].toInt(), ipiGravado);
    // The grid shows the item with the product's name, unit and line total.
    QCOMPARE(f->DBGrid1->cellText(0, 1), QString("PARAFUSO"));
    QCOMPARE(f->DBGrid1->cellText(0, 2), QString("UN"));
    // Column 7 is the line total without IPI: 10 x 2 gives 20, not 22.
    QCOMPARE(f->DBGrid1->cellText(0, 7), QString("20"));
}

void TstCompras::changeDialog()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    // On an order without items the change dialog adds one.
    env.door().onModal("FormAltItens", [](QDialog& d) {
        auto& a = static_cast<TFormAltItens&>(d);
        // A failed check inside a handler marks the test as failed but returns from the lambda
        // only. The rest of the handler is skipped and the test function itself goes on.
        QVERIFY(a.Edit1->text().isEmpty());
        QCOMPARE(a.windowTitle(), QString(".: Alterar Itens :."));
        digita(a.Edit1, "1", a.Edit3);
        digita(a.Edit3, "3", a.Edit2);
        QVERIFY(a.Edit2->text().isEmpty());   // the change dialog keeps the cost field
        // A point is accepted as decimal separator, and the field shows the number again with a
        // comma once it is left.
        digita(a.Edit2, "7.5", a.Edit4);
        QCOMPARE(a.Edit2->text(), QString("7,5"));
        ts::click(a.BitBtn1);
        settle();
    });
    ts::click(f->BitBtn2);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 1);
    QCOMPARE(ts::scalar("SELECT CUSTO FROM COMPPED").toDouble(), 7.5);
    // Changing it: the fields show the item; another product keeps the typed cost.
    env.door().onModal("FormAltItens", [](QDialog& d) {
        auto& a = static_cast<TFormAltItens&>(d);
        QCOMPARE(a.Edit1->text(), QString("000001"));
        QCOMPARE(a.Edit2->text(), QString("7,5"));
        QCOMPARE(a.Edit3->text(), QString("3"));
        // The name label still holds its initial text although an item is loaded. It changes when
        // the product field is left, as the next step shows.
        QCOMPARE(a.Label4->text(), QString("Nome do Produto"));
        digita(a.Edit1, "12", a.Edit3);
        QCOMPARE(a.Label4->text(), QString("ARRUELA"));
        // Label12 shows the product's registered cost, 7,25, while Edit2 keeps the 7,5 of the
        // item. The two are separate on purpose of the check below: the item must be saved with
        // 7,5.
        QCOMPARE(a.Label12->text(), QString("        7,25"));
        QCOMPARE(a.Edit2->text(), QString("7,5"));
        ts::click(a.BitBtn1);
        settle();
    });
    ts::click(f->BitBtn2);
    settle();
    TS_VERIFY_DOOR(env);
    const auto r = ts::rows("SELECT CODIGO, CUSTO, QUANT, CODPED FROM COMPPED");
    // Still one row: the item was changed in place, with its quantity of 3 and the new product
    // code. The subtotal is 3 x 7,5 = 22,50.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), QString("000012"));
    QCOMPARE(r[0][1].toDouble(), 7.5);
    QCOMPARE(r[0][2].toDouble(), 3.0);
    QCOMPARE(figura(f->Label11), QString("22,50"));
}

void TstCompras::badNumbersAndUnknownProduct()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    env.door().onModal("FormInsItens", [&env](QDialog& d) {
        auto& i = static_cast<TFormInsItens&>(d);
        // Expected from inside the handler, just before the step that causes it. The capture of
        // env by reference is sound because the handler runs during the click below, while env is
        // still alive.
        env.door().expectMessage("        Produto Nao Localizado          ");
        digita(i.Edit1, "77", i.Edit3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(i.Edit1));
        // The short code 12 finds 000012, so typed codes match without their leading zeros. In the
        // insertion dialog, leaving the field also fills in the cost, unlike in the change dialog.
        digita(i.Edit1, "12", i.Edit3);
        QCOMPARE(i.Edit2->text(), QString("7,25"));
        QCOMPARE(i.Label12->text(), QString("        7,25"));
        QCOMPARE(i.Label1->text(), QString("Unidade.:PC"));
        QCOMPARE(i.Label4->text(), QString("ARRUELA"));
        // Text that is not a number turns into 0 when the field is left. No message appears and
        // the item is then saved with quantity 0.
        digita(i.Edit3, "ABC", i.Edit2);
        QCOMPARE(i.Edit3->text(), QString("0"));
        ts::click(i.BitBtn1);
        settle();
    });
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT QUANT FROM COMPPED").toDouble(), 0.0);
    QCOMPARE(ts::scalar("SELECT CUSTO FROM COMPPED").toDouble(), 7.25);
    // A value that does not fit its column: the message, nothing written, the dialog stays.
    env.door().onModal("FormInsItens", [&env](QDialog& d) {
        auto& i = static_cast<TFormInsItens&>(d);
        digita(i.Edit1, "1", i.Edit3);
        // 1E20 reads as a valid number, so it is not turned into 0 like ABC. It fails later, when
        // the item is written.
        digita(i.Edit3, "1E20", i.Edit2);
        env.door().expectMessage("|        Erro no preenchimento....         |");
        ts::click(i.BitBtn1);
        settle();
        QVERIFY(i.isVisible());
    });
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    // The one row is the item saved with quantity 0 in the first half of this test; the refused
    // one left nothing in the table or in the window's data set.
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 1);
    QCOMPARE(f->TabPedComp.recordCount(), 1);
}

void TstCompras::deleteItemAndOrder()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    insere(env, *f, "1", "10", "2", "0", "10");
    insere(env, *f, "2", "5", "4", "0", "0");
    // Saves the header of order 1 before the next order is started.
    ts::click(f->BitBtn6);
    settle();
    novoPedido(env, *f);
    insere(env, *f, "2", "1", "1", "0", "0");
    ts::click(f->BitBtn6);
    settle();
    TS_VERIFY_DOOR(env);
    // Back to order 1 through the picker.
    env.door().onModal("FormVerPedComp", [](QDialog& d) {
        auto& p = static_cast<TFormVerPedComp&>(d);
        p.TabCompras.first();
        ts::click(p.BitBtn1);
    });
    ts::click(f->BitBtn8);
    settle();
    QCOMPARE(f->DBEdit5->text(), QString("1"));
    // Order 1 is 10 x 2 plus 10 % IPI, which is 22, and 5 x 4, which is 20: 42,00 together.
    // Removing the first item must leave 20,00.
    QCOMPARE(figura(f->Label16), QString("42,00"));
    // One item removed.
    f->TabPedComp.first();
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    ts::click(f->BitBtn3);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(figura(f->Label16), QString("20,00"));
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 1"), 1);
    // The order with its remaining line; the next one becomes current.
    env.door().expectMessage("Deseja excluir este pedido?", QMessageBox::Yes);
    ts::click(f->BitBtn9);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED WHERE CODPED = 1"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS WHERE CODIGO = 1"), 0);
    QCOMPARE(f->DBEdit5->text(), QString("2"));
    // Order 2 has one item of 1 x 1 without IPI. Its total must appear as soon as it becomes
    // current, not the 20,00 of the deleted order.
    QCOMPARE(figura(f->Label16), QString("1,00"));
    // The last order: afterwards no current order, and the buttons do nothing.
    env.door().expectMessage("Deseja excluir este pedido?", QMessageBox::Yes);
    ts::click(f->BitBtn9);
    settle();
    QVERIFY(f->DBEdit5->text().isEmpty());
    QCOMPARE(figura(f->Label16), QString("0,00"));
    // No message or dialog is announced for these clicks, so the door check after the loop also
    // covers a button that would still ask something.
    for (QPushButton* b : {f->BitBtn9, f->BitBtn6, f->BitBtn1, f->BitBtn2, f->BitBtn3, f->BitBtn5})
        ts::click(b);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
}

void TstCompras::failedDeleteKeepsEverything()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    insere(env, *f, "1", "10", "2", "0", "10");
    ts::click(f->BitBtn6);
    settle();
    ts::exec("CREATE EXCEPTION E_PEDIDO 'pedido protegido'");
    // The trigger blocks the deletion of the order row, and the exception it names has to be
    // created first. The item rows have no such block, so they survive only if both deletions
    // succeed or fail together.
    ts::exec("CREATE TRIGGER COMPRAS_PROTEGE FOR COMPRAS ACTIVE BEFORE DELETE POSITION 0 AS BEGIN "
             "EXCEPTION E_PEDIDO; END");
    env.door().expectMessage("Deseja excluir este pedido?", QMessageBox::Yes);
    ts::click(f->BitBtn9);
    settle();
    // Three messages: the question for the new order, the question for the deletion and the error.
    // The error was not announced, as its text comes from the database, so it is searched for the
    // exception's words instead.
    QCOMPARE(env.door().messages.size(), 3);
    QVERIFY2(env.door().messages.last().text.contains("pedido protegido"), qPrintable(env.door().messages.last().text));
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPRAS"), 1);
    QCOMPARE(f->DBEdit5->text(), QString("1"));
    // One item of 10 x 2 plus 10 % IPI gives 22,00, the same as before the failed attempt.
    QCOMPARE(figura(f->Label16), QString("22,00"));
}

void TstCompras::failedHeaderSaveShowsTheMessage()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    ts::exec("CREATE EXCEPTION E_CAB 'cabecalho recusado'");
    // The condition on OBS lets the second save, with CERTO, go through while the trigger is still
    // active.
    ts::exec("CREATE TRIGGER COMPRAS_CAB FOR COMPRAS ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN "
             "IF (NEW.OBS = 'RECUSE') THEN EXCEPTION E_CAB; END");
    digita(f->DBEdit6, "RECUSE", f->BitBtn6);
    ts::click(f->BitBtn6);
    settle();
    QCOMPARE(env.door().messages.size(), 2);
    QVERIFY2(env.door().messages.last().text.contains("cabecalho recusado"), qPrintable(env.door().messages.last().text));
    // After the refusal the order stays in edit mode with the typed text, so the user can correct
    // it and save again. The table still has NULL.
    QCOMPARE(f->TabCompras.state(), pf::DataSet::State::Edit);
    QCOMPARE(f->DBEdit6->text(), QString("RECUSE"));
    QVERIFY(ts::scalar("SELECT OBS FROM COMPRAS").isNull());
    digita(f->DBEdit6, "CERTO", f->BitBtn6);
    ts::click(f->BitBtn6);
    settle();
    QCOMPARE(ts::scalar("SELECT OBS FROM COMPRAS").toString(), QString("CERTO"));
    // Still the two earlier messages, so the second save was silent.
    QCOMPARE(env.door().messages.size(), 2);
}

void TstCompras::pickerHandsBackTheCursor_data()
{
    QTest::addColumn<int>("como");   // 0 button, 1 Escape, 2 a letter, 3 close box
    // The four ways out must give the same result. Escape and the close box do not cancel: they
    // also choose the order under the cursor.
    QTest::newRow("button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("letter") << 2;
    QTest::newRow("close") << 3;
}

void TstCompras::pickerHandsBackTheCursor()
{
    QFETCH(int, como);
    ts::Env env;
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, OBS) VALUES (1, 10, 'PRIMEIRO')");
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, OBS) VALUES (2, 20, 'SEGUNDO')");
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, OBS) VALUES (3, 30, 'TERCEIRO')");
    auto f = abre(env);
    QCOMPARE(f->DBEdit5->text(), QString("10"));
    // A remark typed without "&D-Confirme" is dropped when another order is chosen.
    digita(f->DBEdit6, "ALTERADO", f->DBEdit1);
    env.door().onModal("FormVerPedComp", [como](QDialog& d) {
        auto& p = static_cast<TFormVerPedComp&>(d);
        QCOMPARE(p.windowTitle(), QString(".: Ver pedidos pentendes (Compras) :."));
        // Moves to the second row, order 20. The window stood on order 10, so the result shows
        // that the picker's position was taken over.
        p.TabCompras.setRecNo(2);
        p.DBGrid1->setFocus();
        if (como == 0)
            ts::click(p.BitBtn1);
        else if (como == 1)
            QTest::keyClick(p.DBGrid1, Qt::Key_Escape);
        else if (como == 2)
            QTest::keyClick(p.DBGrid1, Qt::Key_A);
        else
            p.close();
        QVERIFY(!p.isVisible());
    });
    ts::click(f->BitBtn8);
    settle();
    TS_VERIFY_DOOR(env);
    // The choice travels as text in the global CodigoSelecionado, which the window then uses to
    // move to that order.
    QCOMPARE(CodigoSelecionado, QString("20"));
    QCOMPARE(f->DBEdit5->text(), QString("20"));
    QCOMPARE(f->DBEdit6->text(), QString("SEGUNDO"));
    QCOMPARE(ts::scalar("SELECT OBS FROM COMPRAS WHERE CODIGO = 10").toString(), QString("PRIMEIRO"));
}

void TstCompras::supplierField()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    env.door().expectMessage("        Fornecedor não Localizado          ");
    // An empty supplier counts as not found as well: the message appears and the focus goes back
    // to the field.
    digita(f->DBEdit2, "", f->DBEdit6);
    TS_VERIFY_DOOR(env);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBEdit2));
    digita(f->DBEdit2, "45", f->DBEdit6);
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->LabelNomeForne->text(), QString("FERRAGENS DO NORTE"));
    ts::click(f->BitBtn6);
    settle();
    QCOMPARE(count("SELECT FORNE FROM COMPRAS"), 45);
}

void TstCompras::headerDateRefusedAndSearches()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    env.door().expectMessage("'31/02/26' is not a valid date");
    // The date is read as day, month and two-digit year, and February has no 31st. The focus
    // returns to the field until a real date is entered.
    digita(f->DBEdit1, "31/02/26", f->DBEdit3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->DBEdit1));
    digita(f->DBEdit1, "15/12/26", f->DBEdit3);
    TS_VERIFY_DOOR(env);
    // The supplier search sets the order's supplier (saved by "&D-Confirme").
    env.door().onModal("TFormBuscaFor", [](QDialog& d) {
        d.reject();
        // The search itself is not played. The handler closes the dialog and sets the global in
        // which a search leaves its result; this comes after reject, so it is the handler's last
        // word.
        CodigoSelecionado = "45";
    });
    ts::click(f->SpeedButton1);
    settle();
    QCOMPARE(f->DBEdit2->text(), QString("45"));
    QCOMPARE(f->LabelNomeForne->text(), QString("FERRAGENS DO NORTE"));
    ts::showAndActivate(f.get());
    ts::click(f->BitBtn6);
    settle();
    TS_VERIFY_DOOR(env);
    const auto r = ts::rows("SELECT FORNE, DATA FROM COMPRAS");
    QCOMPARE(r[0][0].toInt(), 45);
    QCOMPARE(r[0][1].toDate(), QDate(2026, 12, 15));
    // The product picker of the item dialog: code, name and former cost; the cost when left.
    env.door().onModal("FormInsItens", [&env](QDialog& d) {
        auto& i = static_cast<TFormInsItens&>(d);
        env.door().onModal("TFormLcPro", [](QDialog& p) {
            p.reject();
            CodigoSelecionado = "000012";
        });
        ts::click(i.SpeedButton1);
        settle();
        QCOMPARE(i.Edit1->text(), QString("000012"));
        QCOMPARE(i.Label4->text(), QString("ARRUELA"));
        QCOMPARE(i.Label12->text(), QString("        7,25"));
        QVERIFY(i.Edit2->text().isEmpty());
        // Leaving Edit1 counts only if it really had the focus, which needs the item dialog to be
        // the active window again after the nested picker. The cost, still empty after the picker,
        // is filled in by that leave.
        QApplication::setActiveWindow(&i);
        i.Edit1->setFocus();
        ts::leaveTo(i.Edit3);
        settle();
        QCOMPARE(i.Edit2->text(), QString("7,25"));
        digita(i.Edit3, "2", i.Edit2);
        ts::click(i.BitBtn1);
        settle();
    });
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT CODIGO FROM COMPPED").toString(), QString("000012"));
    // 2 x 7,25 without IPI gives 14,50.
    QCOMPARE(figura(f->Label16), QString("14,50"));
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF");
    // The picture is saved only when the environment variable names a folder. If it is set, a
    // folder that cannot be written to fails the test.
    if (!keep.isEmpty())
        QVERIFY(f->grab().save(keep + "/compras.png"));
}

// The printout of an order, as a page model and as the PDF the preview saves.
void TstCompras::printout()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    digita(f->DBEdit1, "10/12/26", f->DBEdit3);
    digita(f->DBEdit3, "20/12/26", f->DBEdit4);
    digita(f->DBEdit4, "30 DIAS", f->DBEdit2);
    digita(f->DBEdit2, "45", f->DBEdit6);
    digita(f->DBEdit6, "ENTREGAR NA LOJA", f->BitBtn6);
    insere(env, *f, "1", "10", "2", "12", "10");
    insere(env, *f, "2", "5", "4", "0", "0");
    TS_VERIFY_DOOR(env);

    // The layout gets the window and the result of looking up supplier 45. The three totals below
    // are passed on as text from the window's labels, so the paper shows the same figures as the
    // screen.
    TFormCompraQui layout(*f, f->TabForne.locate(QStringLiteral("CODIGO"), 45));
    layout.QRLabelSubTotal->setText(f->Label11->text().trimmed());
    layout.QRLabelIpi->setText(f->Label15->text().trimmed());
    layout.QRLabelTotal->setText(f->Label16->text().trimmed());
    const pf::report::PageModel m = layout.QuickRep1.generate();
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    // Lists are compared in order, so a changed sequence of formats fails too, not just a missing
    // one.
    QCOMPARE(m.formats, QList<pf::report::ExportFormat>({pf::report::ExportFormat::Pdf, pf::report::ExportFormat::Rtf,
                                                        pf::report::ExportFormat::Xlsx, pf::report::ExportFormat::Html}));
    const QString all = m.allLines().join('\n');
    for (const char* t : {"PEDIDO DE COMPRAS", "PEDIDO N.", "TOLVARO LTDA", "FERRAGENS DO NORTE", "RUA A 10", "BELEM",
                          "30 DIAS", "ENTREGAR NA LOJA", "10/12/26", "20/12/26", "PARAFUSO", "PORCA", "SUB-TOTAL", "40,00",
                          "2,00", "42,00", "Compras", "Gerência", "INSC ESTADUAL", "PREVISTO ENTREGA"})
        QVERIFY2(all.contains(QString::fromUtf8(t)), t);
    // The header as the window holds it (not saved yet).
    QVERIFY(ts::scalar("SELECT PRAZO FROM COMPRAS").isNull());

    // Through the window's button: the preview, saved as PDF.
    QTemporaryDir dir;
    // The temporary folder and the PDF go away when dir leaves its scope, which is why the copy at
    // the end is made inside this test.
    const QString pdf = dir.filePath("pedido.pdf");
    env.door().setSaveFileName(pdf);
    env.door().onModal("Preview", [](QDialog& d) {
        auto* save = d.findChild<QPushButton*>("SaveButton");
        QVERIFY(save);
        ts::click(save);
    });
    ts::click(f->BitBtn5);
    settle();
    TS_VERIFY_DOOR(env);
    QVERIFY(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // If pdftotext is not installed or takes more than 30 seconds, the wait returns false and the
    // test fails with this text. The lone "-" above sends the extracted text to standard output.
    QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0, "pdftotext is needed");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains("PEDIDO DE COMPRAS") && out.contains("42,00") && out.contains("FERRAGENS DO NORTE"),
             qPrintable(out));
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so the file of an earlier run has to be removed first.
        QFile::remove(keep + "/pedido.pdf");
        QFile::copy(pdf, keep + "/pedido.pdf");
    }
}

void TstCompras::openedFromTheMainWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("menu") << "ItemTFormCompras";
    QTest::newRow("tool button") << "SpeedButton4";
}

void TstCompras::openedFromTheMainWindow()
{
    QFETCH(QString, control);
    ts::Env env;
    env.createModules();
    // Registered before the main window is built, because the login dialog comes up while it
    // starts.
    env.door().onModal("TFormProtecao", [](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    auto f = std::make_unique<TForm1>();
    QVERIFY(f->FormCreate());
    QVERIFY(AcessoUsuario & 64);
    // Checks inside a handler that is not called cannot fail. The flag proves that the purchase
    // window really opened during the click or trigger.
    bool aberta = false;
    env.door().onModal("FormCompras", [&aberta](QDialog& d) {
        aberta = true;
        QCOMPARE(d.windowTitle(), QString(".: Controle de Compras :."));
        ts::click(static_cast<TFormCompras&>(d).BitBtn10);
    });
    // The name in the data row may belong to a tool button or a menu action, which are different
    // classes, so both are tried before the test gives up.
    if (auto* b = f->findChild<QToolButton*>(control))
        ts::click(b);
    else if (auto* a = f->findChild<QAction*>(control))
        a->trigger();
    else
        QFAIL(qPrintable("no control " + control));
    QVERIFY(aberta);
    TS_VERIFY_DOOR(env);
}

void TstCompras::enterAloneMakesAnOrderWithAnItem()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    // The item dialog opens in the middle of the key sequence below, so its handler must be
    // waiting before the first key is sent.
    env.door().onModal("FormInsItens", [](QDialog& d) {
        auto& i = static_cast<TFormInsItens&>(d);
        ts::typeAndEnter({{i.Edit1, "12"}, {i.Edit3, "5"}, {i.Edit2, "3,5"}, {i.Edit4, "12"}, {i.Edit5, "5"},
                          {i.BitBtn1, QString()}});
        QVERIFY(!i.isVisible());
    });
    // From the first field of the header to "&D-Confirme", which leaves the focus on "&E-Inserir".
    ts::typeAndEnter({{f->DBEdit1, "01/07/26"}, {f->DBEdit3, "15/07/26"}, {f->DBEdit4, "30 DIAS"}, {f->DBEdit2, "45"},
                      {f->DBEdit6, "URGENTE"}, {f->BitBtn6, QString()}, {f->BitBtn1, QString()}});
    TS_VERIFY_DOOR(env);
    // The exact list shows that no further dialog opened on the way, for example through an Enter
    // that acted twice.
    QCOMPARE(env.door().modals, QStringList({"FormInsItens"}));
    const auto c = ts::rows("SELECT CODIGO, FORNE, DATA, ENTREGA, PRAZO, OBS FROM COMPRAS");
    QCOMPARE(c.size(), 1);
    QCOMPARE(c[0][1].toInt(), 45);
    // 01/07/26 is 1 July, not 7 January: the day comes first.
    QCOMPARE(c[0][2].toDate(), QDate(2026, 7, 1));
    QCOMPARE(c[0][3].toDate(), QDate(2026, 7, 15));
    QCOMPARE(c[0][4].toString(), QString("30 DIAS"));
    QCOMPARE(c[0][5].toString(), QString("URGENTE"));
    const auto r = ts::rows("SELECT CODPED, CODIGO, QUANT, CUSTO, ICM, IPI FROM COMPPED");
    QCOMPARE(r.size(), 1);
    // The item is tied to its order by the order's number, CODIGO, not by the row's ID.
    QCOMPARE(r[0][0].toInt(), c[0][0].toInt());
    QCOMPARE(r[0][1].toString(), QString("000012"));
    QCOMPARE(r[0][2].toDouble(), 5.0);
    QCOMPARE(r[0][3].toDouble(), 3.5);
    QCOMPARE(r[0][4].toInt(), 12);
    QCOMPARE(r[0][5].toInt(), 5);
}

void TstCompras::itemCodeTheColumnCannotTake_data()
{
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("codigo");
    // Cut to the column's 14 characters, the long code would be another product's.
    const QString longo = "ABCDEFGHIJKLMN" + QString(286, 'X');
    // Each dialog is tried with both codes. The long one is 14 letters plus 286 times X, which
    // makes 300 characters.
    QTest::newRow("check mark, insertion") << "FormInsItens" << QString::fromUtf8("\u2713");
    QTest::newRow("300 characters, insertion") << "FormInsItens" << longo;
    QTest::newRow("check mark, change") << "FormAltItens" << QString::fromUtf8("\u2713");
    QTest::newRow("300 characters, change") << "FormAltItens" << longo;
}

void TstCompras::itemCodeTheColumnCannotTake()
{
    QFETCH(QString, dialogo);
    QFETCH(QString, codigo);
    ts::Env env;
    cadastros();
    // The trap for the long code: its first 14 characters are a real product. A lookup that cut
    // the text would find OUTRO and accept it.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO) VALUES (4, 'ABCDEFGHIJKLMN', 'OUTRO', 9)");
    auto f = abre(env);
    novoPedido(env, *f);
    env.door().onModal(dialogo, [&env, codigo](QDialog& d) {
        // Both dialogs derive from TItensPedido, so one handler works for either name.
        auto& i = static_cast<TItensPedido&>(d);
        env.door().expectMessage("        Produto Nao Localizado          ");
        // Set, not typed: the test's keyboard types only ASCII.
        i.Edit1->setFocus();
        i.Edit1->setText(codigo);
        ts::leaveTo(i.Edit3);
        settle();
        TS_VERIFY_DOOR(env);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(i.Edit1));
        // The refused code stays in the field as entered, not shortened, and the name label does
        // not take OUTRO.
        QCOMPARE(i.Edit1->text(), codigo);
        QCOMPARE(i.Label4->text(), QString("Nome do Produto"));
        // The mouse on "Confirmar": the product field is left once more, then the button runs.
        env.door().expectMessage("        Produto Nao Localizado          ");
        env.door().expectMessage("|        Erro no preenchimento....         |");
        // A real mouse click moves the focus to the button before pressing it, so the lookup
        // message comes before the save error. The expectations above are in that order.
        QTest::mouseClick(i.BitBtn1, Qt::LeftButton);
        settle();
        QVERIFY(i.isVisible());
    });
    // The button must match the dialog being waited for: BitBtn1 inserts and BitBtn2 changes.
    // Since the order has no items, the change dialog would add one here as well.
    ts::click(dialogo == "FormInsItens" ? f->BitBtn1 : f->BitBtn2);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("SELECT COUNT(*) FROM COMPPED"), 0);
    QCOMPARE(f->TabPedComp.recordCount(), 0);
}

// The supplier code is an integer column: a figure beyond it is refused by the header's save.
void TstCompras::supplierBeyondItsColumn()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    novoPedido(env, *f);
    digita(f->DBEdit6, "PRIMEIRO", f->DBEdit2);
    env.door().expectMessage("        Fornecedor não Localizado          ");
    // 3000000000 is above 2147483647, the largest 32-bit integer. Leaving the field reports an
    // unknown supplier but keeps the text, so the save that follows still meets the value.
    digita(f->DBEdit2, "3000000000", f->BitBtn6);
    env.door().expectMessage("O valor 3000000000 do campo FORNE nao pode ser gravado: a coluna nao o comporta");
    ts::click(f->BitBtn6);
    settle();
    TS_VERIFY_DOOR(env);
    const auto c = ts::rows("SELECT FORNE, OBS FROM COMPRAS");
    QCOMPARE(c.size(), 1);
    // The remark was valid, yet it is not stored either: the header is saved as a whole or not at
    // all.
    QVERIFY(c[0][0].isNull());
    QVERIFY(c[0][1].isNull());
    // The order remains in edit mode with the refused figure visible, so it can be corrected.
    QCOMPARE(f->TabCompras.state(), pf::DataSet::State::Edit);
    QCOMPARE(f->DBEdit2->text(), QString("3000000000"));
}

// Supplies main() and the application object. The .moc include has to follow the class, because
// Q_OBJECT is used in a .cpp file and its generated code needs the full declaration.
QTEST_MAIN(TstCompras)
#include "tst_compras.moc"
