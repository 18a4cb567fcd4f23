#pragma once

#include <QDateTime>
#include <QString>
#include <boost/json.hpp>
#include <optional>

// Readers of numbers and timestamps that every screen shares.
namespace Readers {

// A number a person typed into a field (an amount, a rate, a weight, a
// term): blanks around it skipped, a comma read as a decimal point, and the
// number as money() writes it read too: the whole part in groups of three
// digits after a blank or a no-break space ("1 234,50"), a manat sign after it
// ("1 234,50 ₼"). No value when the text is empty, is no number, is not finite
// ("inf", "nan") or lies beyond a 64-bit count of cents ("1e300"); any other
// blank inside the number ("12 50", "1  234") does not read.
std::optional<double> typed(const QString &text);

// An ISO 8601 date or date-time text, in the grammar formatDateTime() reads
// (below): a moment in UTC when the text carries "Z" or an offset, in local
// time otherwise. No value for anything else.
std::optional<QDateTime> isoDateTime(const QString &text);

} // namespace Readers

// A figure of the server read leniently: a JSON number gives its value; any
// other value is read as the text of a decimal literal (blanks around it
// skipped, an optional sign, digits with an optional point, an optional
// exponent). Everything else gives 0: a decimal comma, a thousands separator,
// a currency sign, an empty text, null, booleans, lists, maps, and any value
// that is not finite ("NaN", "Infinity", 1e400).
double lenientNumber(const boost::json::value &v);

// A server timestamp as the journals show it, in local time: day.month
// hour:minute, two digits each ("05.03 14:07"; a date alone shows 00:00). The
// value is an ISO 8601 date or date-time text: a year of four to six digits
// with an optional sign, month and day with or without dashes, then
// optionally a blank or "T" and the time (hours, optional minutes and
// seconds, a fraction after "." or ","), then optionally "Z" or an offset
// ±hh, ±hhmm or ±hh:mm, which make it a moment in UTC; without one it is
// local time. Anything else, and a date or time that does not exist, gives
// an empty text.
QString formatDateTime(const boost::json::value &v);
