#pragma once

#include <QString>
#include <optional>

#include "json_util.h"

// A change sent while the server could not be reached is kept in the offline
// queue and answered with a marker (`_offline` true and a `message`; a record
// made offline carries `_offline` itself, at the top or under `data`). Forms
// where money moves show that message on its own, never the text that says
// the server took the change. Answers the marker's message, or nothing when
// the answer is the server's own.
std::optional<QString> offlineMarkerText(const json::value &answer);
