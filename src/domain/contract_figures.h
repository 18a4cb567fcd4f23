#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "json_util.h"
#include "loan_calc.h"

// The figures of a contract's schedule table, read from the contract as the
// server sends it: one row per instalment, then the totals.
struct ScheduleTable
{
    struct Row
    {
        int position = 0; // counted from 1
        QString dueDate;
        double amount = 0, principal = 0, interest = 0, balance = 0;
        bool paid = false;
    };
    QList<Row> rows;
    double sumAmount = 0, sumPrincipal = 0, sumInterest = 0;
    double totalPaid = 0;
    std::optional<double> penalty; // only when the contract's late fee is above 0
    double remaining = 0;          // current_debt, else remaining_debt, else 0

    static ScheduleTable from(const json::value &schedules, const json::value &contract);
};

// The late instalments with the grace period (LoanMath::graceDays): 1 to 3
// late days cost nothing, 4 or more are charged for all of them.
struct PenaltyBreakdown
{
    struct Row
    {
        int position = 0; // in the whole schedule, counted from 1
        QString dueDate;
        int days = 0;
        double fee = 0;
        bool paid = false;
        bool charged() const { return days > LoanMath::graceDays; }
    };
    double dailyRate = 0;
    QList<Row> rows;
    double total = 0; // the fees of the charged rows

    // Nothing when the daily rate is not above 0 or no instalment is late.
    static std::optional<PenaltyBreakdown> from(const json::value &contract);
};
