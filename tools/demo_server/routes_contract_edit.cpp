// The demo pawnshop's correction of a contract's terms and papers (PUT
// /contracts/<id>). The customer, branch and pledges stay; a contract without
// payments gets its schedule rebuilt from the new terms, one with payments
// keeps its schedule and only its data change.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDate>

namespace {

// Registers the route that changes a stored contract in place. The handler finds the contract by
// the id in the path, checks the body and then the branch's drawer, and only after that begins to
// write, so a refused request leaves the record as it was. What happens to the instalments depends
// on the stored total_paid: above zero they are kept, otherwise they are computed anew. Both ways
// end in settle and then the reply built from the stored record.
std::optional<qint64> contractSegment(const QString &path)
{
    bool ok = false;
    const qint64 id = path.section(QLatin1Char('/'), 4, 4).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::string dateText(const QDate &d) { return d.toString(Qt::ISODate).toStdString(); }

// A status without an entry, such as pending, comes back as its own key, so the label is empty
// only for an empty status.
QString statusLabel(const QString &status)
{
    static const QMap<QString, QString> labels {{QStringLiteral("active"), QStringLiteral("Aktiv")},
        {QStringLiteral("overdue"), QStringLiteral("Gecikmiş")},
        {QStringLiteral("extended"), QStringLiteral("Uzadılmış")}, {QStringLiteral("closed"), QStringLiteral("Bağlı")},
        {QStringLiteral("auctioned"), QStringLiteral("Hərrac")}};
    return labels.value(status, status);
}

} // namespace

void DemoServer::installContractEditRoutes()
{
    route(QStringLiteral("PUT"), QStringLiteral("/contracts/*"), [this](const RecordedRequest &req, json::object &) {
        const auto id = contractSegment(req.path);
        json::object *c = id ? find("contracts", *id) : nullptr;
        if (!c)
            return message(404, QStringLiteral("Müqavilə tapılmadı."));
        const json::value body = req.json();
        if (!body.is_object())
            return message(400, QStringLiteral("Yanlış sorğu."));
        const double credit = Json::number(body, "credit_amount").value_or(0);
        const qint64 term = Json::integer(body, "term_months").value_or(0);
        // Written as a negated comparison so that a NaN amount is refused too. The term is checked
        // while it is still 64-bit, which makes the later cast to int lossless.
        if (!(credit > 0) || credit > 1e9 || term < 1 || term > LoanMath::MaxTermMonths)
            return validation(QStringLiteral("credit_amount"), QStringLiteral("Kredit və ya müddət yanlışdır."));
        if (Json::text(body, "act_number").trimmed().isEmpty())
            return validation(QStringLiteral("act_number"), QStringLiteral("Akt nömrəsi tələb olunur."));
        const QDate start = QDate::fromString(Json::text(body, "start_date"), Qt::ISODate);
        const QDate first = QDate::fromString(Json::text(body, "first_payment_date"), Qt::ISODate);
        // The first payment may fall on the start day itself, but not before it.
        if (!start.isValid() || !first.isValid() || first < start)
            return validation(QStringLiteral("first_payment_date"), QStringLiteral("Tarixlər yanlışdır."));
        const double rate = Json::number(body, "annual_rate").value_or(45);
        // A body without a status makes the contract active, whatever it was before.
        const QString status = Json::text(body, "status", QStringLiteral("active"));

        // A larger loan is more cash handed out when it was issued.
        const auto handedOut
            = [](const QString &state, double amount) { return state == QLatin1String("pending") ? 0.0 : amount; };
        // Compares the cash out after the change with the cash out before it. Raising an active
        // contract from 1000 to 1500 gives 500; turning a pending one of 1500 active gives the
        // full 1500. This must read the old values, so it stays above the writes.
        const double more = LoanMath::r2(handedOut(status, credit)
            - handedOut(Json::text(*c, "status"), Json::number(*c, "credit_amount").value_or(0)));
        // An unchanged or smaller loan takes nothing more from the drawer and skips the check.
        if (more > 0) {
            const QDateTime issued
                = QDateTime::fromString(Json::text(*c, "issued_at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The check is made for the moment the contract was issued; if issued_at can't be
            // parsed, a null time is passed instead.
            if (std::optional<Reply> refused = refuseBeyondDrawer(
                    Json::integer(*c, "branch_id").value_or(0), more, issued.isValid() ? issued : QDateTime()))
                return *refused;
        }

        json::object &stored = *c;
        stored["credit_amount"] = credit;
        // The real amount keeps its stored value when the body has none, whereas absent fees,
        // penalty rate, grace months and notes are overwritten with zero or empty text.
        if (const std::optional<double> real = Json::number(body, "real_amount"))
            stored["real_amount"] = *real;
        stored["term_months"] = term;
        stored["annual_rate"] = rate;
        stored["daily_penalty_rate"] = Json::number(body, "daily_penalty_rate").value_or(0);
        stored["commission"] = Json::number(body, "commission").value_or(0);
        stored["appraiser_fee"] = Json::number(body, "appraiser_fee").value_or(0);
        stored["appraiser_name"] = Json::text(body, "appraiser_name").toStdString();
        stored["grace_months"] = Json::integer(body, "grace_months").value_or(0);
        stored["act_number"] = Json::text(body, "act_number").trimmed().toStdString();
        stored["start_date"] = dateText(start);
        stored["first_payment_date"] = dateText(first);
        stored["notes"] = Json::text(body, "notes").toStdString();
        stored["status"] = status.toStdString();
        stored["status_label"] = statusLabel(status).toStdString();
        // Other statuses leave the flag alone, so a contract that was extended and then closed
        // still carries it.
        if (status == QLatin1String("extended"))
            stored["is_extended"] = true;
        else if (status == QLatin1String("active"))
            stored["is_extended"] = false;

        // With payments made the stored schedule stands.
        if (Json::number(stored, "total_paid").value_or(0) > 0) {
            settle(stored);
            return ok(shownContract(stored));
        }
        const LoanResult loan = LoanMath::compute(int(term), credit, rate, QDateTime(start, QTime(0, 0)));
        json::array schedules;
        // Stays at the first payment date if the loan yields no rows, which then also becomes the
        // end date.
        QDate last = first;
        for (const ScheduleRow &row : loan.schedule) {
            // Row 1 falls on the agreed first payment date and row 3 two months later, whatever
            // due dates the loan computed from the start. Counting from the first date, not from
            // the row before, keeps a short month from shifting the later ones.
            last = LoanMath::addMonths(QDateTime(first, QTime(0, 0)), row.instalmentNo - 1).date();
            schedules.push_back(
                json::object {{"due_date", dateText(last)}, {"amount", row.payment}, {"principal", row.principalPart},
                    {"interest_amount", row.interestPart}, {"remaining_balance", row.balanceAfter}, {"is_paid", false},
                    {"paid_at", nullptr}, {"penalty_days", 0}, {"penalty_amount", 0}});
        }
        stored["schedules"] = std::move(schedules);
        stored["end_date"] = dateText(last);
        stored["monthly_payment"] = loan.monthlyPayment;
        stored["total_payable"] = loan.totalPayment;
        // Comes after the new rows and totals are stored, since it works on the record itself.
        settle(stored);
        return ok(shownContract(stored));
    });
}
