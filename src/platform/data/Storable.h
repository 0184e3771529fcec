#pragma once
#include <QString>
#include <optional>

namespace pf {

// The database stores text in the WIN1252 character set: the first character of text that it
// cannot hold (the driver would fail with "Cannot transliterate character between character
// sets"), or nothing when every character fits.
std::optional<char32_t> firstUnstorable(const QString& text);

// The message that names the character and the field.
QString unstorableMessage(char32_t c, const QString& field);

// Throws DbError with unstorableMessage when text holds a character the database cannot store.
void checkStorable(const QString& text, const QString& field);

} // namespace pf
