// The contract page's pay button and payment rows: the rows' texts, the
// receipt of a past payment, the correction sheet and the cancellation, each
// loading the contract again, and the page driven through them.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "offline.h"
#include "page_stack.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "payment_correction.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// Full paths as the test server logs them. The state's own paths, such as the one paymentPath(0)
// returns and the ones in the offline queue, lack the /api/v1 prefix.
const QString detailPath = QStringLiteral("/api/v1/contracts/7");
const QString paymentPath = QStringLiteral("/api/v1/contracts/7/payments/77");

// Three payments of different shape, picked by index in the tests. Index 0 is complete; index 1
// has no type_label, a date without a day and empty notes; index 2 has no id, date or notes. The
// amounts are spelled 150, 150.5 and 10.0 on purpose, since the correction sheet must show them
// the same way. Changing a value here changes the expected texts of many tests.
const char *contract = R"({
  "id":7,"number":"L-12","status":"active","monthly_payment":120,"current_debt":930,"overdue_days":0,
  "payments":[
    {"id":77,"type":"interest","type_label":"Aylıq ödəniş","amount":150,"paid_at":"2024-03-05T14:07:00.000000Z","notes":"nağd"},
    {"id":78,"type":"partial","amount":150.5,"paid_at":"2024-03","notes":""},
    {"type":"full","type_label":"Tam bağlama","amount":10.0}
  ]
})";

// The server wraps a record in a "data" object, and the loaders read it from there.
json::value withData(const char *record) { return json::object {{"data", Json::parse(record)}}; }

json::object userWith(const json::object &permissions)
{
    // Replaces the whole permissions object of the base user, so a test has just the permissions
    // it lists. One left out, such as contracts.view, has to be named again by the caller.
    json::object u = ApiFixture::user(false);
    u["permissions"] = permissions;
    return u;
}

// The correction sheet of a payment, as the contract page opens it.
void openOn(PaymentCorrectionForm &f, ContractDetailState &s, int index)
{
    // Both records come out of the state, so the contract must be loaded before this is called.
    // The opener is the state that loads the contract again once the correction is saved.
    f.setOpener(&s);
    f.setContract(s.pageRecord());
    f.setPayment(s.paymentRecord(index));
}

} // namespace

// The tests work at two levels. Those without "screen" in their name drive ContractDetailState and
// PaymentCorrectionForm directly; the others build the QML page and press its buttons. Both talk
// to the fixture's server, whose request log and the toast queue are what gets checked.
class PaymentListTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // A standing reply, unlike replyOnce: the reload after a correction or cancellation gets the
    // same record again.
    void serve() { fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(contract)); }
    // Counts the contract's GET requests in the server's log: 1 after the first load, 2 once a
    // change has made the page load again.
    int loads() const { return int(fx.server.requests(QStringLiteral("GET"), detailPath).size()); }
    void loaded(ContractDetailState &s)
    {
        // Setting the id starts the load. The answer arrives through the event loop, which
        // QTRY_COMPARE keeps running while it waits.
        s.setContractId(7);
        QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the requests, toasts or user of the one before.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        // The toast queue is a single instance for the process. Without the reset, a toast of an
        // earlier test could satisfy Toasts::last() or break a check that nothing was posted.
        ToastQueue::instance()->resetForTesting();
        fx.server.reply(
            QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    }

    void rows();
    void payButton_data();
    void payButton();
    void onePressOnePage();
    void correctionAmount_data();
    void correctionAmount();
    void correctionStartsFromThePayment();
    void correctionReloads();
    void correctionDismissed_data();
    void correctionDismissed();
    void correctionSheetClosedOrOffline_data();
    void correctionSheetClosedOrOffline();
    void cancellation();
    void screenRows_data();
    void screenRows();
    void screenNotesReadWhole_data();
    void screenNotesReadWhole();
    void screenCorrection();
    void screenCancellation_data();
    void screenCancellation();
    void screenPayButton();
    void screenPaymentLoadsOnce_data();
    void screenPaymentLoadsOnce();
    void screenPaymentReceipt();
    void screenPaymentPageReadsTheRecordAsLoaded();
};

// How the state turns the JSON payments into row texts, and what a row shows when a field is
// missing.
void PaymentListTest::rows()
{
    serve();
    ContractDetailState s;
    loaded(s);
    const QList<ContractPaymentRow> rows = s.payments();
    QCOMPARE(rows.size(), 3);
    const ContractPaymentRow first = rows[0], second = rows[1], third = rows[2];
    QCOMPARE(first.typeLabel, QStringLiteral("Aylıq ödəniş"));
    // The day of the timestamp: "2024-03-05T14:07:00.000000Z" gives "2024-03-05", with the time
    // dropped.
    QCOMPARE(first.date, QStringLiteral("2024-03-05"));
    QCOMPARE(first.notes, QStringLiteral("nağd"));
    // Amounts are written with a decimal comma, two decimals and the manat sign, though the record
    // holds the integer 150.
    QCOMPARE(first.amount, QStringLiteral("150,00 ₼"));
    QVERIFY(first.hasId);
    QCOMPARE(second.typeLabel, QStringLiteral("partial")); // no label: the type
    QCOMPARE(second.date, QStringLiteral("2024-03"));      // shorter: whole
    QCOMPARE(second.notes, QString());
    QCOMPARE(third.date, QString());
    QVERIFY(!third.hasId);
    // The question asked before a cancellation: the label and amount of the row, a blank line,
    // then the warning that the payment is deleted, its amount is taken back out of the cash desk
    // and this cannot be undone. screenCancellation checks the same beginning in the dialog.
    QCOMPARE(first.confirmText,
        QStringLiteral(
            "Aylıq ödəniş — 150,00 ₼\n\nBu ödəniş silinəcək və məbləğ kassadan geri çıxılacaq. Bu "
            "əməliyyat geri qaytarıla bilməz."));
    // Built from the contract's id and the payment's id, 7 and 77. The result is optional: index 2
    // has no id, and index 3 lies past the end of the list.
    QCOMPARE(s.paymentPath(0), std::optional<QString>(QStringLiteral("/contracts/7/payments/77")));
    QVERIFY(!s.paymentPath(2)); // no id, no path
    QVERIFY(!s.paymentPath(3));

    // Static, so it needs no loaded contract. The contract's number goes into the file name, its
    // id into the path.
    const auto receipt = ContractDetailState::paymentReceiptDocument(QStringLiteral("L-12"), 7, 77);
    QCOMPARE(receipt.fileName, QStringLiteral("qebz-L-12-77.pdf"));
    QCOMPARE(receipt.title, QStringLiteral("Qəbz"));
    QCOMPARE(receipt.path, QStringLiteral("/contracts/7/payments/77/receipt"));
}

// The days overdue choose the text. With 3 days the button names the current debt, 930,50; with 0
// it names the monthly payment, 120,00, even though the debt is the same. An empty record counts
// as not overdue, and its missing payment reads as 0,00.
void PaymentListTest::payButton_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("text");
    QTest::newRow("late 3 days") << R"({"overdue_days":3,"current_debt":930.5,"monthly_payment":120})"
                                 << "Gecikmə var — cari borc: 930,50 ₼";
    QTest::newRow("on time") << R"({"overdue_days":0,"current_debt":930.5,"monthly_payment":120})"
                             << "Aylıq ödəniş: 120,00 ₼";
    QTest::newRow("nothing") << "{}"
                             << "Aylıq ödəniş: 0,00 ₼";
}

void PaymentListTest::payButton()
{
    QFETCH(QString, record);
    QFETCH(QString, text);
    // The row's own record takes the place of serve(). It holds no id; the contract is known by
    // the id given to setContractId.
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", Json::parse(record)}});
    ContractDetailState s;
    loaded(s);
    QCOMPARE(s.payButtonText(), text);
}

// beginPayment() works as a latch: the first call takes it and returns true, further calls return
// false until paymentPageClosed() lets it go. If the close were not reported, the button would
// stay dead. No contract has to be loaded for this.
void PaymentListTest::onePressOnePage()
{
    ContractDetailState s;
    QVERIFY(s.beginPayment());
    QVERIFY(!s.beginPayment());
    s.paymentPageClosed();
    QVERIFY(s.beginPayment());
}

// What the amount field accepts. Dot and comma both work as the decimal mark, outer blanks and the
// manat sign are dropped, and a blank inside counts only as a thousands separator: "1 500,00" is
// 1500, while "1 50,00" is refused because two digits follow the blank. The amount of a refused
// row is a filler that is not compared.
void PaymentListTest::correctionAmount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<double>("amount");
    QTest::newRow("150.50") << "150.50" << true << 150.5;
    QTest::newRow("blanks around") << " 99 " << true << 99.0;
    QTest::newRow("decimal comma") << "1000,50" << true << 1000.5;
    QTest::newRow("as the program writes amounts") << "1 500,00" << true << 1500.0;
    QTest::newRow("with the manat sign") << "1 500,00 ₼" << true << 1500.0;
    QTest::newRow("a blank that splits no group") << "1 50,00" << false << 0.0;
    QTest::newRow("zero") << "0" << false << 0.0;
    QTest::newRow("negative") << "-5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Common number parsers read this text as infinity, which is greater than zero, so a test for
    // a positive amount alone would let it through.
    QTest::newRow("not finite") << "inf" << false << 0.0;
}

// Each text is tried twice: check() tells whether a request body can be made from it, submit()
// acts on that by sending it or by asking for a valid amount.
void PaymentListTest::correctionAmount()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(double, amount);
    serve();
    fx.server.reply(QStringLiteral("PATCH"), paymentPath, 200, json::object {{"message", "ok"}});
    ContractDetailState s;
    loaded(s);
    PaymentCorrectionForm f;
    openOn(f, s, 0);
    // Set after openOn(), because setPayment() fills the amount and note from the payment and
    // would overwrite what is typed here.
    f.setProperty("amount", typed);
    f.setProperty("note", QStringLiteral("   "));
    const auto checked = f.check();
    QCOMPARE(checked.body.has_value(), sent);
    f.submit();
    if (!sent) {
        QCOMPARE(Toasts::last(), QStringLiteral("Düzgün məbləğ daxil edin"));
        QVERIFY(!f.busy());
        // That nothing was sent can be told only after waiting; read at once, the log would be
        // empty even with a request on its way.
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(fx.server.requests(QStringLiteral("PATCH"), paymentPath).isEmpty());
        return;
    }
    QTRY_COMPARE(fx.server.requests(QStringLiteral("PATCH"), paymentPath).size(), 1);
    const json::value body = fx.server.requests(QStringLiteral("PATCH"), paymentPath)[0].json();
    QCOMPARE(Json::number(body, "amount"), std::optional<double>(amount));
    // The fallback "<absent>" tells a missing key from an empty text: the notes have to be in the
    // body, so that blanking the field clears the old note.
    QCOMPARE(Json::text(body, "notes", QStringLiteral("<absent>")), QString()); // blanks: an empty text
}

// The form takes its starting values from the payment, and a new setPayment() on the same form
// replaces the ones before.
void PaymentListTest::correctionStartsFromThePayment()
{
    serve();
    ContractDetailState s;
    loaded(s);
    PaymentCorrectionForm f;
    openOn(f, s, 0);
    // The amount keeps the kind of number the server sent: the integer 150 gets no decimals, and
    // 10.0 keeps its zero.
    const QStringList amounts {QStringLiteral("150"), QStringLiteral("150.5"), QStringLiteral("10.0")};
    for (int i = 0; i < 3; ++i) {
        f.setPayment(s.paymentRecord(i));
        QCOMPARE(f.property("amount").toString(), amounts[i]);
    }
    f.setPayment(s.paymentRecord(0));
    QCOMPARE(f.property("note").toString(), QStringLiteral("nağd"));
    QCOMPARE(f.subtitle(), QStringLiteral("Aylıq ödəniş · L-12"));
    // A payment without an id sends nothing.
    f.setPayment(s.paymentRecord(2));
    // The amount 10.0 would pass the check, so it is the missing id that holds the request back.
    f.submit();
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("PATCH"), QString()).isEmpty());
}

// The course of a correction with the sheet open: a refusal first, then a success with the same
// form.
void PaymentListTest::correctionReloads()
{
    serve();
    ContractDetailState s;
    loaded(s);
    PaymentCorrectionForm f;
    openOn(f, s, 0);
    QSignalSpy saved(&f, &PaymentCorrectionForm::saved);

    // Refused by the server: the sheet stays with its input, nothing reloads.
    fx.server.replyOnce(QStringLiteral("PATCH"), paymentPath, Reply::json(422, json::object {{"message", "Olmaz"}}));
    // Differs from the stored 150, so the later comparison shows that the typed amount was kept
    // and not filled in again from the payment.
    f.setProperty("amount", QStringLiteral("160"));
    f.submit();
    // The form is busy as soon as submit() returns, before the server has answered.
    QVERIFY(f.busy());
    QTRY_VERIFY(!f.busy());
    // The server's own message is shown, with "Exception: " in front.
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Olmaz"));
    QCOMPARE(saved.size(), 0);
    QCOMPARE(f.property("amount").toString(), QStringLiteral("160"));
    QCOMPARE(loads(), 1);

    fx.server.replyOnce(QStringLiteral("PATCH"), paymentPath, Reply::json(200, json::object {{"message", "ok"}}));
    // Sent again without typing: the form is usable after a refusal and still holds 160.
    f.submit();
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş yeniləndi"));
    // The reload belongs to the opener given in openOn(). It starts after the save, so its request
    // is waited for.
    QTRY_COMPARE(loads(), 2);
}

void PaymentListTest::correctionDismissed_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("success still reloads") << 200;
    QTest::newRow("failure is not reported") << 500;
}

// The form is deleted while its request is running. The request still reaches the server, and a
// success has to be told and reloaded by something that outlives the form; a failure ends in
// silence.
void PaymentListTest::correctionDismissed()
{
    QFETCH(int, status);
    serve();
    ContractDetailState s;
    loaded(s);
    // The answer is held back for 150 ms, which leaves time to delete the form before it comes.
    fx.server.reply(QStringLiteral("PATCH"), paymentPath,
        Reply::json(status, json::object {{"message", "Daxili xəta"}}).after(150));
    // On the heap, so that the test can end its life in the middle of the request.
    auto *f = new PaymentCorrectionForm;
    openOn(*f, s, 0);
    // Taken before the request starts, so that the wait below can tell this request's answer from
    // the earlier ones.
    const quint64 answers = Offline::answerCount();
    f->submit();
    QVERIFY(f->busy());
    delete f; // the sheet is dismissed while the request runs
    QTRY_COMPARE(fx.server.requests(QStringLiteral("PATCH"), paymentPath).size(), 1);
    if (status == 200) {
        QTRY_COMPARE(Toasts::last(), QStringLiteral("Ödəniş yeniləndi"));
        QTRY_COMPARE(loads(), 2);
    } else {
        QVERIFY(Waits::answered(answers)); // the late failure is read
        QVERIFY(Waits::quiet(fx.server));
        // Checked only after the answer was read and the server went quiet; earlier, an empty
        // queue would prove nothing.
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
        QCOMPARE(loads(), 1);
    }
}

// Here the form lives on after the sheet is closed, unlike in correctionDismissed. An empty toast
// means that nothing may be posted. The saved signal is not sent once the sheet was dismissed, but
// it is sent for a queued correction, which the form treats as done.
void PaymentListTest::correctionSheetClosedOrOffline_data()
{
    QTest::addColumn<QString>("answer"); // "ok", "error" or "offline"
    QTest::addColumn<bool>("dismiss");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("saved");
    QTest::newRow("closed by a drag, success") << "ok" << true << "Ödəniş yeniləndi" << 0;
    QTest::newRow("closed by a drag, failure") << "error" << true << "" << 0;
    // The payment's amount changes: the queued correction says it is kept.
    QTest::newRow("queued") << "offline" << false << "Oflayn — internet gələndə sinxron olunacaq" << 1;
}

void PaymentListTest::correctionSheetClosedOrOffline()
{
    QFETCH(QString, answer);
    QFETCH(bool, dismiss);
    QFETCH(QString, toast);
    QFETCH(int, saved);
    serve();
    ContractDetailState s;
    loaded(s);
    // The offline row gets a 500 here as well, but its server is stopped before the request, so
    // that answer is not used.
    fx.server.reply(QStringLiteral("PATCH"), paymentPath,
        Reply::json(answer == QLatin1String("ok") ? 200 : 500, json::object {{"message", "Daxili xəta"}}).after(150));
    if (answer == QLatin1String("offline"))
        fx.server.stop();
    // Opened after the server may have stopped: the payment comes from the contract loaded before,
    // so opening needs no connection.
    PaymentCorrectionForm f;
    openOn(f, s, 0);
    QSignalSpy savedSpy(&f, &PaymentCorrectionForm::saved);
    f.submit();
    QVERIFY(f.busy());
    // Called while the request runs; the busy check above makes sure of that.
    if (dismiss)
        f.dismissed();
    if (toast.isEmpty()) {
        QTRY_VERIFY(!f.busy());
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
        QCOMPARE(loads(), 1);
    } else {
        QTRY_COMPARE(Toasts::last(), toast);
        // A queued correction is told as a plain notice, not as an error.
        QVERIFY(!ToastQueue::instance()->posted().last().error);
        QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
        // The reload is counted only for the success; with the server stopped there is no log
        // entry to wait for.
        if (answer == QLatin1String("ok"))
            QTRY_COMPARE(loads(), 2);
    }
    // Compared last, when the answer has been handled, so that a signal sent late would be counted
    // too.
    QCOMPARE(savedSpy.size(), saved);
}

// A cancellation in four cases: refused, accepted, without an id and offline. await() returns when
// the deletion is finished, so its toast can be read right after.
void PaymentListTest::cancellation()
{
    serve();
    ContractDetailState s;
    loaded(s);
    fx.server.replyOnce(
        QStringLiteral("DELETE"), paymentPath, Reply::json(403, json::object {{"message", "İcazə yoxdur"}}));
    await(s.deletePayment(0));
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: İcazə yoxdur"));
    QVERIFY(ToastQueue::instance()->posted().last().error);
    // A refusal changed nothing on the server, so the contract is not loaded again.
    QCOMPARE(loads(), 1);

    fx.server.replyOnce(QStringLiteral("DELETE"), paymentPath, Reply::json(200, json::object {{"message", "ok"}}));
    await(s.deletePayment(0));
    QCOMPARE(Toasts::last(), QStringLiteral("Ödəniş ləğv edildi"));
    QVERIFY(!ToastQueue::instance()->posted().last().error);
    QTRY_COMPARE(loads(), 2);

    // A payment without an id cannot be cancelled.
    await(s.deletePayment(2));
    // Still the two requests for index 0, the refused one and the accepted one; index 2 added
    // none.
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 2);

    // Offline the cancellation is queued and says so, as every change of money does.
    QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    // The wait above lets the reload of the accepted cancellation finish. Stopping the server in
    // the middle of it would make that load fail and mix with the case tested here.
    fx.server.stop();
    await(s.deletePayment(1));
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    QVERIFY(!ToastQueue::instance()->posted().last().error);
    // The queue keeps the method and the path without the API prefix. Index 1 is payment 78, which
    // also shows that the right row was taken.
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("DELETE /contracts/7/payments/78")});
}

// Printing brings the receipt button; editing brings both the correction and the cancel button.
void PaymentListTest::screenRows_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("edit");
    QTest::newRow("may print and edit") << true << true;
    QTest::newRow("may print only") << true << false;
    QTest::newRow("may edit only") << false << true;
}

void PaymentListTest::screenRows()
{
    QFETCH(bool, print);
    QFETCH(bool, edit);
    // Takes the place of the user signed in by init(). It has to come before the page is created,
    // which then loads as this user.
    fx.signIn(userWith(json::object {{"documents.print", print}, {"payments.edit", edit}, {"contracts.view", true}}));
    // A closed contract keeps its rows and their buttons, but offers no payment.
    std::string closed = contract;
    // The 8 characters are the word with its two quotes, so the replacement hits the status value
    // and leaves valid JSON.
    closed.replace(closed.find("\"active\""), 8, "\"closed\"");
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", Json::parse(closed.c_str())}});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 1200));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("paymentsCaption"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("paymentButton"))->isVisible());
    for (int i = 0; i < 3; ++i) {
        QQuickItem *row = Ui::item(h.window(), QStringLiteral("paymentRow_%1").arg(i));
        QVERIFY(row && row->isVisible());
        // The third payment has no id, so it gets no buttons whatever the user may do: there is no
        // path to print, correct or cancel it by.
        const bool hasId = i < 2;
        QCOMPARE(Ui::item(row, QStringLiteral("paymentReceipt"))->isVisible(), print && hasId);
        QCOMPARE(Ui::item(row, QStringLiteral("paymentEdit"))->isVisible(), edit && hasId);
        QCOMPARE(Ui::item(row, QStringLiteral("paymentCancel"))->isVisible(), edit && hasId);
    }
    QQuickItem *first = Ui::item(h.window(), QStringLiteral("paymentRow_0"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("paymentDate"))), QStringLiteral("2024-03-05"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("paymentAmount"))), QStringLiteral("150,00 ₼"));
    // A label without text is hidden, not left as an empty line: row 1 has empty notes, row 2 no
    // date.
    QVERIFY(
        !Ui::item(Ui::item(h.window(), QStringLiteral("paymentRow_1")), QStringLiteral("paymentNotes"))->isVisible());
    QVERIFY(
        !Ui::item(Ui::item(h.window(), QStringLiteral("paymentRow_2")), QStringLiteral("paymentDate"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

void PaymentListTest::screenNotesReadWhole_data()
{
    // The number of lines is a minimum, as fonts differ in width. The full close's note holds one
    // line break, so it takes 2 lines at 900; at 420 its long second part wraps as well, which
    // makes 3.
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    // The full close's note: its way of closing on a line of its own.
    const QString fullClose = QStringLiteral("tam\nBağlanma qaydası: Girov qaytarılmaqla · [Qızıllar təhvil verildi]");
    QTest::newRow("full close") << fullClose << 900 << 2;
    QTest::newRow("full close, narrow") << fullClose << 420 << 3;
    QTest::newRow("long, narrow")
        << QStringLiteral("Müştəri qalan borcu növbəti həftə filialda nağd ödəyəcəyini bildirdi, zəng edildi")
        << 420 << 2;
    QTest::newRow("short") << QStringLiteral("nağd") << 420 << 1;
}

// A payment's note is read whole on its row, on as many lines as it needs,
// within the row's card.
void PaymentListTest::screenNotesReadWhole()
{
    QFETCH(QString, notes);
    QFETCH(int, width);
    QFETCH(int, lines);
    // A copy of the fixture record, in which just the first payment's note is replaced.
    json::object record = Json::parse(contract).as_object();
    record["payments"].as_array()[0].as_object()["notes"] = notes.toStdString();
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", record}});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), width, 1200));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *row = nullptr;
    // The row is looked up again on each try, since it comes into being only after the contract
    // has loaded. Visibility is asked only once the pointer is set.
    QTRY_VERIFY((row = Ui::item(h.window(), QStringLiteral("paymentRow_0"))) && row->isVisible());
    QQuickItem *label = Ui::item(row, QStringLiteral("paymentNotes"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(Ui::text(label), notes);
    QTRY_VERIFY(label->width() > 0);
    // The page's layout done: the label at the width it keeps.
    QVERIFY(Waits::still(h.window()));
    // A Text item reports truncated when it elides; together with the height below this shows that
    // no part of the note is cut.
    QVERIFY2(!label->property("truncated").toBool(), qPrintable(notes));
    QVERIFY2(label->property("lineCount").toInt() >= lines, qPrintable(label->property("lineCount").toString()));
    // Half a pixel is allowed for rounding in the layout.
    QVERIFY(label->height() >= label->property("contentHeight").toReal() - 0.5);
    // The label's rectangle in the row's coordinates, so that its edges can be held against the
    // row's own size.
    const QRectF drawn = label->mapRectToItem(row, QRectF(0, 0, label->width(), label->height()));
    QVERIFY(drawn.bottom() <= row->height() && drawn.right() <= row->width());
    VERIFY_NO_QML_WARNINGS(h);
}

// The correction done by hand on the page, from the row's button through the sheet to the reload.
void PaymentListTest::screenCorrection()
{
    serve();
    fx.server.reply(
        QStringLiteral("PATCH"), paymentPath, Reply::json(200, json::object {{"message", "ok"}}).after(100));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 900; height: 1000; ContractDetailScreen { anchors.fill: "
                                    "parent; contractId: 7 } }"),
        900, 1000));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = Ui::item(h.window(), QStringLiteral("paymentRow_0"))) && row->isVisible());
    Ui::click(Ui::item(row, QStringLiteral("paymentEdit")));
    QObject *sheet = nullptr;
    // Waits until the sheet is fully open, not merely created; a click on a sheet still moving
    // could miss its target.
    QTRY_VERIFY((sheet = h.find(QStringLiteral("correctionSheet"))) && sheet->property("opened").toBool());
    QQuickItem *amount = Ui::item(h.window(), QStringLiteral("correctionAmount"));
    QCOMPARE(Ui::text(amount), QStringLiteral("150"));
    QCOMPARE(
        Ui::text(Ui::item(h.window(), QStringLiteral("correctionSubtitle"))), QStringLiteral("Aylıq ödəniş · L-12"));
    // Emptied first, or the typed digits would be added to the 150 already there.
    amount->setProperty("text", QString());
    Ui::type(amount, QStringLiteral("175.25"));
    Ui::click(Ui::item(h.window(), QStringLiteral("correctionSave")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("PATCH"), paymentPath).size(), 1);
    // 1.7525E2 is 175.25 in the form the JSON writer gives a real number. The note was not touched
    // and is sent along unchanged.
    COMPARE_JSON(fx.server.requests(QStringLiteral("PATCH"), paymentPath)[0].json(),
        QStringLiteral(R"({"amount":1.7525E2,"notes":"nağd"})"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Ödəniş yeniləndi"));
    // The sheet may be destroyed or just hidden when it closes. The lookup comes first, so the old
    // pointer is not read once the sheet is gone.
    QTRY_VERIFY(!h.find(QStringLiteral("correctionSheet")) || !sheet->property("visible").toBool());
    QTRY_COMPARE(loads(), 2);
    VERIFY_NO_QML_WARNINGS(h);
}

// The dialog's two answers: "Ləğv et" cancels the payment, "İmtina" leaves it as it is.
void PaymentListTest::screenCancellation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("sent");
    QTest::newRow("Ləğv et") << "cancelYesButton" << true;
    QTest::newRow("İmtina") << "cancelNoButton" << false;
}

void PaymentListTest::screenCancellation()
{
    QFETCH(QString, button);
    QFETCH(bool, sent);
    serve();
    fx.server.reply(QStringLiteral("DELETE"), paymentPath, 200, json::object {{"message", "ok"}});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 1000));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = Ui::item(h.window(), QStringLiteral("paymentRow_0"))) && row->isVisible());
    Ui::click(Ui::item(row, QStringLiteral("paymentCancel")));
    QObject *dialog = h.find(QStringLiteral("cancelDialog"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QVERIFY(Ui::text(Ui::item(h.window(), QStringLiteral("cancelDialogText")))
                .startsWith(QStringLiteral("Aylıq ödəniş — 150,00 ₼\n\n")));
    Ui::click(Ui::item(h.window(), button));
    // Either button closes the dialog; what follows depends on the answer.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    if (sent) {
        QTRY_COMPARE(Toasts::last(), QStringLiteral("Ödəniş ləğv edildi"));
        QTRY_COMPARE(loads(), 2);
    } else {
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(loads(), 1);
    }
    // Asked in both cases: one request after a yes, none after a no.
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), paymentPath).size(), sent ? 1 : 0);
    VERIFY_NO_QML_WARNINGS(h);
}

// The button's text, and what it hands to the payment page. No page stack is built here, so the
// push is only requested and its arguments can be read from the spy.
void PaymentListTest::screenPayButton()
{
    serve();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 1000));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = Ui::item(h.window(), QStringLiteral("paymentButton"))) && button->isVisible());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("paymentButtonText"))),
        QStringLiteral("Aylıq ödəniş: 120,00 ₼"));
    QSignalSpy pushed(PageStack::instance(), &PageStack::pushRequested);
    Ui::click(button);
    Ui::click(button); // a second press while the page opens does nothing
    QCOMPARE(pushed.size(), 1);
    // The second argument of the signal holds the properties for the new page.
    const QVariantMap properties = pushed[0][1].toMap();
    QCOMPARE(properties.value("contractId").toInt(), 7);
    // The record as loaded: its integers stay integers on the way.
    const PageRecord contract = PageRecord::from(properties.value("contract"));
    QCOMPARE(Json::text(contract.value(), "number"), QStringLiteral("L-12"));
    // JavaScript has a single kind of number, so a record passed through a script could come back
    // with 120 as a real. PageRecord has to carry it across unchanged.
    QVERIFY(Json::get(contract.value(), "id")->is_int64());
    QVERIFY(Json::get(contract.value(), "monthly_payment")->is_int64());
    QCOMPARE(contract.value(), s->record());
    VERIFY_NO_QML_WARNINGS(h);
}

void PaymentListTest::screenPaymentLoadsOnce_data()
{
    QTest::addColumn<bool>("receipt"); // the user may print: the receipt is offered first
    QTest::newRow("without its receipt") << false;
    QTest::newRow("with its receipt") << true;
}

// A payment on its page brings one load of the contract page, without the
// progress indicator; the receipt shown on the way changes nothing.
void PaymentListTest::screenPaymentLoadsOnce()
{
    QFETCH(bool, receipt);
    fx.signIn(
        userWith(json::object {{"payments.accept", true}, {"contracts.view", true}, {"documents.print", receipt}}));
    serve();
    // The standing reply to the accepted payment; the receipt offered afterwards is for a payment
    // that has just been made.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/payments"), 200,
        Json::parse(R"({"data":{"id":91}})"));
    // The contract page under a page stack, as the shell holds it.
    QmlHarness h;
    QVERIFY(
        h.create(QmlHarness::withPages(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }")),
            900, 1000));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QCOMPARE(loads(), 1);
    // Recorded from here on, after the first load, whose own Loading phase must not end up in the
    // list.
    QList<LoadState::Phase> phases;
    connect(s, &LoadState::phaseChanged, s, [&] { phases.append(s->phase()); });
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = Ui::item(h.window(), QStringLiteral("paymentButton"))) && button->isVisible());
    Ui::click(button);
    QQuickItem *accept = nullptr;
    QTRY_VERIFY((accept = Ui::item(h.window(), QStringLiteral("acceptButton"))) && accept->isVisible());
    // The accept button is visible while the page is still sliding in; the click waits until the
    // stack has come to rest.
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("pages"))->property("busy").toBool());
    Ui::click(accept);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/payments")).size(), 1);
    if (receipt) {
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
        // Closed without choosing a way, as a user would wave the sheet off. The payment page goes
        // away only after this.
        QMetaObject::invokeMethod(sheet, "close");
    }
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("pages"))->isVisible());
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Ödəniş qəbul edildi"));
    // The page closed and the contract loaded again, once.
    QTRY_COMPARE(loads(), 2);
    // The count rises when the request reaches the server, before its answer is read, so the end
    // of the load is waited for separately.
    QTRY_VERIFY(!s->loading());
    QVERIFY(Waits::quiet(fx.server));
    // The same number again after a quiet time: a second reload arriving late would show here.
    QCOMPARE(loads(), 2);
    QCOMPARE(s->phase(), ContractDetailState::Shown);
    // The reload ran behind the visible page. A Loading phase would have put the indicator in its
    // place.
    QVERIFY2(!phases.contains(LoadState::Loading), "the progress indicator replaced the page");
    VERIFY_NO_QML_WARNINGS(h);
}

// A past payment's receipt: its sheet opens over the contract page, and
// nothing is fetched until a way is chosen.
void PaymentListTest::screenPaymentReceipt()
{
    fx.signIn(userWith(json::object {{"documents.print", true}, {"contracts.view", true}}));
    serve();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 1200));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *receipt = nullptr;
    // The second row, payment 78, so that a sheet bound to the first payment by mistake would not
    // go unnoticed in the requests below.
    QTRY_VERIFY((receipt = Ui::item(Ui::item(h.window(), QStringLiteral("paymentRow_1")),
                     QStringLiteral("paymentReceipt")))
        && receipt->isVisible());
    Ui::click(receipt);
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("pdfChoiceTitle"))), QStringLiteral("Qəbz"));
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(!h.find(QStringLiteral("pdfChoiceSheet")) || !sheet->property("visible").toBool());
    QVERIFY(Waits::quiet(fx.server));
    // Neither payment's receipt may be fetched, the first one's or that of the row pressed.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), paymentPath + QStringLiteral("/receipt")).isEmpty());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/7/payments/78/receipt")).size(),
        0);
    VERIFY_NO_QML_WARNINGS(h);
}

// The payment page opened from the contract page reads the record as it was
// loaded: a late-fee rate sent as an integer is shown as one, as on the
// contract page (not as a real that went through a script on the way).
void PaymentListTest::screenPaymentPageReadsTheRecordAsLoaded()
{
    fx.signIn(userWith(json::object {{"payments.accept", true}, {"contracts.view", true}}));
    json::value late = Json::parse(contract);
    // An overdue contract, which makes the payment page show its late box. The three values are
    // integers on purpose.
    late.as_object()["overdue_days"] = 5;
    late.as_object()["penalty_amount"] = 6;
    late.as_object()["daily_penalty_rate"] = 1;
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", late}});
    QmlHarness h;
    QVERIFY(
        h.create(QmlHarness::withPages(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }")),
            900, 1000));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = Ui::item(h.window(), QStringLiteral("paymentButton"))) && button->isVisible());
    Ui::click(button);
    QQuickItem *rate = nullptr;
    QTRY_VERIFY((rate = Ui::item(h.window(), QStringLiteral("lateBoxRate"))) && rate->isVisible());
    // The rate per day times the days overdue, from daily_penalty_rate 1 and overdue_days 5.
    QCOMPARE(Ui::text(rate), QStringLiteral("1%/gün × 5 gün"));
    auto *payment = h.find(QStringLiteral("paymentAcceptState"));
    QVERIFY(payment);
    // The whole record on the payment page equals the JSON the server sent, so no other number
    // changed its kind on the way either.
    QCOMPARE(qvariant_cast<PageRecord>(payment->property("contract")).value(), late);
    VERIFY_NO_QML_WARNINGS(h);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VARNEL_TEST_MAIN(PaymentListTest)
#include "tst_payment_list.moc"
