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
    // An instalment folded into an extension shows only what was paid on it;
    // its fee was charged on the whole instalment.
    const double base = row.contains("fee_base") ? num(row, "fee_base") : num(row, "amount");
    return days > graceDays ? cents(base * dailyRate / 100.0 * double(days)) : 0;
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

QString DemoServer::nowText() { return localText(QDateTime::currentDateTime()); }

QString DemoServer::localText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime DemoServer::occurredAt(const json::value &body)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime sent = QDateTime::fromString(Json::text(body, "occurred_at"), Qt::ISODateWithMs);
    if (!sent.isValid() || sent > now)
        return now;
    return sent.toLocalTime();
}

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
    // The sale of an auctioned pledge settles the contract: it owes nothing
    // more, neither principal nor late fees, though its instalments were not paid.
    const bool sold = status == QLatin1String("auctioned");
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
        const double owed
            = closed || sold ? 0 : std::max(0.0, cents(fee - num(row, "fee_paid") - num(row, "fee_waived")));
        // A paid instalment shows its late days only while it still owes their fee.
        row["penalty_days"] = (paid && owed <= 0) || sold ? 0 : days;
        row["penalty_amount"] = owed;
        if (!paid && !sold) {
            remaining += principalLeft(row);
            overdueDays = std::max(overdueDays, days);
        }
        penalty += owed;
    }
    double paidTotal = 0;
    for (const json::value &p : listOf(c, "payments"))
        paidTotal += num(p, "amount");
    c["total_paid"] = cents(paidTotal);
    c["remaining_debt"] = closed || sold ? 0.0 : cents(remaining);
    c["penalty_amount"] = cents(penalty);
    c["current_debt"] = closed || sold ? 0.0 : cents(remaining + penalty);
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

json::object DemoServer::applyPayment(
    json::object &c, const QString &type, double amount, bool waive, const QDateTime &when)
{
    json::array taken; // what the money went to, so that it can be taken back
    json::array &rows = listOf(c, "schedules");
    const QString stampNow = when.isValid() ? localText(when) : nowText();
    const QDate day = today();
    const double rate = num(c, "daily_penalty_rate");
    double money = amount;
    std::vector<bool> touched(rows.size(), false);
    const auto take = [&](double want) {
        const double t = std::min(money, std::max(0.0, want));
        money = cents(money - t);
        return cents(t);
    };
    const auto spend = [&](size_t row, const char *key, double value) {
        if (value <= 0)
            return;
        add(rows[row].as_object(), key, value);
        taken.push_back(json::object {{"row", qint64(row)}, {"key", key}, {"amount", value}});
        touched[row] = true;
    };
    // Each instalment's late fee, up to its payment or today.
    const auto payFees = [&]() {
        for (size_t i = 0; i < rows.size(); ++i) {
            const json::object &row = rows[i].as_object();
            const QDate end = covered(row) ? dayOf(text(row, "paid_at")) : day;
            const double owed
                = std::max(0.0, cents(accruedFee(row, rate, end) - num(row, "fee_paid") - num(row, "fee_waived")));
            if (owed > 0)
                spend(i, waive ? "fee_waived" : "fee_paid", waive ? owed : take(owed));
        }
    };
    // A row paid in full gets the day of it; one paid in part the moment its part was paid.
    const auto markPaid = [&]() {
        for (size_t i = 0; i < rows.size(); ++i) {
            json::object &row = rows[i].as_object();
            if (!touched[i])
                continue;
            if (!covered(row)) {
                // Kept with the payment, so that taking it back restores the moment before.
                taken.push_back(json::object {{"row", qint64(i)}, {"key", "part_paid_at"},
                    {"was", row.contains("part_paid_at") ? row.at("part_paid_at") : json::value(nullptr)}});
                row["part_paid_at"] = stampNow.toStdString();
            } else if (text(row, "paid_at").isEmpty())
                row["paid_at"] = stampNow.toStdString();
        }
    };

    if (type == QLatin1String("full")) {
        payFees();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!covered(rows[i].as_object())) {
                const double p = principalLeft(rows[i].as_object());
                spend(i, "principal_paid", p);
                money = cents(money - p);
            }
        for (size_t i = 0; i < rows.size(); ++i)
            if (!covered(rows[i].as_object())) {
                spend(i, "interest_paid", take(interestLeft(rows[i].as_object())));
                rows[i].as_object()["settled"] = true;
                taken.push_back(json::object {{"row", qint64(i)}, {"key", "settled"}, {"amount", 1}});
                touched[i] = true;
            }
        markPaid();
        c["status"] = "closed";
        c["closed_at"] = stampNow.toStdString();
        return json::object {{"taken", taken}, {"to_debt", cents(amount)}};
    }

    // As the payment page previews it: the next instalment's interest, the
    // late fees, then the principal of the instalments in order. Interest of
    // the later instalments stays owed on them; only money left once every
    // instalment's principal is paid goes to it, in order.
    size_t first = 0;
    while (first < rows.size() && covered(rows[first].as_object()))
        ++first;
    if (first < rows.size())
        spend(first, "interest_paid", take(interestLeft(rows[first].as_object())));
    payFees();
    for (size_t i = first; i < rows.size() && money > 0; ++i)
        spend(i, "principal_paid", take(principalLeft(rows[i].as_object())));
    for (size_t i = first; i < rows.size() && money > 0; ++i)
        spend(i, "interest_paid", take(interestLeft(rows[i].as_object())));
    markPaid();
    return json::object {{"taken", taken}, {"to_debt", cents(amount - money)}};
}

void DemoServer::takeBack(json::object &c, const json::object &payment)
{
    json::array &rows = listOf(c, "schedules");
    if (const json::value *taken = payment.if_contains("taken"); taken && taken->is_array())
        for (const json::value &t : taken->as_array()) {
            const qint64 row = integer(t, "row").value_or(-1);
            if (row < 0 || row >= qint64(rows.size()))
                continue;
            json::object &target = rows[size_t(row)].as_object();
            const std::string key = text(t, "key").toStdString();
            if (key == "settled")
                target.erase("settled");
            else if (key == "part_paid_at") {
                const json::value *was = t.as_object().if_contains("was");
                if (was && !was->is_null())
                    target["part_paid_at"] = *was;
                else
                    target.erase("part_paid_at");
            } else
                add(target, key, -num(t, "amount"));
        }
    if (text(payment, "type") == QLatin1String("full") && text(c, "status") == QLatin1String("closed")) {
        c["status"] = "active";
        c.erase("closed_at");
    }
}

json::array DemoServer::shownSchedule(const json::object &c)
{
    // The schedule reads in order: the instalments paid, then the one the
    // payment page names as next, then those after it; none is ticked paid
    // while an earlier one is open (but for a payment taken back, below). The next instalment, when something was
    // paid on it, shows as two lines of its due date: what was paid on it
    // (with the principal paid ahead on the instalments after it), and what
    // it still owes. An instalment after it shows what it still owes. So
    // the payment page's next instalment is what is owed on it, and the
    // schedule's sums stay the contract's.
    json::array out;
    const json::value *rows = c.if_contains("schedules");
    if (!rows || !rows->is_array())
        return out;
    const json::array &list = rows->as_array();
    const auto shownOf = [](const json::object &row) {
        json::object shown;
        for (const char *key : {"due_date", "amount", "principal", "interest_amount", "remaining_balance", "is_paid",
                 "paid_at", "penalty_days", "penalty_amount"})
            shown[key] = row.contains(key) ? row.at(key) : json::value(nullptr);
        return shown;
    };
    // What is still owed on a row that is open.
    const auto owedPart = [](json::object shown, const json::object &row) {
        shown["interest_amount"] = interestLeft(row);
        shown["principal"] = principalLeft(row);
        shown["amount"] = cents(interestLeft(row) + principalLeft(row));
        return shown;
    };
    size_t next = 0;
    while (next < list.size() && truth(list[next].as_object(), "is_paid"))
        ++next;
    for (size_t i = 0; i < next; ++i)
        out.push_back(shownOf(list[i].as_object()));
    if (next == list.size())
        return out;

    // Paid on the next instalment and, ahead, on the ones after it.
    double interestPaid = 0, principalPaid = 0;
    QString paidAt;
    for (size_t i = next; i < list.size(); ++i) {
        const json::object &row = list[i].as_object();
        if (truth(row, "is_paid"))
            continue;
        interestPaid += num(row, "interest_paid");
        principalPaid += num(row, "principal_paid");
        if (const QString at = text(row, "part_paid_at"); at > paidAt)
            paidAt = at;
    }
    // Each line's balance after it: the principal still owed once it and the
    // lines before it are paid.
    double balance = 0;
    for (size_t i = next; i < list.size(); ++i)
        balance += principalLeft(list[i].as_object());
    balance = cents(balance);
    const json::object &first = list[next].as_object();
    if (interestPaid >= 0.005 || principalPaid >= 0.005)
        out.push_back(json::object {{"due_date", first.contains("due_date") ? first.at("due_date") : nullptr},
            {"amount", cents(interestPaid + principalPaid)}, {"principal", cents(principalPaid)},
            {"interest_amount", cents(interestPaid)}, {"remaining_balance", balance}, {"is_paid", true},
            {"paid_at", paidAt.toStdString()}, {"penalty_days", 0}, {"penalty_amount", 0}});
    for (size_t i = next; i < list.size(); ++i) {
        const json::object &row = list[i].as_object();
        // Only a payment taken back before a later one leaves an instalment
        // paid after an open one: it shows as paid, as its money lies on it.
        json::object shown = truth(row, "is_paid") ? shownOf(row) : owedPart(shownOf(row), row);
        balance = cents(balance - principalLeft(row));
        shown["remaining_balance"] = std::max(0.0, balance);
        out.push_back(std::move(shown));
    }
    return out;
}

json::object DemoServer::shownContract(const json::object &c)
{
    json::object full = listedContract(c);
    full["pledges"] = c.contains("pledges") ? c.at("pledges") : json::array();
    full["schedules"] = shownSchedule(c);
    json::array payments;
    if (const json::value *ps = c.if_contains("payments"); ps && ps->is_array())
        for (json::value p : ps->as_array()) {
            p.as_object().erase("taken");
            payments.push_back(std::move(p));
        }
    full["payments"] = std::move(payments);
    return full;
}

void DemoServer::extendContract(json::object &c, int months)
{
    settle(c);
    json::array &rows = listOf(c, "schedules");
    const QDate day = today();
    const double rate = num(c, "daily_penalty_rate");
    json::array kept;
    std::vector<qint64> movedTo(rows.size(), -1);
    double principal = 0;
    int firstOpen = -1, open = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        json::object row = rows[i].as_object();
        if (!covered(row)) {
            if (firstOpen < 0)
                firstOpen = int(i);
            ++open;
            principal += principalLeft(row);
            // What the instalment's payments covered stays on it, closed as
            // paid, with the late fee it accrued up to today still owed on
            // it; the rest of its principal goes to the new term.
            const double interestPaid = num(row, "interest_paid"), principalPaid = num(row, "principal_paid");
            if (interestPaid < 0.005 && principalPaid < 0.005 && accruedFee(row, rate, day) <= 0)
                continue;
            row["fee_base"] = row.contains("fee_base") ? num(row, "fee_base") : num(row, "amount");
            row["remaining_balance"] = cents(num(row, "remaining_balance") + principalLeft(row));
            row["amount"] = cents(interestPaid + principalPaid);
            row["principal"] = cents(principalPaid);
            row["interest_amount"] = cents(interestPaid);
            row["paid_at"] = nowText().toStdString();
            row["folded"] = true;
            row.erase("part_paid_at");
        }
        movedTo[i] = qint64(kept.size());
        kept.push_back(std::move(row));
    }
    // The payments keep what they covered, on the rows that now hold it.
    for (json::value &p : listOf(c, "payments"))
        if (json::value *taken = p.as_object().if_contains("taken"); taken && taken->is_array())
            for (json::value &t : taken->as_array()) {
                const qint64 row = integer(t, "row").value_or(-1);
                t.as_object()["row"] = row >= 0 && row < qint64(movedTo.size()) ? movedTo[size_t(row)] : -1;
            }
    if (firstOpen < 0)
        firstOpen = int(rows.size());
    const int count = open + months;

    // Due dates keep the contract's day of the month; the first new one falls after today.
    const QDate start = dayOf(text(c, "start_date"));
    const QDate firstDue = dayOf(text(c, "first_payment_date"));
    const bool fromStart = start.isValid() && LoanMath::addMonths(QDateTime(start, QTime(0, 0)), 1).date() == firstDue;
    const auto dueOf = [&](int index) { // index from 0
        return fromStart ? LoanMath::addMonths(QDateTime(start, QTime(0, 0)), index + 1).date()
                         : LoanMath::addMonths(QDateTime(firstDue, QTime(0, 0)), index).date();
    };
    int shift = 0;
    while (dueOf(firstOpen + shift) < day)
        ++shift;

    const LoanResult loan = LoanMath::compute(count, cents(principal), num(c, "annual_rate"));
    QDate last = dueOf(firstOpen + shift + count - 1);
    for (const ScheduleRow &r : loan.schedule) {
        const QDate due = dueOf(firstOpen + shift + r.instalmentNo - 1);
        kept.push_back(json::object {{"due_date", dateText(due)}, {"amount", r.payment}, {"principal", r.principalPart},
            {"interest_amount", r.interestPart}, {"remaining_balance", r.balanceAfter}, {"is_paid", false},
            {"paid_at", nullptr}, {"penalty_days", 0}, {"penalty_amount", 0}, {"interest_paid", 0.0},
            {"principal_paid", 0.0}, {"fee_paid", 0.0}, {"fee_waived", 0.0}});
        last = due;
    }
    double total = 0;
    qint64 term = 0;
    for (const json::value &k : kept) {
        total += num(k, "amount");
        term += truth(k, "folded") ? 0 : 1;
    }
    c["schedules"] = std::move(kept);
    c["term_months"] = term;
    c["end_date"] = dateText(last);
    if (!loan.isEmpty())
        c["monthly_payment"] = loan.monthlyPayment;
    c["total_payable"] = cents(total);
    c["is_extended"] = true;
    c["status"] = "extended";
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

const json::array &DemoServer::cashMovements(const std::optional<qint64> &scope)
{
    // Read often and changed only by a change request: kept until the next one.
    const qint64 key = scope.value_or(-1000);
    auto it = m_ledgerCache.find(key);
    if (it != m_ledgerCache.end() && it->second.first == m_revision)
        return it->second.second;
    json::array rows = ledgerOf(scope);
    if (it == m_ledgerCache.end())
        it = m_ledgerCache.emplace(key, std::pair {m_revision, json::array()}).first;
    it->second = {m_revision, std::move(rows)};
    return it->second.second;
}

QDate DemoServer::issuedOn(const json::object &contract)
{
    const QDate issued = dayOf(text(contract, "issued_at"));
    return issued.isValid() ? issued : dayOf(text(contract, "start_date"));
}

json::array DemoServer::ledgerOf(const std::optional<qint64> &scope)
{
    struct Dated
    {
        QDateTime at;
        json::object row;
    };
    std::vector<Dated> out;
    const auto push = [&](qint64 id, qint64 branch, const QDateTime &at, const char *direction, const char *source,
                          const char *label, const std::string &reference, const std::string &user, double amount,
                          const std::string &notes) {
        if (!at.isValid() || (scope && branch != *scope))
            return;
        // The sample places some of today's entries at hours still to come
        // early in the day: they count as made at the day's start, so that
        // every figure of today (the drawer now, the day's report, a shift
        // opened now) holds them alike.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime when = at > now && at.toLocalTime().date() == now.date() ? QDateTime(now.date(), QTime(0, 0)) : at;
        out.push_back({when, json::object {{"id", id}, {"branch_id", branch}, {"direction", direction},
                                 {"source", source}, {"source_label", label}, {"reference", reference}, {"user", user},
                                 {"occurred_at", stamp(when)}, {"amount", cents(amount)}, {"notes", notes}}});
    };
    // Local "yyyy-MM-dd HH:mm:ss" stamps (contracts, payments, expenses) and UTC ones (the desk, the accounts).
    const auto local = [](const QString &text) {
        return QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11, 8), Qt::ISODate));
    };
    const auto utc = [](const QString &text) { return QDateTime::fromString(text, Qt::ISODate); };

    for (const json::value &m : collection("cash_movements")) {
        const QString source = text(m, "source");
        const bool adjustment = source == QLatin1String("adjustment"), income = source == QLatin1String("other_income");
        push(integer(m, "id").value_or(0), integer(m, "branch_id").value_or(0), utc(text(m, "occurred_at")),
            text(m, "direction") == QLatin1String("in") ? "in" : "out",
            adjustment ? "adjustment" : income ? "other_income" : "other_expense",
            adjustment ? "Korreksiya" : income ? "Sair gəlir" : "Sair xərc", text(m, "reference").toStdString(),
            text(m, "user").toStdString(), num(m, "amount"), text(m, "notes").toStdString());
    }
    for (const json::value &e : collection("expenses"))
        push(6000000 + integer(e, "id").value_or(0), integer(e, "branch_id").value_or(0), local(text(e, "paid_at")),
            "out", "expense", "Əməliyyat xərci", text(e, "category_label", text(e, "category")).toStdString(),
            text(e, "created_by").toStdString(), num(e, "amount"), text(e, "note").toStdString());
    for (const json::value &cv : collection("contracts")) {
        const json::object &c = cv.as_object();
        const qint64 branch = integer(c, "branch_id").value_or(0);
        if (scope && branch != *scope)
            continue;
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
    rows.reserve(out.size());
    for (Dated &d : out)
        rows.push_back(std::move(d.row));
    return rows;
}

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

double DemoServer::drawerSpare(qint64 branch, const QDateTime &moment)
{
    // The drawer is read between moments: the movements of one second count
    // together, whatever order the ledger lists them in.
    const QString from = QString::fromStdString(stamp(moment));
    double cash = m_drawerOpening.value(branch);
    std::optional<double> lowest;
    QString last;
    for (const json::value &m : cashMovements(branch)) {
        const QString at = text(m, "occurred_at");
        if (at != last) {
            if (at > from) // the drawer at the moment itself, or after a later second
                lowest = std::min(lowest.value_or(cash), cash);
            last = at;
        }
        cash += (text(m, "direction") == QLatin1String("in") ? 1 : -1) * num(m, "amount");
    }
    return cents(std::min(lowest.value_or(cash), cash));
}

std::optional<Reply> DemoServer::refuseBeyondDrawer(qint64 branch, double amount, const QDateTime &moment)
{
    const double spare = drawerSpare(branch, moment.isValid() ? moment : QDateTime::currentDateTime());
    if (cents(spare - amount) >= 0)
        return std::nullopt;
    return message(422,
        QStringLiteral("Kassada kifayət qədər nağd pul yoxdur: kassada %1 var.").arg(moneyText(std::max(0.0, spare))));
}

void DemoServer::bookCountDifference(qint64 branch, double difference, const std::string &user, const QDateTime &moment)
{
    const double amount = cents(std::abs(difference));
    if (amount <= 0)
        return;
    json::array &list = collection("cash_movements");
    list.push_back(json::object {{"id", nextId("cash_movements")}, {"branch_id", branch},
        {"direction", difference > 0 ? "in" : "out"}, {"source", "adjustment"}, {"reference", ""}, {"user", user},
        {"occurred_at", stamp(moment)}, {"amount", amount}, {"notes", "Növbə bağlanarkən sayım fərqi"}});
    ++m_revision;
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
