#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Protection of secrets for the current operating-system user: the session
// token, and cached answers and queued changes that hold a secret. On Windows it is the
// system's user-scope data protection; elsewhere an authenticated secret box
// whose random key lives in a file that only this user may read.
//
// A protected value is stored as text that begins with a marker, so that the
// reader can tell it from plain JSON text (which never begins with a letter
// followed by a colon).
namespace SecretStore {

inline constexpr QLatin1StringView marker {"vrp1:"};

// Safe to call from any thread.
QString protect(const QByteArray &plain);
// The plain bytes, or nothing when the text is not protected by us or can no
// longer be unprotected (another user's key, a damaged value).
std::optional<QByteArray> unprotect(const QString &stored);
inline bool isProtected(const QString &stored) { return stored.startsWith(marker); }

// Where the key file lives (elsewhere than Windows); for tests.
QString keyFilePath();

// A key file that exists but cannot be read is never replaced silently: it
// is kept beside under another name (keptAs, its full path), a new key is
// made, and the listener is told, once per file kept aside. It may be called
// on any thread; what happened before a listener was set is handed to it
// when it is set.
using KeySetAsideListener = std::function<void(const QString &keptAs)>;
void setKeySetAsideListener(KeySetAsideListener listener);
// Called by the protection itself when it has kept a key file aside.
void reportKeySetAside(const QString &keptAs);

// Forgets the key held in memory, so that the next use reads the file again (tests).
void forgetKeyForTesting();

} // namespace SecretStore
