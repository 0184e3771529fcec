/*
 * Builds semicolon-separated lines and saves them as a Windows-1252 file. A field is quoted only
 * when its content requires it, whether it is appended as a value or already stands at the end of
 * the line. writeCsv encodes the lines into one buffer and puts the file in place with a single
 * commit.
 */
#include "platform/system/Csv.h"

#include <QSaveFile>

namespace pf {

namespace {

bool needsQuotes(QStringView value)
{
    for (const QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return false;
}

void appendField(QString& out, const QString& value)
{
    if (!needsQuotes(value)) {
        out += value;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : value) {
        // An inner quote is written twice, so 5" becomes "5""".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// 0x80..0x9F of the code page; 0 where it has no character.
constexpr char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char windows1252(char16_t u)
{
    // These codes are the same in Unicode and the code page; the rest are looked up, so U+20AC at
    // index 0 gives byte 0x80.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] != 0 && kAlto[i] == u)
            return char(0x80 + i);
    return '?';
}

// Appends the text in the code page at the end of out.
void appendWindows1252(QByteArray& out, const QString& text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* p = out.data() + at;
    for (const QChar c : text)
        *p++ = windows1252(c.unicode());
}

} // namespace

QString csvField(const QString& value)
{
    QString out;
    appendField(out, value);
    return out;
}

QString csvLine(const QStringList& fields)
{
    qsizetype size = 0;
    for (const QString& f : fields)
        size += f.size() + 1;
    QString line;
    line.reserve(size + 8);
    for (const QString& f : fields)
        appendCsvField(line, f);
    return line;
}

void appendCsvField(QString& line, const QString& value)
{
    appendField(line, value);
    line += QLatin1Char(';');
}

void endCsvField(QString& line, qsizetype from)
{
    if (needsQuotes(QStringView(line).sliced(from))) {
        // Copied first, because truncate removes the text that appendField is about to read.
        const QString value = line.sliced(from);
        line.truncate(from);
        appendField(line, value);
    }
    line += QLatin1Char(';');
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    appendWindows1252(out, text);
    return out;
}

bool writeCsv(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The whole file in one buffer, written at once.
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString& l : lines) {
        appendWindows1252(bytes, l);
        bytes.append("\r\n", 2);
    }
    // QSaveFile replaces the target only in commit(), so a short write or a failed commit leaves
    // an existing file as it was.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace pf
