#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostics of the request layer, where it drops a failure on purpose (a
// request that did not reach the server, the refresh of the user at start-up,
// the offline sign-in data, sign-out). Off unless switched on, e.g.
// QT_LOGGING_RULES="varnel.api.debug=true". A line names the method and the
// path without its query, and the failure's text; never a token, a password
// or a body.
Q_DECLARE_LOGGING_CATEGORY(lcApi)

// A request path without its query (search texts and filters stay out of logs).
QString pathForLog(const QString &path);
