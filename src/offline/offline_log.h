#pragma once

#include <QLoggingCategory>

// Debug output of the offline layer, off unless switched on, for example with
// QT_LOGGING_RULES="varnel.offline.debug=true;varnel.db.debug=true".
// Lines name methods, paths without their query, row ids and statuses; never
// a token, a password, an e-mail or a request or answer body.
Q_DECLARE_LOGGING_CATEGORY(lcOffline) // the cache, the queue and its replay
Q_DECLARE_LOGGING_CATEGORY(lcDb)      // the local database

// A request path without its query (search texts and filters stay out of logs).
QString pathForLog(const QString &path);
