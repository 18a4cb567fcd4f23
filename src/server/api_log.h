#pragma once

#include <QLoggingCategory>

// Diagnostics of the request layer, where it drops a failure on purpose (a
// response not kept in the cache, the refresh of the user, the offline
// sign-in data). Off unless switched on, e.g. QT_LOGGING_RULES="varnel.api.debug=true".
// A line names the method and the path without its query, and the failure's
// text; never a token, a password or a body.
Q_DECLARE_LOGGING_CATEGORY(lcApi)

// A path as the log may show it: without its query.
inline QString pathForLog(const QString &path) { return path.section(QLatin1Char('?'), 0, 0); }
