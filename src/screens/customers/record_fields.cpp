/*
 * Reads one field of a server record for display, treating a missing key and a JSON null alike as
 * no value.
 */
#include "record_fields.h"

namespace RecordFields {

const json::value *held(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    return v && !v->is_null() ? v : nullptr;
}

QString textOf(const json::value &v) { return Json::asText(v); }

QString textAt(const json::value &record, std::string_view key)
{
    const json::value *v = held(record, key);
    return v ? textOf(*v) : QString();
}

} // namespace RecordFields
