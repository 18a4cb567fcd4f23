#pragma once

// How a payment is spent, in this order: the interest of the next
// instalment, then the late fee, then the principal still owed; whatever is
// left over is overpaid. Every figure is in cents.
struct PaymentSplit
{
    double toInterest, toPenalty, toPrincipal, overflow, interestLeft, penaltyLeft, principalLeft;
};

// The split of `amount` against the next instalment's interest, the late
// fee (none when `waive` is set) and the remaining debt. A negative or
// non-finite figure counts as 0, so no part is ever below zero or above what
// is owed. Each "left" figure is the whole in cents minus the part in cents,
// so a part and what is left of it always add up to the whole shown.
PaymentSplit distribute(double amount, bool waive, double nextInterest, double penaltyAmount, double remainingDebt);
