/*
 * Works out one contract amount from the others, taking the texts of the form fields and returning
 * text ready to be written back. Typed texts are read through readAmount(), where an unreadable
 * field counts as 0, and results leave through formatPlain(). syncRealFromCredit() and
 * syncCreditFromReal() are the two opposite directions.
 */
#include "amount_sync.h"

#include "loan_calc.h"
#include "readers.h"

#include <cmath>

namespace AmountSync {

double readAmount(const QString &text) { return Readers::typed(text).value_or(0); }

std::optional<qint64> readWhole(const QString &text)
{
    const std::optional<double> v = Readers::typed(text);
    // Within the integers a double holds exactly.
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > 9007199254740992.0)
        return std::nullopt;
    // The bound checked above keeps this conversion within range and exact.
    return qint64(*v);
}

double commissionAmount(const QString &commission, const QString &credit, const QString &commissionType)
{
    double c = readAmount(commission);
    // Commission "3" on a credit of "1250" gives 37.5 as a percentage and 3 as money.
    if (isPercent(commissionType))
        c = readAmount(credit) * c / 100;
    return LoanMath::r2(c);
}

QString formatPlain(double amount)
{
    // Rounding comes before the test for a whole number, so 99.999 becomes 100 and is written
    // "100", not "100.00".
    const double r = LoanMath::r2(amount);
    if (!std::isfinite(r))
        return QStringLiteral("0");
    return QString::number(r, 'f', r == std::trunc(r) ? 0 : 2);
}

QString syncRealFromCredit(
    const QString &credit, const QString &commission, const QString &commissionType, const QString &fee)
{
    // Credit 1000 with 5 percent commission and a fee of 10 leaves 1000 − 50 − 10 = 940.
    double real = readAmount(credit) - commissionAmount(commission, credit, commissionType) - readAmount(fee);
    if (real < 0)
        real = 0;
    return formatPlain(real);
}

bool commissionTooHigh(double commission, bool percent) { return percent && commission >= 100; }

std::optional<double> creditFor(double real, double commission, double fee, bool percent)
{
    // Must precede the division: at 100 percent the divisor is 0, and above that it is negative.
    if (commissionTooHigh(commission, percent))
        return std::nullopt;
    // The percentage is of the credit still unknown, hence the division: (940 + 10) ÷ 0.95 = 1000,
    // the reverse of syncRealFromCredit().
    if (percent && commission > 0)
        return (real + fee) / (1 - commission / 100);
    return real + commission + fee;
}

std::optional<QString> syncCreditFromReal(
    const QString &real, const QString &commission, const QString &commissionType, const QString &fee)
{
    const std::optional<double> credit
        = creditFor(readAmount(real), readAmount(commission), readAmount(fee), isPercent(commissionType));
    // None is passed on rather than "0", so the caller can tell an impossible credit from an
    // amount of zero.
    if (!credit)
        return std::nullopt;
    return formatPlain(*credit < 0 ? 0 : *credit);
}

} // namespace AmountSync
