// The owner's administration of the demo pawnshop: adding and editing
// branches with their manager's sign-in (a branch's manager is a staff
// account of the role filial_muduru, found by the branch's manager_email),
// and the role permission table with adding and deleting roles.
#include "demo_server.h"

namespace {

// Serves the changes to branches, role permissions and roles, working directly on the branches,
// staff and roles collections in memory. Each route first turns away anyone who is not an owner.
// Adding and editing a branch share one lambda, which validates a copy, then writes the manager's
// staff account and last the branch, so the two records stay in step. Permission tables are
// rebuilt from the known features, whatever the request holds. The check for a paused branch
// stands apart and serves routes that book new records.
const QString managerRole = QStringLiteral("filial_muduru");

// The branch keys the sheet sends that are kept on the branch. The manager's
// password is never among them: it goes to the manager's account only.
const char *const textKeys[] = {"name", "code", "address", "city", "phone", "voen", "manager_name", "manager_voen",
    "manager_address", "manager_phone", "manager_email"};
const char *const listKeys[] = {"phones", "manager_phones"};

bool isOwner(const json::object &staff) { return Json::text(staff, "role") == QLatin1String("owner"); }

Reply forbidden() { return DemoServer::message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur.")); }

QString trimmedText(const json::value &body, std::string_view key) { return Json::text(body, key).trimmed(); }

// Keeps the non-empty strings, trimmed, and drops everything else. A value that is not an array
// gives an empty list, so sending null for a list key empties that list.
json::array textList(const json::value &v)
{
    json::array out;
    if (v.is_array())
        for (const json::value &item : v.get_array())
            if (item.is_string())
                if (const QString t = Json::str(item.get_string()).trimmed(); !t.isEmpty())
                    out.emplace_back(t.toStdString());
    return out;
}

// An empty address matches nothing, otherwise a branch without a manager would pair up with a
// staff account without an e-mail.
bool sameEmail(const QString &a, const QString &b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// An id that finds no branch is not refused here; the answer only tells whether a known branch is
// paused, so a caller must check by other means that the branch exists.
std::optional<Reply> DemoServer::refusePausedBranch(qint64 branch)
{
    const json::object *b = find("branches", branch);
    if (!b || Json::isTrue(*b, "is_active"))
        return std::nullopt;
    return message(422,
        QStringLiteral("\"%1\" fəaliyyətini dayandırıb: bu filiala yeni qeyd yazılmır.").arg(Json::text(*b, "name")));
}

void DemoServer::installAdminBranchRoutes()
{
    // The staff account that signs in with this e-mail, or nullptr.
    auto accountFor = [this](const QString &email) -> json::object * {
        // The pointer leads into the staff array and holds only until an account is added or
        // removed, as either can move the elements.
        for (auto &s : collection("staff"))
            if (sameEmail(email, Json::text(s, "email")))
                return &s.as_object();
        return nullptr;
    };

    // Takes the sheet's keys into a branch and its manager's sign-in into the
    // manager's account: made with the first password, changed by a later
    // one, its e-mail following the branch's. Nothing is stored on refusal.
    auto apply
        = [this, accountFor](json::object &branch, const json::value &body, bool creating) -> std::optional<Reply> {
        // Taken before the body is applied: the manager's account is still filed under the old
        // address when the request changes it.
        const QString oldEmail = Json::text(branch, "manager_email");
        // All edits go into this copy. The branch itself is assigned at the very end, so a refusal
        // on the way leaves it as it was.
        json::object next = branch;
        // An absent or non-string value keeps the stored text on an edit and becomes an empty text
        // on creation, so a new branch holds every one of these keys.
        for (const char *key : textKeys)
            if (const json::value *v = Json::get(body, key); v && v->is_string())
                next[key] = trimmedText(body, key).toStdString();
            else if (creating)
                next[key] = "";
        // Unlike the text keys, a list key sent with a value of the wrong type is not ignored:
        // textList turns it into an empty list.
        for (const char *key : listKeys)
            if (const json::value *v = Json::get(body, key))
                next[key] = textList(*v);
            else if (creating)
                next[key] = json::array();
        if (const json::value *v = Json::get(body, "is_active"); v && v->is_bool())
            next["is_active"] = *v;
        else if (creating)
            next["is_active"] = true;

        if (Json::text(next, "name").isEmpty())
            return validation(QStringLiteral("name"), QStringLiteral("Filial adı tələb olunur."));
        // A missing code is made from the id, padded to two digits: id 3 gives VR-03, id 120 gives
        // VR-120. This also happens when an edit empties the code, and the made code goes through
        // the duplicate check below like a typed one.
        if (Json::text(next, "code").isEmpty())
            next["code"]
                = QStringLiteral("VR-%1").arg(*Json::integer(next, "id"), 2, 10, QLatin1Char('0')).toStdString();
        // The ids are compared so that a branch does not clash with itself on an edit. Case is
        // ignored, so vr-03 clashes with VR-03.
        for (const auto &other : collection("branches"))
            if (Json::integer(other, "id") != Json::integer(next, "id")
                && Json::text(other, "code").compare(Json::text(next, "code"), Qt::CaseInsensitive) == 0)
                return validation(QStringLiteral("code"), QStringLiteral("Bu kod artıq istifadə olunur."));

        const QString email = Json::text(next, "manager_email");
        const QString password = Json::text(body, "manager_password");
        json::object *account = oldEmail.isEmpty() ? nullptr : accountFor(oldEmail);
        // An account of another role is not the manager's to rename or to give a new password,
        // even if the branch names its address; it is treated as if no manager account existed.
        if (account && Json::text(*account, "role") != managerRole)
            account = nullptr;
        if (!email.isEmpty()) {
            if (!email.contains(QLatin1Char('@')))
                return validation(QStringLiteral("manager_email"), QStringLiteral("E-poçt ünvanı düzgün deyil."));
            // The manager's own account may keep its address or change its case. An address held
            // by anyone else is refused, including one whose account was set aside above for its
            // role.
            if (json::object *holder = accountFor(email); holder && holder != account)
                return validation(QStringLiteral("manager_email"), QStringLiteral("Bu e-poçt artıq istifadə olunur."));
            // A password is needed only when an account has to be made; for an existing one an
            // empty password means unchanged.
            if (!account && password.isEmpty())
                return validation(
                    QStringLiteral("manager_password"), QStringLiteral("Müdirin girişi üçün parol tələb olunur."));
        }
        // The last refusal. Everything below writes, so a new check belongs above this point.
        if (!password.isEmpty() && password.size() < 6)
            return validation(QStringLiteral("manager_password"), QStringLiteral("Parol ən azı 6 simvol olmalıdır."));

        // When an edit empties the address, the former manager's account is left as it is and the
        // branch merely stops naming it.
        if (!email.isEmpty()) {
            const QString name = Json::text(next, "manager_name");
            if (!account) {
                json::object created;
                created["id"] = nextId("staff");
                created["name"] = (name.isEmpty() ? email : name).toStdString();
                created["email"] = email.toStdString();
                created["phone"] = next.at("manager_phone");
                created["role"] = managerRole.toStdString();
                created["branch_id"] = next.at("id");
                created["is_active"] = true;
                created["password"] = password.toStdString();
                // Adding can move the staff elements, which does no harm to `account`, as it is
                // null on this path.
                collection("staff").push_back(created);
            } else {
                account->operator[]("email") = email.toStdString();
                // An emptied manager name does not blank the account's name, while the phone below
                // follows the branch even when empty.
                if (!name.isEmpty())
                    account->operator[]("name") = name.toStdString();
                account->operator[]("phone") = next.at("manager_phone");
                if (!password.isEmpty())
                    account->operator[]("password") = password.toStdString();
            }
        }
        branch = std::move(next);
        return std::nullopt;
    };

    route(QStringLiteral("POST"), QStringLiteral("/branches"),
        [this, apply](const RecordedRequest &req, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            json::object branch;
            // The id has to be there before apply runs: it goes into the made code, the duplicate
            // check and the manager's branch_id.
            branch["id"] = nextId("branches");
            if (std::optional<Reply> refused = apply(branch, req.json(), true))
                return *refused;
            collection("branches").push_back(branch);
            return ok(branch);
        });

    route(QStringLiteral("PATCH"), QStringLiteral("/branches/*"),
        [this, apply](const RecordedRequest &req, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            bool known = false;
            // The path starts with a slash, so section 0 is empty: in /api/v1/branches/3 section 3
            // is "branches" and section 4 is the id.
            const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&known);
            json::object *branch = known ? find("branches", id) : nullptr;
            if (!branch)
                return message(404, QStringLiteral("Filial tapılmadı."));
            // Edits the stored record in place. The pointer stays valid, as apply may add to the
            // staff collection but not to the branches.
            if (std::optional<Reply> refused = apply(*branch, req.json(), false))
                return *refused;
            return ok(*branch);
        });

    // ---- roles and their permissions

    auto features = [this]() -> json::object {
        // Answers a copy, and an empty object when the data holds no features; every permission
        // table built from it is then empty too.
        const json::value *f = m_data.if_contains("features");
        return f && f->is_object() ? f->get_object() : json::object();
    };

    route(QStringLiteral("GET"), QStringLiteral("/permissions"),
        [this, features](const RecordedRequest &, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            // Two objects under the same role keys: one describes the role, the other holds its
            // table, an empty one where the role has none.
            json::object roles, permissions;
            for (const auto &r : collection("roles")) {
                const std::string key = Json::text(r, "key").toStdString();
                if (key == "owner") // the owner passes every gate; not edited here
                    continue;
                roles[key] = json::object {{"name", r.at("name")}, {"is_system", Json::isTrue(r, "is_system")},
                    {"all_branches", Json::isTrue(r, "all_branches")}};
                const json::value *p = Json::get(r, "permissions");
                permissions[key] = p && p->is_object() ? *p : json::object();
            }
            json::object o;
            o["features"] = features();
            o["roles"] = roles;
            o["permissions"] = permissions;
            return Reply::json(200, o);
        });

    route(QStringLiteral("PUT"), QStringLiteral("/permissions"),
        [this, features](const RecordedRequest &req, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            const json::value body = req.json();
            const json::value *table = Json::get(body, "permissions");
            if (!table || !table->is_object())
                return validation(QStringLiteral("permissions"), QStringLiteral("İcazə cədvəli tələb olunur."));
            const json::object known = features();
            for (auto &r : collection("roles")) {
                const std::string key = Json::text(r, "key").toStdString();
                // A role that is absent from the request, or whose entry is not an object, keeps
                // its present table.
                const json::value *entry = table->get_object().if_contains(key);
                if (key == "owner" || !entry || !entry->is_object())
                    continue;
                // Built from the known features, not from the entry: with features a and b, an
                // entry {a: true, x: true} is stored as {a: true, b: false}. A feature left out is
                // thereby withdrawn.
                json::object allowed;
                for (const auto &f : known)
                    allowed[f.key()] = Json::isTrue(*entry, f.key());
                r.as_object()["permissions"] = allowed;
            }
            return message(200, QStringLiteral("İcazələr yadda saxlanıldı."));
        });

    route(QStringLiteral("POST"), QStringLiteral("/roles"),
        [this, features](const RecordedRequest &req, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            const json::value body = req.json();
            const QString name = trimmedText(body, "name");
            if (name.isEmpty())
                return validation(QStringLiteral("name"), QStringLiteral("Ad tələb olunur."));
            int number = 1;
            for (const auto &r : collection("roles")) {
                if (Json::text(r, "name").compare(name, Qt::CaseInsensitive) == 0)
                    return validation(QStringLiteral("name"), QStringLiteral("Bu adda rol artıq var."));
                // The prefix is 7 characters long, and the rest is the number. With custom_1 and
                // custom_4 present the new role becomes custom_5; gaps are not filled, and a rest
                // that is no number counts as 0.
                if (const QString key = Json::text(r, "key"); key.startsWith(QLatin1String("custom_")))
                    number = std::max(number, key.mid(7).toInt() + 1);
            }
            // A new role starts with each feature refused; its rights are given afterwards through
            // PUT /permissions.
            json::object allowed;
            for (const auto &f : features())
                allowed[f.key()] = false;
            json::object role;
            role["key"] = QStringLiteral("custom_%1").arg(number).toStdString();
            role["name"] = name.toStdString();
            role["is_system"] = false;
            role["all_branches"] = Json::isTrue(body, "all_branches");
            role["permissions"] = allowed;
            collection("roles").push_back(role);
            return Reply::json(201, json::object {{"data", role}});
        });

    route(
        QStringLiteral("DELETE"), QStringLiteral("/roles/**"), [this](const RecordedRequest &req, json::object &staff) {
            if (!isOwner(staff))
                return forbidden();
            // Everything behind the prefix is taken as the key.
            const QString key = req.path.mid(QStringLiteral("/api/v1/roles/").size());
            json::array &roles = collection("roles");
            for (auto it = roles.begin(); it != roles.end(); ++it) {
                if (Json::text(*it, "key") != key)
                    continue;
                if (Json::isTrue(*it, "is_system"))
                    return message(422, QStringLiteral("Daxili rol silinə bilməz."));
                // An account left with a deleted role could no longer be edited without choosing
                // another, since the staff sheet refuses a role it cannot find.
                for (const auto &s : collection("staff"))
                    if (Json::text(s, "role") == key)
                        return message(422, QStringLiteral("Bu rolda işçilər var; əvvəlcə onların rolunu dəyişin."));
                // Erasing invalidates the iterators, so the loop must be left at once, as the
                // return does.
                roles.erase(it);
                return message(200, QStringLiteral("Silindi."));
            }
            return message(404, QStringLiteral("Rol tapılmadı."));
        });
}
