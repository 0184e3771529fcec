/*
 * Keeps one process-wide Shell that callers reach through shell(), and implements the one that
 * starts real programs. startCalculator asks calculatorProgram for the path on every call, so a
 * changed setting takes effect without a restart.
 */
#include "platform/system/Shell.h"
#include "platform/system/Settings.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace pf {

namespace {
std::unique_ptr<Shell>& slot()
{
    static std::unique_ptr<Shell> s = std::make_unique<ProgramShell>();
    return s;
}
}

void installShell(std::unique_ptr<Shell> s)
{
    // Null puts a fresh ProgramShell back, so shell() can dereference without a check. The old
    // object dies here: keep no reference from shell() across this call.
    slot() = s ? std::move(s) : std::make_unique<ProgramShell>();
}

Shell& shell() { return *slot(); }

QString ProgramShell::calculatorProgram()
{
    const QStringList set = readLines(settingsFile(QStringLiteral("Calculadora.ini")));
    if (!set.isEmpty() && !set.first().trimmed().isEmpty()) {
        const QString p = set.first().trimmed();
        // A configured program that cannot be run gives an empty result; the names below are tried
        // just for a blank setting.
        if (QFileInfo(p).isAbsolute())
            return QFileInfo(p).isExecutable() ? p : QString();
        return QStandardPaths::findExecutable(p);
    }
    for (const char* name : {"gnome-calculator", "galculator", "kcalc", "xcalc"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

bool ProgramShell::startCalculator()
{
    const QString p = calculatorProgram();
    if (p.isEmpty())
        return false;
    return QProcess::startDetached(p, {});
}

bool ProgramShell::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace pf
