// The demo pawnshop's customers: the list (with the search text `q`), one
// customer with their contracts, creation and update.
#include "demo_server.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// The leading slash makes section 0 empty, so section 4 is the fourth path segment:
// /x/y/customers/7 gives 7. A missing or non-numeric segment gives nullopt, which the callers
// answer with the same 404 as an unknown id.
std::optional<qint64> customerIdOf(const RecordedRequest &req)
{
    bool ok = false;
    const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The keys a form writes, as they are stored.
const char *const textKeys[] = {"first_name", "last_name", "middle_name", "fin", "passport_series", "passport_number",
    "phone", "address", "factual_address", "passport_issued_by", "callmebot_phone", "callmebot_apikey"};

QString fullName(const json::object &c)
{
    // Joins last, first and middle name, in that order, and skips blank parts so that a customer
    // without a middle name gets no stray space.
    QStringList parts;
    for (const char *key : {"last_name", "first_name", "middle_name"})
        if (const QString t = Json::text(c, key).trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(' '));
}

// Takes what the form sent into the stored record.
void apply(json::object &stored, const json::value &body)
{
    // A text key that is absent or not a string keeps its stored value, so a body may carry only
    // some of them.
    for (const char *key : textKeys)
        if (const json::value *v = Json::get(body, key); v && v->is_string())
            stored[key] = *v;
    // Phones work differently from the text keys: the list is rebuilt and replaced as a whole,
    // without blank entries, and a body with no list leaves an empty one.
    json::array phones;
    if (const json::value *v = Json::get(body, "phones"); v && v->is_array())
        for (const auto &p : v->as_array())
            if (p.is_string() && !Json::str(p.get_string()).trimmed().isEmpty())
                phones.push_back(p);
    stored["phones"] = std::move(phones);
    if (const json::value *v = Json::get(body, "passport_issue_date"); v && v->is_string())
        stored["passport_issue_date"] = *v;
    if (const json::value *v = Json::get(body, "notify_enabled"); v && v->is_bool())
        stored["notify_enabled"] = *v;
    // Derived last, from the names just written. The list search reads full_name, so it has to be
    // rebuilt whenever a part of the name changes.
    stored["full_name"] = fullName(stored).toStdString();
}

// Only these three statuses count towards a customer's active debt; contracts in any other status
// still appear in the contract count.
bool open(const json::value &contract)
{
    const QString s = Json::text(contract, "status");
    return s == QLatin1String("active") || s == QLatin1String("overdue") || s == QLatin1String("extended");
}

} // namespace

void DemoServer::installCustomerRoutes()
{
    // Each seeded customer came in with their first contract: added that day.
    for (auto &cv : collection("customers")) {
        json::object &cu = cv.as_object();
        if (cu.contains("created_at"))
            continue;
        // Finds the earliest start date among the customer's contracts by comparing ISO text:
        // "2024-03-05" is less than "2024-11-01". Customers who already have created_at are
        // skipped above, and those with no dated contract stay without one.
        QString first;
        for (const auto &c : collection("contracts"))
            if (Json::integer(c, "customer_id") == Json::integer(cu, "id")) {
                const QString start = Json::text(c, "start_date");
                if (!start.isEmpty() && (first.isEmpty() || start < first))
                    first = start;
            }
        if (!first.isEmpty())
            cu["created_at"] = (first + QStringLiteral(" 09:00:00")).toStdString();
    }

    // A FİN names one person: a create or an edit that gives a FİN another
    // customer holds (whatever its case and the blanks around it) is refused.
    const auto finTaken = [this](const json::value &body, qint64 self) -> std::optional<Reply> {
        const QString fin = searchFolded(Json::text(body, "fin").trimmed());
        // An empty FİN is never a duplicate, so any number of customers may lack one. An edit that
        // leaves the key out also passes here, and apply then keeps the stored FİN.
        if (fin.isEmpty())
            return std::nullopt;
        for (const auto &c : collection("customers"))
            if (Json::integer(c, "id") != self && searchFolded(Json::text(c, "fin").trimmed()) == fin)
                return validation(QStringLiteral("fin"), QStringLiteral("Bu FİN artıq başqa müştəriyə aiddir."));
        return std::nullopt;
    };

    // The branch a request may see: a user tied to one branch sees it whatever
    // the header says; one who works across branches sees the chosen one, or all.
    auto scope = [this](const RecordedRequest &req, const json::object &staff) -> std::optional<qint64> {
        // A role that isn't found leaves this false, so the user is held to their own branch, or
        // to 0 if they have none.
        bool across = false;
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                across = Json::isTrue(r, "all_branches");
        if (!across)
            return Json::integer(staff, "branch_id").value_or(0);
        // No header means all branches, told by nullopt. A header that isn't a number becomes -1
        // instead, so a garbled value still filters the list and doesn't open up every branch.
        if (!req.hasHeader("X-Branch-Id"))
            return std::nullopt;
        bool ok = false;
        const qint64 id = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
        return ok ? id : -1;
    };

    // A customer as the list and the card show it: the record with the
    // number of contracts and the debt of the open ones.
    auto shown = [this](const json::object &customer, bool withContracts) {
        // Works on a copy, so the counted fields go out with the reply and never into the stored
        // record.
        json::object out = customer;
        const qint64 id = Json::integer(customer, "id").value_or(0);
        // Points into the contracts collection without copying; the pointers hold only while that
        // collection isn't changed, which is the case within this call.
        std::vector<const json::object *> mine;
        for (const auto &c : collection("contracts"))
            if (Json::integer(c, "customer_id") == id)
                mine.push_back(&c.as_object());
        double debt = 0;
        for (const json::object *c : mine)
            if (open(*c))
                debt += Json::number(*c, "current_debt").value_or(0);
        out["contracts_count"] = qint64(mine.size());
        // Rounded to two decimals because summed doubles drift: 0.1 + 0.2 would otherwise go out
        // as 0.30000000000000004.
        out["active_debt"] = std::round(debt * 100) / 100;
        if (withContracts) {
            // Latest start date first, again by ISO text; the stable sort keeps contracts of the
            // same day in stored order.
            std::stable_sort(mine.begin(), mine.end(), [](const json::object *a, const json::object *b) {
                return Json::text(*a, "start_date") > Json::text(*b, "start_date");
            });
            json::array contracts;
            for (const json::object *c : mine)
                contracts.push_back(listedContract(*c));
            out["contracts"] = std::move(contracts);
        }
        return out;
    };

    // The helpers are captured by value because they are locals of this function, while the route
    // handlers run after it has returned.
    route(QStringLiteral("GET"), QStringLiteral("/customers"),
        [this, scope, shown](const RecordedRequest &req, json::object &staff) {
            // searchReply gets the request first, and when it gives a reply that one is sent; the
            // list below is built only if it gives none.
            if (std::optional<Reply> found = searchReply(req, staff, false))
                return *found;
            const std::optional<qint64> branch = scope(req, staff);
            const QString q = searchFolded(req.queryValue(QStringLiteral("q")).trimmed());
            // Contract and act numbers lead to their customers.
            QSet<qint64> byContract;
            // Gathers the customer ids once, before the customers are walked, so the contracts
            // aren't scanned again for each customer. The number and act number are folded like q,
            // so both sides compare in the same form.
            if (!q.isEmpty())
                for (const auto &c : collection("contracts"))
                    if (searchFolded(Json::text(c, "number")).contains(q)
                        || searchFolded(Json::text(c, "act_number")).contains(q))
                        byContract.insert(Json::integer(c, "customer_id").value_or(0));

            std::vector<const json::object *> picked;
            for (const auto &c : collection("customers")) {
                // The branch filter comes before the search, so a matching contract number can't
                // bring in a customer of another branch.
                if (branch && Json::integer(c, "branch_id") != *branch)
                    continue;
                if (!q.isEmpty()) {
                    // The main phone and the extra ones are searched alike. Each is tried as
                    // folded text and then through phoneMatches; one hit is enough.
                    QStringList phones {Json::text(c, "phone")};
                    if (const json::value *more = Json::get(c, "phones"); more && more->is_array())
                        for (const auto &p : more->as_array())
                            if (p.is_string())
                                phones << Json::str(p.get_string());
                    const bool hit = searchFolded(Json::text(c, "full_name")).contains(q)
                        || searchFolded(Json::text(c, "fin")).contains(q)
                        || std::any_of(phones.begin(), phones.end(),
                            [&](const QString &p) { return searchFolded(p).contains(q) || phoneMatches(p, q); });
                    // A customer whose own fields don't match is still kept if one of their
                    // contracts did.
                    if (!hit && !byContract.contains(Json::integer(c, "id").value_or(0)))
                        continue;
                }
                picked.push_back(&c.as_object());
            }
            // Newest first.
            std::stable_sort(picked.begin(), picked.end(), [](const json::object *a, const json::object *b) {
                return Json::integer(*a, "id").value_or(0) > Json::integer(*b, "id").value_or(0);
            });
            json::array out;
            for (const json::object *c : picked)
                out.push_back(shown(*c, false));
            json::object beside;
            // Counts the customers left after the branch and search filters, not all those stored.
            beside["total"] = out.size();
            return ok(out, beside);
        });

    route(QStringLiteral("GET"), QStringLiteral("/customers/*"),
        [this, shown](const RecordedRequest &req, json::object &) {
            const auto id = customerIdOf(req);
            json::object *c = id ? find("customers", *id) : nullptr;
            if (!c)
                return message(404, QStringLiteral("Müştəri tapılmadı."));
            return ok(shown(*c, true));
        });

    route(QStringLiteral("POST"), QStringLiteral("/customers"),
        [this, shown, finTaken](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            if (Json::text(body, "first_name").trimmed().isEmpty())
                return validation(QStringLiteral("first_name"), QStringLiteral("Ad tələb olunur."));
            if (Json::text(body, "last_name").trimmed().isEmpty())
                return validation(QStringLiteral("last_name"), QStringLiteral("Soyad tələb olunur."));
            // A new customer has no id yet; -1 stands for "nobody", so the FİN is compared with
            // every stored customer.
            if (std::optional<Reply> taken = finTaken(body, -1))
                return *taken;
            // The home branch is chosen in steps: the body's branch_id, then the header, then the
            // staff member's own branch, then 1. An unknown branch in the body is refused, while
            // an unknown or unreadable one in the header is passed over. With no branch_id in the
            // body, header 3 and a branch 3 on record, home is 3; without that header, a staff
            // member of branch 2 gives 2.
            std::optional<qint64> branch = Json::integer(body, "branch_id");
            if (branch && !find("branches", *branch))
                return validation(QStringLiteral("branch_id"), QStringLiteral("Filial tapılmadı."));
            if (!branch && req.hasHeader("X-Branch-Id")) {
                bool ok = false;
                const qint64 chosen = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
                if (ok && find("branches", chosen))
                    branch = chosen;
            }
            const qint64 home = branch.value_or(Json::integer(staff, "branch_id").value_or(1));
            if (std::optional<Reply> paused = refusePausedBranch(home))
                return *paused;
            json::object c;
            c["id"] = nextId("customers");
            // Blank values go in before apply, which writes only what was sent; so each text key
            // exists in the record even if the form left it out.
            for (const char *key : textKeys)
                c[key] = "";
            c["phones"] = json::array();
            c["notify_enabled"] = true;
            apply(c, body);
            // Set outside apply, so the branch, blacklist state and creation time come from the
            // server's side and not from the form's fields.
            c["branch_id"] = home;
            c["is_blacklisted"] = false;
            c["blacklist_reason"] = "";
            c["created_at"] = nowText().toStdString();
            collection("customers").push_back(c);
            // The push stored a copy; c still holds the same content, so the reply can be built
            // from it.
            json::object o {{"message", "Müştəri yaradıldı."}, {"data", shown(c, false)}};
            return Reply::json(201, o);
        });

    route(QStringLiteral("PUT"), QStringLiteral("/customers/*"),
        [this, shown, finTaken](const RecordedRequest &req, json::object &) {
            const auto id = customerIdOf(req);
            json::object *c = id ? find("customers", *id) : nullptr;
            if (!c)
                return message(404, QStringLiteral("Müştəri tapılmadı."));
            const json::value body = req.json();
            // The names are checked in the body, not in the stored record, so an edit must send
            // both even when they don't change.
            if (Json::text(body, "first_name").trimmed().isEmpty())
                return validation(QStringLiteral("first_name"), QStringLiteral("Ad tələb olunur."));
            if (Json::text(body, "last_name").trimmed().isEmpty())
                return validation(QStringLiteral("last_name"), QStringLiteral("Soyad tələb olunur."));
            // Passing the customer's own id lets them keep their FİN without it counting as taken.
            if (std::optional<Reply> taken = finTaken(body, *id))
                return *taken;
            // c points at the stored record, so this edits it in place; the checks have to come
            // before it, since nothing here undoes a change. The branch, blacklist state and
            // creation time aren't touched by apply and survive an edit.
            apply(*c, body);
            json::object o {{"message", "Müştəri yeniləndi."}, {"data", shown(*c, false)}};
            return Reply::json(200, o);
        });
}
