/*
 * Reads server answers by shape: a missing key or an unexpected type gives a null pointer instead
 * of an exception. The pointers and references handed out point into the answer passed in, so they
 * last only as long as it does. Payload applies the same functions to the answer it owns.
 */
#include "envelope.h"

#include <QUrl>

namespace Envelope {

const json::value *data(const json::value &answer) { return Json::get(answer, "data"); }

json::value *data(json::value &answer)
{
    return answer.is_object() ? answer.get_object().if_contains("data") : nullptr;
}

const json::object *record(const json::value &answer)
{
    const json::value *d = data(answer);
    return d && d->is_object() ? &d->get_object() : nullptr;
}

const json::value &dataOrWhole(const json::value &answer)
{
    // A `data` sent as null is still returned as null; only an absent key falls back to the whole
    // answer.
    const json::value *d = data(answer);
    return d ? *d : answer;
}

const json::array *list(const json::value &answer)
{
    if (answer.is_array())
        return &answer.get_array();
    const json::value *d = data(answer);
    return d && d->is_array() ? &d->get_array() : nullptr;
}

json::array *list(json::value &answer)
{
    if (answer.is_array())
        return &answer.get_array();
    json::value *d = data(answer);
    return d && d->is_array() ? &d->get_array() : nullptr;
}

const json::value *beside(const json::value &answer, std::string_view key) { return Json::get(answer, key); }

const json::value *createdId(const json::value &answer)
{
    // A null id does not end the search: {"id":null,"data":{"id":7}} gives 7.
    if (const json::value *id = Json::get(answer, "id"); id && !id->is_null())
        return id;
    if (const json::object *r = record(answer))
        if (const json::value *id = r->if_contains("id"); id && !id->is_null())
            return id;
    return nullptr;
}

json::value answerOf(json::object record, bool bare)
{
    if (bare)
        return json::value(std::move(record));
    json::object answer;
    answer["data"] = std::move(record);
    return answer;
}

QString idText(const json::value &id)
{
    // Encoding keeps a slash or question mark inside an id from splitting the path: "a/b" becomes
    // "a%2Fb".
    if (id.is_string())
        return QString::fromLatin1(QUrl::toPercentEncoding(Json::str(id.get_string())));
    return Json::asText(id);
}

QString idText(qint64 id) { return QString::number(id); }

} // namespace Envelope

const json::array *Payload::list() const
{
    const json::value *d = data();
    return d && d->is_array() ? &d->get_array() : nullptr;
}

const json::array &Payload::listOrNone() const
{
    // Static, so that the returned reference stays valid after the call.
    static const json::array none;
    const json::array *l = list();
    return l ? *l : none;
}

json::value Payload::takeData()
{
    // The key stays in the answer with its content moved out, so read `data` before this call.
    json::value *d = Envelope::data(m_whole);
    return d ? std::move(*d) : json::value();
}
