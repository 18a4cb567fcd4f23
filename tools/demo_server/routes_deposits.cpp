// The demo pawnshop's customer money accounts: deposits (with a yearly rate
// that earns the customer interest) and personal advance accounts, each a
// journal of receipts and pay-outs per customer from which the balances are
// summed. Seeded a few weeks back from today.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The moment goes into the journal in UTC, so a reader must turn it back to local time before
// taking its day. With a clock four hours ahead of UTC, 02:00 on the 5th is stored as 22:00 on the
// 4th.
std::string stamp(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate).toStdString(); }

double cents(double v) { return LoanMath::r2(v); }

// One kind of account: its journal collection and its words.
struct AccountKind
{
    // Base of the three routes each kind gets: the account list and the new entry share this path,
    // and the journal adds `/journal` to it.
    const char *path;
    const char *journal;
    const char *receivedLabel;
    const char *paidLabel;
    // Rates are kept by customer, not by account, so this flag is what keeps a customer with a
    // deposit rate from earning on the advance account too.
    bool earnsInterest;
};

// Both kinds live as long as the program, which lets the route handlers keep plain pointers to
// them.
const AccountKind depositKind {"/deposits", "deposit_entries", "Depozitə qəbul", "Depozitdən qaytarma", true};
const AccountKind personalKind {"/personal", "personal_entries", "Avans qəbulu", "Avansın qaytarılması", false};

} // namespace

// Yearly deposit rates by customer (percent); customers not named earn none.
const std::map<qint64, double> &DemoServer::depositRates()
{
    // One map is built on the first call and shared from then on. Callers compare an iterator from
    // one call with the end() of another, which is valid only because both come from this same
    // map.
    static const std::map<qint64, double> rates {{1, 12}, {4, 10.5}, {9, 8}};
    return rates;
}

// Simple interest on each day's closing balance, from the first entry's day through yesterday; it
// is worked out anew on each call and never written to the journal. Customer 1 as seeded: 40 days
// at 5000 and 20 days at 3800 make 276000 balance-days, and at 12 percent over 365 days that is
// 90.74.
double DemoServer::depositInterest(qint64 customer)
{
    const auto rate = depositRates().find(customer);
    if (rate == depositRates().end())
        return 0;
    // The customer's receipts and pay-outs by the day they fell on.
    std::map<QDate, double> byDay;
    for (const auto &e : collection(depositKind.journal)) {
        if (Json::integer(e, "customer_id") != customer)
            continue;
        // Back to local time first, so the entry counts on the day the branch saw. Entries of one
        // day are netted into one figure, and the journal's own order doesn't matter here. An
        // unreadable date is left out of the sum.
        const QDate day = QDateTime::fromString(Json::text(e, "occurred_at"), Qt::ISODate).toLocalTime().date();
        const double a = Json::number(e, "amount").value_or(0);
        if (day.isValid())
            byDay[day] += Json::text(e, "direction") == QLatin1String("in") ? a : -a;
    }
    if (byDay.empty())
        return 0;
    const QDate today = DemoServer::today();
    double balance = 0, balanceDays = 0; // the sum of each day's closing balance
    auto next = byDay.begin();
    // Today is left out since its closing balance isn't known yet: money received today earns
    // nothing until tomorrow.
    for (QDate day = byDay.begin()->first; day < today; day = day.addDays(1)) {
        // The map is sorted by day, so one iterator moving forward is enough. Entries dated today
        // or later are never reached.
        for (; next != byDay.end() && next->first <= day; ++next)
            balance = cents(balance + next->second);
        // An overdrawn day counts as zero instead of costing the customer interest. The balance
        // itself stays negative, so later receipts fill the gap before anything is earned.
        balanceDays += std::max(0.0, balance);
    }
    // The rate is a yearly percentage, hence the division by 100, and the year is taken as 365
    // days in leap years too. Rounding comes only here, so daily fractions aren't lost.
    return cents(balanceDays * rate->second / 100 / 365);
}

void DemoServer::installDepositRoutes()
{
    for (const char *name : {depositKind.journal, personalKind.journal})
        collection(name);

    // Read once, so that all seeded entries count back from the same day even if midnight passes
    // in between.
    const QDateTime now = QDateTime::currentDateTime();
    const auto seed = [this, now](const AccountKind &kind, qint64 customer, int daysBack, const char *direction,
                          double amount, const char *notes) {
        // Entries copy the customer's name and branch, so the customers must be loaded before this
        // runs; an entry for an unknown customer is skipped.
        const json::object *c = find("customers", customer);
        if (!c)
            return;
        json::array &list = collection(kind.journal);
        const bool in = QLatin1String(direction) == QLatin1String("in");
        // Ids follow the list's length, which is right only while the journal is filled from empty
        // and nothing is removed. The hour varies from 10 to 14 with the day: 12 days back gives
        // 10 + 2, so 12:15 local time.
        list.push_back(
            json::object {{"id", qint64(list.size() + 1)}, {"branch_id", Json::integer(*c, "branch_id").value_or(1)},
                {"customer_id", customer}, {"customer", Json::text(*c, "full_name").toStdString()},
                {"direction", direction}, {"label", in ? kind.receivedLabel : kind.paidLabel}, {"notes", notes},
                {"occurred_at", stamp(QDateTime(now.date().addDays(-daysBack), QTime(10 + daysBack % 5, 15)))},
                {"amount", amount},
                {"user", Json::integer(*c, "branch_id").value_or(1) == 2 ? "Leyla Həsənova" : "Tural İsmayılov"}});
    };
    // Within each journal the seeds run from oldest to newest, and a customer's receipt stands
    // before his pay-out, so no running balance falls below zero.
    seed(depositKind, 1, 60, "in", 5000, "Müqavilə üzrə artıq ödəniş");
    seed(depositKind, 4, 45, "in", 2500, "");
    seed(depositKind, 1, 20, "out", 1200, "Nağd qaytarıldı");
    seed(depositKind, 9, 12, "in", 800, "");
    // Customer 6 has no deposit rate, so this account shows a balance with zero interest.
    seed(depositKind, 6, 3, "in", 350, "Qızıl satışından qalıq");
    seed(personalKind, 2, 30, "in", 600, "Növbəti ödəniş üçün avans");
    seed(personalKind, 5, 14, "in", 250, "");
    seed(personalKind, 2, 7, "out", 150, "");
    seed(personalKind, 10, 2, "in", 420, "Filialda qəbul");

    // A user tied to one branch sees it; one across branches sees the chosen one, or all.
    const auto scope = [this](const RecordedRequest &req, const json::object &staff) {
        return branchScope(req, staff);
    };

    // What one customer's account holds now.
    struct Holding
    {
        double balance = 0;
    };
    // Sums a journal into one balance per customer, limited to a branch or, without one, over all.
    // A customer whose balance is back at zero still has a row, because his entries remain.
    const auto holdings = [this](const AccountKind &kind, std::optional<qint64> branch) {
        std::vector<std::pair<qint64, Holding>> out; // in the order of the first entry
        for (const auto &e : collection(kind.journal)) {
            if (branch && Json::integer(e, "branch_id") != *branch)
                continue;
            const qint64 customer = Json::integer(e, "customer_id").value_or(0);
            // A linear search in a vector keeps the customers in the order of their first entry,
            // which a map sorted by id would lose.
            auto at = std::find_if(out.begin(), out.end(), [customer](const auto &p) { return p.first == customer; });
            if (at == out.end()) {
                out.push_back({customer, Holding {}});
                // Adding an element may move the vector's storage, so the old iterator can't be
                // used and is taken again.
                at = out.end() - 1;
            }
            const double a = Json::number(e, "amount").value_or(0);
            // Rounding after each step keeps binary fractions from building up, which matters when
            // a pay-out is compared with the whole balance. A direction other than `in` is
            // subtracted.
            at->second.balance
                = cents(at->second.balance + (Json::text(e, "direction") == QLatin1String("in") ? a : -a));
        }
        return out;
    };

    // The handlers outlive this function, so they capture the pointer and the helper lambdas by
    // value.
    for (const AccountKind *kind : {&depositKind, &personalKind}) {
        const QString base = QString::fromLatin1(kind->path);

        route(QStringLiteral("GET"), base,
            [this, kind, scope, holdings](const RecordedRequest &req, json::object &staff) {
                json::array rows;
                double total = 0;
                for (const auto &[customer, held] : holdings(*kind, scope(req, staff))) {
                    // The customer's record may be gone while his entries remain; the row then
                    // keeps its balance and shows an empty name.
                    const json::object *c = find("customers", customer);
                    const auto rate = depositRates().find(customer);
                    const double yearly = kind->earnsInterest && rate != depositRates().end() ? rate->second : 0;
                    const double interest = kind->earnsInterest ? depositInterest(customer) : 0;
                    json::object row {{"customer_id", customer},
                        {"customer", c ? Json::text(*c, "full_name").toStdString() : std::string()},
                        {"balance", held.balance}};
                    // A whole rate is sent as an integer and a broken one as a decimal: 12 goes
                    // out as 12, 10.5 as 10.5. No rate is sent as 0.
                    if (yearly == std::trunc(yearly))
                        row["deposit_rate"] = qint64(yearly);
                    else
                        row["deposit_rate"] = yearly;
                    row["interest_due"] = interest;
                    row["total_due"] = cents(held.balance + interest);
                    total += held.balance;
                    rows.push_back(std::move(row));
                }
                // The total adds up the balances only; interest due appears in the rows but not
                // here.
                return ok(rows, json::object {{"total_balance", cents(total)}});
            });

        route(QStringLiteral("GET"), base + QStringLiteral("/journal"),
            [this, kind, scope](const RecordedRequest &req, json::object &staff) {
                const std::optional<qint64> branch = scope(req, staff);
                const QString wanted = req.queryValue(QStringLiteral("customer_id")).trimmed();
                json::array list;
                for (const auto &e : collection(kind->journal)) {
                    if (branch && Json::integer(e, "branch_id") != *branch)
                        continue;
                    // The ids are compared as text, so a filter that isn't a number matches
                    // nothing and gives an empty list, not an error.
                    if (!wanted.isEmpty() && QString::number(Json::integer(e, "customer_id").value_or(0)) != wanted)
                        continue;
                    // Entries are copied, so the sorting below leaves the journal in written
                    // order, on which the order of the account list rests.
                    list.push_back(e);
                }
                // Newest first by the day an entry is dated (a receipt written
                // today for an earlier day stands among that day's), the later
                // written first within one moment.
                std::reverse(list.begin(), list.end());
                // The sort must be stable to keep the reversed order among equal moments. Such
                // ties are common: two receipts sent with the same past `date` both stand at
                // 12:00.
                std::stable_sort(list.begin(), list.end(), [](const json::value &a, const json::value &b) {
                    return QDateTime::fromString(Json::text(a, "occurred_at"), Qt::ISODate)
                        > QDateTime::fromString(Json::text(b, "occurred_at"), Qt::ISODate);
                });
                return ok(list);
            });

        route(QStringLiteral("POST"), base,
            [this, kind, scope, holdings](const RecordedRequest &req, json::object &staff) {
                const json::value body = req.json();
                const std::optional<qint64> customer = Json::integer(body, "customer_id");
                const json::object *c = customer ? find("customers", *customer) : nullptr;
                const std::optional<qint64> branch = scope(req, staff);
                // A customer of another branch gets the same answer as an unknown id.
                if (!c || (branch && Json::integer(*c, "branch_id") != *branch))
                    return validation(QStringLiteral("customer_id"), QStringLiteral("Müştəri tapılmadı."));
                const QString direction = Json::text(body, "direction");
                if (direction != QLatin1String("in") && direction != QLatin1String("out"))
                    return validation(QStringLiteral("direction"), QStringLiteral("İstiqamət düzgün deyil."));
                // A paused branch takes no money in; what it holds of a
                // customer's is still paid back to him.
                if (direction == QLatin1String("in"))
                    if (std::optional<Reply> paused = refusePausedBranch(Json::integer(*c, "branch_id").value_or(1)))
                        return *paused;
                const std::optional<double> amount = Json::number(body, "amount");
                // NaN would pass the `<= 0` test, since its comparisons are false, so finiteness
                // is tested on its own. The rounded amount is what must be above zero, as that is
                // what gets stored.
                if (!amount || !std::isfinite(*amount) || cents(*amount) <= 0)
                    return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
                if (*amount > 1e7)
                    return validation(
                        QStringLiteral("amount"), QStringLiteral("Məbləğ çox böyükdür (ən çoxu 10 000 000,00 ₼)."));
                // The receipt's chosen day (`date`, or a full `occurred_at`); now when none is sent.
                QDateTime when = QDateTime::currentDateTime();
                // A valid `occurred_at` wins over `date`. Today's date keeps the present time,
                // while another day is set to local noon, which stays on the same date in UTC for
                // offsets under twelve hours.
                if (const QDateTime sent = QDateTime::fromString(Json::text(body, "occurred_at"), Qt::ISODate);
                    sent.isValid())
                    when = sent;
                else if (const QDate day = QDate::fromString(Json::text(body, "date").left(10), Qt::ISODate);
                         day.isValid() && day != DemoServer::today())
                    when = QDateTime(day, QTime(12, 0));
                // Only the days are compared, so a later hour of today is accepted.
                if (when.date() > DemoServer::today())
                    return validation(QStringLiteral("date"), QStringLiteral("Gələcək tarixlə qəbz yazmaq olmaz."));
                const bool in = direction == QLatin1String("in");
                if (!in) {
                    // The balance is taken over all branches, whatever branch the user works in,
                    // and as it stands now, even for a back-dated pay-out.
                    double held = 0;
                    for (const auto &[id, h] : holdings(*kind, std::nullopt))
                        if (id == *customer)
                            held = h.balance;
                    // Paying out exactly what is held is allowed: with 450 held, 450 passes and
                    // 450.01 is refused.
                    if (cents(*amount) > held)
                        return message(422, QStringLiteral("Balansda kifayət qədər vəsait yoxdur."));
                    // Paid back in cash from the customer's branch.
                    if (std::optional<Reply> refused
                        = refuseBeyondDrawer(Json::integer(*c, "branch_id").value_or(1), cents(*amount), when))
                        return *refused;
                }
                const QString reason = Json::text(body, "reason").trimmed();
                json::array &list = collection(kind->journal);
                // All checks are done by now, so a refused request leaves no entry. The entry
                // takes the customer's branch, not the user's, and the branch filters above go by
                // it.
                list.push_back(json::object {{"id", nextId(kind->journal)},
                    {"branch_id", Json::integer(*c, "branch_id").value_or(1)}, {"customer_id", *customer},
                    {"customer", Json::text(*c, "full_name").toStdString()}, {"direction", direction.toStdString()},
                    {"label",
                        reason.isEmpty() ? std::string(in ? kind->receivedLabel : kind->paidLabel)
                                         : reason.toStdString()},
                    {"notes", Json::text(body, "notes").trimmed().toStdString()},
                    {"occurred_at", stamp(when)}, {"amount", cents(*amount)}, {"user", staff.at("name")}});
                return ok(list.back());
            });
    }
}
