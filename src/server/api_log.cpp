/*
 * Defines the log category and cuts paths for it: "/a?q=x" is logged as "/a?…".
 */
#include "api_log.h"

Q_LOGGING_CATEGORY(lcApi, "varnel.api", QtWarningMsg)

QString pathForLog(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q) + QStringLiteral("?…");
}
