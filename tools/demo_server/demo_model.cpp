// The demo pawnshop's one model: what a contract owes, derived from its
// schedule and what its payments covered; how a payment, a full close and an
// extension move it; the cash drawer of each branch, derived from every
// money event the model holds; and the branch a request may read and change.
// Every route reads its figures from here, so two screens that show the same
// figure show the same cents.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

double cents(double v) { return LoanMath::r2(v); }

// Readers of a record's fields. The overloads for an object read it in place:
// handed to the json::value readers, an object would be copied whole first.
double num(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }
double num(const json::object &o, std::string_view key)
{
    const json::value *v = o.if_contains(key);
    return v ? Json::asNumber(*v).value_or(0) : 0;
}
QString text(const json::value &v, std::string_view key, const QString &fallback = {}) { return Json::text(v, key, fallback); }
QString text(const json::object &o, std::string_view key, const QString &fallback = {})
{
    const json::value *v = o.if_contains(key);
    return v && v->is_string() ? Json::str(v->get_string()) : fallback;
}
std::optional<qint64> integer(const json::value &v, std::string_view key) { return Json::integer(v, key); }
std::optional<qint64> integer(const json::object &o, std::string_view key)
{
    const json::value *v = o.if_contains(key);
    return v && v->is_int64() ? std::optional<qint64>(v->get_int64()) : std::nullopt;
}
bool truth(const json::value &v, std::string_view key) { return Json::isTrue(v, key); }
bool truth(const json::object &o, std::string_view key)
{
    const json::value *v = o.if_contains(key);
    return v && v->is_bool() && v->get_bool();
}
QDate dayOf(const QString &t) { return QDate::fromString(t.left(10), Qt::ISODate); }
std::string dateText(const QDate &d) { return d.toString(Qt::ISODate).toStdString(); }

json::array &listOf(json::object &c, std::string_view key)
{
    json::value &v = c[key];
    if (!v.is_array())
        v = json::array();
    return v.as_array();
}

// Late days within the bonus period are not charged.
constexpr int graceDays = 3;

// The late fee an instalment has accrued by `until`: its amount times the
// daily rate for every day late, once the bonus period is over.
double accruedFee(const json::object &row, double dailyRate, const QDate &until)
{
    const QDate due = dayOf(text(row, "due_date"));
    if (!due.isValid() || !until.isValid())
        return 0;
    const qint64 days = due.daysTo(until);
    return days > graceDays ? cents(num(row, "amount") * dailyRate / 100.0 * double(days)) : 0;
}

double interestLeft(const json::object &row) { return std::max(0.0, cents(num(row, "interest_amount") - num(row, "interest_paid"))); }
double principalLeft(const json::object &row) { return std::max(0.0, cents(num(row, "principal") - num(row, "principal_paid"))); }
bool covered(const json::object &row)
{
    return truth(row, "settled") || (interestLeft(row) < 0.005 && principalLeft(row) < 0.005);
}

void add(json::object &o, std::string_view key, double delta) { o[key] = cents(num(o, key) + delta); }

const char *statusLabel(const QString &status)
{
    if (status == QLatin1String("overdue"))
        return "Gecikmiş";
    if (status == QLatin1String("extended"))
        return "Uzadılmış";
    if (status == QLatin1String("closed"))
        return "Bağlı";
    if (status == QLatin1String("auctioned"))
        return "Hərrac";
    if (status == QLatin1String("pending"))
        return "Gözləyən";
    return "Aktiv";
}

std::string stamp(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate).toStdString(); }

} // namespace

QDate DemoServer::today()
{
    // The local date costs a look at the time zone; every figure asks for it,
    // so it is looked up again at most once a second.
    static qint64 lookedUp = -1;
    static QDate day;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (lookedUp < 0 || now - lookedUp > 1000 || now < lookedUp) {
        day = QDate::currentDate();
        lookedUp = now;
    }
    return day;
}

double DemoServer::feeAccrued(const json::value &row, double dailyRate, const QDate &until)
{
    return row.is_object() ? accruedFee(row.as_object(), dailyRate, until) : 0;
}

QString DemoServer::nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString DemoServer::moneyText(double amount)
{
    const QString digits = QString::number(std::abs(cents(amount)), 'f', 2);
    QString whole = digits.left(digits.size() - 3);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(u' '));
    return (amount < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + digits.right(2)
        + QStringLiteral(" ₼");
}

bool DemoServer::isOpenStatus(const QString &status)
{
    return status == QLatin1String("active") || status == QLatin1String("overdue")
        || status == QLatin1String("extended");
}

bool DemoServer::acrossBranches(const json::object &staff)
{
    for (const auto &r : collection("roles"))
        if (text(r, "key") == text(staff, "role"))
            return truth(r, "all_branches");
    return false;
}

bool DemoServer::reaches(const json::object &staff, qint64 branch)
{
    return acrossBranches(staff) || integer(staff, "branch_id").value_or(0) == branch;
}

bool DemoServer::inScope(const std::optional<qint64> &scope, const json::value &record)
{
    return !scope || integer(record, "branch_id") == *scope;
}

std::optional<qint64> DemoServer::branchScope(const RecordedRequest &req, const json::object &staff)
{
    if (!acrossBranches(staff))
        return integer(staff, "branch_id").value_or(0);
    if (!req.hasHeader("X-Branch-Id"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

QDate DemoServer::feesUntil(const json::object &c)
{
    const QString status = text(c, "status");
    if (status == QLatin1String("auctioned"))
        return dayOf(text(c, "auctioned_at"));
    if (status == QLatin1String("closed"))
        return dayOf(text(c, "closed_at"));
    return today();
}

void DemoServer::settle(json::object &c)
{
    const QString status = text(c, "status");
    const bool closed = status == QLatin1String("closed");
    const bool pending = status == QLatin1String("pending");
    const QDate until = feesUntil(c);
    const double rate = num(c, "daily_penalty_rate");
    double remaining = 0, penalty = 0;
    int overdueDays = 0;
    for (json::value &v : listOf(c, "schedules")) {
        json::object &row = v.as_object();
        const bool paid = closed || covered(row);
        row["is_paid"] = paid;
        if (!paid)
            row["paid_at"] = nullptr;
        const QDate due = dayOf(text(row, "due_date"));
        const QDate end = paid ? dayOf(text(row, "paid_at")) : until;
        const int days = pending || !due.isValid() || !end.isValid() ? 0 : int(std::max<qint64>(0, due.daysTo(end)));
        const double fee = pending ? 0 : accruedFee(row, rate, end);
        const double owed = closed ? 0 : std::max(0.0, cents(fee - num(row, "fee_paid") - num(row, "fee_waived")));
        row["penalty_days"] = paid ? 0 : days;
        row["penalty_amount"] = owed;
        if (!paid) {
            remaining += principalLeft(row);
            overdueDays = std::max(overdueDays, days);
        }
        penalty += owed;
    }
    if (!closed)
        penalty += std::max(0.0, cents(num(c, "fee_carried") - num(c, "fee_carried_paid") - num(c, "fee_carried_waived")));
    double paidTotal = 0;
    for (const json::value &p : listOf(c, "payments"))
        paidTotal += num(p, "amount");
    c["total_paid"] = cents(paidTotal);
    c["remaining_debt"] = closed ? 0.0 : cents(remaining);
    c["penalty_amount"] = cents(penalty);
    c["current_debt"] = closed ? 0.0 : cents(remaining + penalty);
    c["overdue_days"] = isOpenStatus(status) ? overdueDays : 0;
    if (isOpenStatus(status)) {
        const char *now = overdueDays > 0 ? "overdue" : truth(c, "is_extended") ? "extended" : "active";
        c["status"] = now;
    }
    c["status_label"] = statusLabel(text(c, "status"));
}

void DemoServer::settleAll()
{
    for (json::value &c : collection("contracts"))
        if (c.is_object())
            settle(c.as_object());
}

double DemoServer::payableNow(const json::object &c)
{
    double owed = num(c, "penalty_amount");
    if (const json::value *rows = c.if_contains("schedules"); rows && rows->is_array())
        for (const json::value &r : rows->as_array())
            if (!covered(r.as_object()))
                owed += interestLeft(r.as_object()) + principalLeft(r.as_object());
    return cents(owed);
}

json::object DemoServer::applyPayment(json::object &c, const QString &type, double amount, bool waive)
{
    json::array taken; // what the money went to, so that it can be taken back
    json::array &rows = listOf(c, "schedules");
    const QString stampNow = nowText();
    const QDate day = today();
    const double rate = num(c, "daily_penalty_rate");
    double money = amount;
    const auto take = [&](double want) {
        const double t = std::min(money, std::max(0.0, want));
        money = cents(money - t);
        return cents(t);
    };
    const auto note = [&](qint64 row, const char *key, double value) {
        if (value > 0)
            taken.push_back(json::object {{"row", row}, {"key", key}, {"amount", value}});
    };
    // Fees: the one carried over from before an extension first, then each instalment's.
    const auto payFees = [&]() {
        const double carried
            = std::max(0.0, cents(num(c, "fee_carried") - num(c, "fee_carried_paid") - num(c, "fee_carried_waived")));
        if (carried > 0) {
            const double t = waive ? carried : take(carried);
            add(c, waive ? "fee_carried_waived" : "fee_carried_paid", t);
            note(-1, waive ? "fee_carried_waived" : "fee_carried_paid", t);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            json::object &row = rows[i].as_object();
            const QDate end = covered(row) ? dayOf(text(row, "paid_at")) : day;
            const double owed
                = std::max(0.0, cents(accruedFee(row, rate, end) - num(row, "fee_paid") - num(row, "fee_waived")));
            if (owed <= 0)
                continue;
            const double t = waive ? owed : take(owed);
            add(row, waive ? "fee_waived" : "fee_paid", t);
            note(qint64(i), waive ? "fee_waived" : "fee_paid", t);
        }
    };
    const auto markPaid = [&](json::object &row) {
        if (covered(row) && text(row, "paid_at").isEmpty())
            row["paid_at"] = stampNow.toStdString();
    };

    if (type == QLatin1String("full")) {
        payFees();
        for (size_t i = 0; i < rows.size(); ++i) {
            json::object &row = rows[i].as_object();
            if (covered(row))
                continue;
            const double p = principalLeft(row);
            add(row, "principal_paid", p);
            note(qint64(i), "principal_paid", p);
            money = cents(money - p);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            json::object &row = rows[i].as_object();
            if (covered(row))
                continue;
            const double t = take(interestLeft(row));
            add(row, "interest_paid", t);
            note(qint64(i), "interest_paid", t);
            row["settled"] = true;
            note(qint64(i), "settled", 1);
            markPaid(row);
        }
        c["status"] = "closed";
        c["closed_at"] = stampNow.toStdString();
        return json::object {{"taken", taken}, {"to_debt", cents(amount)}};
    }

    // Instalments in order: the next one's interest, then the late fees, then
    // its principal and the following instalments, each interest first.
    size_t first = 0;
    while (first < rows.size() && covered(rows[first].as_object()))
        ++first;
    if (first < rows.size()) {
        json::object &row = rows[first].as_object();
        const double t = take(interestLeft(row));
        add(row, "interest_paid", t);
        note(qint64(first), "interest_paid", t);
    }
    payFees();
    for (size_t i = first; i < rows.size() && money > 0; ++i) {
        json::object &row = rows[i].as_object();
        const double ti = take(interestLeft(row));
        add(row, "interest_paid", ti);
        note(qint64(i), "interest_paid", ti);
        const double tp = take(principalLeft(row));
        add(row, "principal_paid", tp);
        note(qint64(i), "principal_paid", tp);
        markPaid(row);
    }
    if (first < rows.size())
        markPaid(rows[first].as_object());
    return json::object {{"taken", taken}, {"to_debt", cents(amount - money)}};
}

void DemoServer::takeBack(json::object &c, const json::object &payment)
{
    json::array &rows = listOf(c, "schedules");
    if (const json::value *taken = payment.if_contains("taken"); taken && taken->is_array())
        for (const json::value &t : taken->as_array()) {
            const qint64 row = integer(t, "row").value_or(-1);
            const std::string key = text(t, "key").toStdString();
            json::object *target = row < 0 ? &c : row < qint64(rows.size()) ? &rows[size_t(row)].as_object() : nullptr;
            if (!target)
                continue;
            if (key == "settled")
                target->erase("settled");
            else
                add(*target, key, -num(t, "amount"));
        }
    if (text(payment, "type") == QLatin1String("full") && text(c, "status") == QLatin1String("closed")) {
        c["status"] = "active";
        c.erase("closed_at");
    }
}

void DemoServer::extendContract(json::object &c, int months)
{
    settle(c);
    json::array &rows = listOf(c, "schedules");
    json::array kept;
    double principal = 0, fees = 0;
    int firstOpen = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        json::object &row = rows[i].as_object();
        if (covered(row)) {
            kept.push_back(row);
            continue;
        }
        if (firstOpen < 0)
            firstOpen = int(i);
        principal += principalLeft(row);
        fees += num(row, "penalty_amount");
    }
    if (firstOpen < 0)
        firstOpen = int(rows.size());
    // The fees the folded instalments had accrued stay owed.
    add(c, "fee_carried", fees);
    if (fees > 0)
        c["fee_carried_at"] = dateText(today());
    const int count = int(rows.size()) - firstOpen + months;

    // Due dates keep the contract's day of the month; the first new one falls after today.
    const QDate start = dayOf(text(c, "start_date"));
    const QDate firstDue = dayOf(text(c, "first_payment_date"));
    const bool fromStart = start.isValid() && LoanMath::addMonths(QDateTime(start, QTime(0, 0)), 1).date() == firstDue;
    const auto dueOf = [&](int index) { // index from 0
        return fromStart ? LoanMath::addMonths(QDateTime(start, QTime(0, 0)), index + 1).date()
                         : LoanMath::addMonths(QDateTime(firstDue, QTime(0, 0)), index).date();
    };
    int shift = 0;
    while (dueOf(firstOpen + shift) < today())
        ++shift;

    const LoanResult loan = LoanMath::compute(count, cents(principal), num(c, "annual_rate"));
    double total = 0;
    for (const json::value &k : kept)
        total += num(k, "amount");
    QDate last = dueOf(firstOpen + shift + count - 1);
    for (const ScheduleRow &r : loan.schedule) {
        const QDate due = dueOf(firstOpen + shift + r.instalmentNo - 1);
        kept.push_back(json::object {{"due_date", dateText(due)}, {"amount", r.payment}, {"principal", r.principalPart},
            {"interest_amount", r.interestPart}, {"remaining_balance", r.balanceAfter}, {"is_paid", false},
            {"paid_at", nullptr}, {"penalty_days", 0}, {"penalty_amount", 0}});
        total += r.payment;
        last = due;
    }
    c["schedules"] = std::move(kept);
    c["term_months"] = qint64(c.at("schedules").as_array().size());
    c["end_date"] = dateText(last);
    if (!loan.isEmpty())
        c["monthly_payment"] = loan.monthlyPayment;
    c["total_payable"] = cents(total);
    c["is_extended"] = true;
    c["status"] = "extended";
    c["revision"] = integer(c, "revision").value_or(0) + 1;
    settle(c);
}

// ---- pledges

double DemoServer::pledgeValue(const json::value &p)
{
    if (const double market = num(p, "market_value"); market > 0)
        return market;
    const QString karat = text(p, "karat");
    const qint64 fineness = karat.startsWith(QLatin1Char('k')) ? karat.mid(1).toLongLong() : 0;
    double perGram = 0;
    for (const auto &g : collection("gold_prices"))
        if (integer(g, "karat") == fineness)
            perGram = num(g, "price_per_gram");
    return perGram * num(p, "net_weight");
}

// ---- the cash drawer

json::array DemoServer::cashMovements(const std::optional<qint64> &scope)
{
    // Read often and changed only by a change request: kept until the next one.
    const qint64 key = scope.value_or(-1000);
    const qint64 version = m_revision * 10000000 + today().toJulianDay(); // the records begin a week back
    if (auto it = m_ledgerCache.constFind(key); it != m_ledgerCache.constEnd() && it->first == version)
        return it->second;
    json::array rows = ledgerOf(scope);
    m_ledgerCache.insert(key, {version, rows});
    return rows;
}

json::array DemoServer::ledgerOf(const std::optional<qint64> &scope)
{
    struct Dated
    {
        QDateTime at;
        json::object row;
    };
    std::vector<Dated> out;
    const QDateTime since = ledgerStart();
    // Texts before the records begin are passed over unread (local and UTC stamps alike).
    const QString sinceLocal = since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString sinceDay = since.date().addDays(-1).toString(Qt::ISODate);
    const auto push = [&](qint64 id, qint64 branch, const QDateTime &at, const char *direction, const char *source,
                          const char *label, const std::string &reference, const std::string &user, double amount,
                          const std::string &notes) {
        if (!at.isValid() || at < since || (scope && branch != *scope))
            return;
        out.push_back({at, json::object {{"id", id}, {"branch_id", branch}, {"direction", direction}, {"source", source},
                               {"source_label", label}, {"reference", reference}, {"user", user},
                               {"occurred_at", stamp(at)}, {"amount", cents(amount)}, {"notes", notes}}});
    };
    const auto local = [&](const QString &text) {
        if (text.left(19) < sinceLocal)
            return QDateTime();
        return QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11, 8), Qt::ISODate));
    };
    const auto utc = [&](const QString &text) {
        return text.left(10) < sinceDay ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
    };

    for (const json::value &m : collection("cash_movements"))
        push(integer(m, "id").value_or(0), integer(m, "branch_id").value_or(0),
            utc(text(m, "occurred_at")), text(m, "direction") == QLatin1String("in") ? "in" : "out",
            text(m, "source").toStdString() == "adjustment"     ? "adjustment"
                : text(m, "source").toStdString() == "other_income" ? "other_income"
                                                                         : "other_expense",
            text(m, "source") == QLatin1String("adjustment")       ? "Korreksiya"
                : text(m, "source") == QLatin1String("other_income") ? "Sair gəlir"
                                                                          : "Sair xərc",
            text(m, "reference").toStdString(), text(m, "user").toStdString(), num(m, "amount"),
            text(m, "notes").toStdString());
    for (const json::value &cv : collection("contracts")) {
        const json::object &c = cv.as_object();
        const qint64 branch = integer(c, "branch_id").value_or(0);
        const std::string number = text(c, "number").toStdString();
        const std::string cashier = text(c, "issued_by").toStdString();
        if (text(c, "status") != QLatin1String("pending"))
            push(2000000 + integer(c, "id").value_or(0), branch, local(text(c, "issued_at")), "out", "loan",
                "Kredit verilişi", number, cashier, num(c, "credit_amount"), "");
        if (const json::value *ps = c.if_contains("payments"); ps && ps->is_array())
            for (const json::value &p : ps->as_array())
                push(1000000 + integer(p, "id").value_or(0), branch, local(text(p, "paid_at")), "in",
                    "payment", "Müqavilə ödənişi", number, text(p, "user", QString::fromStdString(cashier)).toStdString(),
                    num(p, "amount"), text(p, "notes").toStdString());
        if (num(c, "sale_amount") > 0)
            push(5000000 + integer(c, "id").value_or(0), branch, local(text(c, "auctioned_at")), "in",
                "auction", "Hərrac satışı", number, cashier, num(c, "sale_amount"), "");
    }
    for (const auto &[journal, base, in, outLabel] :
        {std::tuple {"deposit_entries", 3000000, "Depozitə qəbul", "Depozitdən qaytarma"},
            std::tuple {"personal_entries", 4000000, "Avans qəbulu", "Avansın qaytarılması"}})
        for (const json::value &e : collection(journal)) {
            const bool received = text(e, "direction") == QLatin1String("in");
            push(base + integer(e, "id").value_or(0), integer(e, "branch_id").value_or(0),
                utc(text(e, "occurred_at")), received ? "in" : "out",
                std::string_view(journal) == "deposit_entries" ? "deposit" : "personal", received ? in : outLabel,
                text(e, "customer").toStdString(), text(e, "user").toStdString(), num(e, "amount"),
                text(e, "notes").toStdString());
        }
    std::stable_sort(out.begin(), out.end(), [](const Dated &a, const Dated &b) { return a.at < b.at; });
    json::array rows;
    for (Dated &d : out)
        rows.push_back(std::move(d.row));
    return rows;
}

QDateTime DemoServer::ledgerStart() { return QDateTime(today().addDays(-7), QTime(0, 0)); }

double DemoServer::drawerAt(const std::optional<qint64> &scope, const QDateTime &moment)
{
    double cash = 0;
    for (const auto &b : collection("branches"))
        if (!scope || integer(b, "id") == *scope)
            cash += m_drawerOpening.value(integer(b, "id").value_or(0));
    const QString until = QString::fromStdString(stamp(moment)); // the movements' own UTC form
    for (const json::value &m : cashMovements(scope)) {
        if (text(m, "occurred_at") > until)
            continue;
        cash += (text(m, "direction") == QLatin1String("in") ? 1 : -1) * num(m, "amount");
    }
    return cents(cash);
}

void DemoServer::openDrawers()
{
    // Each branch's drawer holds a round sum when its records begin, enough
    // that the loans of the days since never take it below its float.
    static const double floatOf[] = {0, 8500, 4200, 1000};
    for (const auto &b : collection("branches")) {
        const qint64 id = integer(b, "id").value_or(0);
        double running = 0, lowest = 0;
        for (const json::value &m : cashMovements(id)) {
            running += (text(m, "direction") == QLatin1String("in") ? 1 : -1) * num(m, "amount");
            lowest = std::min(lowest, running);
        }
        const double base = !truth(b, "is_active") ? 0 : id > 0 && id < qint64(std::size(floatOf)) ? floatOf[id] : 1000;
        m_drawerOpening[id] = base + std::ceil(-lowest / 500.0) * 500.0;
    }
}
