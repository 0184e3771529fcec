/*
 * Drives the supplier window and its search dialog with clicks and keys, then compares what the
 * widgets show with what SQL finds in FORNECEDOR. Each test creates a ts::Env, calls createModules
 * and inserts its rows before it opens a window, because the window shows a record as soon as it
 * opens. Messages and modal windows go through env.door(): the answer or handler is queued before
 * the action that needs it, and TS_VERIFY_DOOR checks the door afterwards. The search passes its
 * choice back in the global CodigoSelecionado, which the supplier window turns into the record on
 * show.
 */
#include "CadastroTeste.h"
#include "core/Estado.h"
#include "registers/UnitBuscaFor.h"
#include "registers/Unitforne.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The supplier window and the supplier search, through the real windows.
class TstFornecedores : public QObject {
    Q_OBJECT
private slots:
    void opensOnLowestCode();
    // QtTest calls the slot with the _data suffix to fill the table for the slot of the same name,
    // so the two names must change together.
    void buttonTexts_data();
    void buttonTexts();
    void fieldLabelsInEnterOrder();
    void novoProposesNextCode_data();
    void novoProposesNextCode();
    void leavingCodeShowsSupplier();
    void newCodeYesCreatesRowAtOnce();
    void newCodeNoShowsPreviousSupplier();
    void refusedCodeChangesNothing_data();
    void refusedCodeChangesNothing();
    void confirmStoresTypedFields();
    void excluirAsksAndDeletes_data();
    void excluirAsksAndDeletes();
    void closingDiscardsUnpostedEdit();
    void failedConfirmKeepsTypedData();
    void failedCreateShowsMessage();
    void searchMovesInNameOrder_data();
    void searchMovesInNameOrder();
    void searchTypingReplacesOpeningBlank();
    void searchHandsBackOnEveryClose_data();
    void searchHandsBackOnEveryClose();
    void searchOnEmptyRegisterHandsBackEmpty();
    void localizarShowsChosenSupplier();
};

namespace {

// Table name and generator name, shared by the tests for inserting, counting and reading the
// generator.
const regtest::Tabela tabela{QStringLiteral("FORNECEDOR"), QStringLiteral("Forne")};

using regtest::campo;

} // namespace

// The row with the higher code gets the lower ID and goes in first. Opening on 000003 therefore
// proves order by CODIGO, not by ID or by insertion.
void TstFornecedores::opensOnLowestCode()
{
    // Locals are destroyed in reverse order, so an Env declared first outlives the window that
    // uses its database.
    ts::Env env;
    env.createModules();
    tabela.insere(1, 7, "SETE");
    tabela.insere(2, 3, "TRES");
    ts::exec("UPDATE FORNECEDOR SET OPERADOR = 'JOAO' WHERE CODIGO = 3");
    auto w = regtest::abre<TFormForne>();
    QCOMPARE(w->windowTitle(), QString(".:  Cadastro de Fornecedor  :."));
    QCOMPARE(w->Edit1->text(), QString("000003"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("TRES"));
    QCOMPARE(w->DBText1->text(), QString("JOAO"));
    ts::click(w->SpeedButtonProximo);
    QCOMPARE(w->Edit1->text(), QString("000007"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("SETE"));
    ts::click(w->SpeedButtonPrimeiro);
    QCOMPARE(w->Edit1->text(), QString("000003"));
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::buttonTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Novo") << "SpeedButton1" << "Novo";
    QTest::newRow("Alterar") << "SpeedButton2" << "Alterar";
    QTest::newRow("Excluir") << "SpeedButton3" << "Excluir";
    QTest::newRow("Localizar") << "SpeedButton4" << "Localizar";
    QTest::newRow("Retornar") << "SpeedButton7" << "Retornar";
    QTest::newRow("Procura") << "BitBtn2" << "Procura";
    QTest::newRow("Confirme") << "BitBtn1" << "Confirme";
}

void TstFornecedores::buttonTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    ts::Env env;
    env.createModules();
    auto w = regtest::abre<TFormForne>();
    auto* b = w->findChild<QPushButton*>(name);
    // Stops here with the missing object name, since the next line dereferences the pointer.
    QVERIFY2(b, qPrintable(name));
    QCOMPARE(b->text(), text);
    TS_VERIFY_DOOR(env);
}

// Each bound field under its caption inside "Faturamento", in the order of the Enter key.
void TstFornecedores::fieldLabelsInEnterOrder()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    auto w = regtest::abre<TFormForne>();
    const QList<std::pair<QString, QString>> esperado{
        {"Fornecedor", "NOME"}, {"Endereço", "ENDERECO"}, {"Cidade", "CIDADE"}, {"Estado", "ESTADO"},
        {"CEP", "CEP"}, {"CNPJ/CPF", "CNPJ"}, {"I Estadual/Identidade", "ESTADUAL"}, {"Telefone", "FONE"},
        {"Fax", "FAX"}, {"Email", "EMAIL"}, {"homepage", "PAGINA"}, {"Contato", "CONTATO"}};
    auto* grupo = w->findChild<QGroupBox*>("GroupBox1");
    QVERIFY(grupo);
    QCOMPARE(grupo->title(), QString("Faturamento"));
    const QHash<QWidget*, QString> rotulos = regtest::rotulos(w.get());
    QCOMPARE(rotulos.value(w->Edit1), QString("Codigo"));
    QCOMPARE(rotulos.value(w->DBText1), QString("Ultima Alteração feita por"));
    QVERIFY(grupo->isAncestorOf(w->Edit1));
    w->Edit1->setFocus();
    QTest::keyClick(w->Edit1, Qt::Key_Return);   // the code field goes to the name field
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBEdits.value(0)));
    regtest::verificaOrdemEnter(w.get(), esperado, grupo);
    // A QtTest check that fails inside a helper returns from the helper alone, so the test has to
    // ask for the failure and leave by itself.
    if (QTest::currentTestFailed())
        return;
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::novoProposesNextCode_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("empty") << 0 << "000001";
    QTest::newRow("1 to 5") << 5 << "000006";
}

void TstFornecedores::novoProposesNextCode()
{
    QFETCH(int, count);
    QFETCH(QString, proposal);
    ts::Env env;
    env.createModules();
    // Inserts from the highest code down, so the last row written has code 1. A proposal taken
    // from the last insertion would be 000002 instead of 000006. With a count of 0 the loop does
    // not run and the register stays empty.
    for (int i = count; i >= 1; --i)
        tabela.insere(i, i, QString("F%1").arg(i));
    auto w = regtest::abre<TFormForne>();
    ts::click(w->SpeedButton1);
    QCOMPARE(w->Edit1->text(), proposal);
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    // The proposal is text in the field alone: no row exists until the code is accepted.
    QCOMPARE(tabela.contagem(), count);
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::leavingCodeShowsSupplier()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    tabela.insere(2, 7, "SETE");
    auto w = regtest::abre<TFormForne>();
    ts::typeInto(w->Edit1, "7");
    QTest::keyClick(w->Edit1, Qt::Key_Return);   // Enter goes to the name field
    // Lets events queued by the key run before focus and texts are read.
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), campo(w.get(), "NOME"));
    QCOMPARE(w->Edit1->text(), QString("000007"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("SETE"));
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::newCodeYesCreatesRowAtOnce()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    // Read before the window opens, so that gen + 1 below proves the new row took exactly one step
    // of the generator.
    const int gen = tabela.geradorAtual();
    auto w = regtest::abre<TFormForne>();
    // Queued before the field is left, because the question appears while leaveTo is still
    // running.
    env.door().expectMessage("Fornecedor Nao Cadastrado", QMessageBox::Yes);
    ts::typeInto(w->Edit1, "6");
    // The focus is sent to CIDADE on purpose: finding it on NOME afterwards shows that the window
    // itself chose where to continue.
    ts::leaveTo(campo(w.get(), "CIDADE"));
    // Checked before messages.last() is read, as last() needs a list that is not empty.
    TS_VERIFY_DOOR(env);
    const auto& m = env.door().messages.last();
    QCOMPARE(m.caption, QString("Cadastra?"));
    QCOMPARE(m.defaultButton, QMessageBox::No);
    const auto r = ts::rows("SELECT ID, NOME FROM FORNECEDOR WHERE CODIGO = 6");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), gen + 1);
    // Both NULL and an empty text count as a row without a name.
    QVERIFY(r[0][1].isNull() || r[0][1].toString().isEmpty());
    QCOMPARE(w->Edit1->text(), QString("000006"));
    QCOMPARE(QApplication::focusWidget(), campo(w.get(), "NOME"));
    // The row is already in the table, so the fields that follow edit it and do not insert a
    // second one.
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
    TS_VERIFY_DOOR(env);
}

// Answering No has to undo the typed 6 as well: the field returns to 000003, the focus goes back
// to the code and the table keeps its single row.
void TstFornecedores::newCodeNoShowsPreviousSupplier()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    auto w = regtest::abre<TFormForne>();
    env.door().expectMessage("Fornecedor Nao Cadastrado", QMessageBox::No);
    ts::typeInto(w->Edit1, "6");
    ts::leaveTo(campo(w.get(), "NOME"));
    QCOMPARE(tabela.contagem(), 1);
    QCOMPARE(w->Edit1->text(), QString("000003"));
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::refusedCodeChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "ABC";
    QTest::newRow("zero") << "0";
    QTest::newRow("zeros") << "000";
    QTest::newRow("fraction") << "1,5";
    QTest::newRow("empty") << "";
}

void TstFornecedores::refusedCodeChangesNothing()
{
    QFETCH(QString, typed);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 1, "UM");
    tabela.insere(2, 2, "DOIS");
    // A supplier with code 0 really exists here. If "0" or "000" were looked up, this row would
    // appear, so staying on DOIS proves that zero is refused before any search.
    tabela.insere(3, 0, "ZERO");
    auto w = regtest::abre<TFormForne>();
    // Starts from the last record, so that a fall back to the first one after a refusal would be
    // noticed.
    ts::click(w->SpeedButtonUltimo);
    QCOMPARE(w->Edit1->text(), QString("000002"));
    ts::typeInto(w->Edit1, typed);
    ts::leaveTo(campo(w.get(), "NOME"));
    QCOMPARE(tabela.contagem(), 3);
    QCOMPARE(w->Edit1->text(), QString("000002"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("DOIS"));
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    TS_VERIFY_DOOR(env);
}

// The fields follow different letter rules: name, city and contact are stored in capitals, email
// and page in small letters. The phone 1111 is never typed, so it also shows that confirming
// leaves untouched columns as they were.
void TstFornecedores::confirmStoresTypedFields()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES", "1111");
    auto w = regtest::abre<TFormForne>();
    ts::typeInto(campo(w.get(), "NOME"), "casa do parafuso");
    ts::typeInto(campo(w.get(), "CIDADE"), "recife");
    ts::typeInto(campo(w.get(), "EMAIL"), "Vendas@Parafuso.COM.br");
    ts::typeInto(campo(w.get(), "PAGINA"), "WWW.Parafuso.com");
    ts::typeInto(campo(w.get(), "CONTATO"), "maria");
    QTest::keyClick(campo(w.get(), "CONTATO"), Qt::Key_Return);   // from "Contato" to "Confirme"
    QCOMPARE(QApplication::focusWidget(), w->BitBtn1);
    ts::click(w->BitBtn1);
    const auto r = ts::rows("SELECT NOME, CIDADE, EMAIL, PAGINA, CONTATO, FONE FROM FORNECEDOR WHERE ID = 1");
    QCOMPARE(r[0][0].toString(), QString("CASA DO PARAFUSO"));
    QCOMPARE(r[0][1].toString(), QString("RECIFE"));
    QCOMPARE(r[0][2].toString(), QString("vendas@parafuso.com.br"));
    QCOMPARE(r[0][3].toString(), QString("www.parafuso.com"));
    QCOMPARE(r[0][4].toString(), QString("MARIA"));
    QCOMPARE(r[0][5].toString(), QString("1111"));
    // Back in Browse, the edit has been posted and no change is pending.
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::excluirAsksAndDeletes_data()
{
    // Fills the shared yes/no table, which must provide the bool column "yes" that the test
    // fetches.
    regtest::simNao_data();
}

void TstFornecedores::excluirAsksAndDeletes()
{
    QFETCH(bool, yes);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    tabela.insere(2, 7, "SETE");
    // FORNE holds the supplier's code, so this link points at the supplier about to be deleted.
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (1, 3, '000001', 'TRES')");
    auto w = regtest::abre<TFormForne>();
    env.door().expectMessage("Deseja Excluir Este Registro ?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Excluir"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNECEDOR WHERE CODIGO = 3").toInt(), yes ? 0 : 1);
    QCOMPARE(tabela.contagem(), yes ? 1 : 2);
    // After Yes the window moves on to the remaining supplier 7; after No it stays on 3.
    QCOMPARE(w->Edit1->text(), yes ? QString("000007") : QString("000003"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNEPROD").toInt(), 1);   // links stay
}

// Closing the window closes the dataset without posting what was typed.
void TstFornecedores::closingDiscardsUnpostedEdit()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    auto w = regtest::abre<TFormForne>();
    ts::typeInto(campo(w.get(), "NOME"), "outro");
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
    w->close();
    // close() does not destroy the window, which the unique_ptr still owns, so its dataset can be
    // asked for its state.
    QVERIFY(!w->Tab.isActive());
    QCOMPARE(ts::scalar("SELECT NOME FROM FORNECEDOR WHERE ID = 1").toString(), QString("TRES"));
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::failedConfirmKeepsTypedData()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    // Has to come after insere: from here on writes to the table are refused, and the returned
    // text is what the window is expected to show.
    const QString erro = regtest::rejeitaGravacoes("FORNECEDOR");
    auto w = regtest::abre<TFormForne>();
    ts::typeInto(campo(w.get(), "NOME"), "outro nome");
    env.door().expectMessage(erro);
    ts::click(w->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().icon, QMessageBox::Critical);
    QCOMPARE(ts::scalar("SELECT NOME FROM FORNECEDOR WHERE ID = 1").toString(), QString("TRES"));
    // The typed name, already in capitals, stays on screen and the dataset stays in Edit, so the
    // user can try again without typing it anew.
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("OUTRO NOME"));
    QCOMPARE(w->Edit1->text(), QString("000003"));
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
}

// Two messages follow each other here, the question and then the database error, and they are
// queued in that order. Unlike a failed confirm, a failed create leaves nothing to go on editing,
// so the window returns to the supplier it showed before.
void TstFornecedores::failedCreateShowsMessage()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    const QString erro = regtest::rejeitaGravacoes("FORNECEDOR");
    auto w = regtest::abre<TFormForne>();
    env.door().expectMessage("Fornecedor Nao Cadastrado", QMessageBox::Yes);
    env.door().expectMessage(erro);
    ts::typeInto(w->Edit1, "8");
    ts::leaveTo(campo(w.get(), "NOME"));
    TS_VERIFY_DOOR(env);
    QCOMPARE(tabela.contagem(), 1);
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    // Counts the rows held by the dataset, not the table: the refused row must not linger in
    // memory either.
    QCOMPARE(w->Tab.recordCount(), 1);
    QCOMPARE(w->Edit1->text(), QString("000003"));
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
}

void TstFornecedores::searchMovesInNameOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("MA") << "MA" << "MADEIRAS ALFA";
    QTest::newRow("small letters") << "mar" << "MARTELOS SA";
    // The prefix MA leads to MADEIRAS ALFA and no name begins with MAZ. The cursor then stays
    // there and goes neither to MARTELOS SA nor to ZINCO, its neighbours in the alphabet.
    QTest::newRow("no match stays") << "MAZ" << "MADEIRAS ALFA";
}

void TstFornecedores::searchMovesInNameOrder()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 1, "MARTELOS SA");
    tabela.insere(2, 2, "ZINCO");
    tabela.insere(3, 3, "MADEIRAS ALFA");
    tabela.insere(4, 4, "ACO");
    TFormBuscaFor busca;
    ts::showAndActivate(&busca);
    QCOMPARE(busca.windowTitle(), QString("Localiza Fornecedor"));
    QCOMPARE(busca.Edit1->text(), QString(" "));
    QCOMPARE(busca.DBGrid1->cellText(0, 1), QString("ACO"));   // name order
    ts::typeInto(busca.Edit1, typed);
    // Asks the dataset for its current record, because that record is what the search hands back.
    QCOMPARE(busca.Tab.fieldByName("NOME").asString(), name);
    TS_VERIFY_DOOR(env);
}

// What the user does: the window opens with one blank in the field, and typing replaces it.
void TstFornecedores::searchTypingReplacesOpeningBlank()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 1, "MARTELOS SA");
    tabela.insere(2, 2, "ZINCO");
    tabela.insere(3, 3, "MADEIRAS ALFA");
    TFormBuscaFor busca;
    ts::showAndActivate(&busca);
    QCOMPARE(QApplication::focusWidget(), busca.Edit1);
    // Sends plain keys without preparing the field, unlike typeInto in the other tests. The result
    // is MAR without a leading blank only if the window opened with its blank selected.
    QTest::keyClicks(busca.Edit1, "mar");
    QCOMPARE(busca.Edit1->text(), QString("MAR"));
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 1);
    QTest::keyClick(busca.Edit1, Qt::Key_Return);
    QVERIFY(!busca.isVisible());
    // The code is handed over unpadded, as "1" and not "000001".
    QCOMPARE(CodigoSelecionado, QString("1"));
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::searchHandsBackOnEveryClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("enter in the field") << "enter";
    QTest::newRow("enter in the list") << "listenter";
    QTest::newRow("double click") << "double";
    QTest::newRow("close box") << "close";
}

void TstFornecedores::searchHandsBackOnEveryClose()
{
    QFETCH(QString, how);
    ts::Env env;
    env.createModules();
    tabela.insere(1, 12, "MARTELOS SA");
    tabela.insere(2, 4, "ACO");
    // A leftover value that no supplier has, so a close that forgets to write the choice is
    // caught.
    CodigoSelecionado = "999";
    // Registered under the dialog's object name before showModal, which returns only after the
    // dialog has closed. That name is also what justifies the static_cast.
    env.door().onModal("FormBuscaFor", [how](QDialog& d) {
        auto& b = static_cast<TFormBuscaFor&>(d);
        ts::typeInto(b.Edit1, "MART");
        // Each word in the "how" column must be one that fechaBusca understands.
        regtest::fechaBusca(b, how);
        QVERIFY(!b.isVisible());
    });
    TFormBuscaFor busca;
    pf::dialogs::showModal(busca);
    QCOMPARE(CodigoSelecionado, QString("12"));
    // The dialog was opened exactly once, whichever way it was closed.
    QCOMPARE(env.door().modals, QStringList{"FormBuscaFor"});
    TS_VERIFY_DOOR(env);
}

void TstFornecedores::searchOnEmptyRegisterHandsBackEmpty()
{
    ts::Env env;
    env.createModules();
    CodigoSelecionado = "5";
    // The handler does nothing, since there is no row to choose. The old "5" must still be
    // replaced by an empty text, or the caller would jump to a supplier nobody picked.
    env.door().onModal("FormBuscaFor", [](QDialog&) {});
    TFormBuscaFor busca;
    pf::dialogs::showModal(busca);
    QCOMPARE(CodigoSelecionado, QString());
    TS_VERIFY_DOOR(env);
}

// Joins both windows: the search hands over "9", and the supplier window looks it up and shows it
// padded as 000009. The window opened on code 3, so the move to NOVE comes from the choice.
void TstFornecedores::localizarShowsChosenSupplier()
{
    ts::Env env;
    env.createModules();
    tabela.insere(1, 3, "TRES");
    tabela.insere(2, 9, "NOVE");
    tabela.insere(3, 5, "CINCO");
    auto w = regtest::abre<TFormForne>();
    env.door().onModal("FormBuscaFor", [](QDialog& d) {
        auto& b = static_cast<TFormBuscaFor&>(d);
        ts::typeInto(b.Edit1, "NO");
        QTest::keyClick(b.Edit1, Qt::Key_Return);
    });
    ts::click(w->SpeedButton4);
    QCOMPARE(CodigoSelecionado, QString("9"));
    QCOMPARE(w->Edit1->text(), QString("000009"));
    QCOMPARE(campo(w.get(), "NOME")->text(), QString("NOVE"));
    TS_VERIFY_DOOR(env);
}

QTEST_MAIN(TstFornecedores)
#include "tst_fornecedores.moc"
