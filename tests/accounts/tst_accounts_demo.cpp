// The money accounts against the local demo server: a branch's balances and
// journal, a receipt that moves a balance, a pay-out beyond it refused, and
// the personal journal narrowed to one customer.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "deposit_fixtures.h"
#include "qml_harness.h"
#include "deposits_state.h"
#include "personal_state.h"
#include "account_receipt_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "toasts.h"

using namespace DepositFixtures;

namespace {

// Matches by the start of the customer's name, so a surname is enough, and takes the first hit in
// list order. No match gives nullopt, which the tests use to tell an absent account from one that
// holds 0.
std::optional<AccountBalance> balanceOf(const AccountsState &s, const QString &customer)
{
    for (const AccountBalance &b : s.balances())
        if (b.customer.startsWith(customer))
            return b;
    return std::nullopt;
}

// Sets the form up in the order a QML engine would: the properties fall between classBegin and
// componentComplete. No balance is handed over, so a test that needs one on the form has to do
// these steps itself.
template<typename Form> void openFor(Form &f, qint64 id)
{
    f.classBegin();
    f.setCustomerId(id);
    f.componentComplete();
}

} // namespace

class AccountsDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    // One demo server serves the whole run. If it does not start, Qt Test runs none of the test
    // functions.
    void initTestCase() { QVERIFY(demo.start()); }
    void receiptMovesTheBalance();
    void pickedDayDatesTheEntry();
    void payOutBeyondTheBalanceIsRefused();
    void personalJournalOfOneCustomer();
};

void AccountsDemoTest::receiptMovesTheBalance()
{
    fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    DepositsState s;
    QTRY_VERIFY(!s.loading());
    QCOMPARE(Toasts::count(), 0);
    // The cashier's branch only: Məlikova banks in Gəncə.
    QVERIFY(balanceOf(s, QStringLiteral("Nəsirov")));
    QVERIFY(!balanceOf(s, QStringLiteral("Məlikova")));
    QVERIFY(!balanceOf(s, QStringLiteral("Əhmədova")).value().rateLine.isEmpty());
    QVERIFY(!s.journal().isEmpty());
    const double before = balanceOf(s, QStringLiteral("Nəsirov")).value_or(AccountBalance {}).balance;
    // Balance and total are noted beforehand, so the checks below hold whatever sums the demo data
    // starts with.
    const double total = s.total();

    DepositReceiptState f;
    QSignalSpy closed(&f, &AccountReceiptState::closed);
    openFor(f, 4);
    f.setAmount(QStringLiteral("200,50"));
    f.setBasis(QStringLiteral("Əmanət"));
    f.save(true);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Depozitə qəbul edildi"));

    // The list follows the change by itself.
    QTRY_COMPARE(balanceOf(s, QStringLiteral("Nəsirov")).value_or(AccountBalance {}).balance, before + 200.5);
    // The new balance can be seen before the reload has ended, so the total and the journal are
    // read only after loading is over.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.total(), total + 200.5);
    // The journal runs newest first, so the receipt just made is its first entry.
    const AccountMovement newest = s.journal().first();
    QVERIFY(newest.line.startsWith(QStringLiteral("Əmanət · ")));
    QCOMPARE(newest.amountText, QStringLiteral("+200,50 ₼"));
}

// A receipt written for an earlier day is entered on that day, not today.
void AccountsDemoTest::pickedDayDatesTheEntry()
{
    fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    // Three days back, so the entry cannot be mistaken for one dated today.
    const QDate day = QDate::currentDate().addDays(-3);
    DepositReceiptState f;
    QSignalSpy closed(&f, &AccountReceiptState::closed);
    openFor(f, 4);
    f.pickDate(day.toString(Qt::ISODate));
    f.setAmount(QStringLiteral("15"));
    f.setBasis(QStringLiteral("Gecikmiş qəbz"));
    f.save(true);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Depozitə qəbul edildi"));

    // Created after the receipt was taken, so its very first load already holds the entry.
    DepositsState s;
    QTRY_VERIFY(!s.loading());
    // Without this flag, a journal lacking the entry would pass, as the loop would compare
    // nothing.
    bool found = false;
    for (const AccountMovement &e : s.journal()) {
        const QString line = e.line;
        if (line.startsWith(QStringLiteral("Gecikmiş qəbz · "))) {
            QCOMPARE(line, QStringLiteral("Gecikmiş qəbz · ") + day.toString(QStringLiteral("dd.MM")) + QStringLiteral(" 00:00"));
            found = true;
        }
    }
    QVERIFY(found);
}

void AccountsDemoTest::payOutBeyondTheBalanceIsRefused()
{
    fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    // The form's own check: more than it shows is not sent.
    DepositReceiptState f;
    openFor(f, 6);
    f.setDirection(QStringLiteral("out"));
    f.setAmount(QStringLiteral("1000000"));
    f.save(true);
    QCOMPARE(Toasts::last(), QStringLiteral("Balansda kifayət qədər vəsait yoxdur."));
    QVERIFY(Toasts::lastIsError());
    // Checked without waiting: the form refuses within save itself, so no request was begun.
    QVERIFY(!f.saving());
    // A form that shows more than the account holds: the server refuses it.
    DepositReceiptState g;
    g.classBegin();
    g.setCustomerId(6);
    // The form believes in 2 000 000, so 1 000 000 gets past its own check and the server has to
    // decide.
    g.setBalance(2000000);
    g.componentComplete();
    g.setDirection(QStringLiteral("out"));
    g.setAmount(QStringLiteral("1000000"));
    g.save(true);
    // The second message is the server's; the first came from the form above and still counts.
    QTRY_VERIFY(!g.saving() && Toasts::count() == 2);
    // The "Exception: " in front tells the server's refusal from the form's own, which has the
    // same words without it.
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Balansda kifayət qədər vəsait yoxdur."));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(g.amount(), QStringLiteral("1000000"));
}

void AccountsDemoTest::personalJournalOfOneCustomer()
{
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    PersonalState s;
    QTRY_VERIFY(!s.loading());
    QCOMPARE(Toasts::count(), 0);
    // With a single account the filter would have nothing to leave out.
    QVERIFY(s.balances().size() >= 2);
    // toggleFilter takes a position in balances(), not a customer id, so the row is looked up
    // first.
    int murad = -1;
    for (int i = 0; i < s.balances().size(); ++i)
        if (s.balances().at(i).customer.startsWith(QStringLiteral("Kərimov")))
            murad = i;
    QVERIFY(murad >= 0);
    s.toggleFilter(murad);
    QTRY_VERIFY(!s.loading());
    // An empty journal would pass the loop below without a single comparison.
    QVERIFY(!s.journal().isEmpty());
    for (const AccountMovement &e : s.journal())
        QVERIFY(e.customer.startsWith(QStringLiteral("Kərimov")));
}

VARNEL_TEST_MAIN(AccountsDemoTest)
#include "tst_accounts_demo.moc"
