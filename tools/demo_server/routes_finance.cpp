// The demo pawnshop's balance report for the owner's finance panel: the cash
// in the drawers of the branches in scope and the principal and interest of
// the contracts still running; and, until the dashboard answers with its own
// summary, the money taken in over the last six months.
#include <cmath>

#include "demo_server.h"

namespace {

double cents(double v) { return std::round(v * 100) / 100; }

// What each branch's drawer held before the first recorded movement.
constexpr double drawerStart[] = {0, 8500, 4200, 1000};

// Closed and auctioned contracts fall outside these three statuses and so add nothing to the
// report's credits.
bool running(const json::value &contract)
{
    const QString status = Json::text(contract, "status");
    return status == QLatin1String("active") || status == QLatin1String("overdue")
        || status == QLatin1String("extended");
}

} // namespace

void DemoServer::installFinanceRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/balance"), [this](const RecordedRequest &req, json::object &staff) {
        const std::optional<qint64> branch = branchScope(req, staff);
        const auto inScope
            = [&](const json::value &record) { return !branch || Json::integer(record, "branch_id") == *branch; };
        double cash = 0;
        // The index is the branch id, so slot 0 is skipped. Over all branches the start is 8500 +
        // 4200 + 1000 = 13700. A branch beyond the table starts at zero and has only its
        // movements.
        for (qint64 b = 1; b < qint64(std::size(drawerStart)); ++b)
            if (!branch || *branch == b)
                cash += drawerStart[b];
        for (const auto &m : collection("cash_movements")) {
            if (!inScope(m))
                continue;
            const double a = Json::number(m, "amount").value_or(0);
            // A movement whose direction isn't `in` is taken out of the drawer.
            cash += Json::text(m, "direction") == QLatin1String("in") ? a : -a;
        }
        double principal = 0, interest = 0, remaining = 0;
        int count = 0;
        for (const auto &c : collection("contracts")) {
            if (!inScope(c) || !running(c))
                continue;
            const double credit = Json::number(c, "credit_amount").value_or(0);
            // The principal is the sum originally lent and doesn't shrink with payments; what is
            // still owed is summed apart in `remaining`.
            principal += credit;
            // Interest is what is payable beyond the credit: 1150 on a credit of 1000 adds 150.
            // Without a `total_payable` the credit stands in for it and the interest is zero.
            interest += Json::number(c, "total_payable").value_or(credit) - credit;
            remaining += Json::number(c, "remaining_debt").value_or(0);
            ++count;
        }
        return ok(json::object {{"cash", json::object {{"balance", cents(cash)}}},
            {"credits",
                json::object {{"count", count}, {"total_principal", cents(principal)},
                    {"total_interest", cents(interest)}, {"remaining", cents(remaining)}}}});
    });

    route(QStringLiteral("GET"), QStringLiteral("/dashboard"), [this](const RecordedRequest &req, json::object &staff) {
        static const char *months[]
            = {"Yan", "Fev", "Mar", "Apr", "May", "İyn", "İyl", "Avq", "Sen", "Okt", "Noy", "Dek"};
        const std::optional<qint64> branch = branchScope(req, staff);
        // The window is this month and the five before it. In March it starts on 1 October of the
        // year before. Starting from day 1 keeps addMonths from having to shorten a date such as
        // the 31st.
        const QDate first = QDate(today().year(), today().month(), 1).addMonths(-5);
        double sums[6] = {};
        for (const auto &m : collection("cash_movements")) {
            if ((branch && Json::integer(m, "branch_id") != *branch)
                || Json::text(m, "direction") != QLatin1String("in"))
                continue;
            const QDate day = QDateTime::fromString(Json::text(m, "occurred_at"), Qt::ISODate).toLocalTime().date();
            // Months are counted across the year's end: January after an October start gives 12 +
            // 1 - 10 = 3. An invalid date has year 0, so its index is far below zero and the check
            // below drops it.
            const int index = (day.year() - first.year()) * 12 + day.month() - first.month();
            if (index >= 0 && index < 6)
                sums[index] += Json::number(m, "amount").value_or(0);
        }
        json::array monthly;
        for (int i = 0; i < 6; ++i)
            monthly.push_back(
                json::object {{"label", months[first.addMonths(i).month() - 1]}, {"payments", cents(sums[i])}});
        return ok(json::object {{"monthly", monthly}});
    });
}
