// What the new-contract form reads and sends beside the customers and the
// appraisers (routes_customers.cpp, routes_appraisers.cpp): the gold prices
// and the creation of a contract with its pledges.
#include "demo_server.h"
#include "loan_calc.h"
#include "pledge_vocabulary.h"

#include <QDate>

namespace {

// ISO text (yyyy-MM-dd) sorts in date order, so stored dates can be compared as plain strings.
std::string dateText(const QDate &d) { return d.toString(Qt::ISODate).toStdString(); }

// A figure that can't be read counts as 0, so callers need no missing-value branch; where 0 isn't
// acceptable the caller has to test for it, as the credit check does.
double amount(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }

// A pledge as the server stores it: the sent keys with its id, labels, net
// weight and liquid value.
json::object storedPledge(const json::object &sent, qint64 id)
{
    using namespace PledgeVocabulary;
    json::object p;
    p["id"] = id;
    for (const auto &kv : sent)
        p[kv.key()] = kv.value();
    // The category picks both the label and the way of valuing below; a pledge sent without one
    // takes the vocabulary's default. Labels, weight and value are written after the sent keys are
    // copied, so they replace whatever the form sent under those names.
    const QString category = Json::text(sent, "category", defaultCategory());
    p["type_label"]
        = (category == QLatin1String("gold") ? goldItemTypeLabel(Json::text(sent, "type")) : categoryLabel(category))
              .toStdString();
    if (category == QLatin1String("gold")) {
        // Only the metal counts, so the stones come off the total; the floor at 0 keeps a stone
        // weight above the total from giving a negative value. For example 10 total less 2.5 of
        // stones is 7.5, and at 80 per gram the pledge is worth 600.
        const double net = std::max(0.0, amount(sent, "total_weight") - amount(sent, "stone_weight"));
        p["karat_label"] = (karatLabel(Json::text(sent, "karat")) + QStringLiteral(" əyar")).toStdString();
        p["net_weight"] = LoanMath::r2(net);
        // Multiplies the unrounded net, not the stored net_weight, so rounding happens once.
        p["liquid_price"] = LoanMath::r2(net * amount(sent, "price_per_gram"));
    } else {
        // Other categories aren't weighed: the appraised market value is taken as it is, and
        // net_weight is still written so that both kinds carry the same keys.
        p["net_weight"] = 0;
        p["liquid_price"] = LoanMath::r2(amount(sent, "market_value"));
    }
    return p;
}

} // namespace

void DemoServer::installCreateRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/gold-prices"),
        [this](const RecordedRequest &, json::object &) { return ok(collection("gold_prices")); });

    // Each check returns before anything is stored, and the contract enters the collection only at
    // the end, so a refused request leaves the contracts as they were.
    route(
        QStringLiteral("POST"), QStringLiteral("/contracts"), [this](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            if (!body.is_object())
                return message(400, QStringLiteral("Yanlış sorğu."));
            const std::optional<qint64> customerId = Json::integer(body, "customer_id");
            json::object *customer = customerId ? find("customers", *customerId) : nullptr;
            if (!customer)
                return validation(QStringLiteral("customer_id"), QStringLiteral("Müştəri tapılmadı."));
            // A user tied to one branch gets that branch, and a branch_id in the body is ignored.
            // One who works across branches must send an existing one, or the request is refused.
            // The pause and drawer checks below rely on this final value.
            qint64 branch = Json::integer(staff, "branch_id").value_or(0);
            if (acrossBranches(staff)) {
                const std::optional<qint64> chosen = Json::integer(body, "branch_id");
                if (!chosen || !find("branches", *chosen))
                    return validation(QStringLiteral("branch_id"), QStringLiteral("Filial seçilməyib."));
                branch = *chosen;
            }
            if (std::optional<Reply> paused = refusePausedBranch(branch))
                return *paused;
            const double credit = amount(body, "credit_amount");
            const qint64 term = Json::integer(body, "term_months").value_or(0);
            // Written as !(credit > 0) so that NaN is refused too. The bounds on the term also
            // make the narrowing to int safe in the compute call below.
            if (!(credit > 0) || term < 1 || term > LoanMath::MaxTermMonths)
                return validation(QStringLiteral("credit_amount"), QStringLiteral("Kredit və ya müddət yanlışdır."));
            if (Json::text(body, "act_number").trimmed().isEmpty())
                return validation(QStringLiteral("act_number"), QStringLiteral("Akt nömrəsi tələb olunur."));
            // Text that is missing or not an ISO date gives an invalid QDate, which is refused.
            // The first payment may fall on the start day itself but not before it.
            const QDate start = QDate::fromString(Json::text(body, "start_date"), Qt::ISODate);
            const QDate first = QDate::fromString(Json::text(body, "first_payment_date"), Qt::ISODate);
            if (!start.isValid() || !first.isValid() || first < start)
                return validation(QStringLiteral("first_payment_date"), QStringLiteral("Tarixlər yanlışdır."));
            // 45 applies only when no rate is sent; a sent 0 stays 0.
            const double rate = Json::number(body, "annual_rate").value_or(45);

            const LoanResult loan = LoanMath::compute(int(term), credit, rate, QDateTime(start, QTime(0, 0)));
            if (loan.isEmpty())
                return validation(QStringLiteral("credit_amount"), QStringLiteral("Cədvəl qurula bilmədi."));
            // The loan is handed out in cash now.
            if (std::optional<Reply> refused = refuseBeyondDrawer(branch, credit))
                return *refused;
            json::array schedules;
            QDate last = first;
            for (const ScheduleRow &row : loan.schedule) {
                // Due dates run from the chosen first payment date: instalment 1 falls on it, and
                // with 15 March, instalment 3 falls on 15 May. Counting from the first date each
                // time, not from the previous row, keeps a day shortened by a short month from
                // carrying on to later rows. After the loop, last holds the contract's end date.
                last = LoanMath::addMonths(QDateTime(first, QTime(0, 0)), row.instalmentNo - 1).date();
                schedules.push_back(json::object {{"due_date", dateText(last)}, {"amount", row.payment},
                    {"principal", row.principalPart}, {"interest_amount", row.interestPart},
                    {"remaining_balance", row.balanceAfter}, {"is_paid", false}, {"paid_at", nullptr},
                    {"penalty_days", 0}, {"penalty_amount", 0}});
            }

            // Pledge ids run across all contracts, so the next one is one past the highest found:
            // with 4 and 9 stored, the new pledges get 10, 11 and so on. With no pledges stored it
            // starts at 1.
            qint64 pledgeId = 1;
            for (const auto &c : collection("contracts"))
                if (const json::value *list = c.as_object().if_contains("pledges"); list && list->is_array())
                    for (const auto &p : list->as_array())
                        pledgeId = std::max(pledgeId, Json::integer(p, "id").value_or(0) + 1);
            json::array pledges;
            if (const json::value *sent = Json::get(body, "pledges"); sent && sent->is_array())
                for (const auto &p : sent->as_array())
                    if (p.is_object())
                        pledges.push_back(storedPledge(p.as_object(), pledgeId++));

            // L-<year><running number of that year>.
            const QString prefix = QStringLiteral("L-%1").arg(start.year());
            // Takes the highest serial of the start date's year, not a count, so gaps aren't
            // refilled. With L-20250007 the highest, "0007" reads as 7 and the new number is
            // L-20250008. A tail that isn't a number reads as 0 and has no effect. Four digits is
            // a minimum width, so 10000 would simply be longer.
            int serial = 0;
            for (const auto &c : collection("contracts")) {
                const QString number = Json::text(c, "number");
                if (number.startsWith(prefix))
                    serial = std::max(serial, number.mid(prefix.size()).toInt());
            }

            json::object c;
            c["id"] = nextId("contracts");
            c["number"] = QStringLiteral("%1%2").arg(prefix).arg(serial + 1, 4, 10, QLatin1Char('0')).toStdString();
            c["status"] = "active";
            c["status_label"] = "Aktiv";
            c["customer_id"] = *customerId;
            c["branch_id"] = branch;
            c["credit_amount"] = credit;
            c["real_amount"] = amount(body, "real_amount");
            c["term_months"] = term;
            c["grace_months"] = Json::integer(body, "grace_months").value_or(0);
            c["annual_rate"] = rate;
            c["daily_penalty_rate"] = amount(body, "daily_penalty_rate");
            c["currency"] = Json::text(body, "currency", QStringLiteral("AZN")).toStdString();
            c["commission"] = amount(body, "commission");
            c["appraiser_fee"] = amount(body, "appraiser_fee");
            c["appraiser_name"] = Json::text(body, "appraiser_name").toStdString();
            c["act_number"] = Json::text(body, "act_number").trimmed().toStdString();
            c["notes"] = "";
            c["start_date"] = dateText(start);
            c["first_payment_date"] = dateText(first);
            c["end_date"] = dateText(last);
            c["monthly_payment"] = loan.monthlyPayment;
            c["total_payable"] = loan.totalPayment;
            c["total_paid"] = 0;
            // Nothing has been paid yet, so both debts start at the full payable sum, interest
            // included.
            c["remaining_debt"] = loan.totalPayment;
            c["penalty_amount"] = 0;
            c["current_debt"] = loan.totalPayment;
            c["overdue_days"] = 0;
            c["schedules"] = std::move(schedules);
            c["payments"] = json::array();
            c["pledges"] = std::move(pledges);
            c["issued_at"] = nowText().toStdString();
            // at() throws if the staff record has no name; this runs before the push, so no
            // half-made contract would stay behind.
            c["issued_by"] = staff.at("name");
            collection("contracts").push_back(c);
            // push_back stored a copy, so settle must work on the element inside the collection;
            // changes to c would no longer reach it. The reference is taken after the push because
            // growing the array can move its elements. The reply is built last, from the settled
            // record.
            json::object &stored = collection("contracts").back().as_object();
            settle(stored);

            return ok(shownContract(stored));
        });
}
