#include "loan_calc.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdint>

// Every formula here is written in the order in which it must be evaluated;
// the project is built with -ffp-contract=off and without fast-math, so the
// compiler neither fuses nor reorders these operations and the figures do not
// depend on the processor. (std::pow comes from the C library; a library that
// rounds its last bit differently could, very rarely, move a cent.)

namespace {

constexpr double TwoPow63 = 9223372036854775808.0;

// The monthly rate as a fraction; "not above 0" counts as no interest.
double monthlyRate(double annualRate) { return annualRate / 100.0 / 12.0; }

// Whether an amount can be brought to cents: its product with 100 must be a
// finite number that a 64-bit integer holds.
bool fitsCents(double amount)
{
    const double product = amount * 100.0;
    return std::isfinite(product) && std::fabs(product) < TwoPow63;
}

// Brings an amount to cents, or records that it cannot be done.
struct Cents
{
    bool ok = true;
    double operator()(double amount)
    {
        if (!fitsCents(amount)) {
            ok = false;
            return 0;
        }
        return LoanMath::r2(amount);
    }
};

// The date `months` calendar months after `d`, the day clamped to the length
// of the month reached; invalid outside the years 1 to 9999.
QDate addCalendarMonths(QDate d, int months)
{
    // Months counted from January of year 0, so that carrying into the year is
    // one division also for large or negative counts.
    const qint64 index = qint64(d.year()) * 12 + (d.month() - 1) + months;
    qint64 year = index / 12;
    qint64 month0 = index % 12;
    if (month0 < 0) {
        month0 += 12;
        year -= 1;
    }
    if (year < 1 || year > 9999)
        return {};
    const QDate first(int(year), int(month0) + 1, 1);
    return QDate(int(year), int(month0) + 1, qMin(d.day(), first.daysInMonth()));
}

QDateTime localMidnight(QDate d) { return d.isValid() ? QDateTime(d, QTime(0, 0), Qt::LocalTime) : QDateTime(); }

// The effective rate before it is brought to cents; 0 where it is not defined.
double effectiveRateFigure(int n, double P, double T)
{
    if (!(P > 0) || !(T > P) || n <= 0)
        return 0;
    return (T - P) / P * 12.0 / n * 100.0;
}

} // namespace

double LoanMath::r2(double amount)
{
    if (!fitsCents(amount))
        return amount;
    const double product = amount * 100.0;
    // std::round rounds halves away from zero; the integer step turns -0 into 0.
    const auto cents = static_cast<std::int64_t>(std::round(product));
    return static_cast<double>(cents) / 100.0;
}

double LoanMath::monthlyPayment(int termMonths, double principal, double annualRate)
{
    if (termMonths < 1 || !(principal > 0))
        return 0;
    const double r = monthlyRate(annualRate);
    double pay;
    if (!(r > 0)) {
        pay = principal / termMonths;
    } else {
        const double f = std::pow(1.0 + r, termMonths);
        pay = principal * r * f / (f - 1.0);
    }
    return fitsCents(pay) ? r2(pay) : 0.0;
}

double LoanMath::effectiveRate(int termMonths, double principal, double totalPayment)
{
    const double rate = effectiveRateFigure(termMonths, principal, totalPayment);
    return fitsCents(rate) ? r2(rate) : 0.0;
}

QDateTime LoanMath::addMonths(const QDateTime &date, int months)
{
    if (!date.isValid())
        return {};
    return localMidnight(addCalendarMonths(date.toLocalTime().date(), months));
}

LoanResult LoanMath::compute(int termMonths, double principal, double annualRate, std::optional<QDateTime> start)
{
    const int n = termMonths;
    const double P = principal;
    if (!(P > 0) || n <= 0 || n > MaxTermMonths)
        return {};

    const double pay = monthlyPayment(n, P, annualRate);
    if (!(pay > 0))
        return {};

    // Each due date counts from the start's local date, never from the previous
    // due date; the local date is taken once, as every conversion between
    // local time and UTC asks the system for its time zone.
    const QDate from = (start ? *start : QDateTime::currentDateTime()).toLocalTime().date();

    // The interest to spread over the months. Without interest there is none
    // to spread, so an instalment rounded up to cents never shows as interest.
    const double I = monthlyRate(annualRate) > 0 ? n * pay - P : 0.0;
    const double D = double(n * (n + 1)) / 2.0;

    Cents cents;
    LoanResult result;
    result.schedule.reserve(n);
    double balance = P;
    double spread = 0;
    for (int i = 1; i <= n; ++i) {
        double payment, principalPart, interestPart;
        if (i < n) {
            interestPart = cents((n - i + 1) * I / D);
            principalPart = cents(pay - interestPart);
            payment = pay;
            spread += interestPart;
        } else {
            principalPart = cents(balance);
            interestPart = cents(I - spread);
            if (interestPart < 0)
                interestPart = 0;
            payment = cents(principalPart + interestPart);
        }
        balance = cents(balance - principalPart);
        if (balance < 0)
            balance = 0;
        if (!cents.ok)
            return {};
        result.schedule.append(
            ScheduleRow {i, localMidnight(addCalendarMonths(from, i)), payment, principalPart, interestPart, balance});
    }

    double sumPayment = 0;
    double sumPrincipal = 0;
    for (const ScheduleRow &row : std::as_const(result.schedule)) {
        sumPayment += row.payment;
        sumPrincipal += row.principalPart;
    }
    result.monthlyPayment = pay;
    result.totalPayment = cents(sumPayment);
    result.totalPrincipal = cents(sumPrincipal);
    result.totalInterest = cents(result.totalPayment - result.totalPrincipal);
    result.effectiveRate = cents(effectiveRateFigure(n, P, result.totalPayment));
    if (!cents.ok)
        return {};
    return result;
}
