// The demo pawnshop's appraisers: the list (active ones only unless
// active_only is 0, narrowed by `q` on name and telephone), adding, editing
// and deleting one.
#include "demo_server.h"

namespace {

// Gives the id at the end of a path such as /x/y/appraisers/7, or nullopt when that part is
// missing or not a number; the edit and delete routes answer both cases with the same 404 as an
// unknown id.
std::optional<qint64> appraiserIdOf(const RecordedRequest &req)
{
    bool ok = false;
    // The leading slash makes section 0 empty, so the id is section 4 and the path must keep two
    // segments before "appraisers".
    const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString folded(QString text)
{
    // Lowercasing U+0130 by itself yields an i followed by a combining dot, which a typed plain i
    // would not match in full, so it is replaced first.
    text.replace(QChar(0x0130), QLatin1Char('i'));
    return text.toLower();
}

bool activeOf(const json::value &a)
{
    const json::value *v = Json::get(a, "is_active");
    // A record whose flag is missing or not a boolean counts as active.
    return !v || !v->is_bool() || v->get_bool();
}

// Takes the editor's keys into the stored record; the name is required.
std::optional<Reply> apply(json::object &stored, const json::value &body, bool creating)
{
    const json::value *name = Json::get(body, "name");
    if (name || creating) {
        // An edit may leave the name out and keep the stored one, but a name that is sent must be
        // a string that is not blank.
        if (!name || !name->is_string() || Json::str(name->get_string()).trimmed().isEmpty())
            return DemoServer::validation(QStringLiteral("name"), QStringLiteral("Ad tələb olunur."));
        stored["name"] = Json::str(name->get_string()).trimmed().toStdString();
    }
    // A value that is not a string is ignored on an edit and becomes empty on creation, so a new
    // record has both keys.
    for (const char *key : {"phone", "notes"})
        if (const json::value *v = Json::get(body, key); v && v->is_string())
            stored[key] = Json::str(v->get_string()).trimmed().toStdString();
        else if (creating)
            stored[key] = "";
    if (const json::value *v = Json::get(body, "is_active"); v && v->is_bool())
        stored["is_active"] = *v;
    else if (creating)
        stored["is_active"] = true;
    return std::nullopt;
}

} // namespace

void DemoServer::installAppraiserRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/appraisers"), [this](const RecordedRequest &req, json::object &) {
        const bool all = req.queryValue(QStringLiteral("active_only")) == QLatin1String("0");
        const QString q = folded(req.queryValue(QStringLiteral("q")).trimmed());
        // Spaces are dropped on both sides of the telephone match, so "050 123" finds "050 12 34";
        // other separators still count.
        const QString digits = QString(q).remove(QLatin1Char(' '));
        json::array out;
        for (const auto &a : collection("appraisers")) {
            if (!all && !activeOf(a))
                continue;
            if (!q.isEmpty()) {
                const bool byName = folded(Json::text(a, "name")).contains(q);
                const bool byPhone
                    = !digits.isEmpty() && Json::text(a, "phone").remove(QLatin1Char(' ')).contains(digits);
                if (!byName && !byPhone)
                    continue;
            }
            out.push_back(a);
        }
        json::object beside;
        // Counts the rows left after filtering, not the whole collection.
        beside["total"] = out.size();
        return ok(out, beside);
    });

    route(QStringLiteral("POST"), QStringLiteral("/appraisers"), [this](const RecordedRequest &req, json::object &) {
        json::object stored;
        stored["id"] = nextId("appraisers");
        if (std::optional<Reply> refused = apply(stored, req.json(), true))
            return *refused;
        collection("appraisers").push_back(stored);
        return ok(stored);
    });

    route(QStringLiteral("PATCH"), QStringLiteral("/appraisers/*"), [this](const RecordedRequest &req, json::object &) {
        const auto id = appraiserIdOf(req);
        json::object *a = id ? find("appraisers", *id) : nullptr;
        if (!a)
            return message(404, QStringLiteral("Zərgər tapılmadı."));
        // Edits go to a copy that replaces the record only once accepted, so a refusal leaves the
        // stored one untouched.
        json::object changed = *a;
        if (std::optional<Reply> refused = apply(changed, req.json(), false))
            return *refused;
        *a = std::move(changed);
        return ok(*a);
    });

    route(
        QStringLiteral("DELETE"), QStringLiteral("/appraisers/*"), [this](const RecordedRequest &req, json::object &) {
            const auto id = appraiserIdOf(req);
            json::array &list = collection("appraisers");
            for (auto it = list.begin(); it != list.end(); ++it)
                if (id && Json::integer(*it, "id") == *id) {
                    // Erasing invalidates the iterator, so the loop must be left at once.
                    list.erase(it);
                    return ok(json::object {{"deleted", true}});
                }
            return message(404, QStringLiteral("Zərgər tapılmadı."));
        });
}
