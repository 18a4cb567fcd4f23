#include "private_temp.h"

#include <QDir>
#include <QFile>

namespace PrivateTemp {

namespace {
QString basePath() { return QDir(QDir::tempPath()).filePath(QStringLiteral("Varnel Rorozuv")); }
} // namespace

QString folder()
{
    // %TEMP% lies in the user's own profile and is readable by that user only.
    const QString path = basePath();
    if (!QDir().mkpath(path))
        return {};
    return path;
}

void clear()
{
    // A file that a viewer still holds open cannot be removed on Windows; it
    // goes at the next start.
    const QDir dir(basePath());
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace PrivateTemp
