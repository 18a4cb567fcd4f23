// The demo pawnshop's contracts: a few hundred of them, made at start from
// the seeded ones, and the contract list.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDate>
#include <algorithm>

namespace {

// The day the demo data is written around; the seeded contracts count from it too.
constexpr int generatedContracts = 392;

std::string dateText(const QDate &d) { return d.toString(Qt::ISODate).toStdString(); }

// The id is the fourth segment after the leading slash; a segment that isn't a number gives no
// value, which the handlers answer with 404.
std::optional<qint64> contractIdOf(const RecordedRequest &req)
{
    bool ok = false;
    const qint64 id = req.path.section(QLatin1Char('/'), 4, 4).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

double cents(double v) { return LoanMath::r2(v); }
// Only the first ten characters are read, so a date with a time after it works as well.
QDate dayOf(const QString &text) { return QDate::fromString(text.left(10), Qt::ISODate); }

} // namespace

namespace {

// The cashier who works the desk of each branch in the seeded history.
std::string cashierOf(qint64 branch) { return branch == 2 ? "Leyla Həsənova" : "Tural İsmayılov"; }

// The seeded contracts of demo_data.json are written around 15 December 2026;
// they move with the calendar so that they keep their place relative to today.
QString shifted(const QString &text, qint64 days)
{
    // Moves the date and puts back whatever follows it: "2026-12-15 11:20:00" moved by 5 days
    // becomes "2026-12-20 11:20:00". Empty or unreadable text is returned unchanged.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.addDays(days).toString(Qt::ISODate) + text.mid(10) : text;
}

// Marks a seeded instalment as paid (or not) by what it covered.
void seedRow(json::object &row, bool paid)
{
    // A paid row counts as covered in full, interest and principal alike; there are no part
    // payments in the seeded history.
    row["interest_paid"] = paid ? Json::number(row, "interest_amount").value_or(0) : 0.0;
    row["principal_paid"] = paid ? Json::number(row, "principal").value_or(0) : 0.0;
    row["fee_paid"] = 0.0;
    row["fee_waived"] = 0.0;
}

} // namespace

// Works in three passes over the same collection: it moves the seeded contracts to today's
// calendar and completes them, uses them as templates for the generated ones, then links payments
// to instalments across both groups. It changes dates by an offset, so running it twice on the
// same data would move them twice.
void DemoServer::seedContracts()
{
    const QDate demoToday = DemoServer::today();
    json::array &contracts = collection("contracts");
    // Negative when today lies before that day, which moves the dates back instead of forward.
    const qint64 offset = QDate(2026, 12, 15).daysTo(demoToday);
    for (json::value &v : contracts) {
        json::object &c = v.as_object();
        for (const char *key : {"start_date", "first_payment_date", "end_date"})
            c[key] = shifted(Json::text(c, key), offset).toStdString();
        // Every row of a closed contract is seeded as covered, even one whose own is_paid flag
        // isn't set.
        const bool closed = Json::text(c, "status") == QLatin1String("closed");
        for (json::value &r : c["schedules"].as_array()) {
            json::object &row = r.as_object();
            row["due_date"] = shifted(Json::text(row, "due_date"), offset).toStdString();
            if (!row.at("paid_at").is_null())
                row["paid_at"] = shifted(Json::text(row, "paid_at"), offset).toStdString();
            seedRow(row, Json::isTrue(row, "is_paid") || closed);
        }
        // Ends up as the already shifted date of the last payment in the list, and serves as the
        // closing time below.
        QString last;
        for (json::value &p : c["payments"].as_array()) {
            p.as_object()["paid_at"] = shifted(Json::text(p, "paid_at"), offset).toStdString();
            p.as_object()["user"] = cashierOf(Json::integer(c, "branch_id").value_or(1));
            last = Json::text(p, "paid_at");
        }
        // Built from the start date after it was shifted; the same holds for the auction date,
        // which is taken from the shifted end date.
        c["issued_at"] = (Json::text(c, "start_date") + QStringLiteral(" 10:30:00")).toStdString();
        c["issued_by"] = cashierOf(Json::integer(c, "branch_id").value_or(1));
        const QString status = Json::text(c, "status");
        if (status == QLatin1String("closed"))
            c["closed_at"] = last.toStdString();
        if (status == QLatin1String("auctioned"))
            c["auctioned_at"] = (LoanMath::addMonths(QDateTime(dayOf(Json::text(c, "end_date")), QTime(0, 0)), 1)
                                        .date()
                                        .toString(Qt::ISODate)
                + QStringLiteral(" 12:00:00"))
                                    .toStdString();
        if (status == QLatin1String("extended"))
            c["is_extended"] = true;
    }
    // A copy, because the loop below appends to the collection: that can move its elements, and it
    // would also change the size the templates are picked by.
    const json::array templates = contracts;
    if (templates.empty())
        return;

    // Holds pointers into the customers collection, which stays valid here because the loop adds
    // contracts only.
    QHash<qint64, QList<const json::object *>> customersOf;
    for (const auto &c : collection("customers"))
        customersOf[Json::integer(c, "branch_id").value_or(0)].append(&c.as_object());

    static const int terms[] = {3, 6, 9, 12, 18, 24};
    // The ids start well above the highest one in use; pledges and payments have number ranges of
    // their own.
    qint64 id = nextId("contracts") + 1000;
    qint64 pledgeId = 5000;
    qint64 paymentId = 50000;
    int serial[2] = {0, 0}; // running numbers of the two years the numbers carry

    // Everything varies by i alone, with no random numbers, so the same seed data on the same day
    // gives the same contracts.
    for (int i = 0; i < generatedContracts; ++i) {
        // Starts as a full copy of the template, so a field that isn't overwritten further down
        // keeps the template's value.
        json::object c = templates[size_t(i) % templates.size()].as_object();
        // A third of the contracts made after the overdue ones is behind with its payments.
        const QString status = Json::text(c, "status") == QLatin1String("overdue") && (i / 8) % 3 != 0
            ? QStringLiteral("active")
            : Json::text(c, "status");
        // Every fourth contract is Gəncə's, of every status in turn.
        const qint64 branch = (i + i / 8) % 4 == 3 ? 2 : 1;
        const QList<const json::object *> &customers = customersOf.value(branch);
        // Skipping here, or for an empty loan below, uses up no id and no contract number, as
        // those are counted only when the record is filled.
        if (customers.isEmpty())
            continue;
        const json::object &customer = *customers[(i * 5 + i / 8) % customers.size()];
        // The term changes after every eight contracts: 3 months for i from 0 to 7, 6 months for 8
        // to 15, and 3 again from 48.
        const int term = terms[(i / 8) % 6];
        // Gives 300 to 5000 in steps of 50. For i = 3, 111 % 95 is 16, so the credit is 1100.
        const double credit = 300 + ((i * 37) % 95) * 50;
        const double rate = i % 10 == 0 ? 36 : 45;
        const double penaltyRate = 0.5;

        // How many instalments fell due by today, how many of those are paid,
        // and how far before them the contract started.
        int due = 0, paid = 0, extraMonths = 0;
        if (status == QLatin1String("active") || status == QLatin1String("extended")) {
            // Nothing is behind: every instalment that fell due is paid, and at most term - 1
            // have, so one is still to come.
            due = paid = i % term;
        } else if (status == QLatin1String("overdue")) {
            // Leaves one or two instalments unpaid, but never a negative number paid. For i = 27
            // the term is 12, so 4 are due and 2 are paid.
            due = 1 + i % term;
            paid = std::max(0, due - 1 - (i / 8) % 2);
        } else if (status == QLatin1String("closed")) {
            // All instalments are paid, and the extra months put the end of the term up to eleven
            // months back.
            due = paid = term;
            extraMonths = i % 12;
        } else if (status == QLatin1String("auctioned")) {
            // Sold six weeks after the first instalment missed, some weeks
            // to five months ago.
            paid = (i / 8) % 2 + (i % term) / 3;
            // The paid count stays below the term for each of the terms above, so there is always
            // a missed instalment to date the sale from. At least two extra months keep that sale,
            // 42 days after it, in the past.
            due = paid + 1;
            extraMonths = 2 + i % 5;
        }
        // Counts back from today by the months due plus the extra ones, then by up to 19 days. An
        // overdue contract gets one more day, so that its latest due instalment is already past
        // and not due today. With 4 due and i = 27 it started 4 months and 8 days ago.
        const QDate start = status == QLatin1String("pending")
            ? demoToday.addDays(-(i % 10))
            : demoToday.addMonths(-(due + extraMonths))
                  .addDays(-(i % 20 + (status == QLatin1String("overdue") ? 1 : 0)));

        const LoanResult loan = LoanMath::compute(term, credit, rate, QDateTime(start, QTime(0, 0)));
        if (loan.isEmpty())
            continue;

        json::array schedules, payments;
        QString lastPaid;
        QDate firstOpenDue;
        for (const ScheduleRow &row : loan.schedule) {
            const QDate dueDate = row.dueDate.date();
            // The due date is checked as well, so that no payment gets a date in the future.
            const bool isPaid = row.instalmentNo <= paid && dueDate <= demoToday;
            // The row after the last paid one; it stays unset when all are paid, and only the
            // auction date reads it.
            if (row.instalmentNo == paid + 1)
                firstOpenDue = dueDate;
            json::value paidAt = nullptr;
            if (isPaid) {
                // Each payment is dated to its due day. After the loop this holds the latest one,
                // which becomes the closing time.
                lastPaid = QString::fromStdString(dateText(dueDate)) + QStringLiteral(" 11:20:00");
                paidAt = json::string(lastPaid.toStdString());
                // Only the final instalment of a closed contract is recorded as a full closing;
                // the others are monthly payments.
                const bool last = status == QLatin1String("closed") && row.instalmentNo == term;
                payments.push_back(json::object {{"id", paymentId++}, {"type", last ? "full" : "interest"},
                    {"type_label", last ? "Tam bağlama" : "Aylıq ödəniş"}, {"amount", row.payment}, {"paid_at", paidAt},
                    {"notes", ""}, {"user", cashierOf(branch)}});
            }
            json::object entry {{"due_date", dateText(dueDate)}, {"amount", row.payment},
                {"principal", row.principalPart}, {"interest_amount", row.interestPart},
                {"remaining_balance", row.balanceAfter}, {"is_paid", isPaid}, {"paid_at", paidAt},
                {"penalty_days", 0}, {"penalty_amount", 0}};
            // Needs the interest and principal already in the entry, since it copies the covered
            // amounts from them.
            seedRow(entry, isPaid);
            schedules.push_back(std::move(entry));
        }

        // A start in any earlier year is numbered under last year. With today in 2027 the first
        // such contract is L-20260001, and the first one started this year is L-20270101.
        const int year = start.year() >= demoToday.year() ? 1 : 0;
        const QString number = QStringLiteral("L-%1%2")
                                   .arg(demoToday.year() - 1 + year)
                                   .arg(++serial[year] + (year ? 100 : 0), 4, 10, QLatin1Char('0'));

        json::array pledges;
        if (const json::value *p = c.if_contains("pledges"); p && p->is_array())
            for (json::value pledge : p->as_array()) {
                // The loop variable is a copy, so the new id doesn't touch the template's pledge.
                pledge.as_object()["id"] = pledgeId++;
                pledges.push_back(std::move(pledge));
            }

        c["id"] = id++;
        c["number"] = number.toStdString();
        c["customer_id"] = customer.at("id");
        c["branch_id"] = branch;
        c["credit_amount"] = credit;
        c["real_amount"] = credit;
        c["term_months"] = term;
        c["annual_rate"] = rate;
        c["daily_penalty_rate"] = penaltyRate;
        c["start_date"] = dateText(start);
        c["first_payment_date"] = dateText(loan.schedule.first().dueDate.date());
        c["end_date"] = dateText(loan.schedule.last().dueDate.date());
        c["monthly_payment"] = loan.monthlyPayment;
        c["total_payable"] = loan.totalPayment;
        // One percent of the credit: 1100 gives 11.
        c["commission"] = cents(credit / 100.0);
        c["act_number"] = QStringLiteral("AKT-%1").arg(600 + i).toStdString();
        c["schedules"] = std::move(schedules);
        c["payments"] = std::move(payments);
        c["pledges"] = std::move(pledges);
        // Spreads the issue times over the day in steps of 17 minutes, from 09:30 to 16:18; i = 3
        // gives 10:21.
        c["issued_at"] = (dateText(start) + " " + QTime(9, 30).addSecs(60 * 17 * (i % 25)).toString(QStringLiteral("HH:mm:ss")).toStdString());
        c["issued_by"] = cashierOf(branch);
        // Drops the end dates copied from the template, so that only those worked out for this
        // contract can remain.
        c.erase("closed_at");
        c.erase("auctioned_at");
        if (status == QLatin1String("closed"))
            c["closed_at"] = lastPaid.toStdString();
        if (status == QLatin1String("auctioned"))
            c["auctioned_at"] = dateText(firstOpenDue.addDays(42)) + " 12:00:00";
        contracts.push_back(std::move(c));
    }
    // Each seeded instalment payment covered its instalment: kept with it, so
    // that cancelling it takes exactly that back.
    for (json::value &v : contracts) {
        json::object &c = v.as_object();
        const json::array &rows = c["schedules"].as_array();
        size_t row = 0;
        for (json::value &p : c["payments"].as_array()) {
            // Pairs payments with paid rows in list order: the first payment gets the first paid
            // row, the next one the paid row after it. Unpaid rows in between are passed over.
            while (row < rows.size() && !Json::isTrue(rows[row], "is_paid"))
                ++row;
            // Payments beyond the number of paid rows stay without the record of what they
            // covered.
            if (row >= rows.size())
                break;
            // Names the row by its index in schedules, so the order of the rows must not change
            // while these records are in use.
            p.as_object()["taken"] = json::array {
                json::object {{"row", qint64(row)}, {"key", "interest_paid"}, {"amount", rows[row].at("interest_paid")}},
                json::object {{"row", qint64(row)}, {"key", "principal_paid"}, {"amount", rows[row].at("principal_paid")}}};
            p.as_object()["to_debt"] = p.at("amount");
            ++row;
        }
    }
    // Comes last, when all contracts have their covered amounts and payment links.
    settleAll();
}

// Builds one row of the contract list as a new object: the contract without its long parts, with
// short forms of customer and branch and the next due date added. The stored contract isn't
// changed.
json::object DemoServer::listedContract(const json::object &contract)
{
    json::object row;
    for (const auto &kv : contract)
        if (kv.key() != "schedules" && kv.key() != "payments" && kv.key() != "is_extended")
            row[kv.key()] = kv.value();
    if (!row.contains("pledges"))
        row["pledges"] = json::array();

    json::object customer;
    // An unknown customer leaves an empty object, not a missing key, and a field the customer
    // lacks is left out. The branch is handled the same way.
    if (json::object *c = find("customers", Json::integer(contract, "customer_id").value_or(0)))
        for (const char *key : {"id", "full_name", "fin", "phone"})
            if (const json::value *v = c->if_contains(key))
                customer[key] = *v;
    row["customer"] = std::move(customer);

    json::object branch;
    if (json::object *b = find("branches", Json::integer(contract, "branch_id").value_or(0)))
        for (const char *key : {"id", "name", "address", "phone"})
            if (const json::value *v = b->if_contains(key))
                branch[key] = *v;
    row["branch"] = std::move(branch);

    json::value next = nullptr;
    // Takes the first unpaid instalment in stored order, which may already be past due. It stays
    // null when everything is paid or there is no schedule.
    if (const json::value *s = contract.if_contains("schedules"); s && s->is_array())
        for (const auto &entry : s->as_array())
            if (!Json::isTrue(entry, "is_paid")) {
                next = json::string(Json::text(entry, "due_date").toStdString());
                break;
            }
    row["next_due"] = std::move(next);
    return row;
}

void DemoServer::installContractRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/contracts"), [this](const RecordedRequest &req, json::object &staff) {
        if (std::optional<Reply> found = searchReply(req, staff, true))
            return *found;
        // No value means that contracts of all branches are listed.
        const std::optional<qint64> branch = branchScope(req, staff);
        // `filter`: `active` the running contracts, `passive` the ended ones,
        // any other key the contracts of that status.
        const QString filter = req.queryValue(QStringLiteral("filter"));
        // A pending contract belongs to neither group; it shows up without a filter or with its
        // own status as the key.
        const auto passes = [&filter](const QString &status) {
            if (filter.isEmpty())
                return true;
            if (filter == QLatin1String("active"))
                return status == QLatin1String("active") || status == QLatin1String("overdue")
                    || status == QLatin1String("extended");
            if (filter == QLatin1String("passive"))
                return status == QLatin1String("closed") || status == QLatin1String("auctioned");
            return status == filter;
        };

        // One customer's contracts (the deposit account page asks so).
        const QString customer = req.queryValue(QStringLiteral("customer_id")).trimmed();
        // Pointers into the stored contracts, so nothing may add or remove contracts until the
        // rows are built.
        std::vector<const json::object *> picked;
        for (const auto &c : collection("contracts"))
            if ((!branch || Json::integer(c, "branch_id") == *branch) && passes(Json::text(c, "status"))
                && (customer.isEmpty() || QString::number(Json::integer(c, "customer_id").value_or(0)) == customer))
                picked.push_back(&c.as_object());
        // Newest first.
        std::stable_sort(picked.begin(), picked.end(), [](const json::object *a, const json::object *b) {
            // ISO dates sort correctly as plain text, so no parsing is needed. Contracts of the
            // same day are ordered by the higher id first.
            const QString da = Json::text(*a, "start_date"), db = Json::text(*b, "start_date");
            if (da != db)
                return da > db;
            return Json::integer(*a, "id").value_or(0) > Json::integer(*b, "id").value_or(0);
        });

        json::array out;
        json::object counts;
        for (const json::object *c : picked) {
            out.push_back(listedContract(*c));
            // A status seen for the first time gives a null value here, which counts as zero.
            json::value &n = counts[Json::text(*c, "status").toStdString()];
            n = (n.is_int64() ? n.get_int64() : 0) + 1;
        }
        json::object beside;
        // Taken before the list is cut, like the counts: with 40 matches and per_page=10 the reply
        // has ten rows, but a total of 40.
        beside["total"] = out.size();
        beside["counts"] = std::move(counts);
        // `per_page`: the first page of that many.
        bool paged = false;
        const int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&paged);
        // A missing, unreadable, zero or negative per_page returns the whole list.
        if (paged && perPage > 0 && size_t(perPage) < out.size())
            out.resize(size_t(perPage));
        return ok(out, beside);
    });

    // One contract in full: the listed fields with its pledges, schedule and payments.
    route(QStringLiteral("GET"), QStringLiteral("/contracts/*"), [this](const RecordedRequest &req, json::object &) {
        const auto id = contractIdOf(req);
        json::object *c = id ? find("contracts", *id) : nullptr;
        if (!c)
            return message(404, QStringLiteral("Müqavilə tapılmadı."));
        return ok(shownContract(*c));
    });

    route(QStringLiteral("DELETE"), QStringLiteral("/contracts/*"), [this](const RecordedRequest &req, json::object &) {
        const auto id = contractIdOf(req);
        json::array &contracts = collection("contracts");
        // Without a valid id the loop doesn't run at all, so the id is never read when it is
        // absent, and the answer is 404.
        for (auto it = contracts.begin(); id && it != contracts.end(); ++it)
            if (Json::integer(*it, "id") == *id) {
                // Erasing invalidates the iterator, hence the return straight after it. The
                // schedule and payments lie inside the contract and go with it.
                contracts.erase(it);
                return message(200, QStringLiteral("Müqavilə silindi."));
            }
        return message(404, QStringLiteral("Müqavilə tapılmadı."));
    });
}
