#pragma once

#include <QLoggingCategory>
#include <QString>
#include <optional>

// A preference that could not be stored, where it is dropped on purpose (it
// holds for this run). Off unless switched on: "varnel.prefs.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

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
