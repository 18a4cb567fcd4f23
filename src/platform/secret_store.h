#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Protection of secrets for the current operating-system user: the session
// token and queued changes that hold a password. On Windows it is the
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

} // namespace SecretStore
