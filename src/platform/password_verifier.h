#pragma once

#include <QByteArray>
#include <QString>

// The offline sign-in verifier: Argon2id with a fresh random salt, written as
// one text carrying the scheme, its cost, the salt and the hash.
// Both calls are slow on purpose: run them off the user-interface thread.
namespace PasswordVerifier {

QString hash(const QByteArray &secret);
bool verify(const QString &verifier, const QByteArray &secret);

// Tests lower the cost so that they run quickly; the stored text still names it.
void setCostForTesting(bool minimal);

} // namespace PasswordVerifier
