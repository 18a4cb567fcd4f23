/*
 * Spends one payment down a chain of minimums, where a stage takes only from what the stage before
 * it left, and rounds once the whole chain is done.
 */
#include "payment_split.h"
#include "loan_calc.h"

#include <algorithm>
#include <cmath>

namespace {

double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

} // namespace

PaymentSplit distribute(double amount, bool waive, double nextInterest, double penaltyAmount, double remainingDebt)
{
    const double a = nonNegative(amount);
    const double interest = nonNegative(nextInterest);
    // A waived fee also leaves a penaltyLeft of 0.
    const double fee = waive ? 0 : nonNegative(penaltyAmount);
    const double debt = nonNegative(remainingDebt);

    // Example: amount 100, interest 30, fee 20 and debt 500 give 30, 20 and 50, with an overflow
    // of 0.
    const double toInterest = std::min(a, interest);
    const double rest1 = a - toInterest;
    const double toPenalty = std::min(rest1, fee);
    const double rest2 = rest1 - toPenalty;
    const double toPrincipal = std::min(rest2, debt);
    const double overflow = std::max(0.0, rest2 - toPrincipal);

    PaymentSplit s {};
    s.toInterest = LoanMath::r2(toInterest);
    s.toPenalty = LoanMath::r2(toPenalty);
    s.toPrincipal = LoanMath::r2(toPrincipal);
    s.overflow = LoanMath::r2(overflow);
    s.interestLeft = LoanMath::r2(LoanMath::r2(interest) - s.toInterest);
    s.penaltyLeft = LoanMath::r2(LoanMath::r2(fee) - s.toPenalty);
    s.principalLeft = LoanMath::r2(LoanMath::r2(debt) - s.toPrincipal);
    return s;
}
