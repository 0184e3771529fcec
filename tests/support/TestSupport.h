#pragma once
#include "platform/dialogs/Dialogs.h"
#include "platform/data/Query.h"
#include "platform/report/PageModel.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace ts {

// A scripted door: expected messages with their answers, handlers for modal windows.
class ScriptedDoor : public pf::dialogs::Door {
public:
    struct Expected {
        QString text;
        pf::dialogs::Button answer;
    };
    // Expect a message with exactly this text, answered with answer (in order).
    void expectMessage(const QString& text, pf::dialogs::Button answer = QMessageBox::Ok);
    // What to do when a window of this objectName (or class name) opens modally. The handler
    // works in the shown window; when it returns without closing it, the window is rejected.
    void onModal(const QString& name, std::function<void(QDialog&)> handler, bool once = true);
    void setOpenFileName(const QString& path) { m_openFile = path; }
    void setSaveFileName(const QString& path) { m_saveFile = path; }

    int showModal(QDialog& d) override;
    pf::dialogs::Button message(const QString& text, const QString& caption, pf::dialogs::Icon icon,
                                pf::dialogs::Buttons buttons, pf::dialogs::Button defaultButton) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& filter, QString* selected) override;
    void endProgram(int code) override;

    struct Shown {
        QString text, caption;
        pf::dialogs::Icon icon;
        pf::dialogs::Buttons buttons;
        pf::dialogs::Button defaultButton;
    };
    QList<Shown> messages;        // every message shown, in order
    QStringList modals;           // objectNames of the windows shown modally
    QStringList failures;         // unexpected messages and windows
    QString lastSaveFilter;
    bool ended = false;
    int endCode = -1;
    QList<Expected> pending() const { return m_expected; }

private:
    struct Handler {
        QString name;
        std::function<void(QDialog&)> fn;
        bool once;
    };
    QList<Expected> m_expected;
    QList<Handler> m_handlers;
    QString m_openFile, m_saveFile;
};

// One test's world: its own settings folder with a copy of the template database,
// a fixed clock, the scripted door and a recording shell.
class Env {
public:
    // withStartupColumns = false copies the template of an old database (no CODVEND, NCM,
    // EXTENDIDA, SENHAHASH).
    explicit Env(bool withStartupColumns = true, bool connect = true);
    ~Env();
    QString dir() const { return m_dir.path(); }
    QString databasePath() const;
    ScriptedDoor& door() { return *m_door; }
    pf::Connection& conn() { return pf::Connection::logon(); }
    // Creates LOGON and Tabela over the connection (as the start does).
    void createModules();
    // Verifies no unexpected message or window and no pending expected message.
    QString problems() const;

    static QString firstUserPassword() { return QStringLiteral("4321"); }
    static QDateTime fixedNow();

private:
    QTemporaryDir m_dir;
    ScriptedDoor* m_door;
};

// The template databases, made once per build from database/schema.sql.
QString templateDatabase(bool withStartupColumns = true);

// The loopback server for network tests: "127.0.0.1" when ./test.sh started one.
QString serverAddress();
// A copy of the template that the server (running as user firebird) can open; returns
// "127.0.0.1:/path". The folder is removed with the returned object. With no server, or when
// the copy fails, error says why and name is empty: use TS_SERVER_DATABASE in a test.
struct ServerDatabase {
    QString name;   // host:path
    QString path;
    std::shared_ptr<QTemporaryDir> dir;
    QString error;
};
ServerDatabase makeServerDatabase();

// Runs SQL on the test connection (setup and checks).
int exec(const QString& sql, const QVariantList& values = {});
QVariant scalar(const QString& sql, const QVariantList& values = {});
QVector<QVector<QVariant>> rows(const QString& sql, const QVariantList& values = {});

// Widget helpers.
template <typename T> T* child(QObject* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}
void click(QWidget* w);
void typeInto(QWidget* w, const QString& text, bool clearFirst = true);
void leaveTo(QWidget* to);   // moves the focus, running the leave hooks
// A window filled by the keyboard alone: for each step the focus must be on the widget named;
// its text (none when null) is typed and Enter pressed. Throws when the focus is elsewhere.
void typeAndEnter(const QList<QPair<QWidget*, QString>>& steps);
void showAndActivate(QWidget* w);

// Reports: presses the button and returns the pages of the preview it opens (the preview is
// closed at once; an empty model when none opened).
pf::report::PageModel previewedPages(ScriptedDoor& door, QWidget* button);
// The output of a poppler tool on a PDF ("pdftotext" gives the text with -layout, pages split by
// form feeds; "pdfinfo" the document's facts); empty when the tool fails.
QString pdfTool(const QString& tool, const QString& pdf);
// Copies the PDF to $ESTOQUE_KEEP_PDF when set (to look at its pages).
void keepPdf(const QString& pdf);

// Names as a Portuguese reader orders them (accented capitals and small letters among the
// others), and the same names in the order of their codes 000201 to 000205.
const QStringList& nomesEmOrdem();      // ÁGUA, arame, BUCHA, ÉTER, ZINCO
const QStringList& nomesPorCodigo();    // BUCHA, ZINCO, arame, ÁGUA, ÉTER
// Products 000201 to 000205 of those names in the class, each with a movement of 1 in.
void produtosDeNomes(const QString& classe, int primeiroId = 201);
// Those names in the order the pages print them (each name where a text equals it).
QStringList nomesImpressos(const pf::report::PageModel& m);

} // namespace ts

// A server database for a network test; the test fails with the reason when there is none.
#define TS_SERVER_DATABASE(var)                                                                    \
    const ts::ServerDatabase var = ts::makeServerDatabase();                                       \
    QVERIFY2(var.error.isEmpty(), qPrintable(var.error))

#define TS_VERIFY_DOOR(env) QVERIFY2((env).problems().isEmpty(), qPrintable((env).problems()))
