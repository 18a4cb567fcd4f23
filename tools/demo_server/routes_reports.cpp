// The demo pawnshop's reports: the financial report of a period with its PDF,
// and the five pawn reports, all computed from the contracts, their payments
// and schedules and the expenses held in memory.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDate>
#include <QMap>
#include <algorithm>

namespace {

double cents(double v) { return LoanMath::r2(v); }

// The day of a date or timestamp text ("2026-05-10", "2026-05-10 11:20:00", ISO).
QDate dayOf(const QString &text) { return QDate::fromString(text.left(10), Qt::ISODate); }


// What a payment earned: all of it but the principal it paid back.
double earned(const json::value &payment)
{
    // Adds up the principal_paid entries of "taken" and subtracts them from the amount. A payment
    // of 120 that put 80 towards principal and 40 towards interest earned 40. Without a "taken"
    // list nothing is subtracted, and the whole amount counts as earned.
    double principal = 0;
    if (const json::value *taken = Json::get(payment, "taken"); taken && taken->is_array())
        for (const json::value &t : taken->as_array())
            if (Json::text(t, "key") == QLatin1String("principal_paid"))
                principal += Json::number(t, "amount").value_or(0);
    return Json::number(payment, "amount").value_or(0) - principal;
}

} // namespace

// The helpers defined first are shared by all three routes. The handlers capture them by value,
// since they run long after this method has returned and its locals are gone.
void DemoServer::installReportRoutes()
{
    // The contracts of the request's branch (all of them without one).
    const auto contractsOf = [this](const RecordedRequest &req, const json::object &staff) {
        // Holds pointers into the stored contracts and copies nothing, so the result is good only
        // while the contracts collection stays unchanged; the reports below only read it.
        std::vector<const json::object *> out;
        const std::optional<qint64> scope = branchScope(req, staff);
        for (const auto &c : collection("contracts"))
            if (c.is_object() && inScope(scope, c))
                out.push_back(&c.get_object());
        return out;
    };
    // Returns a copy, or an empty object when the customer isn't found, so a report still lists a
    // contract whose customer is missing.
    const auto customerOf = [this](const json::object &c) {
        const json::object *cu = find("customers", Json::integer(c, "customer_id").value_or(0));
        return cu ? *cu : json::object {};
    };
    // The end is settled first because the default start depends on it: a missing or unreadable
    // `to` becomes today, and a missing `from` becomes the first of that end's month. Only
    // to=2026-05-10 gives 2026-05-01 to 2026-05-10. A start after the end isn't swapped; such a
    // period simply contains no day.
    const auto period = [](const RecordedRequest &req) {
        QDate from = QDate::fromString(req.queryValue(QStringLiteral("from")), Qt::ISODate);
        QDate to = QDate::fromString(req.queryValue(QStringLiteral("to")), Qt::ISODate);
        const QDate today = DemoServer::today();
        if (!to.isValid())
            to = today;
        if (!from.isValid())
            from = QDate(to.year(), to.month(), 1);
        return std::pair {from, to};
    };
    // Both end days belong to the period, and an invalid date is never inside it, so records
    // without a readable date drop out of the period sums.
    const auto within
        = [](const QDate &d, const std::pair<QDate, QDate> &p) { return d.isValid() && d >= p.first && d <= p.second; };

    // The financial report of a period.
    const auto financial = [=, this](const RecordedRequest &req, const json::object &staff) {
        const auto range = period(req);
        // The status counts and the pledge value describe the branch's contracts as they stand
        // now, whatever the period; only the loans issued, the payments and the expenses are
        // limited to it.
        int active = 0, overdue = 0, closed = 0;
        double issued = 0, collected = 0, income = 0, pledges = 0;
        QMap<QString, double> byType;
        QList<std::pair<QString, json::object>> operations;
        const auto contracts = contractsOf(req, staff);
        for (const json::object *c : contracts) {
            const QString status = Json::text(*c, "status");
            // The contracts of each of these statuses, as the dashboard's status chart counts them.
            active += status == QLatin1String("active");
            overdue += status == QLatin1String("overdue");
            closed += status == QLatin1String("closed");
            const std::string customer = Json::text(customerOf(*c), "full_name").toStdString();
            // Pledge value is summed only for contracts whose status counts as open.
            if (DemoServer::isOpenStatus(status))
                if (const json::value *ps = c->if_contains("pledges"); ps && ps->is_array())
                    for (const auto &p : ps->get_array())
                        pledges += pledgeValue(p);
            // A loan counts on the day it left the drawer; one awaiting approval has not.
            if (const QDate start = issuedOn(*c); status != QLatin1String("pending") && within(start, range)) {
                const double credit = Json::number(*c, "credit_amount").value_or(0);
                issued += credit;
                // The first member of each pair is only the sort key for the list of operations;
                // the JSON object beside it is what the reply shows.
                operations.append({start.toString(Qt::ISODate),
                    json::object {{"in", false}, {"type", "Kredit verilişi"},
                        {"contract", Json::text(*c, "number").toStdString()}, {"received_by", ""},
                        {"date", start.toString(Qt::ISODate).toStdString()}, {"customer", customer},
                        {"amount", credit}}});
            }
            if (const json::value *pays = c->if_contains("payments"); pays && pays->is_array())
                for (const auto &p : pays->get_array()) {
                    const QString paidAt = Json::text(p, "paid_at");
                    if (!within(dayOf(paidAt), range))
                        continue;
                    const double amount = Json::number(p, "amount").value_or(0);
                    collected += amount;
                    // The label stored with the payment is used for grouping, with the bare type
                    // in its place when there is none.
                    const QString label = Json::text(p, "type_label", Json::text(p, "type"));
                    byType[label] += amount;
                    // The service income: interest, fees and charges, not the principal paid back.
                    income += earned(p);
                    // The sort key keeps the full time, while the date shown loses its seconds:
                    // "2026-05-10 11:20:00" becomes "2026-05-10 11:20".
                    operations.append({paidAt,
                        json::object {{"in", true}, {"type", label.toStdString()},
                            {"contract", Json::text(*c, "number").toStdString()},
                            {"received_by", Json::text(p, "user").toStdString()},
                            {"date", paidAt.left(16).toStdString()}, {"customer", customer}, {"amount", amount}}});
                }
        }
        double expenses = 0;
        QMap<QString, std::pair<int, double>> categories;
        const std::optional<qint64> scope = branchScope(req, staff);
        // Expenses follow the same branch and period as the contracts, so that subtracting them
        // from the income compares like with like.
        for (const auto &e : collection("expenses")) {
            if (!inScope(scope, e) || !within(dayOf(Json::text(e, "spent_at")), range))
                continue;
            const double a = Json::number(e, "amount").value_or(0);
            expenses += a;
            // A category seen for the first time starts at a count of 0 and a sum of 0.
            auto &cat = categories[Json::text(e, "category_label", Json::text(e, "category"))];
            cat.first += 1;
            cat.second += a;
        }
        // Newest first, compared as text. On the same day a payment comes before a loan:
        // "2026-05-10 11:20:00" is greater than the bare "2026-05-10". Equal keys keep the order
        // in which they were added.
        std::stable_sort(
            operations.begin(), operations.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        json::array types, ops, cats;
        // QMap runs through its keys in order, so the types, and the categories below, come out
        // sorted by label.
        for (auto it = byType.cbegin(); it != byType.cend(); ++it)
            types.push_back(json::object {{"label", it.key().toStdString()}, {"sum", cents(it.value())}});
        for (auto &op : operations)
            ops.push_back(std::move(op.second));
        for (auto it = categories.cbegin(); it != categories.cend(); ++it)
            cats.push_back(json::object {
                {"label", it.key().toStdString()}, {"count", it.value().first}, {"sum", cents(it.value().second)}});
        // Rounded before use, so the income shown and the one inside net_profit are the same
        // number.
        income = cents(income);
        // Profit counts what was earned, cash flow what moved. With 500 collected, 120 of it
        // income, 300 issued and 50 of expenses, net_profit is 120 - 50 = 70 and cash_flow is 500
        // - 300 - 50 = 150. contracts_count covers all the branch's contracts, including those
        // with nothing in the period.
        return json::object {
            {"summary",
                json::object {{"active", active}, {"overdue", overdue}, {"closed", closed}, {"by_type", types},
                    {"credit_issued", cents(issued)}, {"payments_total", cents(collected)},
                    {"pledge_value", cents(pledges)}, {"contracts_count", qint64(contracts.size())}}},
            {"finance",
                json::object {{"net_profit", cents(income - expenses)},
                    {"cash_flow", cents(collected - issued - expenses)}, {"income", income},
                    {"expenses", cents(expenses)}, {"collected", cents(collected)}, {"credit_issued", cents(issued)},
                    {"expenses_by_category", cats}}},
            {"operations", ops}};
    };

    route(QStringLiteral("GET"), QStringLiteral("/reports"),
        [financial](const RecordedRequest &req, json::object &staff) { return Reply::json(200, financial(req, staff)); });

    route(QStringLiteral("GET"), QStringLiteral("/reports/pdf"),
        [financial, period](const RecordedRequest &req, json::object &staff) {
            // Runs the same calculation as /reports, so the PDF and the screen show the same
            // figures for the same request. The period is worked out again only to print its
            // dates.
            const json::value report = financial(req, staff);
            const auto range = period(req);
            // Formats one figure with two decimals, so 1234.5 prints as "1234.50 AZN". The section
            // is dereferenced unchecked, so it must be one that financial always fills: "summary"
            // or "finance". A wrong key within it prints 0.00.
            const auto line = [&](const char *label, std::string_view section, std::string_view key) {
                return QString::fromUtf8(label)
                    + QString::number(Json::number(*Json::get(report, section), key).value_or(0), 'f', 2)
                    + QStringLiteral(" AZN");
            };
            const QStringList lines {QStringLiteral("Varnel Rorozuv - demo"),
                QStringLiteral("Dovr: ") + range.first.toString(Qt::ISODate) + QStringLiteral(" - ")
                    + range.second.toString(Qt::ISODate),
                line("Verilmis kredit: ", "summary", "credit_issued"),
                line("Yigilmis odenis: ", "summary", "payments_total"),
                line("Girov deyeri: ", "summary", "pledge_value"), line("Xidmet geliri: ", "finance", "income"),
                line("Xercler: ", "finance", "expenses"), line("Menfeet / Zerer: ", "finance", "net_profit")};
            return Reply::raw(200, documentPdf(QStringLiteral("Maliyye hesabati"), lines), "application/pdf");
        });

    // `type` picks the report, and each branch returns its own shape of reply. Only "movement"
    // uses the period of the request; the others show the contracts as they stand today.
    route(QStringLiteral("GET"), QStringLiteral("/reports/rorozuv"),
        [=, this](const RecordedRequest &req, json::object &staff) {
            const QString type = req.queryValue(QStringLiteral("type"));
            const QDate today = DemoServer::today();
            const auto contracts = contractsOf(req, staff);
            json::array rows;
            if (type == QLatin1String("overdue_interest")) {
                double debt = 0, penalty = 0, total = 0;
                for (const json::object *c : contracts) {
                    // Goes by the stored status alone; the overdue days are shown but don't decide
                    // which contracts are listed.
                    if (Json::text(*c, "status") != QLatin1String("overdue"))
                        continue;
                    const json::object cu = customerOf(*c);
                    rows.push_back(json::object {{"contract_id", Json::integer(*c, "id").value_or(0)},
                        {"customer", Json::text(cu, "full_name").toStdString()},
                        {"number", Json::text(*c, "number").toStdString()},
                        {"end_date", Json::text(*c, "end_date").toStdString()},
                        {"daily_rate", Json::number(*c, "daily_penalty_rate").value_or(0)},
                        {"penalty", Json::number(*c, "penalty_amount").value_or(0)},
                        {"total_debt", Json::number(*c, "current_debt").value_or(0)},
                        {"overdue_days", Json::integer(*c, "overdue_days").value_or(0)}});
                    // The total "debt" adds up remaining_debt, which the rows don't show; their
                    // total_debt is current_debt and adds up to "total".
                    debt += Json::number(*c, "remaining_debt").value_or(0);
                    penalty += Json::number(*c, "penalty_amount").value_or(0);
                    total += Json::number(*c, "current_debt").value_or(0);
                }
                return Reply::json(200,
                    json::object {{"data", rows},
                        {"totals",
                            json::object {
                                {"debt", cents(debt)}, {"penalty", cents(penalty)}, {"total", cents(total)}}}});
            }
            if (type == QLatin1String("overdue_schedule")) {
                double principal = 0, interest = 0;
                for (const json::object *c : contracts) {
                    // Takes in every open contract and not just those with the overdue status,
                    // because here the unpaid instalments decide.
                    if (!DemoServer::isOpenStatus(Json::text(*c, "status")))
                        continue;
                    int count = 0;
                    QDate earliest;
                    double p = 0, i = 0;
                    if (const json::value *ss = c->if_contains("schedules"); ss && ss->is_array())
                        for (const auto &s : ss->get_array()) {
                            const QDate due = dayOf(Json::text(s, "due_date"));
                            // An instalment due today isn't late yet: on 10 May one due on the 9th
                            // counts and one due on the 10th doesn't. Instalments without a
                            // readable due date are skipped.
                            if (Json::isTrue(s, "is_paid") || !due.isValid() || due >= today)
                                continue;
                            ++count;
                            if (!earliest.isValid() || due < earliest)
                                earliest = due;
                            // What the instalment still owes, not what it was.
                            p += std::max(0.0,
                                Json::number(s, "principal").value_or(0) - Json::number(s, "principal_paid").value_or(0));
                            // Limited to zero for each instalment, so that one paid beyond its
                            // interest can't reduce what others owe: 20 with 25 paid adds 0, not
                            // -5.
                            i += std::max(0.0,
                                Json::number(s, "interest_amount").value_or(0)
                                    - Json::number(s, "interest_paid").value_or(0));
                        }
                    // Leaves out contracts with nothing late. It also ensures that earliest is a
                    // valid date when the row formats it and counts the days from it.
                    if (count == 0)
                        continue;
                    rows.push_back(json::object {{"contract_id", Json::integer(*c, "id").value_or(0)},
                        {"customer", Json::text(customerOf(*c), "full_name").toStdString()},
                        {"number", Json::text(*c, "number").toStdString()}, {"overdue_count", count},
                        {"earliest_due", earliest.toString(Qt::ISODate).toStdString()}, {"principal", cents(p)},
                        {"interest", cents(i)}, {"overdue_days", earliest.daysTo(today)}});
                    // The unrounded sums go into the totals, which are rounded once at the end, so
                    // rounding in the rows doesn't build up.
                    principal += p;
                    interest += i;
                }
                return Reply::json(200,
                    json::object {{"data", rows},
                        {"totals",
                            json::object {{"principal", cents(principal)}, {"interest", cents(interest)},
                                {"total", cents(principal + interest)}}}});
            }
            if (type == QLatin1String("movement")) {
                const auto range = period(req);
                int issuedCount = 0, paymentsCount = 0, closedCount = 0;
                double issuedSum = 0, paymentsSum = 0;
                QMap<QString, std::pair<int, double>> byType;
                for (const json::object *c : contracts) {
                    // Counts a loan by the same rule as the financial report, so issued_sum here
                    // agrees with credit_issued there for the same period.
                    if (Json::text(*c, "status") != QLatin1String("pending") && within(issuedOn(*c), range)) {
                        ++issuedCount;
                        issuedSum += Json::number(*c, "credit_amount").value_or(0);
                    }
                    // The day of the contract's latest payment, which this report takes as the day
                    // it was closed.
                    QDate last;
                    if (const json::value *pays = c->if_contains("payments"); pays && pays->is_array())
                        for (const auto &p : pays->get_array()) {
                            const QDate paid = dayOf(Json::text(p, "paid_at"));
                            // Must come before the period check below: the latest payment is
                            // sought among all of them, not just those in the period. Otherwise a
                            // contract paid in April and closed in May would also count as closed
                            // in April.
                            if (paid.isValid() && (!last.isValid() || paid > last))
                                last = paid;
                            if (!within(paid, range))
                                continue;
                            ++paymentsCount;
                            const double a = Json::number(p, "amount").value_or(0);
                            paymentsSum += a;
                            // Count and sum are kept together for each label, both starting from
                            // 0.
                            auto &t = byType[Json::text(p, "type_label", Json::text(p, "type"))];
                            t.first += 1;
                            t.second += a;
                        }
                    // A closed contract without any dated payment has no valid last day, so it
                    // isn't counted in any period.
                    if (Json::text(*c, "status") == QLatin1String("closed") && within(last, range))
                        ++closedCount;
                }
                json::array types;
                for (auto it = byType.cbegin(); it != byType.cend(); ++it)
                    types.push_back(json::object {{"label", it.key().toStdString()}, {"count", it.value().first},
                        {"sum", cents(it.value().second)}});
                return Reply::json(200,
                    json::object {{"data",
                        json::object {{"from", range.first.toString(Qt::ISODate).toStdString()},
                            {"to", range.second.toString(Qt::ISODate).toStdString()}, {"issued_count", issuedCount},
                            {"issued_sum", cents(issuedSum)}, {"payments_count", paymentsCount},
                            {"payments_sum", cents(paymentsSum)}, {"closed_count", closedCount}, {"by_type", types}}}});
            }
            if (type == QLatin1String("closed")) {
                for (const json::object *c : contracts) {
                    const QString status = Json::text(*c, "status");
                    // Auctioned contracts are listed together with the closed ones, and the status
                    // in each row tells them apart.
                    if (status != QLatin1String("closed") && status != QLatin1String("auctioned"))
                        continue;
                    // Each status keeps its date under its own key. Ten characters leave just the
                    // day: "2026-05-10 11:20:00" becomes "2026-05-10".
                    const QString closedAt
                        = Json::text(*c, status == QLatin1String("closed") ? "closed_at" : "auctioned_at").left(10);
                    const json::object cu = customerOf(*c);
                    rows.push_back(json::object {{"contract_id", Json::integer(*c, "id").value_or(0)},
                        {"customer", Json::text(cu, "full_name").toStdString()},
                        {"number", Json::text(*c, "number").toStdString()},
                        {"credit_amount", Json::number(*c, "credit_amount").value_or(0)},
                        {"phone", Json::text(cu, "phone").toStdString()}, {"closed_at", closedAt.toStdString()},
                        {"status", status.toStdString()}});
                }
                return Reply::json(200, json::object {{"data", rows}});
            }
            if (type == QLatin1String("pledges")) {
                int count = 0;
                double weight = 0, value = 0;
                for (const json::object *c : contracts) {
                    // Only pledges of open contracts are listed, the same condition the financial
                    // report uses for its pledge value.
                    if (!DemoServer::isOpenStatus(Json::text(*c, "status")))
                        continue;
                    const std::string customer = Json::text(customerOf(*c), "full_name").toStdString();
                    if (const json::value *ps = c->if_contains("pledges"); ps && ps->is_array())
                        for (const auto &p : ps->get_array()) {
                            // A pledge without a quantity counts as one piece, while a missing
                            // weight shows as 0.
                            json::object row {{"type", Json::text(p, "type").toStdString()},
                                {"category", Json::text(p, "category").toStdString()},
                                {"condition", Json::text(p, "condition").toStdString()},
                                {"net_weight", Json::number(p, "net_weight").value_or(0)},
                                {"quantity", Json::integer(p, "quantity").value_or(1)},
                                {"contract", Json::text(*c, "number").toStdString()}, {"customer", customer},
                                {"value", pledgeValue(p)}};
                            // The key is added only when the pledge has a karat, so other rows
                            // don't carry an empty one.
                            if (const QString karat = Json::text(p, "karat"); !karat.isEmpty())
                                row["karat"] = karat.toStdString();
                            rows.push_back(std::move(row));
                            // Counts rows, not pieces: a pledge with quantity 3 adds 1. The weight
                            // is likewise added as stored, without multiplying by the quantity.
                            ++count;
                            weight += Json::number(p, "net_weight").value_or(0);
                            value += pledgeValue(p);
                        }
                }
                return Reply::json(200,
                    json::object {{"data", rows},
                        {"totals",
                            json::object {{"count", count}, {"net_weight", cents(weight)}, {"value", cents(value)}}}});
            }
            // Reached when `type` is missing or matches none of the reports above.
            return message(422, QStringLiteral("Naməlum hesabat növü."));
        });
}
