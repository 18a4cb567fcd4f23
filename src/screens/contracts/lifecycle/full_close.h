#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <boost/json.hpp>

// The figures of the full close: interest accrued since the last payment on
// the remaining principal, and the closing total. The clock is passed in
// (local time), so that the figures of a given moment can be checked.
namespace FullClose {

// The rate a loaded contract computes with when it carries none.
constexpr double defaultAnnualRate = 45;

// Annual rate (percent a year) x remaining principal / 100 / 365, not rounded.
double dailyInterest(double annualRate, double remaining);
// The daily interest for the days (a count below 1 accrues nothing), in cents
// rounded half away from zero.
double accruedInterest(double daily, int dayCount);
// Remaining principal + accrued interest, plus the late fee unless it is
// waived, in cents rounded half away from zero.
double closingTotal(double remaining, double accrued, double fee, bool waived);

// The day interest counts from: the latest `paid_at` of the paid schedule
// rows (is_paid exactly true; unreadable texts passed over), else the
// contract's `start_date`, else today. A moment with a zone counts by its
// local calendar date.
QDate baseDate(const boost::json::object &contract, const QDateTime &now);
// Whole days from local midnight of the base to now; 0 for a base in the future.
int dayCount(QDate base, const QDateTime &now);

// The close tag the notes always carry: the close mode and, when the items
// were handed over, the hand-over mark.
QString closeTag(bool returnPledge, bool handedOver);
// The trimmed note, a line break and the tag; the tag alone for an empty note.
QString notes(const QString &note, bool returnPledge, bool handedOver);

} // namespace FullClose
