// The demo pawnshop's staff accounts (list, add, edit), the roles the staff
// sheet offers, and the audit log with the entries of every accepted change.
#include "demo_server.h"

#include <QDateTime>

namespace {

// Manages staff accounts, lists roles and keeps the audit log. For a change whose handler logs
// nothing itself, recordBefore copies the stored record ahead of the change and recordChange
// compares it with the record afterwards; both rely on targetOf to read the entity, id and action
// from the path. All entries end in recordAudit, which replaces ids by names, masks secrets and
// puts the newest first. The staff routes log their own entries, built from the account as the
// list shows it. Both lists, of staff and of log entries, are narrowed to a branch by the same
// rule.
constexpr int auditListLimit = 500;

// Sections count from the empty one before the leading slash, so in /api/v1/staff/7 section 4 is
// 7. A segment that is not a number gives nothing, which callers treat as not found.
std::optional<qint64> idSegment(const QString &path, int section)
{
    bool ok = false;
    const qint64 id = path.section(QLatin1Char('/'), section, section).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Matches any key that contains one of these words, whatever the case, so manager_password is
// covered as well as password. A new secret field must contain one of them, or its value is logged
// in clear.
bool secretKey(const QString &key)
{
    for (const char *word : {"password", "apikey", "secret", "token"})
        if (key.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// What the log keeps of a secret: that it was given, never its value.
const char *const hidden = "••••••";

// An absent header and one that is not a number are treated alike, as no branch chosen.
std::optional<qint64> headerBranch(const RecordedRequest &req)
{
    if (!req.hasHeader("X-Branch-Id"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The entity of a change by its path below /api/v1, and the collection that
// holds its records (empty when none does).
struct Target
{
    QString entity;
    // A view of a string literal set in targetOf, so it stays valid after the request is gone.
    std::string_view collection;
    std::optional<qint64> id;
    QString action;
};

// Works from the path and the method alone: PATCH /api/v1/contracts/12/payments/5 splits into
// contracts, 12, payments, 5 and gives the entity Payment, the id 5, no collection and the action
// update.
Target targetOf(const RecordedRequest &req)
{
    const QStringList parts = req.path.mid(int(qstrlen("/api/v1/"))).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Target t;
    // value() answers an empty string for an index out of range, so a short or empty path needs no
    // length check here or in idAt.
    const QString head = parts.value(0);
    const QString last = parts.value(parts.size() - 1);
    if (req.method == QLatin1String("POST"))
        t.action = QStringLiteral("create");
    else if (req.method == QLatin1String("DELETE"))
        t.action = QStringLiteral("delete");
    else
        t.action = QStringLiteral("update");
    // These two are sent below an existing contract, and the log names them for what they do
    // instead of by their HTTP method.
    if (last == QLatin1String("extend") || last == QLatin1String("auction"))
        t.action = last;
    auto idAt = [&](int i) -> std::optional<qint64> {
        bool ok = false;
        const qint64 id = parts.value(i).toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    };
    // Has to come before the plain contracts case, which would otherwise take a payment for a
    // change of the contract. The shifts stand before cash for the same reason.
    if (head == QLatin1String("contracts") && parts.value(2) == QLatin1String("payments")) {
        t.entity = QStringLiteral("Payment");
        t.id = idAt(3);
    } else if (head == QLatin1String("contracts")) {
        t.entity = QStringLiteral("Contract");
        t.collection = "contracts";
        t.id = idAt(1);
    } else if (head == QLatin1String("customers")) {
        t.entity = QStringLiteral("Customer");
        t.collection = "customers";
        t.id = idAt(1);
    } else if (head == QLatin1String("cash") && parts.value(1) == QLatin1String("shifts")) {
        t.entity = QStringLiteral("CashShift");
        // Opening makes a shift; any other call on it, closing included, counts as an update even
        // when it is a POST.
        t.action = last == QLatin1String("open") ? QStringLiteral("create") : QStringLiteral("update");
    } else if (head == QLatin1String("cash")) {
        t.entity = QStringLiteral("CashMovement");
    } else if (head == QLatin1String("expenses")) {
        t.entity = QStringLiteral("Expense");
        t.collection = "expenses";
        t.id = idAt(1);
    } else if (head == QLatin1String("deposits")) {
        t.entity = QStringLiteral("DepositTransaction");
    } else if (head == QLatin1String("personal")) {
        t.entity = QStringLiteral("PersonalAccount");
    } else if (head == QLatin1String("appraisers")) {
        t.entity = QStringLiteral("Appraiser");
        t.collection = "appraisers";
        t.id = idAt(1);
    } else if (head == QLatin1String("branches")) {
        t.entity = QStringLiteral("Branch");
        t.collection = "branches";
        t.id = idAt(1);
    } else if (head == QLatin1String("staff")) {
        t.entity = QStringLiteral("User");
        t.collection = "staff";
        t.id = idAt(1);
    } else if (head == QLatin1String("attachments")) {
        t.entity = QStringLiteral("Attachment");
        t.id = idAt(1);
    } else {
        // A path without a case of its own is named after its first segment with a capital letter,
        // so settings becomes Settings. It has no collection, hence no comparison of before and
        // after.
        t.entity = head.isEmpty() ? QStringLiteral("Record") : head.left(1).toUpper() + head.mid(1);
        t.id = idAt(1);
    }
    return t;
}

// The logged form of a value: scalars as they are, a secret as a marker.
json::value logged(const QString &key, const json::value &v)
{
    // Null stays null, so that the marker appears only where something was given.
    if (secretKey(key) && !v.is_null())
        return json::value(hidden);
    return v;
}

bool isOwner(const json::object &staff) { return Json::text(staff, "role") == QLatin1String("owner"); }

// A key of the session user's permissions map (the owner passes every key).
bool permits(const json::object &staff, const json::object &user, std::string_view key)
{
    // Owners pass without a look at the map. For others `user` must be what sessionUser() built
    // for the same staff record, as the permissions are read from there.
    if (isOwner(staff))
        return true;
    const json::value *p = user.if_contains("permissions");
    return p && Json::isTrue(*p, key);
}

bool everyBranch(const json::object &user)
{
    // Reads the session user, not the staff record; without an abilities entry the answer is no,
    // which keeps the user to one branch.
    const json::value *a = user.if_contains("abilities");
    return a && Json::isTrue(*a, "all_branches");
}

// A value the log leaves out: nothing, or an empty text.
bool blank(const json::value &v)
{
    // Zero and false are not blank: an amount of 0 or a switch turned off still gets its line in
    // the log.
    return v.is_null() || (v.is_string() && Json::str(v.get_string()).trimmed().isEmpty());
}

const char *const expenseCategories[][2] = {{"rent", "İcarə"}, {"salary", "Əmək haqqı"},
    {"utilities", "Kommunal (işıq/su/qaz)"}, {"communication", "Rabitə / internet"}, {"tax", "Vergi / rüsum"},
    {"security", "Mühafizə"}, {"maintenance", "Təmir / xidmət"}, {"supplies", "Ofis ləvazimatı"},
    {"transport", "Nəqliyyat"}, {"other", "Digər"}};

QString categoryLabel(const QString &code)
{
    for (const auto &c : expenseCategories)
        if (code == QLatin1String(c[0]))
            return QString::fromUtf8(c[1]);
    // An unknown code is shown as it stands, so a category missing from the table is still logged.
    return code;
}

QString sourceLabel(const QString &code)
{
    if (code == QLatin1String("other_income"))
        return QStringLiteral("Sair gəlir");
    if (code == QLatin1String("other_expense"))
        return QStringLiteral("Sair xərc");
    if (code == QLatin1String("adjustment"))
        return QStringLiteral("Korreksiya");
    return code;
}

// An expense as its list names it: the category, whom it was paid to and its code.
QString expenseTitle(const json::object &e)
{
    // The label stored with the expense wins over the table. Category rent, payee Ali and code X1
    // give "İcarə → Ali  [X1]"; an empty payee or code leaves out its part.
    QString title = Json::text(e, "category_label", categoryLabel(Json::text(e, "category")));
    if (const QString payee = Json::text(e, "payee").trimmed(); !payee.isEmpty())
        title += QStringLiteral(" → ") + payee;
    if (const QString code = Json::text(e, "code").trimmed(); !code.isEmpty())
        title += QStringLiteral("  [") + code + QLatin1Char(']');
    return title;
}

} // namespace

// Anything it cannot resolve is returned unchanged. A value can pass through twice, first in
// auditView and again in recordAudit; a customer or branch is by then a text, which the integer
// test below lets through as it is.
json::value DemoServer::auditValue(const QString &key, const json::value &v)
{
    // Records are named as people know them: a customer by name, a branch by
    // its name, a contract by its number, a role by its name.
    const bool customer = key == QLatin1String("customer_id") || key == QLatin1String("customer");
    if ((customer || key == QLatin1String("branch_id")) && v.is_int64())
        if (const json::object *r = find(customer ? "customers" : "branches", v.get_int64()))
            return json::value(Json::text(*r, customer ? "full_name" : "name").toStdString());
    if (key == QLatin1String("contract_id") && v.is_int64())
        if (const json::object *c = find("contracts", v.get_int64()))
            return c->at("number");
    if (key == QLatin1String("role") && v.is_string())
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::str(v.get_string()) && !Json::text(r, "name").isEmpty())
                return r.at("name");
    if (key == QLatin1String("callmebot_branches") && v.is_string()) {
        // "all", or the ids of the branches the owner is told of.
        const QString ids = Json::str(v.get_string()).trimmed();
        if (ids == QLatin1String("all"))
            return json::value("Bütün filiallar");
        QStringList names;
        // An id that finds no branch stays in the list as typed: "1,9" with only branch 1 known
        // gives that branch's name followed by 9.
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const json::object *b = find("branches", id.trimmed().toLongLong());
            names << (b ? Json::text(*b, "name") : id.trimmed());
        }
        return json::value(names.join(QStringLiteral(", ")).toStdString());
    }
    return v;
}

json::object DemoServer::auditView(const QString &entity, const json::object &record, bool withBlanks)
{
    json::object out;
    // Nested objects and arrays are dropped. Blanks are kept only on request, which the comparison
    // in recordChange needs to see that a field was emptied.
    const auto put = [&](std::string_view key, const json::value &v) {
        if (!v.is_object() && !v.is_array() && (withBlanks || !blank(v)))
            out[key] = v;
    };
    // An expense is logged by a fixed choice of fields instead of all it holds, with spent_at
    // under the key payment_date.
    if (entity == QLatin1String("Expense")) {
        put("category", json::value(categoryLabel(Json::text(record, "category")).toStdString()));
        for (const char *key : {"amount", "note"})
            if (const json::value *v = record.if_contains(key))
                put(key, *v);
        if (const json::value *v = record.if_contains("spent_at"))
            put("payment_date", *v);
        if (const json::value *v = record.if_contains("branch_id"))
            put("branch_id", auditValue(QStringLiteral("branch_id"), *v));
        return out;
    }
    for (const auto &kv : record) {
        const QString key = Json::str(kv.key());
        // These identify the entry and are set by recordChange itself, as the entity id or beside
        // the fields.
        if (key == QLatin1String("number") || key == QLatin1String("name") || key == QLatin1String("id"))
            continue;
        if (key == QLatin1String("customer_id"))
            put("customer", auditValue(key, kv.value()));
        else if (key == QLatin1String("branch_id"))
            put("branch_id", auditValue(key, kv.value()));
        else if (key == QLatin1String("source") && entity == QLatin1String("CashMovement"))
            put("source", json::value(sourceLabel(Json::asText(kv.value())).toStdString()));
        else if (key == QLatin1String("middle_name"))
            put("father_name", kv.value());
        else if (key == QLatin1String("first_payment_date"))
            put("payment_date", kv.value());
        else if (key == QLatin1String("waive_penalty")) {
            // Only a waiver that was granted leaves a line; false is dropped without a trace.
            if (kv.value().is_bool() && kv.value().get_bool())
                put("reason", json::value("Dəbbə silindi"));
        } else if (entity == QLatin1String("Customer")
            && (key == QLatin1String("address") || key == QLatin1String("factual_address"))) {
            // One address line: the registered address, and where the
            // customer lives when that is elsewhere.
            const QString registered = Json::text(record, "address").trimmed();
            // Either key writes the same line, built from both, so meeting both does no harm.
            // Registered A and lives B give "A · faktiki: B", the same address twice gives "A",
            // and B alone gives "faktiki: B".
            const QString lives = Json::text(record, "factual_address").trimmed();
            QString line = registered;
            if (!lives.isEmpty() && lives != registered)
                line = registered.isEmpty() ? QStringLiteral("faktiki: ") + lives
                                            : registered + QStringLiteral(" · faktiki: ") + lives;
            put("address", json::value(line.toStdString()));
        } else
            put(kv.key(), kv.value());
    }
    return out;
}

void DemoServer::recordAudit(const RecordedRequest &req, const json::object &staff, const QString &action,
    const QString &entity, const json::value &entityId, json::object data)
{
    // Tells route() that this request has its entry, so that it does not add a second one.
    m_audited = true;
    json::array &log = collection("audit");
    // The new id is one above the highest present, so numbering continues after entries that were
    // loaded with the data: with 41 as the highest the next is 42. An empty log starts at 1.
    qint64 top = 0;
    for (const auto &e : log)
        top = std::max(top, Json::integer(e, "id").value_or(0));
    json::object entry;
    entry["id"] = top + 1;
    entry["action"] = action.toStdString();
    entry["entity"] = entity.toStdString();
    if (!entityId.is_null())
        entry["entity_id"] = entityId;
    // Secrets never reach the log, whichever route recorded the entry.
    // Nothing empty is logged: a field left empty has no line, and an
    // emptied one shows its side as missing.
    json::object clean;
    for (const auto &kv : data) {
        const QString key = Json::str(kv.key());
        if (key == QLatin1String("changes") && kv.value().is_object()) {
            json::object changes;
            for (const auto &c : kv.value().get_object()) {
                const QString field = Json::str(c.key());
                json::object change;
                // Each side is tested by itself: old "5" and new "" leave just the old side, and a
                // field blank on both sides disappears.
                for (const char *side : {"old", "new"})
                    if (const json::value *v = Json::get(c.value(), side); v && !blank(*v))
                        change[side] = logged(field, auditValue(field, *v));
                if (!change.empty())
                    changes[c.key()] = change;
            }
            if (!changes.empty())
                clean["changes"] = changes;
        } else if (!blank(kv.value())) {
            // The key decides both steps: ids turn into names first, then a value under a secret
            // key is replaced by the marker.
            clean[kv.key()] = logged(key, auditValue(key, kv.value()));
        }
    }
    entry["data"] = clean;
    entry["created_at"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    entry["user"] = staff.contains("name") ? staff.at("name") : json::value(nullptr);
    entry["ip"] = "127.0.0.1";
    // The chosen branch comes before the user's own, so that work done by someone across branches
    // is filed where it was done. The /audit route filters by this field.
    if (const std::optional<qint64> branch = headerBranch(req))
        entry["branch_id"] = *branch;
    else if (const json::value *b = staff.if_contains("branch_id"))
        entry["branch_id"] = *b;
    // Put in front, since the /audit route reads from the start and stops at its limit.
    log.insert(log.begin(), json::value(std::move(entry)));
}

std::optional<json::object> DemoServer::recordBefore(const RecordedRequest &req)
{
    const Target t = targetOf(req);
    // A creation has no id in its path and some entities have no collection; recordChange takes
    // the empty answer to mean that there is nothing to compare.
    if (t.collection.empty() || !t.id)
        return std::nullopt;
    // Answers a copy and must be called before the handler runs. Afterwards it would hold the new
    // values, and no change would be found.
    if (json::object *r = find(t.collection, *t.id))
        return *r;
    return std::nullopt;
}

void DemoServer::recordChange(const RecordedRequest &req, const json::object &staff,
    const std::optional<json::object> &before, const Reply &answer)
{
    if (req.path == QLatin1String("/api/v1/logout"))
        return;
    const Target t = targetOf(req);
    json::value entityId = t.id ? json::value(*t.id) : json::value(nullptr);
    json::object data;
    // The answer's record names what was made.
    json::value answered;
    // An answer need not be JSON, a document for instance. A failed parse leaves the value null,
    // and the lookups below fall back on the path and the earlier record.
    try {
        answered = Json::parse(answer.body);
    } catch (...) {
    }
    const json::value *record = Json::get(answered, "data");
    // Some answers carry the record under data and others are the record itself, as the staff
    // routes do. From here on `record` is not null, though it may point to a value that is no
    // object.
    if (!record || !record->is_object())
        record = &answered;
    // A creation gets its id on the server, so it is taken from the answer.
    if (entityId.is_null())
        if (const std::optional<qint64> id = Json::integer(*record, "id"))
            entityId = *id;
    // The answer is asked first because it holds the new name. After a deletion it is often just a
    // message, and the copy made beforehand supplies the name.
    for (const char *key : {"number", "name"})
        if (const json::value *v = Json::get(*record, key); v && v->is_string())
            data[key] = *v;
        else if (before && before->contains(key) && before->at(key).is_string())
            data[key] = before->at(key);
    // A payment is named by its contract's number, an expense as its list names it.
    if (t.entity == QLatin1String("Payment") || (t.entity == QLatin1String("Contract") && !data.contains("number")))
        if (const std::optional<qint64> contract = idSegment(req.path, 4))
            if (const json::object *c = find("contracts", *contract))
                data["number"] = c->at("number");
    // A customer by their name.
    if (!data.contains("name") && t.entity == QLatin1String("Customer")) {
        if (const json::value *v = Json::get(*record, "full_name"); v && v->is_string())
            data["name"] = *v;
        else if (before && before->contains("full_name"))
            data["name"] = before->at("full_name");
    }
    if (t.entity == QLatin1String("Expense")) {
        // An edited expense goes by its title before the edit, and a deleted one has no other
        // left.
        if (before)
            data["name"] = expenseTitle(*before).toStdString();
        else if (record->is_object())
            data["name"] = expenseTitle(record->get_object()).toStdString();
    }

    const json::value body = req.json();
    // Decided by the existing record rather than by the method, so a POST below a record, such as
    // contracts/12/extend, is compared too.
    if (before && body.is_object() && !t.collection.empty() && t.id && req.method != QLatin1String("DELETE")) {
        // An edit: what changed of the fields sent, from the stored record
        // before to after, in the keys the log names them by.
        const json::object *after = find(t.collection, *t.id);
        // (Empty values kept, so that a field emptied shows as a change.)
        const json::object sent = auditView(t.entity, body.get_object(), true);
        const json::object was = auditView(t.entity, *before, true);
        // `sent` tells which fields to look at, while the values come from the stored record, so
        // the log shows what the server kept rather than what was typed. Without a record
        // afterwards the sent values stand in.
        const json::object is = after ? auditView(t.entity, *after, true) : sent;
        json::object changes;
        // Secrets are handled apart: one that was sent gets the marker as its new side, with no
        // old side and no hint whether it differed.
        for (const auto &kv : body.get_object()) {
            if (!secretKey(Json::str(kv.key())))
                continue;
            if (!blank(kv.value()))
                changes[kv.key()] = json::object {{"new", hidden}};
        }
        for (const auto &kv : sent) {
            if (secretKey(Json::str(kv.key())))
                continue;
            const json::value *old = was.if_contains(kv.key());
            const json::value *now = is.if_contains(kv.key());
            // A sent field that the record does not hold is logged with the value sent.
            if (!now)
                now = &kv.value();
            // A form often sends all its fields. With the phone unchanged and the city going from
            // A to B, only the city gets a line.
            if (!old || *old != *now) {
                json::object change;
                if (old)
                    change["old"] = *old;
                change["new"] = *now;
                changes[kv.key()] = change;
            }
        }
        if (!changes.empty())
            data["changes"] = changes;
    } else if (before && req.method == QLatin1String("DELETE") && t.entity == QLatin1String("Expense")) {
        // What was deleted.
        for (const auto &kv : auditView(t.entity, *before))
            data[kv.key()] = kv.value();
    } else if (body.is_object()) {
        // Without an earlier record the fields sent are themselves the content of the entry;
        // auditView drops blanks and nested values.
        for (const auto &kv : auditView(t.entity, body.get_object()))
            data[kv.key()] = kv.value();
    }
    recordAudit(req, staff, t.action, t.entity, entityId, std::move(data));
}

void DemoServer::installStaffRoutes()
{
    // A role record by key (the built-in admin included).
    auto roleOf = [this](const QString &key) -> const json::object * {
        // The pointer leads into the roles collection and is good until a role is added or
        // removed.
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == key)
                return &r.get_object();
        return nullptr;
    };
    auto mayManage = [this](const json::object &staff) { return permits(staff, sessionUser(staff), "staff.manage"); };
    // The account as the list shows it: never its password.
    auto shown = [this, roleOf](const json::object &s) {
        json::object out;
        // A list of what may be shown, so a field added to the accounts stays hidden until it is
        // named here. Missing ones become empty texts, which lets the routes below read them with
        // at() without a throw.
        for (const char *key : {"id", "name", "email", "phone", "role"})
            out[key] = s.contains(key) ? s.at(key) : json::value("");
        if (const json::object *role = roleOf(Json::text(s, "role")))
            out["role_name"] = role->contains("name") ? role->at("name") : json::value(nullptr);
        const std::optional<qint64> branch = Json::integer(s, "branch_id");
        out["branch_id"] = branch ? json::value(*branch) : json::value(nullptr);
        // A branch id that finds no record keeps its number but gets a null name.
        json::object *b = branch ? find("branches", *branch) : nullptr;
        out["branch_name"] = b && b->contains("name") ? b->at("name") : json::value(nullptr);
        out["is_active"] = Json::isTrue(s, "is_active");
        return out;
    };
    // Takes the sheet's keys into `stored`; an answer when they are refused.
    auto apply = [this, roleOf](json::object &stored, const json::value &body, const json::object &actor,
                     bool creating) -> std::optional<Reply> {
        // `stored` is filled while the checks run, so after a refusal it is half changed. Callers
        // must pass a new object or a copy and keep it only when nothing is returned.
        if (!body.is_object())
            return message(422, QStringLiteral("Sorğu oxunmadı."));
        const json::value *name = Json::get(body, "name");
        // The pattern for the required fields: absent on an edit means unchanged, but once sent,
        // or on creation, the value has to be valid.
        if (name || creating) {
            if (!name || !name->is_string() || Json::str(name->get_string()).trimmed().isEmpty())
                return validation(QStringLiteral("name"), QStringLiteral("Ad tələb olunur."));
            stored["name"] = Json::str(name->get_string()).trimmed().toStdString();
        }
        if (const json::value *email = Json::get(body, "email"); email || creating) {
            const QString text = email && email->is_string() ? Json::str(email->get_string()).trimmed() : QString();
            if (text.isEmpty() || !text.contains(QLatin1Char('@')))
                return validation(QStringLiteral("email"), QStringLiteral("Düzgün e-poçt ünvanı tələb olunur."));
            // The account's own id is skipped, so it can keep its address; on creation the id must
            // therefore be set beforehand. Case is ignored in the comparison.
            for (const auto &other : collection("staff"))
                if (Json::integer(other, "id") != Json::integer(stored, "id")
                    && Json::text(other, "email").compare(text, Qt::CaseInsensitive) == 0)
                    return validation(QStringLiteral("email"), QStringLiteral("Bu e-poçt artıq istifadə olunur."));
            stored["email"] = text.toStdString();
        }
        if (const json::value *phone = Json::get(body, "phone"); phone && phone->is_string())
            stored["phone"] = Json::str(phone->get_string()).trimmed().toStdString();
        else if (creating)
            stored["phone"] = "";
        // Without a role in the request the stored one is checked again, so an edit of the phone
        // also fails if the account's role has since gone.
        const QString roleKey = Json::text(body, "role", Json::text(stored, "role"));
        const json::object *role = roleOf(roleKey);
        // Owner cannot be given to anyone through this sheet; an account that already has it may
        // keep it.
        if (!role || (roleKey == QLatin1String("owner") && Json::text(stored, "role") != roleKey))
            return validation(QStringLiteral("role"), QStringLiteral("Rol tapılmadı."));
        const bool roleEveryBranch = Json::isTrue(*role, "all_branches");
        // Read before the role is written below, after which the two would always be equal.
        const bool sameRole = !creating && roleKey == Json::text(stored, "role");
        // A user who is not an owner may still edit an account that already has such a role, as
        // long as the role stays.
        if (roleEveryBranch && !isOwner(actor) && !sameRole)
            return message(403, QStringLiteral("Bu rolu yalnız sahibkar təyin edə bilər."));
        stored["role"] = roleKey.toStdString();
        if (roleEveryBranch) {
            // No branch of its own, but for the one an account already has
            // and is sent again with its role unchanged.
            const json::value *sent = Json::get(body, "branch_id");
            // With the role unchanged and branch 2 stored, sending 2 or no branch_id keeps 2,
            // while 3 or null clears it. A change of role clears it in either case.
            const bool kept = sameRole && (!sent || Json::integer(body, "branch_id") == Json::integer(stored, "branch_id"));
            if (!kept)
                stored["branch_id"] = nullptr;
        } else {
            std::optional<qint64> branch = Json::integer(body, "branch_id");
            // Absent and null differ: an absent key falls back on the stored branch, an explicit
            // null leaves none and is refused below.
            if (!Json::get(body, "branch_id"))
                branch = Json::integer(stored, "branch_id");
            json::object *b = branch ? find("branches", *branch) : nullptr;
            // The branch is checked on every edit, sent or not, so an account of a paused branch
            // cannot be saved until it is given an active one.
            if (!b || !Json::isTrue(*b, "is_active"))
                return validation(QStringLiteral("branch_id"), QStringLiteral("Bu rol üçün filial seçilməlidir."));
            if (!everyBranch(sessionUser(actor)) && Json::integer(actor, "branch_id") != branch)
                return message(403, QStringLiteral("Yalnız öz filialınızın işçilərini idarə edə bilərsiniz."));
            // Reached only with a branch record found, so the optional holds a value.
            stored["branch_id"] = *branch;
        }
        if (const json::value *active = Json::get(body, "is_active"); active && active->is_bool())
            stored["is_active"] = *active;
        else if (creating)
            stored["is_active"] = true;
        if (const json::value *password = Json::get(body, "password"); password || creating) {
            const QString text = password && password->is_string() ? Json::str(password->get_string()) : QString();
            // The text is not trimmed, so blanks count. A creation without a password arrives here
            // with an empty text and is refused by the same test.
            if (text.size() < 6)
                return validation(QStringLiteral("password"), QStringLiteral("Parol ən azı 6 simvol olmalıdır."));
            stored["password"] = text.toStdString();
        }
        return std::nullopt;
    };

    route(QStringLiteral("GET"), QStringLiteral("/staff"),
        [this, mayManage, shown](const RecordedRequest &req, json::object &staff) {
            if (!mayManage(staff))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            std::optional<qint64> only = headerBranch(req);
            // A user tied to one branch gets that branch whatever the header says; the header
            // counts only for those who work across branches.
            if (!everyBranch(sessionUser(staff)))
                only = Json::integer(staff, "branch_id");
            json::array out;
            // With a branch chosen, accounts that belong to no branch are left out; without one
            // the whole staff is listed.
            for (const auto &s : collection("staff"))
                if (!only || Json::integer(s, "branch_id") == only)
                    out.push_back(shown(s.get_object()));
            return Reply::json(200, out);
        });

    route(QStringLiteral("POST"), QStringLiteral("/staff"),
        [this, mayManage, shown, apply](const RecordedRequest &req, json::object &staff) {
            if (!mayManage(staff))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            // A copy, because adding to the staff collection below can move its elements and leave
            // a reference to one of them dangling, while the log entry still needs the name and
            // branch.
            const json::object actor = staff;
            json::object stored;
            stored["id"] = nextId("staff");
            if (std::optional<Reply> refused = apply(stored, req.json(), actor, true))
                return *refused;
            collection("staff").push_back(stored);
            const json::object answer = shown(stored);
            json::object logged;
            for (const char *key : {"name", "email", "phone", "role", "branch_id", "is_active"})
                logged[key] = answer.at(key);
            // Set by hand, since the shown account holds no password.
            logged["password"] = hidden;
            recordAudit(req, actor, QStringLiteral("create"), QStringLiteral("User"), answer.at("id"), logged);
            return Reply::json(200, answer);
        });

    route(QStringLiteral("PATCH"), QStringLiteral("/staff/*"),
        [this, mayManage, shown, apply](const RecordedRequest &req, json::object &staff) {
            if (!mayManage(staff))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            const auto id = idSegment(req.path, 4);
            json::object *s = id ? find("staff", *id) : nullptr;
            if (!s)
                return message(404, QStringLiteral("İşçi tapılmadı."));
            const json::object actor = staff;
            // The edit is made on a copy, which replaces the stored account only after all
            // refusals, the one for owners below included.
            json::object changed = *s;
            if (std::optional<Reply> refused = apply(changed, req.json(), actor, false))
                return *refused;
            // Looks at the role as stored, not at the edited copy, so it protects accounts that
            // are owners already.
            if (Json::text(*s, "role") == QLatin1String("owner") && !isOwner(actor))
                return message(403, QStringLiteral("Sahibkarın hesabını yalnız özü dəyişə bilər."));
            // What changed, for the log.
            json::object changes;
            // Both views are taken before the copy is moved into place. Comparing the shown form
            // keeps the password out of the differences.
            const json::object before = shown(*s), after = shown(changed);
            for (const char *key : {"name", "email", "phone", "role", "branch_id", "is_active"})
                if (before.at(key) != after.at(key))
                    changes[key] = json::object {{"old", before.at(key)}, {"new", after.at(key)}};
            // A change of password is logged by the marker on both sides whenever the key was
            // sent, as the values themselves are not compared.
            if (const json::value sent = req.json(); Json::get(sent, "password"))
                changes["password"] = json::object {{"old", hidden}, {"new", hidden}};
            *s = std::move(changed);
            json::object logged;
            logged["name"] = after.at("name");
            logged["changes"] = changes;
            recordAudit(req, actor, QStringLiteral("update"), QStringLiteral("User"), json::value(*id), logged);
            return Reply::json(200, after);
        });

    route(QStringLiteral("GET"), QStringLiteral("/roles"), [this](const RecordedRequest &, json::object &) {
        json::object roles;
        for (const auto &r : collection("roles")) {
            const QString key = Json::text(r, "key");
            // The owner role is left out because the staff sheet would refuse it anyway.
            if (key.isEmpty() || key == QLatin1String("owner"))
                continue;
            json::object role;
            for (const char *k : {"name", "is_system", "all_branches"})
                if (const json::value *v = Json::get(r, k))
                    role[k] = *v;
            roles[key.toStdString()] = role;
        }
        return Reply::json(200, json::object {{"roles", roles}});
    });

    route(QStringLiteral("GET"), QStringLiteral("/audit"), [this](const RecordedRequest &req, json::object &staff) {
        const json::object user = sessionUser(staff);
        if (!permits(staff, user, "audit.view"))
            return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
        // The same narrowing as for the staff list, here by the branch each entry was filed under.
        std::optional<qint64> only = headerBranch(req);
        if (!everyBranch(user))
            only = Json::integer(staff, "branch_id");
        json::array out;
        for (const auto &e : collection("audit")) {
            if (only && Json::integer(e, "branch_id") != only)
                continue;
            json::object shownEntry = e.get_object();
            // The branch served for the filter and is not part of the entry as sent; the erasure
            // touches the copy, not the log.
            shownEntry.erase("branch_id");
            out.push_back(std::move(shownEntry));
            // Counts entries after the filter, so a branch gets its own newest 500 and not its
            // share of the newest 500 overall.
            if (out.size() >= auditListLimit)
                break;
        }
        json::object beside;
        // The number of entries sent, which the limit caps: 800 matching entries still give 500.
        beside["total"] = out.size();
        return ok(out, beside);
    });
}
