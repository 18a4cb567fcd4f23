#pragma once

#include <QString>
#include <optional>

// The arithmetic of the contract forms' amount fields, texts in and texts
// out: the credit, the commission (money or percent of the credit), the
// appraiser fee and the amount really handed out, kept to
//   handed out = credit − commission in money − appraiser fee.
// Pure functions; the guards of the two-way synchronisation belong to
// ContractTerms.
namespace AmountSync {

// A typed amount; 0 when it does not read (empty, no number, not finite, or
// beyond a 64-bit count of cents).
double readAmount(const QString &text);

// A typed whole number (a number without a fractional part, "3" or "3,0");
// none otherwise.
std::optional<qint64> readWhole(const QString &text);

// The commission in money: the typed number as money ("fixed"), or that
// percentage of the credit ("percent"); rounded to cents.
double commissionAmount(const QString &commission, const QString &credit, const QString &commissionType);

// The text written into an amount field: rounded to cents, no decimals when
// whole, otherwise exactly two, a point and no grouping (1000, 234.50).
QString formatPlain(double amount);

// The amount handed out for a typed credit: credit − commission − fee, not
// below 0.
QString syncRealFromCredit(
    const QString &credit, const QString &commission, const QString &commissionType, const QString &fee);

// A percent commission of 100 or more: no credit leaves anything to hand
// out, so the field is marked and no credit is worked out from the amount
// handed out.
bool commissionTooHigh(double commission, bool percent);

// The credit for an amount handed out r, commission c and appraiser fee f:
// (r + f) ÷ (1 − c ÷ 100) for a percent commission above 0, r + c + f
// otherwise; not rounded. None for a percent commission of 100 or more.
std::optional<double> creditFor(double real, double commission, double fee, bool percent);

// The credit for a typed amount handed out: grossed up by a percent
// commission above 0 and below 100, otherwise handed out + commission + fee,
// not below 0. None when a percent commission of 100 or more makes a gross-up
// impossible: no credit leaves that amount.
std::optional<QString> syncCreditFromReal(
    const QString &real, const QString &commission, const QString &commissionType, const QString &fee);

inline bool isPercent(const QString &commissionType) { return commissionType == QLatin1String("percent"); }

} // namespace AmountSync
