#pragma once

#include <QDateTime>
#include <QString>

#include "json_util.h"

// The moment a form's change carries in `occurred_at`, as the tests of the
// forms compare it.
namespace SentMoment {

// How an expected body writes a moment that was checked: "<made>".
QString placeholder();

// Whether `text` is a moment as a change carries it: the computer's local
// time with its offset, ISO 8601 to the second, between `from` and now.
bool madeSince(const QString &text, const QDateTime &from);

// The body as sent, its `occurred_at` (which must be its last key) written
// as the placeholder when it is a moment made since `from`; otherwise left as
// it is, so that the comparison that follows shows it.
json::value checked(const json::value &body, const QDateTime &from);

} // namespace SentMoment
