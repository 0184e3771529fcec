/*
 * Types into the real dialogs over a test database and then checks what is left behind: the
 * dialog's result, the global session values such as LoginOk and AcessoUsuario, and the rows in
 * LOGS. The window tests build a ts::Env and call createModules() before they create a window,
 * since the window works on that database. Message boxes and modal windows go through env.door(),
 * which has to be told what to expect before the click that raises it, and TS_VERIFY_DOOR ends
 * each of these tests. The session values are globals, so a test that opens a second login window
 * resets them first.
 */
#include "support/TestSupport.h"
#include "stock/Credenciais.h"
#include "core/Estado.h"
#include "stock/SchemaPass.h"
#include "core/UnSenha.h"
#include "core/UnitAcessos.h"
#include "core/UnitAjuAcesso.h"
#include "core/UnitLogON.h"
#include "platform/system/PasswordHash.h"
#include "platform/system/Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The text a login writes to LOGS ends in a blank, and the tests compare it whole, blank included.
const QString Entrou = QStringLiteral("Entrou no sistema nessa data e hora ");
// The same box answers a wrong password, an unknown name and an empty password, in the login
// window and in the authorisation window.
const QString Incorreta = QStringLiteral("Usuário ou Senha -> Está Incorreta");

// Adds a user whose password is stored as a hash, with SENHA left empty. The value of codvend ends
// up in AcessoUsuario after a login; a null QVariant stores no rights at all.
void addUser(const QString& nome, const QString& senha, const QString& master, const QVariant& codvend)
{
    // SENHA is the generator in GEN_ID and also a column. The column gets the literal '', so the
    // four bound values skip it: NOME, MASTER, CODVEND, SENHAHASH.
    ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) VALUES (GEN_ID(SENHA, 1), ?, '', ?, ?, ?)",
             {nome, master, codvend, HashDaSenha(senha)});
}

// typeInto replaces the old text of a field, so this can be called again after a failed attempt,
// when both texts are still there.
void typeLogin(TFormProtecao& w, const QString& nome, const QString& senha)
{
    ts::typeInto(w.EditNome, nome);
    ts::typeInto(w.EditSenha, senha);
    ts::click(w.BitBtn4);
}

int logRows() { return ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(); }

} // namespace

// The login window, the first-access help and the authorisation window, driven as a user does.
class TstLogin : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests and feeds each one from the slot of the same name
    // ending in _data, if there is one.
    void credentialRule_data();
    void credentialRule();
    void matchingRowLogsIn_data();
    void matchingRowLogsIn();
    void threeWrongThenRightLogsIn();
    void fourthFailureEndsWithoutLogRow();
    void twoMatchingRowsLaterWins();
    void clearPasswordIsConvertedAtFirstLogin();
    void emptyRightsLogInWithMaskZero();
    void exitButtonEndsWithoutLogRow();
    void fieldsEnterOrderEscAndStars();
    void tabOrder_data();
    void tabOrder();
    void attemptsCountFromWindowOpening();
    void firstAccessHelp_data();
    void firstAccessHelp();
    void authorisationRetriesAndSetsOnlyItsValues();
    void authorisationCancelSetsNothing();
    void authorisationConvertsClearPassword();
    void databaseErrorKeepsLoginWindowOpen();
};

// A stored hash decides alone, and the clear text counts when there is no hash. With neither
// stored, the empty password matches and a typed one does not.
void TstLogin::credentialRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hashOf");   // "-": no hash stored
    QTest::addColumn<QString>("clear");
    QTest::addColumn<bool>("matches");
    // The hash comes from small letters and a trailing blank, yet AB12 matches: case and outer
    // blanks of the stored password do not count.
    QTest::newRow("hash, same text") << "AB12" << "ab12 " << "" << true;
    QTest::newRow("hash, other text") << "AB13" << "AB12" << "" << false;
    // The clear text equals the typed one, but the stored hash is of NEW, so the answer is no. A
    // leftover clear password does not open an account that has a hash.
    QTest::newRow("hash wins over a clear text") << "OLD" << "NEW" << "OLD" << false;
    QTest::newRow("clear, trimmed and capitalised") << "AB12" << "-" << " ab12 " << true;
    QTest::newRow("clear, other text") << "AB1" << "-" << "AB12" << false;
    QTest::newRow("neither: empty password") << "" << "-" << "" << true;
    QTest::newRow("neither: a typed password") << "1" << "-" << "" << false;
}

void TstLogin::credentialRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, hashOf);
    QFETCH(QString, clear);
    QFETCH(bool, matches);
    // An empty hashOf could also mean the hash of an empty password, so "-" marks the case without
    // a hash and becomes a null string.
    const QString hash = hashOf == "-" ? QString() : HashDaSenha(hashOf);
    QCOMPARE(SenhaConfere(typed, hash, clear), matches);
}

// Case and outer blanks must not keep a user out, whether they come from the typed name or from
// the table.
void TstLogin::matchingRowLogsIn_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("typedName");
    QTest::newRow("as stored") << "TOLVARO" << "TOLVARO";
    QTest::newRow("blanks around the typed name") << "TOLVARO" << "  TOLVARO  ";
    QTest::newRow("stored in small letters") << "tolvaro" << "TOLVARO";
    QTest::newRow("stored with a trailing blank") << "Tolvaro " << "TOLVARO";
}

// The name kept is the one in the table, not the typed one: for the stored name "Tolvaro " both
// UsuarioLogado and the log row hold it in that case and with its blank.
void TstLogin::matchingRowLogsIn()
{
    QFETCH(QString, storedName);
    QFETCH(QString, typedName);
    ts::Env env;
    env.createModules();
    // No WHERE is needed, since the database starts with the single user these tests log in as.
    ts::exec("UPDATE TOLVARO SET NOME = ?", {storedName});
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?", {QStringLiteral("FIRMA DE TESTE")});
    TFormProtecao w;
    ts::showAndActivate(&w);
    typeLogin(w, typedName, ts::Env::firstUserPassword());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QVERIFY(LoginOk);
    QCOMPARE(UsuarioLogado, storedName);
    QCOMPARE(MasterLogado, QString("S"));
    // A login sets both values from the user's row. An authorisation, tested further down, sets
    // AcessoAutorizado and leaves AcessoUsuario as it was.
    QCOMPARE(AcessoUsuario, 127);
    QCOMPARE(AcessoAutorizado, 127);
    QCOMPARE(NomeEmpresa, QString("FIRMA DE TESTE"));
    const auto r = ts::rows("SELECT HISTORICO, USUARIO, DATA FROM LOGS");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), Entrou);
    QCOMPARE(r[0][1].toString(), storedName);
    // DATA is a text, not a date column: the environment's fixed clock written as dd/MM/yy
    // hh:mm:ss.
    QCOMPARE(r[0][2].toString(), QString("15/06/26 10:30:15"));
    TS_VERIFY_DOOR(env);
}

// A wrong password, an unknown name and an empty password count alike, which brings the counter to
// 3. The fourth try still logs in, because it is the fourth failure that ends the program, not the
// fourth try.
void TstLogin::threeWrongThenRightLogsIn()
{
    ts::Env env;
    env.createModules();
    TFormProtecao w;
    ts::showAndActivate(&w);
    // The boxes are announced before the first attempt, as each one opens and is answered inside
    // the click.
    for (int i = 0; i < 3; ++i)
        env.door().expectMessage(Incorreta);
    typeLogin(w, "TOLVARO", "1111");
    typeLogin(w, "OUTRO", ts::Env::firstUserPassword());
    typeLogin(w, "TOLVARO", "");
    QCOMPARE(TentativasLogin, 3);
    QVERIFY(w.isVisible());
    QCOMPARE(w.EditNome->text(), QString("TOLVARO"));   // the typed texts stay
    QCOMPARE(logRows(), 0);
    typeLogin(w, "TOLVARO", ts::Env::firstUserPassword());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!env.door().ended);
    QCOMPARE(UsuarioLogado, QString("TOLVARO"));
    QCOMPARE(logRows(), 1);
    TS_VERIFY_DOOR(env);
}

// Failures 1 to 3 leave ended false and the fourth sets it. The door records the end of the
// program instead of letting it happen, so the test can go on and check that nothing was logged or
// set.
void TstLogin::fourthFailureEndsWithoutLogRow()
{
    ts::Env env;
    env.createModules();
    TFormProtecao w;
    ts::showAndActivate(&w);
    // Five boxes in all: one for each of the four failures, then the one that says the attempts
    // are used up.
    for (int i = 0; i < 4; ++i)
        env.door().expectMessage(Incorreta);
    env.door().expectMessage("Número de tentativas esgotadas.");
    for (int i = 0; i < 3; ++i) {
        typeLogin(w, "TOLVARO", "9999");
        QVERIFY(!env.door().ended);
    }
    typeLogin(w, "TOLVARO", "9999");
    QVERIFY(env.door().ended);
    QVERIFY(w.Encerrou());
    QCOMPARE(logRows(), 0);
    QVERIFY(!LoginOk);
    QVERIFY(UsuarioLogado.isEmpty());
    TS_VERIFY_DOOR(env);
}

// Both rows match the same name and password, and the login works through both. Each writes its
// own log row, and the values of the later one stay: the first row gives 127 and S, the added one
// 6 and N, so 6 and N remain.
void TstLogin::twoMatchingRowsLaterWins()
{
    ts::Env env;
    env.createModules();
    addUser("TOLVARO", ts::Env::firstUserPassword(), "N", 6);
    TFormProtecao w;
    ts::showAndActivate(&w);
    typeLogin(w, "TOLVARO", ts::Env::firstUserPassword());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const auto r = ts::rows("SELECT HISTORICO, USUARIO FROM LOGS ORDER BY ID");
    QCOMPARE(r.size(), 2);
    for (const auto& row : r) {
        QCOMPARE(row[0].toString(), Entrou);
        QCOMPARE(row[1].toString(), QString("TOLVARO"));
    }
    QCOMPARE(AcessoUsuario, 6);
    QCOMPARE(AcessoAutorizado, 6);
    QCOMPARE(MasterLogado, QString("N"));
    TS_VERIFY_DOOR(env);
}

// The first login matches the clear text, stores a hash in SENHAHASH and empties SENHA. The second
// window then shows that the hash is enough by itself.
void TstLogin::clearPasswordIsConvertedAtFirstLogin()
{
    ts::Env env(false);   // an old database: the password in clear in SENHA
    env.createModules();
    // Must come before the login, which needs the SENHAHASH column to write the new hash to.
    AdicionaColunasFaltantes(env.conn());
    QCOMPARE(ts::scalar("SELECT SENHA FROM TOLVARO").toString(), ts::Env::firstUserPassword());
    {
        // The inner block destroys this window before w2 opens on the same tables.
        TFormProtecao w;
        ts::showAndActivate(&w);
        typeLogin(w, "TOLVARO", ts::Env::firstUserPassword());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    const auto r = ts::rows("SELECT ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH FROM TOLVARO");
    QCOMPARE(r.size(), 1);
    // A null and an empty QString compare equal, so this accepts '' as well as NULL in SENHA.
    QCOMPARE(r[0][2].toString(), QString());
    QVERIFY(pf::verifyPassword(ts::Env::firstUserPassword(), r[0][5].toString()));
    // Looks through all columns of both tables, so a copy of the clear password in another field
    // or in a log text would show up too.
    for (const auto& t : {QStringLiteral("TOLVARO"), QStringLiteral("LOGS")}) {
        for (const auto& row : ts::rows(QStringLiteral("SELECT * FROM %1").arg(t)))
            for (const auto& v : row)
                QVERIFY2(!v.toString().contains(ts::Env::firstUserPassword()), qPrintable(t + ": " + v.toString()));
    }
    // The converted row logs in by its hash; a wrong password still fails.
    ReiniciaEstado();
    TFormProtecao w2;
    ts::showAndActivate(&w2);
    env.door().expectMessage(Incorreta);
    typeLogin(w2, "TOLVARO", "1234");
    typeLogin(w2, "TOLVARO", ts::Env::firstUserPassword());
    QCOMPARE(w2.result(), int(QDialog::Accepted));
    // One row from each window; the wrong password in between added none.
    QCOMPARE(logRows(), 2);
    TS_VERIFY_DOOR(env);
}

// A null CODVEND does not stop a login. It reads as 0, so the user comes in with no right set.
void TstLogin::emptyRightsLogInWithMaskZero()
{
    ts::Env env;
    env.createModules();
    addUser("SEMDIREITO", "55", "N", QVariant());
    TFormProtecao w;
    ts::showAndActivate(&w);
    typeLogin(w, "semdireito", "55");   // capitals as typed
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(UsuarioLogado, QString("SEMDIREITO"));
    QCOMPARE(AcessoUsuario, 0);
    QCOMPARE(AcessoAutorizado, 0);
    TS_VERIFY_DOOR(env);
}

// The fields hold a valid login on purpose: if the exit button tried it, there would be a log row
// and a user name.
void TstLogin::exitButtonEndsWithoutLogRow()
{
    ts::Env env;
    env.createModules();
    TFormProtecao w;
    ts::showAndActivate(&w);
    ts::typeInto(w.EditNome, "TOLVARO");
    ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
    ts::click(w.BitBtn2);
    QVERIFY(env.door().ended);
    QVERIFY(w.Encerrou());
    QCOMPARE(logRows(), 0);
    QVERIFY(UsuarioLogado.isEmpty());
    TS_VERIFY_DOOR(env);
}

// Enter moves from name to password to the confirm button, and the login happens when Enter is
// pressed on that button. A plain QDialog would close on Escape and on close(); this window has to
// stay open on both.
void TstLogin::fieldsEnterOrderEscAndStars()
{
    ts::Env env;
    env.createModules();
    TFormProtecao w;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    ts::showAndActivate(&w);
    w.EditNome->setFocus();
    QTest::keyClicks(w.EditNome, "tolvaro");
    QCOMPARE(w.EditNome->text(), QString("TOLVARO"));
    QTest::keyClick(w.EditNome, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditSenha));
    QCOMPARE(w.EditNome->text(), QString("TOLVARO"));
    QTest::keyClicks(w.EditSenha, "4321");
    // displayText() is what the user sees, while text() would return the typed characters.
    QCOMPARE(w.EditSenha->displayText(), QString("****"));
    QTest::keyClick(w.EditSenha, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // The window has no frame to click, but the system can still ask it to close, and close()
    // makes the same request.
    w.close();
    QVERIFY(w.isVisible());
    QTest::keyClick(w.EditSenha, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn4));
    // Enter in the password field moved the focus and did not try the login.
    QCOMPARE(logRows(), 0);
    QTest::keyClick(w.BitBtn4, Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(logRows(), 1);
    TS_VERIFY_DOOR(env);
}

void TstLogin::tabOrder_data()
{
    QTest::addColumn<QString>("janela");
    QTest::newRow("login: name, password, confirm, exit") << "login";
    QTest::newRow("authorisation: name, password, Ok, Cancela") << "authorisation";
}

// Tab goes to whichever widget has the focus, so an extra or misplaced widget in the chain fails
// at its own position in the list.
void TstLogin::tabOrder()
{
    QFETCH(QString, janela);
    ts::Env env;
    env.createModules();
    // Owns whichever window is made. It is declared after env, so the window is destroyed before
    // the environment it uses.
    std::unique_ptr<QDialog> w;
    QList<QWidget*> ordem;
    if (janela == "login") {
        auto* p = new TFormProtecao;
        ordem = {p->EditNome, p->EditSenha, p->BitBtn4, p->BitBtn2};
        w.reset(p);
    } else {
        auto* a = new TFormAcessos;
        ordem = {a->EditNome, a->EditSenha, a->BitBtn1, a->BitBtn2};
        w.reset(a);
    }
    ts::showAndActivate(w.get());
    // The window must be active by now, or setFocus() would not make QApplication::focusWidget()
    // return the field.
    ordem.first()->setFocus();
    QCOMPARE(QApplication::focusWidget(), ordem.first());
    for (int i = 1; i < ordem.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ordem.at(i));
    }
    TS_VERIFY_DOOR(env);
}

// The counter is a global that the window's constructor sets to zero. If the leftover 3 were kept,
// the one failure below would be the fourth and end the program; instead the count goes from 0 to
// 1.
void TstLogin::attemptsCountFromWindowOpening()
{
    ts::Env env;
    env.createModules();
    TentativasLogin = 3;   // left over from before the window opened
    TFormProtecao w;
    QCOMPARE(TentativasLogin, 0);
    ts::showAndActivate(&w);
    env.door().expectMessage(Incorreta);
    typeLogin(w, "TOLVARO", "9999");
    QVERIFY(!env.door().ended);
    QCOMPARE(TentativasLogin, 1);
    QVERIFY(w.isVisible());
    TS_VERIFY_DOOR(env);
}

// The help names the default password when the settings file holds it and it still opens TOLVARO's
// account. If either fails, the label stays at "Senha " with its blank and gives nothing away.
void TstLogin::firstAccessHelp_data()
{
    QTest::addColumn<QString>("iniLine");       // empty: no file
    QTest::addColumn<QString>("newPassword");   // empty: TOLVARO keeps the default
    QTest::addColumn<QString>("shown");
    QTest::newRow("default still set") << "4321" << "" << "Senha 4321";
    QTest::newRow("password changed") << "4321" << "7777" << "Senha ";
    QTest::newRow("no settings file") << "" << "" << "Senha ";
}

void TstLogin::firstAccessHelp()
{
    QFETCH(QString, iniLine);
    QFETCH(QString, newPassword);
    QFETCH(QString, shown);
    ts::Env env;
    env.createModules();
    // The file has to be in the environment's directory before the help opens.
    if (!iniLine.isEmpty())
        QVERIFY(pf::writeLines(QDir(env.dir()).filePath("SenhaPadrao.ini"), {iniLine}));
    // Digits have no case and no blanks to trim, so hashing them directly serves as well as
    // HashDaSenha.
    if (!newPassword.isEmpty())
        ts::exec("UPDATE TOLVARO SET SENHAHASH = ?", {pf::hashPassword(newPassword)});
    QStringList texts;
    QString caption;
    // Runs while the help is open, so it must be set before the click on SpeedButton1. It copies
    // the texts out for the later checks and closes the help with its own button, which lets that
    // click return.
    env.door().onModal("TFormAjuAcesso", [&](QDialog& d) {
        caption = d.windowTitle();
        for (int i = 1; i <= 6; ++i)
            texts << d.findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->text();
        ts::click(d.findChild<QPushButton*>("BitBtn1"));
        QVERIFY(!d.isVisible());
    });
    TFormProtecao w;
    ts::showAndActivate(&w);
    ts::click(w.SpeedButton1);
    // The door lists the window without the leading T that the handler was registered with.
    QCOMPARE(env.door().modals, QStringList{"FormAjuAcesso"});
    QCOMPARE(caption, QString("Ajuda ao Primeiro acesso."));
    const QStringList expected{"Senha padrão", "Nome  TOLVARO", shown, "Apos o primeiro acesso,  essa senha pode ser",
                               "trocada por outra, utilizando no memu, ", "Manutenção de Senha"};
    QCOMPARE(texts, expected);
    QVERIFY(w.isVisible());
    QCOMPARE(logRows(), 0);
    TS_VERIFY_DOOR(env);
}

// A second user lends rights in the middle of a session. The rights of CHEFE go to
// AcessoAutorizado, while the logged-in user, the operator and AcessoUsuario stay, and nothing is
// logged. There is no limit of four here: five failures pass and the sixth try succeeds.
void TstLogin::authorisationRetriesAndSetsOnlyItsValues()
{
    ts::Env env;
    env.createModules();
    addUser("CHEFE", "ab12", "N", 19);
    // A running session set by hand, with values unlike those of CHEFE, so a wrong write shows:
    // AcessoUsuario would turn from 127 to 19.
    UsuarioLogado = Operador = "TOLVARO";
    AcessoUsuario = 127;
    SenhaMaster = "N";
    AcessoAutorizado = 0;
    TFormAcessos w;
    QCOMPARE(w.windowTitle(), QString("Operação Restrita"));
    ts::showAndActivate(&w);
    for (int i = 0; i < 5; ++i)
        env.door().expectMessage(Incorreta);
    for (int i = 0; i < 5; ++i) {
        ts::typeInto(w.EditNome, "CHEFE");
        ts::typeInto(w.EditSenha, "AB13");
        ts::click(w.BitBtn1);
        QVERIFY(w.isVisible());
        // A failure sends the user back to the name, ready to type both fields again.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditNome));
    }
    QCOMPARE(AcessoAutorizado, 0);
    // Capitals as typed; Enter moves name -> password -> "&Ok".
    ts::typeInto(w.EditNome, " chefe");
    QTest::keyClick(w.EditNome, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditSenha));
    QTest::keyClicks(w.EditSenha, "ab12");
    QCOMPARE(w.EditSenha->displayText(), QString("****"));
    QTest::keyClick(w.EditSenha, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn1));
    // The leading blank stays in the field; it is ignored when the name is looked up, not removed
    // from the text.
    QCOMPARE(w.EditNome->text(), QString(" CHEFE"));
    QCOMPARE(w.EditSenha->text(), QString("AB12"));
    ts::click(w.BitBtn1);
    // Checked before the result, so that a recorded problem is printed with its text and not just
    // as a wrong result.
    QVERIFY2(env.problems().isEmpty(), qPrintable(env.problems()));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(AcessoAutorizado, 19);
    QCOMPARE(SenhaMaster, QString("N"));
    QCOMPARE(AcessoUsuario, 127);
    QCOMPARE(UsuarioLogado, QString("TOLVARO"));
    QCOMPARE(Operador, QString("TOLVARO"));
    QCOMPARE(logRows(), 0);
    TS_VERIFY_DOOR(env);
}

// The typed login is valid, so if Cancela tried it, S and 127 would replace N and 0.
void TstLogin::authorisationCancelSetsNothing()
{
    ts::Env env;
    env.createModules();
    SenhaMaster = "N";
    AcessoAutorizado = 0;
    TFormAcessos w;
    ts::showAndActivate(&w);
    ts::typeInto(w.EditNome, "TOLVARO");
    ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
    ts::click(w.BitBtn2);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(SenhaMaster, QString("N"));
    QCOMPARE(AcessoAutorizado, 0);
    TS_VERIFY_DOOR(env);
}

// Clear passwords are converted here just as at login, so an old row gets its hash from whichever
// window meets it first. SenhaMaster goes from N to S, the MASTER value of that user.
void TstLogin::authorisationConvertsClearPassword()
{
    ts::Env env(false);
    env.createModules();
    AdicionaColunasFaltantes(env.conn());
    SenhaMaster = "N";
    AcessoAutorizado = 0;
    TFormAcessos w;
    ts::showAndActivate(&w);
    ts::typeInto(w.EditNome, "TOLVARO");
    ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
    ts::click(w.BitBtn1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(SenhaMaster, QString("S"));
    const auto r = ts::rows("SELECT SENHA, SENHAHASH FROM TOLVARO");
    QCOMPARE(r[0][0].toString(), QString());
    QVERIFY(pf::verifyPassword(ts::Env::firstUserPassword(), r[0][1].toString()));
    QCOMPARE(logRows(), 0);
    TS_VERIFY_DOOR(env);
}

// The password matches, but the log row cannot be written. The login must then leave no trace: no
// session values and no counted attempt, and the window stays open for another try.
void TstLogin::databaseErrorKeepsLoginWindowOpen()
{
    ts::Env env;
    env.createModules();
    TFormProtecao w;
    ts::showAndActivate(&w);
    // Firebird syntax. The rule refuses exactly the kind of text a login writes, so the insert
    // into LOGS fails.
    ts::exec("ALTER TABLE LOGS ADD CONSTRAINT SEM_ENTRADA CHECK (HISTORICO NOT STARTING WITH 'Entrou')");
    typeLogin(w, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(w.isVisible());
    QCOMPARE(env.door().messages.size(), 1);
    QCOMPARE(env.door().messages[0].icon, QMessageBox::Critical);
    // Firebird names the broken constraint in its message, so the name in the box shows that the
    // database's own error reaches the user.
    QVERIFY(env.door().messages[0].text.contains("SEM_ENTRADA"));
    env.door().failures.clear();   // that error box was expected
    QVERIFY(!LoginOk);
    QVERIFY(UsuarioLogado.isEmpty());
    // A database error is not a wrong password and must not use up one of the attempts.
    QCOMPARE(TentativasLogin, 0);
    QCOMPARE(logRows(), 0);
    ts::exec("ALTER TABLE LOGS DROP CONSTRAINT SEM_ENTRADA");
    // The fields still hold the login, so the button alone is enough.
    ts::click(w.BitBtn4);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(logRows(), 1);
    TS_VERIFY_DOOR(env);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in a .cpp.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
