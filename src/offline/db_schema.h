#pragma once

// Opening the database file on the worker: its tables and their upgrades
// from older versions, a damaged file set aside, closing; and reading what
// waited in a file set aside.

#include "json_util.h"

#include <QString>

namespace DbInternal {

// The file put aside by the last opening because it was damaged; set on the
// worker before the opening's answer, read after it.
extern QString damagedKeptAs;

void openOnWorker(const QString &path);
void closeHandle();
// The changes that waited in a file set aside (see Db::changesKeptAside()).
json::array changesKeptAsideOnWorker(const QString &path);

} // namespace DbInternal
