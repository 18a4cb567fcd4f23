// The cash desk and the expenses against the local demo server: a whole
// shift from opening to the closed row, and an expense added and deleted,
// driven through the state classes as the screens use them.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "cash_state.h"
#include "expenses_state.h"
#include "loan_calc.h"
#include "test_env.h"
#include "toast_queue.h"
#include "session.h"
#include "toasts.h"

namespace {

// Waits for the load that a send starts once its toast is out.
void settle(CashState &s, qsizetype toasts)
{
    // The count is the queue's running total, not the toasts of this step, so a caller passes 1,
    // 2, 3, 4 as its sends add up.
    QTRY_COMPARE(ToastQueue::instance()->posted().size(), toasts);
    QTRY_VERIFY(!s.busy() && !s.loading());
}

} // namespace

// One demo server is started once and shared by the tests, so what a test leaves there is met by
// the next one. Qt Test runs the slots in the order declared: wholeShift closes the shift it
// opens, expenseAddedAndDeleted removes its expense, and refusedByTheServer ends with a shift
// still open, which a test added after it has to reckon with.
class CashDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void wholeShift();
    void expenseAddedAndDeleted();
    void refusedByTheServer();
};

void CashDemoTest::wholeShift()
{
    fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    CashState s;
    QTRY_VERIFY(!s.loading());
    // The settle calls below count from zero, so a toast left here would shift the totals they
    // wait for.
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    QVERIFY(!s.hasShift());
    QVERIFY(s.hasReport());
    QVERIFY(!s.reportRows().isEmpty());
    // Later checks are relative to this count, so the number of shifts the server starts with may
    // grow.
    const qsizetype closedBefore = s.closedShifts().size();
    QVERIFY(closedBefore >= 2);

    // Opened with less than the drawer holds: the shift expects the drawer.
    s.openShift(QStringLiteral("500"));
    settle(s, 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Növbə açıldı"));
    QVERIFY(s.hasShift());
    QCOMPARE(s.shift().operatorName, QStringLiteral("Tural İsmayılov"));
    // The opening amount stays as typed, while the system amount below comes from the drawer.
    QCOMPARE(s.shift().opening, QStringLiteral("500,00 ₼"));
    // Read from the server after the opening. Being above 1000, it can't be mistaken for the 500
    // typed in.
    const double drawer = demo.drawerAt(1, QDateTime::currentDateTime());
    QVERIFY(drawer > 1000);
    QCOMPARE(s.shift().system, DemoServer::moneyText(drawer));

    const qsizetype moves = s.movements().size();
    s.recordMovement(
        QStringLiteral("in"), QStringLiteral("other_income"), QStringLiteral("100,25"), QStringLiteral("Kirayə"));
    settle(s, 2);
    s.recordMovement(QStringLiteral("out"), QStringLiteral("other_expense"), QStringLiteral("30"), QString());
    settle(s, 3);
    QCOMPARE(Toasts::last(), QStringLiteral("Qeyd edildi"));
    QCOMPARE(s.movements().size(), moves + 2);
    // The newest movement stands first. The minus sign is U+2212, not the ASCII hyphen.
    QCOMPARE(s.movements().first().amountText, QStringLiteral("−30,00 ₼"));
    // The two movements net 100,25 − 30 = 70,25 on top of the drawer.
    const double expected = LoanMath::r2(drawer + 70.25);
    QCOMPARE(s.shift().system, DemoServer::moneyText(expected));
    QCOMPARE(s.expectedText(), QStringLiteral("Sistem üzrə gözlənilən: ") + DemoServer::moneyText(expected));

    // The count is typed with a decimal comma: an expected 1270.25 would be entered as "1265,25".
    s.closeShift(QString::number(expected - 5, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
        QStringLiteral("  5 manat az  "));
    settle(s, 4);
    QCOMPARE(Toasts::last(), QStringLiteral("Növbə bağlandı"));
    QVERIFY(!s.hasShift());
    QCOMPARE(s.closedShifts().size(), closedBefore + 1);
    // The shift just closed stands first in the list. Its difference is count minus expected,
    // hence −5,00 here and no balance.
    const CashClosedShift newest = s.closedShifts().first();
    QCOMPARE(newest.countText, QStringLiteral("Sayım: ") + DemoServer::moneyText(expected - 5));
    QCOMPARE(newest.differenceText, QStringLiteral("Fərq: −5,00 ₼"));
    QVERIFY(!newest.balanced);
}

void CashDemoTest::expenseAddedAndDeleted()
{
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    // The branch is set before the state is built, because the state begins loading without a
    // further call.
    Session::setBranchId(1);
    ExpensesState s;
    QTRY_VERIFY(!s.loading());
    // The active branches: paused Sumqayıt takes no new expense.
    QTRY_COMPARE(s.branches().size(), 2);
    QCOMPARE(s.branches().last().text, QStringLiteral("Gəncə filialı"));
    // Count and total are kept so that the deletion at the end can be checked to restore both.
    const int before = s.rows()->count();
    QVERIFY(before >= 1);
    const QString totalBefore = s.totalText();

    ExpenseForm f;
    f.setBranches(s.branches());
    QCOMPARE(f.branchIndex(), 0);
    f.setCategoryIndex(3);
    f.setProperty("amount", QStringLiteral("45,5"));
    f.setProperty("payee", QStringLiteral("Azercell"));
    f.setProperty("code", QStringLiteral("RB-9"));
    // The spy has to be connected before submit, or a signal sent early would be missed.
    QSignalSpy saved(&f, &ExpenseForm::saved);
    f.submit();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Xərc əlavə edildi"));
    s.reload();
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.rows()->count(), before + 1);
    QVERIFY(s.totalText() != totalBefore);
    // The row is searched by its title, made of category, payee and code, so the test doesn't
    // depend on the sort order. −1 means not found.
    int added = -1;
    for (int i = 0; i < s.rows()->count(); ++i)
        if (s.rows()->data(s.rows()->index(i), ExpenseRows::TitleRole).toString()
            == QStringLiteral("Rabitə / internet → Azercell  [RB-9]"))
            added = i;
    QVERIFY(added >= 0);
    QCOMPARE(s.rows()->data(s.rows()->index(added), ExpenseRows::AmountRole).toString(), QStringLiteral("45,50 ₼"));

    // Removal takes the expense id, not the row number.
    s.remove(s.rows()->data(s.rows()->index(added), ExpenseRows::ExpenseIdRole).toLongLong());
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    QTRY_VERIFY(!s.loading() && !s.busy());
    QTRY_COMPARE(s.rows()->count(), before);
    QCOMPARE(s.totalText(), totalBefore);
}

void CashDemoTest::refusedByTheServer()
{
    fx.signInTo(demo, QStringLiteral("manager@varnel.az"));
    CashState s;
    QTRY_VERIFY(!s.loading());
    s.closeShift(QStringLiteral("10"), QString()); // no shift is open in the branch
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Açıq növbə yoxdur."));
    s.openShift(QStringLiteral("0"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Növbə açıldı"));
    // The opening and its reload finish first, so that the next refusal is about a shift known to
    // be open.
    QTRY_VERIFY(!s.busy() && !s.loading());
    s.openShift(QStringLiteral("10"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Bu filialda açıq növbə artıq var."));
    // The same source is accepted for "out" in wholeShift; here it is refused because the
    // direction is "in".
    s.recordMovement(QStringLiteral("in"), QStringLiteral("other_expense"), QStringLiteral("5"), QString());
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Mənbə düzgün deyil."));
}

VARNEL_TEST_MAIN(CashDemoTest)
#include "tst_cash_demo.moc"
