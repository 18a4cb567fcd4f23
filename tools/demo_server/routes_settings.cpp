// The demo pawnshop's settings, kept per scope (a branch, or 0 for the
// owner's general scope) as flat maps of texts, and the update of the gold
// prices per gram.
#include "demo_server.h"

namespace {

// Answers and updates the settings of one scope, and replaces gold prices by karat. Each settings
// request passes a permission check, then has its scope resolved and checked against the staff
// member, and only then reaches the scope's map, which is created with starting values on first
// use. The maps live in `m_data`, so a PUT changes what the next GET returns. Price updates are
// checked in full before the stored list is touched.
bool isOwner(const json::object &staff) { return Json::text(staff, "role") == QLatin1String("owner"); }

} // namespace

void DemoServer::installSettingsRoutes()
{
    // The owner passes without a lookup. For others the permission is read from the row of their
    // role, and a role that is not found grants nothing.
    const auto permitted = [this](const json::object &staff, const char *permission) {
        if (isOwner(staff))
            return true;
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                if (const json::value *p = Json::get(r, "permissions"))
                    return Json::isTrue(*p, permission);
        return false;
    };
    // The owner reaches all branches; for others the `all_branches` flag of their role decides,
    // and an unknown role counts as tied to one branch.
    const auto acrossBranches = [this](const json::object &staff) {
        if (isOwner(staff))
            return true;
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                return Json::isTrue(r, "all_branches");
        return false;
    };
    // The scope a request asks for, checked against the staff member: none
    // (refused) when it is not theirs.
    const auto scopeOf
        = [this, acrossBranches](const RecordedRequest &req, const json::object &staff) -> std::optional<qint64> {
        const qint64 own = Json::integer(staff, "branch_id").value_or(0);
        const QString asked = req.queryValue(QStringLiteral("branch_id"));
        // No `branch_id` means the staff member's own branch. Text that is not a number is refused
        // instead of falling back to it, so a mistyped id cannot lead to an edit of the wrong
        // scope.
        if (asked.isEmpty())
            return own;
        bool ok = false;
        const qint64 id = asked.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Scope 0 has no branch record, so it must be settled before the branch lookup below.
        if (id == 0)
            return isOwner(staff) ? std::optional<qint64>(0) : std::nullopt;
        // An unknown branch and someone else's branch are refused alike. A user tied to branch 2
        // who asks for 3 gets nothing, while one who works across branches gets 3 if it exists.
        if (!find("branches", id) || (!acrossBranches(staff) && id != own))
            return std::nullopt;
        return id;
    };
    // A scope's stored map; a branch starts with its own details.
    const auto stored = [this](qint64 scope) -> json::object & {
        // Returns a reference into `m_data`, so callers that write to it change the stored
        // settings. Indexing creates the entry when it is absent, and the check below turns it
        // into an object.
        json::value &all = m_data["settings"];
        if (!all.is_object())
            all = json::object();
        const std::string key = std::to_string(scope);
        json::object &settings = all.as_object();
        // Seeding happens once per scope, on its first read or write. The branch's details are
        // copied, so a later change to the branch record does not reach settings that already
        // exist.
        if (!settings.contains(key)) {
            json::object seeded;
            if (const json::object *b = find("branches", scope)) {
                seeded["rorozuv_name"] = b->at("name");
                seeded["rorozuv_voen"] = b->at("voen");
                seeded["rorozuv_phone"] = b->at("phone");
                seeded["rorozuv_address"]
                    = Json::text(*b, "city").toStdString() + ", " + Json::text(*b, "address").toStdString();
                // Numbers and switches are kept as texts like all other settings, since the update
                // below accepts strings only.
                seeded["annual_rate"] = "36";
                seeded["daily_penalty_rate"] = "0.5";
            } else {
                seeded["callmebot_branches"] = "all";
            }
            seeded["callmebot_enabled"] = "0";
            settings[key] = std::move(seeded);
        }
        return settings[key].as_object();
    };

    route(QStringLiteral("GET"), QStringLiteral("/settings"),
        [this, permitted, acrossBranches, scopeOf, stored](const RecordedRequest &req, json::object &staff) {
            if (!permitted(staff, "settings.manage"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            const std::optional<qint64> scope = scopeOf(req, staff);
            if (!scope)
                return message(403, QStringLiteral("Bu filiala giriş icazəniz yoxdur."));
            // Lists the branches whose settings this user may open, by the same rule `scopeOf`
            // applies, so a choice from the list is not refused.
            json::array branches;
            const qint64 own = Json::integer(staff, "branch_id").value_or(0);
            for (const auto &b : collection("branches")) {
                const qint64 id = Json::integer(b, "id").value_or(0);
                if (!acrossBranches(staff) && id != own)
                    continue;
                json::object row;
                row["id"] = id;
                row["name"] = b.at("name");
                branches.push_back(std::move(row));
            }
            json::object answer;
            answer["branches"] = std::move(branches);
            answer["branch_id"] = *scope;
            answer["data"] = stored(*scope);
            return Reply::json(200, answer);
        });

    route(QStringLiteral("PUT"), QStringLiteral("/settings"),
        [permitted, scopeOf, stored](const RecordedRequest &req, json::object &staff) {
            if (!permitted(staff, "settings.manage"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            const std::optional<qint64> scope = scopeOf(req, staff);
            if (!scope)
                return message(403, QStringLiteral("Bu filiala giriş icazəniz yoxdur."));
            const json::value body = req.json();
            if (!body.is_object())
                return message(400, QStringLiteral("Yanlış sorğu."));
            // The update is a merge: keys that are not sent keep their values. Values that are not
            // strings are skipped without an error, which keeps the map flat, and the answer is
            // still 200.
            json::object &settings = stored(*scope);
            for (const auto &kv : body.as_object())
                if (kv.value().is_string())
                    settings[kv.key()] = kv.value();
            return message(200, QStringLiteral("Tənzimləmələr yeniləndi."));
        });

    route(QStringLiteral("POST"), QStringLiteral("/gold-prices"),
        [this, permitted](const RecordedRequest &req, json::object &staff) {
            if (!permitted(staff, "gold_prices.view"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            const json::value body = req.json();
            const json::value *prices = Json::get(body, "prices");
            if (!prices || !prices->is_array() || prices->as_array().empty())
                return validation(QStringLiteral("prices"), QStringLiteral("Qiymət siyahısı boşdur."));
            // Rows are collected here first so that the update is all or nothing: if the third of
            // four rows is wrong, the first two are not stored either.
            json::array checked;
            for (const auto &row : prices->as_array()) {
                const std::optional<qint64> karat = Json::integer(row, "karat");
                const std::optional<double> price = Json::number(row, "price_per_gram");
                const QString currency = Json::text(row, "currency");
                if (!karat || (*karat != 999 && *karat != 750 && *karat != 585 && *karat != 375))
                    return validation(QStringLiteral("karat"), QStringLiteral("Əyar yanlışdır."));
                // Written as a negated comparison so that zero, negative numbers and NaN are all
                // refused.
                if (!price || !(*price > 0))
                    return validation(QStringLiteral("price_per_gram"), QStringLiteral("Qiymət yanlışdır."));
                if (currency.isEmpty())
                    return validation(QStringLiteral("currency"), QStringLiteral("Valyuta seçilməyib."));
                checked.push_back(row);
            }
            // A reference to the stored collection, so the changes below take effect at once and
            // the answer shows the complete list, not just the rows sent.
            json::array &list = collection("gold_prices");
            for (const auto &row : checked) {
                // Karat is the key. With 585 stored, sending 585 and 750 replaces the first and
                // appends the second. The whole row is replaced, so fields that were not sent
                // again are gone, and if a karat is sent twice the later row wins.
                bool replaced = false;
                for (auto &e : list) {
                    if (Json::integer(e, "karat") == Json::integer(row, "karat")) {
                        e = row;
                        replaced = true;
                    }
                }
                if (!replaced)
                    list.push_back(row);
            }
            return ok(list);
        });
}
