#include "support/TestSupport.h"
#include "core/Estado.h"
#include "stock/SchemaPass.h"
#include "core/UnitErro.h"
#include "core/UnitLogON.h"
#include "core/UnitVerRede.h"
#include "platform/system/Settings.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The start: address from SetupRede.Ini, the connection, the error window and the schema pass.
class TstStart : public QObject {
    Q_OBJECT
private slots:
    void errorWindowFitsTheScreen();
    void addressRule_data();
    void addressRule();
    void noSettingsFileConnectsLocally();
    void unreachableServerAbort();
    void unreachableServerConnectGoesLocal();
    void unreachableServerNoLocalFile();
    void loopbackServerIsRemote_data();
    void loopbackServerIsRemote();
    void schemaPassAddsMissingColumnsOnce();
    void schemaPassKeepsWiderColumns();
};

void TstStart::addressRule_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("address");
    QTest::newRow("empty file") << QStringList{} << QString();
    QTest::newRow("ip") << QStringList{"192.168.0.10"} << QString("192.168.0.10");
    QTest::newRow("six chars") << QStringList{"10.0.1"} << QString("10.0.1");
    QTest::newRow("five between blanks") << QStringList{"  10.01  "} << QString();
    QTest::newRow("blank line 1, address on 2") << QStringList{"   ", "192.168.0.10"} << QString();
    QTest::newRow("untrimmed kept") << QStringList{" servidor "} << QString(" servidor ");
}

void TstStart::addressRule()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, address);
    ts::Env env(true, false);
    // An empty list still writes a file, so that row covers a file without lines;
    // noSettingsFileConnectsLocally covers the absent file.
    if (!lines.isEmpty() || QTest::currentDataTag() == QLatin1String("empty file"))
        QVERIFY(pf::writeLines(env.dir() + "/setuprede.ini", lines));   // names match without regard to case
    // Building the form is what reads the file into ServidorIP, so the file must exist by now. The
    // form need not be shown.
    TFormVerRede ver;
    QCOMPARE(ServidorIP, address);
    // The address as read keeps its blanks; the database name takes it trimmed.
    const QString expected = address.trimmed().isEmpty() ? pf::localDatabasePath()
                                                         : address.trimmed() + ":" + pf::localDatabasePath();
    QCOMPARE(NomeDoBanco(ServidorIP), expected);
}

// No FormErro handler is registered, because a start without a server address goes straight to the
// local database.
void TstStart::noSettingsFileConnectsLocally()
{
    ts::Env env(true, false);
    TLOGON logon;
    QVERIFY(logon.DataModuleCreate());
    QVERIFY(logon.Logon.isOpen());
    QCOMPARE(logon.Logon.databaseName(), pf::localDatabasePath());
    QVERIFY(!env.door().ended);
    TS_VERIFY_DOOR(env);
}

void TstStart::unreachableServerAbort()
{
    // A database made with false as first argument lacks CODVEND, so the last check can tell
    // whether the schema pass ran.
    ts::Env env(false, false);
    QVERIFY(pf::writeLines(env.dir() + "/SetupRede.Ini", {"127.0.0.2"}));
    QString shownAddress;
    // The label is read while the window is open, and its text is carried out for the comparison
    // after the call. BitBtn1 then gives up the start: DataModuleCreate returns false and the door
    // is marked as ended.
    env.door().onModal("FormErro", [&](QDialog& d) {
        shownAddress = d.findChild<QLabel*>("Label2")->text();
        ts::click(d.findChild<QPushButton*>("BitBtn1"));
    });
    TLOGON logon;
    QVERIFY(!logon.DataModuleCreate());
    QVERIFY(env.door().ended);
    QCOMPARE(shownAddress, QString("IP do servidor : 127.0.0.2"));
    QVERIFY(!logon.Logon.isOpen());
    TS_VERIFY_DOOR(env);
    // Nothing was added to the old database.
    pf::Connection::logon().open(env.databasePath());
    QVERIFY(!pf::Connection::logon().hasColumn("TOLVARO", "CODVEND"));
}

// BitBtn2 accepts the local database in place of the server, so the start succeeds although
// ServidorIP was filled from the file.
void TstStart::unreachableServerConnectGoesLocal()
{
    ts::Env env(true, false);
    QVERIFY(pf::writeLines(env.dir() + "/SetupRede.Ini", {"127.0.0.2"}));
    env.door().onModal("FormErro", [](QDialog& d) { ts::click(d.findChild<QPushButton*>("BitBtn2")); });
    TLOGON logon;
    QVERIFY(logon.DataModuleCreate());
    QVERIFY(!env.door().ended);
    QCOMPARE(logon.Logon.databaseName(), pf::localDatabasePath());
    logon.Logon.reopen();   // the fallback stays for the whole run
    QCOMPARE(logon.Logon.databaseName(), pf::localDatabasePath());
    TS_VERIFY_DOOR(env);
}

void TstStart::unreachableServerNoLocalFile()
{
    ts::Env env(true, false);
    // With the local file gone, the fallback chosen by BitBtn2 fails as well, and the start must
    // end with one critical message. That message is read from the door's list, not announced
    // beforehand.
    QVERIFY(QFile::remove(env.databasePath()));
    QVERIFY(pf::writeLines(env.dir() + "/SetupRede.Ini", {"127.0.0.2"}));
    env.door().onModal("FormErro", [](QDialog& d) { ts::click(d.findChild<QPushButton*>("BitBtn2")); });
    TLOGON logon;
    QVERIFY(!logon.DataModuleCreate());
    QVERIFY(env.door().ended);
    QCOMPARE(env.door().messages.size(), 1);
    QCOMPARE(env.door().messages.first().icon, QMessageBox::Critical);
    QVERIFY(!env.door().messages.first().text.isEmpty());
}

void TstStart::loopbackServerIsRemote_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::newRow("as typed") << QString() << QString();
    QTest::newRow("blank after") << QString() << QStringLiteral(" ");
    QTest::newRow("blanks around") << QStringLiteral("  ") << QStringLiteral("\t ");
}

void TstStart::loopbackServerIsRemote()
{
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    ts::Env env(true, false);
    TS_SERVER_DATABASE(server);
    // The server reaches the same path as this desktop's settings folder.
    qputenv("ESTOQUE_HOME", server.dir->path().toLocal8Bit());
    const QString digitado = antes + ts::serverAddress() + depois;
    // The file goes into the server's folder, not env.dir(), because ESTOQUE_HOME now points
    // there. Both steps must come before TLOGON starts.
    QVERIFY(pf::writeLines(server.dir->path() + "/SetupRede.Ini", {digitado}));
    TLOGON logon;
    QVERIFY(logon.DataModuleCreate());
    TS_VERIFY_DOOR(env);
    // The same name is expected for all three rows, so blanks and tabs around the typed address
    // must not reach it.
    QCOMPARE(logon.Logon.databaseName(), server.name);
    // The file keeps what was typed.
    QCOMPARE(pf::readLines(server.dir->path() + "/SetupRede.Ini").value(0), digitado);
    // The name alone does not prove a network connection. Firebird leaves MON$REMOTE_PROTOCOL null
    // for an embedded attachment, which becomes an empty string here.
    const QString protocol = ts::scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION").toString().trimmed();
    QVERIFY2(!protocol.isEmpty(), "the attachment is not remote");
}

void TstStart::schemaPassAddsMissingColumnsOnce()
{
    ts::Env env(false);
    // After the one-argument Env the shared connection can be queried at once;
    // unreachableServerAbort has to open it first.
    auto& c = pf::Connection::logon();
    for (auto col : {"CODVEND", "SENHAHASH"})
        QVERIFY(!c.hasColumn("TOLVARO", col));
    AdicionaColunasFaltantes(c);
    const auto info = [&](const char* t, const char* col) {
        for (const auto& ci : c.columns(t))
            if (ci.name == col)
                return ci;
        return pf::ColumnInfo{};
    };
    QCOMPARE(info("TOLVARO", "CODVEND").type, 8);
    QCOMPARE(info("PRODUTOS", "NCM").charLength, 8);
    QCOMPARE(info("PRODUTOS", "EXTENDIDA").charLength, 60);
    QCOMPARE(info("TOLVARO", "SENHAHASH").charLength, 128);
    // The system table holds one row per column of every table, so a second pass that added
    // anything anywhere would raise this count.
    const int fields = ts::scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS").toInt();
    AdicionaColunasFaltantes(c);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS").toInt(), fields);
}

// This database already has NCM with 10 characters and EXTENDIDA with 80, where the pass itself
// creates 8 and 60. Narrowing them would endanger stored text, so existing widths must survive.
void TstStart::schemaPassKeepsWiderColumns()
{
    ts::Env env(true);
    auto& c = pf::Connection::logon();
    AdicionaColunasFaltantes(c);
    for (const auto& ci : c.columns("PRODUTOS")) {
        if (ci.name == "NCM")
            QCOMPARE(ci.charLength, 10);
        if (ci.name == "EXTENDIDA")
            QCOMPARE(ci.charLength, 80);
    }
}

// A first line of SetupRede.Ini with 250 blanks in it: the window still fits the screen.
void TstStart::errorWindowFitsTheScreen()
{
    ts::Env env(true, false);
    // ServidorIP is set directly, as the window takes its text from there. The address has 7 + 250
    // + 2 = 259 characters.
    ServidorIP = QStringLiteral("127.0.0") + QString(250, ' ') + QStringLiteral(".2");
    TFormErro w;
    ts::showAndActivate(&w);
    const QRect tela = w.screen()->availableGeometry();
    QVERIFY2(w.frameGeometry().width() <= tela.width(), qPrintable(QString::number(w.frameGeometry().width())));
    auto* conectar = w.findChild<QPushButton*>("BitBtn2");
    // The button's position is relative to its parent, so it is mapped to screen coordinates
    // before it is compared with the screen's rectangle.
    const QRect botao(conectar->mapToGlobal(QPoint(0, 0)), conectar->size());
    QVERIFY(tela.contains(botao));
    auto* endereco = w.findChild<QLabel*>("Label2");
    QVERIFY(endereco->text().startsWith("IP do servidor : 127.0.0"));
    QVERIFY(endereco->text().endsWith(".2"));
    // The ellipsis replaces the middle, so both ends of the address stay readable; the tool tip
    // carries the full text.
    QVERIFY(endereco->text().contains(QChar(0x2026)));
    QCOMPARE(endereco->toolTip(), QStringLiteral("IP do servidor : ") + ServidorIP);
    // ServidorIP is global and outlives the window, so it is emptied for the tests that follow.
    ServidorIP.clear();
}

// The macro supplies a main with the QApplication that the windows need. The moc file is included
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstStart)
#include "tst_start.moc"
