#pragma once

#include <QLoggingCategory>

#include "api_log.h" // pathForLog

// Debug output of the offline layer, off unless switched on, for example with
// QT_LOGGING_RULES="varnel.offline.debug=true;varnel.db.debug=true".
// Lines name methods, paths without their query, row ids and statuses; never
// a token, a password, an e-mail or a request or answer body.
Q_DECLARE_LOGGING_CATEGORY(lcOffline) // the cache, the queue and its replay
Q_DECLARE_LOGGING_CATEGORY(lcDb)      // the local database
