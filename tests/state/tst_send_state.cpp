// The shared sender of the forms: who reports a success (the opener, or the
// form itself when it has none), what a dismissed or destroyed form still
// shows, and the queued change's own notice in place of any success.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "load_state.h"
#include "send_state.h"
#include "outcomes.h"
#include "test_env.h"
#include "waits.h"
#include "toast_queue.h"

namespace {

const QString path = QStringLiteral("/api/v1/things");
const QString queued = QStringLiteral("Oflayn — internet gələndə sinxron olunacaq");

// A screen that counts its loads.
class Opener : public LoadState
{
public:
    using LoadState::LoadState;
    int loads = 0;

protected:
    QCoro::Task<Phase> fetch(LoadTicket &) override
    {
        ++loads;
        co_return Shown;
    }
};

QStringList toasts()
{
    QStringList out;
    for (const auto &t : ToastQueue::instance()->posted())
        out << (t.error ? QStringLiteral("error: ") : t.notice ? QStringLiteral("notice: ") : QString()) + t.text;
    return out;
}

} // namespace

class SendStateTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void whoReports_data();
    void whoReports();
    void onePressOneRequest();
    void screenSenderOneAtATime();
    void keyOfAChange_data();
    void keyOfAChange();
    void refusalNamesItsField();
};

void SendStateTest::whoReports_data()
{
    QTest::addColumn<bool>("withOpener");
    // What happens while the request runs: "", "dismiss", "destroy form",
    // "destroy opener".
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("status"); // 0: the server cannot be reached
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("closeRequests");
    QTest::addColumn<int>("reloads");
    // What the form says of the press while it exists (outcome()), whether
    // or not a toast shows it.
    QTest::addColumn<QStringList>("said");

    const QStringList done {QStringLiteral("Oldu")};
    const QStringList nothing;
    const QStringList taken {QStringLiteral("taken: Oldu")};
    const QStringList failed {QStringLiteral("failed: Exception: Olmaz")};
    const QStringList waits {QStringLiteral("queued: ") + queued};
    QTest::newRow("opener, success") << true << "" << 200 << done << 1 << 1 << taken;
    QTest::newRow("opener, dismissed, success") << true << "dismiss" << 200 << done << 0 << 1 << taken;
    QTest::newRow("opener, form gone, success") << true << "destroy form" << 200 << done << 0 << 1 << nothing;
    QTest::newRow("opener gone, success") << true << "destroy opener" << 200 << nothing << 1 << 0 << taken;
    QTest::newRow("opener, failure") << true << "" << 422 << QStringList {"error: Exception: Olmaz"} << 0 << 0 << failed;
    QTest::newRow("opener, dismissed, failure") << true << "dismiss" << 422 << nothing << 0 << 0 << failed;
    // Kept in the queue: it says that it waits, as a notice, never the
    // success; a change that shows nothing in the cache loads nothing again.
    QTest::newRow("opener, queued") << true << "" << 0 << QStringList {"notice: " + queued} << 1 << 0 << waits;
    QTest::newRow("no opener, queued") << false << "" << 0 << QStringList {"notice: " + queued} << 1 << 0 << waits;
    // A form without an opener reports while it exists; the page that
    // loaded follows the change the server took all the same.
    QTest::newRow("no opener, success") << false << "" << 200 << done << 1 << 1 << taken;
    QTest::newRow("no opener, dismissed, success") << false << "dismiss" << 200 << done << 0 << 1 << taken;
    QTest::newRow("no opener, form gone, success") << false << "destroy form" << 200 << nothing << 0 << 1 << nothing;
}

void SendStateTest::whoReports()
{
    QFETCH(bool, withOpener);
    QFETCH(QString, meanwhile);
    QFETCH(int, status);
    QFETCH(QStringList, shown);
    QFETCH(int, closeRequests);
    QFETCH(int, reloads);
    QFETCH(QStringList, said);

    if (status == 0)
        fx.server.stop();
    else
        fx.server.reply(QStringLiteral("POST"), path,
            Reply::json(status, json::object {{"message", status == 200 ? "ok" : "Olmaz"}}).after(100));
    auto *opener = new Opener;
    opener->reload();
    QTRY_COMPARE(opener->phase(), LoadState::Shown);
    const int before = opener->loads;
    auto *form = new SendState;
    if (withOpener)
        form->setOpener(opener);
    int closed = 0;
    connect(form, &SendState::closeRequested, this, [&closed] { ++closed; });
    Outcomes outcomes(form);

    SendState::Request request = [] { return Api::post(QStringLiteral("/things"), json::object {{"amount", 5.0}}); };
    SendState::Options options;
    options.success = QStringLiteral("Oldu");
    bool finished = false;
    bool sent = false;
    auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> sending = form->send(request, options);
        sent = co_await std::move(sending);
        finished = true;
    };
    QCoro::Task<> running = run();
    QVERIFY(form->busy());
    if (meanwhile == QLatin1String("dismiss"))
        form->dismissed();
    else if (meanwhile == QLatin1String("destroy form"))
        delete std::exchange(form, nullptr);
    else if (meanwhile == QLatin1String("destroy opener"))
        delete std::exchange(opener, nullptr);
    QTRY_VERIFY(finished);
    QCOMPARE(sent, status != 422);
    Waits::drained(); // nothing more is shown after the press has ended
    QCOMPARE(toasts(), shown);
    QCOMPARE(outcomes.lines(), said);
    QCOMPARE(closed, closeRequests);
    if (opener) {
        QTRY_COMPARE(opener->loads - before, reloads);
        QTRY_COMPARE(opener->phase(), LoadState::Shown);
    }
    // A failure leaves the form ready for another press; a success keeps it busy.
    if (form)
        QCOMPARE(form->busy(), status != 422);
    delete form;
    delete opener;
}

void SendStateTest::onePressOneRequest()
{
    fx.server.reply(QStringLiteral("POST"), path, Reply::json(200, json::object {}).after(100));
    SendState form;
    SendState::Request request = [] { return Api::post(QStringLiteral("/things"), json::object {}); };
    int taken = 0;
    auto press = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> sending = form.send(request, {});
        if (co_await std::move(sending))
            ++taken;
    };
    QCoro::Task<> first = press();
    QCoro::Task<> second = press();
    QTRY_COMPARE(taken, 1);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    // Ready again: the next change goes out on its own.
    form.ready();
    QCoro::Task<> third = press();
    QTRY_COMPARE(taken, 2);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 2);
}

// A screen's own sender (sendAndReady): a press while a change runs sends
// nothing and leaves that change busy; once it ends the next one goes. A
// success without a text shows no toast.
void SendStateTest::screenSenderOneAtATime()
{
    fx.server.reply(QStringLiteral("POST"), path, Reply::json(200, json::object {}).after(200));
    Opener screen;
    SendState sender;
    sender.setOpener(&screen);
    SendState::Request request = [] { return Api::post(QStringLiteral("/things"), json::object {}); };
    int taken = 0;
    auto press = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> sending = sender.sendAndReady(request, {});
        if (co_await std::move(sending))
            ++taken;
    };
    QCoro::Task<> first = press();
    QCoro::Task<> second = press();
    QVERIFY(sender.busy()); // the refused press did not make it ready
    QCoro::Task<> third = press();
    QTRY_COMPARE(taken, 1);
    QVERIFY(!sender.busy());
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    QCoro::Task<> fourth = press();
    QTRY_COMPARE(taken, 2);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 2);
    QVERIFY(toasts().isEmpty());
    QCOMPARE(screen.loads, 0);
}

// A change keeps its key until the server has said what became of it: a
// success, or a refusal (its JSON answer of 4xx, other than 401, 408 and
// 429). After anything else the next press of the same change sends the
// same key; a dated change keeps its moment with it.
void SendStateTest::keyOfAChange_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("sameKey");
    QTest::newRow("success") << 200 << true << false;
    QTest::newRow("400 refused") << 400 << true << false;
    QTest::newRow("409 refused") << 409 << true << false;
    QTest::newRow("422 refused") << 422 << true << false;
    QTest::newRow("401: the session") << 401 << true << true;
    QTest::newRow("408: later") << 408 << true << true;
    QTest::newRow("429: later") << 429 << true << true;
    QTest::newRow("500") << 500 << true << true;
    QTest::newRow("503 of the server") << 503 << true << true;
    QTest::newRow("502 page of a gateway") << 502 << false << true;
    QTest::newRow("404 page of a proxy") << 404 << false << true;
}

void SendStateTest::keyOfAChange()
{
    QFETCH(int, status);
    QFETCH(bool, json);
    QFETCH(bool, sameKey);
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    fx.server.replyOnce(QStringLiteral("POST"), path,
        json ? Reply::json(status, json::object {{"message", "Olmaz"}})
             : Reply::raw(status, "<html>Bad Gateway</html>", "text/html"));
    SendState form;
    const SendState::Change change {
        QStringLiteral("POST"), QStringLiteral("/things"), json::object {{"amount", 5.0}}, true};
    int answered = 0;
    auto press = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> sending = form.send(change, {.readyAgain = true});
        co_await std::move(sending);
        ++answered;
    };
    QCoro::Task<> first = press();
    QTRY_COMPARE(answered, 1);
    QCOMPARE(form.keptKey(change).has_value(), sameKey);
    form.ready();
    QCoro::Task<> second = press();
    QTRY_COMPARE(answered, 2);
    const auto sent = fx.server.requests(QStringLiteral("POST"), path);
    QCOMPARE(sent.size(), 2);
    const QByteArray key = sent[0].header("Idempotency-Key");
    QVERIFY(!key.isEmpty());
    QCOMPARE(sent[1].header("Idempotency-Key") == key, sameKey);
    // The moment of its first press goes with the key.
    const QString moment = Json::text(sent[0].json(), "occurred_at");
    QVERIFY(QDateTime::fromString(moment, Qt::ISODate).isValid());
    if (sameKey)
        QCOMPARE(Json::text(sent[1].json(), "occurred_at"), moment);
    // The change the server took keeps nothing.
    QVERIFY(!form.keptKey(change));
}

// A check that refuses sends nothing: its refusal names the field, which
// the toast keeps in sight and the view marks, until the field is edited.
void SendStateTest::refusalNamesItsField()
{
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    SendState form;
    QSignalSpy refusals(&form, &SendState::refusalsChanged);
    SendState::Checked refused
        = SendState::Checked::refuse(QStringLiteral("amountField"), QStringLiteral("Məbləğ daxil edin"));
    refused.more.append({QStringLiteral("noteField"), QStringLiteral("Qeyd uzundur")});
    bool sent = true;
    auto press = [&](SendState::Checked checked) -> QCoro::Task<> {
        QCoro::Task<bool> sending
            = form.sendChecked(std::move(checked), {QStringLiteral("POST"), QStringLiteral("/things")}, {});
        sent = co_await std::move(sending);
    };
    QCoro::Task<> first = press(refused);
    QVERIFY(!sent);
    QVERIFY(!form.busy());
    QCOMPARE(form.refusals(), (QVariantMap {{"amountField", "Məbləğ daxil edin"}, {"noteField", "Qeyd uzundur"}}));
    const auto posted = ToastQueue::instance()->posted();
    QCOMPARE(posted.size(), 1);
    QCOMPARE(posted.last().text, QStringLiteral("Məbləğ daxil edin"));
    QVERIFY(posted.last().error);
    QCOMPARE(posted.last().field, QStringLiteral("amountField"));
    form.clearRefusal(QStringLiteral("noteField"));
    QCOMPARE(form.refusals(), (QVariantMap {{"amountField", "Məbləğ daxil edin"}}));
    // A check that passes clears what was refused and sends: the one request.
    QCoro::Task<> second = press(SendState::Checked(json::object {{"amount", 5.0}}));
    QVERIFY(form.refusals().isEmpty());
    QTRY_VERIFY(sent);
    const auto requests = fx.server.requests(QStringLiteral("POST"), path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(Json::number(requests[0].json(), "amount"), std::optional<double>(5.0));
    QCOMPARE(refusals.size(), 3);
}

VARNEL_TEST_MAIN(SendStateTest)
#include "tst_send_state.moc"
