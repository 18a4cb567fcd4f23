// Payment acceptance: the split of a typed amount, the start values read
// from the contract, the body sent and the refused amounts, the offline
// answer, the receipt offer, and the page against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "sent_moment.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "payment_accept_state.h"
#include "payment_split.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"
#include "outcomes.h"

namespace {

// The path as the fake server sees it. The 7 matches the id given to setContractId in the tests
// below, so scripted replies and counted requests meet only if both stay the same. The offline
// queue names the same call without the /api/v1 prefix, as offlineSaysSo shows.
const QString paymentsPath = QStringLiteral("/api/v1/contracts/7/payments");

// The example contract: monthly 120, late fee 10, debt 900, next interest 30.
const char *example = R"({
  "id":7,"number":"L-0007","status":"overdue","customer":{"full_name":"Əliyeva Günay"},
  "monthly_payment":120,"penalty_amount":10,"remaining_debt":900,"overdue_days":5,"daily_penalty_rate":0.5,
  "schedules":[{"due_date":"2026-10-15","interest_amount":60,"principal":60,"is_paid":true},
               {"due_date":"2026-11-15","interest_amount":30,"principal":90,"is_paid":false}]
})";

// Replaces the permissions of the fixture's user as a whole, so a test that signs in with this
// user depends on exactly the ones it lists.
json::object userWith(const json::object &permissions)
{
    json::object u = ApiFixture::user(false);
    u["permissions"] = permissions;
    return u;
}

} // namespace

// Qt Test finds the private slots by name and runs a slot once per row of its _data partner, so
// the two names must stay paired. The tests climb from the plain split function through
// PaymentAcceptState to the QML page. They share one fixture with its fake server, which is why
// init has to clear it between rows.
class PaymentAcceptTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. The reset comes
    // first, then the sign-in, which the reset would otherwise be free to undo. The toast queue is
    // a single instance for the process: a toast left from an earlier row could satisfy a
    // Toasts::last() check or break a check that nothing was posted.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        ToastQueue::instance()->resetForTesting();
    }

    void split_data();
    void split();
    void startValues_data();
    void startValues();
    void waiverRewritesTheAmount();
    void bodySent_data();
    void bodySent();
    void refusedAmounts_data();
    void refusedAmounts();
    void failureKeepsThePage();
    void retryKeepsTheKey_data();
    void retryKeepsTheKey();
    void offlineSaysSo();
    void openerAndClosedPage_data();
    void openerAndClosedPage();
    void receiptOffer_data();
    void receiptOffer();
    void lateBox_data();
    void lateBox();
    void screenSideBySide_data();
    void screenSideBySide();
    void screenAcceptsAndOffersTheReceipt();
};

// Money goes to the interest first, then to the fee, then to the principal, and what is still left
// is overflow. In the first row 130 pays 30 and 10, the remaining 90 goes to the principal, and
// 900 - 90 leaves 810. A waived fee counts as 0 both in what is paid and in what is left.
void PaymentAcceptTest::split_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("waive");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<double>("debt");
    // to interest, to penalty, to principal, overflow, interest left, penalty left, principal left
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("the example") << 130.0 << false << 30.0 << 10.0 << 900.0 << QList<double> {30, 10, 90, 0, 0, 0, 810};
    QTest::newRow("waived") << 120.0 << true << 30.0 << 10.0 << 900.0 << QList<double> {30, 0, 90, 0, 0, 0, 810};
    QTest::newRow("waived without a fee")
        << 50.0 << true << 30.0 << 0.0 << 900.0 << QList<double> {30, 0, 20, 0, 0, 0, 880};
    // Less than the interest: all 20 goes there, 10 of the interest stays open, and the fee and
    // the debt are untouched.
    QTest::newRow("below the interest") << 20.0 << false << 30.0 << 10.0 << 900.0
                                        << QList<double> {20, 0, 0, 0, 10, 10, 900};
    QTest::newRow("into the fee") << 35.0 << false << 30.0 << 10.0 << 900.0 << QList<double> {30, 5, 0, 0, 0, 5, 900};
    // 2000 - 30 - 10 - 900 = 1060 has nowhere to go. It is reported as overflow and not pushed
    // into a negative principal left.
    QTest::newRow("above the debt") << 2000.0 << false << 30.0 << 10.0 << 900.0
                                    << QList<double> {30, 10, 900, 1060, 0, 0, 0};
    QTest::newRow("exactly everything") << 940.0 << false << 30.0 << 10.0 << 900.0
                                        << QList<double> {30, 10, 900, 0, 0, 0, 0};
    QTest::newRow("nothing typed") << 0.0 << false << 30.0 << 10.0 << 900.0 << QList<double> {0, 0, 0, 0, 30, 10, 900};
    QTest::newRow("negative amount counts as 0")
        << -50.0 << false << 30.0 << 10.0 << 900.0 << QList<double> {0, 0, 0, 0, 30, 10, 900};
    // With the debt taken as 0 the principal can absorb nothing, so 100 - 30 - 10 = 60 is
    // overflow, and the principal left is 0 rather than -5.
    QTest::newRow("negative debt counts as 0")
        << 100.0 << false << 30.0 << 10.0 << -5.0 << QList<double> {30, 10, 0, 60, 0, 0, 0};
    // Infinity is treated as no payment, not as a very large one: everything stays owed and there
    // is no overflow.
    QTest::newRow("not finite counts as 0")
        << qInf() << false << 30.0 << 10.0 << 900.0 << QList<double> {0, 0, 0, 0, 30, 10, 900};
    // A part and what is left of it add up to the whole shown.
    QTest::newRow("part and rest add up")
        << 0.125 << false << 30.0 << 0.0 << 900.0 << QList<double> {0.13, 0, 0, 0, 29.87, 0, 900};
    // After 30 and 10 the remaining 0.005 becomes 0.01, and the principal left is 900 - 0.01 =
    // 899.99. The rest is taken from the rounded part, as in the row above: 30 - 0.13 gives 29.87,
    // while rounding 29.875 on its own would give 29.88 and a sum of 30.01.
    QTest::newRow("cents on the way") << 40.005 << false << 30.0 << 10.0 << 900.0
                                      << QList<double> {30, 10, 0.01, 0, 0, 0, 899.99};
}

void PaymentAcceptTest::split()
{
    QFETCH(double, amount);
    QFETCH(bool, waive);
    QFETCH(double, interest);
    QFETCH(double, penalty);
    QFETCH(double, debt);
    QFETCH(QList<double>, expected);
    const PaymentSplit s = distribute(amount, waive, interest, penalty, debt);
    // The order must follow the expected column of split_data, since the two lists are compared by
    // position.
    const QList<double> got {
        s.toInterest, s.toPenalty, s.toPrincipal, s.overflow, s.interestLeft, s.penaltyLeft, s.principalLeft};
    QCOMPARE(got, expected);
    // Adds nothing for the present rows, whose expected values are all 0 or more. It stops a later
    // row from writing a negative part down as correct.
    for (double v : got)
        QVERIFY(v >= 0);
}

// The proposed amount is the monthly payment plus the fee, and the principal is the monthly
// payment less the interest. For the example that is 120 + 10 = 130.00 and 120 - 30 = 90. Its
// first instalment is paid, so the date and the interest come from the second one.
void PaymentAcceptTest::startValues_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("due");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("principal");
    QTest::addColumn<QString>("amount");
    QTest::newRow("the example") << example << "2026-11-15" << 30.0 << 90.0 << "130.00";
    // The only instalment is paid, so its interest of 5 is not used and the date is a dash. The
    // interest is worked out from the debt instead: 37.5 is one twelfth of 45% of 1000, and 100 -
    // 37.5 leaves 62.5.
    QTest::newRow("no rate, no unpaid instalment")
        << R"({"remaining_debt":1000,"monthly_payment":100,"schedules":[{"is_paid":true,"interest_amount":5}]})"
        << "—" << 37.5 << 62.5 << "100.00";
    // The interest is rounded before it is subtracted: 12.346 becomes 12.35, and 50 - 12.35 =
    // 37.65.
    QTest::newRow("interest instead of interest_amount")
        << R"({"monthly_payment":50,"schedules":[{"due_date":"2027-01-01","interest":12.346}]})"
        << "2027-01-01" << 12.35 << 37.65 << "50.00";
    // With a rate in the record one month costs 1000 × 60% / 12 = 50. That is more than the
    // monthly 20, so the principal stops at 0 instead of going to -30.
    QTest::newRow("monthly below the interest: no principal")
        << R"({"remaining_debt":1000,"annual_rate":60,"monthly_payment":20})"
        << "—" << 50.0 << 0.0 << "20.00";
    QTest::newRow("nothing at all") << "{}"
                                    << "—" << 0.0 << 0.0 << "0.00";
    // The sum is rounded once, at the end: 100.104 + 0.004 = 100.108 gives 100.11. Adding the two
    // values after rounding them would give 100.10.
    QTest::newRow("fee and monthly in cents") << R"({"monthly_payment":100.104,"penalty_amount":0.004})"
                                              << "—" << 0.0 << 100.10 << "100.11";
}

void PaymentAcceptTest::startValues()
{
    QFETCH(QString, record);
    QFETCH(QString, due);
    QFETCH(double, interest);
    QFETCH(double, principal);
    QFETCH(QString, amount);
    PaymentAcceptState s;
    // Setting the record is enough for the start values. They need neither a contract id nor an
    // answer from the server.
    s.setContract(Json::parse(record));
    QCOMPARE(s.nextDueDate(), due);
    QCOMPARE(s.start().nextInterest, interest);
    QCOMPARE(s.start().nextPrincipal, principal);
    QCOMPARE(s.amount(), amount);
}

void PaymentAcceptTest::waiverRewritesTheAmount()
{
    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    PaymentSplitView split = s.split();
    QCOMPARE(split.interestLabel, QStringLiteral("Faizə (30,00 ₼-dən)"));
    QCOMPARE(split.penaltyLabel, QStringLiteral("Dəbbəyə (10,00 ₼-dən)"));
    QCOMPARE(split.toPrincipal, QStringLiteral("90,00 ₼"));
    QVERIFY(!split.showInterestLeft && !split.showPenaltyLeft);
    QCOMPARE(split.principalLeft, QStringLiteral("810,00 ₼"));

    s.setAmount(QStringLiteral("55"));
    s.setWaive(true);
    QCOMPARE(s.amount(), QStringLiteral("120.00")); // what was typed is replaced
    split = s.split();
    QCOMPARE(split.penaltyLabel, QStringLiteral("Dəbbəyə (0,00 ₼-dən)"));
    QCOMPARE(split.toPenalty, QStringLiteral("0,00 ₼"));
    // The fee's row stays on the page at 0,00 while the fee is waived, because the contract still
    // carries one.
    QVERIFY(split.showPenalty);
    // Still 90, as before the waiver: the proposal fell by the same 10 that the fee no longer
    // takes, so 120 - 30 = 90.
    QCOMPARE(split.toPrincipal, QStringLiteral("90,00 ₼"));
    s.setTypeIndex(2); // another type leaves the amount alone
    QCOMPARE(s.amount(), QStringLiteral("120.00"));
    s.setWaive(false);
    QCOMPARE(s.amount(), QStringLiteral("130.00"));

    // The waiver is off again here, so the fee takes its 10 and 2000 - 30 - 10 - 900 leaves 1060.
    s.setAmount(QStringLiteral("2000"));
    split = s.split();
    QVERIFY(split.showOverflow);
    QCOMPARE(split.overflow, QStringLiteral("1 060,00 ₼"));
    s.setAmount(QStringLiteral("20"));
    split = s.split();
    QCOMPARE(split.interestLeft, QStringLiteral("10,00 ₼"));
    QCOMPARE(split.penaltyLeft, QStringLiteral("10,00 ₼"));
    QVERIFY(split.showInterestLeft && split.showPenaltyLeft);
    // For the split an unreadable text is simply 0, so the page has something to show while the
    // user types. Refusing such a text is left to check() and submit(), see refusedAmounts.
    s.setAmount(QStringLiteral("abc"));
    QCOMPARE(s.split().typed, QStringLiteral("0,00 ₼"));
}

// An empty amount means that the proposal is left as it stands, here 130, written 1.3E2 in the
// expected body. The type column is an index: 0 sends interest, 1 partial, 2 full. The "<made>"
// mark stands where SentMoment::checked has dealt with the time of the payment.
void PaymentAcceptTest::bodySent_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("waive");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body");
    QTest::newRow("as proposed") << example << "" << false << 0 << ""
                                 << R"({"type":"interest","amount":1.3E2,"notes":"","occurred_at":"<made>"})";
    QTest::newRow("waived, decimal comma, a note kept as typed")
        << example << "150,5" << true << 1 << "  nağd "
        << R"({"type":"partial","amount":1.505E2,"notes":"  nağd ","waive_penalty":true,"occurred_at":"<made>"})";
    // The record has late days but no penalty_amount. There is nothing to waive, so waive_penalty
    // is left out of the body although the waiver is set.
    QTest::newRow("waiver without a fee sends no key")
        << R"({"monthly_payment":100,"overdue_days":2})"
        << "150.5" << true << 2 << ""
        << R"({"type":"full","amount":1.505E2,"notes":"","occurred_at":"<made>"})";
}

void PaymentAcceptTest::bodySent()
{
    QFETCH(QString, record);
    QFETCH(QString, amount);
    QFETCH(bool, waive);
    QFETCH(int, type);
    QFETCH(QString, note);
    QFETCH(QString, body);
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, Json::parse(R"({"data":{"id":91}})"));
    fx.signIn(userWith(json::object {{"payments.accept", true}}));
    PaymentAcceptState s;
    s.setContract(Json::parse(record));
    s.setContractId(7);
    // The waiver has to be set before the amount, since changing it rewrites the amount field and
    // would replace the typed 150,5.
    s.setWaive(waive);
    if (!amount.isEmpty())
        s.setAmount(amount);
    s.setTypeIndex(type);
    s.setProperty("note", note);
    QSignalSpy done(&s, &PaymentAcceptState::done);
    // Taken before the press, so that the occurred_at of the body can be held against it.
    const QDateTime pressed = QDateTime::currentDateTime();
    s.submit();
    // submit() must be busy as soon as it returns, before any answer. The second call below is
    // stopped by this state.
    QVERIFY(s.busy());
    s.submit(); // one press, one request
    QTRY_COMPARE(done.size(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), paymentsPath);
    QCOMPARE(sent.size(), 1);
    // Dated by the press: a payment kept offline keeps its moment.
    COMPARE_JSON(SentMoment::checked(sent[0].json(), pressed), body);
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş qəbul edildi"));
}

void PaymentAcceptTest::refusedAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("not finite") << "inf";
    QTest::newRow("nan") << "nan";
    QTest::newRow("too large") << "1e300";
    QTest::newRow("a blank that splits no digit group") << "12 50,00";
}

void PaymentAcceptTest::refusedAmounts()
{
    QFETCH(QString, amount);
    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    s.setContractId(7);
    s.setAmount(amount);
    // check() already yields no body for such an amount, so submit() has nothing to send and
    // refuses at once, without becoming busy.
    QVERIFY(!s.check().body);
    // Must exist before submit(), because the refusal comes during that call. Its lines have the
    // form "kind: message", with the kinds refused, failed, queued and taken in these tests.
    Outcomes outcomes(&s);
    s.submit();
    QVERIFY(!s.busy());
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: Məbləğ daxil edin")});
    // Without this wait the check below could pass merely because a request had not reached the
    // server yet.
    QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
    QVERIFY(fx.server.requests(QStringLiteral("POST"), paymentsPath).isEmpty());
}

void PaymentAcceptTest::failureKeepsThePage()
{
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 422, Json::parse(R"({"message":"Növbə açılmayıb"})"));
    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    s.setContractId(7);
    // Differs from the proposed 130.00, so the last check would notice if a failure put the
    // proposal back.
    s.setAmount(QStringLiteral("77"));
    QSignalSpy done(&s, &PaymentAcceptState::done);
    Outcomes outcomes(&s);
    s.submit();
    QTRY_VERIFY(!s.busy());
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("failed: Exception: Növbə açılmayıb")});
    QCOMPARE(done.size(), 0);
    QCOMPARE(s.amount(), QStringLiteral("77"));
}

// A payment the server may have taken (a 5xx, a gateway's page of 502 or
// 504) keeps its key: the next press of the same payment sends it again, so
// that the server takes it once. A refusal, or another amount, is a new
// payment with a key of its own.
void PaymentAcceptTest::retryKeepsTheKey_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("retyped"); // the amount typed before the second press; empty: as it was
    QTest::addColumn<bool>("sameKey");
    QTest::newRow("500 of the server") << 500 << true << "" << true;
    QTest::newRow("500 of a gateway") << 500 << false << "" << true;
    QTest::newRow("502 of a gateway") << 502 << false << "" << true;
    QTest::newRow("504 of a gateway") << 504 << false << "" << true;
    // The proposal reads "130.00" and this text "130,00". The key belongs to the value of the
    // payment, not to the way it was typed.
    QTest::newRow("the same amount typed again") << 502 << false << "130,00" << true;
    QTest::newRow("another amount after a 502") << 502 << false << "131" << false;
    QTest::newRow("a refusal") << 422 << true << "" << false;
}

void PaymentAcceptTest::retryKeepsTheKey()
{
    QFETCH(int, status);
    QFETCH(bool, json);
    QFETCH(QString, retyped);
    QFETCH(bool, sameKey);
    // The lasting reply is the 200 for the second press. The single reply set after it is used up
    // by the first press, which has to fail.
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, Json::parse(R"({"data":{"id":91}})"));
    fx.server.replyOnce(QStringLiteral("POST"), paymentsPath,
        json ? Reply::json(status, json::object {{"message", "Olmadı"}})
             : Reply::raw(status, "<html><body>Gateway Time-out</body></html>", "text/html"));
    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    s.setContractId(7);
    QSignalSpy done(&s, &PaymentAcceptState::done);
    Outcomes outcomes(&s);
    s.submit();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), paymentsPath).size(), 1);
    QTRY_VERIFY(!s.busy());
    QCOMPARE(outcomes.size(), 1);
    // Only the start is compared, since the rest differs between a JSON message and a gateway's
    // HTML page.
    QVERIFY2(outcomes.last().startsWith(QLatin1String("failed: ")), qPrintable(outcomes.last()));
    QCOMPARE(done.size(), 0);
    if (!retyped.isEmpty())
        s.setAmount(retyped);
    s.submit();
    QTRY_COMPARE(done.size(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), paymentsPath);
    QCOMPARE(sent.size(), 2);
    const QByteArray first = sent[0].header("Idempotency-Key");
    // Two missing headers would compare as equal and let the sameKey rows pass, so the first key
    // has to be there.
    QVERIFY(!first.isEmpty());
    QCOMPARE(sent[1].header("Idempotency-Key") == first, sameKey);
    QCOMPARE(outcomes.last(), QStringLiteral("taken: Ödəniş qəbul edildi"));
}

// With the server stopped the payment goes into the queue and done is still emitted, so the page
// finishes as it does after a success. What differs is the outcome, queued instead of taken, and
// the toast.
void PaymentAcceptTest::offlineSaysSo()
{
    fx.server.stop();
    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    s.setContractId(7);
    QSignalSpy done(&s, &PaymentAcceptState::done);
    Outcomes outcomes(&s);
    s.submit();
    QTRY_COMPARE(done.size(), 1);
    // Kept in the queue, never said to be taken; the user reads that it waits.
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("queued: Oflayn — internet gələndə sinxron olunacaq")});
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    for (const auto &m : ToastQueue::instance()->posted())
        QVERIFY(m.text != QStringLiteral("Ödəniş qəbul edildi"));
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/7/payments")});
}

// Leaving the page does not take the payment back. After a success the toast still appears and the
// opener still reloads, but done is not emitted. A failure after leaving is silent: no toast, no
// done and no reload.
void PaymentAcceptTest::openerAndClosedPage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("back"); // the back arrow while the payment is on its way
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("reloads");
    QTest::newRow("success") << 200 << false << "Ödəniş qəbul edildi" << 1 << 1;
    QTest::newRow("left while sending, success") << 200 << true << "Ödəniş qəbul edildi" << 0 << 1;
    QTest::newRow("left while sending, failure") << 422 << true << "" << 0 << 0;
}

void PaymentAcceptTest::openerAndClosedPage()
{
    QFETCH(int, status);
    QFETCH(bool, back);
    QFETCH(QString, toast);
    QFETCH(int, done);
    QFETCH(int, reloads);
    const QString detailPath = QStringLiteral("/api/v1/contracts/7");
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", Json::parse(example)}});
    // The answer is delayed so that dismissed() falls while the payment is still on its way.
    fx.server.reply(QStringLiteral("POST"), paymentsPath,
        Reply::json(status, Json::parse(status == 200 ? R"({"data":{"id":91}})" : R"({"message":"Olmaz"})"))
            .after(150));
    // The first permission is for the payment, the second for the contract page that opened it and
    // loads the record itself.
    fx.signIn(userWith(json::object {{"payments.accept", true}, {"contracts.view", true}}));
    // Declared before the payment state, which receives its address as the opener, and therefore
    // destroyed after it.
    ContractDetailState detail;
    detail.setContractId(7);
    QTRY_COMPARE(detail.phase(), ContractDetailState::Shown);
    const auto loads = [&] { return int(fx.server.requests(QStringLiteral("GET"), detailPath).size()); };
    // Counted after the first load is shown, so the difference further down holds the reloads
    // alone.
    const int before = loads();

    PaymentAcceptState s;
    s.setContract(Json::parse(example));
    s.setContractId(7);
    s.setOpener(&detail);
    QSignalSpy doneSpy(&s, &PaymentAcceptState::done);
    // Set before the press, so that everyAnswerRead covers the answer to this payment.
    const Waits::Mark sending = Waits::mark(fx.server);
    s.submit();
    QVERIFY(s.busy());
    if (back)
        s.dismissed();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), paymentsPath).size(), 1);
    // That no toast appears can only be checked once the answer has been read. Earlier the queue
    // would be empty in any case.
    if (toast.isEmpty()) {
        QTRY_VERIFY(!s.busy());
        QVERIFY(Waits::everyAnswerRead(fx.server, sending)); // the answer read: no toast followed
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    } else {
        QTRY_COMPARE(Toasts::last(), toast);
    }
    QTRY_COMPARE(loads() - before, reloads);
    QTRY_COMPARE(detail.phase(), ContractDetailState::Shown);
    QCOMPARE(doneSpy.size(), done);
}

// A receipt is offered only when the user may print and the answer holds a whole number as its id.
// The id becomes part of a file name and of a request path, so a text such as "91/../../x" or a
// fraction gives no receipt. The payment itself still counts as accepted.
void PaymentAcceptTest::receiptOffer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("mayPrint");
    QTest::addColumn<QString>("file"); // empty: no receipt offered
    QTest::addColumn<QString>("message");
    QTest::newRow("an id, may print") << R"({"data":{"id":91}})" << true << "qebz-91.pdf"
                                      << "Ödəniş qəbul edildi";
    QTest::newRow("may not print") << R"({"data":{"id":91}})" << false << ""
                                   << "Ödəniş qəbul edildi";
    QTest::newRow("no id") << R"({"data":{}})" << true << ""
                           << "Ödəniş qəbul edildi";
    QTest::newRow("no data") << R"({"message":"ok"})" << true << ""
                             << "Ödəniş qəbul edildi";
    QTest::newRow("a text id") << R"({"data":{"id":"91/../../x"}})" << true << ""
                               << "Ödəniş qəbul edildi";
    QTest::newRow("a real id") << R"({"data":{"id":91.5}})" << true << ""
                               << "Ödəniş qəbul edildi";
    QTest::newRow("kept in the queue") << "queued" << true << ""
                                       << "Oflayn — internet gələndə sinxron olunacaq";
    // Only the queue says that a payment waits, never a key of the server's answer.
    QTest::newRow("a server's answer with _offline") << R"({"_offline":true,"data":{"id":91}})" << true << "qebz-91.pdf"
                                                     << "Ödəniş qəbul edildi";
}

void PaymentAcceptTest::receiptOffer()
{
    QFETCH(QString, answer);
    QFETCH(bool, mayPrint);
    QFETCH(QString, file);
    QFETCH(QString, message);
    // "queued" is a mark of this table and not JSON, so it must not reach the parser. It stands
    // for a result that came from the offline queue and has no answer.
    const WriteResult result = answer == QLatin1String("queued")
        ? WriteResult {true, QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"), nullptr}
        : WriteResult {false, QString(), Json::parse(answer)};
    const auto o = PaymentAcceptState::outcomeOf(result, 7, mayPrint);
    QCOMPARE(o.message, message);
    // A missing file is compared as an empty text, to match the empty column. The branches below
    // check that the path is present or absent together with the file.
    QCOMPARE(o.receiptFile.value_or(QString()), file);
    if (!file.isEmpty())
        QCOMPARE(*o.receiptPath, QStringLiteral("/contracts/7/payments/91/receipt"));
    else
        QVERIFY(!o.receiptPath);
}

// The first 3 days are free. The day count is cut, not rounded: 3.9 is 3 days and still bonus,
// where rounding would make it 4 and late. The rate line stays empty during the bonus days even if
// the record has a rate.
void PaymentAcceptTest::lateBox_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("card");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rate");
    QTest::newRow("on time") << R"({"overdue_days":0,"penalty_amount":0})" << false << "none"
                             << "Gecikmə yoxdur"
                             << "";
    QTest::newRow("3 days: bonus") << R"({"overdue_days":3.9,"daily_penalty_rate":0.5})" << true << "bonus"
                                   << "3 gün gecikmə — bonus müddətində (3 gün güzəşt). Dəbbə hesablanmır."
                                   << "";
    QTest::newRow("4 days: charged") << R"({"overdue_days":4,"penalty_amount":6,"daily_penalty_rate":0.5})" << true
                                     << "late"
                                     << "4 gün gecikmə — 3 gün bonus müddəti bitib."
                                     << "0.5%/gün × 4 gün";
    // Without daily_penalty_rate the line is still written, with 0% in the place of the rate.
    QTest::newRow("fee without late days, no rate") << R"({"overdue_days":5,"penalty_amount":1})" << true << "late"
                                                    << "5 gün gecikmə — 3 gün bonus müddəti bitib."
                                                    << "0%/gün × 5 gün";
    // A fee is enough to show the card. The kind depends on the days alone, so it stays none.
    QTest::newRow("a fee alone shows the card") << R"({"penalty_amount":1})" << true << "none"
                                                << "Gecikmə yoxdur"
                                                << "";
}

void PaymentAcceptTest::lateBox()
{
    QFETCH(QString, record);
    QFETCH(bool, card);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, rate);
    PaymentAcceptState s;
    s.setContract(Json::parse(record));
    QCOMPARE(s.showLateCard(), card);
    QCOMPARE(s.lateKind(), kind);
    QCOMPARE(s.lateText(), text);
    QCOMPARE(s.lateRateText(), rate);
}

// The two widths on either side of the switch: 900 already has two columns, 899 still has one.
void PaymentAcceptTest::screenSideBySide_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("899") << 899 << false;
    QTest::newRow("900") << 900 << true;
}

void PaymentAcceptTest::screenSideBySide()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    QmlHarness h;
    QObject *root
        = h.create(QStringLiteral("PaymentAcceptScreen { anchors.fill: parent; contractId: 7 }"), width, 800);
    // A QML error while loading leaves no root object, so this has to hold before the record is
    // set.
    QVERIFY(root);
    // The record as the contract page hands it over.
    QVERIFY(root->setProperty("contract", QVariant::fromValue(PageRecord(Json::parse(example)))));
    QQuickItem *grid = Ui::item(h.window(), QStringLiteral("paymentColumns"));
    QCOMPARE(grid->property("columns").toInt(), sideBySide ? 2 : 1);
    QQuickItem *plan = Ui::item(h.window(), QStringLiteral("planColumn"));
    QQuickItem *split = Ui::item(h.window(), QStringLiteral("splitCard"));
    // Before the first layout the positions mean nothing. A width above 0 shows that the card has
    // been placed, and the comparisons below can use x and y.
    QTRY_VERIFY(split->width() > 0);
    if (sideBySide)
        QVERIFY(split->x() >= plan->x() + plan->width());
    else
        QVERIFY(split->y() >= plan->y() + plan->height());
    QVERIFY(Ui::item(h.window(), QStringLiteral("lateCard"))->isVisible());
    QCOMPARE(
        Ui::text(Ui::item(h.window(), QStringLiteral("paymentSubtitle"))), QStringLiteral("L-0007 · Əliyeva Günay"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("lateBoxRate"))), QStringLiteral("0.5%/gün × 5 gün"));
    // Waited for, since the focus may arrive some turns of the event loop after the page is built.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("amountField"))->hasActiveFocus());
    VERIFY_NO_QML_WARNINGS(h);
}

void PaymentAcceptTest::screenAcceptsAndOffersTheReceipt()
{
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, Json::parse(R"({"data":{"id":91}})"));
    QmlHarness h;
    // The window around the page counts its signals, so the test can tell when done and closed are
    // emitted and how often.
    QObject *root = h.create(QStringLiteral("AppWindow { width: 1000; height: 800; property int doneCount: 0; "
                                            "property int closedCount: 0; PaymentAcceptScreen { "
                                            "anchors.fill: parent; contractId: 7; onDone: doneCount++; "
                                            "onClosed: closedCount++ } }"),
        1000, 800);
    QVERIFY(root);
    QVERIFY(h.find(QStringLiteral("PaymentAcceptScreen"))
                ->setProperty("contract", QVariant::fromValue(PageRecord(Json::parse(example)))));
    QQuickItem *amount = Ui::item(h.window(), QStringLiteral("amountField"));
    QCOMPARE(Ui::text(amount), QStringLiteral("130.00"));
    // Removes the proposed 130.00 first, so that the typed 20 is the whole text.
    amount->setProperty("text", QString());
    Ui::type(amount, QStringLiteral("20"));
    QTRY_COMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("splitTyped"))), QStringLiteral("20,00 ₼"));
    // 20 is below the interest of 30, so 10 of it stays open and its row shows, while nothing
    // overflows.
    QVERIFY(Ui::item(h.window(), QStringLiteral("leftInterest"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("splitOverflow"))->isVisible());

    Ui::click(Ui::item(h.window(), QStringLiteral("waiveBox")));
    QTRY_COMPARE(Ui::text(amount), QStringLiteral("120.00"));

    const QDateTime pressed = QDateTime::currentDateTime();
    Ui::click(Ui::item(h.window(), QStringLiteral("acceptButton")));
    QObject *sheet = nullptr;
    // The sheet appears only after the answer, so the search is repeated until it is found and
    // open. The left side of the && keeps property() from being called on null, and the outer
    // parentheses keep the assignment one macro argument.
    QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("pdfChoiceTitle"))), QStringLiteral("Qəbz"));
    QCOMPARE(root->property("doneCount").toInt(), 0); // not before the receipt flow ends
    // The payment is already taken while the receipt is being offered, so a second press must not
    // be possible.
    QVERIFY(!Ui::item(h.window(), QStringLiteral("acceptButton"))->isEnabled());
    // Closing the sheet without a choice also ends the receipt flow: done and closed then follow,
    // once each.
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_COMPARE(root->property("doneCount").toInt(), 1);
    QCOMPARE(root->property("closedCount").toInt(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), paymentsPath);
    QCOMPARE(sent.size(), 1);
    COMPARE_JSON(SentMoment::checked(sent[0].json(), pressed),
        QStringLiteral(R"({"type":"interest","amount":1.2E2,"notes":"","waive_penalty":true,"occurred_at":"<made>"})"));
    // The first toast is compared, not the last, so one posted later in the receipt flow would not
    // matter.
    QCOMPARE(ToastQueue::instance()->posted().first().text, QStringLiteral("Ödəniş qəbul edildi"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The class has Q_OBJECT and lives in a .cpp file, so the moc output has to be included below it,
// where the class is already defined.
VARNEL_TEST_MAIN(PaymentAcceptTest)
#include "tst_payment_accept.moc"
