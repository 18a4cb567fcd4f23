#include "platform/private_temp.h"

#include <QDir>

namespace PrivateTemp {

QString folder()
{
    // %TEMP% lies in the user's own profile and is readable by that user only.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("Varnel Rorozuv"));
    if (!QDir().mkpath(path))
        return {};
    return path;
}

} // namespace PrivateTemp
