#pragma once

#include <boost/json.hpp>
#include <QString>
#include <QVariant>
#include <optional>

namespace json = boost::json;

// Records stay JSON: these helpers read and write them with Qt text types.
namespace Json {

// Parses JSON text; throws FormatError with the parser's message when it is
// not JSON, and when a number lies beyond the range of a double (1e400 would
// otherwise become an infinity that no JSON text can hold).
json::value parse(const QByteArray &utf8);
// The same, the tree's memory taken from `storage` (a monotonic resource for a
// large answer read once and dropped).
json::value parse(const QByteArray &utf8, json::storage_ptr storage);
json::value parse(const QString &text);
inline json::value parse(const char *utf8) { return parse(QByteArray(utf8)); }
// Writes a value as compact JSON text. A value holding an infinity or NaN is
// refused with an AppError: it could neither be sent nor read back.
QString write(const json::value &v);
QByteArray writeUtf8(const json::value &v);
// True when no number anywhere in the value is infinite or NaN.
bool allFinite(const json::value &v);

inline json::string_view sv(const QByteArray &utf8) { return {utf8.constData(), size_t(utf8.size())}; }
inline QString str(json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Looks a key up; nullptr when v is not an object or the key is absent. The
// answer points into the record handed over, which must outlive it: a map is
// read where it is, and a temporary does not compile (nor an array or a text,
// which would be copied into one). The readers below take a map as it is too,
// rather than copying it whole into a json::value at every field read.
const json::value *get(const json::value &v, std::string_view key);
const json::value *get(const json::object &o, std::string_view key);
const json::value *get(const json::value &&v, std::string_view key) = delete;
const json::value *get(const json::object &&o, std::string_view key) = delete;
// The text at a key, or the fallback when absent or not a text.
QString text(const json::value &v, std::string_view key, const QString &fallback = {});
QString text(const json::object &o, std::string_view key, const QString &fallback = {});
// A number (integer or real) at a key.
std::optional<double> number(const json::value &v, std::string_view key);
std::optional<double> number(const json::object &o, std::string_view key);
// An amount at a key, 0 when it is absent or no number (the server leaves
// out an amount that is 0).
double amount(const json::value &v, std::string_view key);
// An integer id at a key (only a JSON integer counts).
std::optional<qint64> integer(const json::value &v, std::string_view key);
std::optional<qint64> integer(const json::object &o, std::string_view key);
bool isTrue(const json::value &v, std::string_view key);
bool isTrue(const json::object &o, std::string_view key);
// A number held by the value itself (integer or real).
std::optional<double> asNumber(const json::value &v);
// A value as a person reads it: a text as it is, an integer in digits, a
// whole real number below 10^15 in digits too, another real in its shortest
// form, true and false as words, a list or map as JSON. Empty for null.
QString asText(const json::value &v);

// For the views: objects become QVariantMap, arrays QVariantList.
QVariant toVariant(const json::value &v);
json::value fromVariant(const QVariant &v);

// A record's id as the views hand it over: an integer (or a whole real) is a
// saved record; a text id was made offline and, like anything else, is none.
std::optional<qint64> savedId(const QVariant &id);

} // namespace Json
