/*
 * Turns contract JSON into typed rows and totals in two independent passes: one over a schedule
 * list handed in beside its contract, the other over the contract's own `schedules`. Column sums
 * are built from the rows, while the paid, penalty and remaining figures are taken from the
 * contract as stated.
 */
#include "contract_figures.h"

#include <algorithm>
#include <cmath>

ScheduleTable ScheduleTable::from(const json::value &schedules, const json::value &contract)
{
    ScheduleTable t;
    if (schedules.is_array()) {
        int position = 0;
        for (const json::value &e : schedules.as_array()) {
            Row r;
            r.position = ++position;
            r.dueDate = Json::text(e, "due_date");
            r.amount = Json::amount(e, "amount");
            r.principal = Json::amount(e, "principal");
            r.interest = Json::amount(e, "interest_amount"); // never `interest`
            r.balance = Json::amount(e, "remaining_balance");
            r.paid = Json::isTrue(e, "is_paid");
            t.sumAmount += r.amount;
            t.sumPrincipal += r.principal;
            t.sumInterest += r.interest;
            t.rows.append(r);
        }
    }
    t.totalPaid = Json::amount(contract, "total_paid");
    if (const double p = Json::amount(contract, "penalty_amount"); p > 0)
        t.penalty = p;
    // A current_debt of 0 is still a number and is kept; remaining_debt is read only when there is
    // no number at all.
    if (auto d = Json::number(contract, "current_debt"))
        t.remaining = *d;
    else
        t.remaining = Json::amount(contract, "remaining_debt");
    return t;
}

std::optional<PenaltyBreakdown> PenaltyBreakdown::from(const json::value &contract)
{
    PenaltyBreakdown b;
    b.dailyRate = Json::amount(contract, "daily_penalty_rate");
    // Written as a negation so that a NaN rate is refused too.
    if (!(b.dailyRate > 0))
        return std::nullopt;
    if (const json::value *list = Json::get(contract, "schedules"); list && list->is_array()) {
        int position = 0;
        for (const json::value &e : list->as_array()) {
            // Counted before the skip below: if only the third instalment is late, its row still
            // says 3.
            ++position;
            const double raw = Json::amount(e, "penalty_days");
            // Clamped before the cast, because converting a double outside int's range is
            // undefined. 4.9 days become 4, and a non-finite value counts as none.
            const int days = std::isfinite(raw) ? int(std::trunc(std::clamp(raw, -1e9, 1e9))) : 0;
            if (days < 1)
                continue;
            Row r;
            r.position = position;
            r.dueDate = Json::text(e, "due_date");
            r.days = days;
            r.fee = Json::amount(e, "penalty_amount");
            r.paid = Json::isTrue(e, "is_paid");
            // With three grace days, rows of 2 and 5 days with fees of 10 and 25 total 25, yet
            // both stay listed.
            if (r.charged())
                b.total += r.fee;
            b.rows.append(r);
        }
    }
    if (b.rows.isEmpty())
        return std::nullopt;
    return b;
}
