#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <boost/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "fineness.h"

namespace json = boost::json;

// The answers the finance panel reads, each the whole JSON answer of its
// request as it arrived: the seven of its figures and the financial report
// of the period, whose contract payments are the panel's payments.
struct FinanceAnswers
{
    json::value balance, dashboard, contracts, goldPrices, expenses, deposits, cashSummary, report;
};

// Every figure of the panel, derived from one set of answers.
struct FinanceFigures
{
    int activeCount = 0;
    double totalCredit = 0, totalPayable = 0, totalPaid = 0, outstanding = 0, overdueSum = 0, cashBalance = 0,
           totalPortfolio = 0, utilization = 0, roi = 0, avgYield = 0, interestIncome = 0, expectedReturn = 0,
           expectedProfit = 0, collateralValue = 0, coverageRatio = 0, forecast30 = 0, forecast60 = 0, forecast90 = 0,
           periodNet = 0, expenseTotal = 0, depositTotal = 0, depositInterestOwed = 0;
    // The contract payments of the period: what the customers paid on their
    // contracts (principal, interest and late fees), as the financial report
    // counts them. No deposit, advance, auction sale or other receipt.
    double payments = 0;
};

// The items the panel keeps of the answers, once their shape was checked.
struct FinanceItems
{
    json::object balance, dashboard, cashSummary;
    json::array contracts, goldPrices, deposits;
    double expenseTotal = 0, depositTotal = 0, payments = 0;
};

// One customer's line of the portfolio: the sums of their active contracts.
struct PortfolioRow
{
    QString name;
    int count = 0;
    double credit = 0, payable = 0, paid = 0, remaining = 0;
    bool overdue = false;
};

namespace FinanceMath {

// A whole number, and a pledge's or a price row's fineness, as the pledge
// editor reads them too.
using Fineness::wholeNumber;
inline qint64 fineness(const json::value &v) { return Fineness::of(v); }

// Checks the shape of each answer in the order of the requests and keeps
// its items; throws an AppError naming the first answer of the wrong shape.
FinanceItems read(const FinanceAnswers &answers);
// Of a record of the contract list, what the panel reads: the fields of a
// contract, anything else as it is.
std::optional<json::value> keptContract(const json::value &record, std::size_t index);
// The same as read() for answers whose contract list holds only what
// keptContract() keeps of each (ListLoad::keepRecords with it), taken over
// rather than copied.
FinanceItems readKept(FinanceAnswers &&answers);
FinanceFigures compute(const FinanceItems &items);
FinanceFigures compute(const FinanceAnswers &answers);

// The expected inflow of the active contracts over the next `days` days.
double forecast(const std::vector<const json::value *> &active, int days);
// The active contracts (those whose status is open: ContractStatus::isOpen), in order.
std::vector<const json::value *> activeContracts(const json::array &contracts);
// One row per customer of the active contracts, largest remaining debt first.
std::vector<PortfolioRow> customerPortfolio(const json::array &contracts);
// The depositors, largest balance first.
std::vector<const json::value *> depositorsByBalance(const json::array &deposits);

// The period presets: 0 today, 1 this week, 2 this month, 3 last month.
std::pair<QDate, QDate> presetRange(int preset, const QDate &today);
QString presetLabel(int preset);
// The preset's label, or "dd.MM — dd.MM" for a chosen range (preset 4).
QString periodLabel(int preset, const QDate &from, const QDate &to);

} // namespace FinanceMath
