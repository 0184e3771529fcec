/*
 * Runs the real product window against a test database and checks each outcome both on the screen
 * and in the stored rows. A typical test creates the environment, then its modules, seeds rows by
 * SQL and opens the window, because the window loads a product as it opens. Dialogs are answered
 * from a script held by the environment's door: the answer has to be registered before the action
 * that raises the dialog, since that action does not return until the dialog is gone. Afterwards
 * the door is checked for unexpected or unshown dialogs. Tests share state through globals such as
 * ProdutoNovo, Operador and DataEstoqueInicial, and the expected dates take 15 June 2026 as today.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "stock/SchemaPass.h"
#include "core/UnitTabela.h"
#include "registers/UnitEstIni.h"
#include "registers/UnitProd.h"
#include "stock/Lancamento.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

// The product register through its real window: code field, creation, confirmation with the
// initial stock, deletion, cloning, numbering, labels and the supplier links.
class TstProdutos : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in this order. A slot ending in _data is not a test: it
    // supplies the rows for the slot of the same name without the suffix, so the two have to be
    // renamed together.
    void codeField_data();
    void codeField();
    void answerYesCreatesTheRow();
    void answerNoLeavesEmptyAndLeavingEmptyCloses();
    void tooLongCodeShowsTheDatabaseMessage();
    void confirmNewProduct();
    void confirmExisting_data();
    void confirmExisting();
    void initialStockHoldsItsCostInTheAverage();
    void confirmFailedPostKeepsTyped();
    void initialStock_data();
    void initialStock();
    void initialStockNotANumberAsksAgain();
    void initialStockDateRemembered();
    void initialStockInvalidDateRefused();
    void initialStockFaultLeavesNothing();
    void initialStockProductFaultLeavesNothing();
    void deleteRemovesMovementsAndProductOnly();
    void deleteAnsweredNoKeepsAll();
    void deleteFaultLeavesAll_data();
    void deleteFaultLeavesAll();
    void stockLabelFollowsDateBounds();
    void costAndMarginLabels_data();
    void costAndMarginLabels();
    void countLabelChangesOnCodeFocus();
    void pickerLoadsChosenProduct();
    void productListLoadsRow();
    void cloneCopiesListedColumns();
    void cloneNeedsStoredCode();
    void cloneEmptySourceValueKeepsColumn_data();
    void cloneEmptySourceValueKeepsColumn();
    void escapeClosesWithoutLookup();
    void numbering_data();
    void numbering();
    void supplierGridTakesSupplier();
    void oldDatabaseFieldWidths();
    void enterMovesAlongTheFields();
    void numberFieldRefusesText();
    void newButtonEmptiesTheCode();
    void cloneCopiesDatesAndFiguresAsValues_data();
    void cloneCopiesDatesAndFiguresAsValues();
    void confirmAfterRefusedFieldDoesNothing();
    void failedInitialStockKeepsTypedTexts();

private:
    struct Janela {
        // Owned here, so the window goes when the Janela leaves scope. Tests declare the Janela
        // after the Env, and C++ destroys in reverse order, so the window is gone before the
        // environment it works on.
        std::unique_ptr<TFormProd> w;
        Janela()
        {
            w = std::make_unique<TFormProd>();
            ts::showAndActivate(w.get());
        }
        TFormProd* operator->() { return w.get(); }
        // Types a code and leaves the field, as a user does.
        void codigo(const QString& texto)
        {
            // Reactivates first because Qt delivers focus changes only within the active window.
            // Without them leaving the field would set off no lookup.
            ativa();
            ts::typeInto(w->Edit1, texto);
            // Leaving the field starts the lookup, and with an unknown code the creation question
            // too, so callers register the answer before calling codigo().
            ts::leaveTo(w->DBEdit1);
        }
        void ativa()
        {
            if (QApplication::activeWindow() != w.get())
                ts::showAndActivate(w.get());
        }
        // Types into a field and then leaves it, which makes the field hand its text to the
        // product being edited. Nothing is stored until the window is confirmed.
        void digita(QWidget* campo, const QString& texto)
        {
            ativa();
            ts::typeInto(campo, texto);
            // The focus has to go to a different field, so DBEdit3 itself is left towards DBEdit2
            // and any other field towards DBEdit3.
            ts::leaveTo(w->DBEdit3 == campo ? w->DBEdit2 : w->DBEdit3);
        }
    };

    // Inserts a product straight into the table, bypassing the window. Column names are pasted
    // into the SQL and values are bound, so keys in mais must be real column names other than ID,
    // CODIGO and NOME, which are already listed.
    static void produto(int id, const QString& codigo, const QString& nome, const QVariantMap& mais = {})
    {
        QStringList cols{"ID", "CODIGO", "NOME"};
        QVariantList vals{id + 1000, codigo, nome};   // clear of the generator's IDs
        // Names and values are appended in pairs, which keeps both lists aligned with the marks.
        // With {{"ESTGERAL", 3.0}} the statement has four columns, four question marks and four
        // values.
        for (auto it = mais.begin(); it != mais.end(); ++it) {
            cols << it.key();
            vals << it.value();
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << "?";
        ts::exec(QString("INSERT INTO PRODUTOS (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), vals);
    }
    // Seeds an incoming movement. A test that needs an outgoing one writes its own INSERT with
    // SAIDA, as stockLabelFollowsDateBounds does.
    static void movimento(int id, const QString& codigo, const QDate& data, double ent)
    {
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA) VALUES (?, ?, ?, ?)", {id, codigo, data, ent});
    }
    // Reads the stored row, not the window's dataset. A change typed or chosen but not yet posted
    // does not show here, and several tests rely on that to tell pending from stored.
    static QVariant campo(const QString& coluna, const QString& codigo)
    {
        return ts::scalar(QString("SELECT %1 FROM PRODUTOS WHERE CODIGO = ?").arg(coluna), {codigo});
    }
    static void falha(const QString& tabela, const QString& quando)
    {
        // The exception has to exist before the trigger that raises it. Both names are fixed, so a
        // test can set up one fault per database; dropping T_FALHA is enough to lift it.
        ts::exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
        ts::exec(QString("CREATE TRIGGER T_FALHA FOR %1 %2 AS BEGIN EXCEPTION E_TESTE; END").arg(tabela, quando));
    }
    // The initial-stock window: types the quantity (when given) and confirms, or closes it.
    static std::function<void(QDialog&)> estoqueInicial(const QString& quantidade, bool confirma = true)
    {
        // The texts are captured by value because the function runs later, when the window opens,
        // long after the arguments of this call are gone. The cast is unchecked, so register the
        // result under "FormEstIni" and no other name.
        return [quantidade, confirma](QDialog& d) {
            auto& e = static_cast<TFormEstIni&>(d);
            // A null QString means "type nothing" and leaves the proposed quantity as it is. An
            // empty but non-null text would still be typed.
            if (!quantidade.isNull())
                ts::typeInto(e.Edit2, quantidade);
            // Closing is not cancelling here: initialStock expects the quantity to be stored
            // either way.
            if (confirma)
                ts::click(e.BitBtn3);
            else
                d.close();
        };
    }
    // Every message shown was the database's, with the trigger's text.
    static QString soErrosDoBanco(ts::Env& env, int quantos)
    {
        // Reports by returning a text instead of asserting, because a QCOMPARE in a helper would
        // leave the helper and let the test run on. It counts every message held by the door, so
        // callers first remove an earlier question from the list.
        const auto& m = env.door().messages;
        if (m.size() != quantos)
            return QString("%1 messages instead of %2").arg(m.size()).arg(quantos);
        for (const auto& s : m)
            if (!s.text.contains("falha de teste") || s.icon != QMessageBox::Critical)
                return "unexpected message: " + s.text;
        if (!env.door().pending().isEmpty())
            return "expected message not shown";
        // The database errors are not announced with expectMessage, so the door is expected to
        // hold one failure for each. A different number means something else went wrong, and the
        // door's own texts are returned.
        if (env.door().failures.size() != quantos)
            return env.door().failures.join('\n');
        return QString();
    }
};

// Codes that read as a 32-bit integer become six digits with leading zeros; anything else stays
// text in capitals. The rows cover both sides of that rule.
void TstProdutos::codeField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("12") << "12" << "000012";
    // Seven characters, but the value is 12, so the surplus zero is dropped instead of being kept
    // as part of a longer code.
    QTest::newRow("0000012") << "0000012" << "000012";
    QTest::newRow("000012") << "000012" << "000012";
    // X and $ both mark a hexadecimal number: 1F is 1 * 16 + 15 = 31, giving 000031. Without the
    // mark, as in 12A below, the text is kept.
    QTest::newRow("X1F hexadecimal") << "X1F" << "000031";
    QTest::newRow("$1F hexadecimal") << "$1F" << "000031";
    QTest::newRow("12A") << "12A" << "12A";
    // One more than 2147483647, the largest signed 32-bit integer, so it is treated as text and
    // not padded.
    QTest::newRow("beyond 32 bits") << "2147483648" << "2147483648";
    QTest::newRow("blanks around") << "  7 " << "000007";
    // The zeros go between the sign and the digit, and the sign is not counted in the six places.
    // A plus sign disappears.
    QTest::newRow("minus") << "-5" << "-000005";
    QTest::newRow("plus") << "+5" << "000005";
    QTest::newRow("capitals as typed") << "abc" << "ABC";
    // Six is a minimum width, not a limit: a larger number keeps all its digits.
    QTest::newRow("seven digits") << "1000000" << "1000000";
}

void TstProdutos::codeField()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    ts::Env env;
    env.createModules();
    // Two rows, so that showing the right product depends on the code and not on there being a
    // single one to show.
    produto(1, "000001", "PRIMEIRO");
    produto(2, code, "ACHADO " + code);
    Janela j;
    j.codigo(typed);
    TS_VERIFY_DOOR(env);
    QCOMPARE(j->Edit1->text(), code);
    QCOMPARE(j->DBEdit2->text(), "ACHADO " + code);
    QCOMPARE(ProdutoNovo, QString("N"));
}

void TstProdutos::answerYesCreatesTheRow()
{
    ts::Env env;
    env.createModules();
    // GEN_ID with a step of 0 reads the generator without advancing it, so the row created below
    // must get exactly the next value.
    const int antes = ts::scalar("SELECT GEN_ID(PRODUTO, 0) FROM GeraID").toInt();
    Janela j;
    QVERIFY(j->Edit1->text().isEmpty());   // an empty register opens empty
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("12");
    TS_VERIFY_DOOR(env);
    const auto& m = env.door().messages.first();
    QCOMPARE(m.caption, QString("Aviso"));
    QCOMPARE(m.icon, QMessageBox::Question);
    QCOMPARE(m.defaultButton, QMessageBox::Yes);
    const auto r = ts::rows("SELECT ID, CODIGO, NOME, ESTGERAL FROM PRODUTOS");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), antes + 1);
    QCOMPARE(r[0][1].toString(), QString("000012"));
    // The row is inserted with its ID and code alone. An ESTGERAL left null, as opposed to zero,
    // is what later makes the confirmation ask for the initial stock.
    QVERIFY(r[0][2].isNull());
    QVERIFY(r[0][3].isNull());
    QCOMPARE(ProdutoNovo, QString("S"));
    // This is the clone button. It is on for a row just created, while pickerLoadsChosenProduct
    // expects it off for a product already stored.
    QVERIFY(j->BitBtn5->isEnabled());
    // codigo() leaves towards DBEdit1, so finding the focus on DBEdit15 shows that the window
    // itself moved it after creating the row.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->DBEdit15));
    // Leaving without confirming keeps the bare row: no log, no initial stock.
    ts::click(j->BitBtn2);
    QVERIFY(!j->isVisible());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 0);
}

void TstProdutos::answerNoLeavesEmptyAndLeavingEmptyCloses()
{
    ts::Env env;
    env.createModules();
    // MEDIO is filled so that the opening shows 3,00. The 0,00 expected after the refusal then
    // proves that the label was reset.
    produto(1, "000001", "PRIMEIRO", {{"MEDIO", 3.0}});
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::No);
    j.codigo("99");
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QVERIFY(j->Edit1->text().isEmpty());
    QVERIFY(j->DBEdit2->text().isEmpty());
    QCOMPARE(j->LabelMedio->text().trimmed(), QString("0,00"));
    // A margin that is not calculated reads "0.0%" with a point, while a calculated one has a
    // comma, as in "50,0%". Keep the two apart when changing the label.
    QCOMPARE(j->LabelMargem->text(), QString("0.0%"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->Edit1));
    QVERIFY(j->isVisible());
    // With the code empty, leaving the field closes the window instead of asking about a product.
    // Pending events are run before the check so that a delayed close counts too.
    ts::leaveTo(j->DBEdit2);
    QApplication::processEvents();
    QVERIFY(!j->isVisible());
}

void TstProdutos::tooLongCodeShowsTheDatabaseMessage()
{
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("ABCDEFGHIJKLMNO");   // 15 characters: CODIGO holds 14
    // Message 0 is the creation question and message 1 the database's refusal. The refusal is not
    // announced to the door, so the list is inspected directly, and its wording is left open
    // because it belongs to the database.
    QCOMPARE(env.door().messages.size(), 2);
    QCOMPARE(env.door().messages[1].icon, QMessageBox::Critical);
    QVERIFY(!env.door().messages[1].text.isEmpty());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 0);
    QVERIFY(j->DBEdit2->text().isEmpty());
    // The flag must not say "new" when the insert was refused, or a later confirmation would treat
    // a row that does not exist as one just created.
    QCOMPARE(ProdutoNovo, QString("N"));
}

// Follows a product from an unknown code to a confirmed record: creation, typed fields,
// initial-stock window, log row, stored columns, movement and refreshed labels.
void TstProdutos::confirmNewProduct()
{
    ts::Env env;
    env.createModules();
    Operador = "TOLVARO";
    // Inserted before the window opens, because the class list is expected to be full right after
    // opening. It shows code and name together, but CLASSE stores just the six-digit code, 000003.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 3, 'FERRAGENS')");
    Janela j;
    QCOMPARE(j->DBComboBox1->count(), 1);
    QCOMPARE(j->DBComboBox1->itemText(0), QString("000003 FERRAGENS"));
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("12");
    // Typed in small letters and expected in capitals, both in the product row and in the log
    // text.
    j.digita(j->DBEdit2, "parafuso");
    j.digita(j->DBEdit4, "pc");
    // This field takes a decimal point. DBEdit6 does not: confirmAfterRefusedFieldDoesNothing
    // expects it to refuse "1.5" and accept "1,5".
    j.digita(j->DBEdit9, "2.5");
    j.digita(j->DBEdit8, "4");
    // Digits in the order day, month, two-digit year: 311227 is stored as 31 December 2027.
    j.digita(j->DBEdit19, "311227");
    j.digita(j->DBEdit1, "AZUL");
    j.ativa();
    j->DBComboBox1->setFocus();
    j->DBComboBox1->setCurrentIndex(0);
    ts::leaveTo(j->DBEdit3);
    QString dataProposta;
    env.door().onModal("FormEstIni", [&](QDialog& d) {
        // The proposed date is read before the helper confirms the window. The captured locals are
        // still alive, since the handler runs inside the click on BitBtn1 below.
        dataProposta = static_cast<TFormEstIni&>(d).MaskEdit1->text();
        estoqueInicial("12.5")(d);
    });
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals, QStringList{"FormEstIni"});
    QCOMPARE(dataProposta, QString("15/06/26"));

    const auto logs = ts::rows("SELECT HISTORICO, USUARIO FROM LOGS");
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(), QString("Alt/Cad Produto PARAFUSO"));
    QCOMPARE(logs[0][1].toString(), QString("TOLVARO"));

    const auto p = ts::rows("SELECT NOME, UNIDADE, CUSTO, VALOR, VALIDADE, COR, CLASSE, ESTGERAL FROM PRODUTOS "
                            "WHERE CODIGO = '000012'");
    QCOMPARE(p.size(), 1);
    QCOMPARE(p[0][0].toString(), QString("PARAFUSO"));
    QCOMPARE(p[0][1].toString(), QString("PC"));
    QCOMPARE(p[0][2].toDouble(), 2.5);
    QCOMPARE(p[0][3].toDouble(), 4.0);
    QCOMPARE(p[0][4].toDate(), QDate(2027, 12, 31));
    QCOMPARE(p[0][5].toString(), QString("AZUL"));
    QCOMPARE(p[0][6].toString(), QString("000003"));
    // The quantity from the initial-stock window ends up in the product as well as in the
    // movement, and the two have to agree.
    QCOMPARE(p[0][7].toDouble(), 12.5);

    const auto e = ts::rows("SELECT CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, SDATA, VALOR FROM ESTFIC");
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0][0].toString(), QString("000012"));
    QCOMPARE(e[0][1].toDate(), QDate(2026, 6, 15));
    QCOMPARE(e[0][2].toString(), QString("Estoque Inicial"));
    QCOMPARE(e[0][3].toDouble(), 12.5);
    // An initial stock is purely incoming, so the outgoing quantity, its date and the value stay
    // null and not zero.
    QVERIFY(e[0][4].isNull());
    QVERIFY(e[0][5].isNull());
    QVERIFY(e[0][6].isNull());

    QCOMPARE(ProdutoNovo, QString("N"));
    QCOMPARE(j->LabelEstoque->text(), QString("12,5"));
    // The margin is taken on the cost: (4 - 2.5) / 2.5 = 0.6, shown as 60,0%.
    QCOMPARE(j->LabelMargem->text(), QString("60,0%"));
    QCOMPARE(j->DBEdit9->text(), QString("2,50"));
    // The confirmation also reloads the product list; deleteRemovesMovementsAndProductOnly shows
    // that a deletion does not.
    QCOMPARE(j->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(j->DBGrid1->cellText(0, 0), QString("000012"));
}

void TstProdutos::confirmExisting_data()
{
    QTest::addColumn<bool>("hasStock");
    QTest::newRow("stored quantity") << true;
    // A null quantity sets off the initial-stock question, whether or not the product is new. A
    // stored one, even for an old product, leaves the stock alone.
    QTest::newRow("quantity never set") << false;
}

void TstProdutos::confirmExisting()
{
    QFETCH(bool, hasStock);
    ts::Env env;
    env.createModules();
    produto(1, "000012", "VELHO", hasStock ? QVariantMap{{"ESTGERAL", 3.0}} : QVariantMap{});
    Janela j;
    QCOMPARE(j->Edit1->text(), QString("000012"));   // the first product is loaded on opening
    j.digita(j->DBEdit2, "NOVO");
    // Registered for the null case alone. If the window opened for the product with stock, it
    // would come unannounced and the modal count below would not be 0.
    if (!hasStock)
        env.door().onModal("FormEstIni", estoqueInicial("7"));
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals.size(), hasStock ? 0 : 1);
    QCOMPARE(campo("NOME", "000012").toString(), QString("NOVO"));
    QCOMPARE(campo("ESTGERAL", "000012").toDouble(), hasStock ? 3.0 : 7.0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), hasStock ? 0 : 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE HISTORICO = 'Alt/Cad Produto NOVO'").toInt(), 1);
}

// The stock an initial-stock entry puts on hand is worth the product's cost: MEDIO starts there,
// and the next entry's average weighs it so.
void TstProdutos::initialStockHoldsItsCostInTheAverage()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "AGUA", {{"CUSTO", 0.35}});
    Janela j;
    // The quantity is 500 and CUSTO is 0.35, so MEDIO has to start at 0.35 although nothing typed
    // in the window mentions a cost.
    env.door().onModal("FormEstIni", estoqueInicial("500"));
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("ESTGERAL", "000012").toDouble(), 500.0);
    QCOMPARE(campo("MEDIO", "000012").toDouble(), 0.35);
    DadosLancamento d;
    d.codigo = "000012";
    d.lote = "0";
    d.data = "10/06/26";
    // The final average shows that this movement takes 37 out, leaving 463 of the 500. It goes out
    // at the current average and so does not change it.
    d.codMovimento = "0";
    d.quantidade = "37";
    d.custo = "0,35";
    d.estoqueMostrado = "500";
    d.operador = "TOLVARO";
    QCOMPARE(Lancamento(env.conn(), d).situacao, ResultadoLancamento::Lancado);
    d.codMovimento = "2";
    d.quantidade = "200";
    d.custo = "0,40";
    QCOMPARE(Lancamento(env.conn(), d).situacao, ResultadoLancamento::Lancado);
    // Weighted over the stock on hand: (463 * 0.35 + 200 * 0.40) / 663 = 242.05 / 663 = 0.365083.
    // The field estoqueMostrado still says 500 on the second entry, so the weight comes from the
    // stored quantity. Six decimals avoid comparing the rounding of doubles.
    QCOMPARE(QString::number(campo("MEDIO", "000012").toDouble(), 'f', 6), QString("0.365083"));
}

void TstProdutos::confirmFailedPostKeepsTyped()
{
    ts::Env env;
    env.createModules();
    // ESTGERAL is filled to keep the initial-stock window out of this test, so the product's own
    // post is the single thing that can fail.
    produto(1, "000012", "VELHO", {{"ESTGERAL", 1.0}});
    falha("PRODUTOS", "BEFORE UPDATE");
    Janela j;
    j.digita(j->DBEdit2, "NOVO NOME");
    ts::click(j->BitBtn1);
    QCOMPARE(soErrosDoBanco(env, 1), QString());
    // The log row was written first; the product keeps what was typed, unstored.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE HISTORICO = 'Alt/Cad Produto NOVO NOME'").toInt(), 1);
    QCOMPARE(campo("NOME", "000012").toString(), QString("VELHO"));
    QCOMPARE(j->DBEdit2->text(), QString("NOVO NOME"));
    // The dataset has to stay in edit state after the refusal. Going back to browsing would lose
    // the typed name, and the second confirmation would have nothing to store.
    QCOMPARE(j->TabProd.state(), pf::DataSet::State::Edit);
    // Once the fault is gone the same confirmation stores it.
    ts::exec("DROP TRIGGER T_FALHA");
    // The failures of the provoked error are cleared, so that the check after the second click
    // judges that click alone.
    env.door().failures.clear();
    env.door().messages.clear();
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("NOME", "000012").toString(), QString("NOVO NOME"));
}

void TstProdutos::initialStock_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<double>("quantity");
    // Nothing is typed, so the proposed 0 is stored. That still counts as an answer: a movement of
    // zero is written.
    QTest::newRow("close box at once") << QString() << false << 0.0;
    QTest::newRow("point becomes comma") << "2.5" << true << 2.5;
    // Negative quantities are accepted and recorded as a negative ENTRADA, not as a SAIDA.
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("typed then close box") << "4" << false << 4.0;
}

void TstProdutos::initialStock()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(double, quantity);
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    QString mostrado;
    env.door().onModal("FormEstIni", [&](QDialog& d) {
        auto& e = static_cast<TFormEstIni&>(d);
        QCOMPARE(e.windowTitle(), QString("Estoque Inicial"));
        QCOMPARE(e.Edit2->text(), QString("0"));
        estoqueInicial(typed, confirm)(d);
        // Read after the helper has confirmed or closed the window, to catch the text as the
        // window left it: "2.5" has become "2,5".
        mostrado = e.Edit2->text();
    });
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    if (typed.contains('.'))
        QCOMPARE(mostrado, QString(typed).replace('.', ','));
    QCOMPARE(campo("ESTGERAL", "000005").toDouble(), quantity);
    const auto e = ts::rows("SELECT ENTRADA, DATA, HISTORICO FROM ESTFIC WHERE CODIGO = '000005'");
    // This count carries the zero case. A null ESTGERAL also converts to 0.0, so the comparison
    // above could not tell "stored as zero" from "not stored".
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0][0].toDouble(), quantity);
    QCOMPARE(e[0][1].toDate(), QDate(2026, 6, 15));
    QCOMPARE(e[0][2].toString(), QString("Estoque Inicial"));
}

void TstProdutos::initialStockNotANumberAsksAgain()
{
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    env.door().expectMessage("    valor tem quer ser numerico      ");
    // Handlers are used in the order registered. The first quantity is refused with the message
    // and the window opens again for the second, so two modals appear but a single movement of 1
    // is stored.
    env.door().onModal("FormEstIni", estoqueInicial("abc"));
    env.door().onModal("FormEstIni", estoqueInicial("1"));
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals.size(), 2);
    QCOMPARE(campo("ESTGERAL", "000005").toDouble(), 1.0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 1);
}

void TstProdutos::initialStockDateRemembered()
{
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("1");
    env.door().onModal("FormEstIni", [](QDialog& d) {
        auto& e = static_cast<TFormEstIni&>(d);
        ts::typeInto(e.Edit2, "2");
        // The old date is selected and overwritten with digits alone; the mask supplies the
        // separators, so 010226 reads 01/02/26.
        e.MaskEdit1->setFocus();
        e.MaskEdit1->selectAll();
        QTest::keyClicks(e.MaskEdit1, "010226");
        ts::click(e.BitBtn3);
    });
    ts::click(j->BitBtn1);
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("2");
    QString proposta;
    env.door().onModal("FormEstIni", [&](QDialog& d) {
        proposta = static_cast<TFormEstIni&>(d).MaskEdit1->text();
        estoqueInicial("3")(d);
    });
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    // The date used for product 1 is proposed for product 2, which spares retyping it while
    // entering a series of products.
    QCOMPARE(proposta, QString("01/02/26"));
    const auto r = ts::rows("SELECT CODIGO, DATA FROM ESTFIC ORDER BY CODIGO");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][1].toDate(), QDate(2026, 2, 1));
    QCOMPARE(r[1][1].toDate(), QDate(2026, 2, 1));
    // A new opening of the product window proposes today again.
    Janela k;
    // The remembered date is a global, so it outlives the window. Opening another window has to
    // set it back to today.
    QCOMPARE(DataEstoqueInicial.date(), QDate(2026, 6, 15));
}

void TstProdutos::initialStockInvalidDateRefused()
{
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("1");
    bool ficouAberta = false;
    // The mask accepts the digits of 31 February; the refusal comes when the window is confirmed.
    env.door().expectMessage("'31/02/26' is not a valid date");
    env.door().onModal("FormEstIni", [&](QDialog& d) {
        auto& e = static_cast<TFormEstIni&>(d);
        ts::typeInto(e.Edit2, "6");
        e.MaskEdit1->setFocus();
        e.MaskEdit1->selectAll();
        QTest::keyClicks(e.MaskEdit1, "310226");
        ts::click(e.BitBtn3);
        // Noted before close(), because it must show that the refused date kept the window open
        // and not what the handler did next.
        ficouAberta = d.isVisible();
        d.close();
    });
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QVERIFY(ficouAberta);
    const auto r = ts::rows("SELECT ENTRADA, DATA FROM ESTFIC");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toDouble(), 6.0);
    // Closing after the refusal still stores the 6 typed, but with the proposed date of today in
    // place of the invalid one.
    QCOMPARE(r[0][1].toDate(), QDate(2026, 6, 15));
}

void TstProdutos::initialStockFaultLeavesNothing()
{
    ts::Env env;
    env.createModules();
    falha("ESTFIC", "BEFORE INSERT");
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    j.digita(j->DBEdit2, "ARRUELA");
    // Two answers are needed. The first stock write fails, the product itself is then posted, and
    // as its quantity is still null the window asks again.
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    ts::click(j->BitBtn1);
    env.door().messages.removeFirst();   // the creation question
    QCOMPARE(soErrosDoBanco(env, 2), QString());
    // Asked twice (the quantity is still empty), stored neither time; the typed name is stored.
    QCOMPARE(env.door().modals.size(), 2);
    // The movement and the product's quantity are written together or not at all: with the
    // movement refused, ESTGERAL must not hold the 5.
    QVERIFY(campo("ESTGERAL", "000005").isNull());
    QCOMPARE(campo("NOME", "000005").toString(), QString("ARRUELA"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 0);
}

void TstProdutos::initialStockProductFaultLeavesNothing()
{
    ts::Env env;
    env.createModules();
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    // Set up once the row exists, so the fault hits the confirmation and not the creation.
    falha("PRODUTOS", "BEFORE UPDATE");
    j.digita(j->DBEdit2, "ARRUELA");
    // One answer is enough here, against two in initialStockFaultLeavesNothing: the product's post
    // is refused as well, and the question does not come a second time.
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    ts::click(j->BitBtn1);
    env.door().messages.removeFirst();   // the creation question
    // The initial stock's write and then the confirmation's post are refused, each with its message.
    QCOMPARE(soErrosDoBanco(env, 2), QString());
    QCOMPARE(env.door().modals.size(), 1);
    QVERIFY(campo("ESTGERAL", "000005").isNull());
    QVERIFY(campo("NOME", "000005").isNull());
    // The fault is on PRODUTOS, not on ESTFIC, so an empty ESTFIC shows that the movement does not
    // survive the refusal of the product's update.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE HISTORICO = 'Alt/Cad Produto ARRUELA'").toInt(), 1);
    // What was typed stays in the window, still new: the next confirmation asks again.
    QCOMPARE(j->DBEdit2->text(), QString("ARRUELA"));
    // The flag stays "S" until a confirmation succeeds, so the retry below runs the whole path
    // again, question included.
    QCOMPARE(ProdutoNovo, QString("S"));
    ts::exec("DROP TRIGGER T_FALHA");
    env.door().failures.clear();
    env.door().messages.clear();
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("ESTGERAL", "000005").toDouble(), 5.0);
    QCOMPARE(campo("NOME", "000005").toString(), QString("ARRUELA"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 1);
}

void TstProdutos::deleteRemovesMovementsAndProductOnly()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    produto(2, "000013", "PORCA");
    movimento(1, "000012", QDate(2026, 1, 1), 5);
    movimento(2, "000012", QDate(2026, 2, 1), 6);
    movimento(3, "000013", QDate(2026, 2, 1), 7);
    // The supplier link, the kit line and the picture all refer to product 000012 and must outlive
    // it. The deletion covers the product and its movements and nothing more.
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (1, 10, '000012', 'FORN')");
    ts::exec("INSERT INTO KITPROD (ID, CODIGO, CODPROD, QUANT, NOME) VALUES (1, 'K1', '000012', 1, 'PARAFUSO')");
    QDir(env.dir()).mkpath("imagens");
    const QString foto = QDir(env.dir()).filePath("imagens/000012.jpg");
    {
        // The inner block closes the file before the window opens, so no handle from the test is
        // left on the picture during the deletion.
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    Janela j;
    QCOMPARE(j->Edit1->text(), QString("000012"));
    ts::leaveTo(j->DBEdit2);
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    ts::click(j->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages[0].caption, QString("Excluir"));
    // The default is No, although the script answers Yes: Enter pressed by habit must not delete.
    QCOMPARE(env.door().messages[0].defaultButton, QMessageBox::No);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = '000012'").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '000012'").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '000013'").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNEPROD").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM KITPROD").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 0);
    QVERIFY(QFile::exists(foto));
    QVERIFY(j->Edit1->text().isEmpty());
    QVERIFY(j->DBEdit2->text().isEmpty());
    // The list keeps showing it until the next confirmation.
    QCOMPARE(j->DBGrid1->model()->rowCount(), 2);
    // A confirmation with no product loaded writes only its log row.
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE HISTORICO = 'Alt/Cad Produto '").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QVERIFY(env.door().modals.isEmpty());
    QVERIFY(j->isVisible());
}

void TstProdutos::deleteAnsweredNoKeepsAll()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    movimento(1, "000012", QDate(2026, 1, 1), 5);
    Janela j;
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::No);
    ts::click(j->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 1);
    QCOMPARE(j->Edit1->text(), QString("000012"));
}

void TstProdutos::deleteFaultLeavesAll_data()
{
    QTest::addColumn<QString>("tabela");
    // The harder case: the movements have already been deleted when the product row is refused, so
    // they can be found again only if both deletions share one transaction.
    QTest::newRow("product row refused after its movements went") << "PRODUTOS";
    QTest::newRow("movement rows refused") << "ESTFIC";
}

void TstProdutos::deleteFaultLeavesAll()
{
    QFETCH(QString, tabela);
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    movimento(1, "000012", QDate(2026, 1, 1), 5);
    movimento(2, "000012", QDate(2026, 2, 1), 6);
    falha(tabela, "BEFORE DELETE");
    Janela j;
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    ts::click(j->SpeedButton3);
    // Drops the deletion question, leaving the trigger's message as the one that soErrosDoBanco
    // counts.
    env.door().messages.removeFirst();
    QCOMPARE(soErrosDoBanco(env, 1), QString());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 2);
    // The window must still show the product after the failure, in contrast to a successful
    // deletion, which empties it.
    QCOMPARE(j->Edit1->text(), QString("000012"));
    QCOMPARE(j->DBEdit2->text(), QString("PARAFUSO"));
}

void TstProdutos::stockLabelFollowsDateBounds()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    // Five movements around the two limits. Those of 1000 and 100 lie one day outside on either
    // side, while those dated 1 January 2001 and today are included.
    movimento(1, "000012", QDate(2000, 12, 31), 1000);   // before 2001
    movimento(2, "000012", QDate(2026, 6, 16), 100);     // tomorrow
    movimento(3, "000012", QDate(2001, 1, 1), 12);
    movimento(4, "000012", QDate(2026, 6, 15), 0.125);
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, SAIDA) VALUES (5, '000012', ?, 2)", {QDate(2026, 3, 1)});
    Janela j;
    // 12 + 0.125 - 2 = 10.125. Counting either outside row would add 1000 or 100, so the label
    // shows at once which limit moved.
    QCOMPARE(j->LabelEstoque->text(), QString("10,125"));
    produto(2, "000013", "SEM MOVIMENTO");
    j.codigo("13");
    QCOMPARE(j->LabelEstoque->text(), QString("0,0"));
}

void TstProdutos::costAndMarginLabels_data()
{
    QTest::addColumn<QVariant>("medio");
    QTest::addColumn<QVariant>("custo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("medioText");
    QTest::addColumn<QString>("margem");
    // A null that still carries the type double, so the parameter is bound as an empty number and
    // not as an untyped value.
    const QVariant nulo(QMetaType(QMetaType::Double));
    // The average is set right-aligned in 12 places: five blanks and seven characters here. The
    // margin is (15 - 10) / 10 = 50%.
    QTest::newRow("fifty percent") << QVariant(1234.5) << QVariant(10.0) << QVariant(15.0) << "     1234,50" << "50,0%";
    // A price below the cost gives a negative margin: (1 - 3) / 3 = -0.667, shown as -66,7%.
    QTest::newRow("negative margin") << QVariant(2.0) << QVariant(3.0) << QVariant(1.0) << "        2,00" << "-66,7%";
    // A cost of zero cannot be divided by, so the fixed text "0.0%" is expected. Empty values in
    // the next row count as zero and end the same way.
    QTest::newRow("zero cost") << QVariant(0.0) << QVariant(0.0) << QVariant(15.0) << "        0,00" << "0.0%";
    QTest::newRow("all empty") << nulo << nulo << nulo << "        0,00" << "0.0%";
    // The 12 places are a minimum: this figure takes 15 and is shown whole. Cost equals price, so
    // the margin is calculated and reads "0,0%" with a comma.
    QTest::newRow("long figure not cut") << QVariant(123456789012.0) << QVariant(2.0) << QVariant(2.0)
                                         << "123456789012,00" << "0,0%";
}

void TstProdutos::costAndMarginLabels()
{
    QFETCH(QVariant, medio);
    QFETCH(QVariant, custo);
    QFETCH(QVariant, valor);
    QFETCH(QString, medioText);
    QFETCH(QString, margem);
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO", {{"MEDIO", medio}, {"CUSTO", custo}, {"VALOR", valor}});
    Janela j;
    QCOMPARE(j->LabelMedio->text(), medioText);
    QCOMPARE(j->LabelMargem->text(), margem);
}

void TstProdutos::countLabelChangesOnCodeFocus()
{
    ts::Env env;
    env.createModules();
    for (int i = 1; i <= 42; ++i)
        produto(i, QString("%1").arg(i, 6, 10, QChar('0')), "P");
    Janela j;
    QCOMPARE(j->LabelTotal->text(), QString("Prod Cadastrado.:042"));
    j.ativa();
    // Opening the window enters the code field once, however the focus came to it.
    QCOMPARE(j->entradasNoCodigo(), 1);
    j->DBEdit2->setFocus();
    QApplication::processEvents();
    // Inserted behind the window's back. Moving between other fields must leave the count at 42;
    // entering the code field is what recounts.
    produto(99, "000999", "P");
    j->DBEdit3->setFocus();
    QApplication::processEvents();
    QCOMPARE(j->LabelTotal->text(), QString("Prod Cadastrado.:042"));
    j->Edit1->setFocus();
    QApplication::processEvents();
    QCOMPARE(j->LabelTotal->text(), QString("Prod Cadastrado.:043"));
    // The counter guards against the code field's entry code running twice for one arrival of the
    // focus, for instance once on showing and again on activating the window.
    QCOMPARE(j->entradasNoCodigo(), 2);
    TS_VERIFY_DOOR(env);
}

void TstProdutos::pickerLoadsChosenProduct()
{
    ts::Env env;
    env.createModules();
    produto(1, "000001", "ALFA");
    produto(2, "000002", "BETA");
    Janela j;
    env.door().onModal("FormLcPro", [](QDialog& d) {
        // Typing "bet" is enough to put the list on BETA, so the search ignores case. Closing the
        // picker takes the current row without any further choice.
        ts::typeInto(ts::child<QLineEdit>(&d, "Edit1"), "bet");
        d.close();
    });
    ts::click(j->SpeedButton2);
    TS_VERIFY_DOOR(env);
    QCOMPARE(j->Edit1->text(), QString("000002"));
    QCOMPARE(j->DBEdit2->text(), QString("BETA"));
    QVERIFY(!j->BitBtn5->isEnabled());
    // The shared product table in Tabela has to follow the window's own choice, as it is a
    // separate dataset from the window's TabProd.
    QCOMPARE(Tabela->TabProd.fieldByName("CODIGO").asString(), QString("000002"));
    // A picker closed on an empty list loads nothing.
    env.door().onModal("FormLcPro", [](QDialog& d) {
        ts::typeInto(ts::child<QLineEdit>(&d, "Edit1"), "ZZZ");
    });
    ts::click(j->SpeedButton2);
    TS_VERIFY_DOOR(env);
    QVERIFY(j->Edit1->text().isEmpty());
    QVERIFY(j->DBEdit2->text().isEmpty());
}

void TstProdutos::productListLoadsRow()
{
    ts::Env env;
    env.createModules();
    produto(1, "000001", "ALFA");
    produto(2, "000002", "BETA");
    Janela j;
    QCOMPARE(j->DBGrid1->model()->rowCount(), 2);
    j->DBGrid1->setFocus();
    QTest::keyClick(j->DBGrid1, Qt::Key_Down);
    QCOMPARE(j->Edit1->text(), QString("000001"));   // the arrows only move the cursor
    // A key other than the arrows loads the row under the cursor and sends the focus to DBEdit1.
    QTest::keyClick(j->DBGrid1, Qt::Key_A);
    QApplication::processEvents();
    TS_VERIFY_DOOR(env);
    QCOMPARE(j->Edit1->text(), QString("000002"));
    QCOMPARE(j->DBEdit2->text(), QString("BETA"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->DBEdit1));
}

void TstProdutos::cloneCopiesListedColumns()
{
    ts::Env env;
    env.createModules();
    // Besides the columns to be copied, the source fills others such as MINIMO, IPI, ESTGERAL and
    // MEDIO. A clone that takes too much is caught just as one that takes too little.
    const QVariantMap fonte{{"REFERENCIA", "REF-1"}, {"CLASSE", "000003"}, {"UNIDADE", "PC"}, {"FORNECEDOR", 10},
                            {"IMPFISCAL", "1700"}, {"LOCACAO", "A-001"}, {"CUSTO", 2.5}, {"VALOR", 4.0},
                            {"COR", "AZUL"}, {"GARANTIA", "MARCA X"}, {"NUMERO", "12"},
                            {"VALIDADE", QDate(2027, 1, 31)}, {"MINIMO", 5.0}, {"MAXIMO", 50.0}, {"IPI", 10.0},
                            {"MEMO", "OBS"}, {"NCM", "12345678"}, {"EXTENDIDA", "DESCRICAO"}, {"ESTGERAL", 9.0},
                            {"MEDIO", 2.2}, {"TIPO", "X"}};
    produto(1, "000012", "PARAFUSO", fonte);
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("20");
    const int id = campo("ID", "000020").toInt();
    QVERIFY(j->BitBtn5->isEnabled());
    env.door().onModal("InputBox", [](QDialog& d) {
        auto& caixa = static_cast<QInputDialog&>(d);
        QCOMPARE(caixa.windowTitle(), QString("Clonar Codigo"));
        QCOMPARE(caixa.labelText(), QString("Digiteo Codigo a ser clonado.."));
        QVERIFY(caixa.textValue().isEmpty());
        // The blanks around the code are dropped before the search, but the zeros are needed:
        // cloneNeedsStoredCode shows that "12" finds nothing.
        caixa.setTextValue(" 000012 ");
        caixa.accept();
    });
    ts::click(j->BitBtn5);
    TS_VERIFY_DOOR(env);
    const QStringList copiadas{"NOME", "REFERENCIA", "CLASSE", "UNIDADE", "FORNECEDOR", "IMPFISCAL", "LOCACAO",
                               "CUSTO", "VALOR", "COR", "GARANTIA", "NUMERO", "VALIDADE"};
    // The column list comes from the database's system table, so a column added to PRODUTOS later
    // is checked without touching this test. TRIM removes the padding of the system names.
    const auto colunas = ts::rows("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PRODUTOS'");
    // Without this check an empty list would skip the loop and let the test pass with nothing
    // compared.
    QVERIFY(colunas.size() > 20);
    for (const auto& c : colunas) {
        const QString n = c[0].toString();
        if (n == "COMPL")
            continue;
        const QVariant v = campo(n, "000020");
        if (n == "ID")
            QCOMPARE(v.toInt(), id);
        else if (n == "CODIGO")
            QCOMPARE(v.toString(), QString("000020"));
        else if (copiadas.contains(n))
            QVERIFY2(v == campo(n, "000012"), qPrintable(n));
        else
            QVERIFY2(v.isNull(), qPrintable(n + " was copied"));
    }
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 0);
    QCOMPARE(j->DBEdit2->text(), QString("PARAFUSO"));
    QCOMPARE(j->focusWidget(), static_cast<QWidget*>(j->DBEdit15));
}

void TstProdutos::cloneNeedsStoredCode()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("20");
    env.door().onModal("InputBox", [](QDialog& d) {
        // The clone box does not complete the code as the code field does, so "12" does not find
        // 000012. Nothing is copied, and no message is expected.
        static_cast<QInputDialog&>(d).setTextValue("12");
        static_cast<QInputDialog&>(d).accept();
    });
    ts::click(j->BitBtn5);
    TS_VERIFY_DOOR(env);
    QVERIFY(campo("NOME", "000020").isNull());
    QVERIFY(j->DBEdit2->text().isEmpty());
}

void TstProdutos::cloneEmptySourceValueKeepsColumn_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QVariant>("esperado");
    QTest::newRow("CUSTO") << "CUSTO" << "3,5" << QVariant(3.5);
    QTest::newRow("VALOR") << "VALOR" << "7" << QVariant(7.0);
    QTest::newRow("VALIDADE") << "VALIDADE" << "311227" << QVariant(QDate(2027, 12, 31));
}

// A value of the source that does not convert back (an empty one) leaves the column as typed.
void TstProdutos::cloneEmptySourceValueKeepsColumn()
{
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QVariant, esperado);
    ts::Env env;
    env.createModules();
    // The source has neither cost, price nor validity, so each row of the data tests one empty
    // source column against a typed value.
    produto(1, "000012", "FONTE", {{"UNIDADE", "KG"}});
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("20");
    const QMap<QString, QWidget*> campos{{"CUSTO", j->DBEdit9}, {"VALOR", j->DBEdit8}, {"VALIDADE", j->DBEdit19}};
    j.digita(campos.value(coluna), digitado);
    env.door().onModal("InputBox", [](QDialog& d) {
        static_cast<QInputDialog&>(d).setTextValue("000012");
        static_cast<QInputDialog&>(d).accept();
    });
    ts::click(j->BitBtn5);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("NOME", "000020").toString(), QString("FONTE"));
    // KG reaches the new product, which proves that the clone really ran and that the kept value
    // is not just the result of a search without a match.
    QCOMPARE(campo("UNIDADE", "000020").toString(), QString("KG"));
    const QVariant v = campo(coluna, "000020");
    if (esperado.typeId() == QMetaType::QDate)
        QCOMPARE(v.toDate(), esperado.toDate());
    else
        QCOMPARE(v.toDouble(), esperado.toDouble());
}

// Esc closes the window like its close box: a typed code is not looked up.
void TstProdutos::escapeClosesWithoutLookup()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO");
    Janela j;
    // No answer is registered for the creation question. If Esc let the lookup run, the question
    // would come unannounced and the door's check would fail.
    ts::typeInto(j->Edit1, "99");
    QTest::keyClick(j->Edit1, Qt::Key_Escape);
    QApplication::processEvents();
    TS_VERIFY_DOOR(env);
    QVERIFY(!j->isVisible());
    // Both datasets of the window have to be closed along with it, even when it is left by Esc.
    QVERIFY(!j->TabProd.isActive());
    QVERIFY(!j->GridProduto.isActive());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
}

void TstProdutos::numbering_data()
{
    // The proposal is the largest code that reads as a 32-bit number, plus one. Codes that do not
    // read so are passed over, and the count starts from zero.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("no numeric code") << QStringList{"ABC"} << "000001";
    QTest::newRow("empty register") << QStringList{} << "000001";
    QTest::newRow("after the largest") << QStringList{"000007", "000012", "ABC"} << "000013";
    QTest::newRow("beyond 32 bits skipped") << QStringList{"2147483648", "000005"} << "000006";
    // -3 + 1 would give -2, but the largest is never taken below zero, so the proposal is 000001.
    QTest::newRow("negative only") << QStringList{"-000003"} << "000001";
    // Stored codes are read by the same rule as typed ones: X10 is 16, which beats 5 and gives 17.
    QTest::newRow("hexadecimal reads") << QStringList{"X10", "000005"} << "000017";
}

void TstProdutos::numbering()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    ts::Env env;
    env.createModules();
    for (int i = 0; i < codes.size(); ++i)
        produto(i + 1, codes[i], "P");
    Janela j;
    ts::click(j->SpeedButton6);
    TS_VERIFY_DOOR(env);
    QCOMPARE(j->Edit1->text(), proposal);
    QVERIFY(j->LabelMedio->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->Edit1));
    // The number is a proposal and nothing is reserved for it. The row appears after the field is
    // left and the question answered, as checked below.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), codes.size());
    // Leaving the field offers the creation of the proposal.
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    ts::leaveTo(j->DBEdit2);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = ?", {proposal}).toInt(), 1);
}

void TstProdutos::supplierGridTakesSupplier()
{
    ts::Env env;
    env.createModules();
    // 36 characters on purpose: the link keeps the first 30, "FORNECEDOR DE NOME MUITO COMPR".
    const QString longo = "FORNECEDOR DE NOME MUITO COMPRIDO 35";
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 10, ?)", {longo});
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (2, 20, 'SEGUNDO')");
    produto(1, "000012", "PARAFUSO", {{"ESTGERAL", 1.0}});
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (100, 20, '000012', 'SEGUNDO')");
    Janela j;
    QCOMPARE(j->ComboBox2->count(), 1);
    QCOMPARE(j->ComboBox2->currentText(), QString("SEGUNDO"));
    QVERIFY(!j->DBGrid2->isVisible());
    // Called and left without moving: the first supplier of the register.
    ts::click(j->SpeedButton9);
    QVERIFY(j->DBGrid2->isVisible());
    QVERIFY(j->DBGrid2->hasFocus());
    // Leaving the grid is itself the choice: the current row is linked, even if the cursor was
    // never moved.
    ts::leaveTo(j->DBEdit4);
    TS_VERIFY_DOOR(env);
    QVERIFY(!j->DBGrid2->isVisible());
    const auto r = ts::rows("SELECT FORNE, PROD, NOME, ID FROM FORNEPROD WHERE FORNE = 10");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][1].toString(), QString("000012"));
    QCOMPARE(r[0][2].toString(), longo.left(30));
    // The link's ID comes from the generator FORPROD; the read with step 0 returns the value just
    // used.
    QCOMPARE(r[0][3].toInt(), ts::scalar("SELECT GEN_ID(FORPROD, 0) FROM GeraID").toInt());
    QCOMPARE(j->ComboBox2->count(), 2);
    // The default supplier is a pending change of the product.
    QVERIFY(campo("FORNECEDOR", "000012").isNull());
    // The link is stored at once, but the default supplier waits in the dataset until the product
    // is confirmed. That is why the table still shows null while TabProd holds 10.
    QCOMPARE(j->TabProd.fieldByName("FORNECEDOR").asInteger(), 10);
    // A supplier already linked: no second link, but it becomes the default.
    ts::click(j->SpeedButton9);
    QTest::keyClick(j->DBGrid2, Qt::Key_Down);
    QTest::keyClick(j->DBGrid2, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->DBEdit4));
    QVERIFY(!j->DBGrid2->isVisible());
    // Still two links, the seeded one and the one for supplier 10. Choosing a linked supplier must
    // not add a duplicate.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNEPROD").toInt(), 2);
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("FORNECEDOR", "000012").toInt(), 20);
}

void TstProdutos::oldDatabaseFieldWidths()
{
    ts::Env env(false);
    // The columns have to be added before the modules and the window are created, since the
    // window's fields take their lengths from the table.
    AdicionaColunasFaltantes(env.conn());
    env.createModules();
    produto(1, "000012", "PARAFUSO", {{"ESTGERAL", 1.0}});
    Janela j;
    QCOMPARE(j->DBEdit10->maxLength(), 8);
    QCOMPARE(j->DBEdit7->maxLength(), 60);
    // Ten characters for a field of 8 and seventy for one of 60. The edit box stops the surplus,
    // so the post goes through without a message from the database.
    j.digita(j->DBEdit10, "1234567890");
    j.digita(j->DBEdit7, QString(70, 'D'));
    ts::click(j->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("NCM", "000012").toString(), QString("12345678"));
    QCOMPARE(campo("EXTENDIDA", "000012").toString(), QString(60, 'D'));
}

void TstProdutos::enterMovesAlongTheFields()
{
    ts::Env env;
    env.createModules();
    Operador = "TOLVARO";
    produto(1, "000012", "PARAFUSO", {{"ESTGERAL", 1.0}});
    produto(2, "000013", "PORCA", {{"ESTGERAL", 1.0}});
    Janela j;
    // Asks again at each call, because every Enter changes the answer. The window's own
    // focusWidget() is used, which does not need the window to be active.
    auto foco = [&] { return j->focusWidget(); };
    ts::typeInto(j->Edit1, "13");
    QTest::keyClick(j->Edit1, Qt::Key_Return);
    QCOMPARE(foco(), static_cast<QWidget*>(j->DBEdit15));
    QCOMPARE(j->DBEdit2->text(), QString("PORCA"));
    QTest::keyClick(j->DBEdit15, Qt::Key_Return);
    // An editable combo box passes the focus on to its inner line edit, so either of the two
    // counts as being on the class field.
    QVERIFY(foco() == j->DBComboBox1 || foco() == j->DBComboBox1->lineEdit());
    QTest::keyClick(foco(), Qt::Key_Return);
    QCOMPARE(foco(), static_cast<QWidget*>(j->DBEdit2));
    // The order of this list is the expected route of the Enter key and has to change with the
    // window's. It does not follow the numbers in the names.
    const QList<QWidget*> resto{j->DBEdit7, j->DBEdit1, j->DBEdit10, j->DBEdit4, j->DBEdit11, j->DBEdit5,
                                j->DBEdit12, j->DBEdit6, j->DBEdit14, j->DBEdit17, j->DBEdit16, j->DBEdit19,
                                j->DBEdit18, j->DBEdit9, j->DBEdit8, j->DBEdit3, j->BitBtn1};
    for (QWidget* w : resto) {
        QTest::keyClick(foco(), Qt::Key_Return);
        QCOMPARE(foco(), w);
    }
    // Enter on the button confirms.
    QTest::keyClick(j->BitBtn1, Qt::Key_Return);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS WHERE HISTORICO = 'Alt/Cad Produto PORCA'").toInt(), 1);
}

void TstProdutos::numberFieldRefusesText()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO", {{"CUSTO", 2.0}, {"ESTGERAL", 1.0}});
    Janela j;
    QCOMPARE(j->DBEdit9->text(), QString("2,00"));
    env.door().expectMessage("'abc' is not a valid floating point value");
    j.ativa();
    ts::typeInto(j->DBEdit9, "abc");
    ts::leaveTo(j->DBEdit3);
    TS_VERIFY_DOOR(env);
    // The focus goes back to the refused field, and the dataset keeps the former 2.0, so a bad
    // text cannot be posted by moving on.
    QCOMPARE(j->focusWidget(), static_cast<QWidget*>(j->DBEdit9));
    QCOMPARE(j->TabProd.fieldByName("CUSTO").asFloat(), 2.0);
}

void TstProdutos::newButtonEmptiesTheCode()
{
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO", {{"MEDIO", 2.0}});
    Janela j;
    QCOMPARE(j->LabelMedio->text().trimmed(), QString("2,00"));
    ts::click(j->SpeedButton1);
    QVERIFY(j->Edit1->text().isEmpty());
    // The new button blanks the label entirely, unlike a refused creation, which leaves it at
    // 0,00.
    QVERIFY(j->LabelMedio->text().isEmpty());
    QCOMPARE(j->focusWidget(), static_cast<QWidget*>(j->Edit1));
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::No);
    ts::typeInto(j->Edit1, "77");
    ts::leaveTo(j->DBEdit2);
    TS_VERIFY_DOOR(env);
}

void TstProdutos::cloneCopiesDatesAndFiguresAsValues_data()
{
    QTest::addColumn<QDate>("validade");
    QTest::addColumn<double>("custo");
    QTest::addColumn<int>("forne");
    // Years outside the present century's first half show whether the date passes through a text
    // with a two-digit year, where 2090 and 1960 could change century.
    QTest::newRow("2090") << QDate(2090, 5, 5) << 2.5 << 10;
    // More decimals than the two shown in the cost field, so copying the displayed text instead of
    // the value would lose them. The row after it does the same with a very small figure.
    QTest::newRow("1960") << QDate(1960, 1, 1) << 1234567.891234 << 7;
    QTest::newRow("2026") << QDate(2026, 2, 28) << 0.000125 << 2147483647;
}

void TstProdutos::cloneCopiesDatesAndFiguresAsValues()
{
    QFETCH(QDate, validade);
    QFETCH(double, custo);
    QFETCH(int, forne);
    ts::Env env;
    env.createModules();
    produto(1, "000012", "PARAFUSO", {{"VALIDADE", validade}, {"CUSTO", custo}, {"VALOR", custo * 3}, {"FORNECEDOR", forne}});
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("20");
    env.door().onModal("InputBox", [](QDialog& d) {
        static_cast<QInputDialog&>(d).setTextValue("000012");
        static_cast<QInputDialog&>(d).accept();
    });
    ts::click(j->BitBtn5);
    TS_VERIFY_DOOR(env);
    QCOMPARE(campo("VALIDADE", "000020").toDate(), validade);
    QCOMPARE(campo("CUSTO", "000020").toDouble(), custo);
    QCOMPARE(campo("VALOR", "000020").toDouble(), custo * 3);
    QCOMPARE(campo("FORNECEDOR", "000020").toInt(), forne);
}

// "Confirme" clicked while a field holds a text it refuses: the refusal once, nothing else.
void TstProdutos::confirmAfterRefusedFieldDoesNothing()
{
    ts::Env env;
    env.createModules();
    Operador = "TOLVARO";
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    j.digita(j->DBEdit2, "ARRUELA");
    j.ativa();
    ts::typeInto(j->DBEdit6, "1.5");
    env.door().expectMessage("'1.5' is not a valid floating point value");
    // The mouse press takes the focus from DBEdit6, and this sets off the refusal. The same click
    // must then not go on to confirm.
    QTest::mouseClick(j->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    TS_VERIFY_DOOR(env);
    // The creation question and one refusal. A third message would mean that the text was checked
    // a second time by the confirmation.
    QCOMPARE(env.door().messages.size(), 2);
    QVERIFY(env.door().modals.isEmpty());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 0);
    QCOMPARE(j->focusWidget(), static_cast<QWidget*>(j->DBEdit6));
    QVERIFY(campo("IPI", "000005").isNull());
    // Put right, the same click confirms.
    ts::typeInto(j->DBEdit6, "1,5");
    env.door().onModal("FormEstIni", estoqueInicial("3"));
    QTest::mouseClick(j->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().modals, QStringList{"FormEstIni"});
    QCOMPARE(campo("IPI", "000005").toDouble(), 1.5);
    QCOMPARE(campo("ESTGERAL", "000005").toDouble(), 3.0);
    // One row for two clicks: the refused one must leave no trace in the log, which is otherwise
    // written before the product is stored.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 1);
}

// The initial stock fails: the texts typed into the fields, left or not, stay on screen and
// are stored by the confirmation's own post.
void TstProdutos::failedInitialStockKeepsTypedTexts()
{
    ts::Env env;
    env.createModules();
    falha("ESTFIC", "BEFORE INSERT");
    Janela j;
    env.door().expectMessage("Produto nao Localizado, Cadastra?", QMessageBox::Yes);
    j.codigo("5");
    j.digita(j->DBEdit2, "ARRUELA");
    j.ativa();
    ts::typeInto(j->DBEdit11, "5");
    // Typing here takes the focus out of DBEdit11, and the next line does the same to DBEdit5. Two
    // texts are thus already handed over and the third is still in its field when the confirmation
    // starts.
    ts::typeInto(j->DBEdit5, "50");
    ts::typeInto(j->DBEdit12, "1700");   // still in the field
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    env.door().onModal("FormEstIni", estoqueInicial("5"));
    ts::click(j->BitBtn1);
    env.door().messages.removeFirst();   // the creation question
    QCOMPARE(soErrosDoBanco(env, 2), QString());
    // A refused stock write must not reload the product, which would replace these texts with the
    // stored nulls.
    QCOMPARE(j->DBEdit11->text(), QString("5"));
    QCOMPARE(j->DBEdit5->text(), QString("50"));
    QCOMPARE(j->DBEdit12->text(), QString("1700"));
    QCOMPARE(j->DBEdit2->text(), QString("ARRUELA"));
    QCOMPARE(campo("NOME", "000005").toString(), QString("ARRUELA"));
    // The confirmation posts the product between the two stock questions, so the typed values are
    // stored although no stock could be entered.
    QCOMPARE(campo("MINIMO", "000005").toDouble(), 5.0);
    QCOMPARE(campo("MAXIMO", "000005").toDouble(), 50.0);
    QCOMPARE(campo("IMPFISCAL", "000005").toString(), QString("1700"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstProdutos)
#include "tst_produtos.moc"
