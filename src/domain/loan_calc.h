#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

// One instalment of a computed repayment schedule (a preview; the stored
// schedule of a saved contract is the server's).
struct ScheduleRow
{
    int instalmentNo = 0; // counted from 1
    QDateTime dueDate;    // a local date at 00:00
    double payment = 0;
    double principalPart = 0;
    double interestPart = 0;
    double balanceAfter = 0; // principal still owed after this instalment
};

// The answer of LoanMath::compute. The empty result has every figure 0 and
// no rows; callers show nothing for it.
struct LoanResult
{
    double monthlyPayment = 0;
    double totalPayment = 0;
    double totalPrincipal = 0;
    double totalInterest = 0;
    double effectiveRate = 0; // simple annualised cost in percent
    QList<ScheduleRow> schedule;

    bool isEmpty() const { return schedule.isEmpty(); }
};

// Equal monthly instalments with the interest spread by the sum of the digits
// (rule of 78), every amount in cents. Pure functions, no state.
class LoanMath
{
public:
    LoanMath() = delete;

    // The longest term for which a schedule is built; longer terms give the
    // empty result, so a mistyped term cannot build millions of rows.
    static constexpr int MaxTermMonths = 600;

    // The days of delay after a due date that carry no late fee (the grace
    // period); from the day after it every late day is charged.
    static constexpr int graceDays = 3;

    // The schedule for a term in months, a principal and an annual rate in
    // percent; due dates count from `start` (the current local time when
    // absent). Empty for a term or principal not above 0, a term above
    // MaxTermMonths, an instalment that rounds to 0, and whenever an amount
    // on the way cannot be brought to cents (not finite, or beyond what a
    // 64-bit count of cents holds).
    static LoanResult compute(
        int termMonths, double principal, double annualRate, std::optional<QDateTime> start = std::nullopt);

    // The equal monthly instalment in cents; 0 for a term below 1, a
    // principal not above 0, or an instalment that cannot be brought to cents.
    static double monthlyPayment(int termMonths, double principal, double annualRate);

    // ((total - principal) / principal) * 12 / term * 100 in cents, when the
    // principal and term are above 0 and the total above the principal;
    // otherwise (or when the figure cannot be brought to cents) 0.
    static double effectiveRate(int termMonths, double principal, double totalPayment);

    // Brings an amount to cents: multiply by 100 in double precision, round
    // halves away from zero, take it as a 64-bit integer and divide by 100.
    // Works on the double product (1.005 gives 1.00, 0.015 gives 0.02). A zero
    // result is always +0. An amount for which that is impossible (not finite,
    // or |amount * 100| >= 2^63) is answered unchanged.
    static double r2(double amount);

    // The local date `months` calendar months after the date of `date`, at
    // 00:00, with the day clamped to the length of the month reached.
    // Negative counts go back the same way. Invalid when `date` is invalid or
    // the year leaves 1 to 9999.
    static QDateTime addMonths(const QDateTime &date, int months);
};
