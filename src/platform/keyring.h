#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// The desktop's Secret Service (the keyring of GNOME, KDE and others, over
// D-Bus), where the data key of a data folder is kept on Linux. Every call
// waits for the service until a deadline at most: a service that D-Bus is
// still starting, or one that does not answer, must not hold up the program.
// Safe to call from any thread but the window's (a call waits).
namespace Keyring {

using Deadline = std::chrono::steady_clock::time_point;

struct Answer
{
    enum Kind {
        Found,    // the key of the folder (key holds it)
        Missing,  // the service answered: it holds no key of the folder
        Unusable, // it holds something for the folder that is no key (set aside, see below)
        Silent,   // no service answered, or the key is locked away (why says which)
    } kind = Silent;
    QByteArray key;
    QString why;
};

// The key of the folder. A collection that is locked is unlocked through the
// system's own prompt, which may wait for the user until `unlockBy`.
Answer find(const QString &folder, Deadline by, Deadline unlockBy);

// Keeps the key of the folder in the default collection. False (with why)
// when the service did not take it.
bool store(const QString &folder, const QByteArray &key, Deadline by, QString &why);

// What the service holds for the folder that is no key is kept under
// another name (nothing is overwritten), so that a new key can be stored.
bool setAside(const QString &folder, const QString &stamp, Deadline by, QString &why);

} // namespace Keyring
