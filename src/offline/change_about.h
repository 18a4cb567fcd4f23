#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "json_util.h"

// What a change is about, as the pages last loaded showed it: the contract's
// number and the customer's name, read from the response cache of the
// current user and branch when the change is queued, so that a change the
// server refuses later can be named in words. Only single records and the
// short account lists are read; a long list is never parsed for it.
//   contract: the contract's number; customer: the customer's full name.
// Either may be missing (nothing was cached); the map is empty then.
namespace ChangeAbout {

QCoro::Task<json::object> lookUp(QString path, json::value body);

// The id a path names after a prefix ("/contracts/12/payments" after
// "/contracts/" gives 12); none when the next segment is not a whole number.
std::optional<qint64> idAfter(const QString &path, QLatin1String prefix);

} // namespace ChangeAbout
