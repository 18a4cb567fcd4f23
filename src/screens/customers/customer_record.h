#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

#include "json_util.h"

// A customer record on its way from one customer screen to the next (the list
// to the card, the card to the form). QML carries it untouched, so the record
// keeps its keys' order and its integers; a plain map (from another screen)
// is accepted too.
struct CustomerRecord
{
    json::value value;
};
Q_DECLARE_METATYPE(CustomerRecord)

namespace CustomerRecords {

QVariant wrap(json::value record);
// The record inside: a wrapped one as it is, a map or JS object converted;
// nothing for anything else.
std::optional<json::value> unwrap(const QVariant &v);

// The record's id when it is a saved one: a JSON integer, or a whole real
// number (a map that went through JavaScript). A text id (a customer created
// offline) and anything else give none.
std::optional<qint64> savedId(const json::value &record);

// A value the record holds at the key: present and not null.
const json::value *held(const json::value &record, std::string_view key);

// A value as a person reads it: a text as it is, an integer in digits, a
// whole real number in digits too, another real in its shortest form, true
// and false as words, a list or map as JSON. Empty for null.
QString textOf(const json::value &v);
// The same at a key; empty when the key holds nothing.
QString textAt(const json::value &record, std::string_view key);

} // namespace CustomerRecords
