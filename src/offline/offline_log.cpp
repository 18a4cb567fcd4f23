#include "offline_log.h"

Q_LOGGING_CATEGORY(lcOffline, "varnel.offline", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "varnel.db", QtInfoMsg)

QString pathForLog(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q) + QStringLiteral("?…");
}
