#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <memory>

// The program itself, on a virtual display: how it ends on SIGTERM, SIGHUP and the loss of
// its display, idle or in the middle of a long report, and what it leaves behind.
namespace {

const QString Saiu = QStringLiteral("Saiu do sistema nessa data e hora");

QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// A virtual display of its own (Xvfb picks a free number) and xdotool to type on it.
class Tela {
public:
    bool start()
    {
        m_xvfb.setProgram(tool(QStringLiteral("Xvfb")));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24")});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(10000))
            return false;
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains('\n') && t.elapsed() < 15000 && m_xvfb.state() == QProcess::Running) {
            m_xvfb.waitForReadyRead(500);
            out += m_xvfb.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QStringLiteral(":%1").arg(n);
        return true;
    }
    void stop()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(10000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
    ~Tela() { stop(); }
    QString display() const { return m_display; }

    QString xdotool(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(tool(QStringLiteral("xdotool")), args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    // The first visible window that matches ("--name" and a title, "--pid" and a process),
    // waited for.
    QString window(const QStringList& criteria, int ms = 20000) const
    {
        QElapsedTimer t;
        t.start();
        do {
            const QString ids = xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria);
            if (!ids.isEmpty()) {
                QTest::qWait(300);   // mapped; let it take the keyboard
                return ids.section(QLatin1Char('\n'), 0, 0);
            }
            QTest::qWait(100);
        } while (t.elapsed() < ms);
        return {};
    }
    // Keys to the window: the keyboard's focus goes to it first (there is no window manager).
    void keys(const QString& win, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), win});
        for (const QString& k : keys) {
            if (k.startsWith(QLatin1Char('=')))
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), k.mid(1)});
            else
                xdotool({QStringLiteral("key"), k});
            QTest::qWait(150);
        }
    }

private:
    QProcess m_xvfb;
    QString m_display;
};

// The program on the display, with the test's settings folder.
class Programa {
public:
    Programa(const QString& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QStringLiteral(ESTOQUE_PROGRAM), {});
    }
    ~Programa()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_p; }
    void signal(int sig) { ::kill(pid_t(m_p.processId()), sig); }
    // Milliseconds until it ended; -1 when it still runs after ms.
    qint64 endsWithin(int ms)
    {
        QElapsedTimer t;
        t.start();
        if (!m_p.waitForFinished(ms))
            return -1;
        return t.elapsed();
    }
    QString output() { return QString::fromLocal8Bit(m_p.readAll()); }

private:
    QProcess m_p;
};

QStringList historicos()
{
    QStringList out;
    for (const auto& r : ts::rows("SELECT HISTORICO, USUARIO FROM LOGS ORDER BY ID"))
        out << r[0].toString().trimmed() + QLatin1Char('|') + r[1].toString().trimmed();
    return out;
}

} // namespace

class TstFimDoPrograma : public QObject {
    Q_OBJECT
private slots:
    void endsAndLeavesTheEngineFree_data();
    void endsAndLeavesTheEngineFree();
};

void TstFimDoPrograma::endsAndLeavesTheEngineFree_data()
{
    QTest::addColumn<int>("sinal");         // 0: the display is stopped instead
    QTest::addColumn<bool>("relatorio");    // a long report runs when the end comes
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("linhaDeSaida");
    QTest::newRow("SIGTERM, idle") << int(SIGTERM) << false << 128 + SIGTERM << true;
    QTest::newRow("SIGHUP, idle") << int(SIGHUP) << false << 128 + SIGHUP << true;
    QTest::newRow("display stopped, idle") << 0 << false << -1 << false;
    QTest::newRow("SIGTERM, long report") << int(SIGTERM) << true << 128 + SIGTERM << false;
    QTest::newRow("SIGHUP, long report") << int(SIGHUP) << true << 128 + SIGHUP << false;
    QTest::newRow("display stopped, long report") << 0 << true << -1 << false;
}

// Logged in on a virtual display, then ended: within a few seconds, the exit row written when
// the program was free to write it, and the embedded engine free at once for a new database.
void TstFimDoPrograma::endsAndLeavesTheEngineFree()
{
    QFETCH(int, sinal);
    QFETCH(bool, relatorio);
    QFETCH(int, status);
    QFETCH(bool, linhaDeSaida);
    for (const char* t : {"Xvfb", "xdotool"})
        QVERIFY2(!tool(QString::fromLatin1(t)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (packages xvfb, xdotool)").arg(QString::fromLatin1(t))));

    ts::Env env(true, true);
    if (relatorio) {
        // The report's first statement sets the empty batches: here it stays in the engine for
        // a minute, as a long report on a large firm does.
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (1, '000001', ?, 1, 0, NULL)",
                 {QDate(2026, 6, 1)});
        ts::exec("CREATE TRIGGER DEMORA FOR ESTFIC BEFORE UPDATE AS DECLARE fim TIMESTAMP; "
                 "BEGIN fim = DATEADD(60 SECOND TO CAST('NOW' AS TIMESTAMP)); "
                 "WHILE (CAST('NOW' AS TIMESTAMP) < fim) DO fim = fim; END");
    }
    env.conn().close();   // the program's engine takes the file alone

    Tela tela;
    QVERIFY2(tela.start(), "Xvfb did not start");
    Programa prog(tela.display());
    QVERIFY2(prog.process().waitForStarted(10000), qPrintable(prog.output()));
    const QString login = tela.window({QStringLiteral("--pid"), QString::number(prog.process().processId())});
    QVERIFY2(!login.isEmpty(), qPrintable(prog.output()));
    tela.keys(login, {QStringLiteral("=TOLVARO"), QStringLiteral("Return"), QStringLiteral("=") + ts::Env::firstUserPassword(),
                      QStringLiteral("Return"), QStringLiteral("Return")});
    const QString principal = tela.window({QStringLiteral("--name"), QStringLiteral("Controle de Vesquel")});
    QVERIFY2(!principal.isEmpty(), qPrintable(prog.output()));
    if (relatorio) {
        // "&2-Relatorios", "&A-Posição do Estoque Atual", then "&Imprimir".
        tela.keys(principal, {QStringLiteral("alt+2"), QStringLiteral("a")});
        const QString janela = tela.window({QStringLiteral("--name"), QStringLiteral("Rapida")});
        QVERIFY2(!janela.isEmpty(), "the stock position window did not open");
        tela.keys(janela, {QStringLiteral("alt+i")});
        QTest::qWait(1500);
        QCOMPARE(prog.process().state(), QProcess::Running);
    }

    if (sinal)
        prog.signal(sinal);
    else
        tela.stop();
    const qint64 ms = prog.endsWithin(10000);
    QVERIFY2(ms >= 0, "the program did not end within 10 s");
    qInfo("ended %lld ms after, status %d", ms, prog.process().exitCode());
    if (status >= 0)
        QCOMPARE(prog.process().exitCode(), status);

    // The engine is free at once: a new database is created.
    QTemporaryDir outra;
    QProcess cria;
    cria.setProcessChannelMode(QProcess::MergedChannels);
    cria.start(QStringLiteral(ESTOQUE_DB_TOOL), {QStringLiteral("create"), outra.filePath(QStringLiteral("NOVO.FDB")),
                                                 QStringLiteral("--settings"), outra.path()});
    QVERIFY2(cria.waitForFinished(20000), "a new database could not be created");
    QVERIFY2(cria.exitCode() == 0, cria.readAll().constData());

    env.conn().open(env.databasePath());
    const QStringList logs = historicos();
    QCOMPARE(logs.value(0), QStringLiteral("Entrou no sistema nessa data e hora|TOLVARO"));
    if (linhaDeSaida)
        QCOMPARE(logs.value(1), Saiu + QStringLiteral("|TOLVARO"));
    // Ended before the report's statement came back: nothing of it stayed.
    if (relatorio)
        QVERIFY(ts::scalar("SELECT SDATA FROM ESTFIC WHERE ID = 1").isNull());
}

QTEST_MAIN(TstFimDoPrograma)
#include "tst_fimdoprograma.moc"
