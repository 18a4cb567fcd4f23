// The demo pawnshop's balance and its period reports of settlements, other
// income and late fees, computed from the contracts, their payments and
// schedules, the two account journals and the cash drawer held in memory.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDate>
#include <QMap>
#include <algorithm>
#include <map>

namespace {

// Builds four JSON answers over the in-memory collections: the current balance, and settlements,
// other income and late fees for a span of days. The route handlers share small lambdas that limit
// records to the branches the user may read, take the period from the query and resolve customer
// names. The balance, settlement and fee handlers walk the contracts and skip those out of scope,
// while the income handler passes the branch scope to `cashMovements`. Sums are mostly kept
// unrounded while they grow and go through `cents` when they enter the answer. Nothing here writes
// to the stored records.
double cents(double v) { return LoanMath::r2(v); }

// Reads only the first ten characters, so "2024-05-17T10:30:00" gives 2024-05-17, the day as
// written with no time zone applied. Text that is not an ISO date gives an invalid QDate, which
// callers have to test for.
QDate dayOf(const QString &text) { return QDate::fromString(text.left(10), Qt::ISODate); }

// These three statuses count as running, and only such contracts add to the outstanding debt in
// the balance and the settlement report. A pending or auctioned contract is not among them.
bool isOpen(const QString &status)
{
    return status == QLatin1String("active") || status == QLatin1String("overdue")
        || status == QLatin1String("extended");
}

// What a contract still owes of its schedule: the remaining principal (the
// contract's `remaining_debt`) and the interest of its open instalments.
std::pair<double, double> owed(const json::object &c)
{
    // The clamp at zero works per instalment, so one with too much interest paid cannot lower what
    // another owes: 10 due with 12 paid gives 0, 10 due with 4 paid gives 6, and the sum is 6, not
    // 4. A contract without a `schedules` array owes no interest here.
    double interest = 0;
    if (const json::value *s = c.if_contains("schedules"); s && s->is_array())
        for (const auto &row : s->get_array())
            if (!Json::isTrue(row, "is_paid"))
                interest += std::max(0.0,
                    Json::number(row, "interest_amount").value_or(0) - Json::number(row, "interest_paid").value_or(0));
    return {Json::number(c, "remaining_debt").value_or(0), cents(interest)};
}

} // namespace

void DemoServer::installMoreReportRoutes()
{
    // Whether a record lies in the branches the request's user may read and asked for.
    const auto scoped = [this](const RecordedRequest &req, const json::value &record) {
        // With no staff member for the request nothing is in scope, so the reports come out empty
        // rather than covering every branch.
        const json::object *staff = staffFor(req);
        return staff && inScope(branchScope(req, *staff), record);
    };
    // Missing or unreadable dates fall back to defaults, and `to` has to be settled first because
    // the default `from` is the first of its month: only to=2024-05-17 gives 2024-05-01 to
    // 2024-05-17, and no dates at all give this month up to today.
    const auto period = [](const RecordedRequest &req) {
        QDate to = QDate::fromString(req.queryValue(QStringLiteral("to")), Qt::ISODate);
        QDate from = QDate::fromString(req.queryValue(QStringLiteral("from")), Qt::ISODate);
        if (!to.isValid())
            to = DemoServer::today();
        if (!from.isValid())
            from = QDate(to.year(), to.month(), 1);
        return std::pair {from, to};
    };
    // Both ends belong to the period. An invalid date is never inside, so a record with an
    // unreadable day drops out, and a period whose start lies after its end matches nothing.
    const auto within
        = [](const QDate &d, const std::pair<QDate, QDate> &p) { return d.isValid() && d >= p.first && d <= p.second; };
    // An unknown customer gives an empty name, so the row stays in the report and its amounts
    // still count in the totals.
    const auto nameOf = [this](qint64 customer) {
        const json::object *c = find("customers", customer);
        return c ? Json::text(*c, "full_name").toStdString() : std::string();
    };
    // Each customer's balance of one account journal, by customer id.
    const auto accountBalances = [this, scoped](const RecordedRequest &req, const char *journal) {
        // Money in adds and any other direction subtracts, so 200 in and 50 out leave 150. The map
        // is ordered by customer id, which also sets the order of the rows built from it. Entries
        // without a customer id gather under 0.
        std::map<qint64, double> out;
        for (const auto &e : collection(journal)) {
            if (!scoped(req, e))
                continue;
            const double a = Json::number(e, "amount").value_or(0);
            out[Json::integer(e, "customer_id").value_or(0)]
                += Json::text(e, "direction") == QLatin1String("in") ? a : -a;
        }
        return out;
    };

    route(QStringLiteral("GET"), QStringLiteral("/balance"),
        [this, scoped, nameOf, accountBalances](const RecordedRequest &req, json::object &) {
            json::array depositRows, creditRows, debtRows;
            double depBalance = 0, depInterest = 0, principal = 0, interest = 0, debts = 0, collected = 0;
            double remaining = 0; // what the running contracts still owe, for the finance panel
            int running = 0;
            for (const auto &[customer, balance] : accountBalances(req, "deposit_entries")) {
                // A deposit paid back in full still owes the interest it earned.
                const double earned = depositInterest(customer);
                // The balance is rounded before the test so that a tiny remainder of
                // floating-point sums does not keep a settled deposit in the list.
                if (cents(balance) <= 0 && earned <= 0)
                    continue;
                depositRows.push_back(json::object {{"customer", nameOf(customer)}, {"balance", cents(balance)},
                    {"interest", earned}, {"total", cents(balance + earned)}});
                depBalance += balance;
                depInterest += earned;
            }
            for (const auto &[customer, balance] : accountBalances(req, "personal_entries")) {
                if (balance <= 0)
                    continue;
                debtRows.push_back(json::object {{"customer", nameOf(customer)}, {"balance", cents(balance)}});
                debts += balance;
            }
            for (const auto &c : collection("contracts")) {
                if (!c.is_object() || !scoped(req, c))
                    continue;
                if (const json::value *pays = c.get_object().if_contains("payments"); pays && pays->is_array())
                    for (const auto &p : pays->get_array())
                        collected += Json::number(p, "amount").value_or(0);
                // Pending and finished contracts stop here, so the credit rows, their totals and
                // the count cover running contracts only.
                if (!isOpen(Json::text(c, "status")))
                    continue;
                const auto [p, i] = owed(c.get_object());
                creditRows.push_back(json::object {{"customer", nameOf(Json::integer(c, "customer_id").value_or(0))},
                    {"number", Json::text(c, "number").toStdString()}, {"principal", p}, {"interest", i},
                    {"total", cents(p + i)}});
                principal += p;
                interest += i;
                remaining += p;
                ++running;
            }
            const json::object *staff = staffFor(req);
            const double cash = staff ? drawerAt(branchScope(req, *staff), QDateTime::currentDateTime()) : 0;
            // What customers owe counts for the shop, while deposits with their interest and the
            // personal balances count against it. Credits of 1000, deposits of 300, personal
            // balances of 100 and 250 in the drawer give a balance of 850.
            const double depositTotal = cents(depBalance + depInterest), creditTotal = cents(principal + interest);
            return Reply::json(200,
                json::object {{"data",
                    json::object {{"date", DemoServer::today().toString(QStringLiteral("dd.MM.yyyy")).toStdString()},
                        {"balance", cents(creditTotal - depositTotal - debts + cash)},
                        {"deposits",
                            json::object {{"grand_total", depositTotal}, {"total_balance", cents(depBalance)},
                                {"total_interest", cents(depInterest)}, {"rows", depositRows}}},
                        {"credits",
                            json::object {{"grand_total", creditTotal}, {"total_principal", cents(principal)},
                                {"total_interest", cents(interest)}, {"count", running},
                                {"remaining", cents(remaining)}, {"rows", creditRows}}},
                        {"debts", json::object {{"grand_total", cents(debts)}, {"rows", debtRows}}},
                        {"cash", json::object {{"balance", cash}}}}}});
        });

    // One pass over the contracts and both journals fills the sums and lines per customer. With
    // `customer_id` the answer is that customer's dated statement with a running balance; without
    // it, one summary row per customer and the totals.
    route(QStringLiteral("GET"), QStringLiteral("/reports/settlement"),
        [this, scoped, period, within, nameOf](const RecordedRequest &req, json::object &) {
            const auto range = period(req);
            const QString asked = req.queryValue(QStringLiteral("customer_id"));
            struct Line
            {
                // A debit is money that went to the customer and a credit is money that came from
                // them; each line carries its amount on one side and 0 on the other.
                QDate day;
                std::string type, label;
                double debit = 0, credit = 0;
            };
            struct Sums
            {
                // The issued, paid, deposit and personal sums cover the period only, whereas
                // `debt` and `penalty` are the contracts' present figures whatever period is asked
                // for.
                double issued = 0, paid = 0, depIn = 0, depOut = 0, perIn = 0, perOut = 0, debt = 0, penalty = 0;
                std::vector<Line> lines;
            };
            std::map<qint64, Sums> by;
            for (const auto &c : collection("contracts")) {
                if (!c.is_object() || !scoped(req, c))
                    continue;
                Sums &s = by[Json::integer(c, "customer_id").value_or(0)];
                const QString number = Json::text(c, "number");
                const QDate start = issuedOn(c.get_object());
                // A pending contract has not been counted as paid out, so it adds no issued
                // amount. The start date decides only this line: payments on a contract issued
                // before the period are still picked up below.
                if (Json::text(c, "status") != QLatin1String("pending") && within(start, range)) {
                    const double amount = Json::number(c, "credit_amount").value_or(0);
                    s.issued += amount;
                    s.lines.push_back({start, "credit", ("Kredit verildi · " + number).toStdString(), amount, 0});
                }
                if (const json::value *pays = c.get_object().if_contains("payments"); pays && pays->is_array())
                    for (const auto &p : pays->get_array()) {
                        const QDate paid = dayOf(Json::text(p, "paid_at"));
                        if (!within(paid, range))
                            continue;
                        const double amount = Json::number(p, "amount").value_or(0);
                        s.paid += amount;
                        s.lines.push_back({paid, "payment",
                            (Json::text(p, "type_label", QStringLiteral("Ödəniş")) + QStringLiteral(" · ") + number)
                                .toStdString(),
                            0, amount});
                    }
                // Not tied to the period, so a customer with a running contract shows its debt
                // even when nothing moved between the two dates.
                if (isOpen(Json::text(c, "status"))) {
                    s.debt += Json::number(c, "remaining_debt").value_or(0);
                    s.penalty += Json::number(c, "penalty_amount").value_or(0);
                }
            }
            // The flag tells the two journals apart, letting one loop serve both: true sends
            // amounts to the deposit sums, false to the personal ones.
            for (const auto &[journal, deposit] : {std::pair {"deposit_entries", true}, {"personal_entries", false}})
                for (const auto &e : collection(journal)) {
                    const QDate day = dayOf(Json::text(e, "occurred_at"));
                    if (!scoped(req, e) || !within(day, range))
                        continue;
                    Sums &s = by[Json::integer(e, "customer_id").value_or(0)];
                    const double a = Json::number(e, "amount").value_or(0);
                    // Money in is the customer's credit and money out their debit. A deposit of
                    // 200 therefore moves the statement's running balance by -200, meaning the
                    // shop owes the customer that much.
                    const bool in = Json::text(e, "direction") == QLatin1String("in");
                    (deposit ? (in ? s.depIn : s.depOut) : (in ? s.perIn : s.perOut)) += a;
                    s.lines.push_back({day, deposit ? "deposit" : "personal", Json::text(e, "label").toStdString(),
                        in ? 0 : a, in ? a : 0});
                }

            if (!asked.isEmpty()) {
                // Text that is not a number becomes id 0 and is looked up like any other id.
                const qint64 id = asked.toLongLong();
                const json::object *cu = find("customers", id);
                if (!cu)
                    return message(404, QStringLiteral("Müştəri tapılmadı."));
                // A customer who exists but has no records in scope gets an empty `Sums` here, so
                // the statement comes back with no rows and zero totals instead of an error.
                Sums s = by[id];
                // The lines were gathered contract by contract and then journal by journal, so
                // they need sorting before the running balance is built. A stable sort keeps that
                // gathering order within a day, which leaves a loan ahead of a payment made on it
                // the same day.
                std::stable_sort(
                    s.lines.begin(), s.lines.end(), [](const Line &a, const Line &b) { return a.day < b.day; });
                json::array rows;
                double running = 0, debit = 0, credit = 0;
                for (const Line &l : s.lines) {
                    // 500 lent and then 200 paid give balances of 500 and 300. The unrounded sum
                    // is carried on and only the shown figure is rounded, so rounding does not
                    // build up from line to line.
                    running += l.debit - l.credit;
                    debit += l.debit;
                    credit += l.credit;
                    rows.push_back(json::object {{"date", l.day.toString(Qt::ISODate).toStdString()}, {"type", l.type},
                        {"label", l.label}, {"debit", cents(l.debit)}, {"credit", cents(l.credit)},
                        {"balance", cents(running)}});
                }
                return Reply::json(200,
                    json::object {{"data",
                        json::object {{"customer",
                                          json::object {{"name", Json::text(*cu, "full_name").toStdString()},
                                              {"phone", Json::text(*cu, "phone").toStdString()}}},
                            {"rows", rows},
                            {"totals",
                                json::object {{"debit", cents(debit)}, {"credit", cents(credit)},
                                    {"net", cents(debit - credit)}, {"remaining_debt", cents(s.debt)},
                                    {"penalty", cents(s.penalty)}}}}}});
            }

            json::array rows;
            double issued = 0, paid = 0, debt = 0, penalty = 0;
            for (const auto &[id, s] : by) {
                // A customer with no movement in the period is still listed while a debt remains.
                if (s.lines.empty() && s.debt == 0)
                    continue;
                rows.push_back(json::object {{"customer_id", id}, {"customer", nameOf(id)},
                    {"credit_issued", cents(s.issued)}, {"payments_received", cents(s.paid)},
                    {"deposit_in", cents(s.depIn)}, {"deposit_out", cents(s.depOut)}, {"personal_in", cents(s.perIn)},
                    {"personal_out", cents(s.perOut)}, {"remaining_debt", cents(s.debt)},
                    {"penalty", cents(s.penalty)}});
                issued += s.issued;
                paid += s.paid;
                debt += s.debt;
                penalty += s.penalty;
            }
            return Reply::json(200,
                json::object {{"data",
                    json::object {{"rows", rows},
                        {"totals",
                            json::object {{"credit_issued", cents(issued)}, {"payments_received", cents(paid)},
                                {"remaining_debt", cents(debt)}, {"penalty", cents(penalty)}}}}}});
        });

    // Other income: the desk's receipts of that kind in the period, the same
    // movements the cash desk and its report list.
    route(QStringLiteral("GET"), QStringLiteral("/reports/income"),
        [this, period](const RecordedRequest &req, json::object &staff) {
            const auto range = period(req);
            json::array rows;
            QMap<QString, double> months;
            double total = 0;
            for (const auto &m : cashMovements(branchScope(req, staff))) {
                // The moment is turned into local time before its date is taken: at UTC+4,
                // "2024-05-31T21:30:00Z" counts on 2024-06-01, and so in June's total.
                const QDate day = QDateTime::fromString(Json::text(m, "occurred_at"), Qt::ISODate).toLocalTime().date();
                if (Json::text(m, "source") != QLatin1String("other_income") || day < range.first || day > range.second)
                    continue;
                const double amount = Json::number(m, "amount").value_or(0);
                rows.push_back(json::object {{"date", day.toString(Qt::ISODate).toStdString()}, {"amount", amount},
                    {"reference", Json::text(m, "reference").toStdString()},
                    {"notes", Json::text(m, "notes").toStdString()}, {"user", Json::text(m, "user").toStdString()}});
                // QMap keeps its keys sorted, and "yyyy-MM" sorts as text in calendar order, so
                // `by_month` runs from the oldest month to the newest.
                months[day.toString(QStringLiteral("yyyy-MM"))] += amount;
                total += amount;
            }
            // Relies on `cashMovements` listing the oldest movement first; a change of order there
            // would turn this list round too.
            std::reverse(rows.begin(), rows.end()); // newest first
            json::array byMonth;
            for (auto it = months.cbegin(); it != months.cend(); ++it)
                byMonth.push_back(json::object {{"month", it.key().toStdString()}, {"total", cents(it.value())}});
            const qint64 count = qint64(rows.size());
            return Reply::json(200,
                json::object {{"data",
                    json::object {{"total", cents(total)}, {"count", count}, {"by_month", byMonth}, {"rows", rows}}}});
        });

    // The late fees of a period: for each contract what was owed before it,
    // what accrued, was collected and written off in it, and what is owed at
    // its end. The fee owed at a day depends on that day alone.
    route(QStringLiteral("GET"), QStringLiteral("/reports/penalty"),
        [this, scoped, period, nameOf](const RecordedRequest &req, json::object &) {
            const auto range = period(req);
            // Opening figures are taken at the end of the day before the period, so a fee accruing
            // on the first day counts as accrued in it. For a period from 2024-05-01 this is
            // 2024-04-30.
            const QDate before = range.first.addDays(-1);
            json::array rows;
            double opening = 0, accrued = 0, collected = 0, writtenOff = 0, closing = 0;
            for (const auto &cv : collection("contracts")) {
                if (!cv.is_object() || !scoped(req, cv))
                    continue;
                const json::object &c = cv.as_object();
                const double rate = Json::number(c, "daily_penalty_rate").value_or(0);
                // An invalid date here means the fees have no end day, and the code below tests
                // for that before comparing with it.
                const QDate until = feesUntil(c);
                // Accrued by a day: each instalment up to its payment (or the fees' end).
                const auto accruedBy = [&](const QDate &day) {
                    double sum = 0;
                    for (const auto &row : c.at("schedules").as_array()) {
                        QDate end = Json::isTrue(row, "is_paid") ? dayOf(Json::text(row, "paid_at")) : until;
                        // An instalment paid after `day`, or not paid by then, is counted up to
                        // `day` itself, but not past the end of the fees. One paid on 10 May thus
                        // accrues up to 5 May when asked about 5 May, and up to 10 May when asked
                        // about 20 May. This keeps past figures the same after later payments.
                        if (!end.isValid() || end > day)
                            end = until.isValid() ? std::min(day, until) : day;
                        sum += feeAccrued(row, rate, end);
                    }
                    return cents(sum);
                };
                // Collected (or written off) in a span of days, from what each payment went to.
                const auto settledIn = [&](const QDate &from, const QDate &to, bool waived) {
                    // Only the parts of a payment marked with the wanted key count, not its whole
                    // amount. If 100 was paid and its `taken` list holds 15 under `fee_paid` and 5
                    // under `fee_waived`, this gives 15 or 5 depending on `waived`.
                    double sum = 0;
                    for (const auto &p : c.at("payments").as_array()) {
                        const QDate paid = dayOf(Json::text(p, "paid_at"));
                        if (!paid.isValid() || paid < from || paid > to)
                            continue;
                        if (const json::value *taken = Json::get(p, "taken"); taken && taken->is_array())
                            for (const auto &t : taken->as_array()) {
                                const QString key = Json::text(t, "key");
                                if (key == QLatin1String(waived ? "fee_waived" : "fee_paid"))
                                    sum += Json::number(t, "amount").value_or(0);
                            }
                    }
                    return cents(sum);
                };
                // Stands for the beginning of time in the spans below; payments dated before it
                // would not be counted.
                const QDate ever(2000, 1, 1);
                // The sale of an auctioned pledge settles the contract: the fees
                // it still owed then are written off on the day of the auction.
                double soldOff = 0;
                // With 50 accrued by the auction, 20 collected and 5 waived, 25 is written off.
                // The clamp keeps the write-off from going negative when more was settled than
                // accrued.
                if (Json::text(c, "status") == QLatin1String("auctioned") && until.isValid())
                    soldOff = std::max(
                        0.0, cents(accruedBy(until) - settledIn(ever, until, false) - settledIn(ever, until, true)));
                // Adds the auction's write-off to the waived fees only if the span holds the
                // auction day, so it counts in one period and then lowers the opening figure of
                // later ones.
                const auto writtenOffIn = [&](const QDate &from, const QDate &to) {
                    return cents(settledIn(from, to, true) + (until >= from && until <= to ? soldOff : 0));
                };
                const double open
                    = cents(accruedBy(before) - settledIn(ever, before, false) - writtenOffIn(ever, before));
                // The growth is the difference of two running totals, not a separate count over
                // the period, so the accruals of adjoining periods join without gap or overlap.
                const double grew = cents(accruedBy(range.second) - accruedBy(before));
                const double got = settledIn(range.first, range.second, false);
                const double lost = writtenOffIn(range.first, range.second);
                // The closing figure follows from the other four, so each row adds up: opening 10,
                // accrued 5, collected 8 and written off 2 leave 5. The same sum at the next day's
                // start should give that period's opening.
                const double close = cents(open + grew - got - lost);
                // Contracts with no fee owed before the period and none moving in it are left out.
                // The test can compare with 0 exactly because all four values are already rounded.
                if (open == 0 && grew == 0 && got == 0 && lost == 0)
                    continue;
                // `overdue_days` is the contract's stored figure, not one worked out for the end
                // of the period.
                rows.push_back(json::object {{"customer", nameOf(Json::integer(c, "customer_id").value_or(0))},
                    {"number", Json::text(c, "number").toStdString()}, {"daily_rate", rate},
                    {"overdue_days", Json::integer(c, "overdue_days").value_or(0)}, {"opening", open},
                    {"accrued", grew}, {"collected", got}, {"written_off", lost}, {"closing", close}});
                opening += open;
                accrued += grew;
                collected += got;
                writtenOff += lost;
                closing += close;
            }
            return Reply::json(200,
                json::object {{"data",
                    json::object {{"rows", rows},
                        {"totals",
                            json::object {{"opening", cents(opening)}, {"accrued", cents(accrued)},
                                {"collected", cents(collected)}, {"written_off", cents(writtenOff)},
                                {"closing", cents(closing)}}}}}});
        });
}
