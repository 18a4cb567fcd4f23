#pragma once

#include <QString>
#include <string_view>

#include "json_util.h"

// How the customer screens and the search read the fields of a record the
// server sent (a customer, a contract of his).
namespace RecordFields {

// A value the record holds at the key: present and not null.
const json::value *held(const json::value &record, std::string_view key);

// A value as a person reads it: a text as it is, an integer in digits, a
// whole real number in digits too, another real in its shortest form, true
// and false as words, a list or map as JSON. Empty for null.
QString textOf(const json::value &v);
// The same at a key; empty when the key holds nothing.
QString textAt(const json::value &record, std::string_view key);

} // namespace RecordFields
