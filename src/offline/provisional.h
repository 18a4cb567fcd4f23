#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "change_about.h"
#include "json_util.h"
#include "offline.h"

// What the cache shows of a change kept in the offline queue until the
// server's answer replaces it: a record made offline at the top of its
// cached list, a customer edited offline in its cached page and row.
namespace Provisional {

// The record that a change making one (ChangeAbout::makesRecord(): a new
// customer, contract or staff account) shows until the server has made it:
// the body as typed with the temporary id, marked `_offline`, a customer
// named as the server names one (last, first and middle name) when no full
// name was typed; without the keys that name a secret.
json::object record(ChangeAbout::Kind kind, const json::object &body, const QString &tmpId);
// The record as the server would answer with it: a staff account as it is,
// the others under `data`.
json::value answerOf(ChangeAbout::Kind kind, const json::object &record);
// Puts the record first in the cached list of `path`, where the change made
// it (when that list was read).
QCoro::Task<> insert(QString path, json::object record, Offline::Scope scope);

// A customer's record edited offline (ChangeAbout::Kind::CustomerEdit, at
// the record's own path): what was typed (without the keys that name a
// secret) is put into the cached record of that path and into its row of the
// cached list above it, so that both show it.
QCoro::Task<> update(QString path, json::object changed, Offline::Scope scope);

// A customer's name as the server makes it: last, first and middle name.
QString customerName(const json::object &record);

} // namespace Provisional
