/*
 * Drives the network set-up and configuration windows and checks what they leave behind: the bytes
 * of SetupRede.Ini, EMPRESA.SCL1, log rows, and the messages and modal windows that the
 * environment's door records. Each test builds its ts::Env before it touches the settings folder
 * or the database. Handlers for modal windows and expected messages are registered on the door
 * before the click or menu trigger that brings them up, because they are answered inside that very
 * call. Tests that need the main window call createModules() and then started(), which logs in, so
 * the login window heads the door's list.
 */
#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/UnSenha.h"
#include "core/UnitAcessos.h"
#include "core/UnitCFG.h"
#include "core/UnitSetupRede.h"
#include "platform/system/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// One message of two lines, not two messages: the confirm test counts a single message.
const QString Gravado = QStringLiteral("** IP do Servidor Gravado com sucesso...\n"
                                       "** O sistema precisa ser reiniciado para reconhecer o novo IP");

// Built anew at each call from settingsDir(), so call it while the test's Env is alive.
QString setupPath() { return QDir(pf::settingsDir()).filePath("SetupRede.Ini"); }

// Opened without the Text flag, so "\r\n" reaches the disk as the two bytes given; older content
// is replaced. The file is closed on return, so a window built next reads the whole of it. A
// QVERIFY that fails here marks the test as failed but leaves only this helper, not the caller.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives "<missing>", so that it is not mistaken for an empty one in a
// comparison.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Asks the database, not the window, so a comparison shows what was really stored.
QVariant scl1() { return ts::scalar("SELECT SCL1 FROM EMPRESA"); }

// The main window with the first user logged in.
std::unique_ptr<TForm1> started(ts::Env& env)
{
    // Registered before FormCreate() because the login window opens and must be answered within
    // that call. The handler goes by the class name, while the door's list of modals shows the
    // window as "FormProtecao".
    env.door().onModal("TFormProtecao", [](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    auto f = std::make_unique<TForm1>();
    // A refused start gives nullptr, which callers must test before they look for menu items. They
    // declare the result after env, so the main window is destroyed before its environment.
    if (!f->FormCreate())
        return nullptr;
    return f;
}

} // namespace

// The network set-up window and the program configuration.
class TstConfiguracao : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared; one that ends in _data is not a test but
    // fills the table for the slot of the same name.
    void setupOpensWithFirstLine_data();
    void setupOpensWithFirstLine();
    void setupTexts();
    void confirmWritesOneLineAndEndsWithoutReminder_data();
    void confirmWritesOneLineAndEndsWithoutReminder();
    void retornaLeavesFile();
    void unwritableFileShowsErrorAndGoesOn();
    void configurationOpensFromScl1_data();
    void configurationOpensFromScl1();
    void configurationConfirmWritesScl1_data();
    void configurationConfirmWritesScl1();
    void configurationCloseBoxWritesNothing();
    void configurationThroughMasterGate();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
    void grabWindows();
};

void TstConfiguracao::setupOpensWithFirstLine_data()
{
    QTest::addColumn<QString>("fileName");    // "": no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("field");
    QTest::newRow("no file") << "" << QByteArray() << "";
    QTest::newRow("empty file") << "SetupRede.Ini" << QByteArray() << "";
    // A first line of blanks only shows as an empty field, and the second line is not used in its
    // place; blanks around a text, as in " servidor ", are kept.
    QTest::newRow("blank first line") << "SetupRede.Ini" << QByteArray("   \r\n192.168.0.9\r\n") << "";
    QTest::newRow("address") << "SetupRede.Ini" << QByteArray("192.168.0.10\r\n") << "192.168.0.10";
    QTest::newRow("kept as stored, blanks included") << "SetupRede.Ini" << QByteArray(" servidor \r\noutra\r\n")
                                                     << " servidor ";
    // The file is found whatever the case of its name, which matters on file systems that tell
    // cases apart, and a last line without a line end still counts.
    QTest::newRow("name in other case, no line end") << "setuprede.ini" << QByteArray("10.0.0.7") << "10.0.0.7";
}

void TstConfiguracao::setupOpensWithFirstLine()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, field);
    ts::Env env;
    if (!fileName.isEmpty())
        writeRaw(QDir(pf::settingsDir()).filePath(fileName), content);
    // The file must exist by now: the field is compared without showing the window, so the first
    // line has to be read during construction.
    TFormSetupRede w;
    QCOMPARE(w.Edit1->text(), field);
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::setupTexts()
{
    ts::Env env;
    TFormSetupRede w;
    QCOMPARE(w.windowTitle(), QString("..::  Setup da Rede::.."));
    QCOMPARE(w.Label1->text(), QString("Informe o Endereco IP do Servidor"));
    QCOMPARE(w.BitBtn1->text(), QString("&C-Confirmar"));
    QCOMPARE(w.BitBtn2->text(), QString("&R-Retornar"));
    // split() keeps empty pieces, so the nine entries stand for eight line breaks; the note ends
    // with an empty line and then a line of one blank.
    const QStringList nota = w.Memo1->toPlainText().split('\n');
    QCOMPARE(nota.size(), 9);
    QCOMPARE(nota[0], QString("=======   SOMENTE NO SERVIDOR  ======="));
    QCOMPARE(nota[5], QString("  C:\\tolvaro\\estoque"));
    QCOMPARE(nota[7], QString());
    QCOMPARE(nota[8], QString(" "));
    QVERIFY(w.Memo1->isReadOnly());
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::confirmWritesOneLineAndEndsWithoutReminder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("address") << "192.168.0.20";
    QTest::newRow("host name") << "servidor-estoque";
    QTest::newRow("empty field: one empty line") << "";
}

void TstConfiguracao::confirmWritesOneLineAndEndsWithoutReminder()
{
    QFETCH(QString, typed);
    ts::Env env;
    env.createModules();
    writeRaw(setupPath(), "10.1.1.1\r\nsegunda\r\n");
    auto f = started(env);
    QVERIFY(f);
    // Counted after the login, so that rows written while starting are not taken for an exit row.
    const int logsAntes = ts::scalar("SELECT COUNT(*) FROM LOGS").toInt();
    env.door().onModal("FormSetupRede", [typed](QDialog& d) {
        auto& w = static_cast<TFormSetupRede&>(d);
        // Of the two stored lines only the first is offered for editing.
        QCOMPARE(w.Edit1->text(), QString("10.1.1.1"));
        ts::typeInto(w.Edit1, typed);
        ts::click(w.BitBtn1);
        QVERIFY(!w.isVisible());
    });
    env.door().expectMessage(Gravado);
    f->findChild<QAction*>("ItemTFormSetupRede")->trigger();
    QCOMPARE(readRaw(setupPath()), typed.toUtf8() + "\n");
    // An empty field must read back as one empty line, not as no lines at all.
    QCOMPARE(pf::readLines(setupPath()), QStringList{typed});
    // The door records the request to end, which lets the test go on and inspect the state.
    QVERIFY(env.door().ended);
    QCOMPARE(env.door().endCode, 0);
    // Ended at once: no reminder (an unexpected message would be a failure) and no exit row.
    QCOMPARE(env.door().messages.size(), 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), logsAntes);
    QCOMPARE(env.door().modals.count("FormAcessos"), 0);   // no right asked
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::retornaLeavesFile()
{
    ts::Env env;
    writeRaw(setupPath(), "10.1.1.1\r\nsegunda\r\n");
    TFormSetupRede w;
    // Shown first, so that the later !isVisible() proves that the button closed the window.
    ts::showAndActivate(&w);
    ts::typeInto(w.Edit1, "192.168.9.9");
    ts::click(w.BitBtn2);
    QVERIFY(!w.isVisible());
    // Comparing raw bytes, with the second line and both "\r\n", would also reveal a rewrite that
    // kept the address.
    QCOMPARE(readRaw(setupPath()), QByteArray("10.1.1.1\r\nsegunda\r\n"));
    QVERIFY(!env.door().ended);
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::unwritableFileShowsErrorAndGoesOn()
{
    ts::Env env;
    // Opening a folder for writing fails even for a superuser, whom file permissions would not
    // stop. mkdir() also returns false if the name is already taken.
    QVERIFY(QDir(pf::settingsDir()).mkdir("SetupRede.Ini"));   // a folder where the file should be
    TFormSetupRede w;
    ts::showAndActivate(&w);
    ts::typeInto(w.Edit1, "192.168.0.30");
    env.door().expectMessage(QString("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(setupPath())));
    ts::click(w.BitBtn1);
    QCOMPARE(env.door().messages.size(), 1);   // no success message
    QCOMPARE(env.door().messages[0].icon, QMessageBox::Critical);
    // The program ends only after a successful write; on failure the window stays open with the
    // typed address, ready for another try.
    QVERIFY(!env.door().ended);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Edit1->text(), QString("192.168.0.30"));
    TS_VERIFY_DOOR(env);
}

// Only the value 1 ticks the box; 0, NULL and another number such as 2 all leave it clear.
void TstConfiguracao::configurationOpensFromScl1_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1 ticks") << QVariant(1) << true;
    QTest::newRow("0 clear") << QVariant(0) << false;
    // A null QVariant that still carries the type Int, for a column without a value.
    QTest::newRow("empty clear") << QVariant(QMetaType(QMetaType::Int)) << false;
    QTest::newRow("2 clear") << QVariant(2) << false;
}

void TstConfiguracao::configurationOpensFromScl1()
{
    QFETCH(QVariant, valor);
    QFETCH(bool, ticked);
    ts::Env env;
    // Must precede the window, which reads SCL1 while it is built.
    ts::exec("UPDATE EMPRESA SET SCL1 = ?", {valor});
    TFormCFG w;
    QCOMPARE(w.windowTitle(), QString("Configuração do Sistema"));
    QCOMPARE(w.CheckBox1->text(), QString("Nao Permite saida no estoque Negativo"));
    QCOMPARE(w.BitBtn1->text(), QString("Confirmar"));
    QCOMPARE(w.CheckBox1->isChecked(), ticked);
    QVERIFY(!w.Empresa.isActive());   // read and closed
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::configurationConfirmWritesScl1_data()
{
    QTest::addColumn<int>("antes");
    QTest::addColumn<bool>("clica");
    QTest::addColumn<int>("depois");
    QTest::newRow("1, cleared: 0") << 1 << true << 0;
    QTest::newRow("0, ticked: 1") << 0 << true << 1;
    QTest::newRow("1, unchanged: 1") << 1 << false << 1;
    // Confirming stores the state of the box, not the old value: 2 opens as clear, so it becomes 0
    // although nothing was clicked.
    QTest::newRow("2, unchanged: 0") << 2 << false << 0;
}

void TstConfiguracao::configurationConfirmWritesScl1()
{
    QFETCH(int, antes);
    QFETCH(bool, clica);
    QFETCH(int, depois);
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = ?", {antes});
    TFormCFG w;
    ts::showAndActivate(&w);
    // The click toggles the box rather than setting it: from 1 it goes from ticked to clear and 0
    // is stored, from 0 the other way round.
    if (clica)
        ts::click(w.CheckBox1);
    ts::click(w.BitBtn1);
    QCOMPARE(scl1().toInt(), depois);
    // The value is changed in the existing row; no second row is added.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::configurationCloseBoxWritesNothing()
{
    ts::Env env;
    ts::exec("UPDATE EMPRESA SET SCL1 = 1");
    TFormCFG w;
    ts::showAndActivate(&w);
    // SCL1 is 1, so the box opens ticked and this click clears it. Had closing saved the box, the
    // value below would be 0.
    ts::click(w.CheckBox1);
    w.close();
    QCOMPARE(scl1().toInt(), 1);
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::configurationThroughMasterGate()
{
    ts::Env env;
    env.createModules();
    auto f = started(env);
    QVERIFY(f);
    env.door().onModal("TFormAcessos", [](QDialog& d) {
        auto& w = static_cast<TFormAcessos&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn1);
    });
    env.door().onModal("FormCFG", [](QDialog& d) {
        auto& w = static_cast<TFormCFG&>(d);
        // A new environment opens with the box clear, so a single click is enough to have 1
        // stored.
        QVERIFY(!w.CheckBox1->isChecked());
        ts::click(w.CheckBox1);
        ts::click(w.BitBtn1);
    });
    f->findChild<QAction*>("ItemTFormCFG")->trigger();
    // mid(1) skips the login window. The order matters: the authorization comes before the
    // configuration window.
    QCOMPARE(env.door().modals.mid(1), (QStringList{"FormAcessos", "FormCFG"}));
    QCOMPARE(scl1().toInt(), 1);
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    // Whether the item asks for a user and password in FormAcessos before its window opens.
    QTest::addColumn<bool>("autoriza");
    QTest::newRow("users") << "ItemTFormManSen" << "FormManSen" << true;
    QTest::newRow("configuration") << "ItemTFormCFG" << "FormCFG" << true;
    QTest::newRow("reset") << "ItemTFormLimpa" << "FormLimpa" << true;
    QTest::newRow("network set-up") << "ItemTFormSetupRede" << "FormSetupRede" << false;
    QTest::newRow("log report") << "ItemTFormLogs" << "FormLogs" << false;
}

void TstConfiguracao::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    QFETCH(bool, autoriza);
    ts::Env env;
    env.createModules();
    auto f = started(env);
    QVERIFY(f);
    // Answered only where it is expected; the list compared below would also show a request in the
    // wrong place.
    if (autoriza) {
        env.door().onModal("TFormAcessos", [](QDialog& d) {
            auto& w = static_cast<TFormAcessos&>(d);
            ts::typeInto(w.EditNome, "TOLVARO");
            ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
            ts::click(w.BitBtn1);
        });
    }
    // Closes the window at once, because trigger() does not return while a modal window is open.
    env.door().onModal(janela, [](QDialog& d) { d.close(); });
    f->findChild<QAction*>(item)->trigger();
    QStringList esperado{"FormProtecao"};
    if (autoriza)
        esperado << "FormAcessos";
    esperado << janela;
    QCOMPARE(env.door().modals, esperado);
    QVERIFY(!env.door().ended);
    TS_VERIFY_DOOR(env);
}

void TstConfiguracao::grabWindows()
{
    ts::Env env;
    writeRaw(setupPath(), "192.168.0.10\r\n");
    // Names an existing folder for the pictures; when it is not set, the images are only checked
    // for not being null.
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PNG");
    TFormSetupRede rede;
    ts::showAndActivate(&rede);
    TFormCFG cfg;
    ts::showAndActivate(&cfg);
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(&rede), static_cast<QWidget*>(&cfg)}) {
        const QImage img = w->grab().toImage();
        QVERIFY(!img.isNull());
        if (!keep.isEmpty())
            QVERIFY(img.save(keep + "/" + w->objectName() + ".png"));
    }
    TS_VERIFY_DOOR(env);
}

// Supplies main() with the application object that widgets need. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
