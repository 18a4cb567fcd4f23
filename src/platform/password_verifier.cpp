/*
 * Turns a secret into a self-describing verifier text with libsodium and checks secrets against
 * such texts. hash() throws when it fails; verify() answers false for any failure.
 */
#include "password_verifier.h"
#include "errors.h"

#include <atomic>
#include <sodium.h>

namespace {
// Atomic because hash() is meant to run on other threads.
std::atomic<bool> minimalCost {false};
}

namespace PasswordVerifier {

void setCostForTesting(bool minimal) { minimalCost = minimal; }

QString hash(const QByteArray &secret)
{
    // Only a negative result is a failure; an earlier initialisation gives 1.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = minimalCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimalCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, secret.constData(), size_t(secret.size()), ops, mem, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw AppError(QStringLiteral("Out of memory while making the password verifier"));
    return QString::fromLatin1(out);
}

bool verify(const QString &verifier, const QByteArray &secret)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray v = verifier.toLatin1();
    if (v.isEmpty() || v.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Cost and salt come from the verifier itself, so the test setting has no effect here.
    return crypto_pwhash_str_verify(v.constData(), secret.constData(), size_t(secret.size())) == 0;
}

} // namespace PasswordVerifier
