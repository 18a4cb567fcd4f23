// The demo pawnshop's cash desk and operating expenses: shifts, the cash
// movements and the cash report, and the expenses with their period total.
// The movements are the model's (demo_model.cpp): every loan, payment,
// operating expense, deposit and advance entry of the branch, with the
// desk's own entries; with every branch in scope the desk sums them all.
// An expense is paid from its branch's drawer when it is spent, and its
// deletion takes the payment back. Seeded around the current day, so that
// the desk's default range (today) and the expenses' month show something.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

std::string stamp(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate).toStdString(); }

QDateTime whenOf(const json::value &record, std::string_view key)
{
    return QDateTime::fromString(Json::text(record, key), Qt::ISODate);
}

double cents(double v) { return LoanMath::r2(v); }

// When an expense of `day` left the drawer (local time, as payments are
// stamped): the moment it was made (now unless given) when that is on its
// day, else at noon of its day.
std::string paidMoment(const QDate &day, const QDateTime &made = QDateTime::currentDateTime())
{
    return (day == made.date() ? made : QDateTime(day, QTime(12, 0)))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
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
    // The desk's own entries of the last days (loans, payments and receipts
    // come from the contracts and accounts).
    json::array &moves = collection("cash_movements");
    qint64 moveId = 1;
    const auto addMove = [&](qint64 branch, const QDateTime &when, const char *direction, const char *source,
                             double amount, qint64 user, const char *notes) {
        moves.push_back(json::object {{"id", moveId++}, {"branch_id", branch}, {"direction", direction},
            {"source", source}, {"reference", ""}, {"user", staffName(user)}, {"occurred_at", stamp(when)},
            {"amount", amount}, {"notes", notes}});
    };
    // Other income: a few receipts a month over the last half year (the
    // other-income report reads them from here).
    static const char *const services[] = {"Qiymətləndirmə xidməti", "Saxlama haqqı", "Sənəd dublikatı"};
    for (int back = 177; back >= 1; back -= 8) {
        const qint64 branch = back % 3 == 0 ? 2 : 1;
        addMove(branch, at(today.addDays(-back), 16, 10), "in", "other_income", cents(15 + (back % 7) * 12.5),
            branch == 2 ? 6 : 4, (back / 8) % 2 ? "" : "Nağd");
        moves.back().as_object()["reference"] = services[back % 3];
    }
    for (int back = 3; back >= 1; --back)
        addMove(2, at(today.addDays(-back), 15, 45), "out", "other_expense", 18.4, 3, "Təsərrüfat malları");
    addMove(1, at(today.addDays(-2), 18, 20), "out", "adjustment", 5, 4, "Xırda pul çatmadı");

    json::array &expenses = collection("expenses");
    qint64 expenseId = 1;
    const auto expense = [&](qint64 branch, const QDate &day, const char *category, double amount, const char *payee,
                             const char *code, const char *note, qint64 user) {
        expenses.push_back(json::object {{"id", expenseId++}, {"branch_id", branch}, {"category", category},
            {"category_label", categoryLabel(QString::fromLatin1(category))}, {"amount", amount}, {"note", note},
            {"spent_at", day.toString(Qt::ISODate).toStdString()}, {"payee", payee}, {"code", code},
            {"created_by", staffName(user)}, {"paid_at", paidMoment(day)}});
    };
    const QDate monthStart(today.year(), today.month(), 1);
    expense(1, monthStart, "rent", 1800, "Nizami Plaza MMC", "ICR-01", "Aylıq icarə", 1);
    expense(2, monthStart, "rent", 950, "Gəncə Ticarət", "ICR-02", "", 3);
    expense(1, std::max(monthStart, today.addDays(-4)), "utilities", 146.3, "Azərişıq", "", "Elektrik", 2);
    expense(1, std::max(monthStart, today.addDays(-2)), "supplies", 38.9, "", "", "Kağız, qələm", 4);
    expense(2, today, "communication", 45, "Azercell", "RB-7", "", 3);
    expense(1, monthStart.addDays(-5), "salary", 3200, "", "", "Keçən ayın əmək haqqı", 1);

    // ---- which branch a request is about: the desk of one branch, or with
    // every branch in scope the sum of them all.
    const auto deskScope = [this](const RecordedRequest &req, const json::object &staff) {
        return branchScope(req, staff);
    };
    // A change at the desk belongs to one branch.
    const auto deskBranch = [this](const RecordedRequest &req, const json::object &staff) -> std::optional<qint64> {
        const std::optional<qint64> b = branchScope(req, staff);
        if (!b || !find("branches", *b))
            return std::nullopt;
        return b;
    };
    const auto noBranch = []() {
        return message(422, QStringLiteral("Kassa əməliyyatı üçün filial seçin: \"Bütün filiallar\" seçilib."));
    };
    // What the records put in a shift's drawer: for an open shift the
    // branch's drawer now, for a closed one what it held at the close, as
    // recorded then. The opening typed is a declaration and moves neither.
    const auto expectedOf = [this](const json::object &shift) {
        if (Json::text(shift, "status") == QLatin1String("open"))
            return drawerAt(Json::integer(shift, "branch_id").value_or(0), QDateTime::currentDateTime());
        return cents(Json::number(shift, "system_total").value_or(0));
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
            from = DemoServer::today();
        if (!to.isValid())
            to = from;
        return std::pair {from, to};
    };

    // ---- the desk
    route(QStringLiteral("GET"), QStringLiteral("/cash/shifts"),
        [this, deskScope, expectedOf](const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> scope = deskScope(req, staff);
            json::value current = nullptr;
            json::array list;
            for (const auto &s : collection("cash_shifts")) {
                if (!inScope(scope, s))
                    continue;
                json::object row = s.as_object();
                row["system_total"] = expectedOf(row);
                if (Json::text(row, "status") == QLatin1String("open") && scope)
                    current = row;
                list.push_back(std::move(row));
            }
            std::stable_sort(list.begin(), list.end(), [](const json::value &a, const json::value &b) {
                return Json::text(a, "opened_at") > Json::text(b, "opened_at"); // newest first
            });
            json::object o;
            o["current"] = current;
            o["data"] = list;
            return Reply::json(200, o);
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/shifts/open"),
        [this, deskBranch, noBranch, openShiftOf, staffName](const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> branch = deskBranch(req, staff);
            if (!branch)
                return noBranch();
            if (openShiftOf(*branch))
                return message(422, QStringLiteral("Bu filialda açıq növbə artıq var."));
            const std::optional<double> opening = amountOf(req.json(), "opening_balance", true);
            if (!opening || *opening > 1e9)
                return validation(QStringLiteral("opening_balance"), QStringLiteral("Açılış qalığı düzgün deyil."));
            json::array &list = collection("cash_shifts");
            list.push_back(json::object {{"id", nextId("cash_shifts")}, {"branch_id", *branch},
                {"user", staffName(Json::integer(staff, "id").value_or(0))}, {"opening_balance", *opening},
                {"system_total", drawerAt(*branch, QDateTime::currentDateTime())},
                {"opened_at", stamp(QDateTime::currentDateTime())}, {"closed_at", nullptr}, {"status", "open"},
                {"actual_closing", nullptr}, {"difference", nullptr}, {"notes", ""}});
            recordAudit(req, staff, QStringLiteral("create"), QStringLiteral("CashShift"), list.back().at("id"),
                json::object {{"opening", *opening}});
            return ok(list.back());
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/shifts/close"),
        [this, deskBranch, noBranch, openShiftOf, expectedOf, staffName](
            const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> branch = deskBranch(req, staff);
            if (!branch)
                return noBranch();
            json::object *shift = openShiftOf(*branch);
            if (!shift)
                return message(422, QStringLiteral("Açıq növbə yoxdur."));
            const json::value body = req.json();
            const std::optional<double> counted = amountOf(body, "actual_closing", true);
            if (!counted || *counted > 1e9)
                return validation(QStringLiteral("actual_closing"), QStringLiteral("Sayım məbləği düzgün deyil."));
            // The figure the close dialog showed as expected: the drawer now.
            const double expected = expectedOf(*shift);
            const QDateTime now = QDateTime::currentDateTime();
            (*shift)["closed_at"] = stamp(now);
            (*shift)["system_total"] = expected;
            (*shift)["actual_closing"] = *counted;
            (*shift)["difference"] = cents(*counted - expected);
            (*shift)["status"] = "closed";
            (*shift)["notes"] = Json::text(body, "notes").toStdString();
            // The drawer holds what was counted from now on.
            bookCountDifference(*branch, cents(*counted - expected), staffName(Json::integer(staff, "id").value_or(0)), now);
            recordAudit(req, staff, QStringLiteral("update"), QStringLiteral("CashShift"), shift->at("id"),
                json::object {{"opening", shift->at("opening_balance")}, {"expected", expected},
                    {"actual", *counted}, {"difference", shift->at("difference")}, {"notes", shift->at("notes")}});
            return ok(*shift);
        });

    route(QStringLiteral("GET"), QStringLiteral("/cash/movements"),
        [this, deskScope, dayRange](const RecordedRequest &req, json::object &staff) {
            const auto [from, to] = dayRange(req);
            json::array list;
            for (const auto &m : cashMovements(deskScope(req, staff))) {
                const QDate day = whenOf(m, "occurred_at").toLocalTime().date();
                if (day >= from && day <= to)
                    list.push_back(m);
            }
            std::reverse(list.begin(), list.end()); // newest first
            return ok(list);
        });

    route(QStringLiteral("POST"), QStringLiteral("/cash/movements"),
        [this, deskBranch, noBranch, staffName](const RecordedRequest &req, json::object &staff) {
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
            if (*amount > 1e7)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ çox böyükdür (ən çoxu 10 000 000,00 ₼)."));
            const std::optional<qint64> branch = deskBranch(req, staff);
            if (!branch)
                return noBranch();
            if (std::optional<Reply> paused = refusePausedBranch(*branch))
                return *paused;
            if (direction == QLatin1String("out"))
                if (std::optional<Reply> refused = refuseBeyondDrawer(*branch, *amount))
                    return *refused;
            json::array &list = collection("cash_movements");
            list.push_back(json::object {{"id", nextId("cash_movements")}, {"branch_id", *branch},
                {"direction", direction.toStdString()}, {"source", source.toStdString()}, {"reference", ""},
                {"user", staffName(Json::integer(staff, "id").value_or(0))},
                {"occurred_at", stamp(DemoServer::occurredAt(body))}, {"amount", *amount},
                {"notes", Json::text(body, "notes").toStdString()}});
            ++m_revision;
            for (const auto &m : cashMovements(*branch))
                if (Json::integer(m, "id") == Json::integer(list.back(), "id"))
                    return ok(m);
            return ok(list.back());
        });

    // The cash report: the drawer before the range, what came in and went out
    // in it (one line per kind of movement) and the drawer after it.
    route(QStringLiteral("GET"), QStringLiteral("/cash/summary"),
        [this, deskScope, dayRange](const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> scope = deskScope(req, staff);
            const auto [from, to] = dayRange(req);
            const double opening = drawerAt(scope, QDateTime(from, QTime(0, 0)).addMSecs(-1));
            double totalIn = 0, totalOut = 0;
            json::array rows;
            std::vector<std::pair<QDate, QDate>> spans; // by line: the first and the last day it holds
            for (const auto &m : cashMovements(scope)) {
                const QDate day = whenOf(m, "occurred_at").toLocalTime().date();
                if (day < from || day > to)
                    continue;
                const double a = Json::number(m, "amount").value_or(0);
                const bool in = Json::text(m, "direction") == QLatin1String("in");
                (in ? totalIn : totalOut) += a;
                const std::string label = Json::text(m, "source_label").toStdString();
                auto row = std::find_if(rows.begin(), rows.end(),
                    [&](const json::value &r) { return Json::text(r, "label").toStdString() == label; });
                if (row == rows.end()) {
                    rows.push_back(json::object {{"label", label}, {"in", 0.0}, {"out", 0.0}});
                    spans.emplace_back(day, day);
                    row = rows.end() - 1;
                }
                auto &span = spans[size_t(row - rows.begin())];
                span = {std::min(span.first, day), std::max(span.second, day)};
                json::object &r = row->as_object();
                const char *side = in ? "in" : "out";
                r[side] = cents(Json::number(r, side).value_or(0) + a);
            }
            // Each line also as the finance panel lists it: a dated sum, dated
            // by its day when all it holds fell on one day, else by the
            // period's first and last day, every day written the same way.
            const QString dayFormat = QStringLiteral("dd.MM.yyyy");
            for (size_t i = 0; i < rows.size(); ++i) {
                json::object &r = rows[i].as_object();
                const double net = cents(Json::number(r, "in").value_or(0) - Json::number(r, "out").value_or(0));
                const auto [first, last] = spans[i];
                r["date"] = (first == last ? first.toString(dayFormat)
                                           : from.toString(dayFormat) + QStringLiteral(" — ") + to.toString(dayFormat))
                                .toStdString();
                json::value label = r.at("label"); // copied: a new key may move the object's storage
                r["description"] = std::move(label);
                r["amount"] = net;
                r["type"] = net >= 0 ? "in" : "out";
            }
            totalIn = cents(totalIn);
            totalOut = cents(totalOut);
            return ok(json::object {{"opening", opening}, {"total_in", totalIn}, {"total_out", totalOut},
                {"closing", cents(opening + totalIn - totalOut)}, {"rows", rows}});
        });

    // ---- the expenses
    route(QStringLiteral("GET"), QStringLiteral("/expenses"),
        [this, dayRange](const RecordedRequest &req, json::object &staff) {
            const std::optional<qint64> branch = branchScope(req, staff);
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
        [this, staffName](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            const QString category = Json::text(body, "category");
            const char *label = categoryLabel(category);
            if (!label)
                return validation(QStringLiteral("category"), QStringLiteral("Kateqoriya düzgün deyil."));
            const std::optional<double> amount = amountOf(body, "amount", false);
            if (!amount)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
            if (*amount > 1e7)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ çox böyükdür (ən çoxu 10 000 000,00 ₼)."));
            const QDate day = QDate::fromString(Json::text(body, "spent_at"), Qt::ISODate);
            if (!day.isValid())
                return validation(QStringLiteral("spent_at"), QStringLiteral("Tarix düzgün deyil."));
            // Money not yet spent is not an expense: the drawer pays it on its day.
            if (day > DemoServer::today())
                return validation(QStringLiteral("spent_at"), QStringLiteral("Gələcək tarixlə xərc yazmaq olmaz."));
            std::optional<qint64> branch = branchScope(req, staff);
            if (acrossBranches(staff))
                if (const std::optional<qint64> chosen = Json::integer(body, "branch_id"))
                    branch = chosen;
            if (!branch || !find("branches", *branch))
                return validation(QStringLiteral("branch_id"), QStringLiteral("Filial seçin."));
            if (std::optional<Reply> paused = refusePausedBranch(*branch))
                return *paused;
            // The drawer is asked as it was before the moment counted, so
            // that nothing taken then is refused now.
            if (std::optional<Reply> refused = refuseBeyondDrawer(*branch, *amount,
                    QDateTime::fromString(
                        QString::fromStdString(paidMoment(day)), QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
                return *refused;
            // Booked when it was made: an expense kept offline keeps its moment.
            const std::string paid = paidMoment(day, DemoServer::occurredAt(body));
            json::array &list = collection("expenses");
            list.push_back(json::object {{"id", nextId("expenses")}, {"branch_id", *branch},
                {"category", category.toStdString()}, {"category_label", label}, {"amount", *amount},
                {"note", Json::text(body, "note").toStdString()}, {"spent_at", day.toString(Qt::ISODate).toStdString()},
                {"payee", Json::text(body, "payee").toStdString()}, {"code", Json::text(body, "code").toStdString()},
                {"created_by", staffName(Json::integer(staff, "id").value_or(0))}, {"paid_at", paid}});
            return ok(list.back());
        });

    route(QStringLiteral("DELETE"), QStringLiteral("/expenses/*"),
        [this](const RecordedRequest &req, json::object &staff) {
            bool okId = false;
            const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&okId);
            const std::optional<qint64> branch = branchScope(req, staff);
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

void DemoServer::seedDesk()
{
    // Closed shifts of the last days: each opened with what the branch's
    // records put in the drawer and counted as the records expected.
    const QDate today = DemoServer::today();
    json::array &shifts = collection("cash_shifts");
    qint64 shiftId = 1;
    const auto closedShift = [&](qint64 branch, const QDate &day, const char *user) {
        const QDateTime opened(day, QTime(9, 0)), closed(day, QTime(18, 30));
        const double opening = drawerAt(branch, opened);
        const double expected = drawerAt(branch, closed);
        shifts.push_back(json::object {{"id", shiftId++}, {"branch_id", branch}, {"user", user},
            {"opening_balance", opening}, {"system_total", expected}, {"opened_at", stamp(opened)},
            {"closed_at", stamp(closed)}, {"status", "closed"}, {"actual_closing", expected}, {"difference", 0.0},
            {"notes", ""}});
    };
    for (int back = 3; back >= 1; --back)
        closedShift(1, today.addDays(-back), "Tural İsmayılov");
    for (int back = 2; back >= 1; --back)
        closedShift(2, today.addDays(-back), "Leyla Həsənova");
}
