/*
 * Drives TFormMovEst2 through focus changes, typed text and clicks, then checks both its widgets
 * and the rows it left in the Firebird tables. A test sets up a ts::Env, seeds products, movements
 * and registers, opens the window through abre and works it with helpers that type a value and
 * move the focus on, since leaving a field is what runs its check. Messages and modal dialogs are
 * announced on env.door() before the step that raises them, and TS_VERIFY_DOOR follows that step.
 * Refusals are tested from two sides: no new rows in the tables, and the typed fields still in
 * place.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "stock/Lancamento.h"
#include "movements/UnitMovEst2.h"
#include "platform/forms/Forms.h"
#include "registers/CadastroPessoa.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

// The movement window, driven as a user does: lookups on leaving fields, the Enter chain,
// the searches, and postings through "Confirme".
class TstMovEst : public QObject {
    Q_OBJECT
private slots:
    void opensWithCaptionsAndLists();
    void entryThroughWindow();
    void exitRefusedThenPosted();
    void minimumWarningThroughWindow();
    void rejectedInsertKeepsFields();
    void unregisteredAtConfirm();
    void productLookup();
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added. The two names must stay paired.
    void stockLabel_data();
    void stockLabel();
    void batchStockAndEmptyBatchFix();
    void kitLookupAndConfirm();
    void kitPostingThroughWindow();
    void emptyProductGoesToReturn();
    void movementCode();
    void costCentre();
    void client();
    void supplier();
    void productPicker();
    void enterChain_data();
    void enterChain();
    void dontConfirmClears();
    void emptyDatePostsToday();
    void exitOfTheStockWithDecimals();
    void negativeRefusedAtConfirm_data();
    void negativeRefusedAtConfirm();
    void codeLongerThanColumn();
    void postsAfterLostConnection();
    void opensInTheProductField();
    void wideCostCentreListSqueezesNothing();
    void unregisteredSupplierDoesNotTrapTheUser_data();
    void unregisteredSupplierDoesNotTrapTheUser();
    void unstorableCharacterWritesNothing();
    void kitsChangedOnAnotherDesktop();
    void oneClickOnAButton_data();
    void oneClickOnAButton();
};

namespace {

// Long enough to be cut in LOGS.HISTORICO, where 40 characters are kept: "Movimentou Produdo
// Entrada Qt 5 " takes 32, so only "PARAFUSO" fits after it.
const QString nome40 = QStringLiteral("PARAFUSO SEXTAVADO ACO INOX 3/8 X 2 POL");

// ESTGERAL is fixed at 33 so that a test can see whether a posting touches it, and LOCACAO at
// A1-02 for the look-up to show. The supplier is a QVariant so that a product can be stored with a
// null one; the default 45 is registered by cadastros.
void produto(const QString& codigo, const QString& nome, double medio, double custo, double minimo = 0,
             QVariant forne = 45)
{
    // The counter lives for the whole run, not for one test, so two products never share an ID
    // whatever the order of the calls.
    static int id = 100;
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, MINIMO, ESTGERAL, FORNECEDOR, LOCACAO) "
             "VALUES (?, ?, ?, ?, ?, ?, 33, ?, 'A1-02')",
             {++id, codigo, nome, medio, custo, minimo, forne});
}

// The default date, 1 June 2026, lies before the 15 June that the window takes as today, so these
// rows count in the stock. Pass a null or empty lote to get a row without a batch.
void movimento(const QString& codigo, double entrada, double saida, const QDate& data = QDate(2026, 6, 1),
               const QVariant& lote = QStringLiteral("0"))
{
    // Seeded rows get IDs from 5001 up. The kit tests rely on this: they pick out the rows posted
    // by the window with "ID < 5000".
    static int id = 5000;
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, ?)",
             {++id, codigo, data, entrada, saida, lote});
}

// The cost centre codes, 1 and 3, differ from their list positions, 0 and 1, so a mix-up of index
// and code shows. Call this before abre, as the cost centre list is already filled when the window
// opens.
void cadastros()
{
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 45, 'FERRAGENS DO NORTE')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (2, 46, 'METALURGICA SUL')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (1, 1, 'ADMINISTRACAO')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (2, 3, 'PRODUCAO')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (1, 7, 'JOAO DA SILVA')");
}

// The table name is pasted into the SQL because a parameter can't stand for a table. Callers pass
// literals.
int count(const char* table)
{
    return ts::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// A handler may queue a further focus step while the events of one pass are being processed, so
// several passes are made. Without them a check could read the window halfway through a chain of
// focus changes.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The modules must exist before the window is built. Operador is the user name that postings write
// to LOGS.USUARIO. Callers declare env before the returned window, so the window is destroyed
// first.
std::unique_ptr<TFormMovEst2> abre(ts::Env& env)
{
    env.createModules();
    Operador = QStringLiteral("TOLVARO");
    auto f = std::make_unique<TFormMovEst2>();
    ts::showAndActivate(f.get());
    settle();
    return f;
}

// Types the product code and leaves the field for the batch.
void produtoNaJanela(TFormMovEst2& f, const QString& codigo)
{
    // Leaving Edit1 runs the look-up. When it finds nothing the focus is back in Edit1 after
    // settle, and that is how callers recognise a refusal.
    ts::typeInto(f.Edit1, codigo);
    ts::leaveTo(f.Edit8);
    settle();
}

// The focus goes to depois to trigger the leave check of e. The check may send it elsewhere, so
// callers that care test where it ended up.
void digita(QLineEdit* e, const QString& t, QWidget* depois)
{
    ts::typeInto(e, t);
    ts::leaveTo(depois);
    settle();
}

// The last field is left and its check allowed to finish before the click. cliqueDoUsuario covers
// the other case, where the press itself is what leaves the field.
void confirma(TFormMovEst2& f)
{
    ts::leaveTo(f.BitBtn1);
    settle();
    ts::click(f.BitBtn1);
    settle();
}

// An entry typed the way a user types it.
void entrada(TFormMovEst2& f, const QString& codigo, const QString& q, const QString& c)
{
    // The product has to come first: leaving it clears the history and the movement code, and
    // fills in the cost and the supplier. Typed in another order, "NF 10" and the code would be
    // lost.
    produtoNaJanela(f, codigo);
    digita(f.Edit8, "L1", f.MaskEdit1);
    ts::leaveTo(f.Edit2);
    digita(f.Edit2, "NF 10", f.MaskEdit2);
    // Code 1 enables the cost field and shows the supplier field, so it is typed before either is
    // reached. The typed cost then replaces the one from the look-up, while the supplier stays as
    // looked up. The focus ends in Edit6.
    digita(f.MaskEdit2, "1", f.Edit3);
    digita(f.Edit3, q, f.Edit4);
    digita(f.Edit4, c, f.Edit6);
}

// Code 0 disables the cost field, so no cost is typed and the looked-up one stands. The exit goes
// to cost centre 3, PRODUCAO, and the focus ends in the client field, Edit5.
void saida(TFormMovEst2& f, const QString& codigo, const QString& q)
{
    produtoNaJanela(f, codigo);
    digita(f.MaskEdit2, "0", f.Edit3);
    digita(f.Edit3, q, f.Edit7);
    digita(f.Edit7, "3", f.Edit5);
}

// A click as a user makes it: the focus steps that the press starts run before the release.
void cliqueDoUsuario(QWidget* b)
{
    // Press and release are sent apart so that the queued focus changes take effect while the
    // button is still down. Sent back to back, they would hide a focus step that cancels the
    // click.
    const QPoint meio = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, {}, meio);
    settle();
    QTest::mouseRelease(b, Qt::LeftButton, {}, meio);
    settle();
}

} // namespace

void TstMovEst::opensWithCaptionsAndLists()
{
    ts::Env env;
    cadastros();
    auto f = abre(env);
    QCOMPARE(f->windowTitle(), QString(".: Movimenta Estoque :."));
    QCOMPARE(f->BitBtn4->text(), QString("Entrada Varios Itens"));
    QCOMPARE(f->BitBtn5->text(), QString("Saida Varios Itens"));
    QCOMPARE(f->BitBtn1->text(), QString("Confirme"));
    QCOMPARE(f->BitBtn2->text(), QString("Retornar"));
    QCOMPARE(f->BitBtn3->text(), QString("Nao Confirmar"));
    // The tests count 15 June 2026 as today: emptyDatePostsToday expects this day for a blank
    // date, and stockLabel leaves out a movement of the 16th.
    QCOMPARE(f->MaskEdit1->text(), QString("15/06/26"));
    QCOMPARE(f->Edit7->text(), QString("0"));
    QCOMPARE(f->Label11->text(), QString("(0) Saida / (1) Entrada"));
    QCOMPARE(f->ComboBox1->count(), 2);
    QCOMPARE(f->ComboBox1->itemText(0), QString("         1 - ADMINISTRACAO"));
    QCOMPARE(f->ComboBox1->itemText(1), QString("         3 - PRODUCAO"));
    QCOMPARE(f->ComboBox1->currentIndex(), 0);
    QCOMPARE(f->ComboBox2->count(), 1);
    QCOMPARE(f->ComboBox2->itemText(0), QString("Fornecedores"));
    // Only the product search is offered at first. The supplier search appears once a movement
    // code is chosen, the client search when the client field is entered.
    QVERIFY(f->SpeedButton1->isVisible());
    QVERIFY(!f->SpeedButton2->isVisible());
    QVERIFY(!f->SpeedButton3->isVisible());
    // Set MOVEST_GRAB to a file path to save a picture of the window with an entry typed in.
    // Unset, it reads as an empty string and the step is skipped. Qt picks the image format from
    // the file's extension.
    const QString grab = qEnvironmentVariable("MOVEST_GRAB");
    if (!grab.isEmpty()) {
        produto("000012", nome40, 2, 2);
        movimento("000012", 10, 0);
        entrada(*f, "12", "5", "3");
        QVERIFY(f->grab().save(grab));
    }
    TS_VERIFY_DOOR(env);
}

void TstMovEst::entryThroughWindow()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    movimento("000012", 10, 0);
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    confirma(*f);
    TS_VERIFY_DOOR(env);

    const auto p = ts::rows("SELECT MEDIO, CUSTO, ESTGERAL FROM PRODUTOS WHERE CODIGO = '000012'");
    // The new average weighs the old stock against the entry: (10 x 2 + 5 x 3) / (10 + 5) = 35 /
    // 15. The tight tolerance shows that the stored value isn't rounded to the four decimals
    // compared next.
    QVERIFY(std::fabs(p[0][0].toDouble() - 35.0 / 15) < 1e-12);
    QCOMPARE(QString::number(p[0][0].toDouble(), 'f', 4), QString("2.3333"));
    // CUSTO takes the cost of this entry, while ESTGERAL keeps its seeded 33: the posting leaves
    // that column alone.
    QCOMPARE(p[0][1].toDouble(), 3.0);
    QCOMPARE(p[0][2].toDouble(), 33.0);
    // The seeded movement has ENTRADA 10, so 5 singles out the posted row.
    const auto e = ts::rows("SELECT CODIGO, SDATA, DATA, HISTORICO, ENTRADA, SAIDA, CCUSTO, VALOR, PEDIDO, CLIENTE, "
                            "NFISCAL FROM ESTFIC WHERE ENTRADA = 5");
    QCOMPARE(e.size(), 1);
    QCOMPARE(count("ESTFIC"), 2);
    QCOMPARE(e[0][0].toString(), QString("000012"));
    QCOMPARE(e[0][1].toString(), QString("L1"));
    QCOMPARE(e[0][2].toDate(), QDate(2026, 6, 15));
    QCOMPARE(e[0][3].toString(), QString("NF 10"));
    QCOMPARE(e[0][5].toDouble(), 0.0);
    // On an entry CCUSTO and CLIENTE are zero, and the supplier code is stored in PEDIDO.
    QCOMPARE(e[0][6].toInt(), 0);
    QCOMPARE(e[0][7].toDouble(), 3.0);
    QCOMPARE(e[0][8].toInt(), 45);
    QCOMPARE(e[0][9].toInt(), 0);
    QCOMPARE(e[0][10].toInt(), 0);
    const auto logs = ts::rows("SELECT HISTORICO, USUARIO FROM LOGS");
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(), (QString("Movimentou Produdo Entrada Qt 5 ") + nome40).left(40));
    QCOMPARE(logs[0][1].toString(), QString("TOLVARO"));
    // The posting also links the supplier to the product. FORNEPROD was empty before, and this row
    // is what gives the supplier list its second item further down.
    QCOMPARE(ts::scalar("SELECT FORNE FROM FORNEPROD WHERE PROD = '000012'").toInt(), 45);

    // The tail: product, quantity and cost empty; date, batch, history and code kept.
    QCOMPARE(f->Edit1->text(), QString());
    QCOMPARE(f->Edit3->text(), QString());
    QCOMPARE(f->Edit4->text(), QString());
    QCOMPARE(f->Edit6->text(), QString());
    QCOMPARE(f->Edit5->text(), QString());
    QCOMPARE(f->MaskEdit1->text(), QString("15/06/26"));
    QCOMPARE(f->Edit8->text(), QString("L1"));
    QCOMPARE(f->Edit2->text(), QString("NF 10"));
    QCOMPARE(f->MaskEdit2->text(), QString("1"));
    QCOMPARE(f->Label11->text(), QString("Entrada"));
    // "0.0" with a point is the label's cleared state. A stock that was really summed is written
    // as "0", "15" or "12,3", so the two can be told apart.
    QCOMPARE(f->Label13->text(), QString("0.0"));
    QVERIFY(f->Edit1->hasFocus());
    // The posting must leave the shared connection open for the next look-up.
    QVERIFY(pf::Connection::logon().isOpen());

    // The next leave of the product field clears history and code; the stock now counts the entry.
    produtoNaJanela(*f, "12");
    QCOMPARE(f->Edit2->text(), QString());
    QCOMPARE(f->MaskEdit2->text(), QString());
    QCOMPARE(f->Label11->text(), QString("(0) Saida / (1) Entrada"));
    QCOMPARE(f->Label13->text(), QString("15"));
    QCOMPARE(f->Edit8->text(), QString("L1"));
    // Item 0 is the heading "Fornecedores", so a product with one linked supplier gives a count of
    // 2.
    QCOMPARE(f->ComboBox2->count(), 2);
    QCOMPARE(f->ComboBox2->itemText(1), QString("FERRAGENS DO NORTE"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::exitRefusedThenPosted()
{
    ts::Env env;
    cadastros();
    // With SCL1 at 1 an exit beyond the stock is refused; the end of this test shows that 0 lets
    // it through.
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", nome40, 2, 2);
    movimento("000012", 5, 0);
    auto f = abre(env);
    // The stock is 5, so the exit exceeds it by a thousandth. A comparison rounded to one or two
    // decimals would let it pass.
    saida(*f, "12", "5,001");
    env.door().expectMessage(" ERRO Saida superior ao estoque ");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 1);
    QCOMPARE(count("LOGS"), 0);
    QVERIFY(f->Edit1->hasFocus());
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Edit3->text(), QString("5,001"));

    // An exit whose quantity does not read as a number: the conversion message, nothing written.
    saida(*f, "12", "ABC");
    // The text gets past the leave check of the quantity field. The conversion fails only at
    // "Confirme", so the message is announced here, after the typing.
    env.door().expectMessage("'ABC' is not a valid floating point value");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 1);
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Edit3->text(), QString("ABC"));

    // Exactly the stock passes.
    saida(*f, "12", "5");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    const auto e = ts::rows("SELECT SAIDA, ENTRADA, CCUSTO, VALOR, PEDIDO FROM ESTFIC WHERE SAIDA > 0");
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0][0].toDouble(), 5.0);
    QCOMPARE(e[0][1].toDouble(), 0.0);
    // The exit carries the typed cost centre and the product's cost of 2, with PEDIDO at zero, as
    // an exit has no supplier.
    QCOMPARE(e[0][2].toInt(), 3);
    QCOMPARE(e[0][3].toDouble(), 2.0);
    QCOMPARE(e[0][4].toInt(), 0);
    // Reading a single value is enough: the two refused attempts logged nothing, so this is the
    // only row.
    QCOMPARE(ts::scalar("SELECT HISTORICO FROM LOGS").toString(), (QString("Movimentou Produdo Saida Qt 5 ") + nome40).left(40));
    QCOMPARE(f->Edit1->text(), QString());

    // With SCL1 0 an exit beyond the stock is posted.
    ts::exec("UPDATE EMPRESA SET SCL1 = 0");
    // The setting changed while the window was open and the posting obeys it, so the value can't
    // be one kept from the opening. The stock is 0 by now, 5 in and 5 out, and the exit of 5,001
    // takes it below zero.
    saida(*f, "12", "5,001");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 3);
}

void TstMovEst::minimumWarningThroughWindow()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2, 5);
    movimento("000012", 8, 0);
    auto f = abre(env);
    saida(*f, "12", "5");
    // 8 - 5 leaves 3, under the minimum of 5. This is a warning and not a refusal: the exit is
    // posted all the same. The carriage return belongs to the expected text.
    env.door().expectMessage("Produto com estoque inferior ao minimo. \rminimo: 5   Estoque atual: 3");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT SUM(SAIDA) FROM ESTFIC").toDouble(), 5.0);
    QCOMPARE(f->Edit1->text(), QString());
    // Leaving exactly the minimum gives no warning.
    movimento("000012", 5, 0);
    // The stock is 3 + 5 = 8 again, and an exit of 3 leaves exactly 5, which isn't below the
    // minimum. No message is announced this time.
    saida(*f, "12", "3");
    QCOMPARE(f->Label13->text(), QString("8"));
    confirma(*f);
    TS_VERIFY_DOOR(env);
    // Two seeded entries and two posted exits.
    QCOMPARE(count("ESTFIC"), 4);
}

void TstMovEst::rejectedInsertKeepsFields()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    movimento("000012", 10, 0);
    // The trigger refuses any insert into ESTFIC, so it can be created only after the seeded
    // movement is in.
    ts::exec("CREATE EXCEPTION E_TESTE 'movimento recusado pelo teste'");
    ts::exec("CREATE TRIGGER ESTFIC_RECUSA FOR ESTFIC ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
             "EXCEPTION E_TESTE; END");
    // The database's own text, as the window must show it.
    QString texto;
    // Posting directly through Lancamento yields the error text to compare with, so the test
    // doesn't depend on how the database words it. If nothing were thrown, texto would stay empty
    // and the check after the block would fail.
    try {
        DadosLancamento d;
        d.codigo = "000012";
        d.quantidade = "1";
        Lancamento(env.conn(), d);
    } catch (const pf::DbError& e) {
        texto = e.text();
    }
    QVERIFY(texto.contains("movimento recusado pelo teste"));
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    env.door().expectMessage(texto);
    confirma(*f);
    TS_VERIFY_DOOR(env);
    // The log, the movement, the supplier link, the average and the cost stand or fall together:
    // one refused insert must leave all of them as they were.
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(count("ESTFIC"), 1);
    QCOMPARE(count("FORNEPROD"), 0);
    QCOMPARE(ts::scalar("SELECT MEDIO FROM PRODUTOS").toDouble(), 2.0);
    QCOMPARE(ts::scalar("SELECT CUSTO FROM PRODUTOS").toDouble(), 2.0);
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Edit3->text(), QString("5"));
    QCOMPARE(f->Edit4->text(), QString("3"));
    QCOMPARE(f->Edit6->text(), QString("45"));
    QCOMPARE(f->Edit2->text(), QString("NF 10"));
}

void TstMovEst::unregisteredAtConfirm()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    // The product disappears after its look-up filled the window. "Confirme" must therefore search
    // for it again and not rely on what is on screen.
    ts::exec("DELETE FROM PRODUTOS");
    env.door().expectMessage("        Produto Nao Localizado          ");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
    QVERIFY(f->Edit1->hasFocus());
}

void TstMovEst::productLookup()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2.5);
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    // A code that reads as a number is padded with zeros to six digits, the form stored in
    // PRODUTOS. The failed look-up of 13 below is padded as well.
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Label2->text(), nome40);
    // The field shows CUSTO, 2.5, and not the average, 2, with four decimals and a comma.
    QCOMPARE(f->Edit4->text(), QString("2,5000"));
    QCOMPARE(f->Edit6->text(), QString("45"));
    QCOMPARE(f->Label5->text(), QString("A1-02"));
    QCOMPARE(f->Label13->text(), QString("0"));
    QVERIFY(f->Edit8->hasFocus());

    env.door().expectMessage("        Produto Nao Localizado          ");
    produtoNaJanela(*f, "13");
    TS_VERIFY_DOOR(env);
    QVERIFY(f->Edit1->hasFocus());
    QCOMPARE(f->Edit1->text(), QString("000013"));

    // A trailing blank prevents the number reading: the code is only trimmed.
    env.door().expectMessage("        Produto Nao Localizado          ");
    produtoNaJanela(*f, "12 ");
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->Edit1->text(), QString("12"));
}

void TstMovEst::stockLabel_data()
{
    QTest::addColumn<QList<double>>("moves");   // entry, exit, entry, exit, ...
    QTest::addColumn<QString>("label");
    QTest::newRow("no rows") << QList<double>{} << "0";
    // 12.25 has an exact binary form, so this is a true tie at one decimal, and it goes up to
    // 12,3. Rounding half to even would give 12,2. Whole numbers, as in the next row, show no
    // decimals.
    QTest::newRow("12,25") << QList<double>{12.25, 0} << "12,3";
    QTest::newRow("12") << QList<double>{15, 3} << "12";
    QTest::newRow("-3,5") << QList<double>{1, 4.5} << "-3,5";
}

void TstMovEst::stockLabel()
{
    QFETCH(QList<double>, moves);
    QFETCH(QString, label);
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    // Takes the list in pairs, entry then exit. An empty list adds no movement, which is the "no
    // rows" case.
    for (int i = 0; i + 1 < moves.size(); i += 2)
        movimento("000012", moves[i], moves[i + 1]);
    // Both extra rows fall outside the period that is summed, one too early and one a day after
    // today. If either were counted, the label would be off by 100.
    movimento("000012", 100, 0, QDate(2000, 12, 31));
    movimento("000012", 100, 0, QDate(2026, 6, 16));
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    QCOMPARE(f->Label13->text(), label);
    TS_VERIFY_DOOR(env);
}

void TstMovEst::batchStockAndEmptyBatchFix()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    produto("000099", "OUTRO", 2, 2);
    // The two batches differ only by a leading blank. They must stay separate, so neither the
    // typed batch nor the stored one may be trimmed on the left.
    movimento("000012", 4, 0, QDate(2026, 6, 1), "L1");
    movimento("000012", 2, 0, QDate(2026, 6, 1), " L1");
    // One null and one empty batch, on a product that this test never looks up.
    movimento("000099", 3, 0, QDate(2026, 6, 1), QVariant());
    movimento("000099", 3, 0, QDate(2026, 6, 1), "");
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    // Both rows of 000099 now hold batch '0' although only 000012 was looked up, so the correction
    // isn't limited to the product on screen.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA = '0'").toInt(), 2);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE SDATA IS NULL OR SDATA = ''").toInt(), 0);
    digita(f->Edit8, "L1", f->MaskEdit1);
    // The batch label keeps one decimal even for whole numbers, unlike the product's stock label.
    // 6,0 here would mean that " L1" was added in.
    QCOMPARE(f->Label20->text(), QString("4,0"));
    ts::leaveTo(f->Edit8);
    digita(f->Edit8, " L1", f->MaskEdit1);
    QCOMPARE(f->Label20->text(), QString("2,0"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::kitLookupAndConfirm()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    // Gives the product a linked supplier, so the test can see what a kit look-up does to the list
    // filled by the product before it.
    ts::exec("INSERT INTO FORNEPROD (ID, PROD, FORNE, NOME) VALUES (1, '000012', 45, 'FERRAGENS DO NORTE')");
    ts::exec("INSERT INTO KITMASTER (ID, CODIGO, NOME, VALOT) VALUES (1, 'K1', 'KIT FERRAMENTAS', 12.5)");
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    QCOMPARE(f->ComboBox2->count(), 2);
    // A leading slash makes the code a kit's: it is searched in KITMASTER as K1, without the
    // slash.
    produtoNaJanela(*f, "/K1");
    QCOMPARE(f->Label2->text(), QString("[KIT] KIT FERRAMENTAS"));
    // The kit's VALOT fills the cost field. A kit brings no supplier and no stock of its own, so
    // Edit6 is empty and the stock label stays in its cleared state.
    QCOMPARE(f->Edit4->text(), QString("12,5000"));
    QCOMPARE(f->Edit6->text(), QString());
    QCOMPARE(f->Label13->text(), QString("0.0"));
    // The supplier list still shows the previous product's links; a kit look-up doesn't rebuild
    // it.
    QCOMPARE(f->ComboBox2->count(), 2);
    digita(f->MaskEdit2, "0", f->Edit3);
    digita(f->Edit3, "1", f->Edit7);
    confirma(*f);
    // A kit without components writes nothing; the window's tail still runs.
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(f->Edit1->text(), QString());
    QCOMPARE(f->Edit3->text(), QString());
    QCOMPARE(f->Label13->text(), QString("0.0"));

    env.door().expectMessage("        Produto Nao Localizado          ");
    produtoNaJanela(*f, "/K2");
    QVERIFY(f->Edit1->hasFocus());
    TS_VERIFY_DOOR(env);
}

void TstMovEst::kitPostingThroughWindow()
{
    ts::Env env;
    cadastros();
    // Average and cost differ on both components, so the VALOR checks below prove that CUSTO is
    // the one posted.
    produto("000010", "PARAFUSO", 1.2, 1.5);
    produto("000020", "BROCA", 3.5, 4);
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K1', 'KIT FERRAMENTAS', 12.5)");
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES ('K1', '000010', 'PARAFUSO', 2)");
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES ('K1', '000020', 'BROCA', 0.5)");
    // A line of another kit that uses the same component. Were it mixed into K1, the exit of
    // 000020 would need 27 more.
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES ('K2', '000020', 'BROCA', 9)");
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    movimento("000010", 10, 0);
    movimento("000020", 1, 0);
    auto f = abre(env);
    // 1,5 of 000020 is beyond its stock of 1: the whole kit is refused.
    produtoNaJanela(*f, "/K1");
    digita(f->MaskEdit2, "0", f->Edit3);
    // Three kits need 3 x 2 = 6 of 000010, which has 10, and 3 x 0.5 = 1.5 of 000020, which has
    // only 1.
    digita(f->Edit3, "3", f->Edit7);
    digita(f->Edit7, "3", f->Edit5);
    env.door().expectMessage(" ERRO Saida superior ao estoque ");
    confirma(*f);
    // Only the two seeded rows are there. The component with enough stock wasn't posted either, so
    // all components must pass before anything is written.
    QCOMPARE(count("ESTFIC"), 2);
    QCOMPARE(count("LOGS"), 0);
    QVERIFY(f->Edit1->hasFocus());
    // With the stock there, the kit posts one row per component at its own cost.
    movimento("000020", 0.5, 0);
    // The stock of 000020 is now exactly the 1.5 needed, and an exit equal to the stock is
    // allowed.
    produtoNaJanela(*f, "/K1");
    digita(f->MaskEdit2, "0", f->Edit3);
    digita(f->Edit3, "3", f->Edit7);
    digita(f->Edit7, "3", f->Edit5);
    confirma(*f);
    // Seeded movements have IDs above 5000, so this returns just the rows of the kit posting, in
    // the order they were written.
    const auto r = ts::rows("SELECT CODIGO, SAIDA, ENTRADA, CCUSTO, VALOR FROM ESTFIC WHERE ID < 5000 ORDER BY ID");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toString(), QString("000010"));
    QCOMPARE(r[0][1].toDouble(), 6.0);
    QCOMPARE(r[0][3].toInt(), 3);
    QCOMPARE(r[0][4].toDouble(), 1.5);
    QCOMPARE(r[1][0].toString(), QString("000020"));
    QCOMPARE(r[1][1].toDouble(), 1.5);
    QCOMPARE(r[1][4].toDouble(), 4.0);
    QCOMPARE(count("LOGS"), 2);
    // MIN compares text, so the row with quantity 1,500 comes before the one with 6. The kit's
    // name takes the place of the component's and is cut at 40 characters.
    QCOMPARE(ts::scalar("SELECT MIN(HISTORICO) FROM LOGS").toString(), QString("Mov Prod Saida Qt 1,500 [KIT] KIT FERRAM"));
    // The tail ran: the product field is empty and has the focus; the kit tables are closed, to be
    // read again at the next kit look-up.
    QCOMPARE(f->Edit1->text(), QString());
    QVERIFY(f->Edit1->hasFocus());
    QVERIFY(!Tabela->TabKitProd.isActive());
    QVERIFY(!Tabela->TabkitMaster.isActive());
    TS_VERIFY_DOOR(env);
}

void TstMovEst::emptyProductGoesToReturn()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    ts::exec("INSERT INTO FORNEPROD (ID, PROD, FORNE, NOME) VALUES (1, '000012', 45, 'FERRAGENS DO NORTE')");
    ts::exec("INSERT INTO FORNEPROD (ID, PROD, FORNE, NOME) VALUES (2, '000012', 46, 'METALURGICA SUL')");
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    // The heading plus the two linked suppliers.
    QCOMPARE(f->ComboBox2->count(), 3);
    QCOMPARE(f->ComboBox2->itemText(2), QString("METALURGICA SUL"));
    QCOMPARE(f->ComboBox2->currentIndex(), 0);
    // An empty code counts as "nothing more to post" and not as an unknown product: no message,
    // the focus on "Retornar", and the supplier list back to its heading.
    produtoNaJanela(*f, "");
    QVERIFY(f->BitBtn2->hasFocus());
    QCOMPARE(f->ComboBox2->count(), 1);
    QCOMPARE(f->ComboBox2->itemText(0), QString("Fornecedores"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::movementCode()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    // Supplier and cost centre stay hidden until a movement code says which of them is needed.
    QVERIFY(!f->Edit6->isVisible());
    QVERIFY(!f->Edit7->isVisible());
    ts::typeInto(f->MaskEdit2, "");
    ts::leaveTo(f->Edit3);
    settle();
    // A blank code is refused without a message; the focus simply comes back.
    QVERIFY(f->MaskEdit2->hasFocus());
    digita(f->MaskEdit2, "0", f->Edit3);
    QCOMPARE(f->Label11->text(), QString("Saida"));
    // On an exit the cost isn't the user's to type, so the field is disabled.
    QVERIFY(!f->Edit4->isEnabled());
    QVERIFY(f->Edit7->isVisible());
    QVERIFY(f->ComboBox1->isVisible());
    QVERIFY(f->Edit6->isVisible());
    QVERIFY(f->SpeedButton2->isVisible());
    ts::leaveTo(f->MaskEdit2);
    // Changing the code from 0 to 1 must undo what 0 did: cost enabled again, cost centre field
    // and list hidden.
    digita(f->MaskEdit2, "1", f->Edit3);
    QCOMPARE(f->Label11->text(), QString("Entrada"));
    QVERIFY(f->Edit4->isEnabled());
    QVERIFY(!f->Edit7->isVisible());
    QVERIFY(!f->ComboBox1->isVisible());
    QVERIFY(f->Edit6->isVisible());
    TS_VERIFY_DOOR(env);
}

void TstMovEst::costCentre()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    digita(f->MaskEdit2, "0", f->Edit3);
    ts::leaveTo(f->ComboBox1);
    settle();
    // The list is wide only while it has the focus; on leaving it shrinks to 31 pixels.
    QCOMPARE(f->ComboBox1->width(), 240);
    f->ComboBox1->setCurrentIndex(1);
    ts::leaveTo(f->Edit7);
    settle();
    QCOMPARE(f->ComboBox1->width(), 31);
    // Leaving the list copies the code of the chosen item, 3, and not its index, 1. The name
    // appears only once the code field is left in turn.
    QCOMPARE(f->Edit7->text(), QString("3"));
    ts::leaveTo(f->Edit5);
    settle();
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    // An unknown code, or one that isn't a number, is replaced by 0 without a message, and the
    // name label isn't refreshed.
    digita(f->Edit7, "9", f->Edit5);
    QCOMPARE(f->Edit7->text(), QString("0"));
    QCOMPARE(f->Label16->text(), QString("PRODUCAO"));
    digita(f->Edit7, "X", f->Edit5);
    QCOMPARE(f->Edit7->text(), QString("0"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::client()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    produtoNaJanela(*f, "12");
    // Entering the client field is enough to show its search button. Code 0 means no client: no
    // message and an empty name.
    ts::typeInto(f->Edit5, "0");
    QVERIFY(f->SpeedButton3->isVisible());
    ts::leaveTo(f->Edit2);
    settle();
    QCOMPARE(f->Label15->text(), QString());
    digita(f->Edit5, "7", f->Edit2);
    QCOMPARE(f->Label15->text(), QString("JOAO DA SILVA"));
    // Client codes are whole numbers. A fraction becomes 0 silently and doesn't reach the "not
    // found" message tested next.
    digita(f->Edit5, "1,5", f->Edit2);
    QCOMPARE(f->Edit5->text(), QString("0"));
    // Not registered: the message, then the client search, whose code comes back.
    env.door().expectMessage("        Cliente não Localizado          ");
    // Accepting at once returns the row on which the search opens, and client 7 is the only one
    // registered.
    env.door().onModal("TFormBusca", [](QDialog& d) { d.accept(); });
    digita(f->Edit5, "8", f->Edit2);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals.size(), 1);
    QCOMPARE(f->Edit5->text(), QString("7"));
    // A widget reports hasFocus only in the active window, and the modal search had taken the
    // activation. Without this line the check could fail even with the focus set correctly.
    QApplication::setActiveWindow(f.get());
    settle();
    QVERIFY(f->Edit5->hasFocus());
}

void TstMovEst::supplier()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    entrada(*f, "12", "1", "1");
    digita(f->Edit6, "46", f->Edit4);
    QCOMPARE(f->Edit6->text(), QString("46"));
    env.door().expectMessage("        Fornecedor não Localizado          ");
    digita(f->Edit6, "99", f->Edit4);
    TS_VERIFY_DOOR(env);
    // The unknown 99 gives way to 45 and not to the 46 accepted just before it, and the focus
    // stays in the field.
    QCOMPARE(f->Edit6->text(), QString("45"));
    QVERIFY(f->Edit6->hasFocus());
    // The search puts its code into the field.
    env.door().onModal("TFormBuscaFor", [](QDialog& d) {
        // The door hands over a plain QDialog. The cast relies on the class announced above,
        // TFormBuscaFor, being a TBuscaPessoa, and it gives access to Tab to choose the row that
        // is returned.
        auto& busca = static_cast<TBuscaPessoa&>(d);
        QVERIFY(busca.Tab.locate("CODIGO", 46));
        d.accept();
    });
    ts::click(f->SpeedButton2);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->Edit6->text(), QString("46"));
    // The posted code is the one linked, whatever was last looked up.
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT FORNE FROM FORNEPROD").toInt(), 46);
    QCOMPARE(ts::scalar("SELECT PEDIDO FROM ESTFIC").toInt(), 46);
}

void TstMovEst::productPicker()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    // There is a single product, so accepting at once picks 000012.
    env.door().onModal("TFormLcPro", [](QDialog& d) { d.accept(); });
    ts::click(f->SpeedButton1);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Label2->text(), nome40);
    QApplication::setActiveWindow(f.get());
    settle();
    QVERIFY(f->Edit1->hasFocus());
    // The picker put in only the code and the name that were checked above. Leaving the field then
    // runs the ordinary look-up, after which the cost is there.
    ts::leaveTo(f->Edit8);
    settle();
    QCOMPARE(f->Edit4->text(), QString("2,0000"));
}

void TstMovEst::enterChain_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("chain");
    // Each name is where the focus lands after one Enter, starting from the product field. An
    // entry goes through cost and supplier; an exit skips both and passes the cost centre list,
    // its code and the client instead.
    QTest::newRow("entry") << "1"
                           << QStringList{"Edit8", "MaskEdit1", "Edit2", "MaskEdit2", "Edit3", "Edit4", "Edit6", "BitBtn1"};
    QTest::newRow("exit") << "0"
                          << QStringList{"Edit8", "MaskEdit1", "Edit2", "MaskEdit2", "Edit3", "ComboBox1", "Edit7", "Edit5", "BitBtn1"};
}

void TstMovEst::enterChain()
{
    QFETCH(QString, code);
    QFETCH(QStringList, chain);
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    ts::typeInto(f->Edit1, "12");
    QStringList seen;
    for (int i = 0; i < chain.size(); ++i) {
        QWidget* w = QApplication::focusWidget();
        // The movement code is the one field that must be filled to go on. The others are passed
        // as they are, so the quantity stays blank.
        if (w == f->MaskEdit2)
            QTest::keyClicks(w, code);
        QTest::keyClick(w, Qt::Key_Return);
        settle();
        seen << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(seen, chain);
    QCOMPARE(count("ESTFIC"), 0);
    // Enter on "Confirme" posts, and the tail puts the focus back on the product field.
    QTest::keyClick(f->BitBtn1, Qt::Key_Return);
    settle();
    // The blank quantity is posted as 0. The exit has cost centre 1 because passing through the
    // list copied the code of its first item; the entry has supplier 45 from the look-up.
    QCOMPARE(ts::scalar(code == "0" ? "SELECT COUNT(*) FROM ESTFIC WHERE SAIDA = 0 AND ENTRADA = 0 AND CCUSTO = 1"
                                    : "SELECT COUNT(*) FROM ESTFIC WHERE PEDIDO = 45")
                 .toInt(),
             1);
    QCOMPARE(count("LOGS"), 1);
    QCOMPARE(f->Edit1->text(), QString());
    QVERIFY(f->Edit1->hasFocus());
    // The quantity and cost fields turn a typed point into a comma.
    ts::typeInto(f->Edit3, "2.5");
    QCOMPARE(f->Edit3->text(), QString("2,5"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::dontConfirmClears()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    ts::click(f->BitBtn3);
    settle();
    // This clears more than the tail of a posting does: history, date and movement code go too.
    // Only the batch is kept.
    QCOMPARE(f->Edit1->text(), QString());
    QCOMPARE(f->Edit2->text(), QString());
    QCOMPARE(f->Edit3->text(), QString());
    QCOMPARE(f->Edit4->text(), QString());
    // A QLineEdit with an input mask keeps its separators in text(), so a date field is tested
    // with dateFieldEmpty and not against an empty string.
    QVERIFY(pf::forms::dateFieldEmpty(f->MaskEdit1));
    QCOMPARE(f->MaskEdit2->text(), QString());
    QCOMPARE(f->Edit8->text(), QString("L1"));
    QVERIFY(f->Edit1->hasFocus());
    QCOMPARE(count("ESTFIC"), 0);
    TS_VERIFY_DOOR(env);
}

void TstMovEst::emptyDatePostsToday()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    entrada(*f, "12", "1", "1");
    // Emptied from code after all the typing, so "Confirme" has to deal with a blank date. It
    // writes today's date to the field as well as to the row.
    f->MaskEdit1->clear();
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(f->MaskEdit1->text(), QString("15/06/26"));
    QCOMPARE(ts::scalar("SELECT DATA FROM ESTFIC").toDate(), QDate(2026, 6, 15));
}

void TstMovEst::exitOfTheStockWithDecimals()
{
    ts::Env env;
    cadastros();
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", nome40, 2, 2);
    // In binary, 10.1 - 9.8 comes out slightly below 0.3. A plain comparison would refuse this
    // exit as beyond the stock, although the window shows 0,3.
    movimento("000012", 10.1, 0);
    movimento("000012", 0, 9.8);
    auto f = abre(env);
    saida(*f, "12", "0,3");
    QCOMPARE(f->Label13->text(), QString("0,3"));
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 3);
    // QCOMPARE on doubles is relative, so against 0.0 only an exact zero passes: no tiny remainder
    // may be left in the stock.
    QCOMPARE(ts::scalar("SELECT SUM(ENTRADA) - SUM(SAIDA) FROM ESTFIC").toDouble(), 0.0);
    QCOMPARE(f->Edit1->text(), QString());
}

void TstMovEst::negativeRefusedAtConfirm_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The last column names the field that must receive the focus: the one holding the negative
    // value and not the product field, as in other refusals.
    QTest::newRow("quantity -5") << "-5" << "100" << "Quantidade negativa nao e aceita" << "Edit3";
    QTest::newRow("cost -3") << "5" << "-3" << "Custo negativo nao e aceito" << "Edit4";
}

void TstMovEst::negativeRefusedAtConfirm()
{
    QFETCH(QString, q);
    QFETCH(QString, c);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ts::Env env;
    cadastros();
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    produto("000012", nome40, 2, 2);
    movimento("000012", 8.25, 0);
    auto f = abre(env);
    entrada(*f, "12", q, c);
    env.door().expectMessage(message);
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 1);
    // The refusal comes before any write, so the log, the average and the cost are unchanged too.
    QCOMPARE(count("LOGS"), 0);
    QCOMPARE(ts::scalar("SELECT MEDIO FROM PRODUTOS").toDouble(), 2.0);
    QCOMPARE(ts::scalar("SELECT CUSTO FROM PRODUTOS").toDouble(), 2.0);
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Edit3->text(), q);
    QCOMPARE(f->Edit4->text(), c);
    QCOMPARE(f->Edit2->text(), QString("NF 10"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // An exit of -5 does not raise the stock either.
    saida(*f, "12", "-5");
    // The exit is stopped by the same quantity check as the entry. The comparison with the stock
    // would not catch it, as -5 is below 8.25.
    env.door().expectMessage("Quantidade negativa nao e aceita");
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 1);
}

void TstMovEst::codeLongerThanColumn()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    const QString naoLocalizado = "        Produto Nao Localizado          ";
    env.door().expectMessage(naoLocalizado);
    // The 15 characters must end in the usual "not found" message and not in a database error
    // about the length. The code stays as typed, to be corrected.
    produtoNaJanela(*f, "ABCDEFGHIJKLMNO");
    TS_VERIFY_DOOR(env);
    QVERIFY(f->Edit1->hasFocus());
    QCOMPARE(f->Edit1->text(), QString("ABCDEFGHIJKLMNO"));
    QCOMPARE(f->Label13->text(), QString("0.0"));
    // Leaving the batch sums the batch of no product; "Confirme" finds no product.
    env.door().expectMessage(naoLocalizado);   // the product field is left again
    digita(f->Edit8, "L1", f->MaskEdit1);
    // A batch with no rows sums to "0,0", in the batch label's own format.
    QCOMPARE(f->Label20->text(), QString("0,0"));
    // Set from code because the refused product keeps pulling the focus back, so these fields
    // can't be reached by typing.
    f->MaskEdit2->setText("1");
    f->Edit3->setText("1");
    env.door().expectMessage(naoLocalizado);
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
}

// The server drops the window's connection (as when it restarts) while the movement is typed:
// "Confirme" connects again and posts.
void TstMovEst::postsAfterLostConnection()
{
    // The connection is cut from the server's side, so this test needs a running server and fails
    // with a hint when none is configured.
    if (ts::serverAddress().isEmpty())
        QFAIL("no Firebird server for the network tests (./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
    ts::Env env(true, false);
    const ts::ServerDatabase server = ts::makeServerDatabase();
    env.conn().open(server.name);
    cadastros();
    produto("000012", nome40, 2, 2);
    movimento("000012", 10, 0);
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    ts::leaveTo(f->BitBtn1);
    settle();
    // Remembers which attachment the window is using, both to cut it and to prove afterwards that
    // a new one took its place.
    const int anexo = ts::scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toInt();
    {
        // Firebird ends an attachment when its row is deleted from MON$ATTACHMENTS. That is done
        // from a second connection, confined to this block so that it is gone before the window
        // connects again.
        pf::Connection outro(QStringLiteral("outro"));
        outro.open(server.name);
        pf::execSql(outro, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {anexo});
    }
    // Clicks directly: the last field was left before the cut, so "Confirme" is the first step to
    // meet the dead connection.
    ts::click(f->BitBtn1);
    settle();
    TS_VERIFY_DOOR(env);
    // Exactly one row more than the seeded one: the repeated attempt must not post the movement
    // twice.
    QCOMPARE(count("ESTFIC"), 2);
    QCOMPARE(count("LOGS"), 1);
    QCOMPARE(ts::scalar("SELECT SUM(ENTRADA) FROM ESTFIC").toDouble(), 15.0);
    QVERIFY(ts::scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toInt() != anexo);
    QCOMPARE(f->Edit1->text(), QString());
}

void TstMovEst::opensInTheProductField()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    // The cast is needed because QCOMPARE takes two values of the same type. The keys below go to
    // whichever widget has the focus, so the test also fails if the window opens elsewhere.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edit1));
    // A code typed at once, then Enter: the product is looked up and the chain goes on.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QCOMPARE(f->Edit1->text(), QString("000012"));
    QCOMPARE(f->Label2->text(), nome40);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edit8));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::wideCostCentreListSqueezesNothing()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    // Code 0 shows the cost centre fields, so they are laid out before any width is recorded.
    saida(*f, "12", "1");
    const QSize janela = f->size();
    const QList<QWidget*> campos{f->Edit1, f->Edit8, f->MaskEdit1, f->Edit3, f->Edit7, f->Edit5};
    QList<int> larguras;
    for (QWidget* w : campos)
        larguras << w->width();
    ts::leaveTo(f->ComboBox1);
    settle();
    QCOMPARE(f->ComboBox1->width(), 240);
    // Widening the list to 240 must not take space from its neighbours. On failure the message
    // names the field that changed.
    for (int i = 0; i < campos.size(); ++i)
        QVERIFY2(campos[i]->width() == larguras[i], qPrintable(campos[i]->objectName()));
    QCOMPARE(f->size(), janela);
    // The list lies over the cost centre's name, to the right of the code field.
    QVERIFY(f->ComboBox1->geometry().left() > f->Edit7->geometry().right());
    QCOMPARE(f->ComboBox1->geometry().center().y(), f->Edit7->geometry().center().y());
    f->ComboBox1->setCurrentIndex(1);
    ts::leaveTo(f->Edit7);
    settle();
    QCOMPARE(f->ComboBox1->width(), 31);
    QCOMPARE(f->size(), janela);
    for (int i = 0; i < campos.size(); ++i)
        QVERIFY2(campos[i]->width() == larguras[i], qPrintable(campos[i]->objectName()));
    QCOMPARE(f->Edit7->text(), QString("3"));
    TS_VERIFY_DOOR(env);
}

void TstMovEst::unregisteredSupplierDoesNotTrapTheUser_data()
{
    QTest::addColumn<QString>("saida");
    QTest::newRow("click on Retornar") << "retornar";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Tab to Retornar") << "tab";
}

void TstMovEst::unregisteredSupplierDoesNotTrapTheUser()
{
    QFETCH(QString, saida);
    ts::Env env;
    // cadastros isn't called, so every supplier code is unknown, and the product has a null
    // supplier: there is no valid value for the field to fall back on.
    produto("000012", nome40, 2, 2, 0, QVariant());   // no supplier registered at all
    auto f = abre(env);
    entrada(*f, "12", "1", "1");
    QVERIFY(f->Edit6->hasFocus());
    ts::typeInto(f->Edit6, "99");
    // The focus is in the supplier field with an unregistered code typed. Each of the three ways
    // out must close the window without a message and without writing anything.
    const int movimentos = count("ESTFIC");
    const int logs = count("LOGS");
    if (saida == "retornar") {
        QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
    } else if (saida == "escape") {
        QTest::keyClick(f->Edit6, Qt::Key_Escape);
    } else {
        f->BitBtn2->setFocus(Qt::TabFocusReason);
        settle();
        // Moving to "Retornar" by Tab only gives it the focus. The window has to stay open until
        // the space bar presses the button.
        QVERIFY(f->isVisible());
        QTest::keyClick(f->BitBtn2, Qt::Key_Space);
    }
    settle();
    QVERIFY(!f->isVisible());
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), movimentos);
    QCOMPARE(count("LOGS"), logs);
}

void TstMovEst::unstorableCharacterWritesNothing()
{
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    entrada(*f, "12", "5", "3");
    // A check mark, which the database column can't hold. It is put in after the typing, so only
    // "Confirme" gets to see it.
    f->Edit2->setText(QString::fromUtf8("NF 10 \u2713"));
    env.door().expectMessage(QString::fromUtf8("O caractere \"\u2713\" do campo Historico nao pode ser gravado"));
    confirma(*f);
    TS_VERIFY_DOOR(env);
    QCOMPARE(count("ESTFIC"), 0);
    QCOMPARE(count("LOGS"), 0);
    // The product's cost is unchanged too, so the text is checked before the first write, and the
    // fields keep what was typed.
    QCOMPARE(ts::scalar("SELECT CUSTO FROM PRODUTOS").toDouble(), 2.0);
    QCOMPARE(f->Edit2->text(), QString::fromUtf8("NF 10 \u2713"));
    QCOMPARE(f->Edit3->text(), QString("5"));
}

// The window stays open while another desktop creates, renames and deletes a kit: each posting's
// tail lets the next look-up read the kits again.
void TstMovEst::kitsChangedOnAnotherDesktop()
{
    ts::Env env;
    cadastros();
    produto("000010", "PARAFUSO", 1.2, 1.5);
    movimento("000010", 100, 0);
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K1', 'KIT UM', 1)");
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES ('K1', '000010', 'PARAFUSO', 1)");
    auto f = abre(env);
    // Plays the other desktop: a separate connection to the same database file, under a name of
    // its own.
    pf::Connection outro(QStringLiteral("outro-desktop"));
    outro.open(env.databasePath());
    // Expects a kit to be looked up already, posts an exit of one unit and checks that the tail
    // emptied the product field. That tail closes the kit tables, which makes the next look-up see
    // the other desktop's changes.
    const auto saida = [&](const QString& nome) {
        QCOMPARE(f->Label2->text(), "[KIT] " + nome);
        digita(f->MaskEdit2, "0", f->Edit3);
        digita(f->Edit3, "1", f->Edit7);
        confirma(*f);
        QCOMPARE(f->Edit1->text(), QString());
    };
    produtoNaJanela(*f, "/K1");
    saida("KIT UM");
    pf::execSql(outro, QStringLiteral("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K2', 'KIT DOIS', 2)"));
    pf::execSql(outro, QStringLiteral("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES ('K2', '000010', 'PARAFUSO', 2)"));
    produtoNaJanela(*f, "/K2");
    saida("KIT DOIS");
    pf::execSql(outro, QStringLiteral("UPDATE KITMASTER SET NOME = 'KIT RENOMEADO' WHERE CODIGO = 'K2'"));
    // The same code as before with a new name. A kit list kept from the previous look-up would
    // still answer KIT DOIS.
    produtoNaJanela(*f, "/K2");
    saida("KIT RENOMEADO");
    pf::execSql(outro, QStringLiteral("DELETE FROM KITPROD WHERE CODIGO = 'K2'"));
    pf::execSql(outro, QStringLiteral("DELETE FROM KITMASTER WHERE CODIGO = 'K2'"));
    env.door().expectMessage("        Produto Nao Localizado          ");
    // The deleted kit must be reported as unknown, even though this window posted it a moment ago.
    produtoNaJanela(*f, "/K2");
    TS_VERIFY_DOOR(env);
    QVERIFY(f->Edit1->hasFocus());
    outro.close();
    // One exit of 1, then two of 2, all on the component.
    QCOMPARE(ts::rows("SELECT SAIDA FROM ESTFIC WHERE ID < 5000 ORDER BY ID"),
             (QVector<QVector<QVariant>>{{1.0}, {2.0}, {2.0}}));
}

void TstMovEst::oneClickOnAButton_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("comProduto");   // a product typed and the movement code left blank
    QTest::addColumn<QString>("janela");    // the window the click opens; empty: none
    QTest::newRow("Entrada Varios Itens from the empty product field") << "BitBtn4" << false << "FormNFEntrada";
    QTest::newRow("Saida Varios Itens from the empty product field") << "BitBtn5" << false << "FormNFSaida";
    // Refused: the leave check takes the focus back and the click does nothing.
    QTest::newRow("Confirme with the movement code left blank") << "BitBtn1" << true << "";
}

// The focus step that leaving a field starts (an empty product goes on to "Retornar") does
// not swallow the click that left it: one click opens the window.
void TstMovEst::oneClickOnAButton()
{
    QFETCH(QString, botao);
    QFETCH(bool, comProduto);
    QFETCH(QString, janela);
    ts::Env env;
    cadastros();
    produto("000012", nome40, 2, 2);
    auto f = abre(env);
    if (comProduto) {
        produtoNaJanela(*f, "12");
        ts::leaveTo(f->MaskEdit2);
        settle();
    }
    // The casts give both branches the type QWidget*, which the conditional operator needs.
    QWidget* campo = comProduto ? static_cast<QWidget*>(f->MaskEdit2) : static_cast<QWidget*>(f->Edit1);
    QVERIFY(campo->hasFocus());
    // The empty handler only announces the dialog. When no window is expected nothing is
    // announced, and modals must stay empty.
    if (!janela.isEmpty())
        env.door().onModal(janela, [](QDialog&) {});
    cliqueDoUsuario(f->findChild<QPushButton*>(botao));
    // The whole list is compared, so a click that opens the window twice fails as well as one that
    // opens none.
    QCOMPARE(env.door().modals, janela.isEmpty() ? QStringList() : QStringList{janela});
    if (janela.isEmpty())
        QVERIFY(f->MaskEdit2->hasFocus());
    QCOMPARE(count("ESTFIC"), 0);
    TS_VERIFY_DOOR(env);
}

// Creates the QApplication that the widgets need and runs the private slots in order of
// declaration. The moc file is included below because a class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TstMovEst)
#include "tst_movest.moc"
