/*
 * Works out what closing a contract costs at a given moment, and words the note that goes with it.
 * The steps chain: baseDate() gives the day for dayCount(), the days and dailyInterest() feed
 * accruedInterest(), and closingTotal() adds that to the principal. The functions keep no state
 * between calls.
 */
#include "full_close.h"

#include "json_util.h"
#include "loan_calc.h"
#include "readers.h"

#include <cmath>
#include <optional>

namespace FullClose {

double dailyInterest(double annualRate, double remaining) { return annualRate * remaining / 100 / 365; }

double accruedInterest(double daily, int dayCount)
{
    const int days = dayCount < 1 ? 0 : dayCount;
    // Rounded once, after multiplying: 45 percent on 1000 is 1.2329 a day, so 30 days give 36.99,
    // where 30 days already rounded to 1.23 would give 36.90.
    return LoanMath::r2(daily * days);
}

double closingTotal(double remaining, double accrued, double fee, bool waived)
{
    return LoanMath::r2(remaining + accrued + (waived ? 0 : fee));
}

namespace {

// A date or date-time text as a moment; nothing for anything else.
std::optional<QDateTime> momentOf(const boost::json::value *v)
{
    if (!v || !v->is_string())
        return std::nullopt;
    return Readers::isoDateTime(Json::str(v->get_string()));
}

} // namespace

QDate baseDate(const boost::json::object &contract, const QDateTime &now)
{
    const boost::json::value record(contract);
    std::optional<QDateTime> latest;
    if (const boost::json::value *rows = Json::get(record, "schedules"); rows && rows->is_array())
        for (const boost::json::value &row : rows->as_array()) {
            if (!Json::isTrue(row, "is_paid"))
                continue;
            const std::optional<QDateTime> paid = momentOf(Json::get(row, "paid_at"));
            // Moments are compared, so the order of the rows does not matter.
            if (paid && (!latest || *paid > *latest))
                latest = paid;
        }
    if (!latest)
        latest = momentOf(Json::get(record, "start_date"));
    if (!latest)
        return now.toLocalTime().date();
    // A zoned moment (UTC after reading) falls on its local calendar date.
    return latest->toLocalTime().date();
}

int dayCount(QDate base, const QDateTime &now)
{
    if (!base.isValid())
        return 0;
    const qint64 seconds = QDateTime(base, QTime(0, 0)).secsTo(now);
    if (seconds <= 0)
        return 0;
    // Counts full stretches of 24 hours: from the midnight that starts 1 May to 10:00 on 3 May is
    // 58 hours, which gives 2.
    return int(seconds / (24 * 60 * 60));
}

QString closeTag(bool returnPledge, bool handedOver)
{
    QString tag = QStringLiteral("Bağlanma qaydası: ")
        + (returnPledge ? QStringLiteral("Girov qaytarılmaqla") : QStringLiteral("Girov qaytarılmadan"));
    if (handedOver)
        tag += QStringLiteral(" · [Qızıllar təhvil verildi]");
    return tag;
}

QString notes(const QString &note, bool returnPledge, bool handedOver)
{
    const QString trimmed = note.trimmed();
    const QString tag = closeTag(returnPledge, handedOver);
    return trimmed.isEmpty() ? tag : trimmed + QLatin1Char('\n') + tag;
}

} // namespace FullClose
