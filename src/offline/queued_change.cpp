/*
 * Turns a queued change into a JSON map and back. The two directions are not mirror images:
 * fromMap() also reads the time of queueing and the description, which toMap() leaves out, so a
 * round trip loses them.
 */
#include "queued_change.h"

namespace {

// A missing key, a value that is not text and an empty text all give nothing.
std::optional<QString> textAt(const json::object &map, std::string_view key)
{
    if (const json::value *t = map.if_contains(key); t && t->is_string() && !t->get_string().empty())
        return Json::str(t->get_string());
    return std::nullopt;
}

// Keeps the key in the map, with null for an absent or empty text.
json::value textOrNull(const std::optional<QString> &t)
{
    return t && !t->isEmpty() ? json::value(t->toStdString()) : json::value(nullptr);
}

} // namespace

QueuedChange QueuedChange::fromMap(const json::object &map)
{
    QueuedChange c;
    // An id of 0 stands for a map without one.
    c.id = Json::integer(map, "id").value_or(0);
    c.method = Json::text(map, "method");
    c.path = Json::text(map, "path");
    // A null body is taken as none, so toMap() then writes no "body" key.
    if (const json::value *b = map.if_contains("body"); b && !b->is_null())
        c.body = *b;
    c.tmp = textAt(map, "tmp");
    c.owner = textAt(map, "owner");
    c.idempotencyKey = textAt(map, "idempotency_key").value_or(QString());
    c.queuedAt = textAt(map, "queued_at").value_or(QString());
    if (const json::value *a = map.if_contains("about"); a && a->is_object())
        c.about = a->get_object();
    return c;
}

json::object QueuedChange::toMap() const
{
    json::object m;
    m["id"] = id;
    m["method"] = method.toStdString();
    m["path"] = path.toStdString();
    m["tmp"] = textOrNull(tmp);
    m["owner"] = textOrNull(owner);
    m["idempotency_key"] = idempotencyKey.toStdString();
    if (body)
        m["body"] = *body;
    return m;
}
