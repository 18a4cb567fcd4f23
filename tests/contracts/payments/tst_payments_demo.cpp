// Payments against the local demo server: one accepted on an active
// contract shows in its payment list with the debt down, then corrected and
// cancelled; a payment of type `full` closes the contract; receipts are PDFs.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "loan_calc.h"
#include "offline.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "payment_accept_state.h"
#include "payment_correction.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "toasts.h"

namespace {

double figure(const ContractDetailState &s, std::string_view key)
{
    return Json::number(s.record(), key).value_or(-1);
}

} // namespace

class PaymentsDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    // The first contract of the demo in this status (of the cashier's branch).
    qint64 contractIn(const char *status)
    {
        for (const auto &c : demo.collection("contracts"))
            if (Json::text(c, "status") == QLatin1String(status) && Json::integer(c, "branch_id") == 1)
                return *Json::integer(c, "id");
        return 0;
    }

    void load(ContractDetailState &s, qint64 id)
    {
        s.setContractId(id);
        QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    }

    void reloaded(ContractDetailState &s)
    {
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.phase(), ContractDetailState::Shown);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void init()
    {
        // A gateway of the test before refers to its locals, gone now.
        demo.http().setGateway(nullptr);
        fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    }
    void cleanup() { demo.http().setGateway(nullptr); }

    void acceptedCorrectedCancelled();
    void gatewayErrorTakesThePaymentOnce_data();
    void gatewayErrorTakesThePaymentOnce();
    void fullPaymentCloses();
    void receiptIsAPdf();
    void keptOfflineIsBookedWhenMade();
};

void PaymentsDemoTest::acceptedCorrectedCancelled()
{
    const qint64 id = contractIn("active");
    QVERIFY(id > 0);
    ContractDetailState s;
    load(s, id);
    QVERIFY(s.paymentsOffered());
    const qsizetype before = s.payments().size();
    const double debt = figure(s, "remaining_debt");
    const double paid = figure(s, "total_paid");

    PaymentAcceptState accept;
    accept.setContract(s.record());
    accept.setContractId(id);
    const double proposed = accept.amount().toDouble();
    QVERIFY(proposed > 0);
    // What the page's live split leaves of the principal is what the record then shows.
    const QString principalLeft = accept.split().principalLeft;
    const double nextInterest = PaymentStart::from(s.record()).nextInterest;
    QVERIFY(nextInterest > 10);
    QSignalSpy done(&accept, &PaymentAcceptState::done);
    accept.submit(); // without a window the receipt offer ends at once
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş qəbul edildi"));

    s.reload();
    reloaded(s);
    QCOMPARE(s.payments().size(), before + 1);
    QCOMPARE(s.payments().last().amount, money(proposed));
    // `remaining_debt` is the remaining principal: the interest part of the payment does not lower it.
    QCOMPARE(money(figure(s, "remaining_debt")), principalLeft);
    QVERIFY(figure(s, "remaining_debt") > LoanMath::r2(debt - proposed));
    QCOMPARE(figure(s, "total_paid"), LoanMath::r2(paid + proposed));

    // The cashier may not correct; the owner may.
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    s.reload();
    reloaded(s);
    const int last = int(s.payments().size()) - 1;
    PaymentCorrectionForm f;
    f.setOpener(&s);
    f.setContract(s.pageRecord());
    f.setPayment(s.paymentRecord(last));
    f.setProperty("amount", QStringLiteral("10"));
    QSignalSpy saved(&f, &PaymentCorrectionForm::saved);
    f.submit();
    QTRY_COMPARE(saved.size(), 1);
    reloaded(s);
    // Corrected to 10, it pays only part of the next instalment's interest.
    QTRY_COMPARE(figure(s, "remaining_debt"), debt);
    QCOMPARE(figure(s, "total_paid"), LoanMath::r2(paid + 10));

    await(s.deletePayment(last));
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş ləğv edildi"));
    reloaded(s);
    QTRY_COMPARE(s.payments().size(), before);
    QCOMPARE(figure(s, "remaining_debt"), debt);
    QCOMPARE(figure(s, "total_paid"), paid);
}

// A gateway in front of the server lets the server record the payment and
// answers the program with an error of its own: the page keeps everything,
// and the second press of the same payment carries the same key, which the
// server takes once.
void PaymentsDemoTest::gatewayErrorTakesThePaymentOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("500") << 500;
    QTest::newRow("502") << 502;
    QTest::newRow("504") << 504;
}

void PaymentsDemoTest::gatewayErrorTakesThePaymentOnce()
{
    QFETCH(int, status);
    const qint64 id = contractIn("active");
    QVERIFY(id > 0);
    ContractDetailState s;
    load(s, id);
    demo.http().clearRequests();
    const qsizetype before = s.payments().size();
    const double paid = figure(s, "total_paid");
    const QString payments = QStringLiteral("/api/v1/contracts/%1/payments").arg(id);
    int failed = 0;
    demo.http().setGateway([&](const RecordedRequest &req, const Reply &) -> std::optional<Reply> {
        if (req.method != QLatin1String("POST") || req.path != payments || failed > 0)
            return std::nullopt;
        ++failed;
        return Reply::raw(status, "<html><body>Gateway error</body></html>", "text/html");
    });

    PaymentAcceptState accept;
    accept.setContract(s.record());
    accept.setContractId(id);
    const double proposed = accept.amount().toDouble();
    QSignalSpy done(&accept, &PaymentAcceptState::done);
    accept.submit();
    QTRY_COMPARE(failed, 1);
    QTRY_VERIFY(!accept.busy());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Xəta (%1)").arg(status));
    QCOMPARE(done.size(), 0);
    accept.submit();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş qəbul edildi"));

    const auto sent = demo.http().requests(QStringLiteral("POST"), payments);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QVERIFY(sent[1].repeated);
    s.reload();
    reloaded(s);
    QCOMPARE(s.payments().size(), before + 1);
    QCOMPARE(figure(s, "total_paid"), LoanMath::r2(paid + proposed));
}

void PaymentsDemoTest::fullPaymentCloses()
{
    const qint64 id = contractIn("overdue");
    QVERIFY(id > 0);
    ContractDetailState s;
    load(s, id);
    PaymentAcceptState accept;
    accept.setContract(s.record());
    accept.setContractId(id);
    accept.setTypeIndex(2); // full
    accept.setAmount(QString::number(figure(s, "current_debt"), 'f', 2));
    QSignalSpy done(&accept, &PaymentAcceptState::done);
    accept.submit();
    QTRY_COMPARE(done.size(), 1);
    s.reload();
    reloaded(s);
    QCOMPARE(s.status(), QStringLiteral("closed"));
    QCOMPARE(figure(s, "remaining_debt"), 0.0);
    QVERIFY(!s.paymentsOffered());
    QCOMPARE(s.payments().last().typeLabel, QStringLiteral("Tam bağlama"));

    // A closed contract takes no payment.
    PaymentAcceptState again;
    again.setContractId(id);
    again.setAmount(QStringLiteral("5"));
    again.submit();
    QVERIFY(again.busy());
    QTRY_VERIFY(!again.busy());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu müqavilə üçün ödəniş qəbul edilmir."));
}

void PaymentsDemoTest::receiptIsAPdf()
{
    const qint64 id = contractIn("active");
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    const WriteResult answer = await(Api::post(QStringLiteral("/contracts/%1/payments").arg(id),
        json::object {{"type", "partial"}, {"amount", 25.5}, {"notes", "demo"}}));
    const auto outcome = PaymentAcceptState::outcomeOf(answer, id, true);
    QVERIFY(outcome.receiptPath);
    const QByteArray pdf = await(Api::getBytes(*outcome.receiptPath));
    QVERIFY(pdf.startsWith("%PDF-"));
    // Refused amounts.
    bool refused = false;
    try {
        await(Api::post(QStringLiteral("/contracts/%1/payments").arg(id),
            json::object {{"type", "partial"}, {"amount", 0}, {"notes", ""}}));
    } catch (const AppError &) {
        refused = true;
    }
    QVERIFY(refused);
}

// A payment taken while the server cannot be reached, sent by the replay a
// moment later, is booked at the moment it was taken, to the second.
void PaymentsDemoTest::keptOfflineIsBookedWhenMade()
{
    const qint64 id = contractIn("active");
    QVERIFY(id > 0);
    ContractDetailState s;
    load(s, id);
    PaymentAcceptState accept;
    accept.setContract(s.record());
    accept.setContractId(id);
    accept.setAmount(QStringLiteral("12,5"));
    QSignalSpy done(&accept, &PaymentAcceptState::done);
    demo.http().clearRequests();
    demo.http().stop();
    const QDateTime taken = QDateTime::currentDateTime();
    accept.submit();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(Offline::pending(), 1);
    // The replay comes in a later second than the payment.
    QTRY_VERIFY(QDateTime::currentDateTime().toSecsSinceEpoch() > taken.toSecsSinceEpoch());
    QVERIFY(demo.http().restart());
    const QDateTime replayed = QDateTime::currentDateTime();
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);

    const QString payments = QStringLiteral("/api/v1/contracts/%1/payments").arg(id);
    const auto sent = demo.http().requests(QStringLiteral("POST"), payments);
    QCOMPARE(sent.size(), 1);
    const QDateTime made = QDateTime::fromString(Json::text(sent[0].json(), "occurred_at"), Qt::ISODate);
    QVERIFY(made.isValid());
    QVERIFY(made.toSecsSinceEpoch() >= taken.toSecsSinceEpoch() && made < replayed);
    const json::object *contract = demo.find("contracts", id);
    QVERIFY(contract);
    const json::value *list = Json::get(*contract, "payments");
    QVERIFY(list && list->is_array() && !list->as_array().empty());
    const QString booked = Json::text(list->as_array().back(), "paid_at");
    QCOMPARE(booked, made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QVERIFY(booked < replayed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

VARNEL_TEST_MAIN(PaymentsDemoTest)
#include "tst_payments_demo.moc"
