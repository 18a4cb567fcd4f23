// Times the schedule of a 30-year loan: LoanMath::compute over 360 months.
// Usage: bench_loan_calc_bench [repetitions]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

#include "loan_calc.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repetitions = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 20000;
    const QDateTime start(QDate(2024, 1, 31), QTime(0, 0));

    // Warm up (time zone data, allocator).
    double sink = 0;
    for (int i = 0; i < 200; ++i)
        sink += LoanMath::compute(360, 5000 + i, 45, start).totalPayment;

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i) {
        // A principal that changes per call, so nothing can be hoisted.
        const LoanResult r = LoanMath::compute(360, 5000 + (i % 1000), 45, start);
        sink += r.totalPayment + r.schedule.size();
    }
    const qint64 ns = timer.nsecsElapsed();

    QTextStream out(stdout);
    out << "LoanMath::compute, 360 months: " << repetitions << " calls in " << QString::number(ns / 1e6, 'f', 1)
        << " ms, " << QString::number(double(ns) / repetitions / 1000.0, 'f', 2) << " us per call"
        << " (checksum " << QString::number(sink, 'f', 2) << ")\n";
    return 0;
}
