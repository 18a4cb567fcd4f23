#pragma once

// The data for signing in offline (table credentials): see its part of Db.

#include "json_util.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace CredentialsStore {

QCoro::Task<> saveCredentials(QString email, QString verifier, QString userJson, QString token);
QCoro::Task<std::optional<json::object>> verifyCredentials(QString email, QString password);

} // namespace CredentialsStore
