/*
 * Drives the client window and the client search with typed keys and clicks, then checks the
 * widgets and the CLIENTES rows read back by SQL. Each test builds its own ts::Env and calls
 * createModules first, then writes the rows it needs through tabela, and only then opens a window,
 * so the rows are there when it loads. A message or modal window is announced to env.door() before
 * the action that raises it, because the answer is needed while that action is still running. The
 * search returns the chosen code through the global CodigoSelecionado, which the client window's
 * "Localizar" test also reads.
 */
#include "CadastroTeste.h"
#include "core/Estado.h"
#include "registers/UnitBusca.h"
#include "registers/UnitCliente.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The client window and the client search, through the real windows.
class TstClientes : public QObject {
    Q_OBJECT
private slots:
    void opensOnLowestCodeWithCount();
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs the test once for
    // each row, so the two must be renamed together.
    void buttonTexts_data();
    void buttonTexts();
    void fieldLabelsInEnterOrder();
    void enterInCodeLooksUpAndGoesToName();
    void newCodeYesCreatesRowAtOnce();
    void newCodeNoEmptiesField();
    void zeroIsLookedUpLikeAnyCode();
    void notANumberClosesWindow_data();
    void notANumberClosesWindow();
    void confirmStoresCapitalsAndFoneInFax();
    void excluirAsksAndDeletes_data();
    void excluirAsksAndDeletes();
    void closingDiscardsUnpostedEdit();
    void failedConfirmKeepsTypedData();
    void failedDeleteKeepsClient();
    void searchMovesInCodeOrder_data();
    void searchMovesInCodeOrder();
    void searchTypingReplacesOpeningBlank();
    void searchHandsBackOnEveryClose_data();
    void searchHandsBackOnEveryClose();
    void localizarShowsChosenClient();
};

namespace {

// The generator's name is not the table's name. Since insere moves it past each seeded ID, a row
// the window creates later gets an ID that no seeded row holds.
const regtest::Tabela tabela{QStringLiteral("CLIENTES"), QStringLiteral("CLIENTE")};

using regtest::campo;

} // namespace

void TstClientes::opensOnLowestCodeWithCount()
{
    // Declared before the window, so it is destroyed after it; the other tests keep the same
    // order.
    ts::Env env;
    env.createModules();
    // The higher code gets the lower ID and is written first, so opening on 4 can only come from
    // ordering by CODIGO.
    tabela.insere(1, 9, "NOVE");
    tabela.insere(2, 4, "QUATRO");
    auto w = regtest::abre<TFormCliente>();
    QCOMPARE(w->windowTitle(), QString(".:  Cadastro de Cliente  :."));
    // The code is shown padded with zeros to six digits, so 4 reads "000004".
    QCOMPARE(w->Edit1->text(), QString("000004"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("QUATRO"));
    QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));
    ts::click(w->SpeedButtonUltimo);
    QCOMPARE(w->Edit1->text(), QString("000009"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("NOVE"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::buttonTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("Novo") << "SpeedButton1" << "Novo" << "Click aqui para inserir novo cliente";
    QTest::newRow("Alterar") << "SpeedButton2" << "Alterar" << "";
    QTest::newRow("Excluir") << "SpeedButton3" << "Excluir" << "Click aqui para deletar o cliente";
    QTest::newRow("Localizar") << "SpeedButton4" << "Localizar" << "Localiza cliente pelo Nome";
    QTest::newRow("Retornar") << "SpeedButton7" << "Retornar" << "";
    QTest::newRow("Procura") << "BitBtn2" << "Procura" << "";
    // The blank at the end of the tip counts, as the texts are compared exactly.
    QTest::newRow("Confirma") << "BitBtn1" << "Confirma / Alterar" << "Confirma ";
}

void TstClientes::buttonTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    ts::Env env;
    env.createModules();
    auto w = regtest::abre<TFormCliente>();
    // Finds the button by its object name, so the names in the rows must match the object names
    // set by the window. The check below ends the row before a null pointer is used.
    auto* b = w->findChild<QPushButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QCOMPARE(b->text(), text);
    QCOMPARE(b->toolTip(), tip);
    TS_VERIFY_DOOR(env);
}

// Each bound field under its caption, in the order of the Enter key; "Fone" writes FAX.
void TstClientes::fieldLabelsInEnterOrder()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    auto w = regtest::abre<TFormCliente>();
    // The order matters: verificaOrdemEnter compares this list with DBEdits index by index.
    // Captions and columns are not always alike: "CPF" is bound to CNPJ and "Identitade" to
    // ESTADUAL.
    const QList<std::pair<QString, QString>> esperado{
        {"Cliente", "NOME"}, {"Endereço", "ENDERECO"}, {"Cidade", "CIDADE"}, {"Estado", "ESTADO"},
        {"CEP", "CEP"}, {"CPF", "CNPJ"}, {"Identitade", "ESTADUAL"}, {"Fone", "FAX"}};
    const QHash<QWidget*, QString> rotulos = regtest::rotulos(w.get());
    QCOMPARE(rotulos.value(w->Edit1), QString("Codigo"));
    QCOMPARE(w->Edit1->toolTip(), QString("Digite o Codigo  e tecle ENTER, para cadastrar cliente tecle en NOVO"));
    regtest::verificaOrdemEnter(w.get(), esperado);
    // A failed QCOMPARE inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    TS_VERIFY_DOOR(env);
}

void TstClientes::enterInCodeLooksUpAndGoesToName()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    tabela.insere(2, 9, "NOVE");
    auto w = regtest::abre<TFormCliente>();
    ts::typeInto(w->Edit1, "9");
    QTest::keyClick(w->Edit1, Qt::Key_Return);   // to "Procura", which leaves the field
    // Delivers events still pending after the key, so that the checks see the window settled.
    QApplication::processEvents();
    QCOMPARE(w->Edit1->text(), QString("000009"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("NOVE"));
    // Enter went to "Procura", but a code that is found must leave the focus in the name field.
    QCOMPARE(QApplication::focusWidget(), campo(w.get(), "NOME"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::newCodeYesCreatesRowAtOnce()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    tabela.insere(2, 9, "NOVE");
    // Read after seeding, which has already moved the generator, and before the window can draw
    // from it; the new row must therefore get exactly gen + 1.
    const int gen = tabela.geradorAtual();
    auto w = regtest::abre<TFormCliente>();
    env.door().expectMessage("Cliente Nao Cadastrado", QMessageBox::Yes);
    ts::typeInto(w->Edit1, "10");
    // Leaving towards CIDADE, not NOME, shows that the window itself moves the focus to NOME, as
    // checked further down.
    ts::leaveTo(campo(w.get(), "CIDADE"));
    // Comes before messages.last(), which must not be called on an empty list.
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Cadastra?"));
    QCOMPARE(env.door().messages.last().defaultButton, QMessageBox::No);
    // The row has to exist already, before any confirm, with its name still null or empty.
    const auto r = ts::rows("SELECT ID, NOME FROM CLIENTES WHERE CODIGO = 10");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), gen + 1);
    QVERIFY(r[0][1].isNull() || r[0][1].toString().isEmpty());
    QCOMPARE(w->Edit1->text(), QString("10"));   // as typed
    QCOMPARE(QApplication::focusWidget(), campo(w.get(), "NOME"));
    // Creating the row does not refresh the count: it stays at 2 although three rows exist, and
    // reads 3 only after the confirm below.
    QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));
    ts::typeInto(campo(w.get(), "NOME"), "dez");
    ts::click(w->BitBtn1);
    QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE CODIGO = 10").toString(), QString("DEZ"));
    QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 3"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::newCodeNoEmptiesField()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    auto w = regtest::abre<TFormCliente>();
    // With "No" nothing may be written: the table keeps its one row, the code is emptied and the
    // focus returns to it although the user was leaving for NOME.
    env.door().expectMessage("Cliente Nao Cadastrado", QMessageBox::No);
    ts::typeInto(w->Edit1, "10");
    ts::leaveTo(campo(w.get(), "NOME"));
    QCOMPARE(tabela.contagem(), 1);
    QCOMPARE(w->Edit1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    QVERIFY(w->isVisible());
    TS_VERIFY_DOOR(env);
}

void TstClientes::zeroIsLookedUpLikeAnyCode()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    auto w = regtest::abre<TFormCliente>();
    env.door().expectMessage("Cliente Nao Cadastrado", QMessageBox::Yes);
    ts::typeInto(w->Edit1, "0");
    ts::leaveTo(campo(w.get(), "NOME"));
    // Zero is not taken as an empty field: it raises the same question, and "Yes" creates a client
    // with CODIGO 0.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 0").toInt(), 1);
    TS_VERIFY_DOOR(env);
}

void TstClientes::notANumberClosesWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("novo");
    QTest::newRow("letters") << "ABC" << false;
    // Codes 1 and 2 both exist in the test, so cutting or rounding 1,5 to a whole number would
    // find a client and keep the window open.
    QTest::newRow("fraction") << "1,5" << false;
    QTest::newRow("empty after Novo") << "" << true;
}

void TstClientes::notANumberClosesWindow()
{
    QFETCH(QString, typed);
    QFETCH(bool, novo);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 1, "UM");
    tabela.insere(2, 2, "DOIS");
    auto w = regtest::abre<TFormCliente>();
    // For the Novo row the typed text is not used; the field is left just as the button emptied
    // it.
    if (novo) {
        ts::click(w->SpeedButton1);
        QCOMPARE(w->Edit1->text(), QString());   // no code is proposed
        QCOMPARE(QApplication::focusWidget(), w->Edit1);
    } else {
        ts::typeInto(w->Edit1, typed);
    }
    ts::leaveTo(campo(w.get(), "NOME"));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->Tab.isActive());
    // Still the two seeded rows, so neither the bad code nor Novo left a row behind.
    QCOMPARE(tabela.contagem(), 2);
    QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE CODIGO = 1").toString(), QString("UM"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::confirmStoresCapitalsAndFoneInFax()
{
    ts::Env env;
    env.createModules();
    // The last argument fills FONE, which the window must leave alone: the phone typed below goes
    // to FAX, and "1111" has to come back unchanged.
    tabela.insere(1, 4, "QUATRO", "1111");
    auto w = regtest::abre<TFormCliente>();
    ts::typeInto(campo(w.get(), "NOME"), "silva e filhos");
    ts::typeInto(campo(w.get(), "ESTADO"), "pe");
    ts::typeInto(campo(w.get(), "FAX"), "81 3333-4444");
    QTest::keyClick(campo(w.get(), "FAX"), Qt::Key_Return);   // from "Fone" to the confirm button
    QCOMPARE(QApplication::focusWidget(), w->BitBtn1);
    ts::click(w->BitBtn1);
    const auto r = ts::rows("SELECT NOME, ESTADO, FAX, FONE FROM CLIENTES WHERE ID = 1");
    QCOMPARE(r[0][0].toString(), QString("SILVA E FILHOS"));
    QCOMPARE(r[0][1].toString(), QString("PE"));
    QCOMPARE(r[0][2].toString(), QString("81 3333-4444"));
    QCOMPARE(r[0][3].toString(), QString("1111"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::excluirAsksAndDeletes_data()
{
    regtest::simNao_data();
}

void TstClientes::excluirAsksAndDeletes()
{
    QFETCH(bool, yes);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    tabela.insere(2, 9, "NOVE");
    auto w = regtest::abre<TFormCliente>();
    // The answer is set before the click because the question is asked inside it.
    env.door().expectMessage("Deseja Excluir Este Registro ?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Excluir"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 4").toInt(), yes ? 0 : 1);
    QCOMPARE(tabela.contagem(), yes ? 1 : 2);
    // The window opens on 4, the lowest code. After "Yes" it moves on to the remaining client, 9;
    // after "No" it stays.
    QCOMPARE(w->Edit1->text(), yes ? QString("000009") : QString("000004"));
    QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));   // not refreshed
    if (yes)
        QCOMPARE(QApplication::focusWidget(), w->Edit1);
}

// Leaving by "Retornar" closes the dataset without posting what was typed.
void TstClientes::closingDiscardsUnpostedEdit()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    auto w = regtest::abre<TFormCliente>();
    ts::typeInto(campo(w.get(), "NOME"), "outro");
    ts::click(w->SpeedButton7);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->Tab.isActive());
    // Typing alone has put nothing in the table; the row still holds the seeded name.
    QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE ID = 1").toString(), QString("QUATRO"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::failedConfirmKeepsTypedData()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    // Must follow insere, because the trigger rejects inserts as well as updates and deletes. The
    // returned text is the very message the window is expected to show.
    const QString erro = regtest::rejeitaGravacoes("CLIENTES");
    auto w = regtest::abre<TFormCliente>();
    ts::typeInto(campo(w.get(), "NOME"), "outro");
    env.door().expectMessage(erro);
    ts::click(w->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().icon, QMessageBox::Critical);
    QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE ID = 1").toString(), QString("QUATRO"));
    // The field keeps the typed text, already in capitals, and the dataset stays in Edit, so the
    // user's entry is not lost with the failed post.
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("OUTRO"));
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
    QVERIFY(w->isVisible());
}

void TstClientes::failedDeleteKeepsClient()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    const QString erro = regtest::rejeitaGravacoes("CLIENTES");
    auto w = regtest::abre<TFormCliente>();
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    // Second message of the same click: first the question, answered "Yes", then the database
    // error.
    env.door().expectMessage(erro);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(tabela.contagem(), 1);
    // The window's own dataset must still hold the client too, not just the table.
    QCOMPARE(w->Tab.recordCount(), 1);
    QCOMPARE(w->Edit1->text(), QString("000004"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("QUATRO"));
}

void TstClientes::searchMovesInCodeOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    // Two names begin with SIL, with codes 3 and 7; the search stops at the lower code.
    QTest::newRow("SIL") << "SIL" << 3;
    // Only SILVANA matches, as "SILVA JOSE" has a blank where the N would be; the small letters
    // must not matter.
    QTest::newRow("small letters") << "silvan" << 7;
    // Without a match the search stays on the first row, code 1.
    QTest::newRow("no match stays") << "XYZ" << 1;
}

void TstClientes::searchMovesInCodeOrder()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    ts::Env env;
    env.createModules();
    // The IDs run against the codes (7, 3, 1), so a list in ID order would fail the check on the
    // first cell.
    tabela.insere(1, 7, "SILVANA");
    tabela.insere(2, 3, "SILVA JOSE");
    tabela.insere(3, 1, "ABEL");
    TFormBusca busca;
    ts::showAndActivate(&busca);
    QCOMPARE(busca.windowTitle(), QString("Busca"));
    QCOMPARE(busca.Edit1->text(), QString(" "));
    QCOMPARE(busca.Edit1->toolTip(), QString("Digite o nome ou somente parte dele"));
    QCOMPARE(busca.DBGrid1->cellText(0, 0), QString("1"));   // code order
    ts::typeInto(busca.Edit1, typed);
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), code);
    TS_VERIFY_DOOR(env);
}

// What the user does: the window opens with one blank in the field, and typing replaces it.
void TstClientes::searchTypingReplacesOpeningBlank()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 7, "SILVANA");
    tabela.insere(2, 3, "SILVA JOSE");
    tabela.insere(3, 1, "ABEL");
    TFormBusca busca;
    ts::showAndActivate(&busca);
    QCOMPARE(QApplication::focusWidget(), busca.Edit1);
    // Sends bare keys without clearing the field first; if the opening blank were kept, the text
    // would be " SIL".
    QTest::keyClicks(busca.Edit1, "sil");
    QCOMPARE(busca.Edit1->text(), QString("SIL"));
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 3);
    // A double click in the list does not close the client search.
    const QRect r = busca.DBGrid1->visualRect(busca.DBGrid1->model()->index(2, 1));
    // Row 2 is the third in code order 1, 3, 7, so the double click must move the dataset to 7 and
    // leave the window open.
    QTest::mouseDClick(busca.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(busca.isVisible());
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 7);
    QTest::keyClick(busca.Edit1, Qt::Key_Return);
    QVERIFY(!busca.isVisible());
    // The code is handed back without padding: "7", not "000007".
    QCOMPARE(CodigoSelecionado, QString("7"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::searchHandsBackOnEveryClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("enter in the field") << "enter";
    QTest::newRow("enter in the list") << "listenter";
    QTest::newRow("close box") << "close";
}

void TstClientes::searchHandsBackOnEveryClose()
{
    QFETCH(QString, how);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 1, "ABEL");
    tabela.insere(2, 12, "SILVA");
    // A value that no seeded client has, so a search that closed without handing back its code
    // would leave 999 and fail.
    CodigoSelecionado = "999";
    // Registered before showModal, which does not return until the dialog is done. The QVERIFY
    // inside leaves only this function, not the test.
    env.door().onModal("FormBusca", [how](QDialog& d) {
        auto& b = static_cast<TFormBusca&>(d);
        ts::typeInto(b.Edit1, "SIL");
        regtest::fechaBusca(b, how);
        QVERIFY(!b.isVisible());
    });
    TFormBusca busca;
    pf::dialogs::showModal(busca);
    QCOMPARE(CodigoSelecionado, QString("12"));
    TS_VERIFY_DOOR(env);
}

void TstClientes::localizarShowsChosenClient()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 4, "QUATRO");
    tabela.insere(2, 9, "NOVE");
    auto w = regtest::abre<TFormCliente>();
    // The handler only types and does not close the search itself; the match on "NOV" is what must
    // reach the client window.
    env.door().onModal("FormBusca", [](QDialog& d) {
        auto& b = static_cast<TFormBusca&>(d);
        ts::typeInto(b.Edit1, "NOV");
    });
    ts::click(w->SpeedButton4);
    QCOMPARE(CodigoSelecionado, QString("9"));
    QCOMPARE(w->Edit1->text(), QString("000009"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("NOVE"));
    // Exactly one modal window was opened by the click.
    QCOMPARE(env.door().modals, QStringList{"FormBusca"});
    TS_VERIFY_DOOR(env);
}

// Supplies main with a QApplication. The include after it is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TstClientes)
#include "tst_clientes.moc"
