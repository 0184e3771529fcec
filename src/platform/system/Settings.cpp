/*
 * Locates the settings folder and reads and writes line-based text files. Named files go from
 * settingsDir through a search that ignores case, and the resulting path may not exist yet. The
 * administrator password comes from the environment or, failing that, from a file there.
 */
#include "platform/system/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace pf {

QString settingsDir()
{
    const QString env = qEnvironmentVariable("ESTOQUE_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Tolvaro/Estoque");
#else
    return QDir::homePath() + QStringLiteral("/tolvaro/Estoque");
#endif
}

QString settingsParentDir()
{
    return QFileInfo(settingsDir()).absolutePath();
}

QString findFileNoCase(const QString& dir, const QString& name)
{
    QDir d(dir);
    if (d.exists()) {
        const QStringList entries = d.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        // The exact name wins over one differing only in case, as both can exist on Linux. With no
        // match the name is used as given, so a new file can be created there.
        for (const QString& e : entries)
            if (e == name)
                return d.filePath(e);
        for (const QString& e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return d.filePath(e);
    }
    return QDir(dir).filePath(name);
}

QString settingsFile(const QString& name)
{
    return findFileNoCase(settingsDir(), name);
}

bool settingsFileExists(const QString& name)
{
    return QFileInfo::exists(settingsFile(name));
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless makes a sequence cut off at the end an error; any error rereads the whole file as
    // Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // Must precede the lone "\r" step, or each "\r\n" would become two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and ""; dropping the last leaves two lines.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
#ifdef Q_OS_WIN
    const QByteArray fim = "\r\n";
#else
    const QByteArray fim = "\n";
#endif
    // Write results need no check: QSaveFile remembers a failure, and commit then returns false,
    // leaving the old file in place.
    for (const QString& l : lines)
        f.write(l.toUtf8() + fim);
    return f.commit();
}

QString localDatabasePath()
{
    return QDir::toNativeSeparators(settingsFile(QStringLiteral("VESQDATA.FDB")));
}

QString adminPassword()
{
    const QString env = qEnvironmentVariable("ISC_PASSWORD");
    if (!env.isEmpty())
        return env;
    const QString path = settingsFile(QStringLiteral("Firebird.ini"));
    QFileInfo fi(path);
    if (!fi.exists())
        return {};
    // A file that group or others can read is refused, giving an empty password.
    if (fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return {};
    const QStringList l = readLines(path);
    return l.isEmpty() ? QString() : l.first().trimmed();
}

} // namespace pf
