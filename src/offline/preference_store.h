#pragma once

#include <QString>
#include <optional>

// The per-user preference store (QSettings of the user scope), read at once
// and written through on each change.
namespace PreferenceStore {

// The boolean stored under the key: a stored boolean, or the text "true" or
// "false" as the store's file format keeps it. Nothing (no value, or any
// other value) otherwise.
std::optional<bool> boolean(const QString &key);
// Stores the boolean and writes the store to disk; throws AppError when the
// store cannot be written.
void setBoolean(const QString &key, bool value);
// Makes the store's file readable by this user only (it holds the protected
// session token), also before anything is written to it.
void makePrivate();

} // namespace PreferenceStore
