// The contract page's lifecycle actions: the buttons offered by status,
// permission and phone, the body each form sends, the refused inputs, one
// request per press, the shared sender's behaviour when the form is dismissed
// or the page is gone, the offline answer, the WhatsApp reminder, and the
// screen's action card and forms driven against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "form_fixtures.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "lifecycle_forms.h"
#include "payment_accept_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "url_launcher.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "outcomes.h"

namespace {

using FormFixtures::settled;
using FormFixtures::withData;

// The fake server answers by method and full path. The 7 here has to agree with the id in the
// record below and with setContractId(7) in loaded(), or the page's request meets no prepared
// reply.
const QString detailPath = QStringLiteral("/api/v1/contracts/7");
const QString paymentsPath = QStringLiteral("/api/v1/contracts/7/payments");
const char *offlineText = "Oflayn — internet gələndə sinxron olunacaq";

// The figures are chosen so that the tests can tell them apart: current_debt 745 is remaining_debt
// 730 plus the penalty of 15, the monthly payment of 150 becomes the quick form's starting amount,
// and five overdue days with a penalty bring up the late notice.
const char *contract = R"({
  "id":7,"number":"L-0007","status":"overdue","status_label":"Gecikmiş",
  "customer":{"id":3,"full_name":"Əliyeva Günay","phone":"+994501112233"},
  "credit_amount":1000,"monthly_payment":150,"remaining_debt":730,"current_debt":745,
  "penalty_amount":15,"overdue_days":5,"annual_rate":50,"end_date":"2027-04-15"
})";

// Starts with the three rights refused and turns on the ones named, so the user record states a
// refusal outright as false instead of leaving the key out.
json::object permissions(std::initializer_list<const char *> keys)
{
    json::object p {{"payments.accept", false}, {"contracts.create", false}, {"documents.print", false}};
    for (const char *k : keys)
        p[k] = true;
    return p;
}

} // namespace

// Each test prepares the server's replies, loads a page state, opens a form on it and submits. It
// then judges the result by the requests the server received, the toasts posted and the number of
// times the contract was loaded.
class LifecycleTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The same record answers each later load too, so a reload changes nothing on the page and
    // shows only in loads().
    void serve(const json::value &record) { fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(record)); }

    // A page state loaded with the record.
    std::unique_ptr<ContractDetailState> loaded(const json::value &record)
    {
        serve(record);
        auto s = std::make_unique<ContractDetailState>();
        s->setContractId(7);
        // On failure QTRY_COMPARE leaves the enclosing function with a bare return, which does not
        // compile where a value is returned. The lambda takes that return; the failure is still
        // recorded, but loaded() goes on and hands back the state.
        [&] { QTRY_COMPARE(s->phase(), ContractDetailState::Shown); }();
        return s;
    }
    // Counts the requests for the contract itself. A freshly loaded page accounts for 1, so 2
    // means that one reload followed the action and 1 means that none did.
    int loads() const { return fx.server.requests(QStringLiteral("GET"), detailPath).size(); }

private Q_SLOTS:
    void init()
    {
        // Tests that depend on particular rights sign in again over this user. The toast queue is
        // one shared instance, and some tests require it to be empty at the end, so toasts of an
        // earlier test must not remain in it.
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        ToastQueue::instance()->resetForTesting();
    }

    void actions_data();
    void actions();
    void bodies_data();
    void bodies();
    void onePressOneRequest();
    void failureWhileOpen();
    void dismissedWhileSending_data();
    void dismissedWhileSending();
    void pageGoneWhileSending();
    void offline_data();
    void offline();
    void quickPaymentStart();
    void reminder_data();
    void reminder();
    void screenCardAndExtension();
    void screenQuickPayment_data();
    void screenQuickPayment();
};

void LifecycleTest::actions_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("keys");
    const QStringList all {"payments.accept", "contracts.create"};
    // The expected keys are compared as ordered lists, so these four also fix the order of the
    // buttons: the payment actions first, then approval, then remind.
    const QStringList money {"quickPay", "fullClose", "extend", "auction"};
    QTest::newRow("active, every right") << "active"
                                         << "+994501112233" << all << (money + QStringList {"approval", "remind"});
    QTest::newRow("overdue, no phone") << "overdue"
                                       << "" << all << (money + QStringList {"approval"});
    // Without contracts.create the approval button is missing while the four payment actions stay.
    // The next row is the reverse: approval alone, plus the reminder, which needs a phone but
    // neither right.
    QTest::newRow("extended, payments only")
        << "extended"
        << "050" << QStringList {"payments.accept"} << (money + QStringList {"remind"});
    QTest::newRow("create without payments")
        << "active"
        << "050" << QStringList {"contracts.create"} << QStringList {"approval", "remind"};
    QTest::newRow("phone of blanks is none") << "active"
                                             << "   " << QStringList {} << QStringList {};
    // Outside the active, overdue and extended statuses even a user with both rights is offered no
    // money action and no approval. The reminder depends on the phone alone, as this row and the
    // two after it show.
    QTest::newRow("closed with a phone") << "closed"
                                         << "050" << all << QStringList {"remind"};
    QTest::newRow("auctioned without a phone") << "auctioned"
                                               << "" << all << QStringList {};
    QTest::newRow("pending") << "pending"
                             << "050" << all << QStringList {"remind"};
}

void LifecycleTest::actions()
{
    QFETCH(QString, status);
    QFETCH(QString, phone);
    QFETCH(QStringList, granted);
    QFETCH(QStringList, keys);
    json::object perms = permissions({});
    for (const QString &g : granted)
        perms[g.toStdString()] = true;
    json::object u = ApiFixture::user(false);
    u["permissions"] = perms;
    // actionKeys() is given only the record, so the rights it weighs are those of the signed-in
    // user. The sign-in therefore has to come before both checks below.
    fx.signIn(u);
    json::value record = Json::parse(contract);
    record.as_object()["status"] = status.toStdString();
    record.as_object()["customer"].as_object()["phone"] = phone.toStdString();
    // The rule is checked twice: directly on the record, and then through the actions of a page
    // that has loaded the same record from the server.
    QCOMPARE(ContractDetailState::actionKeys(record), keys);
    auto s = loaded(record);
    QStringList shown;
    for (const ContractAction &a : s->actions())
        shown << a.key;
    QCOMPARE(shown, keys);
}

void LifecycleTest::bodies_data()
{
    QTest::addColumn<QString>("form");
    // Maps property names of the form to the values typed into them. A property that a row leaves
    // out keeps the value the form had on opening.
    QTest::addColumn<QVariantMap>("input");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("success");
    QTest::addColumn<bool>("reloads");
    // The blanks around the amount are dropped and the comma is read as the decimal mark, so "
    // 150,5 " is sent as the number 150.5. With no typeIndex given the type is interest.
    QTest::newRow("quick payment, comma") << "quick" << QVariantMap {{"amount", " 150,5 "}} << paymentsPath
                                          << R"({"type":"interest","amount":150.5,"occurred_at":"<made>"})"
                                          << "Ödəniş qəbul edildi" << true;
    // Index 1 picks the second entry of the type list that quickPaymentStart() checks, which is
    // partial.
    QTest::newRow("quick payment, partial")
        << "quick" << QVariantMap {{"amount", "40"}, {"typeIndex", 1}} << paymentsPath
        << R"({"type":"partial","amount":40.0,"occurred_at":"<made>"})"
        << "Ödəniş qəbul edildi" << true;
    // An empty fee is accepted and sent as 0.0, not refused or left out. The months typed also
    // appear in the success text, here as +2.
    QTest::newRow("extension, empty fee")
        << "extend" << QVariantMap {{"months", "2"}, {"fee", ""}, {"notes", " x "}} << "/api/v1/contracts/7/extend"
        << R"({"months":2,"fee":0.0,"notes":"x"})"
        << "Müqavilə +2 ay uzadıldı" << true;
    QTest::newRow("extension, fee") << "extend" << QVariantMap {{"months", "3"}, {"fee", "12,5"}}
                                    << "/api/v1/contracts/7/extend"
                                    << R"({"months":3,"fee":12.5,"notes":""})"
                                    << "Müqavilə +3 ay uzadıldı" << true;
    QTest::newRow("auction, empty sale") << "auction" << QVariantMap {{"notes", " satıldı "}}
                                         << "/api/v1/contracts/7/auction"
                                         << R"({"sale_amount":0.0,"notes":"satıldı"})"
                                         << "Hərraca çıxarıldı" << true;
    // The blank that groups the thousands is removed before the comma is read, so "1 050,75"
    // becomes 1050.75, which the expected body writes in exponent form as 1.05075E3.
    QTest::newRow("auction, sale as the program writes amounts")
        << "auction" << QVariantMap {{"saleAmount", "1 050,75"}} << "/api/v1/contracts/7/auction"
        << R"({"sale_amount":1.05075E3,"notes":""})"
        << "Hərraca çıxarıldı" << true;
    // The request for approval reloads nothing itself; the page follows the
    // change the server took, as every loaded page does.
    QTest::newRow("approval, blank note") << "approval" << QVariantMap {{"note", "   "}} << "/api/v1/approvals"
                                          << R"({"contract_id":7})"
                                          << "Müdriyyətə göndərildi" << true;
    QTest::newRow("approval, note") << "approval" << QVariantMap {{"note", " bax \n"}} << "/api/v1/approvals"
                                    << R"({"contract_id":7,"note":"bax"})"
                                    << "Müdriyyətə göndərildi" << true;
}

namespace {

// Builds the form that a data row names. All kinds share the ContractForm base, so the callers can
// open, fill and submit them in one way.
std::unique_ptr<ContractForm> makeForm(const QString &kind)
{
    if (kind == QLatin1String("quick")) {
        auto quick = std::make_unique<PaymentAcceptState>();
        // Set before the form is opened, as in each test here that uses the quick form directly.
        quick->setQuick(true);
        return quick;
    }
    if (kind == QLatin1String("extend"))
        return std::make_unique<ExtensionForm>();
    if (kind == QLatin1String("auction"))
        return std::make_unique<AuctionForm>();
    if (kind == QLatin1String("approval"))
        return std::make_unique<ApprovalForm>();
    // Any name not matched above ends here, including the "close" used by the offline rows. A new
    // kind needs its own branch, or its row would quietly test the full close.
    return std::make_unique<FullCloseForm>();
}


} // namespace

void LifecycleTest::bodies()
{
    QFETCH(QString, form);
    QFETCH(QVariantMap, input);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QString, success);
    QFETCH(bool, reloads);
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {{"data", json::object {}}});
    auto page = loaded(Json::parse(contract));
    auto f = makeForm(form);
    // Opening gives the quick form its starting amount, so the row's input is set afterwards and
    // replaces it.
    FormFixtures::openOn(*f, page.get());
    // setProperty() returns false for a name the class does not declare, so a misspelt key fails
    // the row instead of adding a dynamic property that the form never reads.
    for (auto it = input.begin(); it != input.end(); ++it)
        QVERIFY(f->setProperty(it.key().toUtf8(), it.value()));
    // The spy is attached before the submit so that a close request cannot be missed, however
    // early it comes.
    QSignalSpy closing(f.get(), &SendState::closeRequested);
    FormFixtures::submit(f.get());
    QTRY_COMPARE(closing.size(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), path);
    QCOMPARE(sent.size(), 1);
    COMPARE_BODY(sent.first().json(), body);
    QCOMPARE(Toasts::last(), success);
    // The reload is a separate request that follows the answer, so it is waited for and not read
    // at once.
    QTRY_COMPARE(loads(), reloads ? 2 : 1);
    if (!reloads) {
        QVERIFY(Waits::quiet(fx.server)); // a load the answer set off has come
        QCOMPARE(loads(), 1);
    }
}

void LifecycleTest::onePressOneRequest()
{
    // The 300 ms delay keeps the first request unanswered while the further presses are made. No
    // input is set, so the form sends its starting amount.
    fx.server.reply(QStringLiteral("POST"), paymentsPath, Reply::json(200, json::object {}).after(300));
    auto page = loaded(Json::parse(contract));
    PaymentAcceptState f;
    f.setQuick(true);
    FormFixtures::openOn(f, page.get());
    f.submit();
    // busy() must already be true when submit() returns, because the two presses that follow come
    // without the event loop running in between.
    QVERIFY(f.busy());
    f.submit();
    f.submit();
    // Waiting for the reload first proves that the answer was handled. Counting the payments
    // earlier could pass before a second request had arrived.
    QTRY_COMPARE(loads(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), paymentsPath).size(), 1);
}

void LifecycleTest::failureWhileOpen()
{
    // The server refuses with a message of its own, and that message has to reach the user through
    // the form's outcome.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/extend"), 422,
        json::object {{"message", "Uzatmaq olmaz"}});
    auto page = loaded(Json::parse(contract));
    ExtensionForm f;
    FormFixtures::openOn(f, page.get());
    QSignalSpy closing(&f, &SendState::closeRequested);
    Outcomes outcomes(&f);
    f.submit();
    // The form becomes usable again after a refusal: it is no longer busy, has not asked to close
    // and has not reloaded the page, so the user can correct the input and retry.
    QTRY_VERIFY(!f.busy());
    QCOMPARE(outcomes.size(), 1);
    QVERIFY2(outcomes.last().startsWith(QLatin1String("failed: ")) && outcomes.last().contains(QStringLiteral("Uzatmaq olmaz")),
        qPrintable(outcomes.last()));
    QCOMPARE(closing.size(), 0);
    QCOMPARE(f.property("months").toString(), QStringLiteral("1")); // the input stays
    QCOMPARE(loads(), 1);
}

void LifecycleTest::dismissedWhileSending_data()
{
    // The rows cross the server's answer with the fate of the form: merely dismissed, or dismissed
    // and then deleted before the answer arrives.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("success, dismissed") << 200 << false;
    QTest::newRow("success, destroyed") << 200 << true;
    QTest::newRow("failure, dismissed") << 500 << false;
    QTest::newRow("failure, destroyed") << 500 << true;
}

void LifecycleTest::dismissedWhileSending()
{
    QFETCH(int, status);
    QFETCH(bool, destroyed);
    // The 200 ms delay leaves room to dismiss and delete the form while its request is still on
    // the way.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/auction"),
        Reply::json(status, json::object {{"message", "Xəta oldu"}}).after(200));
    auto page = loaded(Json::parse(contract));
    auto f = std::make_unique<AuctionForm>();
    FormFixtures::openOn(*f, page.get());
    QSignalSpy closing(f.get(), &SendState::closeRequested);
    // Taken before the submit, so that the wait for answers further down covers this request.
    const Waits::Mark sending = Waits::mark(fx.server);
    f->submit();
    QVERIFY(f->busy());
    f->dismissed();
    if (destroyed)
        f.reset();
    // Dismissing or deleting the form does not withdraw the request; the server still receives it
    // exactly once.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/auction")).size(), 1);
    // A success is still announced and still reloads the page, because the contract has changed. A
    // failure after dismissal stays silent: no toast and no reload.
    if (status == 200) {
        QTRY_COMPARE(loads(), 2);
        QCOMPARE(Toasts::last(), QStringLiteral("Hərraca çıxarıldı"));
    } else {
        // The late answer read, and a load it would set off come.
        QVERIFY(Waits::everyAnswerRead(fx.server, sending));
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(loads(), 1);
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
        // In the destroyed row the pointer is empty. In the other row the dismissed form must
        // still leave its busy state once the failure has come.
        if (f)
            QVERIFY(!f->busy());
    }
    QCOMPARE(closing.size(), 0); // a closed form is not asked to close
}

// The opposite case to a dismissed form: here the form lives on and the page it was opened on is
// deleted. Even a successful answer then shows no toast and loads nothing.
void LifecycleTest::pageGoneWhileSending()
{
    const QString path = QStringLiteral("/api/v1/contracts/7/extend");
    fx.server.reply(QStringLiteral("POST"), path, Reply::json(200, json::object {}).after(200));
    auto page = loaded(Json::parse(contract));
    ExtensionForm f;
    FormFixtures::openOn(f, page.get());
    const Waits::Mark sending = Waits::mark(fx.server);
    f.submit();
    // The form was opened on this page and outlives it, so handling the answer must not depend on
    // the page still existing.
    page.reset();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    // The late answer read, and a load it would set off come.
    QVERIFY(Waits::everyAnswerRead(fx.server, sending));
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    QCOMPARE(loads(), 1);
}

void LifecycleTest::offline_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("shown");
    // The queue line is the method and the path without the /api/v1 prefix that the server sees.
    QTest::addColumn<QString>("queued");
    // Every queued change says that it waits, never that it was done.
    QTest::newRow("quick payment") << "quick" << offlineText << "POST /contracts/7/payments";
    // A full close is queued as a payment on the same path as the quick one; no separate close
    // address is used.
    QTest::newRow("full close") << "close" << offlineText << "POST /contracts/7/payments";
    QTest::newRow("extension") << "extend" << offlineText << "POST /contracts/7/extend";
}

void LifecycleTest::offline()
{
    QFETCH(QString, form);
    QFETCH(QString, shown);
    QFETCH(QString, queued);
    auto page = loaded(Json::parse(contract));
    // The server is stopped only after the page has loaded, since the form needs the record and
    // only the write is meant to meet the missing connection.
    fx.server.stop();
    auto f = makeForm(form);
    FormFixtures::openOn(*f, page.get());
    QSignalSpy closing(f.get(), &SendState::closeRequested);
    FormFixtures::submit(f.get());
    // A queued change closes the form just as an accepted one does; the difference the user sees
    // is the toast.
    QTRY_COMPARE(closing.size(), 1);
    QTRY_COMPARE(Toasts::last(), shown);
    QVERIFY(!Toasts::shown(QStringLiteral("Ödəniş qəbul edildi")));
    QVERIFY(!Toasts::shown(QStringLiteral("Müqavilə bağlandı")));
    // Comparing the whole list proves that one submit queues one change and nothing besides it.
    QCOMPARE(ApiFixture::queueLines(), QStringList {queued});
}

void LifecycleTest::quickPaymentStart()
{
    json::value record = Json::parse(contract);
    auto page = loaded(record);
    PaymentAcceptState f;
    f.setQuick(true);
    FormFixtures::openOn(f, page.get());
    // The input starts with a point and two decimals, while the notices below write the same kind
    // of amount with a comma and the currency sign.
    QCOMPARE(f.property("amount").toString(), QStringLiteral("150.00"));
    QCOMPARE(f.subtitle(), QStringLiteral("L-0007 · Əliyeva Günay"));
    QCOMPARE(f.lateNotice(), QStringLiteral("Gecikmə var — cərimə: 15,00 ₼"));
    QCOMPARE(f.scheduleNotice(),
        QStringLiteral(
            "Qrafikdəki aylıq ödəniş: 150,00 ₼. Məbləği dəyişib artıq ödəniş kimi qəbul edə "
            "bilərsiniz."));

    // The late notice needs both late days and a fee; no monthly payment starts at 0.00.
    record.as_object().erase("monthly_payment");
    // overdue_days stays at 5, so it is the missing fee alone that removes the notice.
    record.as_object()["penalty_amount"] = 0;
    auto other = loaded(record);
    PaymentAcceptState g;
    g.setQuick(true);
    FormFixtures::openOn(g, other.get());
    QCOMPARE(g.property("amount").toString(), QStringLiteral("0.00"));
    QCOMPARE(g.lateNotice(), QString());

    // The sheet offers the two types of the one table of payment types.
    QCOMPARE(f.types(),
        (QList<Choice> {{QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
            {QStringLiteral("partial"), QStringLiteral("Qismən")}}));

    // Calls the outcome rule directly with a parsed answer for contract 7, so the receipt path can
    // be checked without a request.
    const auto receipt = [](const char *answer) {
        return PaymentAcceptState::outcomeOf(WriteResult {false, {}, Json::parse(answer)}, 7, true).receiptPath;
    };
    QCOMPARE(
        receipt(R"({"data":{"id":91}})"), std::optional<QString>(QStringLiteral("/contracts/7/payments/91/receipt")));
    // The id becomes part of a path, so a text id holding slashes and dots gives no receipt. The
    // offline answer below carries no id and gives none either.
    QCOMPARE(receipt(R"({"data":{"id":"9/../x"}})"), std::nullopt);
    QCOMPARE(receipt(R"({"_offline":true})"), std::nullopt);
}

void LifecycleTest::reminder_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("text");
    const QString tail = QStringLiteral(". Xahiş olunur ödənişi vaxtında həyata keçirəsiniz. Təşəkkürlər.");
    // Late by whole days, so the text counts them. The debt quoted is current_debt, 745,00, not
    // the remaining 730. The + binds tighter than <<, so the common ending is joined to the text
    // before it enters the row.
    QTest::newRow("5 days late") << contract
                                 << "Hörmətli Əliyeva Günay, L-0007 saylı rorozuv müqaviləniz üzrə ödəniş tarixi 5 "
                                    "gün gecikib. Ödəniləcək borc: 745,00 ₼"
            + tail;
    // An overdue_days of 0.7 is not yet a day late, so the end date is named instead. The blank
    // name gives way to the general "müştəri", and without current_debt the remaining debt of 100
    // is quoted.
    QTest::newRow("not late, no name, no current debt")
        << R"({"number":"L-1","overdue_days":0.7,"remaining_debt":100,"end_date":"2027-01-05",
               "customer":{"full_name":"  ","phone":"050"}})"
        << "Hörmətli müştəri, L-1 saylı rorozuv müqaviləniz üzrə ödəniş tarixi: 2027-01-05. Ödəniləcək borc: "
           "100,00 ₼"
            + tail;
    // Missing fields do not stop the reminder: the number leaves two blanks side by side, the date
    // stays empty and the debt reads 0,00.
    QTest::newRow("nothing known") << R"({"customer":{"phone":"050"}})"
                                   << "Hörmətli müştəri,  saylı rorozuv müqaviləniz üzrə ödəniş tarixi: . Ödəniləcək "
                                      "borc: 0,00 ₼"
            + tail;
}

void LifecycleTest::reminder()
{
    QFETCH(QString, record);
    QFETCH(QString, text);
    const json::value c = Json::parse(record);
    QCOMPARE(ContractDetailState::reminderText(c), text);

    QList<QUrl> opened;
    // Catches the address instead of opening it, and returns true as a launch that worked. The
    // lambda refers to the local list, so it is removed again as soon as the address has been
    // caught.
    UrlLauncher::setForTesting([&](const QUrl &u) {
        opened << u;
        return true;
    });
    auto page = loaded(c);
    page->remind();
    QTRY_COMPARE(opened.size(), 1);
    UrlLauncher::setForTesting({});
    // The fully encoded form is compared with the link, and the decoded query with the plain text,
    // which shows that the letters outside ASCII and the blanks survive the encoding.
    QCOMPARE(opened.first().toString(QUrl::FullyEncoded), ContractDetailState::reminderLink(c));
    QCOMPARE(opened.first().host(), QStringLiteral("wa.me"));
    QCOMPARE(opened.first().query(QUrl::FullyDecoded), QStringLiteral("text=") + text);
    // The reminder only opens a link; apart from loading the page it sends the server nothing.
    for (const auto &r : fx.server.requests())
        QVERIFY(r.method == QLatin1String("GET"));
}

void LifecycleTest::screenCardAndExtension()
{
    // The replies are prepared before the screen is created, because the screen starts loading as
    // soon as it has its contract id.
    serve(Json::parse(contract));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/extend"), 200,
        json::object {{"data", json::object {}}});
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 900);
    QVERIFY(root);
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE_WITH_TIMEOUT(s->phase(), ContractDetailState::Shown, 20000);
    QQuickItem *card = Ui::item(h.window(), QStringLiteral("actionCard"));
    // The click further down needs an item that has come to rest, so the card is waited for after
    // the data has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(settled(card), 20000);
    // The record is overdue and has a phone, and the user from init() holds the rights, so all six
    // buttons are expected. The key doubles as the failure message and names the missing one.
    for (const char *key : {"quickPay", "fullClose", "extend", "auction", "approval", "remind"})
        QVERIFY2(Ui::item(h.window(), QStringLiteral("action_") + QLatin1String(key)), key);

    Ui::click(Ui::item(h.window(), QStringLiteral("action_extend")));
    QObject *dialog = h.find(QStringLiteral("extensionDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog && dialog->property("opened").toBool(), 20000);
    QQuickItem *months = Ui::item(h.window(), QStringLiteral("extendMonthsInput"));
    QVERIFY(months);
    // The field opens with a value already in it. Without clearing it, the typed 0 would be added
    // to that text instead of replacing it.
    months->setProperty("text", QString());
    Ui::type(months, QStringLiteral("0"));
    Ui::click(Ui::item(h.window(), QStringLiteral("dialogConfirm")));
    // The refusal comes during the click itself, so it is compared without waiting. The dialog
    // stays open for the second attempt.
    QCOMPARE(Toasts::last(), QStringLiteral("Ay sayını daxil edin"));
    QVERIFY(dialog->property("visible").toBool());
    months->setProperty("text", QString());
    Ui::type(months, QStringLiteral("3"));
    Ui::click(Ui::item(h.window(), QStringLiteral("dialogConfirm")));
    QTRY_COMPARE_WITH_TIMEOUT(Toasts::last(), QStringLiteral("Müqavilə +3 ay uzadıldı"), 20000);
    // Waits until the dialog can no longer be found at all, which is more than its being hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!h.find(QStringLiteral("extensionDialog")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, 20000);
    const auto sent = fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/extend"));
    // One request in total also shows that the refused 0 months was never sent.
    QCOMPARE(sent.size(), 1);
    COMPARE_BODY(sent.first().json(), QStringLiteral(R"({"months":3,"fee":0.0,"notes":""})"));
    VERIFY_NO_QML_WARNINGS(h);
}

void LifecycleTest::screenQuickPayment_data()
{
    QTest::addColumn<bool>("receipt"); // the user may print: the receipt is offered
    QTest::newRow("without its receipt") << false;
    QTest::newRow("with its receipt") << true;
}

void LifecycleTest::screenQuickPayment()
{
    QFETCH(bool, receipt);
    json::object u = ApiFixture::user(false);
    // Neither set of rights holds contracts.create, which is why the approval button must be
    // absent below. The two rows differ only in documents.print.
    u["permissions"] = receipt ? permissions({"payments.accept", "documents.print"}) : permissions({"payments.accept"});
    fx.signIn(u);
    serve(Json::parse(contract));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    // The id 91 lets the form work out a receipt path; an answer without an id would offer no
    // receipt, even to a user who may print.
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, json::object {{"data", json::object {{"id", 91}}}});
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 900);
    QVERIFY(root);
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE_WITH_TIMEOUT(s->phase(), ContractDetailState::Shown, 20000);
    QVERIFY(!Ui::item(h.window(), QStringLiteral("action_approval")));
    QQuickItem *quick = Ui::item(h.window(), QStringLiteral("action_quickPay"));
    QTRY_VERIFY_WITH_TIMEOUT(settled(quick), 20000);
    Ui::click(quick);
    QObject *sheet = h.find(QStringLiteral("quickPaymentSheet"));
    QTRY_VERIFY_WITH_TIMEOUT(sheet && sheet->property("opened").toBool(), 20000);
    QQuickItem *amount = Ui::item(h.window(), QStringLiteral("quickAmountInput"));
    QCOMPARE(amount->property("text").toString(), QStringLiteral("150.00"));
    QVERIFY(Ui::item(h.window(), QStringLiteral("lateNotice"))->isVisible());
    amount->setProperty("text", QString());
    Ui::type(amount, QStringLiteral("99,5"));
    Ui::click(Ui::item(h.window(), QStringLiteral("quickSubmit")));
    if (receipt) {
        // The sheet has closed; the receipt's sheet opens over the contract page.
        QObject *pdf = nullptr;
        // The sheet does not exist until the payment has been answered, so each try looks it up
        // anew instead of testing a pointer fetched once.
        QTRY_VERIFY_WITH_TIMEOUT((pdf = h.find(QStringLiteral("pdfChoiceSheet"))) && pdf->property("opened").toBool(),
            20000);
        QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("pdfChoiceTitle"))), QStringLiteral("Qəbz"));
        // It stays open once the quick sheet is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!h.find(QStringLiteral("quickPaymentSheet")), 20000);
        QVERIFY(pdf->property("opened").toBool());
        // The sheet is a QML object with no C++ type here, so its close method is reached by name.
        QMetaObject::invokeMethod(pdf, "close");
    }
    QTRY_COMPARE_WITH_TIMEOUT(Toasts::last(), QStringLiteral("Ödəniş qəbul edildi"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!h.find(QStringLiteral("quickPaymentSheet")), 20000);
    const auto sent = fx.server.requests(QStringLiteral("POST"), paymentsPath);
    QCOMPARE(sent.size(), 1);
    // The typed 99,5 has replaced the starting 150.00 and is sent as the number 99.5, with
    // interest as the type because none was chosen.
    COMPARE_BODY(sent.first().json(), QStringLiteral(R"({"type":"interest","amount":99.5,"occurred_at":"<made>"})"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
