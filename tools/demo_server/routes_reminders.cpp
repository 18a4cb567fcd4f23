// The payment reminders: the running contracts of the request's branches that
// are overdue or fall due within the asked number of days.
#include "demo_server.h"

#include <algorithm>

void DemoServer::installReminderRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/reminders"), [this](const RecordedRequest &req, json::object &staff) {
        bool read = false;
        // A missing, unreadable or non-positive number of days becomes 7, and a larger one is cut
        // to 365: days=0 gives 7, days=1000 gives 365.
        int days = req.queryValue(QStringLiteral("days")).toInt(&read);
        if (!read || days < 1)
            days = 7;
        days = std::min(days, 365);
        const QDate today = DemoServer::today();
        const std::optional<qint64> branch = branchScope(req, staff);

        // Keeps the two sort keys beside the finished row, so that sorting needn't read them back
        // out of the JSON.
        struct Picked
        {
            json::object row;
            int overdueDays = 0;
            QString nextDue;
        };
        std::vector<Picked> picked;
        for (const auto &c : collection("contracts")) {
            const QString status = Json::text(c, "status");
            if (status != QLatin1String("active") && status != QLatin1String("overdue")
                && status != QLatin1String("extended"))
                continue;
            // With a branch set, a contract without a branch_id is left out too, since an empty
            // optional never equals a value.
            if (branch && Json::integer(c, "branch_id") != *branch)
                continue;
            const json::object listed = listedContract(c.as_object());
            const int overdue = int(Json::number(c, "overdue_days").value_or(0));
            const QString next = Json::text(listed, "next_due");
            const QDate nextDate = QDate::fromString(next, Qt::ISODate);
            // An overdue contract stays whatever its next date is. Others need a valid date at
            // most `days` ahead: with 7, a date seven days away is kept and one eight days away
            // isn't. A past date gives a negative distance and is kept.
            if (overdue < 1 && (!nextDate.isValid() || today.daysTo(nextDate) > days))
                continue;

            json::object row;
            row["id"] = c.at("id");
            row["number"] = c.at("number");
            const json::value *customer = listed.if_contains("customer");
            row["customer"] = json::string(Json::text(customer ? *customer : json::value(), "full_name").toStdString());
            row["phone"] = json::string(Json::text(customer ? *customer : json::value(), "phone").toStdString());
            row["overdue_days"] = overdue;
            // at() throws if the key is absent, so listedContract has to set next_due for each
            // contract that gets this far.
            row["next_due"] = listed.at("next_due");
            // These are copied from the contract as they are, and a key it lacks is left out of
            // the row.
            for (const char *key : {"end_date", "remaining_debt", "current_debt", "penalty_amount"})
                if (const json::value *v = c.as_object().if_contains(key))
                    row[key] = *v;
            picked.push_back({std::move(row), overdue, next});
        }
        // The longest overdue first, then the nearest due date.
        std::stable_sort(picked.begin(), picked.end(), [](const Picked &a, const Picked &b) {
            if (a.overdueDays != b.overdueDays)
                return a.overdueDays > b.overdueDays;
            // ISO dates sort correctly as text, and an empty one comes first. Contracts equal in
            // both keys keep their stored order, because the sort is stable.
            return a.nextDue < b.nextDue;
        });

        json::array out;
        qint64 overdueCount = 0;
        for (Picked &p : picked) {
            if (p.overdueDays > 0)
                ++overdueCount;
            // The row is moved out, so picked must not be read again for its rows.
            out.push_back(std::move(p.row));
        }
        json::object beside;
        beside["overdue_count"] = overdueCount;
        // Each row is either overdue or due soon, so the rest of the list is the second count: 12
        // rows with 5 overdue give 7.
        beside["due_soon_count"] = qint64(out.size()) - overdueCount;
        return ok(out, beside);
    });
}
