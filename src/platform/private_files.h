#pragma once

#include <QString>

// Files and folders of the program's own data that only the current
// operating-system user may read: the data folder, the local database with
// its journal files, the preference store's file and the key file. Elsewhere
// than Windows folders get mode 0700 and files 0600; on Windows the user's
// profile folders are readable by that user alone already, so nothing changes.
namespace PrivateFiles {

// Creates the folder (and missing parents) and makes it and its parent,
// when that parent is the organisation's own folder, private. False when the
// folder cannot be made.
bool makeFolder(const QString &path);

// Creates the file empty and private when it does not exist yet, so that
// whatever writes it later keeps it private. False when it cannot be created.
bool createFile(const QString &path);

// Makes an existing file private; nothing happens when it does not exist.
void restrictFile(const QString &path);

// The preference store's file (QSettings::fileName): made, or kept, private
// with its folder. On Windows the store is the user's own registry hive.
void makeSettingsPrivate(const QString &fileName);

} // namespace PrivateFiles
