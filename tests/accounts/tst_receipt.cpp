// The receipt forms of the money accounts: their checks before anything is
// sent, the bodies of both buttons, what a save, a failure and an offline
// answer leave on the form, the customer picker, the date, and both forms
// against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "deposit_fixtures.h"
#include "qml_harness.h"
#include "deposits_state.h"
#include "personal_state.h"
#include "account_receipt_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"

using namespace DepositFixtures;

namespace {

// A receipt's body without the moment it was made (sent with every receipt,
// checked by pickedDateIsSent): what the user typed and chose.
QString typedPart(const json::value &body)
{
    // A copy, so that the recorded request keeps its moment and can still be checked whole.
    json::object o = body.as_object();
    // erase returns how many keys it took out. A body without the moment gives a text that equals
    // no expected body, so the comparison fails instead of passing unnoticed.
    if (!o.erase("occurred_at"))
        return QStringLiteral("(no occurred_at)");
    // The moment is the last key of the body (bodies checks the order), so the others keep the
    // order in which they were sent, and the tests compare the text as a whole.
    return Json::write(o);
}

const QString customersPath = QStringLiteral("/api/v1/customers");

// The id is a QVariant because a null one has a meaning: no customer yet, so the form offers its
// picker. All values are set before componentComplete, where the form decides whether to load the
// customers.
template<typename Form> void openFor(Form &f, QVariant id, const QString &name, double balance, double interest)
{
    f.classBegin();
    f.setCustomerId(id);
    f.setCustomerName(name);
    f.setBalance(balance);
    f.setInterest(interest);
    f.componentComplete();
}

// One path serves two purposes, told apart by the method: GET reads the list of balances, POST
// enters a receipt.
QString pathOf(bool personal)
{
    return personal ? QStringLiteral("/api/v1/personal") : QStringLiteral("/api/v1/deposits");
}

} // namespace

class ReceiptTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The receipts the fake server has recorded for one kind of account, in order of arrival. init
    // starts each row afresh, so the counts are those of the running row alone.
    QList<RecordedRequest> posts(bool personal) const
    {
        return fx.server.requests(QStringLiteral("POST"), pathOf(personal));
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
        // Both kinds of receipt succeed unless a test says otherwise. Tests that need a refusal or
        // a slow answer set their own over these.
        fx.server.reply(
            QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"), 200, json::object {{"data", json::object {}}});
        fx.server.reply(
            QStringLiteral("POST"), QStringLiteral("/api/v1/personal"), 200, json::object {{"data", json::object {}}});
    }

    void refusedAmounts_data();
    void refusedAmounts();
    void noCustomerChosen();
    void bodies_data();
    void bodies();
    void pickedDateIsSent_data();
    void pickedDateIsSent();
    void continueKeepsCustomerDirectionAndDate();
    void failedSendKeepsWhatWasTyped();
    void offlineSaveSaysSo();
    void onePressOneRequest();
    void openerLoadsAgain_data();
    void openerLoadsAgain();
    void pickerOffersSavedCustomersOnly();
    void openedForCustomer();
    void dateAndDirection();
    void depositFormView();
    void pickerNarrowsAsTyped();
    void pickerFoldsLetters_data();
    void pickerFoldsLetters();
    void personalFormView();
    void pickedCustomersBalance_data();
    void pickedCustomersBalance();
    void withdrawalBeyondBalance_data();
    void withdrawalBeyondBalance();
    void depositFormByKeyboard();
    void enterInTheAmountSends_data();
    void enterInTheAmountSends();
};

void ReceiptTest::refusedAmounts_data()
{
    QTest::addColumn<QString>("amount");
    // "inf", "nan" and "1e300" are here because a plain text-to-number conversion accepts them. "1
    // 25,00" has a space in the wrong place. The empty text gets a name, so its row can be told in
    // the results.
    for (const char *text : {"0", "", "   ", "-3", "abc", "0,00", "inf", "nan", "1e300", "1 25,00"})
        QTest::newRow(text[0] ? text : "empty") << QString::fromUtf8(text);
}

void ReceiptTest::refusedAmounts()
{
    QFETCH(QString, amount);
    DepositReceiptState f;
    // A customer is given, so the amount is the one thing wrong and the message cannot be about
    // anything else.
    openFor(f, 7, QStringLiteral("Aysel"), 0, 0);
    f.setAmount(amount);
    f.save(true);
    // Both buttons run the same checks: save(true) saves and closes, save(false) saves and stays.
    f.save(false);
    QCOMPARE(Toasts::last(), QStringLiteral("Məbləğ daxil edin"));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(!f.saving());
    QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
    QVERIFY(posts(false).isEmpty());
}

void ReceiptTest::noCustomerChosen()
{
    // Without a customer the form loads the list for its picker, so that request needs an answer,
    // even an empty one.
    fx.server.reply(QStringLiteral("GET"), customersPath, 200, json::object {{"data", json::array {}}});
    PersonalReceiptState f;
    openFor(f, QVariant(), QString(), 0, 0);
    QVERIFY(f.picking());
    // The amount is a good one, so the missing customer is the only reason left to refuse.
    f.setAmount(QStringLiteral("50"));
    f.save();
    QCOMPARE(Toasts::last(), QStringLiteral("Müştəri seçin"));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(posts(true).isEmpty());
}

void ReceiptTest::bodies_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("note");
    // The last columns are what must arrive, after the form has read the number and trimmed the
    // texts.
    QTest::addColumn<double>("sent");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("success");
    // The spaces around " 12,5 " are dropped and the comma is read as the decimal sign, giving
    // 12.5. "  Əmanət " goes out without its spaces.
    QTest::newRow("deposit in, comma") << false << "in"
                                       << " 12,5 "
                                       << "  Əmanət "
                                       << "" << 12.5 << "Əmanət"
                                       << ""
                                       << "Depozitə qəbul edildi";
    // The note loses its space and its final line break. The basis left blank is still sent, as an
    // empty text, so the body has the same keys each time.
    QTest::newRow("deposit out, whole") << false << "out"
                                        << "150"
                                        << ""
                                        << " qeyd\n"
                                        << 150.0 << ""
                                        << "qeyd"
                                        << "Depozitdən qaytarıldı";
    QTest::newRow("personal in") << true << "in"
                                 << "7,25"
                                 << "avans"
                                 << "" << 7.25 << "avans"
                                 << ""
                                 << "Şəxsi hesaba qəbul edildi";
    // A point works as the decimal sign as well as a comma does.
    QTest::newRow("personal out") << true << "out"
                                  << "0.5"
                                  << ""
                                  << "" << 0.5 << ""
                                  << ""
                                  << "Şəxsi hesabdan qaytarıldı";
}

void ReceiptTest::bodies()
{
    QFETCH(bool, personal);
    QFETCH(QString, direction);
    QFETCH(QString, amount);
    QFETCH(QString, basis);
    QFETCH(QString, note);
    QFETCH(double, sent);
    QFETCH(QString, reason);
    QFETCH(QString, notes);
    QFETCH(QString, success);

    // Both forms are driven through their common base, so one test covers them; which class is
    // made decides the path and the wording of the message.
    std::unique_ptr<AccountReceiptState> f;
    if (personal)
        f = std::make_unique<PersonalReceiptState>();
    else
        f = std::make_unique<DepositReceiptState>();
    QSignalSpy closed(f.get(), &AccountReceiptState::closed);
    f->classBegin();
    f->setCustomerId(42);
    f->setCustomerName(QStringLiteral("Kərimov Murad"));
    // Enough for the rows that pay out: 150 and 0.5 stay below 1000, so the form's balance check
    // lets them through.
    f->setBalance(1000);
    f->componentComplete();
    f->setDirection(direction);
    f->setAmount(amount);
    f->setBasis(basis);
    f->setNote(note);
    f->save(true);
    // The answer comes later through the event loop, so right after save the form must be busy.
    QVERIFY(f->saving());
    QTRY_COMPARE(closed.count(), 1);
    // The true that closed carries is the result handed to the opener: something was saved.
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    QCOMPARE(Toasts::last(), success);
    QVERIFY(!Toasts::lastIsError());

    const auto sentRequests = posts(personal);
    QCOMPARE(sentRequests.size(), 1);
    const json::value body = sentRequests[0].json();
    QStringList keys;
    for (const auto &kv : body.as_object())
        keys << Json::str(kv.key());
    // The moment it was made goes last (pickedDateIsSent).
    QCOMPARE(keys, (QStringList {"customer_id", "direction", "amount", "reason", "notes", "occurred_at"}));
    // The kind of number matters as well as its value: the id goes as an integer, not as a text or
    // a real.
    QVERIFY(Json::get(body, "customer_id")->is_int64());
    QCOMPARE(*Json::integer(body, "customer_id"), 42);
    QCOMPARE(Json::text(body, "direction"), direction);
    QVERIFY(Json::get(body, "amount")->is_double()); // 150 goes as a real
    QCOMPARE(*Json::number(body, "amount"), sent);
    QCOMPARE(Json::text(body, "reason"), reason);
    QCOMPARE(Json::text(body, "notes"), notes);
    QVERIFY(!sentRequests[0].hasHeader("X-Branch-Id"));
}

void ReceiptTest::pickedDateIsSent_data()
{
    QTest::addColumn<bool>("personal");
    // An empty text stands for a date the user left alone; anything else is the day passed to
    // pickDate.
    QTest::addColumn<QString>("picked");
    QTest::newRow("deposit, today's time") << false << QString();
    QTest::newRow("deposit, a day picked") << false << QStringLiteral("2024-03-05");
    QTest::newRow("personal, a day picked") << true << QStringLiteral("2025-12-10");
}

// "Tarix" as the user set it reaches the server; left alone, the server dates
// the operation itself and nothing is sent for it.
void ReceiptTest::pickedDateIsSent()
{
    QFETCH(bool, personal);
    QFETCH(QString, picked);
    std::unique_ptr<AccountReceiptState> f;
    if (personal)
        f = std::make_unique<PersonalReceiptState>();
    else
        f = std::make_unique<DepositReceiptState>();
    QSignalSpy closed(f.get(), &AccountReceiptState::closed);
    openFor(*f, 42, QStringLiteral("Kərimov Murad"), 0, 0);
    if (!picked.isEmpty())
        f->pickDate(picked);
    f->setAmount(QStringLiteral("10"));
    // A second early on purpose: a moment written to whole seconds reads earlier than the press,
    // for instance 12:00:05 for a press at 12:00:05.7, and would fail the comparison below.
    const QDateTime pressed = QDateTime::currentDateTime().addSecs(-1);
    f->save(true);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(posts(personal).size(), 1);
    const json::value body = posts(personal)[0].json();
    QStringList keys;
    for (const auto &kv : body.as_object())
        keys << Json::str(kv.key());
    QStringList expected {"customer_id", "direction", "amount", "reason", "notes"};
    // The moment is in the body whether or not a day was picked; only its value differs between
    // the two cases.
    QCOMPARE(keys, expected << QStringLiteral("occurred_at"));
    QVERIFY(Json::get(body, "occurred_at")->is_string());
    const QString text = Json::text(body, "occurred_at");
    if (picked.isEmpty()) {
        // The moment it was made, in the picked date's form: a receipt kept
        // offline and sent after midnight keeps its day.
        QVERIFY2(text.size() > 19 && text.at(10) == QLatin1Char('T'), qPrintable(text));
        const QDateTime sent = QDateTime::fromString(text, Qt::ISODate);
        QVERIFY2(sent >= pressed && sent <= QDateTime::currentDateTime(), qPrintable(text));
        return;
    }
    // The local midnight of that day, with the offset that makes it one moment.
    QVERIFY2(text.startsWith(picked + QStringLiteral("T00:00:00")), qPrintable(text));
    // Date, "T" and time take 10 + 1 + 8 = 19 characters, so a longer text has something after the
    // seconds: the offset.
    QVERIFY2(text.size() > 19, qPrintable(text));
    const QDateTime sent = QDateTime::fromString(text, Qt::ISODate);
    // Compared as moments since the epoch, so it does not matter how the offset is written, as
    // long as it names local midnight.
    QCOMPARE(sent.toMSecsSinceEpoch(),
        QDateTime(QDate::fromString(picked, Qt::ISODate), QTime(0, 0)).toMSecsSinceEpoch());
}

void ReceiptTest::continueKeepsCustomerDirectionAndDate()
{
    DepositReceiptState f;
    QSignalSpy closed(&f, &AccountReceiptState::closed);
    // The balance of 100 is the start of the sums below: 100 - 20 = 80, 80 - 5 = 75, 75 + 0,50 =
    // 75,50.
    openFor(f, 3, QStringLiteral("Günel"), 100, 0);
    f.pickDate(QStringLiteral("2024-03-05"));
    f.setDirection(QStringLiteral("out"));
    f.setAmount(QStringLiteral("20"));
    f.setBasis(QStringLiteral("əsas"));
    f.setNote(QStringLiteral("qeyd"));
    f.save(false);
    // The fields are cleared when the answer is in, not at the press, so they are read after
    // saving has ended.
    QTRY_VERIFY(!f.saving());
    QCOMPARE(posts(false).size(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Depozitdən qaytarıldı"));
    QCOMPARE(closed.count(), 0); // no result: leaving afterwards reloads nothing
    QCOMPARE(f.amount(), QString());
    QCOMPARE(f.basis(), QString());
    QCOMPARE(f.note(), QString());
    QCOMPARE(f.direction(), QStringLiteral("out"));
    QCOMPARE(f.customerId().toLongLong(), 3);
    // The picked day stays for the next receipt, while the amount, the basis and the note start
    // empty.
    QCOMPARE(f.dateText(), QStringLiteral("05.03.2024  00:00"));
    // From the balance the operation left.
    QCOMPARE(f.shownBalanceText(), QStringLiteral("80,00 ₼"));

    // The next operation goes out on its own.
    f.setAmount(QStringLiteral("5"));
    f.save(false);
    QTRY_COMPARE(posts(false).size(), 2);
    QTRY_VERIFY(!f.saving());
    QCOMPARE(*Json::number(posts(false)[1].json(), "amount"), 5.0);
    // The first receipt's basis must not go out again with the second.
    QCOMPARE(Json::text(posts(false)[1].json(), "reason"), QString());
    QCOMPARE(f.shownBalanceText(), QStringLiteral("75,00 ₼"));
    f.setDirection(QStringLiteral("in"));
    f.setAmount(QStringLiteral("0,50"));
    f.save(false);
    QTRY_COMPARE(posts(false).size(), 3);
    QTRY_VERIFY(!f.saving());
    // The form keeps the balance up by itself in both directions; no list of accounts is behind it
    // here.
    QCOMPARE(f.shownBalanceText(), QStringLiteral("75,50 ₼"));
}

void ReceiptTest::failedSendKeepsWhatWasTyped()
{
    // The default direction is money in, which the form does not check against the balance, so the
    // request does go out and the refusal is the server's.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"), 422,
        json::object {{"message", "Balansda kifayət qədər vəsait yoxdur."}});
    DepositReceiptState f;
    QSignalSpy closed(&f, &AccountReceiptState::closed);
    openFor(f, 3, QStringLiteral("Günel"), 0, 0);
    f.setAmount(QStringLiteral("900"));
    f.setBasis(QStringLiteral("b"));
    f.save(true);
    QTRY_VERIFY(!f.saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Balansda kifayət qədər vəsait yoxdur."));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(closed.count(), 0);
    // A refused receipt stays on the form as typed, and the form does not close, so it can be
    // corrected and sent again.
    QCOMPARE(f.amount(), QStringLiteral("900"));
    QCOMPARE(f.basis(), QStringLiteral("b"));
}

void ReceiptTest::offlineSaveSaysSo()
{
    PersonalReceiptState f;
    QSignalSpy closed(&f, &AccountReceiptState::closed);
    openFor(f, 3, QStringLiteral("Günel"), 0, 0);
    // The form is opened online and the connection is lost before the save.
    fx.server.stop();
    f.setAmount(QStringLiteral("10"));
    f.save();
    // A receipt kept for later counts as saved: the form closes just as it does after the server's
    // answer.
    QTRY_COMPARE(closed.count(), 1);
    // Kept for later: the marker's own words, not those of a received sum.
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    QVERIFY(!Toasts::lastIsError());
    // The receipt waits in the queue once. The line gives the method and the path without the
    // "/api/v1" in front.
    QCOMPARE(ApiFixture::queueLines(), QStringList {"POST /personal"});
}

void ReceiptTest::onePressOneRequest()
{
    // The delay keeps the first save under way while the other two presses come in.
    fx.server.reply(
        QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"), Reply::json(200, json::object {}).after(300));
    DepositReceiptState f;
    openFor(f, 3, QStringLiteral("Günel"), 0, 0);
    f.setAmount(QStringLiteral("10"));
    f.save(false);
    f.save(false);
    // A press while a save is running is ignored, even one of the other button, so the receipt is
    // entered once.
    f.save(true);
    QVERIFY(f.saving());
    QTRY_VERIFY(!f.saving());
    QCOMPARE(posts(false).size(), 1);
}

void ReceiptTest::openerLoadsAgain_data()
{
    // "close" chooses between the two buttons. "closed" and "reloads" are the counts expected
    // after it: how often the form reports its result, and how often the list of accounts is read
    // again.
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("back"); // the back arrow while the save is on its way
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("reloads");
    QTest::newRow("Təsdiq et") << true << 200 << false << "Depozitə qəbul edildi" << 1 << 1;
    // The form stays for the next receipt; the list under it follows the
    // receipt the server took, as every loaded page does.
    QTest::newRow("Yazıb davam") << false << 200 << false << "Depozitə qəbul edildi" << 0 << 1;
    // The form was left before the answer, so it no longer reports closed. The receipt was still
    // taken, so the message appears and the list loads again.
    QTest::newRow("left while saving, success") << true << 200 << true << "Depozitə qəbul edildi" << 0 << 1;
    // A refusal that arrives after the form was left changes nothing on the server, so there is
    // neither a message nor a reload.
    QTest::newRow("left while saving, failure") << true << 422 << true << "" << 0 << 0;
}

void ReceiptTest::openerLoadsAgain()
{
    QFETCH(bool, close);
    QFETCH(int, status);
    QFETCH(bool, back);
    QFETCH(QString, toast);
    QFETCH(int, closed);
    QFETCH(int, reloads);
    const QString listPath = QStringLiteral("/api/v1/deposits");
    fx.server.reply(QStringLiteral("GET"), listPath, 200, json::object {{"data", json::array {}}});
    fx.server.reply(
        QStringLiteral("GET"), listPath + QStringLiteral("/journal"), 200, json::object {{"data", json::array {}}});
    // The POST shares the path of the list but has its own answer. Its 150 ms leave time for the
    // back arrow while the save is on its way.
    fx.server.reply(QStringLiteral("POST"), listPath,
        Reply::json(status, json::object {{"message", status == 200 ? "ok" : "Olmaz"}}).after(150));
    DepositsState list;
    // The list's first load must be over before the count is taken, or it might be counted as a
    // reload.
    QTRY_COMPARE(list.phase(), LoadState::Shown);
    const auto loads = [&] { return int(fx.server.requests(QStringLiteral("GET"), listPath).size()); };
    const int before = loads();

    DepositReceiptState f;
    f.setOpener(&list);
    QSignalSpy closedSpy(&f, &AccountReceiptState::closed);
    openFor(f, 3, QStringLiteral("Günel"), 0, 0);
    f.setAmount(QStringLiteral("25"));
    f.save(close);
    QVERIFY(f.saving());
    if (back)
        f.dismissed();
    QTRY_COMPARE(posts(false).size(), 1);
    // With no message expected there is nothing to wait for, so the row waits for the save to end
    // and the server to go quiet before it looks at the messages.
    if (toast.isEmpty()) {
        QTRY_VERIFY(!f.saving());
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    } else {
        QTRY_COMPARE(Toasts::last(), toast);
    }
    // An expected 0 passes at once here, which is why the branch without a message has already
    // waited for the server to go quiet.
    QTRY_COMPARE(loads() - before, reloads);
    QTRY_COMPARE(list.phase(), LoadState::Shown);
    QCOMPARE(closedSpy.size(), closed);
    // "Yazıb davam" takes the next operation; a failure keeps what was typed.
    if (!close)
        QVERIFY(!f.saving() && f.amount().isEmpty());
    if (status != 200)
        QCOMPARE(f.amount(), QStringLiteral("25"));
}

void ReceiptTest::pickerOffersSavedCustomersOnly()
{
    // The second customer has a "tmp" id, a text and not a number: made offline and not yet known
    // to the server. The 100 ms leave time to see the form loading.
    fx.server.reply(QStringLiteral("GET"), customersPath,
        Reply::json(200, Json::parse(R"({"data":[{"id":5,"full_name":"Hüseynova Fidan"},
            {"id":"tmp1_1700000000","full_name":"Oflayn müştəri"},{"id":9,"full_name":"Məlikova Nərmin"}]})"))
            .after(100));
    DepositReceiptState f;
    openFor(f, QVariant(), QString(), 0, 0);
    QVERIFY(f.loadingCustomers());
    QTRY_VERIFY(!f.loadingCustomers());
    const auto sent = fx.server.requests(QStringLiteral("GET"), customersPath);
    QCOMPARE(sent.size(), 1);
    // No query: the form asks for the customers as a whole and narrows them itself.
    QVERIFY(sent[0].query.isEmpty());
    // Three were sent and two are offered. Positions count the offered ones, so position 1 is the
    // customer with id 9 and not the unsaved one between them.
    QCOMPARE(f.customers().size(), 2);
    QCOMPARE(f.customers().at(1).text, QStringLiteral("Məlikova Nərmin"));
    QCOMPARE(f.customers().at(1).value.toLongLong(), 9);
    QCOMPARE(f.customerIndex(), -1);
    f.chooseCustomer(1);
    QCOMPARE(f.customerIndex(), 1);
    QCOMPARE(f.customerId().toLongLong(), 9);
    // No accounts list opened the form: nothing is known held.
    QCOMPARE(f.shownBalanceText(), QStringLiteral("0,00 ₼"));
    QVERIFY(!f.balancePositive());
    f.setAmount(QStringLiteral("1"));
    f.save(true);
    QTRY_COMPARE(posts(false).size(), 1);
    QCOMPARE(*Json::integer(posts(false)[0].json(), "customer_id"), 9);
    QTRY_COMPARE(Toasts::count(), 1); // its own message is in before the count starts again

    // A failed list leaves the picker empty, without a message.
    ToastQueue::instance()->resetForTesting();
    // The picker is a help and not the receipt itself, so its failed load leaves an empty list and
    // nothing more.
    fx.server.reply(QStringLiteral("GET"), customersPath, 500, json::object {{"message", "x"}});
    PersonalReceiptState g;
    openFor(g, QVariant(), QString(), 0, 0);
    QTRY_VERIFY(!g.loadingCustomers());
    QVERIFY(g.customers().isEmpty());
    QCOMPARE(Toasts::count(), 0);
}

void ReceiptTest::openedForCustomer()
{
    DepositReceiptState f;
    openFor(f, 12, QStringLiteral("Rüstəmov Fərid"), 100, 5);
    // With a customer given there is no picker, and so no reason to load the list of customers
    // (checked below once the server is quiet).
    QVERIFY(!f.picking());
    QCOMPARE(f.customerText(), QStringLiteral("Rüstəmov Fərid"));
    // The balance row includes the interest: 100 + 5.
    QCOMPARE(f.shownBalanceText(), QStringLiteral("105,00 ₼"));
    QVERIFY(f.balancePositive());
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("GET"), customersPath).isEmpty());

    DepositReceiptState nameless;
    // A customer with an id but no name is still chosen; a dash stands where the name would be.
    openFor(nameless, 12, QString(), 0, 0);
    QCOMPARE(nameless.customerText(), QStringLiteral("—"));
}

void ReceiptTest::dateAndDirection()
{
    PersonalReceiptState f;
    const QDateTime before = QDateTime::currentDateTime();
    openFor(f, 1, QStringLiteral("A"), 0, 0);
    QCOMPARE(f.date().date(), before.date());
    // Only the day is compared, as the minute may change between taking the time and opening the
    // form. Two spaces part the date from the time.
    QVERIFY(f.dateText().startsWith(before.toString(QStringLiteral("dd.MM.yyyy  "))));
    f.pickDate(QStringLiteral("2024-03-05"));
    QCOMPARE(f.dateText(), QStringLiteral("05.03.2024  00:00"));
    // day() gives the date in the ISO form that pickDate takes, while dateText() is the one for
    // the eye.
    QCOMPARE(f.day(), QStringLiteral("2024-03-05"));
    f.pickDate(QStringLiteral("not a day")); // changes nothing
    QCOMPARE(f.dateText(), QStringLiteral("05.03.2024  00:00"));

    QCOMPARE(f.chipText(), QStringLiteral("QƏBUL"));
    QCOMPARE(f.confirmText(), QStringLiteral("Qəbul et"));
    QCOMPARE(f.tone(), QColor::fromRgba(0xFF16A34A));
    f.setDirection(QStringLiteral("out"));
    QCOMPARE(f.chipText(), QStringLiteral("QAYTARMA"));
    QCOMPARE(f.confirmText(), QStringLiteral("Qaytarma et"));
    QCOMPARE(f.tone(), QColor::fromRgba(0xFFDC2626));
    // An unknown direction is ignored and the last valid one stays, so a body never carries a word
    // other than "in" or "out" from here.
    f.setDirection(QStringLiteral("sideways")); // no such direction
    QCOMPARE(f.direction(), QStringLiteral("out"));
}

void ReceiptTest::depositFormView()
{
    fx.server.reply(QStringLiteral("GET"), customersPath, 200,
        Json::parse(R"({"data":[{"id":5,"full_name":"Hüseynova Fidan"},{"id":9,"full_name":"Məlikova Nərmin"}]})"));
    // The balance of a picked customer comes from this list and not from the list of customers,
    // which has no sums.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/deposits"), 200,
        Json::parse(R"({"data":[{"customer_id":5,"customer":"Hüseynova Fidan","balance":100}]})"));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/deposits/journal"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    // The screen gets its list of accounts as a property, as it does from the accounts page. No
    // customer is given, so the picker is shown.
    QObject *root = h.create(
        QStringLiteral("DepositReceiptScreen { anchors.fill: parent; listState: DepositsState { } }"), 900, 800);
    QVERIFY(root);
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    auto *form = qobject_cast<DepositReceiptState *>(h.find(QStringLiteral("receiptForm")));
    QVERIFY(form);
    // The list must have started its load before a customer is picked, since the balance row reads
    // from it.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/deposits/journal")).size(), 1);
    QCOMPARE(textOf(h, "receiptTitle"), QStringLiteral("Depozit sənədi"));
    QCOMPARE(textOf(h, "directionChip"), QStringLiteral("QƏBUL"));
    QCOMPARE(textOf(h, "currencyValue"), QStringLiteral("AZN"));
    QCOMPARE(textOf(h, "shownBalance"), QStringLiteral("0,00 ₼"));
    // The row names the account whose balance it shows.
    QCOMPARE(item(h, "balanceRow")->property("label").toString(), QStringLiteral("Depozit hesabında"));
    QTRY_VERIFY(item(h, "customerPicker")->isVisible());
    QCOMPARE(item(h, "customerPicker")->property("placeholderText").toString(), QStringLiteral("Seçin..."));
    QCOMPARE(item(h, "customerPicker")->property("displayText").toString(), QString());
    // The amount takes the focus even when a customer has still to be picked, so the tests that
    // type into the picker move the focus there themselves.
    QTRY_VERIFY(item(h, "amountField")->hasActiveFocus());

    // Saving before a pick asks for the customer.
    Ui::type(item(h, "amountField"), QStringLiteral("25,5"));
    Ui::click(item(h, "confirmButton"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müştəri seçin"));

    // Position 0 is customer 5, for whom the list above holds 100.
    form->chooseCustomer(0);
    QCOMPARE(item(h, "customerPicker")->property("displayText").toString(), QStringLiteral("Hüseynova Fidan"));
    QCOMPARE(textOf(h, "shownBalance"), QStringLiteral("100,00 ₼"));
    Ui::click(item(h, "directionOut"));
    QCOMPARE(textOf(h, "directionChip"), QStringLiteral("QAYTARMA"));
    // More than she holds: refused on the form.
    QMetaObject::invokeMethod(item(h, "amountField"), "selectAll");
    Ui::type(item(h, "amountField"), QStringLiteral("100,01"));
    Ui::click(item(h, "continueButton"));
    QCOMPARE(Toasts::last(), QStringLiteral("Balansda kifayət qədər vəsait yoxdur."));
    QVERIFY(Toasts::lastIsError());
    // Selects the refused amount, so that what is typed next replaces it instead of being added to
    // its end.
    QMetaObject::invokeMethod(item(h, "amountField"), "selectAll");
    Ui::type(item(h, "amountField"), QStringLiteral("25,5"));
    Ui::type(item(h, "basisField"), QStringLiteral("Qaytarma"));
    Ui::click(item(h, "continueButton"));
    QTRY_COMPARE(posts(false).size(), 1);
    // The amount is compared as the JSON library writes a real: 25.5 becomes 2.55E1.
    QCOMPARE(typedPart(posts(false)[0].json()),
        QStringLiteral(R"({"customer_id":5,"direction":"out","amount":2.55E1,"reason":"Qaytarma","notes":""})"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Depozitdən qaytarıldı"));
    QTRY_COMPARE(textOf(h, "amountField"), QString());
    QCOMPARE(textOf(h, "basisField"), QString());
    QCOMPARE(closed.count(), 0);
    // The row goes on from what the receipt left: 100 - 25,50 = 74,50.
    QCOMPARE(textOf(h, "shownBalance"), QStringLiteral("74,50 ₼"));

    // "Təsdiq et": saves and closes with true.
    Ui::type(item(h, "amountField"), QStringLiteral("3"));
    // The direction is still "out" from before, and 3 is within the 74,50 left, so this receipt
    // passes the balance check.
    Ui::click(item(h, "confirmButton"));
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    QCOMPARE(posts(false).size(), 2);
    VERIFY_NO_QML_WARNINGS(h);
}

// A branch's thousands of customers: typing in the picker narrows the
// options (by name or FİN), a tap chooses one, and that customer is sent;
// typing over the chosen name leaves none chosen.
void ReceiptTest::pickerFoldsLetters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // The names hold each kind of i between them: dotted and dotless, capital and small. The
    // expected lists below use these same texts.
    const QString q = QStringLiteral("Məmmədova Aysel Vaqif qızı"), i = QStringLiteral("Ilqar Həsənov"),
                  s = QStringLiteral("İsmayılova Nərmin"), k = QStringLiteral("Kərimov Murad");
    // İ, I, ı and i are one letter, in what is typed and in the names alike.
    QTest::newRow("capitals find qızı") << "QIZI" << QStringList {q};
    QTest::newRow("dotless small finds I") << "ılqar" << QStringList {i};
    QTest::newRow("dotted capital") << "İSMAY" << QStringList {s};
    // The FİN is stored as "AB1İ" and found by "ab1i": the folding of letters covers it as it
    // covers names.
    QTest::newRow("the FİN in small letters") << "ab1i" << QStringList {k};
    // Only the i's are folded together. ə is not e, so "kerimov" finds nobody.
    QTest::newRow("schwa stays a letter of its own") << "kerimov" << QStringList {};
}

void ReceiptTest::pickerFoldsLetters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    fx.server.reply(QStringLiteral("GET"), customersPath, 200,
        Json::parse(R"({"data":[{"id":1,"full_name":"Məmmədova Aysel Vaqif qızı"},{"id":2,"full_name":"Ilqar Həsənov"},
            {"id":3,"full_name":"İsmayılova Nərmin"},{"id":4,"full_name":"Kərimov Murad","fin":"AB1İ"}]})"));
    DepositReceiptState f;
    openFor(f, QVariant(), QString(), 0, 0);
    // All four are offered while nothing is typed; the query then narrows this same model.
    QTRY_COMPARE(f.customerOptions()->count(), 4);
    f.setCustomerQuery(typed);
    // Read through the model's own rows and name role, as a view reads them, so the comparison
    // covers the order as well as the choice.
    QStringList shown;
    for (int r = 0; r < f.customerOptions()->rowCount(); ++r)
        shown << f.customerOptions()->data(f.customerOptions()->index(r), CustomerOptions::NameRole).toString();
    QCOMPARE(shown, names);
}

void ReceiptTest::pickerNarrowsAsTyped()
{
    // Customer number i gets the id 1000 + i and the FİN "F" followed by 700000 + i, so the number
    // in a name tells both: 2718 has the id 3718 and the FİN F702718.
    constexpr int customers = 3000;
    json::array list;
    for (int i = 1; i <= customers; ++i)
        list.push_back(json::object {{"id", 1000 + i}, {"full_name", "Müştəri " + std::to_string(i)},
            {"fin", "F" + std::to_string(700000 + i)}});
    fx.server.reply(QStringLiteral("GET"), customersPath, 200, json::object {{"data", std::move(list)}});
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/deposits"), 200,
        Json::parse(R"({"data":[{"customer_id":5,"customer":"Hüseynova Fidan","balance":100}]})"));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/deposits/journal"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    QObject *root = h.create(
        QStringLiteral("DepositReceiptScreen { anchors.fill: parent; listState: DepositsState { } }"), 900, 800);
    QVERIFY(root);
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    auto *form = qobject_cast<DepositReceiptState *>(h.find(QStringLiteral("receiptForm")));
    QVERIFY(form);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/deposits/journal")).size(), 1);
    QTRY_VERIFY(item(h, "customerPicker")->isVisible());
    // Nothing has been typed yet, so all of them are offered.
    QCOMPARE(form->customerOptions()->count(), customers);
    QQuickItem *picker = item(h, "customerPicker");
    QObject *popup = h.find(QStringLiteral("customerOptions"));
    QVERIFY(popup);
    QVERIFY(!popup->property("visible").toBool()); // the amount field has the focus

    // What is typed and how many options must be left. "müştəri 123" is in 123 and in 1230 to
    // 1239, so 11; a full FİN leaves one; "yoxdur" is in no name.
    struct Step
    {
        QString typed;
        int shown;
    };
    // "müştəri 12" is in 12, 120..129 and 1200..1299; letter case aside.
    for (const Step &step : {Step {QStringLiteral("MÜŞTƏRİ 12"), 111}, Step {QStringLiteral("müştəri 123"), 11},
             Step {QStringLiteral("müştəri 1234"), 1}, Step {QStringLiteral("F702345"), 1},
             Step {QStringLiteral("yoxdur"), 0}}) {
        picker->forceActiveFocus();
        QMetaObject::invokeMethod(picker, "clear");
        // Both the field and the query start empty in each step, so the text of one step does not
        // run into the next.
        form->setCustomerQuery(QString());
        Ui::type(picker, step.typed);
        QCOMPARE(form->customerQuery(), step.typed);
        QCOMPARE(form->customerOptions()->count(), step.shown);
        // The suggestions, or in their place the word that none matches.
        QTRY_VERIFY(popup->property("visible").toBool());
        auto *none = qobject_cast<QQuickItem *>(h.find(QStringLiteral("noMatchText")));
        QVERIFY(none);
        // The word for no match and the options exclude each other: it shows exactly when the
        // count is 0.
        QTRY_COMPARE(none->isVisible(), step.shown == 0);
        if (step.shown == 0)
            QCOMPARE(Ui::text(none), QStringLiteral("Nəticə tapılmadı"));
    }
    // Escape closes the word as it closes the list, and nothing else.
    Ui::key(h.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    // Escape stopped at the popup; had it gone further, the form might have closed as well.
    QCOMPARE(closed.count(), 0);

    // The one option left is tapped: its customer is chosen and named in the field.
    QMetaObject::invokeMethod(picker, "clear");
    form->setCustomerQuery(QString());
    picker->forceActiveFocus();
    Ui::type(picker, QStringLiteral("müştəri 2718"));
    QCOMPARE(form->customerOptions()->count(), 1);
    // The popup can be visible before the row inside it has been made, so both are awaited before
    // the click.
    QTRY_VERIFY(popup->property("visible").toBool() && item(h, "customerOption"));
    // A click goes to a place on the screen. The popup must have finished opening and the row must
    // have its final layout, or the click could miss it.
    QVERIFY(Waits::opened(popup));
    QVERIFY(Waits::polished(item(h, "customerOption")));
    Ui::click(item(h, "customerOption"));
    // 1000 + 2718: the id comes from the option tapped, not from its position in the list.
    QTRY_COMPARE(form->customerId().toLongLong(), 3718);
    QCOMPARE(Ui::text(picker), QStringLiteral("Müştəri 2718"));
    QTRY_VERIFY(!popup->property("visible").toBool());

    // Typing over the name leaves no customer chosen.
    picker->forceActiveFocus();
    Ui::type(picker, QStringLiteral("9"));
    // One letter typed over the name is enough to drop the choice. The field then holds a text
    // that stands for no customer, and the save below is refused.
    QVERIFY(form->customerId().isNull());
    Ui::type(item(h, "amountField"), QStringLiteral("40"));
    Ui::click(item(h, "confirmButton"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müştəri seçin"));
    QVERIFY(posts(false).isEmpty());

    // Chosen again from the narrowed list, the customer is sent.
    QMetaObject::invokeMethod(picker, "clear");
    form->setCustomerQuery(QString());
    picker->forceActiveFocus();
    // By the FİN this time; the option found is the same customer as before.
    Ui::type(picker, QStringLiteral("F702718"));
    QTRY_VERIFY(popup->property("visible").toBool() && item(h, "customerOption"));
    QVERIFY(Waits::opened(popup));
    QVERIFY(Waits::polished(item(h, "customerOption")));
    Ui::click(item(h, "customerOption"));
    QTRY_COMPARE(form->customerId().toLongLong(), 3718);
    Ui::click(item(h, "confirmButton"));
    QTRY_COMPARE(posts(false).size(), 1);
    // The 40 typed before the refusal is still there and goes out with the customer now chosen.
    QCOMPARE(typedPart(posts(false)[0].json()),
        QStringLiteral(R"({"customer_id":3718,"direction":"in","amount":4E1,"reason":"","notes":""})"));
    QTRY_COMPARE(closed.count(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

void ReceiptTest::personalFormView()
{
    QmlHarness h;
    // A narrow window, 420 wide, with the customer handed over: the form shows the name as text
    // and never asks for the list of customers.
    QObject *root = h.create(QStringLiteral("PersonalReceiptScreen { anchors.fill: parent; customerId: 12; "
                                            "customerName: 'Rüstəmov Fərid'; balance: 100; interest: 5 }"),
        420, 760);
    QVERIFY(root);
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    QCOMPARE(textOf(h, "receiptTitle"), QStringLiteral("Şəxsi hesab sənədi"));
    QCOMPARE(textOf(h, "customerValue"), QStringLiteral("Rüstəmov Fərid"));
    QVERIFY(!item(h, "customerPicker")->isVisible());
    QCOMPARE(textOf(h, "shownBalance"), QStringLiteral("105,00 ₼"));
    QCOMPARE(item(h, "balanceRow")->property("label").toString(), QStringLiteral("Şəxsi hesabda"));
    // Amounts are written with a decimal comma, here as on the deposit form.
    QCOMPARE(item(h, "amountField")->property("placeholderText").toString(), QStringLiteral("0,00"));
    // This form has one button to save with, so there is no staying for the next receipt.
    QVERIFY(!item(h, "continueButton")->isVisible());
    QCOMPARE(textOf(h, "confirmLabel"), QStringLiteral("Qəbul et"));
    Ui::click(item(h, "directionOut"));
    QCOMPARE(textOf(h, "confirmLabel"), QStringLiteral("Qaytarma et"));
    Ui::type(item(h, "amountField"), QStringLiteral("7,25"));
    QTRY_VERIFY(item(h, "personalNoteField")->isVisible());
    // The note is a composite field: the typing goes to the input inside it, not to the field that
    // was found by name.
    Ui::type(Ui::item(item(h, "personalNoteField"), QStringLiteral("input")), QStringLiteral(" geri "));
    Ui::click(item(h, "confirmButton"));
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    // The spaces around the note are gone, and the basis, which was not typed, goes as an empty
    // text.
    QCOMPARE(typedPart(posts(true)[0].json()),
        QStringLiteral(R"({"customer_id":12,"direction":"out","amount":7.25E0,"reason":"","notes":"geri"})"));
    QCOMPARE(Toasts::last(), QStringLiteral("Şəxsi hesabdan qaytarıldı"));
    QVERIFY(fx.server.requests(QStringLiteral("GET"), customersPath).isEmpty());
    VERIFY_NO_QML_WARNINGS(h);
}

void ReceiptTest::pickedCustomersBalance_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("offline");
    QTest::newRow("deposit") << false << false;
    QTest::newRow("deposit, offline") << false << true;
    QTest::newRow("personal") << true << false;
    QTest::newRow("personal, offline") << true << true;
}

// A customer picked on a form opened without one: the balance row, named for
// its account, reads what the accounts screen lists for that customer
// (online, or from the cache offline), 0 for one it does not list, and 0
// again once none is chosen.
void ReceiptTest::pickedCustomersBalance()
{
    QFETCH(bool, personal);
    QFETCH(bool, offline);
    const QString base = pathOf(personal);
    // Customer 9 has interest due, so the form must show 800 + 2.1. Customer 11, offered by the
    // picker below, is missing from this list on purpose.
    fx.server.reply(QStringLiteral("GET"), base, 200, Json::parse(R"({"data":[
        {"customer_id":5,"customer":"Qasımov Elvin","balance":670},
        {"customer_id":9,"customer":"Məlikova Nərmin","balance":800,"interest_due":2.1}],"total_balance":1470})"));
    fx.server.reply(QStringLiteral("GET"), base + QStringLiteral("/journal"), 200,
        json::object {{"data", json::array {}}});
    fx.server.reply(QStringLiteral("GET"), customersPath, 200,
        Json::parse(R"({"data":[{"id":5,"full_name":"Qasımov Elvin"},{"id":9,"full_name":"Məlikova Nərmin"},
            {"id":11,"full_name":"Rüstəmov Fərid"}]})"));
    // Declared before the form, so it is destroyed after it: the form has been given a pointer to
    // this list.
    std::unique_ptr<AccountsState> list;
    std::unique_ptr<AccountReceiptState> f;
    const auto open = [&] {
        // The form goes first, for it points to the list that is dropped next.
        f.reset();
        list.reset();
        if (personal) {
            list = std::make_unique<PersonalState>();
        } else {
            list = std::make_unique<DepositsState>();
        }
        // The list must be loaded before the form is opened, as the balances of picked customers
        // are read from it.
        QTRY_VERIFY(!list->loading());
        if (personal)
            f = std::make_unique<PersonalReceiptState>();
        else
            f = std::make_unique<DepositReceiptState>();
        f->setOpener(list.get());
        openFor(*f, QVariant(), QString(), 0, 0);
        QTRY_VERIFY(!f->loadingCustomers());
    };
    // The online rows test this form directly; for the offline rows it fills the cache.
    open();
    if (offline) {
        // Both lists read once online are in the cache; the server then goes.
        fx.server.stop();
        // A new list and a new form, so whatever they show now was read with the server gone.
        open();
    }
    QCOMPARE(f->customers().size(), 3);
    QCOMPARE(f->balanceLabel(), personal ? QStringLiteral("Şəxsi hesabda") : QStringLiteral("Depozit hesabında"));
    QCOMPARE(f->shownBalanceText(), QStringLiteral("0,00 ₼"));
    f->chooseCustomer(0);
    QCOMPARE(f->shownBalanceText(), QStringLiteral("670,00 ₼"));
    QVERIFY(f->balancePositive());
    // Typing drops the choice, so the balance returns to 0 until someone is chosen again.
    f->setCustomerQuery(QStringLiteral("Məl"));
    QCOMPARE(f->shownBalanceText(), QStringLiteral("0,00 ₼"));
    // Positions follow the narrowed options: 0 was customer 5 a moment ago and is now customer 9,
    // the one match for "Məl".
    f->chooseCustomer(0);
    QCOMPARE(f->customerId().toLongLong(), 9);
    QCOMPARE(f->shownBalanceText(), QStringLiteral("802,10 ₼"));
    // With the query empty all three are offered again, so position 2 is customer 11.
    f->setCustomerQuery(QString());
    f->chooseCustomer(2);
    QCOMPARE(f->customerId().toLongLong(), 11);
    // A customer the list does not hold has 0, and nothing of the 802,10 shown before may stay
    // behind.
    QCOMPARE(f->shownBalanceText(), QStringLiteral("0,00 ₼"));
    QVERIFY(!f->balancePositive());
    // Stopped for this row only; the next one starts with a server that answers.
    if (offline)
        fx.server.restart();
}

void ReceiptTest::withdrawalBeyondBalance_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("refused");
    // The form holds 800 + 2.1 = 802.10. 802,11 is the least sum beyond it and is refused.
    QTest::newRow("deposit, a qəpik beyond") << false << false << "802,11" << true;
    QTest::newRow("deposit, offline, 1 000") << false << true << "1000" << true;
    // Exactly the balance is allowed: the refusal is for more than it, not for as much.
    QTest::newRow("deposit, all of it") << false << false << "802,10" << false;
    QTest::newRow("personal, offline, a qəpik beyond") << true << true << "802.11" << true;
    QTest::newRow("personal, all of it offline") << true << true << "802,1" << false;
}

// A withdrawal beyond the balance the form shows is refused on the form in
// the server's words, online and offline: nothing is sent, nothing queued.
void ReceiptTest::withdrawalBeyondBalance()
{
    QFETCH(bool, personal);
    QFETCH(bool, offline);
    QFETCH(QString, amount);
    QFETCH(bool, refused);
    std::unique_ptr<AccountReceiptState> f;
    if (personal)
        f = std::make_unique<PersonalReceiptState>();
    else
        f = std::make_unique<DepositReceiptState>();
    QSignalSpy closed(f.get(), &AccountReceiptState::closed);
    // The interest counts as money that can be paid out; against the 800 alone, the rows that take
    // 802,10 would be refused.
    openFor(*f, 9, QStringLiteral("Məlikova Nərmin"), 800, 2.1);
    QCOMPARE(f->shownBalanceText(), QStringLiteral("802,10 ₼"));
    // Stopped after the form was opened, so the check works from the figures already on it and
    // needs no server.
    if (offline)
        fx.server.stop();
    f->setDirection(QStringLiteral("out"));
    f->setAmount(amount);
    f->save(true);
    if (refused) {
        // The server's words without "Exception: ", which shows that the form itself refused.
        QCOMPARE(Toasts::last(), QStringLiteral("Balansda kifayət qədər vəsait yoxdur."));
        QVERIFY(Toasts::lastIsError());
        QVERIFY(!f->saving());
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(closed.count(), 0);
        // The refused amount stays in the field, and the same sum is sent again below in the other
        // direction.
        QCOMPARE(f->amount(), amount);
        QVERIFY(ApiFixture::queueLines().isEmpty());
        // Offline, nothing could have reached the server in any case; there the empty queue above
        // is the proof.
        if (!offline)
            QVERIFY(posts(personal).isEmpty());
        // Money received is never refused for the balance.
        f->setDirection(QStringLiteral("in"));
        f->save(true);
    }
    // Both cases meet here with one accepted receipt: the withdrawal itself, or the money in that
    // followed a refusal.
    QTRY_COMPARE(closed.count(), 1);
    if (offline) {
        QCOMPARE(ApiFixture::queueLines(), QStringList {personal ? "POST /personal" : "POST /deposits"});
        fx.server.restart();
    } else {
        QCOMPARE(posts(personal).size(), 1);
    }
}

// The deposit form by the keyboard alone: the picker's suggestions follow
// Down, Up, Enter and Escape, a picker left with a text but no choice says
// so, Tab leaves the note (Enter there is a new line) for "Təsdiq et" and
// "Yazıb davam", and Return presses the focused one.
void ReceiptTest::depositFormByKeyboard()
{
    // Two of the three names contain "ova" and the third does not, which gives the two suggestions
    // used below.
    fx.server.reply(QStringLiteral("GET"), customersPath, 200,
        Json::parse(R"({"data":[{"id":5,"full_name":"Hüseynova Fidan"},{"id":9,"full_name":"Məlikova Nərmin"},
            {"id":11,"full_name":"Əliyeva Nigar"}]})"));
    QmlHarness h;
    // The item around the form counts each Escape that the form and its popup let through.
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        Item {
            objectName: "around"
            property int escapes: 0
            anchors.fill: parent
            Keys.onEscapePressed: escapes++
            DepositReceiptScreen { anchors.fill: parent }
        }
    })"), 900, 800));
    QVERIFY(w);
    QObject *around = h.find(QStringLiteral("around"));
    auto *form = qobject_cast<DepositReceiptState *>(h.find(QStringLiteral("receiptForm")));
    QVERIFY(form && around);
    QQuickItem *picker = item(h, "customerPicker");
    QObject *popup = h.find(QStringLiteral("customerOptions"));
    QTRY_VERIFY(picker->isVisible());
    // The form gives the amount its focus on opening. Typing into the picker before that has
    // happened could lose the focus halfway.
    QTRY_VERIFY(item(h, "amountField")->hasActiveFocus());

    // Left with a text and no choice: said under it.
    Ui::type(picker, QStringLiteral("yoxdur"));
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(!picker->hasActiveFocus());
    QTRY_VERIFY(item(h, "customerNote")->isVisible());
    QCOMPARE(textOf(h, "customerNote"), QStringLiteral("Siyahıdan seçin"));

    // Two suggestions; Down twice, Up once marks the first; Escape closes them alone.
    picker->forceActiveFocus(Qt::BacktabFocusReason);
    // The note goes as soon as the user is back in the field; it is meant for a field that was
    // left.
    QVERIFY(!item(h, "customerNote")->isVisible());
    QMetaObject::invokeMethod(picker, "selectAll");
    Ui::type(picker, QStringLiteral("ova"));
    QTRY_VERIFY(popup->property("visible").toBool());
    QQuickItem *list = item(h, "customerOptionList");
    QCOMPARE(list->property("count").toInt(), 2);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Up);
    // Two steps down and one up end on the first suggestion, position 0. Marking one does not
    // choose it yet.
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    Ui::key(w, Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    // The popup keeps this Escape for itself, so one press closes the suggestions and not the page
    // around them.
    QCOMPARE(around->property("escapes").toInt(), 0);
    // Down again and Return: the second is taken.
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(form->customerId().toLongLong(), 9);
    QCOMPARE(Ui::text(picker), QStringLiteral("Məlikova Nərmin"));
    QTRY_VERIFY(!popup->property("visible").toBool());
    // Taking a suggestion leaves the focus in the picker, so the next Tab goes on from there.
    QVERIFY(picker->hasActiveFocus());
    Ui::key(w, Qt::Key_Tab);
    // The field is left again, this time with a customer chosen, so there is nothing to say under
    // it.
    QVERIFY(!item(h, "customerNote")->isVisible());

    // The amount, the basis, the note; Tab leaves the note for the buttons.
    Ui::type(item(h, "amountField"), QStringLiteral("70"));
    Ui::type(item(h, "basisField"), QStringLiteral("Qəbul"));
    Ui::key(w, Qt::Key_Tab);
    QQuickItem *note = item(h, "noteField");
    QCOMPARE(w->activeFocusItem(), note);
    Ui::type(note, QStringLiteral("bir"));
    Ui::key(w, Qt::Key_Return);
    Ui::type(note, QStringLiteral("iki"));
    Ui::key(w, Qt::Key_Tab);
    // Return was taken as a line break and Tab was not written into the text, although the note
    // has several lines.
    QCOMPARE(Ui::text(note), QStringLiteral("bir\niki"));
    QCOMPARE(w->activeFocusItem(), item(h, "confirmButton"));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), item(h, "continueButton"));
    // "Yazıb davam" by Return: saved, and the form stays.
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(posts(false).size(), 1);
    // The line break goes inside the JSON text as \n, and 70 is written as 7E1.
    QCOMPARE(typedPart(posts(false)[0].json()),
        QStringLiteral(R"({"customer_id":9,"direction":"in","amount":7E1,"reason":"Qəbul","notes":"bir\niki"})"));
    QTRY_COMPARE(textOf(h, "noteField"), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void ReceiptTest::enterInTheAmountSends_data()
{
    QTest::addColumn<bool>("personal");
    // Key and modifiers travel as plain integers and are turned back into Qt's type where the key
    // is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("deposit, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The Enter of the number pad is another key than Return and carries the keypad modifier, so
    // it needs its own row.
    QTest::newRow("deposit, keypad Enter") << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("personal, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
}

// Enter in the amount field sends the form as its main button does: saved,
// and the page closes; the note of several lines keeps Enter as a new line.
void ReceiptTest::enterInTheAmountSends()
{
    QFETCH(bool, personal);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QmlHarness h;
    // %1 becomes the type of the screen, so both forms run in the same window with the same
    // customer and balance.
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral(R"(AppWindow {
        %1 { objectName: "receipt"; anchors.fill: parent; customerId: 12; customerName: "Rüstəmov Fərid"; balance: 100 }
    })")
                     .arg(personal ? QStringLiteral("PersonalReceiptScreen") : QStringLiteral("DepositReceiptScreen")),
            900, 800));
    QVERIFY(w);
    QObject *receipt = h.find(QStringLiteral("receipt"));
    QSignalSpy closed(receipt, SIGNAL(closed(bool)));
    QQuickItem *amount = item(h, "amountField");
    QTRY_VERIFY(amount->hasActiveFocus());
    // Only the deposit form has this note of several lines on show, so the check that Enter does
    // not send from there is made for it alone.
    if (!personal) {
        Ui::type(item(h, "noteField"), QStringLiteral("bir"));
        Ui::key(w, Qt::Key_Return);
        QCOMPARE(textOf(h, "noteField"), QStringLiteral("bir\n"));
        // Return in the note has added a line and sent nothing.
        QVERIFY(posts(false).isEmpty());
    }
    Ui::type(amount, QStringLiteral("40"));
    // The key goes to whatever has the focus, and in the deposit rows the note had it last.
    QCOMPARE(w->activeFocusItem(), amount);
    Ui::key(w, key, Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(posts(personal).size(), 1);
    // Read as a real whichever kind of JSON number was sent; bodies is the test that fixes the
    // kind.
    QCOMPARE(posts(personal)[0].json().as_object().at("amount").to_number<double>(), 40.0);
    QTRY_COMPARE(closed.count(), 1);
    // The same result as the main button gives: closed with true, so the opener knows that
    // something was saved.
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ReceiptTest)
#include "tst_receipt.moc"
