#pragma once

#include <QString>
#include <string_view>

#include "json_util.h"

// How the server shapes what it answers, read here and nowhere else: a
// record or a list under `data`, and the figures of a list beside it (a
// total, the open shift `current`, the `branches` of the settings). A few
// answers come otherwise, each read through its own function below: a staff
// account that was made is the record itself (createdId() finds its id), the
// reports that answer either way are read through dataOrWhole(), and the answers
// that carry no envelope at all (GET /reports, /permissions, /roles) whole.
namespace Envelope {

// What `data` holds (a record, a list, or null as sent); nullptr when the
// answer is no map or has no `data`.
const json::value *data(const json::value &answer);
json::value *data(json::value &answer);
// `data` when it is a map; nullptr otherwise.
const json::object *record(const json::value &answer);
// `data` when the answer holds one, else the answer itself: an endpoint that
// answers its record either way.
const json::value &dataOrWhole(const json::value &answer);
// The list an answer holds: `data` when it is a list, or the answer itself
// when that is a list; nullptr otherwise.
const json::array *list(const json::value &answer);
json::array *list(json::value &answer);
// A figure beside `data`; nullptr when the answer is no map or lacks it.
const json::value *beside(const json::value &answer, std::string_view key);

// The id of the record that a creation answered: `id` of the answer (a staff
// account comes as itself), else `id` of the record under `data`; nullptr
// when neither holds one (a null counts as none).
const json::value *createdId(const json::value &answer);
// A record made here, as the server answers a creation: under `data`, or as
// it is (a staff account) when `bare`.
json::value answerOf(json::object record, bool bare);

// An id as a path names it: a text percent-encoded, anything else as
// Json::asText() writes it (an integer in digits).
QString idText(const json::value &id);
QString idText(qint64 id);

} // namespace Envelope

// What a read of the request layer answers: the payload under `data`, with
// the figures of a list beside it. The answer is held as it came, and read
// through the envelope above.
class Payload
{
public:
    Payload() = default;
    explicit Payload(json::value whole) : m_whole(std::move(whole)) { }

    // What `data` holds; nullptr when the answer has none.
    const json::value *data() const { return Envelope::data(m_whole); }
    // `data` when it is a map; nullptr otherwise.
    const json::object *record() const { return Envelope::record(m_whole); }
    // `data` when it is a list; nullptr otherwise (an absent `data` is no list).
    const json::array *list() const;
    // `data` when it is a list, else an empty one: a list whose absent `data`
    // counts as an empty list.
    const json::array &listOrNone() const;
    // A figure beside `data`; nullptr when absent.
    const json::value *beside(std::string_view key) const { return Envelope::beside(m_whole, key); }
    // `data` when there is one, else the whole answer (an endpoint that
    // answers either way).
    const json::value &dataOrWhole() const { return Envelope::dataOrWhole(m_whole); }
    // The map the payload came in, to read the figures beside `data` by
    // their keys (Json::number(answer.figures(), "total")).
    const json::value &figures() const { return m_whole; }
    // The answer as it came: an endpoint whose answer carries no envelope,
    // or a reader that takes the envelope apart itself.
    const json::value &whole() const { return m_whole; }
    // The answer is a map (a list or a text is none of the server's shapes).
    bool isMap() const { return m_whole.is_object(); }
    // What `data` holds, moved out (null when there is none).
    json::value takeData();
    json::value takeWhole() { return std::move(m_whole); }

private:
    json::value m_whole;
};
