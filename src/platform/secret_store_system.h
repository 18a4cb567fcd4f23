#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <optional>
#include <vector>

#include "secret_store.h"

// What each system's half of the secret store provides (secret_store_posix.cpp,
// secret_store_win.cpp); the sealing itself is shared (secret_store.cpp).
Q_DECLARE_LOGGING_CATEGORY(lcKeys) // where the data key lives: one line per start

namespace SecretStore::System {

struct FoundKey
{
    QByteArray key; // empty with KeyHome::None
    KeyHome home = KeyHome::None;
};

// Finds the data key where this system keeps it, or makes one; what the user
// must hear of goes into `notices`. Throws AppError when a key is needed and
// none can be made or kept.
FoundKey findKey(std::vector<KeyNotice> &notices);

// A value sealed by an older version in this system's own way (Windows: its
// data protection without the data key); nothing elsewhere.
std::optional<QByteArray> openOlder(const QByteArray &raw);

// A fresh random key.
QByteArray newKey();

} // namespace SecretStore::System
