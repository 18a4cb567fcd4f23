/*
 * Defines the offline layer's logging categories, with debug output off by default.
 */
#include "offline_log.h"

Q_LOGGING_CATEGORY(lcOffline, "varnel.offline", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "varnel.db", QtInfoMsg)
