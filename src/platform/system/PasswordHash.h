#pragma once
#include <QString>

namespace pf {

// Argon2id hash (libsodium crypto_pwhash_str) of the text exactly as given.
// Throws std::runtime_error when libsodium cannot be initialised or runs out of memory.
QString hashPassword(const QString& text);

// True when text matches a hash made by hashPassword. An empty or malformed hash never matches.
bool verifyPassword(const QString& text, const QString& hash);

} // namespace pf
