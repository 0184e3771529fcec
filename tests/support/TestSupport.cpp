/*
 * Builds a private setting for tests of the program's windows: a copied database, a fixed clock, a
 * recording shell and a scripted door that answers windows and messages. A test first registers
 * handlers and expected messages, then triggers the program; the door uses them up and notes
 * surprises in failures, which Env::problems() joins with the messages still awaited. The SQL
 * helpers work on the shared logon connection, and the widget helpers send clicks, keys and focus
 * changes. The connection, clock, door, LOGON and Tabela are global, so only one Env should live
 * at a time.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "core/UnitTabela.h"
#include "dbtool.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "platform/report/Preview.h"
#include "platform/system/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QAbstractButton>
#include <QTest>
#include <stdexcept>

namespace ts {

// ---------------------------------------------------------------- ScriptedDoor

void ScriptedDoor::expectMessage(const QString& text, pf::dialogs::Button answer)
{
    // The queue is strict: message() compares with the first entry only, so add expectations in
    // the order in which the messages will come.
    m_expected.append(Expected{text, answer});
}

// The name may be the window's object name or its class name. The first match in order of
// registration wins, so a lasting handler hides later ones for the same window.
void ScriptedDoor::onModal(const QString& name, std::function<void(QDialog&)> handler, bool once)
{
    m_handlers.append(Handler{name, std::move(handler), once});
}

// Does not enter a modal loop: the window is shown, the handler works on it directly, and the
// result is returned as if a user had closed it.
int ScriptedDoor::showModal(QDialog& d)
{
    const QString name = d.objectName();
    const QString cls = QString::fromLatin1(d.metaObject()->className());
    modals << (name.isEmpty() ? cls : name);
    // The start-up window closes itself at once.
    if (cls == QLatin1String("TFormVerRede"))
        return QDialog::Accepted;
    for (int i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers[i].name != name && m_handlers[i].name != cls)
            continue;
        // Copied out before the removal, which destroys the entry. The handler may also open
        // another window or register more handlers, and so change the list while it runs.
        auto fn = m_handlers[i].fn;
        if (m_handlers[i].once)
            m_handlers.removeAt(i);
        // A dialog object can be shown again; this keeps an earlier result from being returned if
        // the handler merely hides the window.
        d.setResult(QDialog::Rejected);
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        fn(d);
        // A handler that leaves the window open counts as a cancel.
        if (d.isVisible())
            d.reject();
        return d.result();
    }
    // The window is never shown, so an unplanned one cannot block the run; the program sees a
    // cancel and goes on.
    failures << QStringLiteral("unexpected window %1 (%2)").arg(name, cls);
    return QDialog::Rejected;
}

pf::dialogs::Button ScriptedDoor::message(const QString& text, const QString& caption, pf::dialogs::Icon icon,
                                          pf::dialogs::Buttons buttons, pf::dialogs::Button defaultButton)
{
    messages.append(Shown{text, caption, icon, buttons, defaultButton});
    // On a mismatch the expectation stays queued. With "A" and "B" expected, an early "B" is a
    // failure and takes nothing; "A" then matches, and "B" is still pending unless it comes again.
    if (m_expected.isEmpty() || m_expected.first().text != text) {
        failures << QStringLiteral("unexpected message \"%1\"%2").arg(text,
            m_expected.isEmpty() ? QString() : QStringLiteral(" (expected \"%1\")").arg(m_expected.first().text));
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    }
    return m_expected.takeFirst().answer;
}

QString ScriptedDoor::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return m_openFile;
}

QString ScriptedDoor::saveFileName(QWidget*, const QString&, const QString&, const QString& filter, QString* selected)
{
    lastSaveFilter = filter;
    // Stands for the filter a user would leave selected: "PDF (*.pdf);;Text (*.txt)" gives "PDF
    // (*.pdf)". A filter the caller has already chosen is kept.
    if (selected && selected->isEmpty())
        *selected = filter.split(QStringLiteral(";;")).value(0);
    return m_saveFile;
}

void ScriptedDoor::endProgram(int code)
{
    // Only noted, so the test process goes on and can check the code.
    ended = true;
    endCode = code;
}

// ---------------------------------------------------------------- templates

QString templateDatabase(bool withStartupColumns)
{
    const QString work = QStringLiteral(ESTOQUE_TEST_WORKDIR);
    QDir().mkpath(work);
    const QString path = work + (withStartupColumns ? QStringLiteral("/template.fdb") : QStringLiteral("/template-old.fdb"));
    // Test processes may run side by side. The first one builds the file while the others wait
    // here, then find it ready.
    QLockFile lock(path + QStringLiteral(".lock"));
    // With 0 the lock does not become stale by age, so a slow build is not taken over by a waiting
    // process.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the template database");
    const QFileInfo schema(QStringLiteral(ESTOQUE_SCHEMA_SQL));
    const QFileInfo existing(path);
    // The template is used again until the schema file is newer than it.
    if (existing.exists() && existing.lastModified() >= schema.lastModified())
        return path;
    QFile::remove(path);
    // Built under another name and renamed at the end, so a run that stops halfway leaves no
    // partial file that the check above would accept. The removals matter because QFile::rename()
    // does not overwrite.
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    dbtool::CreateOptions o;
    o.startupColumns = withStartupColumns;
    o.firstUserPassword = Env::firstUserPassword();
    o.adminPassword = qEnvironmentVariable("ISC_PASSWORD");
    o.schemaFile = QStringLiteral(ESTOQUE_SCHEMA_SQL);
    dbtool::createDatabase(tmp, o);
    if (!QFile::rename(tmp, path))
        throw std::runtime_error("cannot place the template database");
    return path;
}

// ---------------------------------------------------------------- Env

QDateTime Env::fixedNow()
{
    return QDateTime(QDate(2026, 6, 15), QTime(10, 30, 15));
}

// Each Env works on its own copy of the template, so changes made by one test do not reach the
// next. With connect false the logon connection is not opened here.
Env::Env(bool withStartupColumns, bool connect)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("ESTOQUE_HOME", m_dir.path().toLocal8Bit());
    const QString tpl = templateDatabase(withStartupColumns);
    if (!QFile::copy(tpl, databasePath()))
        throw std::runtime_error("cannot copy the template database");
    // QFile::copy() takes over the permissions of the source, so write access is set explicitly.
    QFile::setPermissions(databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    pf::setClock(fixedNow());
    auto door = std::make_unique<ScriptedDoor>();
    // Ownership moves to the installed door below; m_door is only a borrowed pointer for the
    // test's use.
    m_door = door.get();
    pf::dialogs::install(std::move(door));
    pf::installShell(std::make_unique<pf::RecordingShell>());
    ReiniciaEstado();
    if (connect)
        pf::Connection::logon().open(databasePath());
}

Env::~Env()
{
    // The modules were built on the logon connection, so they go before it closes, in the reverse
    // of the order in createModules().
    delete Tabela;
    Tabela = nullptr;
    delete LOGON;
    LOGON = nullptr;
    pf::Connection::logon().close();
    // Replaces the door that m_door points to, so problems() has to be read before the Env is
    // destroyed.
    pf::dialogs::install(std::make_unique<ScriptedDoor>());
    pf::resetClock();
}

QString Env::databasePath() const
{
    return m_dir.filePath(QStringLiteral("VESQDATA.FDB"));
}

void Env::createModules()
{
    // Deleting first allows a second call within one test; pointers to the old modules are invalid
    // afterwards.
    delete Tabela;
    delete LOGON;
    LOGON = new TLOGON(pf::Connection::logon());
    Tabela = new TTabela(pf::Connection::logon());
}

// An empty result means that no surprise came up and every expected message was shown.
QString Env::problems() const
{
    QStringList p = m_door->failures;
    for (const auto& e : m_door->pending())
        p << QStringLiteral("expected message not shown: \"%1\"").arg(e.text);
    return p.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- server

QString serverAddress()
{
    return qEnvironmentVariable("ESTOQUE_TEST_SERVER");
}

// Setup problems such as a missing server come back in error rather than as an exception, so the
// caller can decide whether to skip the test.
ServerDatabase makeServerDatabase()
{
    const QString host = serverAddress();
    ServerDatabase s;
    if (host.isEmpty()) {
        s.error = QStringLiteral("no Firebird server for the network tests "
                                 "(./test.sh starts one and sets ESTOQUE_TEST_SERVER)");
        return s;
    }
    // The shared pointer keeps the folder while any copy of the ServerDatabase lives; the last one
    // to go removes it with the database.
    s.dir = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/estoque-net-XXXXXX"));
    // The server process may run as another user, while a temporary folder is open to its owner
    // only. It needs access to the folder as well as to the file.
    QFile::setPermissions(s.dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    s.path = s.dir->filePath(QStringLiteral("VESQDATA.FDB"));
    if (!QFile::copy(templateDatabase(true), s.path)) {
        s.error = QStringLiteral("cannot copy the template database to %1").arg(s.path);
        return s;
    }
    QFile::setPermissions(s.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    s.name = host + QStringLiteral(":") + s.path;
    return s;
}

// ---------------------------------------------------------------- SQL

int exec(const QString& sql, const QVariantList& values)
{
    // This and the two helpers below use the program's own logon connection, which must be open;
    // values fill the question marks in order.
    return pf::execSql(pf::Connection::logon(), sql, values);
}

QVariant scalar(const QString& sql, const QVariantList& values)
{
    return pf::selectValue(pf::Connection::logon(), sql, values);
}

QVector<QVector<QVariant>> rows(const QString& sql, const QVariantList& values)
{
    return pf::selectRows(pf::Connection::logon(), sql, values);
}

// ---------------------------------------------------------------- widgets

void click(QWidget* w)
{
    if (!w)
        throw std::runtime_error("click on a missing widget");
    // click() on a button needs no mouse position and does nothing if the button is disabled;
    // other widgets get a real mouse event at their centre.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

void typeInto(QWidget* w, const QString& text, bool clearFirst)
{
    if (!w)
        throw std::runtime_error("typing into a missing widget");
    w->setFocus(Qt::OtherFocusReason);
    if (clearFirst) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Cleared through a key press, not clear(), so the field's own key handling takes
            // part.
            e->selectAll();
            QTest::keyClick(w, Qt::Key_Delete);
            // In a field with an input mask the blanks remain after the delete, so typing has to
            // start at the first position.
            e->setCursorPosition(0);
        }
    }
    QTest::keyClicks(w, text);
}

void leaveTo(QWidget* to)
{
    if (!to)
        throw std::runtime_error("focus to a missing widget");
    to->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Proves that Enter leads from field to field: before each step the focus must already be on the
// expected widget, or the chain stops with an exception naming both.
void typeAndEnter(const QList<QPair<QWidget*, QString>>& steps)
{
    const auto name = [](const QWidget* w) { return w ? w->objectName().toStdString() : std::string("nothing"); };
    for (const auto& [w, text] : steps) {
        // Several passes, because handling one event can post another, such as a delayed focus
        // change.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        if (!w || focus != w)
            throw std::runtime_error("Enter chain: the focus is on " + name(focus) + ", not on " + name(w));
        // A null text only presses Enter on the field as it stands; an empty but non-null one
        // still goes through typeInto().
        if (!text.isNull())
            typeInto(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void showAndActivate(QWidget* w)
{
    w->show();
    // On an X server with no window manager, the focus can only go to a window on the screen.
    if (!QTest::qWaitForWindowExposed(w, 2000))
        throw std::runtime_error("window did not come on the screen");
    // Done only after the window is exposed, since activation before that could be lost; focus
    // checks depend on an active window.
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w, 2000))
        throw std::runtime_error("window did not become active");
}

const QStringList& nomesEmOrdem()
{
    // Order with case and accents ignored: "arame" falls between "ÁGUA" and "BUCHA".
    static const QStringList l{QStringLiteral("ÁGUA"), QStringLiteral("arame"), QStringLiteral("BUCHA"),
                               QStringLiteral("ÉTER"), QStringLiteral("ZINCO")};
    return l;
}

const QStringList& nomesPorCodigo()
{
    // The same names in plain character order: capitals, then small letters, then accented ones.
    // As it differs from nomesEmOrdem(), a list sorted by code or by raw characters cannot pass as
    // sorted by name.
    static const QStringList l{QStringLiteral("BUCHA"), QStringLiteral("ZINCO"), QStringLiteral("arame"),
                               QStringLiteral("ÁGUA"), QStringLiteral("ÉTER")};
    return l;
}

void produtosDeNomes(const QString& classe, int primeiroId)
{
    for (int i = 0; i < nomesPorCodigo().size(); ++i) {
        // Padded to six digits: i = 0 gives "000201" and i = 4 gives "000205", so code order
        // follows nomesPorCodigo().
        const QString codigo = QStringLiteral("%1").arg(201 + i, 6, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, UNIDADE, CUSTO, VALOR, MEDIO, ESTGERAL) "
                            "VALUES (?, ?, ?, ?, 'UN', 1, 2, 1, 1)"),
             {primeiroId + i, codigo, nomesPorCodigo()[i], classe});
        // The IDs are offset by 90000: a primeiroId of 10 gives 90010 to 90014. One in and none
        // out agrees with the ESTGERAL of 1 above.
        exec(QStringLiteral("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, 1, 0, '0')"),
             {90000 + primeiroId + i, codigo, QDate(2020, 1, 1)});
    }
}

// Keeps the order of the items in the page model and any repeats; a text counts only if the whole
// of it, once trimmed, is one of the names.
QStringList nomesImpressos(const pf::report::PageModel& m)
{
    QStringList out;
    for (const pf::report::Page& p : m.pages)
        for (const pf::report::PageItem& it : p.items)
            if (it.kind == pf::report::PageItem::Kind::Text && nomesEmOrdem().contains(pf::trim(it.text)))
                out << pf::trim(it.text);
    return out;
}

pf::report::PageModel previewedPages(ScriptedDoor& door, QWidget* button)
{
    // Shared with the handler, which stays registered if no preview opens and would otherwise
    // refer to a variable that is gone. In that case the returned model is empty.
    auto model = std::make_shared<pf::report::PageModel>();
    door.onModal(QStringLiteral("Preview"), [model](QDialog& d) {
        if (auto* p = qobject_cast<pf::report::Preview*>(&d))
            *model = p->model();
        d.accept();
    });
    // The handler has to be registered before this, since the preview opens and closes inside the
    // click.
    click(button);
    return *model;
}

QString pdfTool(const QString& tool, const QString& pdf)
{
    QProcess p;
    QStringList args;
    // The final "-" sends the text to standard output, where it is read below; -layout keeps
    // columns side by side.
    if (tool == QLatin1String("pdftotext"))
        args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    else
        args << pdf;
    p.start(tool, args);
    // A tool that is missing, takes over 30 seconds or exits with an error gives a null string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void keepPdf(const QString& pdf)
{
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PDF");
    if (keep.isEmpty())
        return;
    // QFile::copy() refuses to overwrite, so the PDF of an earlier run has to go first.
    QFile::remove(keep);
    QFile::copy(pdf, keep);
}

} // namespace ts
