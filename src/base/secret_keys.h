#pragma once

#include <QString>
#include <string_view>

#include "json_util.h"

// Which keys of a record name a secret, the one rule for every place that
// keeps or shows records: a key names a secret when it holds one of the words
// "password", "apikey", "secret" or "token" anywhere in it, in any letter
// case ("manager_password", "callmebot_apikey_1", "Api_Token"). Such values
// are stored protected (the cache, the queue), left out of what is kept only
// to be shown (a record made offline, a refused change) and masked where
// they are shown (the audit log); no log line holds one.
namespace SecretKeys {

// The key names a secret. (Letters are compared as Qt folds their case, so a
// key written with the long s "ſ" or the Kelvin sign "K" counts too.)
bool isSecret(std::string_view utf8Key);
bool isSecret(const QString &key);
// A map anywhere in the value holds a key that names a secret.
bool holdsSecret(const json::value &v);
// A copy without the entries whose keys name a secret, at any depth.
json::value without(const json::value &v);
// The JSON text may hold such a key: it holds one of the words (or a letter
// that folds to one of theirs) anywhere. A quick look before a text is
// parsed to tell for sure; false means it holds none.
bool textMayHoldSecret(std::string_view utf8Text);

} // namespace SecretKeys
