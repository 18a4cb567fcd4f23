// The demo pawnshop's cash desk and operating expenses: shifts, cash
// movements and the cash report per branch, and the expenses with their
// period total. Seeded around the current day, so that the desk's default
// range (today) and the expenses' month show something.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// Cash in each branch's drawer before the first seeded movement.
constexpr double drawerBase[] = {0, 8500, 4200, 1000};

std::string stamp(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate).toStdString(); }

QDateTime whenOf(const json::value &record, std::string_view key)
{
    return QDateTime::fromString(Json::text(record, key), Qt::ISODate);
}

double cents(double v) { return LoanMath::r2(v); }

const char *sourceLabel(const QString &source)
{
    if (source == QLatin1String("payment"))
        return "Müqavilə ödənişi";
    if (source == QLatin1String("loan"))
        return "Kredit verilişi";
    if (source == QLatin1String("other_income"))
        return "Sair gəlir";
    if (source == QLatin1String("other_expense"))
        return "Sair xərc";
    if (source == QLatin1String("adjustment"))
        return "Korreksiya";
    return "Digər";
}

struct Category
{
    const char *code;
    const char *label;
};

const Category categories[] = {{"rent", "İcarə"}, {"salary", "Əmək haqqı"}, {"utilities", "Kommunal (işıq/su/qaz)"},
    {"communication", "Rabitə / internet"}, {"tax", "Vergi / rüsum"}, {"security", "Mühafizə"},
    {"maintenance", "Təmir / xidmət"}, {"supplies", "Ofis ləvazimatı"}, {"transport", "Nəqliyyat"}, {"other", "Digər"}};

const char *categoryLabel(const QString &code)
{
    for (const Category &c : categories)
        if (code == QLatin1String(c.code))
            return c.label;
    return nullptr;
}

// A positive (or, where allowed, zero) amount of a request body.
std::optional<double> amountOf(const json::value &body, std::string_view key, bool zeroAllowed)
{
    const std::optional<double> v = Json::number(body, key);
    if (!v || !std::isfinite(*v) || *v < 0 || (*v == 0 && !zeroAllowed))
        return std::nullopt;
    return cents(*v);
}

} // namespace

void DemoServer::installCashRoutes()
{
    // ---- seed: a few days of movements, closed shifts, this month's expenses
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const auto at = [](const QDate &day, int hour, int minute) { return QDateTime(day, QTime(hour, minute)); };
    const auto staffName = [this](qint64 id) {
        const json::object *s = find("staff", id);
        return s ? Json::text(*s, "name").toStdString() : std::string();
    };

    // Every collection exists before a reference to one is held: a new key
    // of the data moves the others.
    for (const char *name : {"cash_movements", "cash_shifts", "expenses"})
        collection(name);
    json::array &moves = collection("cash_movements");
    qint64 moveId = 1;
    const auto addMove = [&](qint64 branch, const QDateTime &when, const char *direction, const char *source,
                             const char *reference, double amount, qint64 user) {
        moves.push_back(json::object {{"id", moveId++}, {"branch_id", branch}, {"direction", direction},
            {"source", source}, {"source_label", sourceLabel(QString::fromLatin1(source))}, {"reference", reference},
            {"user", staffName(user)}, {"occurred_at", stamp(when)}, {"amount", amount}, {"notes", ""}});
    };
    for (int back = 3; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        addMove(1, at(day, 9, 40), "in", "payment", "L-2026-0112", 186.25 + back * 20, 4);
        addMove(1, at(day, 11, 5), "out", "loan", "L-2026-0140", 900 + back * 150, 4);
        addMove(1, at(day, 13, 30), "in", "payment", "L-2025-0087", 412.5, 4);
        addMove(1, at(day, 16, 10), "in", "other_income", "", 35, 4);
        addMove(2, at(day, 10, 15), "in", "payment", "L-2026-0131", 240, 3);
        addMove(2, at(day, 15, 45), "out", "other_expense", "", 18.4, 3);
    }
    // The last hours' movements, before any shift is opened.
    addMove(1, now.addSecs(-2 * 3600), "in", "payment", "L-2026-0121", 275, 4);
    addMove(1, now.addSecs(-3600), "out", "loan", "L-2026-0151", 650, 4);

    json::array &shifts = collection("cash_shifts");
    qint64 shiftId = 1;
    const auto closedShift = [&](qint64 branch, const QDate &day, qint64 user, double opening, double difference) {
        const QDateTime opened = at(day, 9, 0), closed = at(day, 18, 30);
        double expected = opening;
        for (const auto &m : moves) {
            const QDateTime when = whenOf(m, "occurred_at");
            if (Json::integer(m, "branch_id") != branch || when < opened || when > closed)
                continue;
            const double a = Json::number(m, "amount").value_or(0);
            expected += Json::text(m, "direction") == QLatin1String("in") ? a : -a;
        }
        expected = cents(expected);
        shifts.push_back(json::object {{"id", shiftId++}, {"branch_id", branch}, {"user", staffName(user)},
            {"opening_balance", opening}, {"system_total", expected}, {"opened_at", stamp(opened)},
            {"closed_at", stamp(closed)}, {"status", "closed"}, {"actual_closing", cents(expected + difference)},
            {"difference", difference}, {"notes", difference < 0 ? "Xırda pul çatmadı" : ""}});
    };
    closedShift(1, today.addDays(-3), 4, 8500, 0);
    closedShift(1, today.addDays(-2), 4, 8000, -5);
    closedShift(1, today.addDays(-1), 4, 7800, 0);
    closedShift(2, today.addDays(-2), 3, 4200, 10);
    closedShift(2, today.addDays(-1), 3, 4400, 0);

    json::array &expenses = collection("expenses");
    qint64 expenseId = 1;
    const auto expense = [&](qint64 branch, const QDate &day, const char *category, double amount, const char *payee,
                             const char *code, const char *note, qint64 user) {
        expenses.push_back(json::object {{"id", expenseId++}, {"branch_id", branch}, {"category", category},
            {"category_label", categoryLabel(QString::fromLatin1(category))}, {"amount", amount}, {"note", note},
            {"spent_at", day.toString(Qt::ISODate).toStdString()}, {"payee", payee}, {"code", code},
            {"created_by", staffName(user)}});
    };
    const QDate monthStart(today.year(), today.month(), 1);
    expense(1, monthStart, "rent", 1800, "Nizami Plaza MMC", "ICR-01", "Aylıq icarə", 1);
    expense(2, monthStart, "rent", 950, "Gəncə Ticarət", "ICR-02", "", 3);
    expense(1, std::max(monthStart, today.addDays(-4)), "utilities", 146.3, "Azərişıq", "", "Elektrik", 2);
    expense(1, std::max(monthStart, today.addDays(-2)), "supplies", 38.9, "", "", "Kağız, qələm", 4);
    expense(2, today, "communication", 45, "Azercell", "RB-7", "", 3);
    expense(1, monthStart.addDays(-5), "salary", 3200, "", "", "Keçən ayın əmək haqqı", 1);

    // ---- which branch a request is about
    const auto acrossBranches = [this](const json::object &staff) {
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                return Json::isTrue(r, "all_branches");
        return false;
    };
    // The chosen branch for a user who works across branches; nothing when
    // none is chosen (all branches). A user of one branch gets that branch.
    const auto scope
        = [acrossBranches](const RecordedRequest &req, const json::object &staff) -> std::optional<qint64> {
        if (!acrossBranches(staff) || !req.hasHeader("X-Branch-Id"))
            return Json::integer(staff, "branch_id").value_or(0);
        bool ok = false;
        const qint64 id = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
        return ok ? id : -1;
    };
    // The desk always belongs to one branch: without a chosen one, the user's own.
    const auto deskBranch = [scope](const RecordedRequest &req, const json::object &staff) {
        return scope(req, staff).value_or(Json::integer(staff, "branch_id").value_or(0));
    };
    const auto expenseScope
        = [acrossBranches, scope](const RecordedRequest &req, const json::object &staff) -> std::optional<qint64> {
        if (acrossBranches(staff) && !req.hasHeader("X-Branch-Id"))
            return std::nullopt;
        return scope(req, staff);
    };

    // The cash the branch's records put in the drawer at a moment.
    const auto drawerAt = [this](qint64 branch, const QDateTime &moment) {
        double cash = branch >= 0 && branch < qint64(std::size(drawerBase)) ? drawerBase[branch] : 0;
        for (const auto &m : collection("cash_movements")) {
            if (Json::integer(m, "branch_id") != branch || whenOf(m, "occurred_at") > moment)
                continue;
            const double a = Json::number(m, "amount").value_or(0);
            cash += Json::text(m, "direction") == QLatin1String("in") ? a : -a;
        }
        return cents(cash);
    };
    // What an open shift should hold now: its opening and the movements since.
    const auto expectedOf = [this](const json::object &shift) {
        const qint64 branch = Json::integer(shift, "branch_id").value_or(0);
        const QDateTime opened = whenOf(shift, "opened_at");
        double cash = Json::number(shift, "opening_balance").value_or(0);
        for (const auto &m : collection("cash_movements")) {
            if (Json::integer(m, "branch_id") != branch || whenOf(m, "occurred_at") < opened)
                continue;
            const double a = Json::number(m, "amount").value_or(0);
            cash += Json::text(m, "direction") == QLatin1String("in") ? a : -a;
        }
        return cents(cash);
    };
    const auto openShiftOf = [this](qint64 branch) -> json::object * {
        for (auto &s : collection("cash_shifts"))
            if (Json::integer(s, "branch_id") == branch && Json::text(s, "status") == QLatin1String("open"))
                return &s.as_object();
        return nullptr;
    };
    const auto dayRange = [](const RecordedRequest &req) {
        QDate from = QDate::fromString(req.queryValue(QStringLiteral("from")), Qt::ISODate);
        QDate to = QDate::fromString(req.queryValue(QStringLiteral("to")), Qt::ISODate);
        if (!from.isValid())
            from = QDate::currentDate();
        if (!to.isValid())
            to = from;
        return std::pair {from, to};
    };

    // ---- the desk
    route(QStringLiteral("GET"), QStringLiteral("/cash/shifts"),
        [this, deskBranch, expectedOf](const RecordedRequest &req, json::object &staff) {
            const qint64 branch = deskBranch(req, staff);
            json::value current = nullptr;
            json::array list;
            for (const auto &s : collection("cash_shifts")) {
                if (Json::integer(s, "branch_id") != branch)
                    continue;
                json::object row = s.as_object();
                if (Json::text(row, "status") == QLatin1String("open")) {
                    row["system_total"] = expectedOf(row);
                    current = row;
                }
                list.push_back(std::move(row));
            }
            std::reverse(list.begin(), list.end()); // newest first
            json::object o;
            o["current"] = current;
            o["data"] = list;
            return Reply::json(200, o);
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/shifts/open"),
        [this, deskBranch, openShiftOf, staffName](const RecordedRequest &req, json::object &staff) {
            const qint64 branch = deskBranch(req, staff);
            if (openShiftOf(branch))
                return message(422, QStringLiteral("Bu filialda açıq növbə artıq var."));
            const std::optional<double> opening = amountOf(req.json(), "opening_balance", true);
            if (!opening)
                return validation(QStringLiteral("opening_balance"), QStringLiteral("Açılış qalığı düzgün deyil."));
            json::array &list = collection("cash_shifts");
            list.push_back(json::object {{"id", nextId("cash_shifts")}, {"branch_id", branch},
                {"user", staffName(Json::integer(staff, "id").value_or(0))}, {"opening_balance", *opening},
                {"system_total", *opening}, {"opened_at", stamp(QDateTime::currentDateTime())}, {"closed_at", nullptr},
                {"status", "open"}, {"actual_closing", nullptr}, {"difference", nullptr}, {"notes", ""}});
            return ok(list.back());
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/shifts/close"),
        [deskBranch, openShiftOf, expectedOf](const RecordedRequest &req, json::object &staff) {
            json::object *shift = openShiftOf(deskBranch(req, staff));
            if (!shift)
                return message(422, QStringLiteral("Açıq növbə yoxdur."));
            const json::value body = req.json();
            const std::optional<double> counted = amountOf(body, "actual_closing", true);
            if (!counted)
                return validation(QStringLiteral("actual_closing"), QStringLiteral("Sayım məbləği düzgün deyil."));
            const double expected = expectedOf(*shift);
            (*shift)["system_total"] = expected;
            (*shift)["actual_closing"] = *counted;
            (*shift)["difference"] = cents(*counted - expected);
            (*shift)["closed_at"] = stamp(QDateTime::currentDateTime());
            (*shift)["status"] = "closed";
            (*shift)["notes"] = Json::text(body, "notes").toStdString();
            return ok(*shift);
        });

    route(QStringLiteral("GET"), QStringLiteral("/cash/movements"),
        [this, deskBranch, dayRange](const RecordedRequest &req, json::object &staff) {
            const qint64 branch = deskBranch(req, staff);
            const auto [from, to] = dayRange(req);
            json::array list;
            for (const auto &m : collection("cash_movements")) {
                const QDate day = whenOf(m, "occurred_at").toLocalTime().date();
                if (Json::integer(m, "branch_id") == branch && day >= from && day <= to)
                    list.push_back(m);
            }
            std::reverse(list.begin(), list.end()); // newest first
            return ok(list);
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/movements"),
        [this, deskBranch, staffName](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            const QString direction = Json::text(body, "direction");
            const QString source = Json::text(body, "source");
            if (direction != QLatin1String("in") && direction != QLatin1String("out"))
                return validation(QStringLiteral("direction"), QStringLiteral("İstiqamət düzgün deyil."));
            const bool fits = source == QLatin1String("adjustment")
                || (source == QLatin1String("other_income") && direction == QLatin1String("in"))
                || (source == QLatin1String("other_expense") && direction == QLatin1String("out"));
            if (!fits)
                return validation(QStringLiteral("source"), QStringLiteral("Mənbə düzgün deyil."));
            const std::optional<double> amount = amountOf(body, "amount", false);
            if (!amount)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
            json::array &list = collection("cash_movements");
            list.push_back(json::object {{"id", nextId("cash_movements")}, {"branch_id", deskBranch(req, staff)},
                {"direction", direction.toStdString()}, {"source", source.toStdString()},
                {"source_label", sourceLabel(source)}, {"reference", ""},
                {"user", staffName(Json::integer(staff, "id").value_or(0))},
                {"occurred_at", stamp(QDateTime::currentDateTime())}, {"amount", *amount},
                {"notes", Json::text(body, "notes").toStdString()}});
            return ok(list.back());
        });

    // The cash report: the drawer before the range, what came in and went out
    // in it (one line per kind of movement) and the drawer after it.
    route(QStringLiteral("GET"), QStringLiteral("/cash/summary"),
        [this, deskBranch, dayRange, drawerAt](const RecordedRequest &req, json::object &staff) {
            const qint64 branch = deskBranch(req, staff);
            const auto [from, to] = dayRange(req);
            const double opening = drawerAt(branch, QDateTime(from, QTime(0, 0)).addMSecs(-1));
            double totalIn = 0, totalOut = 0;
            json::array rows;
            for (const auto &m : collection("cash_movements")) {
                const QDate day = whenOf(m, "occurred_at").toLocalTime().date();
                if (Json::integer(m, "branch_id") != branch || day < from || day > to)
                    continue;
                const double a = Json::number(m, "amount").value_or(0);
                const bool in = Json::text(m, "direction") == QLatin1String("in");
                (in ? totalIn : totalOut) += a;
                const std::string label = Json::text(m, "source_label").toStdString();
                auto row = std::find_if(rows.begin(), rows.end(),
                    [&](const json::value &r) { return Json::text(r, "label").toStdString() == label; });
                if (row == rows.end()) {
                    rows.push_back(json::object {{"label", label}, {"in", 0.0}, {"out", 0.0}});
                    row = rows.end() - 1;
                }
                json::object &r = row->as_object();
                const char *side = in ? "in" : "out";
                r[side] = cents(Json::number(r, side).value_or(0) + a);
            }
            totalIn = cents(totalIn);
            totalOut = cents(totalOut);
            return ok(json::object {{"opening", opening}, {"total_in", totalIn}, {"total_out", totalOut},
                {"closing", cents(opening + totalIn - totalOut)}, {"rows", rows}});
        });

    // ---- the expenses
    route(QStringLiteral("GET"), QStringLiteral("/expenses"),
        [this, expenseScope, dayRange](const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> branch = expenseScope(req, staff);
            const auto [from, to] = dayRange(req);
            std::vector<const json::value *> picked;
            for (const auto &e : collection("expenses")) {
                const QDate day = QDate::fromString(Json::text(e, "spent_at"), Qt::ISODate);
                if ((!branch || Json::integer(e, "branch_id") == *branch) && day >= from && day <= to)
                    picked.push_back(&e);
            }
            // Newest first.
            std::stable_sort(picked.begin(), picked.end(), [](const json::value *a, const json::value *b) {
                const QString da = Json::text(*a, "spent_at"), db = Json::text(*b, "spent_at");
                if (da != db)
                    return da > db;
                return Json::integer(*a, "id").value_or(0) > Json::integer(*b, "id").value_or(0);
            });
            json::array list;
            double total = 0;
            for (const json::value *e : picked) {
                list.push_back(*e);
                total += Json::number(*e, "amount").value_or(0);
            }
            json::object beside;
            beside["total"] = cents(total);
            return ok(list, beside);
        });

    route(QStringLiteral("POST"), QStringLiteral("/expenses"),
        [this, acrossBranches, expenseScope, staffName](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            const QString category = Json::text(body, "category");
            const char *label = categoryLabel(category);
            if (!label)
                return validation(QStringLiteral("category"), QStringLiteral("Kateqoriya düzgün deyil."));
            const std::optional<double> amount = amountOf(body, "amount", false);
            if (!amount)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
            const QDate day = QDate::fromString(Json::text(body, "spent_at"), Qt::ISODate);
            if (!day.isValid())
                return validation(QStringLiteral("spent_at"), QStringLiteral("Tarix düzgün deyil."));
            std::optional<qint64> branch = expenseScope(req, staff);
            if (acrossBranches(staff))
                if (const std::optional<qint64> chosen = Json::integer(body, "branch_id"))
                    branch = chosen;
            if (!branch || !find("branches", *branch))
                return validation(QStringLiteral("branch_id"), QStringLiteral("Filial seçin."));
            json::array &list = collection("expenses");
            list.push_back(json::object {{"id", nextId("expenses")}, {"branch_id", *branch},
                {"category", category.toStdString()}, {"category_label", label}, {"amount", *amount},
                {"note", Json::text(body, "note").toStdString()}, {"spent_at", day.toString(Qt::ISODate).toStdString()},
                {"payee", Json::text(body, "payee").toStdString()}, {"code", Json::text(body, "code").toStdString()},
                {"created_by", staffName(Json::integer(staff, "id").value_or(0))}});
            return ok(list.back());
        });

    route(QStringLiteral("DELETE"), QStringLiteral("/expenses/*"),
        [this, expenseScope](const RecordedRequest &req, json::object &staff) {
            bool okId = false;
            const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&okId);
            const std::optional<qint64> branch = expenseScope(req, staff);
            json::array &list = collection("expenses");
            for (auto it = list.begin(); okId && it != list.end(); ++it) {
                if (Json::integer(*it, "id") != id || (branch && Json::integer(*it, "branch_id") != *branch))
                    continue;
                list.erase(it);
                return message(200, QStringLiteral("Silindi."));
            }
            return message(404, QStringLiteral("Xərc tapılmadı."));
        });
}
