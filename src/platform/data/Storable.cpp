/*
 * Finds characters that WIN1252 cannot hold before text goes to the database, so the error can
 * name both the character and the field. firstUnstorable scans the text, and checkStorable turns
 * what it finds into a DbError.
 */
#include "platform/data/Storable.h"
#include "platform/data/Connection.h"

namespace pf {

namespace {

// The characters that WIN1252 holds in 0x80-0x9F, where Latin-1 has control codes.
bool win1252Extra(char32_t c)
{
    static const char32_t extras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    for (char32_t e : extras)
        if (e == c)
            return true;
    return false;
}

} // namespace

std::optional<char32_t> firstUnstorable(const QString& text)
{
    // Works on whole code points: U+1F600 takes two UTF-16 units in a QString but is reported as
    // one character.
    for (const char32_t c : text.toUcs4()) {
        // 0xE9 passes by range and 0x20AC through the extras; 0x85 lies between the two ranges, is
        // not an extra, and is returned.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || win1252Extra(c))
            continue;
        return c;
    }
    return std::nullopt;
}

QString unstorableMessage(char32_t c, const QString& field)
{
    return QStringLiteral("O caractere \"%1\" do campo %2 nao pode ser gravado")
        .arg(QString::fromUcs4(&c, 1), field);
}

void checkStorable(const QString& text, const QString& field)
{
    if (const auto c = firstUnstorable(text))
        throw DbError(unstorableMessage(*c, field));
}

} // namespace pf
