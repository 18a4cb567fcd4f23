/*
 * Turns the finance panel's JSON answers into its figures, customer rows, depositor order and
 * period ranges. Answers first pass through partsOf(), which checks their shape and borrows
 * pointers into them; computeParts() then does the arithmetic on those pointers. read() and
 * readKept() copy or move the checked parts into a FinanceItems that owns its data, so figures can
 * be computed again after the answers are gone. Shape errors surface as an AppError while answers
 * are being read, and compute() on a FinanceItems checks no shapes again. The lists of contract
 * and depositor pointers refer into the arrays passed in, so those arrays must outlive them
 * unchanged.
 */
#include "finance_figures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "contract_status.h"
#include "envelope.h"
#include "errors.h"
#include "json_util.h"
#include "readers.h"

namespace {

// A null with static lifetime, so at() and atIn() can return a reference even when the key is
// missing.
const json::value nothing;

const json::value &at(const json::value &v, std::string_view key)
{
    // The result points into `v` or to `nothing`, so it must not outlive `v`. Lookups can be
    // chained without a check at each level.
    const json::value *found = Json::get(v, key);
    return found ? *found : nothing;
}

double num(const json::value &v, std::string_view key) { return lenientNumber(at(v, key)); }

// The kind of a contract's status; a status that is no text is Other.
ContractStatus::Kind statusOf(const json::value &contract)
{
    const json::value &s = at(contract, "status");
    return s.is_string() ? ContractStatus::kindOf(std::string_view(s.get_string())) : ContractStatus::Kind::Other;
}

// The text a value gives when it is not a number: a text as it is, anything
// else in its printed form ("null", "true", "[1]").
std::string textOf(const json::value &v)
{
    if (v.is_string())
        return std::string(v.get_string());
    return json::serialize(v);
}

[[noreturn]] void badShape(const char *path)
{
    // The path is the only part of the message that varies, and it tells which answer was
    // malformed.
    throw AppError(QStringLiteral("Maliyyə məlumatları oxunmadı: ") + QLatin1String(path));
}

const json::object &objectAnswer(const json::value &answer, const char *path)
{
    if (!answer.is_object())
        badShape(path);
    return answer.get_object();
}

// `data` when present, otherwise the whole answer; a map either way.
const json::object &mapOf(const json::value &answer, const char *path)
{
    // Called only for its check: the answer itself must be an object before the envelope is looked
    // into.
    objectAnswer(answer, path);
    const json::value &m = Envelope::dataOrWhole(answer);
    if (!m.is_object())
        badShape(path);
    return m.get_object();
}

// Has static lifetime because listOf() returns a reference and partsOf() keeps its address.
const json::array noRows;

// `data` as a list; an empty list when absent unless it is required.
const json::array &listOf(const json::value &answer, const char *path, bool required, bool ofMaps)
{
    objectAnswer(answer, path);
    const json::value *data = Envelope::data(answer);
    if (!data) {
        if (required)
            badShape(path);
        return noRows;
    }
    // A `data` that is present but no list is an error even where the list is optional; only its
    // absence counts as empty.
    if (!data->is_array())
        badShape(path);
    const json::array &list = data->get_array();
    if (ofMaps)
        for (const auto &e : list)
            if (!e.is_object())
                badShape(path);
    return list;
}

// The items of one set of answers, read in place.
struct Parts
{
    // Borrowed pointers: the answers or the FinanceItems they point into must stay alive and
    // unchanged while a Parts is in use.
    const json::object *balance, *dashboard, *cashSummary;
    const json::array *contracts, *goldPrices, *deposits;
    double expenseTotal, depositTotal, payments;
};

Parts partsOf(const FinanceAnswers &a)
{
    // The order of the checks below decides which path is reported when several answers are
    // malformed: with both the balance and the deposits wrong, the error names /balance.
    Parts p {};
    p.balance = &mapOf(a.balance, "/balance");
    p.dashboard = &mapOf(a.dashboard, "/dashboard");
    // The contracts are the one list that is required and must hold only objects, because
    // itemsOf() calls get_object() on its entries without checking.
    p.contracts = &listOf(a.contracts, "/contracts", true, true);
    p.goldPrices = &listOf(a.goldPrices, "/gold-prices", false, false);
    objectAnswer(a.expenses, "/expenses");
    // The total is read from the top level of the answer, beside any `data`, and the same goes for
    // `total_balance` below.
    p.expenseTotal = num(a.expenses, "total");
    p.deposits = &listOf(a.deposits, "/deposits", false, false);
    p.depositTotal = num(a.deposits, "total_balance");
    p.cashSummary = &mapOf(a.cashSummary, "/cash/summary");
    // The financial report comes without the envelope; its `summary` may be
    // left out (nothing was paid).
    const json::object &report = objectAnswer(a.report, "/reports");
    // A missing or null summary is accepted, while one of any other kind than an object is
    // rejected.
    const auto summary = report.find("summary");
    if (summary != report.end() && !summary->value().is_object() && !summary->value().is_null())
        badShape("/reports");
    p.payments = summary == report.end() ? 0 : num(summary->value(), "payments_total");
    return p;
}

const json::value &atIn(const json::object &o, std::string_view key)
{
    const auto found = o.find(key);
    return found == o.end() ? nothing : found->value();
}

// Declared ahead because compute() calls it, while its definition further down itself needs
// activeContracts() and forecast().
FinanceFigures computeParts(const Parts &items);

// The fields of a contract that the panel's figures and its portfolio read.
json::object keptContract(const json::object &c)
{
    // Together with `customer` and `pledges` below, this must name every contract key that
    // computeParts(), forecast() and customerPortfolio() read. A key left out here would look
    // missing to them and silently change the figures.
    static constexpr std::string_view fields[] = {"status", "credit_amount", "total_payable", "total_paid",
        "remaining_debt", "monthly_payment", "customer_id"};
    json::object out;
    out.reserve(std::size(fields) + 2);
    for (const std::string_view key : fields)
        if (const json::value *v = c.if_contains(key))
            out.emplace(key, *v);
    if (const json::value *customer = c.if_contains("customer")) {
        // A customer that is no object is kept as it is, so customerPortfolio() skips the contract
        // just as it would with the full record.
        if (customer->is_object()) {
            json::object kept;
            for (const std::string_view key : {std::string_view("id"), std::string_view("full_name")})
                if (const json::value *v = customer->get_object().if_contains(key))
                    kept.emplace(key, *v);
            out.emplace("customer", std::move(kept));
        } else {
            out.emplace("customer", *customer);
        }
    }
    if (const json::value *pledges = c.if_contains("pledges")) {
        if (pledges->is_array()) {
            json::array kept;
            kept.reserve(pledges->get_array().size());
            for (const json::value &p : pledges->get_array()) {
                // Entries that are no objects keep their place, so the trimmed list has as many
                // pledges as the full one.
                if (!p.is_object()) {
                    kept.push_back(p);
                    continue;
                }
                json::object pledge;
                for (const std::string_view key :
                    {std::string_view("market_value"), std::string_view("karat"), std::string_view("net_weight")})
                    if (const json::value *v = p.get_object().if_contains(key))
                        pledge.emplace(key, *v);
                kept.push_back(std::move(pledge));
            }
            out.emplace("pledges", std::move(kept));
        } else {
            out.emplace("pledges", *pledges);
        }
    }
    return out;
}

} // namespace

namespace FinanceMath {

std::optional<json::value> keptContract(const json::value &record, std::size_t)
{
    // Passed through untrimmed so that the check in listOf() still sees the bad record and rejects
    // the answer. The returned optional holds a value in both cases.
    if (!record.is_object())
        return record;
    // The leading `::` picks the helper on objects above; without it this function's own name
    // would hide that one.
    return json::value(::keptContract(record.get_object()));
}

namespace {

// `contracts` hold only the fields the panel reads already when `kept`.
FinanceItems itemsOf(const Parts &p, json::array contracts, bool kept)
{
    // Everything except `contracts` is copied out of the answers, so the result no longer depends
    // on them.
    FinanceItems items;
    items.balance = *p.balance;
    items.dashboard = *p.dashboard;
    // The panel keeps every contract of the scope for as long as it is open:
    // only the fields its figures read, not the whole listing.
    if (!kept)
        for (json::value &c : contracts)
            c = ::keptContract(c.get_object());
    items.contracts = std::move(contracts);
    items.goldPrices = *p.goldPrices;
    items.expenseTotal = p.expenseTotal;
    items.deposits = *p.deposits;
    items.depositTotal = p.depositTotal;
    items.cashSummary = *p.cashSummary;
    items.payments = p.payments;
    return items;
}

} // namespace

FinanceItems read(const FinanceAnswers &a)
{
    // The answers are const here, so the contract list is copied before itemsOf() trims the copy.
    const Parts p = partsOf(a);
    return itemsOf(p, *p.contracts, false);
}

FinanceItems readKept(FinanceAnswers &&a)
{
    // Must run before the move below: it proves that `data` exists and is a list, which the
    // unchecked dereference relies on.
    const Parts p = partsOf(a);
    // The contracts move over rather than being copied: with a long list
    // the answer and a copy of it would be held side by side.
    json::array contracts = std::move(Envelope::data(a.contracts)->get_array());
    // `p.contracts` now points at the emptied list. That is harmless only because itemsOf() takes
    // the contracts from its own argument.
    return itemsOf(p, std::move(contracts), true);
}

std::vector<const json::value *> activeContracts(const json::array &contracts)
{
    // Pointers into `contracts`, not copies; growing or changing that array makes them dangle.
    std::vector<const json::value *> active;
    active.reserve(contracts.size());
    for (const auto &c : contracts)
        if (ContractStatus::isOpen(statusOf(c)))
            active.push_back(&c);
    return active;
}

double forecast(const std::vector<const json::value *> &active, int days)
{
    double sum = 0;
    for (const json::value *c : active) {
        const double monthly = num(*c, "monthly_payment");
        // Written as a negation so that a NaN is skipped too, not only zero and negative
        // instalments.
        if (!(monthly > 0))
            continue;
        const double remaining = num(*c, "remaining_debt");
        // A contract brings in at most its remaining debt plus 30%. With 300 a month and 500
        // remaining the cap is 650: 30 days give 300, 60 days 600, and 90 days give 650 instead of
        // 900.
        const double cap = remaining + remaining * 0.3;
        // A negative remaining debt gives a negative cap, which would otherwise lower the sum of
        // the other contracts.
        if (cap < 0)
            continue;
        const double share = monthly / 30 * days;
        // The lower bound of 0 matters when `days` is negative.
        sum += std::min(std::max(share, 0.0), cap);
    }
    return sum;
}

FinanceFigures compute(const FinanceItems &items)
{
    // The initialisers go by position, so their order must match the fields of Parts; two swapped
    // pointers of the same type would still compile.
    return computeParts(Parts {&items.balance, &items.dashboard, &items.cashSummary, &items.contracts,
        &items.goldPrices, &items.deposits, items.expenseTotal, items.depositTotal, items.payments});
}

// Works on the answers in place without copying them, but checks their shape on each call and so
// can throw.
FinanceFigures compute(const FinanceAnswers &answers) { return computeParts(partsOf(answers)); }

} // namespace FinanceMath

namespace {

FinanceFigures computeParts(const Parts &items)
{
    using namespace FinanceMath;
    FinanceFigures f;
    // This one list feeds the sums, the collateral and the forecasts, so they all cover the same
    // contracts.
    const std::vector<const json::value *> active = activeContracts(*items.contracts);
    f.activeCount = int(active.size());
    for (const json::value *c : active) {
        f.totalCredit += num(*c, "credit_amount");
        f.totalPayable += num(*c, "total_payable");
        f.totalPaid += num(*c, "total_paid");
        f.outstanding += num(*c, "remaining_debt");
    }
    // Goes over the whole list rather than `active`, so an overdue contract counts here whatever
    // isOpen() says of its status.
    for (const auto &c : *items.contracts)
        if (statusOf(c) == ContractStatus::Kind::Overdue)
            f.overdueSum += num(c, "remaining_debt");

    f.cashBalance = num(atIn(*items.balance, "cash"), "balance");
    f.totalPortfolio = f.cashBalance + f.outstanding;
    const double capital = f.cashBalance + f.outstanding;
    // The lent share of all capital in percent: 20 000 in cash and 80 000 outstanding give 80. The
    // test keeps an empty or negative capital from being a divisor.
    f.utilization = capital > 0 ? f.outstanding / capital * 100 : 0;
    // A percentage of the credit: 1 000 lent and 1 200 payable give 20.
    f.roi = f.totalCredit > 0 ? (f.totalPayable - f.totalCredit) / f.totalCredit * 100 : 0;
    // An amount of money per active contract, not a percentage.
    f.avgYield = f.activeCount > 0 ? (f.totalPayable - f.totalCredit) / f.activeCount : 0;
    const json::value &credits = atIn(*items.balance, "credits");
    const double interest = num(credits, "total_interest");
    // A positive interest total from the balance answer takes precedence. Otherwise it is the
    // payable sum of the active contracts less the reported principal, not below 0: 5 000 less 4
    // 200 gives 800.
    if (interest > 0) {
        f.interestIncome = interest;
    } else {
        const double rest = f.totalPayable - num(credits, "total_principal");
        f.interestIncome = rest < 0 ? 0 : rest;
    }
    f.expectedReturn = f.totalPayable - f.totalPaid;
    f.expectedProfit = f.totalPayable - f.totalCredit;

    // Gold prices by fineness; a later row of the same fineness wins.
    std::unordered_map<qint64, double> prices;
    for (const auto &row : *items.goldPrices) {
        // A fineness of 0 stands for none here: such price rows are left out, and such pledges
        // find no price below.
        const qint64 key = fineness(at(row, "karat"));
        if (key != 0)
            prices[key] = num(row, "price_per_gram");
    }
    for (const json::value *c : active) {
        const json::value &pledges = at(*c, "pledges");
        if (!pledges.is_array())
            continue;
        for (const auto &p : pledges.get_array()) {
            const double market = num(p, "market_value");
            // A pledge's own market value wins over the gold price, and `continue` keeps it from
            // being counted twice.
            if (market > 0) {
                f.collateralValue += market;
                continue;
            }
            const qint64 key = fineness(at(p, "karat"));
            const auto price = key != 0 ? prices.find(key) : prices.end();
            // Without a known price the pledge adds nothing. With 50 per gram and a net weight of
            // 4 it adds 200.
            const double perGram = price == prices.end() ? 0 : price->second;
            const double weight = num(p, "net_weight");
            if (perGram > 0 && weight > 0)
                f.collateralValue += perGram * weight;
        }
    }
    // Collateral as a percentage of the outstanding debt: 150 000 against 100 000 gives 150. It is
    // 0 when nothing is outstanding.
    f.coverageRatio = f.outstanding > 0 ? f.collateralValue / f.outstanding * 100 : 0;
    f.forecast30 = forecast(active, 30);
    f.forecast60 = forecast(active, 60);
    f.forecast90 = forecast(active, 90);

    f.expenseTotal = items.expenseTotal;
    f.depositTotal = items.depositTotal;
    // What the period brought in: the contract payments, less the expenses.
    // Money left on a deposit or an advance account is owed back, and an
    // auction sale is the price of a pledge: neither is a payment.
    f.payments = items.payments;
    // Can be negative: payments of 900 and expenses of 1 200 give -300.
    f.periodNet = items.payments - items.expenseTotal;
    for (const auto &d : *items.deposits)
        f.depositInterestOwed += num(d, "interest_due");
    return f;
}

} // namespace

namespace FinanceMath {

std::vector<PortfolioRow> customerPortfolio(const json::array &contracts)
{
    std::vector<PortfolioRow> rows;
    // Maps a customer's number to an index in `rows`, since a pointer would dangle once
    // push_back() reallocates.
    std::unordered_map<qint64, size_t> byId;
    for (const json::value *c : activeContracts(contracts)) {
        const json::value &customer = at(*c, "customer");
        // Contracts without a customer object get no row, so the rows can add up to less than the
        // panel's outstanding debt.
        if (!customer.is_object())
            continue;
        const json::value *id = Json::get(customer, "id");
        // The customer's own `id` comes first; the contract's `customer_id` is used when that is
        // missing or null. Contracts whose keys read as the same number share a row.
        const qint64 key = wholeNumber(id && !id->is_null() ? *id : at(*c, "customer_id"));
        auto found = byId.find(key);
        if (found == byId.end()) {
            PortfolioRow row;
            const json::value &name = at(customer, "full_name");
            // The name comes from the first active contract of the customer; later ones only add
            // to the sums. A name that is no text is shown as printed, so 42 becomes "42".
            row.name = name.is_null() ? QString() : QString::fromStdString(textOf(name));
            rows.push_back(row);
            found = byId.emplace(key, rows.size() - 1).first;
        }
        // Taken only after the possible push_back() above, which could invalidate an earlier
        // reference.
        PortfolioRow &row = rows[found->second];
        row.count += 1;
        row.credit += num(*c, "credit_amount");
        row.payable += num(*c, "total_payable");
        row.paid += num(*c, "total_paid");
        row.remaining += num(*c, "remaining_debt");
        if (statusOf(*c) == ContractStatus::Kind::Overdue)
            row.overdue = true;
    }
    // Stable, so customers with equal debt stay in the order in which their first active contract
    // appears.
    std::stable_sort(rows.begin(), rows.end(),
        [](const PortfolioRow &a, const PortfolioRow &b) { return a.remaining > b.remaining; });
    return rows;
}

std::vector<const json::value *> depositorsByBalance(const json::array &deposits)
{
    // Each balance is read once and kept beside its pointer, so the sort does not look it up in
    // the JSON at every comparison.
    std::vector<std::pair<double, const json::value *>> keyed;
    keyed.reserve(deposits.size());
    for (const auto &d : deposits)
        keyed.emplace_back(num(d, "balance"), &d);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<const json::value *> out;
    out.reserve(keyed.size());
    for (const auto &k : keyed)
        out.push_back(k.second);
    return out;
}

std::pair<QDate, QDate> presetRange(int preset, const QDate &today)
{
    switch (preset) {
    case 0:
        return {today, today};
    case 1:
        // Qt counts Monday as day 1, so on a Wednesday (3) this goes back two days to Monday. The
        // range ends today, not on Sunday.
        return {today.addDays(-(today.dayOfWeek() - 1)), today};
    case 3: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the first of this month is the last day of the previous one, whatever its
        // length; in January this also steps back into December of the year before.
        const QDate last = first.addDays(-1);
        return {QDate(last.year(), last.month(), 1), last};
    }
    // Preset 2, and any number without a case of its own, gives the month up to today.
    default:
        return {QDate(today.year(), today.month(), 1), today};
    }
}

QString presetLabel(int preset)
{
    switch (preset) {
    case 0:
        return QStringLiteral("Bu gün");
    case 1:
        return QStringLiteral("Bu həftə");
    case 2:
        return QStringLiteral("Bu ay");
    case 3:
        return QStringLiteral("Keçən ay");
    default:
        return QStringLiteral("Xüsusi");
    }
}

QString periodLabel(int preset, const QDate &from, const QDate &to)
{
    // Only preset 4 uses the dates. The year is not shown: 5 March to 12 April reads "05.03 —
    // 12.04".
    if (preset != 4)
        return presetLabel(preset);
    return from.toString(QStringLiteral("dd.MM")) + QStringLiteral(" — ") + to.toString(QStringLiteral("dd.MM"));
}

} // namespace FinanceMath
