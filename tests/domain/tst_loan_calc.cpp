/*
 * Checks the loan arithmetic of LoanMath: the instalment, the schedule built from it, the totals,
 * the effective rate, and the rounding and month counting beneath them. Fixed tables pin known
 * loans, while scheduleInvariants() checks rules that hold for any loan and compares compute()
 * with the smaller functions, which have tables of their own. Doubles are mostly compared as
 * 17-digit text, because QCOMPARE on doubles allows a small difference. The tests share no state
 * and can run in any order.
 */
#include <QtTest>
#include <cmath>
#include <limits>

#include "loan_calc.h"
#include "test_env.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Every bit of a double, readable on failure ("0.13", "-0", "inf").
QString exact(double x) { return QString::number(x, 'g', 17); }

// Local time, at midnight unless a time is given; compute() must give its due dates in the same
// form.
QDateTime at(int y, int m, int d, QTime t = QTime(0, 0)) { return QDateTime(QDate(y, m, d), t); }

// True when rounding to cents changes nothing. Not-a-number fails, as it equals nothing, itself
// included.
bool inCents(double x) { return LoanMath::r2(x) == x; }

// Rounds for display, so a stray fraction of a cent would vanish here. That is why compute()
// checks inCents() on the raw figures as well.
QString money2(double x) { return QString::number(x, 'f', 2); }

// "dd.MM.yyyy payment principal interest balance", the way the tables read.
QString rowText(const ScheduleRow &r)
{
    return QStringList {r.dueDate.toString(QStringLiteral("dd.MM.yyyy")), money2(r.payment), money2(r.principalPart),
        money2(r.interestPart), money2(r.balanceAfter)}
        .join(u' ');
}

// The figures in the order of the "totals" column.
QString totalsText(const LoanResult &r)
{
    return QStringList {money2(r.monthlyPayment), money2(r.totalPayment), money2(r.totalPrincipal),
        money2(r.totalInterest), money2(r.effectiveRate)}
        .join(u' ');
}

// What compute() gives for a loan it cannot build: no rows and five zeros. Comparing the text also
// refuses a negative zero, which == would let through.
void verifyEmpty(const LoanResult &r)
{
    QVERIFY(r.isEmpty());
    QCOMPARE(r.schedule.size(), 0);
    for (double figure : {r.monthlyPayment, r.totalPayment, r.totalPrincipal, r.totalInterest, r.effectiveRate})
        QCOMPARE(exact(figure), exact(0));
}

} // namespace

class LoanCalcTest : public QObject
{
    Q_OBJECT
private slots:
    void compute_data();
    void compute();
    void emptyResults_data();
    void emptyResults();
    void longestTermIsBuilt();
    void zeroRateHasNoInterest_data();
    void zeroRateHasNoInterest();
    void scheduleInvariants_data();
    void scheduleInvariants();
    void withoutStartCountsFromToday();
    void monthlyPayment_data();
    void monthlyPayment();
    void effectiveRate_data();
    void effectiveRate();
    void r2_data();
    void r2();
    void r2LeavesWhatCannotBeCents_data();
    void r2LeavesWhatCannotBeCents();
    void addMonths_data();
    void addMonths();
};

void LoanCalcTest::compute_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("rows");
    // instalment, total payment, total principal, total interest, effective rate
    QTest::addColumn<QString>("totals");

    // At 45 % a year a month costs 3.75 %, which makes the instalment 322.78. Three of them come
    // to 968.34, so the interest is 68.34, and it falls over the rows as 3:2:1, that is 34.17,
    // 22.78 and 11.39. The rest of each instalment repays principal: 322.78 - 34.17 = 288.61,
    // leaving 611.39.
    const QStringList example {
        "29.02.2024 322.78 288.61 34.17 611.39",
        "31.03.2024 322.78 300.00 22.78 311.39",
        "30.04.2024 322.78 311.39 11.39 0.00",
    };
    // Due dates are counted from the start, not from the row before: 31 January gives 29 February
    // and then 31 March again. The effective rate is 68.34 / 900 over 3 months, taken to 12: 30.37
    // %.
    QTest::newRow("worked example") << 3 << 900.0 << 45.0 << at(2024, 1, 31) << example
                                    << "322.78 968.34 900.00 68.34 30.37";
    QTest::newRow("time of day at start")
        << 3 << 900.0 << 45.0 << at(2024, 1, 31, QTime(17, 45, 12)) << example << "322.78 968.34 900.00 68.34 30.37";
    // The same loan from another day: only the dates may change, and the year must turn after
    // December.
    QTest::newRow("mid-month start over the new year")
        << 3 << 900.0 << 45.0 << at(2024, 11, 15)
        << QStringList {"15.12.2024 322.78 288.61 34.17 611.39", "15.01.2025 322.78 300.00 22.78 311.39",
               "15.02.2025 322.78 311.39 11.39 0.00"}
        << "322.78 968.34 900.00 68.34 30.37";
    // One month's interest is 1000 * 45 % / 12 = 37.50, and over a single month the effective rate
    // equals the annual one.
    QTest::newRow("one month") << 1 << 1000.0 << 45.0 << at(2024, 3, 10)
                               << QStringList {"10.04.2024 1037.50 1000.00 37.50 0.00"}
                               << "1037.50 1037.50 1000.00 37.50 45.00";
    // 1000 / 3 rounds down to 333.33. Two of these repay 666.66, and the last row takes the 333.34
    // that is left.
    const QStringList thirds {"15.02.2024 333.33 333.33 0.00 666.67", "15.03.2024 333.33 333.33 0.00 333.34",
        "15.04.2024 333.34 333.34 0.00 0.00"};
    QTest::newRow("zero rate, last takes the remainder")
        << 3 << 1000.0 << 0.0 << at(2024, 1, 15) << thirds << "333.33 1000.00 1000.00 0.00 0.00";
    QTest::newRow("negative rate counts as zero")
        << 3 << 1000.0 << -12.0 << at(2024, 1, 15) << thirds << "333.33 1000.00 1000.00 0.00 0.00";
    // The instalment rounds up to 166.67; those cents are not interest.
    QTest::newRow("zero rate, instalment rounded up")
        << 6 << 1000.0 << 0.0 << at(2024, 1, 15)
        << QStringList {"15.02.2024 166.67 166.67 0.00 833.33", "15.03.2024 166.67 166.67 0.00 666.66",
               "15.04.2024 166.67 166.67 0.00 499.99", "15.05.2024 166.67 166.67 0.00 333.32",
               "15.06.2024 166.67 166.67 0.00 166.65", "15.07.2024 166.65 166.65 0.00 0.00"}
        << "166.67 1000.00 1000.00 0.00 0.00";
}

void LoanCalcTest::compute()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, rate);
    QFETCH(QDateTime, start);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);

    const LoanResult r = LoanMath::compute(term, principal, rate, start);
    QVERIFY(!r.isEmpty());
    QStringList got;
    for (const ScheduleRow &row : r.schedule) {
        // Rows are numbered from 1; got still holds only the rows before this one.
        QCOMPARE(row.instalmentNo, got.size() + 1);
        QCOMPARE(row.dueDate.time(), QTime(0, 0));
        QCOMPARE(row.dueDate.timeSpec(), Qt::LocalTime);
        // Done on the numbers themselves, since the text compared below is already rounded to two
        // places.
        for (double x : {row.payment, row.principalPart, row.interestPart, row.balanceAfter})
            QVERIFY2(inCents(x), qPrintable(exact(x)));
        got << rowText(row);
    }
    QCOMPARE(got, rows);
    for (double x : {r.monthlyPayment, r.totalPayment, r.totalPrincipal, r.totalInterest, r.effectiveRate})
        QVERIFY2(inCents(x), qPrintable(exact(x)));
    QCOMPARE(totalsText(r), totals);
}

void LoanCalcTest::emptyResults_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("rate");

    QTest::newRow("term 0") << 0 << 1000.0 << 45.0;
    QTest::newRow("negative term") << -3 << 1000.0 << 45.0;
    QTest::newRow("principal 0") << 3 << 0.0 << 45.0;
    QTest::newRow("negative principal") << 3 << -500.0 << 45.0;
    // A third of 0.01 rounds to 0.00, and an instalment of nothing could never repay the loan.
    QTest::newRow("instalment under half a cent") << 3 << 0.01 << 0.0;
    // The first term refused; longestTermIsBuilt() covers the bound itself.
    QTest::newRow("term above the bound") << LoanMath::MaxTermMonths + 1 << 1000.0 << 45.0;
    QTest::newRow("a typed million months") << 1000000 << 1000.0 << 45.0;
    QTest::newRow("largest int term") << std::numeric_limits<int>::max() << 1000.0 << 45.0;
    QTest::newRow("principal not a number") << 3 << NaN << 45.0;
    QTest::newRow("infinite principal") << 3 << Inf << 45.0;
    // 1e6 % a year multiplies the debt by about 834 each month. To the power of 600 that is far
    // above the largest double, about 1.8e308.
    QTest::newRow("power overflows") << 600 << 1000.0 << 1e6;
    QTest::newRow("infinite rate") << 12 << 1000.0 << Inf;
    // 1e17 is 1e19 cents, while a signed 64-bit integer ends near 9.22e18. The two rows below meet
    // the same limit in the total and in the rate, where the instalment alone would fit.
    QTest::newRow("instalment beyond 64-bit cents") << 1 << 1e17 << 0.0;
    // Every row fits, but the total payment does not.
    QTest::newRow("total beyond 64-bit cents") << 12 << 9e16 << 45.0;
    // Over one month the effective rate is about the annual rate itself.
    QTest::newRow("effective rate beyond 64-bit cents") << 1 << 0.01 << 1e17;
}

void LoanCalcTest::emptyResults()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, rate);
    verifyEmpty(LoanMath::compute(term, principal, rate, at(2024, 1, 31)));
}

// The bound is inclusive. The expected date, 50 years after the start, also ties it to 600 months,
// and the day is still the 31st after passing many shorter months.
void LoanCalcTest::longestTermIsBuilt()
{
    const LoanResult r = LoanMath::compute(LoanMath::MaxTermMonths, 25000, 45, at(2024, 1, 31));
    QCOMPARE(r.schedule.size(), LoanMath::MaxTermMonths);
    QCOMPARE(r.schedule.last().dueDate, at(2074, 1, 31));
    QCOMPARE(exact(r.schedule.last().balanceAfter), exact(0));
    QCOMPARE(exact(r.totalPrincipal), exact(25000));
}

// The terms are picked so that the division leaves a remainder. For 1 over 9 the instalment is
// 0.11, eight of them repay 0.88, and the last must be 0.12.
void LoanCalcTest::zeroRateHasNoInterest_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("rate");

    QTest::newRow("1000 over 6") << 6 << 1000.0 << 0.0;
    QTest::newRow("100 over 7") << 7 << 100.0 << 0.0;
    QTest::newRow("1 over 9") << 9 << 1.0 << 0.0;
    QTest::newRow("uneven over 600") << 600 << 12345.67 << 0.0;
    QTest::newRow("negative rate") << 11 << 2000.0 << -3.0;
}

// Without interest each payment is principal and nothing else, so rounding the instalment up or
// down must not show up as interest or as a rate.
void LoanCalcTest::zeroRateHasNoInterest()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, rate);

    const LoanResult r = LoanMath::compute(term, principal, rate, at(2024, 5, 1));
    QCOMPARE(r.schedule.size(), term);
    for (const ScheduleRow &row : r.schedule) {
        QCOMPARE(exact(row.interestPart), exact(0));
        QCOMPARE(exact(row.payment), exact(row.principalPart));
    }
    QCOMPARE(exact(r.schedule.last().balanceAfter), exact(0));
    // The principal is rounded to cents too, which is what the rows add up to.
    QCOMPARE(exact(r.totalPrincipal), exact(LoanMath::r2(principal)));
    QCOMPARE(exact(r.totalPayment), exact(r.totalPrincipal));
    QCOMPARE(exact(r.totalInterest), exact(0));
    QCOMPARE(exact(r.effectiveRate), exact(0));
}

void LoanCalcTest::scheduleInvariants_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("rate");

    QTest::newRow("30 years") << 360 << 5000.0 << 45.0;
    QTest::newRow("50 years at 200 %") << 600 << 1e6 << 200.0;
    // Rounding outweighs the loan here: an instalment of about 0.005 becomes 0.01, and twelve of
    // those would be 0.12 for 0.05 lent. The balance still may not fall below zero.
    QTest::newRow("five cents") << 12 << 0.05 << 45.0;
    QTest::newRow("uneven principal") << 24 << 123456.78 << 18.5;
    QTest::newRow("low rate") << 7 << 333.33 << 3.0;
    // An instalment of about 0.0188 is rounded to 0.02, and over 600 rows that small excess grows
    // to about 0.70, which the schedule has to absorb.
    QTest::newRow("ten units over 50 years") << 600 << 10.0 << 0.5;
    QTest::newRow("very high rate") << 59 << 100.0 << 999.0;
}

// Walks the schedule and adds it up independently, so that a loan needs no table of expected rows
// to be checked.
void LoanCalcTest::scheduleInvariants()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, rate);

    // The 31st of a month with a time of day: both the cut to shorter months and the dropped time
    // are exercised in each schedule.
    const QDateTime start = at(2023, 8, 31, QTime(9, 30));
    const LoanResult r = LoanMath::compute(term, principal, rate, start);
    QCOMPARE(r.schedule.size(), term);
    QCOMPARE(exact(r.monthlyPayment), exact(LoanMath::monthlyPayment(term, principal, rate)));

    double payments = 0, principals = 0;
    for (int i = 0; i < r.schedule.size(); ++i) {
        const ScheduleRow &row = r.schedule[i];
        QCOMPARE(row.instalmentNo, i + 1);
        QCOMPARE(row.dueDate, LoanMath::addMonths(start, i + 1));
        for (double x : {row.payment, row.principalPart, row.interestPart, row.balanceAfter})
            QVERIFY2(inCents(x), qPrintable(exact(x)));
        QVERIFY(row.interestPart >= 0);
        QVERIFY(row.balanceAfter >= 0);
        // The two parts make up the payment to the cent. The sum is rounded first, because adding
        // two cent amounts as doubles can miss the nearest cent value by the last bit.
        QCOMPARE(exact(LoanMath::r2(row.principalPart + row.interestPart)), exact(row.payment));
        // The last instalment is exempt, as it takes what rounding has left over.
        if (i + 1 < term)
            QCOMPARE(exact(row.payment), exact(r.monthlyPayment));
        payments += row.payment;
        principals += row.principalPart;
    }
    QCOMPARE(exact(r.schedule.last().balanceAfter), exact(0));
    // Adding hundreds of doubles gathers tiny errors; rounding the sum removes them before the
    // exact comparison.
    QCOMPARE(exact(r.totalPayment), exact(LoanMath::r2(payments)));
    QCOMPARE(exact(r.totalPrincipal), exact(LoanMath::r2(principals)));
    QCOMPARE(exact(r.totalInterest), exact(LoanMath::r2(r.totalPayment - r.totalPrincipal)));
    QVERIFY(r.totalInterest >= 0);
    // The rate follows from the rounded total, not from the figures before rounding.
    QCOMPARE(exact(r.effectiveRate), exact(LoanMath::effectiveRate(term, principal, r.totalPayment)));
}

// With no start given, the schedule counts from the current day. The clock is read on both sides
// of the call, and as addMonths() drops the time, the readings matter only by their day.
void LoanCalcTest::withoutStartCountsFromToday()
{
    const QDateTime before = QDateTime::currentDateTime();
    const LoanResult r = LoanMath::compute(2, 900, 45);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(r.schedule.size(), 2);
    const QDateTime due = r.schedule.first().dueDate;
    // A run across midnight may see either day.
    QVERIFY(due == LoanMath::addMonths(before, 1) || due == LoanMath::addMonths(after, 1));
}

// Input from which no loan can be made gives 0, not a negative, infinite or undefined number.
// These are cases for which compute() returns an empty result.
void LoanCalcTest::monthlyPayment_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected");

    QTest::newRow("worked example") << 3 << 900.0 << 45.0 << 322.78;
    QTest::newRow("one month") << 1 << 1000.0 << 45.0 << 1037.5;
    QTest::newRow("zero rate") << 3 << 1000.0 << 0.0 << 333.33;
    QTest::newRow("negative rate") << 3 << 1000.0 << -5.0 << 333.33;
    QTest::newRow("term 0") << 0 << 1000.0 << 45.0 << 0.0;
    QTest::newRow("negative term") << -1 << 1000.0 << 45.0 << 0.0;
    QTest::newRow("principal 0") << 3 << 0.0 << 45.0 << 0.0;
    QTest::newRow("negative principal") << 3 << -1.0 << 45.0 << 0.0;
    QTest::newRow("principal not a number") << 3 << NaN << 45.0 << 0.0;
    QTest::newRow("power overflows") << 600 << 1000.0 << 1e6 << 0.0;
    QTest::newRow("beyond 64-bit cents") << 1 << 1e17 << 0.0 << 0.0;
}

void LoanCalcTest::monthlyPayment()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(exact(LoanMath::monthlyPayment(term, principal, rate)), exact(expected));
}

// The rate is simple, not compounded: (968.34 - 900) / 900 * 12 / 3 is 30.37 %. A total at or
// below the principal gives 0 and never a negative rate.
void LoanCalcTest::effectiveRate_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("expected");

    QTest::newRow("worked example") << 3 << 900.0 << 968.34 << 30.37;
    QTest::newRow("total equals principal") << 3 << 900.0 << 900.0 << 0.0;
    QTest::newRow("total below principal") << 3 << 900.0 << 850.0 << 0.0;
    QTest::newRow("term 0") << 0 << 900.0 << 968.34 << 0.0;
    // Would otherwise divide by zero.
    QTest::newRow("principal 0") << 3 << 0.0 << 100.0 << 0.0;
    QTest::newRow("infinite total") << 3 << 900.0 << Inf << 0.0;
}

void LoanCalcTest::effectiveRate()
{
    QFETCH(int, term);
    QFETCH(double, principal);
    QFETCH(double, total);
    QFETCH(double, expected);
    QCOMPARE(exact(LoanMath::effectiveRate(term, principal, total)), exact(expected));
}

void LoanCalcTest::r2_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    // Exact binary halves go away from zero.
    QTest::newRow("0.125") << 0.125 << 0.13;
    // Rounding is symmetric: -12.5 cents goes to -13, as 12.5 goes to 13.
    QTest::newRow("-0.125") << -0.125 << -0.13;
    QTest::newRow("1.125") << 1.125 << 1.13;
    QTest::newRow("-2.375") << -2.375 << -2.38;
    QTest::newRow("2.5 stays") << 2.5 << 2.5;
    // Decided by the double product, not by the decimal digits.
    QTest::newRow("1.005 (product below the half)") << 1.005 << 1.0;
    QTest::newRow("-1.005") << -1.005 << -1.0;
    QTest::newRow("1.015 (product below the half)") << 1.015 << 1.01;
    // Here 0.015 * 100 is exactly 1.5 as a double and goes up to 2 cents, while 1.015 * 100 falls
    // just short of 101.5 and goes down.
    QTest::newRow("0.015 (product exactly the half)") << 0.015 << 0.02;
    QTest::newRow("below half a cent") << 0.0049 << 0.0;
    QTest::newRow("large") << 123456789.994 << 123456789.99;
    // 9.2e18 cents, still under the 64-bit limit of about 9.223e18.
    QTest::newRow("largest that fits") << 9.2e16 << 9.2e16;
}

void LoanCalcTest::r2()
{
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(exact(LoanMath::r2(amount)), exact(expected));
}

// Amounts whose cents have no 64-bit value come back unchanged. In C++ converting such a double to
// that integer type has no defined result. Expected values are text, so that "nan" can be compared
// and "-0" told from "0".
void LoanCalcTest::r2LeavesWhatCannotBeCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // A zero result is +0, so that nothing shows as "-0.00".
    QTest::newRow("small negative") << -0.004 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("infinite") << Inf << "inf";
    QTest::newRow("minus infinite") << -Inf << "-inf";
    QTest::newRow("not a number") << NaN << "nan";
    QTest::newRow("beyond 64-bit cents") << 1e17 << "1e+17";
    // One cent more than the largest signed 64-bit integer, so the first amount that no longer
    // fits.
    QTest::newRow("2^63 cents") << 92233720368547758.08 << exact(92233720368547758.08);
    QTest::newRow("far beyond") << -1e300 << "-1.0000000000000001e+300";
}

void LoanCalcTest::r2LeavesWhatCannotBeCents()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(exact(LoanMath::r2(amount)), expected);
}

// The day is kept where the target month has it and cut to the month's last day where it does not.
// The cut is not remembered: 31 January gives 29 February for one month and 31 March for two.
void LoanCalcTest::addMonths_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("31 Jan + 1, leap year") << at(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan + 1, common year") << at(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Jan + 2") << at(2024, 1, 31) << 2 << QDate(2024, 3, 31);
    QTest::newRow("31 Jan + 3") << at(2024, 1, 31) << 3 << QDate(2024, 4, 30);
    QTest::newRow("29 Feb + 12") << at(2024, 2, 29) << 12 << QDate(2025, 2, 28);
    // Four years on there is a 29 February again, so nothing is cut.
    QTest::newRow("29 Feb + 48") << at(2024, 2, 29) << 48 << QDate(2028, 2, 29);
    QTest::newRow("30 Nov + 3 into February") << at(2024, 11, 30) << 3 << QDate(2025, 2, 28);
    QTest::newRow("15 Nov + 2 over the year") << at(2024, 11, 15) << 2 << QDate(2025, 1, 15);
    QTest::newRow("31 Dec + 12") << at(2024, 12, 31) << 12 << QDate(2025, 12, 31);
    // 25 months are two years and one month, so December 2024 leads to January 2027.
    QTest::newRow("31 Dec + 25") << at(2024, 12, 31) << 25 << QDate(2027, 1, 31);
    QTest::newRow("31 Aug + 1") << at(2023, 8, 31) << 1 << QDate(2023, 9, 30);
    QTest::newRow("time of day dropped") << at(2024, 5, 20, QTime(23, 59, 59, 999)) << 1 << QDate(2024, 6, 20);
    QTest::newRow("600 months") << at(2024, 1, 31) << 600 << QDate(2074, 1, 31);
    // The cut to the last day applies going back as well.
    QTest::newRow("back one month") << at(2024, 3, 31) << -1 << QDate(2024, 2, 29);
    // Thirteen months back from January pass two year ends, to December 2022. Plain division would
    // get this wrong, as C++ rounds negative quotients towards zero.
    QTest::newRow("back over the year") << at(2024, 1, 15) << -13 << QDate(2022, 12, 15);
    QTest::newRow("invalid date") << QDateTime() << 1 << QDate();
    QTest::newRow("past the calendar") << at(2024, 1, 1) << std::numeric_limits<int>::max() << QDate();
}

void LoanCalcTest::addMonths()
{
    QFETCH(QDateTime, from);
    QFETCH(int, months);
    QFETCH(QDate, expected);

    const QDateTime got = LoanMath::addMonths(from, months);
    // An invalid expected date means that the answer itself must be invalid; there is then no date
    // or time to compare.
    if (!expected.isValid()) {
        QVERIFY(!got.isValid());
        return;
    }
    QCOMPARE(got.date(), expected);
    // Midnight whatever the time of the start, even one millisecond before the next day.
    QCOMPARE(got.time(), QTime(0, 0));
    QCOMPARE(got.timeSpec(), Qt::LocalTime);
}

VARNEL_TEST_MAIN(LoanCalcTest)
#include "tst_loan_calc.moc"
