/*
 * Runs the client and supplier windows and their search windows against a test database, checking
 * both the widgets and the stored rows. A "kind" column picks the configuration: janela gives its
 * table, question and search window, abre and busca build the matching window behind a common base
 * type, and primeira and segunda give its usual rows. A test inserts rows first, then opens the
 * window, which reads them at once. Answers to message boxes and handlers for modal windows are
 * registered before the action that raises them, since that action does not return until they are
 * dealt with. The searches report through the global CodigoSelecionado, which outlives a single
 * test.
 */
#include "CadastroTeste.h"
#include "core/Estado.h"
#include "registers/UnitBusca.h"
#include "registers/UnitBuscaFor.h"
#include "registers/UnitCliente.h"
#include "registers/Unitforne.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The client and supplier windows (one register window, two configurations) and their searches,
// through the real windows: one data row per window where both do the same, one window's own
// behaviours where they differ.
class TstPessoas : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row found there, so the two names must be changed together.
    void opensOnLowestCode_data();
    void opensOnLowestCode();
    void buttonTexts_data();
    void buttonTexts();
    void fieldLabelsInEnterOrder_data();
    void fieldLabelsInEnterOrder();
    void enterInCodeShowsRowAndGoesToName_data();
    void enterInCodeShowsRowAndGoesToName();
    void newCodeYesCreatesRowAtOnce_data();
    void newCodeYesCreatesRowAtOnce();
    void newCodeNoKeepsNothing_data();
    void newCodeNoKeepsNothing();
    void confirmStoresTypedFields_data();
    void confirmStoresTypedFields();
    void excluirAsksAndDeletes_data();
    void excluirAsksAndDeletes();
    void closingDiscardsUnpostedEdit_data();
    void closingDiscardsUnpostedEdit();
    void failedConfirmKeepsTypedData_data();
    void failedConfirmKeepsTypedData();
    void searchHandsBackOnEveryClose_data();
    void searchHandsBackOnEveryClose();
    void localizarShowsChosenRow_data();
    void localizarShowsChosenRow();

    // The client window's own behaviours.
    void clientZeroIsLookedUpLikeAnyCode();
    // Behaviours from here on hold for one window only; the same input can have the opposite
    // result in the other, as a code of zero or letters does.
    void clientNotANumberClosesWindow_data();
    void clientNotANumberClosesWindow();
    void clientFailedDeleteKeepsClient();
    void clientSearchMovesInCodeOrder_data();
    void clientSearchMovesInCodeOrder();
    void clientSearchTypingReplacesOpeningBlank();

    // The supplier window's own behaviours.
    void supplierNovoProposesNextCode_data();
    void supplierNovoProposesNextCode();
    void supplierRefusedCodeChangesNothing_data();
    void supplierRefusedCodeChangesNothing();
    void supplierFailedCreateShowsMessage();
    void supplierSearchMovesInNameOrder_data();
    void supplierSearchMovesInNameOrder();
    void supplierSearchTypingReplacesOpeningBlank();
    void supplierSearchOnEmptyRegisterHandsBackEmpty();
};

namespace {

// These two strings are the values of the "kind" column and must stay above the table constants
// further down, whose initialisers compare against them.
const QString clientes = QStringLiteral("clientes");
const QString fornecedores = QStringLiteral("fornecedores");

// What a shared test needs to know about a configuration beyond its rows. The table entry also
// gives tests their insert, count and generator helpers.
struct Janela {
    regtest::Tabela tabela;
    QString naoCadastrado;   // the question for a new code
    QString busca;           // objectName of the search window
};

// Anything other than clientes gives the supplier configuration, so a misspelt kind would quietly
// test the supplier window.
Janela janela(const QString& kind)
{
    if (kind == clientes)
        return {{QStringLiteral("CLIENTES"), QStringLiteral("CLIENTE")}, QStringLiteral("Cliente Nao Cadastrado"),
                QStringLiteral("FormBusca")};
    return {{QStringLiteral("FORNECEDOR"), QStringLiteral("Forne")}, QStringLiteral("Fornecedor Nao Cadastrado"),
            QStringLiteral("FormBuscaFor")};
}

// Ready-made tables for the tests that cover a single window and have no "kind" column. Objects in
// one source file are initialised from top to bottom, so clientes and fornecedores already hold
// their text here.
const regtest::Tabela tabelaClientes = janela(clientes).tabela;
const regtest::Tabela tabelaFornecedores = janela(fornecedores).tabela;

// Rows, and any rule that makes writes fail, must be in place before this call, because the window
// loads its data on opening. It is activated as well as shown so that the focus checks mean
// something. The caller owns the window, which therefore remains readable after it has been
// closed.
std::unique_ptr<TCadastroPessoa> abre(const QString& kind)
{
    std::unique_ptr<TCadastroPessoa> w;
    if (kind == clientes)
        w = std::make_unique<TFormCliente>();
    else
        w = std::make_unique<TFormForne>();
    ts::showAndActivate(w.get());
    return w;
}

// Only builds the search window. The caller shows it, with showModal, so that a handler registered
// beforehand can work it.
std::unique_ptr<TBuscaPessoa> busca(const QString& kind)
{
    if (kind == clientes)
        return std::make_unique<TFormBusca>();
    return std::make_unique<TFormBuscaFor>();
}

// Takes the smart pointer by reference, so ownership stays with the test, and finds the edit by
// its database field rather than its caption.
pf::DBEdit* campo(const std::unique_ptr<TCadastroPessoa>& w, const QString& field)
{
    return regtest::campo(w.get(), field);
}

// The two rows most cases start from: the lower code first.
struct Linha {
    int codigo;
    QString nome;
};

// Several tests repeat these values as literals, such as "000003" or the supplier 3 in FORNEPROD,
// so a change here must be carried over to them. The gaps leave unused codes free for the new-code
// tests: 10 for clients and 6 for suppliers.
Linha primeira(const QString& kind)
{
    return kind == clientes ? Linha{4, QStringLiteral("QUATRO")} : Linha{3, QStringLiteral("TRES")};
}

Linha segunda(const QString& kind)
{
    return kind == clientes ? Linha{9, QStringLiteral("NOVE")} : Linha{7, QStringLiteral("SETE")};
}

// The form in which the code field shows a loaded row: 4 becomes "000004". Six is a minimum width,
// so a longer number is not cut.
QString seis(int codigo)
{
    return QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
}

// Must come first in a _data slot, since the values of a row are streamed in the order in which
// the columns were added.
void kinds()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

void TstPessoas::opensOnLowestCode_data()
{
    kinds();
    QTest::addColumn<QString>("caption");
    QTest::newRow("clientes") << clientes << ".:  Cadastro de Cliente  :.";
    QTest::newRow("fornecedores") << fornecedores << ".:  Cadastro de Fornecedor  :.";
}

void TstPessoas::opensOnLowestCode()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    const auto [low, lowName] = primeira(kind);
    const auto [high, highName] = segunda(kind);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    // The higher code goes in first and gets the lower ID, so a window that opened by ID or by
    // order of insertion would show the wrong row.
    tabela.insere(1, high, highName);
    tabela.insere(2, low, lowName);
    // The operator is set on the lower code only, so the label check further down also proves
    // which row the window is on.
    if (kind == fornecedores)
        ts::exec("UPDATE FORNECEDOR SET OPERADOR = 'JOAO' WHERE CODIGO = ?", {low});
    auto w = abre(kind);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->Edit1->text(), seis(low));
    QCOMPARE(campo(w, "NOME")->text(), lowName);
    if (kind == clientes) {
        QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));
        // With two rows, "last" and "next" both lead from the low code to the high one, so the two
        // branches cover different buttons and share the checks that follow.
        ts::click(w->SpeedButtonUltimo);
    } else {
        QCOMPARE(w->DBText1->text(), QString("JOAO"));
        ts::click(w->SpeedButtonProximo);
    }
    QCOMPARE(w->Edit1->text(), seis(high));
    QCOMPARE(campo(w, "NOME")->text(), highName);
    if (kind == fornecedores) {
        ts::click(w->SpeedButtonPrimeiro);
        QCOMPARE(w->Edit1->text(), seis(low));
    }
    TS_VERIFY_DOOR(env);
}

void TstPessoas::buttonTexts_data()
{
    kinds();
    // The object name the button is looked up by; the tests click these same buttons through
    // members of the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("clientes Novo") << clientes << "SpeedButton1" << "Novo" << "Click aqui para inserir novo cliente";
    QTest::newRow("clientes Alterar") << clientes << "SpeedButton2" << "Alterar" << "";
    QTest::newRow("clientes Excluir") << clientes << "SpeedButton3" << "Excluir" << "Click aqui para deletar o cliente";
    QTest::newRow("clientes Localizar") << clientes << "SpeedButton4" << "Localizar" << "Localiza cliente pelo Nome";
    QTest::newRow("clientes Retornar") << clientes << "SpeedButton7" << "Retornar" << "";
    QTest::newRow("clientes Procura") << clientes << "BitBtn2" << "Procura" << "";
    // The blank at the end of the tip is part of the expected text, since QCOMPARE matches strings
    // exactly.
    QTest::newRow("clientes Confirma") << clientes << "BitBtn1" << "Confirma / Alterar" << "Confirma ";
    QTest::newRow("fornecedores Novo") << fornecedores << "SpeedButton1" << "Novo" << "";
    QTest::newRow("fornecedores Alterar") << fornecedores << "SpeedButton2" << "Alterar" << "";
    QTest::newRow("fornecedores Excluir") << fornecedores << "SpeedButton3" << "Excluir" << "";
    QTest::newRow("fornecedores Localizar") << fornecedores << "SpeedButton4" << "Localizar" << "";
    QTest::newRow("fornecedores Retornar") << fornecedores << "SpeedButton7" << "Retornar" << "";
    QTest::newRow("fornecedores Procura") << fornecedores << "BitBtn2" << "Procura" << "";
    QTest::newRow("fornecedores Confirme") << fornecedores << "BitBtn1" << "Confirme" << "";
}

void TstPessoas::buttonTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    ts::Env env;
    env.createModules();
    // No rows are inserted, so this also opens each window on an empty register.
    auto w = abre(kind);
    auto* b = w->findChild<QPushButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QCOMPARE(b->text(), text);
    QCOMPARE(b->toolTip(), tip);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::fieldLabelsInEnterOrder_data()
{
    kinds();
    // Captions and fields are matched by position: the third caption must stand beside the third
    // field, and both lists need the same length.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("codeTip");
    QTest::addColumn<QString>("group");
    // Clients: "Fone" writes FAX.
    QTest::newRow("clientes")
        << clientes
        << QStringList{"Cliente", "Endereço", "Cidade", "Estado", "CEP", "CPF", "Identitade", "Fone"}
        << QStringList{"NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "CNPJ", "ESTADUAL", "FAX"}
        << "Digite o Codigo  e tecle ENTER, para cadastrar cliente tecle en NOVO" << "";
    // Suppliers: inside "Faturamento", with the last change's operator.
    QTest::newRow("fornecedores")
        << fornecedores
        << QStringList{"Fornecedor", "Endereço", "Cidade", "Estado", "CEP", "CNPJ/CPF", "I Estadual/Identidade",
                       "Telefone", "Fax", "Email", "homepage", "Contato"}
        << QStringList{"NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "CNPJ", "ESTADUAL", "FONE", "FAX", "EMAIL",
                       "PAGINA", "CONTATO"}
        << "" << "Faturamento";
}

// Each bound field under its caption, in the order of the Enter key.
void TstPessoas::fieldLabelsInEnterOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, fields);
    QFETCH(QString, codeTip);
    QFETCH(QString, group);
    ts::Env env;
    env.createModules();
    janela(kind).tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    auto w = abre(kind);
    QList<std::pair<QString, QString>> esperado;
    // Pairs each caption with its field, for example "CPF" with CNPJ for clients, in the order in
    // which Enter should visit them.
    for (int i = 0; i < captions.size(); ++i)
        esperado.append({captions[i], fields[i]});
    const QHash<QWidget*, QString> rotulos = regtest::rotulos(w.get());
    QCOMPARE(rotulos.value(w->Edit1), QString("Codigo"));
    QCOMPARE(w->Edit1->toolTip(), codeTip);
    // Stays null for clients, whose row has an empty group; the helper below receives it either
    // way.
    QGroupBox* grupo = nullptr;
    if (!group.isEmpty()) {
        grupo = w->findChild<QGroupBox*>("GroupBox1");
        QVERIFY(grupo);
        QCOMPARE(grupo->title(), group);
        QCOMPARE(rotulos.value(w->DBText1), QString("Ultima Alteração feita por"));
        QVERIFY(grupo->isAncestorOf(w->Edit1));
        w->Edit1->setFocus();
        QTest::keyClick(w->Edit1, Qt::Key_Return);   // the code field goes to the name field
        // The cast gives both sides the same type, as QCOMPARE needs. value(0) yields a null
        // pointer on an empty list, so the check fails instead of reading past the end.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBEdits.value(0)));
    }
    regtest::verificaOrdemEnter(w.get(), esperado, grupo);
    // A failed check inside a helper returns only from the helper, so the test has to ask for
    // itself whether to go on.
    if (QTest::currentTestFailed())
        return;
    TS_VERIFY_DOOR(env);
}

void TstPessoas::enterInCodeShowsRowAndGoesToName_data()
{
    kinds();
    // Clients: Enter goes to "Procura", which leaves the field; suppliers: to the name field.
    QTest::newRow("clientes") << clientes;
    QTest::newRow("fornecedores") << fornecedores;
}

void TstPessoas::enterInCodeShowsRowAndGoesToName()
{
    QFETCH(QString, kind);
    const auto [first, firstName] = primeira(kind);
    const auto [second, secondName] = segunda(kind);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    tabela.insere(1, first, firstName);
    tabela.insere(2, second, secondName);
    auto w = abre(kind);
    // Typed without leading zeros; the field then shows the padded form, so 9 becomes "000009"
    // once the row has been found.
    ts::typeInto(w->Edit1, QString::number(second));
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    // Lets events still waiting in the queue run before text and focus are checked.
    QApplication::processEvents();
    QCOMPARE(w->Edit1->text(), seis(second));
    QCOMPARE(campo(w, "NOME")->text(), secondName);
    QCOMPARE(QApplication::focusWidget(), campo(w, "NOME"));
    TS_VERIFY_DOOR(env);
}

void TstPessoas::newCodeYesCreatesRowAtOnce_data()
{
    kinds();
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");   // the code field afterwards
    // A new client code stays as typed, while a new supplier code is padded like that of a loaded
    // row.
    QTest::newRow("clientes") << clientes << 10 << "10";   // as typed
    QTest::newRow("fornecedores") << fornecedores << 6 << "000006";
}

void TstPessoas::newCodeYesCreatesRowAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, shown);
    ts::Env env;
    env.createModules();
    const Janela j = janela(kind);
    j.tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    if (kind == clientes)
        j.tabela.insere(2, segunda(kind).codigo, segunda(kind).nome);
    // Read before the window creates anything, so that the ID check below can require exactly the
    // next number: one creation uses up one value.
    const int gen = j.tabela.geradorAtual();
    auto w = abre(kind);
    env.door().expectMessage(j.naoCadastrado, QMessageBox::Yes);
    ts::typeInto(w->Edit1, QString::number(code));
    // The focus is sent to CIDADE on purpose. Finding it in NOME afterwards proves that the window
    // moved it there itself after creating the row.
    ts::leaveTo(campo(w, "CIDADE"));
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Cadastra?"));
    // No is the default button, so pressing Enter by reflex does not create a row.
    QCOMPARE(env.door().messages.last().defaultButton, QMessageBox::No);
    const auto r = ts::rows(QStringLiteral("SELECT ID, NOME FROM %1 WHERE CODIGO = ?").arg(j.tabela.nome), {code});
    // On a mismatch the test ends here, so r[0] below is not read from an empty result.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), gen + 1);
    // Only the code is known at this point, so the name may be null or empty, depending on how the
    // row was stored.
    QVERIFY(r[0][1].isNull() || r[0][1].toString().isEmpty());
    QCOMPARE(w->Edit1->text(), shown);
    QCOMPARE(QApplication::focusWidget(), campo(w, "NOME"));
    if (kind == fornecedores) {
        // The supplier window goes straight into editing the row it has just created, ready for
        // the name.
        QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
    } else {
        // The client count is stale after the creation: it still says 2 with three rows in the
        // table, and moves to 3 only with the confirm button.
        QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));
        ts::typeInto(campo(w, "NOME"), "dez");
        ts::click(w->BitBtn1);
        QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE CODIGO = 10").toString(), QString("DEZ"));
        QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 3"));
    }
    TS_VERIFY_DOOR(env);
}

void TstPessoas::newCodeNoKeepsNothing_data()
{
    kinds();
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");   // the code field afterwards
    QTest::newRow("clientes empty the field") << clientes << 10 << "";
    // A refused new code clears the client field, whereas the supplier window returns to the row
    // it was on, code 3.
    QTest::newRow("fornecedores show the previous row") << fornecedores << 6 << "000003";
}

void TstPessoas::newCodeNoKeepsNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, shown);
    ts::Env env;
    env.createModules();
    const Janela j = janela(kind);
    j.tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    auto w = abre(kind);
    env.door().expectMessage(j.naoCadastrado, QMessageBox::No);
    ts::typeInto(w->Edit1, QString::number(code));
    // The focus is sent to NOME, but after a No it must be back in the code field so that another
    // code can be typed.
    ts::leaveTo(campo(w, "NOME"));
    QCOMPARE(j.tabela.contagem(), 1);
    QCOMPARE(w->Edit1->text(), shown);
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    // Unlike text that is not a number, a declined code leaves the client window open.
    QVERIFY(w->isVisible());
    TS_VERIFY_DOOR(env);
}

void TstPessoas::confirmStoresTypedFields_data()
{
    kinds();
    // Three lists matched by position: the field, what is typed into it, and what the table must
    // hold afterwards.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");
    // Clients: capitals, and "Fone" writes FAX.
    QTest::newRow("clientes") << clientes << QStringList{"NOME", "ESTADO", "FAX"}
                              << QStringList{"silva e filhos", "pe", "81 3333-4444"}
                              << QStringList{"SILVA E FILHOS", "PE", "81 3333-4444"};
    // Suppliers: e-mail and page in small letters.
    QTest::newRow("fornecedores")
        << fornecedores << QStringList{"NOME", "CIDADE", "EMAIL", "PAGINA", "CONTATO"}
        << QStringList{"casa do parafuso", "recife", "Vendas@Parafuso.COM.br", "WWW.Parafuso.com", "maria"}
        << QStringList{"CASA DO PARAFUSO", "RECIFE", "vendas@parafuso.com.br", "www.parafuso.com", "MARIA"};
}

void TstPessoas::confirmStoresTypedFields()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    // The 1111 is the phone number, stored in FONE. No case types into that column, so it must
    // survive the confirm, even for clients, where the field captioned "Fone" writes FAX.
    tabela.insere(1, primeira(kind).codigo, primeira(kind).nome, "1111");
    auto w = abre(kind);
    for (int i = 0; i < fields.size(); ++i)
        ts::typeInto(campo(w, fields[i]), typed[i]);
    QTest::keyClick(campo(w, fields.last()), Qt::Key_Return);   // from the last field to the confirm button
    QCOMPARE(QApplication::focusWidget(), w->BitBtn1);
    ts::click(w->BitBtn1);
    // FONE is selected after the listed fields, so its index equals their number: 3 for clients
    // and 5 for suppliers.
    const auto r = ts::rows(QStringLiteral("SELECT %1, FONE FROM %2 WHERE ID = 1").arg(fields.join(", "), tabela.nome));
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(r[0][i].toString(), stored[i]);
    QCOMPARE(r[0][fields.size()].toString(), QString("1111"));
    if (kind == fornecedores)
        QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::excluirAsksAndDeletes_data()
{
    kinds();
    QTest::addColumn<bool>("yes");
    QTest::newRow("clientes yes") << clientes << true;
    QTest::newRow("clientes no") << clientes << false;
    QTest::newRow("fornecedores yes") << fornecedores << true;
    QTest::newRow("fornecedores no") << fornecedores << false;
}

void TstPessoas::excluirAsksAndDeletes()
{
    QFETCH(QString, kind);
    QFETCH(bool, yes);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    const Linha um = primeira(kind), dois = segunda(kind);
    tabela.insere(1, um.codigo, um.nome);
    tabela.insere(2, dois.codigo, dois.nome);
    if (kind == fornecedores)
        ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (1, 3, '000001', 'TRES')");
    auto w = abre(kind);
    env.door().expectMessage("Deseja Excluir Este Registro ?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Excluir"));
    QCOMPARE(ts::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(tabela.nome), {um.codigo}).toInt(),
             yes ? 0 : 1);
    QCOMPARE(tabela.contagem(), yes ? 1 : 2);
    // After a Yes the window moves on to the remaining row, so clients go from "000004" to
    // "000009"; after a No it stays where it was.
    QCOMPARE(w->Edit1->text(), seis(yes ? dois.codigo : um.codigo));
    if (kind == fornecedores) {
        QCOMPARE(ts::scalar("SELECT COUNT(*) FROM FORNEPROD").toInt(), 1);   // links stay
    } else {
        QCOMPARE(w->LabelQuant->text(), QString("Quant Clientes.: 2"));   // not refreshed
        // Only a real deletion is required to put the focus in the code field.
        if (yes)
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
    }
}

void TstPessoas::closingDiscardsUnpostedEdit_data()
{
    kinds();
    // Each window is closed in one of the two ways: clients by the Retornar button, suppliers by
    // closing the window itself.
    QTest::addColumn<bool>("byRetornar");
    QTest::newRow("clientes Retornar") << clientes << true;
    QTest::newRow("fornecedores close box") << fornecedores << false;
}

// Leaving the window closes the dataset without posting what was typed.
void TstPessoas::closingDiscardsUnpostedEdit()
{
    QFETCH(QString, kind);
    QFETCH(bool, byRetornar);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    auto w = abre(kind);
    ts::typeInto(campo(w, "NOME"), "outro");
    if (byRetornar) {
        ts::click(w->SpeedButton7);
        QVERIFY(!w->isVisible());
    } else {
        // Confirms that a change is still pending before the close; otherwise the unchanged row
        // below would prove nothing.
        QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
        w->close();
    }
    // The window object still exists after closing because the test owns it, so its dataset can be
    // inspected here.
    QVERIFY(!w->Tab.isActive());
    QCOMPARE(ts::scalar(QStringLiteral("SELECT NOME FROM %1 WHERE ID = 1").arg(tabela.nome)).toString(), primeira(kind).nome);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::failedConfirmKeepsTypedData_data()
{
    kinds();
    QTest::addColumn<QString>("typed");
    QTest::newRow("clientes") << clientes << "outro";
    QTest::newRow("fornecedores") << fornecedores << "outro nome";
}

void TstPessoas::failedConfirmKeepsTypedData()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    ts::Env env;
    env.createModules();
    const regtest::Tabela tabela = janela(kind).tabela;
    tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    // Has to follow the insert above, which would otherwise be refused as well. It returns the
    // error text that the window is expected to show.
    const QString erro = regtest::rejeitaGravacoes(tabela.nome);
    auto w = abre(kind);
    ts::typeInto(campo(w, "NOME"), typed);
    env.door().expectMessage(erro);
    ts::click(w->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().icon, QMessageBox::Critical);
    QCOMPARE(ts::scalar(QStringLiteral("SELECT NOME FROM %1 WHERE ID = 1").arg(tabela.nome)).toString(), primeira(kind).nome);
    // The typed name stays in the field, in capitals, and the dataset stays in Edit, so the user
    // can try again without retyping while the table keeps the old name.
    QCOMPARE(campo(w, "NOME")->text(), typed.toUpper());
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Edit);
    if (kind == clientes)
        QVERIFY(w->isVisible());
    else
        QCOMPARE(w->Edit1->text(), QString("000003"));
}

void TstPessoas::searchHandsBackOnEveryClose_data()
{
    kinds();
    // The way of closing, passed on to fechaBusca: "enter", "listenter", "double" or "close".
    QTest::addColumn<QString>("how");
    // A double click closes the supplier search only.
    QTest::newRow("clientes enter in the field") << clientes << "enter";
    QTest::newRow("clientes enter in the list") << clientes << "listenter";
    QTest::newRow("clientes close box") << clientes << "close";
    QTest::newRow("fornecedores enter in the field") << fornecedores << "enter";
    QTest::newRow("fornecedores enter in the list") << fornecedores << "listenter";
    QTest::newRow("fornecedores double click") << fornecedores << "double";
    QTest::newRow("fornecedores close box") << fornecedores << "close";
}

void TstPessoas::searchHandsBackOnEveryClose()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    ts::Env env;
    env.createModules();
    const Janela j = janela(kind);
    // The code 12 row is found by its beginning, away from the first row of the list.
    QString typed;
    if (kind == clientes) {
        // Clients are listed by code, which puts 1 before 12; suppliers are listed by name, which
        // puts ACO before MARTELOS SA. Either way code 12 is the second row, so handing back the
        // first row would fail.
        j.tabela.insere(1, 1, "ABEL");
        j.tabela.insere(2, 12, "SILVA");
        typed = "SIL";
    } else {
        j.tabela.insere(1, 12, "MARTELOS SA");
        j.tabela.insere(2, 4, "ACO");
        typed = "MART";
    }
    // A value that belongs to no row here, so finding "12" later proves that the search wrote it.
    CodigoSelecionado = "999";
    env.door().onModal(j.busca, [how, typed](QDialog& d) {
        // The cast relies on the handler being registered under the name of the search window,
        // which derives from this base type.
        auto& b = static_cast<TBuscaPessoa&>(d);
        ts::typeInto(b.Edit1, typed);
        regtest::fechaBusca(b, how);
        QVERIFY(!b.isVisible());
    });
    auto b = busca(kind);
    pf::dialogs::showModal(*b);
    // The search hands back the plain number, not the six-digit form used in the code field.
    QCOMPARE(CodigoSelecionado, QString("12"));
    QCOMPARE(env.door().modals, QStringList{j.busca});
    TS_VERIFY_DOOR(env);
}

void TstPessoas::localizarShowsChosenRow_data()
{
    kinds();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");   // closes the search by Enter, else the window is left open
    QTest::newRow("clientes") << clientes << "NOV" << false;
    QTest::newRow("fornecedores") << fornecedores << "NO" << true;
}

void TstPessoas::localizarShowsChosenRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    ts::Env env;
    env.createModules();
    const Janela j = janela(kind);
    j.tabela.insere(1, primeira(kind).codigo, primeira(kind).nome);
    // Code 9 is named NOVE for both kinds, so one set of checks serves both. With CINCO added, the
    // supplier list reads CINCO, NOVE, TRES and the wanted row is neither first nor last.
    j.tabela.insere(2, 9, "NOVE");
    if (kind == fornecedores)
        j.tabela.insere(3, 5, "CINCO");
    auto w = abre(kind);
    env.door().onModal(j.busca, [typed, enter](QDialog& d) {
        auto& b = static_cast<TBuscaPessoa&>(d);
        ts::typeInto(b.Edit1, typed);
        if (enter)
            QTest::keyClick(b.Edit1, Qt::Key_Return);
    });
    // Opens the search as a modal window, so the click returns only after the handler has run and
    // the search has closed; the chosen row is then already loaded.
    ts::click(w->SpeedButton4);
    QCOMPARE(CodigoSelecionado, QString("9"));
    QCOMPARE(w->Edit1->text(), QString("000009"));
    QCOMPARE(campo(w, "NOME")->text(), QString("NOVE"));
    QCOMPARE(env.door().modals, QStringList{j.busca});
    TS_VERIFY_DOOR(env);
}

// ---------------------------------------------------------------- the client window's own

void TstPessoas::clientZeroIsLookedUpLikeAnyCode()
{
    ts::Env env;
    env.createModules();
    tabelaClientes.insere(1, 4, "QUATRO");
    auto w = abre(clientes);
    // Zero passes as an ordinary unknown code: the window asks, and a Yes stores a client with
    // code 0. The supplier window turns the same input down without a question.
    env.door().expectMessage("Cliente Nao Cadastrado", QMessageBox::Yes);
    ts::typeInto(w->Edit1, "0");
    ts::leaveTo(campo(w, "NOME"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 0").toInt(), 1);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::clientNotANumberClosesWindow_data()
{
    QTest::addColumn<QString>("typed");
    // When true, the Novo button empties the field and the "typed" column is not used.
    QTest::addColumn<bool>("novo");
    QTest::newRow("letters") << "ABC" << false;
    QTest::newRow("fraction") << "1,5" << false;
    QTest::newRow("empty after Novo") << "" << true;
}

void TstPessoas::clientNotANumberClosesWindow()
{
    QFETCH(QString, typed);
    QFETCH(bool, novo);
    ts::Env env;
    env.createModules();
    tabelaClientes.insere(1, 1, "UM");
    tabelaClientes.insere(2, 2, "DOIS");
    auto w = abre(clientes);
    if (novo) {
        ts::click(w->SpeedButton1);
        QCOMPARE(w->Edit1->text(), QString());   // no code is proposed
        QCOMPARE(QApplication::focusWidget(), w->Edit1);
    } else {
        ts::typeInto(w->Edit1, typed);
    }
    // Leaving the field triggers the lookup, and text that is no whole number closes the window
    // and its dataset without any message. "1,5" is not cut down to 1, and nothing is stored after
    // Novo either.
    ts::leaveTo(campo(w, "NOME"));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->Tab.isActive());
    QCOMPARE(tabelaClientes.contagem(), 2);
    QCOMPARE(ts::scalar("SELECT NOME FROM CLIENTES WHERE CODIGO = 1").toString(), QString("UM"));
    TS_VERIFY_DOOR(env);
}

void TstPessoas::clientFailedDeleteKeepsClient()
{
    ts::Env env;
    env.createModules();
    tabelaClientes.insere(1, 4, "QUATRO");
    const QString erro = regtest::rejeitaGravacoes("CLIENTES");
    auto w = abre(clientes);
    // Two messages are expected from one click: the question, answered with Yes, and then the
    // database error.
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    env.door().expectMessage(erro);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    QCOMPARE(tabelaClientes.contagem(), 1);
    // The dataset must still hold the row as well as the table, so the window goes on showing
    // client 4.
    QCOMPARE(w->Tab.recordCount(), 1);
    QCOMPARE(w->Edit1->text(), QString("000004"));
    QCOMPARE(campo(w, "NOME")->text(), QString("QUATRO"));
}

void TstPessoas::clientSearchMovesInCodeOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::newRow("SIL") << "SIL" << 3;
    QTest::newRow("small letters") << "silvan" << 7;
    // No name matches, so the cursor stays on the row it opened on, code 1.
    QTest::newRow("no match stays") << "XYZ" << 1;
}

void TstPessoas::clientSearchMovesInCodeOrder()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    ts::Env env;
    env.createModules();
    // Inserted from the highest code to the lowest, so a list in order of insertion would start
    // with 7 and not with 1.
    tabelaClientes.insere(1, 7, "SILVANA");
    tabelaClientes.insere(2, 3, "SILVA JOSE");
    tabelaClientes.insere(3, 1, "ABEL");
    TFormBusca busca;
    ts::showAndActivate(&busca);
    QCOMPARE(busca.windowTitle(), QString("Busca"));
    QCOMPARE(busca.Edit1->text(), QString(" "));
    QCOMPARE(busca.Edit1->toolTip(), QString("Digite o nome ou somente parte dele"));
    QCOMPARE(busca.DBGrid1->cellText(0, 0), QString("1"));   // code order
    ts::typeInto(busca.Edit1, typed);
    // In code order the rows are ABEL (1), SILVA JOSE (3) and SILVANA (7). "SIL" stops at 3, the
    // first that matches, while "silvan" goes on to 7.
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), code);
    TS_VERIFY_DOOR(env);
}

// What the user does: the window opens with one blank in the field, and typing replaces it.
void TstPessoas::clientSearchTypingReplacesOpeningBlank()
{
    ts::Env env;
    env.createModules();
    tabelaClientes.insere(1, 7, "SILVANA");
    tabelaClientes.insere(2, 3, "SILVA JOSE");
    tabelaClientes.insere(3, 1, "ABEL");
    TFormBusca busca;
    ts::showAndActivate(&busca);
    QCOMPARE(QApplication::focusWidget(), busca.Edit1);
    // Sends plain key presses to the focused field without clearing it first. If the opening blank
    // were kept, the text would be " SIL" and no longer match the names.
    QTest::keyClicks(busca.Edit1, "sil");
    QCOMPARE(busca.Edit1->text(), QString("SIL"));
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 3);
    // A double click in the list does not close the client search.
    const QRect r = busca.DBGrid1->visualRect(busca.DBGrid1->model()->index(2, 1));
    // Mouse events for a Qt item view go to its viewport. Row 2 is the third row in code order,
    // SILVANA with code 7.
    QTest::mouseDClick(busca.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(busca.isVisible());
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 7);
    // The text still says SIL, which found code 3, but Enter hands back the row under the cursor,
    // moved to 7 by the double click.
    QTest::keyClick(busca.Edit1, Qt::Key_Return);
    QVERIFY(!busca.isVisible());
    QCOMPARE(CodigoSelecionado, QString("7"));
    TS_VERIFY_DOOR(env);
}

// ---------------------------------------------------------------- the supplier window's own

void TstPessoas::supplierNovoProposesNextCode_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("empty") << 0 << "000001";
    QTest::newRow("1 to 5") << 5 << "000006";
}

void TstPessoas::supplierNovoProposesNextCode()
{
    QFETCH(int, count);
    QFETCH(QString, proposal);
    ts::Env env;
    env.createModules();
    // Inserted from the highest code downwards, so the last row added is code 1; going by that row
    // would propose 2 instead of 6. With a count of 0 the loop adds nothing and the proposal is
    // 000001.
    for (int i = count; i >= 1; --i)
        tabelaFornecedores.insere(i, i, QString("F%1").arg(i));
    auto w = abre(fornecedores);
    ts::click(w->SpeedButton1);
    QCOMPARE(w->Edit1->text(), proposal);
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    // The code is only proposed: no row is stored until the user leaves the field and agrees.
    QCOMPARE(tabelaFornecedores.contagem(), count);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::supplierRefusedCodeChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "ABC";
    QTest::newRow("zero") << "0";
    QTest::newRow("zeros") << "000";
    QTest::newRow("fraction") << "1,5";
    QTest::newRow("empty") << "";
}

void TstPessoas::supplierRefusedCodeChangesNothing()
{
    QFETCH(QString, typed);
    ts::Env env;
    env.createModules();
    tabelaFornecedores.insere(1, 1, "UM");
    tabelaFornecedores.insere(2, 2, "DOIS");
    // A supplier with code 0 exists, so a zero that was looked up would be found and shown. The
    // checks below prove it is refused before that.
    tabelaFornecedores.insere(3, 0, "ZERO");
    auto w = abre(fornecedores);
    // Moves away from the opening row, so that returning to "000002" means the current row was
    // kept and not that the window started over.
    ts::click(w->SpeedButtonUltimo);
    QCOMPARE(w->Edit1->text(), QString("000002"));
    ts::typeInto(w->Edit1, typed);
    // No message is expected for a refused code: the field takes back its old text and the focus,
    // and the window stays open.
    ts::leaveTo(campo(w, "NOME"));
    QCOMPARE(tabelaFornecedores.contagem(), 3);
    QCOMPARE(w->Edit1->text(), QString("000002"));
    QCOMPARE(campo(w, "NOME")->text(), QString("DOIS"));
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    TS_VERIFY_DOOR(env);
}

void TstPessoas::supplierFailedCreateShowsMessage()
{
    ts::Env env;
    env.createModules();
    tabelaFornecedores.insere(1, 3, "TRES");
    const QString erro = regtest::rejeitaGravacoes("FORNECEDOR");
    auto w = abre(fornecedores);
    env.door().expectMessage("Fornecedor Nao Cadastrado", QMessageBox::Yes);
    // The Yes leads to an insert that the table rejects, so the error follows the question.
    env.door().expectMessage(erro);
    ts::typeInto(w->Edit1, "8");
    ts::leaveTo(campo(w, "NOME"));
    TS_VERIFY_DOOR(env);
    QCOMPARE(tabelaFornecedores.contagem(), 1);
    // The failed new row is dropped instead of being left half entered: the dataset is back to
    // browsing its single record, supplier 3.
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    QCOMPARE(w->Tab.recordCount(), 1);
    QCOMPARE(w->Edit1->text(), QString("000003"));
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
}

void TstPessoas::supplierSearchMovesInNameOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("MA") << "MA" << "MADEIRAS ALFA";
    QTest::newRow("small letters") << "mar" << "MARTELOS SA";
    // "M" and "MA" have already brought the cursor to MADEIRAS ALFA; the Z then matches nothing
    // and leaves it there rather than going back to ACO.
    QTest::newRow("no match stays") << "MAZ" << "MADEIRAS ALFA";
}

void TstPessoas::supplierSearchMovesInNameOrder()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    ts::Env env;
    env.createModules();
    // By name the list reads ACO, MADEIRAS ALFA, MARTELOS SA, ZINCO, which is neither the order of
    // the codes nor that of insertion.
    tabelaFornecedores.insere(1, 1, "MARTELOS SA");
    tabelaFornecedores.insere(2, 2, "ZINCO");
    tabelaFornecedores.insere(3, 3, "MADEIRAS ALFA");
    tabelaFornecedores.insere(4, 4, "ACO");
    TFormBuscaFor busca;
    ts::showAndActivate(&busca);
    QCOMPARE(busca.windowTitle(), QString("Localiza Fornecedor"));
    QCOMPARE(busca.Edit1->text(), QString(" "));
    QCOMPARE(busca.DBGrid1->cellText(0, 1), QString("ACO"));   // name order
    ts::typeInto(busca.Edit1, typed);
    QCOMPARE(busca.Tab.fieldByName("NOME").asString(), name);
    TS_VERIFY_DOOR(env);
}

// What the user does: the window opens with one blank in the field, and typing replaces it.
void TstPessoas::supplierSearchTypingReplacesOpeningBlank()
{
    ts::Env env;
    env.createModules();
    tabelaFornecedores.insere(1, 1, "MARTELOS SA");
    tabelaFornecedores.insere(2, 2, "ZINCO");
    tabelaFornecedores.insere(3, 3, "MADEIRAS ALFA");
    TFormBuscaFor busca;
    ts::showAndActivate(&busca);
    QCOMPARE(QApplication::focusWidget(), busca.Edit1);
    // Typed as plain keys, as in the client test. MADEIRAS ALFA comes first in the list, so
    // reaching code 1, MARTELOS SA, takes all three letters.
    QTest::keyClicks(busca.Edit1, "mar");
    QCOMPARE(busca.Edit1->text(), QString("MAR"));
    QCOMPARE(busca.Tab.fieldByName("CODIGO").asInteger(), 1);
    QTest::keyClick(busca.Edit1, Qt::Key_Return);
    QVERIFY(!busca.isVisible());
    QCOMPARE(CodigoSelecionado, QString("1"));
    TS_VERIFY_DOOR(env);
}

void TstPessoas::supplierSearchOnEmptyRegisterHandsBackEmpty()
{
    ts::Env env;
    env.createModules();
    CodigoSelecionado = "5";
    // The handler does nothing, since there is no row to choose. The 5 set above must still be
    // replaced by an empty code, so that a caller does not take an earlier choice for a new one.
    env.door().onModal("FormBuscaFor", [](QDialog&) {});
    TFormBuscaFor busca;
    pf::dialogs::showModal(busca);
    QCOMPARE(CodigoSelecionado, QString());
    TS_VERIFY_DOOR(env);
}

QTEST_MAIN(TstPessoas)
#include "tst_pessoas.moc"
