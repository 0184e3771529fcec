#pragma once
// Helpers of the report tests: a run through the preview, lines of the page model, saved
// files and plans of statements.
#include "support/TestSupport.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace rt {

using pf::report::PageModel;

// Presses the button and returns the previewed pages (the preview is closed at once).
inline PageModel roda(ts::Env& env, QPushButton* botao)
{
    auto model = std::make_shared<PageModel>();
    env.door().onModal("Preview", [model](QDialog& d) {
        auto* p = qobject_cast<pf::report::Preview*>(&d);
        if (p)
            *model = p->model();
        d.accept();
    });
    ts::click(botao);
    return *model;
}

// Presses the button and saves the previewed pages to the file (its extension names the format);
// returns the previewed pages and the save dialog's filter in *filtro.
inline PageModel salva(ts::Env& env, QPushButton* botao, const QString& arquivo, QString* filtro = nullptr)
{
    auto model = std::make_shared<PageModel>();
    env.door().setSaveFileName(arquivo);
    env.door().onModal("Preview", [model](QDialog& d) {
        if (auto* p = qobject_cast<pf::report::Preview*>(&d))
            *model = p->model();
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    ts::click(botao);
    if (filtro)
        *filtro = env.door().lastSaveFilter;
    return *model;
}

// The first line of the pages that starts with the text ("" when none).
inline QString linhaCom(const PageModel& m, const QString& inicio)
{
    for (const QString& l : m.allLines())
        if (l.startsWith(inicio))
            return l;
    return QString();
}

// Every line that starts with one of the texts, in page order.
inline QStringList linhasCom(const PageModel& m, const QStringList& inicios)
{
    QStringList out;
    for (const QString& l : m.allLines())
        for (const QString& i : inicios)
            if (l.startsWith(i)) {
                out << l;
                break;
            }
    return out;
}

// The PDF's pages as PNG images at 60 dpi (pdftoppm); kept in $ESTOQUE_KEEP_DIR under the name
// when it is set, for a look by eye. Returns the number of images.
inline int paginasPng(const QString& pdf, const QString& nome)
{
    QTemporaryDir dir;
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", pdf, dir.filePath(nome)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return 0;
    const QStringList pngs = QDir(dir.path()).entryList({nome + "*.png"}, QDir::Files, QDir::Name);
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_DIR");
    for (const QString& f : pngs)
        if (!keep.isEmpty()) {
            QFile::remove(keep + "/" + f);
            QFile::copy(dir.filePath(f), keep + "/" + f);
        }
    return int(pngs.size());
}

// The text of a PDF (pdftotext -layout).
inline QString textoPdf(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The plans Firebird gives the statements (isql-fb, plan only), over the test's database.
inline QString planos(ts::Env& env, const QStringList& sqls)
{
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty())
        return QStringLiteral("isql-fb is missing");
    QTemporaryDir dir;
    QFile f(dir.filePath("plan.sql"));
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("no script");
    f.write("set planonly on;\n");
    for (QString s : sqls)
        f.write(s.replace('?', "NULL").toUtf8() + ";\n");
    f.close();
    pf::Connection::logon().close();
    QProcess p;
    p.start(isql, {"-q", env.databasePath(), "-i", f.fileName()});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    pf::Connection::logon().reopen();
    return out;
}

} // namespace rt
