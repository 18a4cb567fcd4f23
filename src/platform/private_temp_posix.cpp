/*
 * Keeps one folder below the user's runtime or cache location, and hands out its path only when it
 * is a real directory owned by this user. clear() makes the same check before deleting, but
 * creates nothing.
 */
#include "private_temp.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace PrivateTemp {

namespace {

QString basePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("varnel-rorozuv"));
}

} // namespace

QString folder()
{
    // The runtime folder belongs to the user alone (Qt checks its owner and
    // mode 0700); the cache folder is the fallback.
    const QString path = basePath();
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return {};
    // mkpath leaves an existing folder's mode alone, so 0700 is set on each call.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void clear()
{
    const QString path = basePath();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return;
    const QDir dir(path);
    // Subfolders are not listed and stay; for a link, the link goes and not its target.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace PrivateTemp
