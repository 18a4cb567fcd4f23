/*
 * Keeps a contract form's act number and dates consistent as they are picked, finds the first
 * reason to refuse the form, and fills the request body. Dates arrive as text through the two pick
 * methods, which change nothing when the text does not read. Call check() before writeBody(),
 * which refuses nothing itself.
 */
#include "contract_fields.h"

#include "contract_terms.h"

namespace {

// One value for the whole process; the reference lets the setter and today() share it. Empty means
// the real date.
std::optional<QDate> &todayOverride()
{
    static std::optional<QDate> today;
    return today;
}

} // namespace

void ContractFields::setTodayForTesting(std::optional<QDate> today) { todayOverride() = today; }

std::optional<QDate> ContractFields::todayForTesting() { return todayOverride(); }

QDate ContractFields::today() { return todayOverride().value_or(QDate::currentDate()); }

QString ContractFields::dateText(const QDate &d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QDate ContractFields::firstOfNextMonth(const QDate &d)
{
    return d.month() == 12 ? QDate(d.year() + 1, 1, 1) : QDate(d.year(), d.month() + 1, 1);
}

QString ContractFields::firstSelectableDate() { return dateText(QDate(today().year() - 5, 1, 1)); }

// With today in 2025 the range is 2020-01-01 to 2035-01-01, so its last year offers a single day.
QString ContractFields::lastSelectableDate() { return dateText(QDate(today().year() + 10, 1, 1)); }

bool ContractFields::pickStart(const QString &date)
{
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (!d.isValid())
        return false;
    start = d;
    // Equal dates are kept. A start of 2025-12-10 against a first payment of 2025-12-01 moves the
    // latter to 2026-01-01.
    if (firstPayment < d)
        firstPayment = firstOfNextMonth(d);
    return true;
}

bool ContractFields::pickFirstPayment(const QString &date)
{
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (!d.isValid())
        return false;
    // May lie before the start here; check() refuses that pair.
    firstPayment = d;
    return true;
}

std::optional<FieldRefusal> ContractFields::check(const QString &appraiserName, const ContractTerms &terms) const
{
    if (act.trimmed().isEmpty())
        return FieldRefusal {QStringLiteral("actField"), QStringLiteral("Akt nömrəsi boş ola bilməz")};
    if (appraiserName.trimmed().isEmpty())
        return FieldRefusal {QStringLiteral("appraiserField"), QStringLiteral("Zərgər seçin (məcburi)")};
    if (firstPayment < start)
        return FieldRefusal {QStringLiteral("firstPaymentDateBox"),
            QStringLiteral("İlk ödəniş tarixi müqavilə tarixindən əvvəl ola bilməz")};
    return terms.check();
}

void ContractFields::writeBody(json::object &o, const ContractTerms &terms, json::value realAmount,
    const std::optional<QString> &currency, const QString &appraiserName) const
{
    o["credit_amount"] = terms.creditAmount();
    o["real_amount"] = std::move(realAmount);
    // An unacceptable term comes back as 1, so an unchecked form would ask for a one-month
    // contract.
    o["term_months"] = terms.termMonths();
    o["annual_rate"] = terms.annualRateValue();
    if (currency)
        o["currency"] = currency->toStdString();
    o["daily_penalty_rate"] = terms.dailyPenaltyRate();
    o["commission"] = terms.commissionAmount();
    o["appraiser_fee"] = terms.appraiserFeeAmount();
    o["appraiser_name"] = appraiserName.trimmed().toStdString();
    o["grace_months"] = terms.graceMonths();
    o["act_number"] = act.trimmed().toStdString();
    o["start_date"] = dateText(start).toStdString();
    o["first_payment_date"] = dateText(firstPayment).toStdString();
}
