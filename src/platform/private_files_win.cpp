// On Windows the per-user application-data folder and the temporary folder
// carry the profile's access list, which admits the user alone: files made
// there need nothing more.
#include "private_files.h"

#include <QDir>
#include <QFile>

namespace PrivateFiles {

bool makeFolder(const QString &path) { return QDir().mkpath(path); }

bool createFile(const QString &path)
{
    QFile f(path);
    if (f.exists())
        return true;
    return f.open(QIODevice::WriteOnly);
}

void restrictFile(const QString &) { }

void makeSettingsPrivate(const QString &) { }

} // namespace PrivateFiles
