// The demo server's balance, settlement (all customers and one customer's
// ledger), other-income and late-fee reports, each read by its page state
// without a failure and with figures that add up.
#include <QtTest>

#include "api.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "balance_state.h"
#include "income_report_state.h"
#include "penalty_report_state.h"
#include "customer_settlement_state.h"
#include "test_env.h"
#include "toast_queue.h"

// The demo server is started and signed in to once, then shared by the tests that follow. What
// each test starts fresh is the toast queue, so its closing check for no posted toasts speaks for
// that test alone.
class MoreReportsDemoTest : public QObject
{
    Q_OBJECT
    DemoServer m_server;

    // A check that fails in here is recorded and leaves this helper, while the calling test goes
    // on.
    static void waitShown(const LoadState &s)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!s.loading(), 10000);
        QCOMPARE(s.phase(), LoadState::Shown);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to run before its address is handed over, and the login goes out last
        // because it needs both.
        QVERIFY(m_server.start());
        QmlHarness::useServer(m_server.http());
        TestEnv::restartRequestLayer();
        await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    }
    void init() { ToastQueue::instance()->resetForTesting(); }

    void balance()
    {
        BalanceState s;
        waitShown(s);
        QCOMPARE(s.sections().size(), 3);
        QVERIFY(s.sections()[1].lines->count() > 0);
        QVERIFY(!s.date().isEmpty());
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    }

    void settlementAndLedger()
    {
        CustomerSettlementState s;
        s.quick(QStringLiteral("year"));
        // Picked after the preset, so the start of the period is 2020 and not this year.
        s.pickFrom(QStringLiteral("2020-01-01"));
        waitShown(s);
        QCOMPARE(s.view(), QStringLiteral("summary"));
        QVERIFY(s.rows()->count() > 0);
        s.selectCustomer(0);
        // Checked before the wait: the selection counts at once, while the ledger may still be
        // loading.
        QVERIFY(s.customerSelected());
        waitShown(s);
        QCOMPARE(s.view(), QStringLiteral("ledger"));
        QVERIFY(!s.customerName().isEmpty());
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    }

    void incomeAndPenalty()
    {
        IncomeReportState income;
        PenaltyReportState penalty;
        income.pickFrom(QStringLiteral("2020-01-01"));
        penalty.pickFrom(QStringLiteral("2020-01-01"));
        waitShown(income);
        waitShown(penalty);
        QVERIFY(income.rows()->count() > 0);
        // The second card is the count, which must agree with the number of lines received.
        QCOMPARE(income.cards()[1].value, QString::number(income.rows()->count()));
        QVERIFY(!income.months().isEmpty());
        QVERIFY(penalty.rows()->count() > 0);
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    }
};

VARNEL_TEST_MAIN(MoreReportsDemoTest)
#include "tst_more_reports_demo.moc"
