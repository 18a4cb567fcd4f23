// The home page's summary: this and last month's payments and new customers,
// the contract counts, the payments of the last six months, the contracts by
// status and this month's payments by type, all over the request's branches.
#include "demo_server.h"

#include <QDate>
#include <QMap>
#include <cmath>
#include <utility>

namespace {

const char *monthNames[] = {"Yan", "Fev", "Mar", "Apr", "May", "İyn", "İyl", "Avq", "Sen", "Okt", "Noy", "Dek"};

// A month as a number that grows by one from one month to the next.
int monthIndex(const QDate &d) { return d.year() * 12 + d.month() - 1; }

// The days ahead the dashboard's due-soon list looks.
constexpr int reminderHorizon = 30;

} // namespace

void DemoServer::installDashboardRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/dashboard"), [this](const RecordedRequest &req, json::object &staff) {
        const std::optional<qint64> branch = branchScope(req, staff);
        const QDate today = DemoServer::today();
        const int thisMonth = monthIndex(today);

        double monthly[6] = {0, 0, 0, 0, 0, 0}; // oldest first
        QMap<QString, double> byType;
        QStringList typeOrder;
        qint64 overdue = 0, dueSoon = 0, active = 0, passive = 0, running = 0;
        qint64 statusCounts[4] = {0, 0, 0, 0}; // active, overdue, extended, closed
        for (const auto &cv : collection("contracts")) {
            const json::object &c = cv.as_object();
            if (branch && Json::integer(c, "branch_id") != *branch)
                continue;
            const QString status = Json::text(c, "status");
            // The tiles count what the lists they open show: the overdue and
            // the due-soon rows of the reminders of the next 30 days, and the
            // contract list's `active` and `passive` filters.
            if (isOpenStatus(status)) {
                ++active;
                if (Json::integer(c, "overdue_days").value_or(0) > 0)
                    ++overdue;
                else {
                    const QDate next = QDate::fromString(Json::text(listedContract(c), "next_due"), Qt::ISODate);
                    if (next.isValid() && today.daysTo(next) <= reminderHorizon)
                        ++dueSoon;
                }
            }
            if (status == QLatin1String("closed") || status == QLatin1String("auctioned"))
                ++passive;
            if (status == QLatin1String("active") || status == QLatin1String("extended")
                || status == QLatin1String("overdue"))
                ++running;
            static const char *shown[] = {"active", "overdue", "extended", "closed"};
            for (int i = 0; i < 4; ++i)
                if (status == QLatin1String(shown[i]))
                    ++statusCounts[i];

            const json::value *payments = c.if_contains("payments");
            if (!payments || !payments->is_array())
                continue;
            for (const json::value &p : payments->get_array()) {
                const QDate paid = QDate::fromString(Json::text(p, "paid_at").left(10), Qt::ISODate);
                if (!paid.isValid())
                    continue;
                const double amount = Json::number(p, "amount").value_or(0);
                const int back = thisMonth - monthIndex(paid);
                if (back >= 0 && back < 6)
                    monthly[5 - back] += amount;
                if (back == 0) {
                    const QString type = Json::text(p, "type_label", Json::text(p, "type"));
                    if (!byType.contains(type))
                        typeOrder.append(type);
                    byType[type] += amount;
                }
            }
        }
        // New customers: those added in the month, whether or not they have
        // a contract yet, however the form reached the server.
        qint64 customersMonth = 0, customersPrev = 0;
        for (const auto &cu : collection("customers")) {
            if (!inScope(branch, cu))
                continue;
            const QDate added = QDate::fromString(Json::text(cu, "created_at").left(10), Qt::ISODate);
            if (!added.isValid())
                continue;
            customersMonth += monthIndex(added) == thisMonth ? 1 : 0;
            customersPrev += monthIndex(added) == thisMonth - 1 ? 1 : 0;
        }

        auto cents = [](double v) { return std::round(v * 100) / 100; };
        json::array months;
        for (int i = 0; i < 6; ++i) {
            const int m = (thisMonth - 5 + i) % 12;
            months.push_back(json::object {{"label", monthNames[m]}, {"payments", cents(monthly[i])}});
        }
        json::array statuses;
        static const char *statusLabels[] = {"Aktiv", "Gecikmiş", "Uzadılmış", "Bağlanmış"};
        for (int i = 0; i < 4; ++i)
            statuses.push_back(json::object {{"label", statusLabels[i]}, {"value", statusCounts[i]}});
        json::array types;
        for (const QString &t : std::as_const(typeOrder))
            types.push_back(json::object {{"label", t.toStdString()}, {"sum", cents(byType.value(t))}});

        json::object s;
        s["payments_month"] = cents(monthly[5]);
        s["payments_prev_month"] = cents(monthly[4]);
        s["customers_month"] = customersMonth;
        s["customers_prev_month"] = customersPrev;
        s["contracts_active"] = running;
        s["overdue_count"] = overdue;
        s["due_soon_count"] = dueSoon;
        s["active_count"] = active;
        s["passive_count"] = passive;
        s["monthly"] = std::move(months);
        s["by_status"] = std::move(statuses);
        s["by_type_month"] = std::move(types);
        return ok(s);
    });
}
