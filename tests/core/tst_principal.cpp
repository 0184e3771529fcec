/*
 * Takes the main window through its life: schema pass, login, status line, menu, rights gates,
 * keys, the exit row in LOGS and the end by signal. Answers to modal windows and message boxes are
 * queued at the environment's door before the step that brings them up, because that step does not
 * return until they are closed. Where a test needs a user logged in, the usual way is started(),
 * which queues the login and runs FormCreate. Results are read from the door's records, from LOGS
 * and from shared globals such as Operador, SenhaMaster and AcessoUsuario. An environment is
 * declared before the window that uses it, so that the window is destroyed first.
 */
#include "support/TestSupport.h"
#include "stock/Credenciais.h"
#include "core/Estado.h"
#include "core/UnSenha.h"
#include "core/UnitAcessos.h"
#include "core/UnitCalender.h"
#include "core/UnitLogON.h"
#include "app/UnitPrincipal.h"
#include "platform/system/EndSignals.h"
#include "platform/system/Formats.h"
#include "platform/system/PasswordHash.h"
#include "platform/system/Settings.h"
#include "platform/system/Shell.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// Compared whole with HISTORICO, so the space at the end counts.
const QString Entrou = QStringLiteral("Entrou no sistema nessa data e hora ");
const QString Saiu = QStringLiteral("Saiu do sistema nessa data e hora ");
// The reminder shown on closing, as one text of two lines; the double space near its end belongs
// to it.
const QString Lembrete = QStringLiteral("** Faça backup do sistema regularmente **\n"
                                        "** Utilize o aplicativo instalado junto com o programa  **");
// The padding is part of the expected message: seven spaces before the words and nine after them.
const QString Negado = QString(7, ' ') + QStringLiteral("Acesso não autorizado") + QString(9, ' ');

void addUser(const QString& nome, const QString& senha, const QString& master, const QVariant& codvend)
{
    // The ID is drawn inside the INSERT because no test here needs to know it. SENHA is left empty
    // and the password goes in as a hash.
    ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) VALUES (GEN_ID(SENHA, 1), ?, '', ?, ?, ?)",
             {nome, master, codvend, HashDaSenha(senha)});
}

void answerLogin(ts::Env& env, const QString& nome, const QString& senha)
{
    // The name and password are captured by value, since the handler runs later, when FormCreate
    // opens the login window and this function has long returned. The cast below is unchecked and
    // holds because the handler is registered for that very class.
    env.door().onModal("TFormProtecao", [nome, senha](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, nome);
        ts::typeInto(w.EditSenha, senha);
        ts::click(w.BitBtn4);
    });
}

// The main window after its creation with this user logged in.
std::unique_ptr<TForm1> started(ts::Env& env, const QString& nome, const QString& senha)
{
    // Queued first: the login window is opened and finished inside FormCreate.
    answerLogin(env, nome, senha);
    auto f = std::make_unique<TForm1>();
    // A refused start gives a null pointer, so callers check the result before using it. The
    // window comes back not yet shown; tests that need focus or positions show it themselves.
    if (!f->FormCreate())
        return nullptr;
    return f;
}

// The cast to a reference throws if the installed shell is not the recording one, so a test cannot
// go on counting calculators on a wrong object.
pf::RecordingShell& shellDouble() { return dynamic_cast<pf::RecordingShell&>(pf::shell()); }

// Texts of the log rows in the order of their IDs, so a test can compare the whole history,
// including that nothing extra was written.
QStringList logHistory()
{
    QStringList out;
    for (const auto& r : ts::rows("SELECT HISTORICO FROM LOGS ORDER BY ID"))
        out << r[0].toString();
    return out;
}

// A text field that records the keys it receives.
class RecordingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Holds one entry per key-down, so a key held down shows up several times.
    QList<int> keys;
protected:
    // The key is noted and then passed on, so the field still behaves like a normal one and its
    // text can be checked as well.
    void keyPressEvent(QKeyEvent* e) override
    {
        keys << e->key();
        QLineEdit::keyPressEvent(e);
    }
};

QString writePicture(const QString& dir)
{
    // The tests recognise this picture by its size of 40 by 20, so the size here and the one they
    // compare must change together.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = QDir(dir).filePath("logo.png");
    img.save(path);
    return path;
}

} // namespace

// The main window: creation steps, menu, gates, closing, keys and the calendar.
class TstPrincipal : public QObject {
    Q_OBJECT
private slots:
    // There is no common set-up as the tests need different environments: one with an old
    // database, some without modules and one with none at all.
    void creationRunsSchemaPassLoginAndStatusLine();
    void nobodyLoggedInEndsTheProgram_data();
    void nobodyLoggedInEndsTheProgram();
    void failureBeforeLoginEnds();
    void dateSeparatorWarning_data();
    void dateSeparatorWarning();
    void logoAtStart_data();
    void logoAtStart();
    void logoStep();
    void menuAndToolButtons();
    void gates_data();
    void gates();
    void earlierAuthorisationDoesNotCarryOver();
    void kitButtonOpensKitWindow();
    void backupMessages_data();
    void backupMessages();
    void closingWritesExitRowAfterReminder_data();
    void closingWritesExitRowAfterReminder();
    void failedExitRowKeepsWindowOpen();
    void f3OpensOneCalendar();
    void f2StartsOneCalculatorAndKeyGoesOn();
    void calendarWindow();
    void enterClosesTheCalendar();
    void endBySignalClosesTheConnection();
    void endSignalsReachTheEventLoop();
};

void TstPrincipal::creationRunsSchemaPassLoginAndStatusLine()
{
    ts::Env env(false);   // an old database: the schema pass adds SENHAHASH before the login
    env.createModules();
    QVERIFY(!env.conn().hasColumn("TOLVARO", "SENHAHASH"));
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    QVERIFY(env.conn().hasColumn("TOLVARO", "SENHAHASH"));
    // The readable password is gone from the table, although the login just above succeeded with
    // that same password.
    QCOMPARE(ts::scalar("SELECT SENHA FROM TOLVARO").toString(), QString());
    QCOMPARE(f->windowTitle(), QString(":: Controle de Vesquel ::"));
    QCOMPARE(QApplication::applicationName(), QString("Controle de Vesquel"));
    QCOMPARE(f->Label2->text(),
             QString("Operador: TOLVARO *  para ajuda, coloque o mouse sobre o objeto /  F2-Calculadora  F3-Calendario"));
    QCOMPARE(Operador, QString("TOLVARO"));
    QCOMPARE(SenhaMaster, QString("S"));
    // Exactly one row: starting the program logs the entry and nothing else.
    QCOMPARE(logHistory(), QStringList{Entrou});
    // isVisible is false for any child of a window that is not shown, so it proves little here.
    // isHidden tells that the panel itself was hidden.
    QVERIFY(!f->Panel1->isVisible() && f->Panel1->isHidden());
    QVERIFY(f->Image1->picture().isNull());
    // Handlers are registered with the class name, TFormProtecao, while this record holds the name
    // without the T.
    QCOMPARE(env.door().modals, QStringList{"FormProtecao"});
    QVERIFY(!env.door().ended);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::nobodyLoggedInEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window left without a login") << "reject";
    QTest::newRow("exit button") << "exit";
}

void TstPrincipal::nobodyLoggedInEndsTheProgram()
{
    QFETCH(QString, how);
    ts::Env env;
    env.createModules();
    // For "reject" the handler does nothing, so the window ends without a login. For "exit" it
    // presses the button.
    env.door().onModal("TFormProtecao", [how](QDialog& d) {
        if (how == "exit")
            ts::click(static_cast<TFormProtecao&>(d).BitBtn2);
    });
    TForm1 f;
    // The window is built directly and not through started(), which would destroy it on a refused
    // start, and the checks below still need it.
    QVERIFY(!f.FormCreate());
    QVERIFY(env.door().ended);
    QVERIFY(Operador.isEmpty());
    QVERIFY(env.door().messages.isEmpty());   // no reminder
    QCOMPARE(logHistory(), QStringList{});     // no exit row
    // No key handler either.
    QTest::keyClick(&f, Qt::Key_F2);
    // F2 must do nothing here: the keys start to work only after a successful login.
    QCOMPARE(shellDouble().calculators, 0);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::failureBeforeLoginEnds()
{
    ts::Env env;
    env.createModules();
    // The connection now names a database that does not exist: the schema pass fails.
    env.conn().close();
    // Opening fails as intended and is caught by the macro; what matters is the state it leaves
    // behind for FormCreate.
    QVERIFY_THROWS_EXCEPTION(pf::DbError, env.conn().open(QDir(env.dir()).filePath("NADA.FDB")));
    TForm1 f;
    QVERIFY(!f.FormCreate());
    QVERIFY(env.door().ended);
    QCOMPARE(env.door().modals, QStringList{});   // no login window
    // One error box and no login window: the failed step stops the start before anybody is asked
    // for a password.
    QCOMPARE(env.door().messages.size(), 1);
    QCOMPARE(env.door().messages[0].icon, QMessageBox::Critical);
    QVERIFY(!env.door().messages[0].text.isEmpty());
    QVERIFY(Operador.isEmpty());
}

void TstPrincipal::dateSeparatorWarning_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("shown");
    QTest::newRow("slash") << QChar('/') << false;
    QTest::newRow("dash") << QChar('-') << true;
    QTest::newRow("dot") << QChar('.') << true;
}

void TstPrincipal::dateSeparatorWarning()
{
    QFETCH(QChar, separator);
    QFETCH(bool, shown);
    ts::Env env;
    env.createModules();
    // Set before the window is created, because the warning is decided during the start.
    pf::setDateSeparator(separator);
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    // Put back at once, before the first check. The separator is shared by the whole program, and
    // a failing check leaves the test early, which would hand it on to the tests that follow.
    pf::setDateSeparator('/');
    QVERIFY(f);
    QCOMPARE(!f->Panel1->isHidden(), shown);
    const QStringList memo = f->Memo1->toPlainText().split('\n');
    // The text is the same whether the panel is shown or hidden, so it is checked in each case.
    // Index 6 is the seventh of the nine lines.
    QCOMPARE(memo.size(), 9);
    QCOMPARE(memo[6], QString("selecionar \"opções regionais e de idioma\""));
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::logoAtStart_data()
{
    QTest::addColumn<QString>("ini");   // "none", "missing", "empty", "picture"
    QTest::addColumn<bool>("picture");
    QTest::newRow("no templogo.ini") << "none" << false;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("names a missing file") << "missing" << false;
    QTest::newRow("names a text file") << "text" << false;
    QTest::newRow("names a picture") << "picture" << true;
}

void TstPrincipal::logoAtStart()
{
    QFETCH(QString, ini);
    QFETCH(bool, picture);
    ts::Env env;
    env.createModules();
    const QString file = QDir(env.dir()).filePath("TempLogo.ini");   // names match without case
    // "none" matches no branch, so no file is written. For "text" the file names itself, which
    // gives a path that exists but holds no picture.
    if (ini == "empty")
        QVERIFY(pf::writeLines(file, {}));
    else if (ini == "missing")
        QVERIFY(pf::writeLines(file, {QDir(env.dir()).filePath("nada.png")}));
    else if (ini == "text")
        QVERIFY(pf::writeLines(file, {file}));
    else if (ini == "picture")
        QVERIFY(pf::writeLines(file, {writePicture(env.dir())}));
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // A file that is empty, or that names something unusable, leaves the logo blank and does not
    // stop the start.
    QCOMPARE(!f->Image1->picture().isNull(), picture);
    if (picture)
        QCOMPARE(f->Image1->picture().size(), QSize(40, 20));
    TS_VERIFY_DOOR(env);   // silent in every case
}

void TstPrincipal::logoStep()
{
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // The menu item is found by its object name, so its caption can change without breaking this
    // test.
    QAction* item = f->findChild<QAction*>("ItemLogo");
    QVERIFY(item);
    const QString ini = QDir(env.dir()).filePath("templogo.ini");

    // Cancelling changes nothing.
    env.door().setOpenFileName(QString());
    // The empty file name queued above is what a cancelled file dialog returns.
    item->trigger();
    QVERIFY(!QFile::exists(ini));
    QVERIFY(f->Image1->picture().isNull());

    // A file that is no picture: an error box, nothing written.
    const QString bad = QDir(env.dir()).filePath("ruim.png");
    QVERIFY(pf::writeLines(bad, {"nada"}));
    env.door().setOpenFileName(bad);
    item->trigger();
    // The picture has to be loaded before the path is written down. In the other order a bad path
    // would stay in templogo.ini for the next start.
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(env.door().messages.size(), 1);
    QCOMPARE(env.door().messages[0].icon, QMessageBox::Critical);
    env.door().failures.clear();   // that error box was expected

    // A picture: shown, and its full path is the one line of templogo.ini.
    const QString good = writePicture(env.dir());
    env.door().setOpenFileName(good);
    item->trigger();
    // The whole file is compared, so an extra line or a relative path would fail.
    QCOMPARE(pf::readLines(ini), QStringList{QFileInfo(good).absoluteFilePath()});
    QCOMPARE(f->Image1->picture().size(), QSize(40, 20));
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::menuAndToolButtons()
{
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // The menu is flattened into one list: each menu's caption, then its items with two spaces in
    // front, with a dash for a separator. Moving, renaming or dropping an item changes the list.
    QStringList shown;
    for (QAction* top : f->menuBar()->actions()) {
        shown << top->text();
        for (QAction* a : top->menu()->actions())
            shown << (a->isSeparator() ? QString("  -") : "  " + a->text());
    }
    // Spaces at the end of a caption and the place of the & sign count too.
    const QStringList expected{
        "&1-Arquivos", "  &A-Movimenta Estoque", "  &C-Altera Lançamento", "  &D-Arquivo de Log do Sistema", "  -",
        "  &E-Sair do Programa",
        "&2-Relatorios", "  &A-Posição do Estoque Atual", "  &B-Balancete mensal p/mês",
        "  &C-Relatório entrada/saida p/Fornecedor", "  &D-Relatório de Saida p/Centro de Custo  ",
        "  &E-Relatório de Saida por Cliente", "  &F-Ficha de Movimento", "  &G-Listagem Geral dos Produtos",
        "  I&-Etiqueta Argox", "  &H-Etiquetas Cod Barra (Grandes)", "  &Z-Etiquetas Cod Barra (Pequenas)",
        "  &R-Tabela de Venda", "  -", "  &J-Relatorio de Entrada", "  &L-Relatorio de Saida", "  -",
        "  &M-Listagem de Fornecedor", "  &N-Listagem de Clientes", "  &O-Inventário", "  &P-Estoque Minimo",
        "  &Q-Contar Estoque", "  &R-Relatório validade produtos",
        "&3-Cadastros", "  &A-Cadastro de Produtos", "  &B-Cadastro de Fornecedor", "  &C-Cadastro de Cliente",
        "  &D-Cadastro da Empresa", "  -", "  &E-Cadastro de Familia / Grupos", "  &F-Cadastro de Centro de Custo ",
        "  -", "  &G-Manutenção de Senha", "  &J-Alterar Arq (Forne x Prod)",
        "&4-Controle de Compras", "  -", "  &A-Cadastro de Pedido", "  -",
        "&5-Exporta", "  &A-Exporta arquivo para Excel",
        "&6-Setup", "  &X-Altera o Logo da Empresa", "  &L-Inicializar todos os arquivos  (Zerar)",
        "  &M-Configura Programa", "  -", "  &E-Setup Configura Rede (IP Servidor)", "  -",
        "  &H-Copia de Segurança (Backup)", "  &J-Copia de Segurança (Restore)",
        "&7-Sair do Programa", "  &A-Sair do Programa",
    };
    QCOMPARE(shown, expected);
    // Seven picture-only tool buttons side by side at the top left, above the logo;
    // the status label in the status bar along the bottom.
    ts::showAndActivate(f.get());
    // Positions are valid only after the window has been shown and laid out, which is why the
    // measuring starts here.
    QWidget* centro = f->centralWidget();
    QToolButton* anterior = nullptr;
    for (int i = 1; i <= 7; ++i) {
        auto* b = f->findChild<QToolButton*>(QString("SpeedButton%1").arg(i));
        QVERIFY(b);
        QVERIFY(b->text().isEmpty());
        QVERIFY(!b->icon().isNull());
        QVERIFY(!b->toolTip().isEmpty());
        // Mapped to the central widget, so buttons and logo can be compared even if they sit in
        // different parents.
        const QPoint p = b->mapTo(centro, QPoint(0, 0));
        QVERIFY(p.y() < f->Image1->mapTo(centro, QPoint(0, 0)).y());
        // From the second button on, the top must equal that of the one before and the left edge
        // must not lie before its right edge, so the buttons form one row without overlapping.
        if (anterior) {
            QCOMPARE(p.y(), anterior->mapTo(centro, QPoint(0, 0)).y());
            QVERIFY(p.x() >= anterior->mapTo(centro, QPoint(0, 0)).x() + anterior->width());
        } else {
            // The first button has no neighbour to compare with, so it only has to start within 10
            // pixels of the left edge.
            QVERIFY(p.x() < 10);
        }
        anterior = b;
    }
    QCOMPARE(f->Label2->parentWidget(), static_cast<QWidget*>(f->statusBar()));
    // Measured against the window itself, since the status bar lies outside the central widget.
    QVERIFY(f->statusBar()->mapTo(f.get(), QPoint(0, 0)).y() > f->Image1->mapTo(f.get(), QPoint(0, 0)).y());
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::gates_data()
{
    // Each row names who logs in, what is pressed, which window that should open, who answers the
    // authorisation window and whether it opens in the end.
    QTest::addColumn<QString>("login");        // user logged in
    QTest::addColumn<QString>("control");      // menu item or tool button
    QTest::addColumn<QString>("window");       // the opener's key
    QTest::addColumn<QString>("authoriser");   // "": no authorisation window expected; "cancel"
    QTest::addColumn<bool>("opens");
    // Users: MOV (mask 6), PROD (mask 1, not master), TOLVARO (127, master).
    QTest::newRow("mask 6 opens movements directly") << "MOV" << "ItemTFormMovEst2" << "TFormMovEst2" << "" << true;
    // 6 is 2+4, so MOV passes the gates for those two bits without being asked, but not those for
    // bits 1, 8, 16 or 32.
    QTest::newRow("mask 6 movement tool button") << "MOV" << "SpeedButton2" << "TFormMovEst2" << "" << true;
    QTest::newRow("mask 6 opens reports directly") << "MOV" << "SpeedButton5" << "TFormImpRap" << "" << true;
    QTest::newRow("mask 6 entry listing (bit 2)") << "MOV" << "ItemTFormEntrada" << "TFormEntrada" << "" << true;
    // MOV lacks bit 1, so somebody else has to authorise. PROD's mask 1 is enough; he need not be
    // a master.
    QTest::newRow("bit 1 item, bit-1 user authorises") << "MOV" << "ItemTFormProd" << "TFormProd" << "PROD" << true;
    QTest::newRow("bit 1 item, Cancela") << "MOV" << "ItemTFormProd" << "TFormProd" << "cancel" << false;
    // MOV authorises himself here. His password is right, but he still lacks bit 1, so a correct
    // login alone does not open the window.
    QTest::newRow("bit 1 item, authoriser lacks bit 1") << "MOV" << "SpeedButton1" << "TFormProd" << "MOV" << false;
    // PROD has 1 and the item needs 16, so he is asked and his own answer does not help.
    QTest::newRow("bit 16 item, authoriser without it") << "PROD" << "ItemTFormForne" << "TFormForne" << "PROD" << false;
    QTest::newRow("bit 32 kit button, master authorises") << "PROD" << "SpeedButton3" << "TFormKit" << "TOLVARO" << true;
    // The users window asks each time, even a master who is already logged in, and needs a master
    // as the answer.
    QTest::newRow("master logged in still asked for users") << "TOLVARO" << "ItemTFormManSen" << "TFormManSen" << "TOLVARO" << true;
    QTest::newRow("users, non-master authoriser") << "TOLVARO" << "ItemTFormManSen" << "TFormManSen" << "PROD" << false;
    QTest::newRow("configuration, Cancela") << "TOLVARO" << "ItemTFormCFG" << "TFormCFG" << "cancel" << false;
    // TOLVARO's 127 contains bit 1 and he is asked all the same. PROD is then accepted, so this
    // gate looks at the authoriser's bit 1 and not at the master flag.
    QTest::newRow("reset asked even with bit 1") << "TOLVARO" << "ItemTFormLimpa" << "TFormLimpa" << "PROD" << true;
    QTest::newRow("reset, authoriser lacks bit 1") << "TOLVARO" << "ItemTFormLimpa" << "TFormLimpa" << "MOV" << false;
    QTest::newRow("no gate: log report") << "PROD" << "ItemTFormLogs" << "TFormLogs" << "" << true;
    QTest::newRow("no gate: network set-up") << "MOV" << "ItemTFormSetupRede" << "TFormSetupRede" << "" << true;
    // With 127 at login, Cancela still refuses: the rights of the logged-in user do not stand in
    // for the authorisation.
    QTest::newRow("reset, Cancela after a login with bit 1") << "TOLVARO" << "ItemTFormLimpa" << "TFormLimpa" << "cancel" << false;
    QTest::newRow("mask 0: bit-2 item asks, Cancela") << "ZERO" << "ItemTFormMovEst2" << "TFormMovEst2" << "cancel" << false;
    QTest::newRow("mask 0: bit-8 button asks, Cancela") << "ZERO" << "SpeedButton6" << "TFormFicMov2" << "cancel" << false;
    // This item opens even with no rights at all, so it has no gate.
    QTest::newRow("mask 0: no gate opens") << "ZERO" << "ItemTFormListGeral" << "TFormListGeral" << "" << true;
}

void TstPrincipal::gates()
{
    QFETCH(QString, login);
    QFETCH(QString, control);
    QFETCH(QString, window);
    QFETCH(QString, authoriser);
    QFETCH(bool, opens);
    ts::Env env;
    env.createModules();
    addUser("MOV", "M1", "N", 6);
    addUser("PROD", "P1", "N", 1);
    addUser("ZERO", "Z1", "N", 0);
    // The same table serves for the login and for the authoriser, so both are looked up by user
    // name.
    const QMap<QString, QString> senhas{{"MOV", "M1"}, {"PROD", "P1"}, {"ZERO", "Z1"},
                                        {"TOLVARO", ts::Env::firstUserPassword()}};
    auto f = started(env, login, senhas[login]);
    QVERIFY(f);
    // Kept from before the press, to show afterwards that the authoriser's mask did not replace
    // the user's own.
    const int mask = AcessoUsuario;
    int opened = 0;
    // Replaces the real opener with a counter, so the gate is tested without building the window
    // behind it.
    f->DefineAbridor(window, [&opened](QWidget*) { ++opened; });
    if (!authoriser.isEmpty()) {
        // Registered only in rows that expect the authorisation window. The count of FormAcessos
        // below catches one that appears unasked or fails to appear.
        env.door().onModal("TFormAcessos", [authoriser, senhas](QDialog& d) {
            auto& w = static_cast<TFormAcessos&>(d);
            if (authoriser == "cancel") {
                ts::click(w.BitBtn2);
                return;
            }
            ts::typeInto(w.EditNome, authoriser);
            ts::typeInto(w.EditSenha, senhas[authoriser]);
            ts::click(w.BitBtn1);
        });
    }
    if (!opens)
        env.door().expectMessage(Negado);
    // A control is either a tool button or a menu item; the object name is tried as a button
    // first. A name that fits neither fails the test instead of passing for a refusal.
    if (auto* b = f->findChild<QToolButton*>(control))
        ts::click(b);
    else if (auto* a = f->findChild<QAction*>(control))
        a->trigger();
    else
        QFAIL(qPrintable("no control " + control));
    QCOMPARE(opened, opens ? 1 : 0);
    // Counted by name because the login window is in the same record.
    QCOMPARE(env.door().modals.count("FormAcessos"), authoriser.isEmpty() ? 0 : 1);
    QCOMPARE(AcessoUsuario, mask);       // the logged-in user's rights stay
    QCOMPARE(Operador, login);
    QCOMPARE(logHistory(), QStringList{Entrou});   // nothing else written
    // The refusal is a plain box without an icon, unlike the error boxes.
    if (!opens)
        QCOMPARE(env.door().messages.last().icon, QMessageBox::NoIcon);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::kitButtonOpensKitWindow()
{
    ts::Env env;
    env.createModules();
    // The kit button needs bit 32, which is exactly this user's mask, so no authorisation window
    // comes up.
    addUser("KIT", "K1", "N", 32);
    auto f = started(env, "KIT", "K1");
    QVERIFY(f);
    QString titulo;
    // No opener is replaced in this test, so the button builds the real window. The handler notes
    // its title while it is open.
    env.door().onModal("FormKit", [&titulo](QDialog& d) { titulo = d.windowTitle(); });
    ts::click(f->findChild<QToolButton*>("SpeedButton3"));
    QCOMPARE(titulo, QString(".: Composição de Custo :."));
    QCOMPARE(env.door().modals.count("FormAcessos"), 0);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::earlierAuthorisationDoesNotCarryOver()
{
    ts::Env env;
    env.createModules();
    addUser("MOV", "M1", "N", 6);
    addUser("PROD", "P1", "N", 1);
    auto f = started(env, "MOV", "M1");
    QVERIFY(f);
    int opened = 0;
    f->DefineAbridor("TFormProd", [&opened](QWidget*) { ++opened; });
    f->DefineAbridor("TFormManSen", [&opened](QWidget*) { ++opened; });
    // Registers the answer for the next authorisation window, so it is called again before each
    // press.
    auto autoriza = [&env](const QString& nome, const QString& senha) {
        env.door().onModal("TFormAcessos", [nome, senha](QDialog& d) {
            auto& w = static_cast<TFormAcessos&>(d);
            ts::typeInto(w.EditNome, nome);
            ts::typeInto(w.EditSenha, senha);
            ts::click(w.BitBtn1);
        });
    };
    auto cancela = [&env] {
        env.door().onModal("TFormAcessos", [](QDialog& d) { ts::click(static_cast<TFormAcessos&>(d).BitBtn2); });
    };
    // Bit gate: PROD authorises once; the next time "Cancela" is refused.
    autoriza("PROD", "P1");
    // MOV has 6 and lacks bit 1, so the button asks and PROD's answer lets it open.
    ts::click(f->SpeedButton1);
    QCOMPARE(opened, 1);
    QCOMPARE(AcessoAutorizado, 1);
    cancela();
    env.door().expectMessage(Negado);
    ts::click(f->SpeedButton1);
    QCOMPARE(opened, 1);
    // Cancela has to put this back to 0. If PROD's 1 were left in it, the second press would open
    // the window on his old answer.
    QCOMPARE(AcessoAutorizado, 0);
    // Master gate: a master authorises once; the next time "Cancela" is refused.
    autoriza("TOLVARO", ts::Env::firstUserPassword());
    // One counter serves both windows, so this opening takes it from 1 to 2.
    f->findChild<QAction*>("ItemTFormManSen")->trigger();
    QCOMPARE(opened, 2);
    QCOMPARE(SenhaMaster, QString("S"));
    cancela();
    env.door().expectMessage(Negado);
    f->findChild<QAction*>("ItemTFormManSen")->trigger();
    QCOMPARE(opened, 2);
    // The same rule for the master gate: the S left by TOLVARO's authorisation has to become N, or
    // the next Cancela would still pass as a master.
    QCOMPARE(SenhaMaster, QString("N"));
    // Through the four presses, MOV's own rights and name stay as they were at login.
    QCOMPARE(AcessoUsuario, 6);
    QCOMPARE(Operador, QString("MOV"));
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::backupMessages_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("backup") << "ItemBackup";
    QTest::newRow("restore") << "ItemRestore";
}

void TstPrincipal::backupMessages()
{
    QFETCH(QString, item);
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // Both items show this text, which is compared with its line breaks and inner spaces.
    env.door().expectMessage("**     Utilize o Aplicativo instalado          /\n"
                             "**     junto com o programa\n"
                             "**     para fazer o Backup e restauração\n"
                             "**     da base de dados");
    f->findChild<QAction*>(item)->trigger();
    // The items only point to the other application, so nothing is logged beyond the entry.
    QCOMPARE(logHistory(), QStringList{Entrou});
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::closingWritesExitRowAfterReminder_data()
{
    // Either the word close or the object name of the control that leaves the program.
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("menu 1 exit item") << "ItemSair1";
    QTest::newRow("menu 7 exit item") << "ItemSair7";
    QTest::newRow("exit tool button") << "SpeedButton7";
}

void TstPrincipal::closingWritesExitRowAfterReminder()
{
    QFETCH(QString, how);
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // Shown first, so that a hidden window at the end proves that it was closed.
    f->show();
    // The reminder comes up while the window is closing, so it is expected before any of the four
    // ways is used.
    env.door().expectMessage(Lembrete);
    if (how == "close")
        f->close();
    else if (auto* b = f->findChild<QToolButton*>(how))
        ts::click(b);
    else
        f->findChild<QAction*>(how)->trigger();
    QVERIFY(!f->isVisible());
    const auto r = ts::rows("SELECT HISTORICO, USUARIO FROM LOGS ORDER BY ID");
    // Two rows, entry and exit. A way out that closed the window twice would write a third.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toString(), Entrou);
    QCOMPARE(r[1][0].toString(), Saiu);
    QCOMPARE(r[1][1].toString(), QString("TOLVARO"));
    // An ordinary close does not set the flag that a refused login or a signal sets.
    QVERIFY(!env.door().ended);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::failedExitRowKeepsWindowOpen()
{
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    f->show();
    // The constraint refuses only texts beginning with Saiu, so the exit row fails while the rest
    // of the database goes on working.
    ts::exec("ALTER TABLE LOGS ADD CONSTRAINT SEM_SAIDA CHECK (HISTORICO NOT STARTING WITH 'Saiu')");
    env.door().expectMessage(Lembrete);
    f->close();
    // If the exit row cannot be written the window stays open, so the program is not left without
    // a record of it.
    QVERIFY(f->isVisible());
    // The reminder is the first message and the database error the second: the row is written
    // after the reminder.
    QCOMPARE(env.door().messages.size(), 2);
    QCOMPARE(env.door().messages[1].icon, QMessageBox::Critical);
    QVERIFY(env.door().messages[1].text.contains("SEM_SAIDA"));
    env.door().failures.clear();   // that error box was expected
    QCOMPARE(logHistory(), QStringList{Entrou});
    // With the cause removed, closing has to work from the start again; the failed attempt leaves
    // nothing half done.
    ts::exec("ALTER TABLE LOGS DROP CONSTRAINT SEM_SAIDA");
    // Closing again repeats the reminder and the row.
    env.door().expectMessage(Lembrete);
    f->close();
    QVERIFY(!f->isVisible());
    QCOMPARE(logHistory(), (QStringList{Entrou, Saiu}));
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::f3OpensOneCalendar()
{
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    ts::showAndActivate(f.get());
    QString title;
    QString stateInside;
    // The handler runs while the first F3 is still being handled, so the local variables it refers
    // to are alive.
    env.door().onModal("TFormCalender", [&](QDialog& d) {
        stateInside = CalendarioAberto;
        title = d.findChild<QLabel*>("Label1")->text();
        // F3 inside the open calendar opens no second one.
        QTest::keyClick(d.findChild<QPushButton*>("BitBtn1"), Qt::Key_F3);
        // F3 is sent to the button and to the window itself, as the key could be picked up at
        // either place.
        QTest::keyClick(&d, Qt::Key_F3);
        ts::click(d.findChild<QPushButton*>("BitBtn1"));
    });
    QTest::keyClick(f.get(), Qt::Key_F3);
    QCOMPARE(env.door().modals.count("FormCalender"), 1);
    QCOMPARE(stateInside, QString("S"));
    // A fixed month is expected, so the tests count on a set current date and not on the day of
    // the run.
    QCOMPARE(title, QString("junho, 2026"));
    // It must be empty again after closing, because the next F3 has to open a new calendar.
    QVERIFY(CalendarioAberto.isEmpty());
    // After it closed, F3 opens it again.
    env.door().onModal("TFormCalender", [](QDialog&) {});
    QTest::keyClick(f.get(), Qt::Key_F3);
    QCOMPARE(env.door().modals.count("FormCalender"), 2);
    QCOMPARE(shellDouble().calculators, 0);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::f2StartsOneCalculatorAndKeyGoesOn()
{
    ts::Env env;
    env.createModules();
    // Starts at -1, so the check for 0 also fails if the login handler never ran.
    int inLogin = -1;
    env.door().onModal("TFormProtecao", [&inLogin](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        QTest::keyClick(w.EditNome, Qt::Key_F2);   // no key handler in the login window
        inLogin = dynamic_cast<pf::RecordingShell&>(pf::shell()).calculators;
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    TForm1 f;
    // Done by hand and not through started(), because the login handler has the extra F2 step.
    QVERIFY(f.FormCreate());
    QCOMPARE(inLogin, 0);

    // A text field of another window, a modal one included.
    QDialog janela;
    // The dialog and its field have nothing to do with the main window, so F2 working in them
    // shows that the key is caught for the whole program.
    auto* lay = new QVBoxLayout(&janela);
    auto* campo = new RecordingEdit(&janela);
    lay->addWidget(campo);
    ts::showAndActivate(&janela);
    campo->setFocus();
    ts::typeInto(campo, "ab");
    QTest::keyClick(campo, Qt::Key_F2);
    QCOMPARE(shellDouble().calculators, 1);
    // The key starts the calculator and still reaches the field; it is not swallowed.
    QCOMPARE(campo->keys.count(Qt::Key_F2), 1);
    QCOMPARE(campo->text(), QString("ab"));
    // Each key-down starts one more (auto-repeat included).
    QTest::keyPress(campo, Qt::Key_F2);
    // Two presses without a release between them stand for a key held down. With the first F2 that
    // makes three calculators.
    QTest::keyPress(campo, Qt::Key_F2);
    QTest::keyRelease(campo, Qt::Key_F2);
    QCOMPARE(shellDouble().calculators, 3);
    QCOMPARE(campo->keys.count(Qt::Key_F2), 3);
    // Alt+F2 is a system key-down: nothing.
    QTest::keyClick(campo, Qt::Key_F2, Qt::AltModifier);
    QCOMPARE(shellDouble().calculators, 3);
    // Other keys reach the field untouched.
    QTest::keyClick(campo, Qt::Key_C);
    QCOMPARE(campo->text(), QString("abc"));
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::calendarWindow()
{
    ts::Env env;
    // The calendar is built without createModules(), as it works without the database modules.
    TFormCalender c;
    QCOMPARE(c.windowTitle(), QString("Calendario Tolvaro"));
    QVERIFY(c.windowFlags() & Qt::WindowStaysOnTopHint);
    ts::showAndActivate(&c);
    QCOMPARE(c.MonthCalendar1->selectedDate(), QDate(2026, 6, 15));
    QCOMPARE(c.MonthCalendar1->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(c.Label1->text(), QString("junho, 2026"));
    ts::click(c.SpeedButton1);
    QCOMPARE(c.Label1->text(), QString("maio, 2026"));
    QCOMPARE(c.MonthCalendar1->monthShown(), 5);
    // One step back led from June to May, so two steps forward end in July.
    ts::click(c.SpeedButton2);
    ts::click(c.SpeedButton2);
    QCOMPARE(c.Label1->text(), QString("julho, 2026"));
    // A date set directly, without the arrow buttons, has to renew the caption too, here across
    // the end of a year.
    c.MonthCalendar1->setSelectedDate(QDate(2027, 1, 3));
    QCOMPARE(c.Label1->text(), QString("janeiro, 2027"));
    QVERIFY(c.BitBtn1->isDefault());
    QCOMPARE(c.BitBtn1->text(), QString("&OK"));
    QTest::keyClick(&c, Qt::Key_Escape);
    QVERIFY(!c.isVisible());
    // The same object is shown a second time after Escape, so the Accepted result below comes from
    // "&OK".
    ts::showAndActivate(&c);
    ts::click(c.BitBtn1);
    QVERIFY(!c.isVisible());
    QCOMPARE(c.result(), int(QDialog::Accepted));
    TS_VERIFY_DOOR(env);
}

// The calendar opens with the focus on its grid; Enter there presses "&OK".
void TstPrincipal::enterClosesTheCalendar()
{
    ts::Env env;
    TFormCalender c;
    ts::showAndActivate(&c);
    // The focus is taken as it is found and not set by the test, since where it lies on opening is
    // what is being tested.
    QWidget* grade = QApplication::focusWidget();
    QVERIFY(grade);
    QVERIFY(c.MonthCalendar1->isAncestorOf(grade));
    QVERIFY(c.BitBtn1->isDefault());
    // One day to the right shows that keys really arrive in the grid before Enter is tried there.
    QTest::keyClick(grade, Qt::Key_Right);
    QCOMPARE(c.MonthCalendar1->selectedDate(), QDate(2026, 6, 16));
    // The key is sent to the grid, not to the button, so it has to find its way to the default
    // button.
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(c.result(), int(QDialog::Accepted));
    QVERIFY(!c.isVisible());
}

// SIGTERM, SIGINT, SIGHUP: the exit row, the connection closed, no question, status 128 + signal.
void TstPrincipal::endBySignalClosesTheConnection()
{
    ts::Env env;
    env.createModules();
    auto f = started(env, "TOLVARO", ts::Env::firstUserPassword());
    QVERIFY(f);
    // Called directly, without raising a signal. For SIGTERM, number 15, the status is 128 + 15 =
    // 143.
    f->EncerraPorSinal(SIGTERM);
    QVERIFY(env.door().ended);
    QCOMPARE(env.door().endCode, 128 + SIGTERM);
    QVERIFY(!pf::Connection::logon().isOpen());
    TS_VERIFY_DOOR(env);
    QVERIFY(env.door().messages.isEmpty());
    // The connection was closed on the way out, so it has to be opened again before the exit row
    // can be read.
    pf::Connection::logon().reopen();
    QCOMPARE(logHistory().last(), Saiu);
    // A dead database does not keep the program alive either.
    env.door().ended = false;
    // Without the LOGON module the exit row cannot be written. The pointer is set to null as well,
    // so that nothing reaches the deleted object.
    delete LOGON;
    LOGON = nullptr;
    f->EncerraPorSinal(SIGHUP);
    QVERIFY(env.door().ended);
    // SIGHUP is number 1, so the status is 129, the same rule as for a normal end by signal.
    QCOMPARE(env.door().endCode, 128 + SIGHUP);
    TS_VERIFY_DOOR(env);
}

void TstPrincipal::endSignalsReachTheEventLoop()
{
    QList<int> seen;
    // Replaces the program's reaction with a list, so a raised signal is only noted and does not
    // end the test run.
    pf::installEndSignals([&seen](int s) { seen << s; });
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        std::raise(s);
    // The signals arrive through the event loop, so the check keeps it running until the three are
    // there, in the order they were raised.
    QTRY_COMPARE(seen, QList<int>({SIGTERM, SIGINT, SIGHUP}));
    // The first handler refers to the local list. It is replaced by an empty one before the list
    // goes out of scope, or a later signal would write into a dead object.
    pf::installEndSignals([](int) {});
}

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
