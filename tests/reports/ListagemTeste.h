#pragma once
// Helpers of the report tests: run a selection window's print button and keep the previewed
// pages, save them as PDF, read a statement's plan.
#include "support/TestSupport.h"
#include "platform/report/Report.h"

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace lt {

// Presses the button; the preview that opens is closed at once. Returns its pages (none when
// no preview opened).
inline pf::report::PageModel roda(ts::Env& env, QAbstractButton* imprimir, const QString& pdf = QString())
{
    auto model = std::make_shared<pf::report::PageModel>();
    if (!pdf.isEmpty())
        env.door().setSaveFileName(pdf);
    env.door().onModal("Preview", [model, pdf](QDialog& d) {
        auto* p = qobject_cast<pf::report::Preview*>(&d);
        QVERIFY(p);
        *model = p->model();
        if (!pdf.isEmpty())
            p->savePages();
        d.accept();
    });
    ts::click(imprimir);
    return *model;
}

// The lines of every page from the first that starts with inicio up to the end.
inline QStringList aPartirDe(const pf::report::PageModel& m, const QString& inicio)
{
    const QStringList l = m.allLines();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].startsWith(inicio))
            return l.mid(i);
    return {};
}

inline QString linhaCom(const pf::report::PageModel& m, const QString& inicio)
{
    for (const QString& l : m.allLines())
        if (l.startsWith(inicio))
            return l;
    return QString();
}

// The plan Firebird gives the statement ("?" parameters allowed), read with isql-fb.
inline QString plano(ts::Env& env, const QString& sql)
{
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty())
        return QStringLiteral("isql-fb is needed to read the plan");
    QTemporaryDir dir;
    const QString script = dir.filePath("plan.sql");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("no script");
    f.write("set planonly on;\n");
    f.write(sql.toUtf8() + ";\n");
    f.close();
    pf::Connection::logon().close();
    QProcess p;
    p.start(isql, {"-q", env.databasePath(), "-i", script});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    pf::Connection::logon().reopen();
    return out;
}

// The text of a saved PDF (pdftotext -layout).
inline QString textoPdf(const QString& pdf)
{
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Keeps a copy of the PDF where the variable names (for a look at its pages).
inline void guardaPdf(const QString& pdf, const char* variavel)
{
    const QString keep = qEnvironmentVariable(variavel);
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

} // namespace lt
