#pragma once

// The changes the server refused (table refused_changes): see the refused
// changes' part of Db.

#include "json_util.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace RefusedStore {

QCoro::Task<qint64> refuseQueueItem(
    qint64 id, QString owner, QString path, std::optional<json::value> body, int status, QString reason);
QCoro::Task<json::array> refusedChanges(QString owner);
QCoro::Task<qint64> refusedCount(QString owner);
QCoro::Task<> dismissRefused(QString owner, std::optional<qint64> id);

} // namespace RefusedStore
