#include "platform/private_temp.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace PrivateTemp {

QString folder()
{
    // The runtime folder belongs to the user alone (Qt checks its owner and
    // mode 0700); the cache folder is the fallback.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    const QString path = QDir(base).filePath(QStringLiteral("varnel-rorozuv"));
    if (!QDir().mkpath(path))
        return {};
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace PrivateTemp
