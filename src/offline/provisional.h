#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "json_util.h"
#include "offline.h"

// What the cache shows of a change kept in the offline queue until the
// server's answer replaces it: a record made offline at the top of its
// cached list, a customer edited offline in its cached page and row.
namespace Provisional {

// A change that makes a record the lists show at once: a POST of
// /customers, /contracts or /staff.
bool makesRecord(const QString &method, const QString &path);
// That record: the body as typed with the temporary id, marked `_offline`, a
// customer named as the server names one (last, first and middle name) when
// no full name was typed; without the keys that name a secret.
json::object record(const QString &path, const json::object &body, const QString &tmpId);
// The record as the server would answer with it: a staff account as it is,
// the others under `data`.
json::value answerOf(const QString &path, const json::object &record);
// Puts the record first in the cached list of `path` (when it was read).
QCoro::Task<> insert(QString path, json::object record, Offline::Scope scope);

// A customer's record edited offline: a PUT of /customers/<id>.
bool editsCustomer(const QString &method, const QString &path);
// What was typed (without the keys that name a secret) is put into the
// cached record of that path and into its row of the cached list above it,
// so that both show it.
QCoro::Task<> update(QString path, json::object changed, Offline::Scope scope);

// A customer's name as the server makes it: last, first and middle name.
QString customerName(const json::object &record);

} // namespace Provisional
