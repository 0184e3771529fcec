/*
 * Hashes passwords and checks them through libsodium, which both entry points initialise first.
 * The hash text carries its own salt and cost limits, so checking needs nothing stored beside it.
 */
#include "platform/system/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace pf {

static void ensureSodium()
{
    // sodium_init gives 1 when already initialised, hence >= 0. The static keeps the outcome, so
    // after a failure later calls throw too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

// Interactive limits: a login stays well under a second.
QString hashPassword(const QString& text)
{
    ensureSodium();
    const QByteArray utf8 = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& text, const QString& hash)
{
    if (hash.isEmpty())
        return false;
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    // A real hash with its closing zero fits in STRBYTES.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = text.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace pf
