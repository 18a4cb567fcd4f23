// The figures of a contract's schedule table as read from the contract the
// server sends: each instalment's amounts (its interest from
// `interest_amount`, never `interest`), the sums, what was paid, the late fee
// only when above 0, and the remaining debt from `current_debt`, else
// `remaining_debt`, else 0. (The late-fee breakdown's table is in
// tests/contracts/page/tst_contract_detail.cpp, beside the page's rows.)
#include <QtTest>

#include "contract_figures.h"

class ContractFiguresTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scheduleTable_data();
    void scheduleTable();
};

void ContractFiguresTest::scheduleTable_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("rows");     // "position:date:amount:principal:interest:balance:paid" each
    QTest::addColumn<QString>("sums");     // "amount principal interest"
    QTest::addColumn<double>("totalPaid");
    QTest::addColumn<double>("penalty");   // -1: none
    QTest::addColumn<double>("remaining");
    QTest::newRow("two instalments, the current debt")
        << R"({"total_paid":110,"penalty_amount":4.5,"current_debt":95.25,"remaining_debt":90,"schedules":[
              {"due_date":"2026-01-15","amount":110,"principal":100,"interest_amount":10,"interest":99,
               "remaining_balance":100,"is_paid":true},
              {"due_date":"2026-02-15","amount":105,"principal":100,"interest_amount":5,"remaining_balance":0}]})"
        << "1:2026-01-15:110:100:10:100:1 2:2026-02-15:105:100:5:0:0" << "215 200 15" << 110.0 << 4.5 << 95.25;
    QTest::newRow("no current debt: the remaining debt")
        << R"({"remaining_debt":12.5,"penalty_amount":0,"schedules":[{"is_paid":1}]})"
        << "1::0:0:0:0:0" << "0 0 0" << 0.0 << -1.0 << 12.5;
    QTest::newRow("a current debt of 0 wins over the remaining debt")
        << R"({"current_debt":0,"remaining_debt":40,"schedules":[]})" << "" << "0 0 0" << 0.0 << -1.0 << 0.0;
    QTest::newRow("neither debt, a late fee below 0")
        << R"({"penalty_amount":-3,"schedules":[]})" << "" << "0 0 0" << 0.0 << -1.0 << 0.0;
    QTest::newRow("schedules that are no list") << R"({"schedules":{"amount":5},"total_paid":7})" << ""
                                                << "0 0 0" << 7.0 << -1.0 << 0.0;
}

void ContractFiguresTest::scheduleTable()
{
    QFETCH(QString, contract);
    QFETCH(QString, rows);
    QFETCH(QString, sums);
    QFETCH(double, totalPaid);
    QFETCH(double, penalty);
    QFETCH(double, remaining);
    const json::value c = Json::parse(contract);
    const json::value *schedules = Json::get(c, "schedules");
    const ScheduleTable t = ScheduleTable::from(schedules ? *schedules : json::value(), c);
    QStringList got;
    for (const ScheduleTable::Row &r : t.rows)
        got << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                   .arg(r.position)
                   .arg(r.dueDate)
                   .arg(r.amount)
                   .arg(r.principal)
                   .arg(r.interest)
                   .arg(r.balance)
                   .arg(r.paid ? 1 : 0);
    QCOMPARE(got.join(QLatin1Char(' ')), rows);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(t.sumAmount).arg(t.sumPrincipal).arg(t.sumInterest), sums);
    QCOMPARE(t.totalPaid, totalPaid);
    QCOMPARE(t.penalty.value_or(-1), penalty);
    QCOMPARE(t.remaining, remaining);
}

QTEST_APPLESS_MAIN(ContractFiguresTest)
#include "tst_contract_figures.moc"
