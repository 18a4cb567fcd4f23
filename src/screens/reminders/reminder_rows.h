#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "envelope.h"
#include "json_util.h"

// Reading the rows of /reminders and of the filtered contract lists: the
// figures are JSON numbers or absent (a figure sent as text fails the load),
// the overdue days a whole number, the texts trimmed where a row shows them.
namespace ReminderRows {

// Throws when one of these keys of the record holds something other than a
// number or null.
void checkFigures(const json::value &record, std::initializer_list<std::string_view> keys);

// The records of an answer's `data`; none when it is absent or null. Throws
// when `data` is something other than a list.
const json::array &dataOf(const Payload &answer);

// The overdue days: `overdue_days` truncated to a whole number, 0 when absent.
int overdueDays(const json::value &record);
// A count of the answer (`overdue_count`, `due_soon_count`): truncated, 0 when absent.
int count(const json::value &answer, std::string_view key);
// The text at a key with blanks trimmed; empty when absent or not a text.
QString trimmed(const json::value &record, std::string_view key);
// The row's integer id as the view hands it back, or null.
QVariant idOf(const json::value &record);

} // namespace ReminderRows
