#pragma once

#include <QString>

// The key that lets the server apply a change once (the Idempotency-Key
// header): made when a change is first tried, kept with it while the same
// request is sent again (a form's press again, the queue's replay), and made
// anew when what is sent is no longer that request. The local database only
// stores it.
namespace IdempotencyKey {

// A fresh key: a random UUID without braces.
QString fresh();

} // namespace IdempotencyKey
