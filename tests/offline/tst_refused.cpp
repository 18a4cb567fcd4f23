// What becomes of a queued change when the replay's answer is a refusal, or
// is no answer of the server at all.
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

#include "api.h"
#include "account_receipt_state.h"
#include "api_fixture.h"
#include "contract_waiting_state.h"
#include "customer_create_state.h"
#include "db.h"
#include "offline.h"
#include "payment_accept_state.h"
#include "qml_harness.h"
#include "refused_changes.h"
#include "sync_banner_state.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

namespace {

QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

const char *contract5 = R"({"data":{"id":5,"number":"L-20260393","status":"active",)"
                        R"("customer":{"id":31,"full_name":"Məlikova Aynur Rəşid"}}})";

// Two payments of the cashier made on the payment page while the server
// cannot be reached, on the contract whose page was loaded before: named in
// the page's words.
void queueTwoPayments(ApiFixture &fx)
{
    fx.server.reply(QStringLiteral("GET"), P("/contracts/5"), 200, json::parse(contract5));
    const json::value contract = *await(Api::get(QStringLiteral("/contracts/5"))).data();
    fx.server.stop();
    for (const auto &[type, amount] : {std::pair {0, "220,50"}, std::pair {1, "50"}}) {
        PaymentAcceptState page;
        page.setContract(contract);
        page.setContractId(5);
        page.setTypeIndex(type);
        page.setAmount(QLatin1String(amount));
        QVERIFY(await(page.send()));
    }
    QCOMPARE(Offline::pending(), 2);
    fx.server.restart();
    fx.server.clearRequests();
}

// The question before a refused change goes off the list: open, then answered.
QObject *removalQuestion(QmlHarness &h)
{
    QObject *question = nullptr;
    [&] {
        QTRY_VERIFY((question = h.find(QStringLiteral("refusedRemoveQuestion")))
            && question->property("opened").toBool());
    }();
    return question && question->property("opened").toBool() ? question : nullptr;
}

void confirmRemoval(QmlHarness &h)
{
    QPointer<QObject> question = removalQuestion(h);
    QVERIFY(question);
    Ui::click(Ui::item(h.window(), QStringLiteral("deleteConfirm")));
    // Gone, barrier and all, before anything else is clicked (with the list,
    // when that was its last row).
    QTRY_VERIFY(!question || !question->property("visible").toBool());
}

// The program started again on the same database file.
void restart()
{
    await(Db::close());
    Offline::resetForTesting();
    Offline::setSyncHook([] { return Api::sync(); });
    await(Offline::init());
}

} // namespace

class RefusedTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        Offline::setSyncHook([] { return Api::sync(); });
    }

    void notTheServersAnswerKeepsTheChange_data();
    void notTheServersAnswerKeepsTheChange();
    void refusedChangesAreKeptAndListed();
    void dismissal();
    void refusedChangesAreTheUsersOwn();
    void formsNameTheirChanges();
    void olderRowsAreStillNamed();
    void describedInWords_data();
    void describedInWords();
    void listOpensFromTheBanner();
    void takingOffAsksFirst_data();
    void takingOffAsksFirst();
};

// A network's sign-in page (or a proxy's error page) answers in place of the
// server: nothing is said of the change, which stays queued, and the replay
// stops as for a server out of reach.
void RefusedTest::notTheServersAnswerKeepsTheChange_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("type");
    const QByteArray page = "<!DOCTYPE html><html><body><form>Wi-Fi şəbəkəsinə daxil olun</form></body></html>";
    QTest::newRow("200 html page") << 200 << page << QByteArray("text/html");
    QTest::newRow("200 html page said to be json") << 200 << page << QByteArray("application/json");
    QTest::newRow("200 json that is no map") << 200 << QByteArray(R"(["ok"])") << QByteArray("application/json");
    QTest::newRow("403 html page") << 403 << page << QByteArray("text/html");
    QTest::newRow("404 plain text") << 404 << QByteArray("Not Found") << QByteArray("text/plain");
    QTest::newRow("502 html page") << 502 << page << QByteArray("text/html");
}

void RefusedTest::notTheServersAnswerKeepsTheChange()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, type);
    fx.server.stop();
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"type", "interest"}, {"amount", 130.6}}));
    await(Api::del(QStringLiteral("/contracts/9")));
    fx.server.restart();
    fx.server.clearRequests();
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"), Reply::raw(status, body, type));
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/9"), Reply::empty(204));
    QSignalSpy refusedSignal(Offline::instance(), &Offline::changeRejected);

    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 1); // the replay stopped at it
    QCOMPARE(ApiFixture::queueLines(), (QStringList {"POST /contracts/5/payments", "DELETE /contracts/9"}));
    QCOMPARE(Offline::pending(), 2);
    QCOMPARE(Offline::refused(), 0);
    QCOMPARE(refusedSignal.count(), 0);
    QVERIFY(!Offline::online());
    QVERIFY(!Offline::syncing());

    // The server itself answers later: both go, in order, the first once.
    // (What answered in its place was not the server: the fake server forgets
    // the keys it saw.)
    fx.server.clearRoutes();
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/9"), Reply::empty(204));
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"), 201, json::parse(R"({"data":{"id":77}})"));
    await(Api::sync());
    QCOMPARE(ApiFixture::queueLines(), QStringList());
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), P("/contracts/5/payments")).size(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/9")).size(), 1);
    QCOMPARE(Offline::refused(), 0);
}

// The server refuses both payments: they leave the queue and stay listed,
// named, through a restart, and are never sent again.
void RefusedTest::refusedChangesAreKeptAndListed()
{
    queueTwoPayments(fx);
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"),
        Reply::json(404, json::parse(R"({"message":"Müqavilə tapılmadı."})")));
    SyncBannerState shell;
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2);
    QCOMPARE(ApiFixture::queueLines(), QStringList());
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(Offline::refused(), 2);
    QVERIFY(Offline::online());
    QVERIFY(shell.bannerShown());
    QVERIFY(shell.bannerAlarm());
    QCOMPARE(shell.bannerText(), QString());
    QCOMPARE(shell.refusedText(), QStringLiteral("2 əməliyyat qəbul edilmədi"));

    const auto check = [] {
        const json::array rows = await(Offline::refusedChanges());
        QCOMPARE(rows.size(), size_t(2));
        const RefusedRow first = RefusedChangesState::describe(rows[0]);
        QCOMPARE(first.title, QStringLiteral("Aylıq ödəniş"));
        QCOMPARE(first.amount, QStringLiteral("220,50 ₼"));
        QCOMPARE(first.subject, QStringLiteral("L-20260393 · Məlikova Aynur Rəşid"));
        QCOMPARE(first.reason, QStringLiteral("Müqavilə tapılmadı."));
        const QDateTime made = QDateTime::fromString(first.madeAt, QStringLiteral("dd.MM.yyyy  HH:mm"));
        QVERIFY2(made.isValid() && qAbs(made.secsTo(QDateTime::currentDateTime())) < 600,
            qPrintable(first.madeAt));
        const RefusedRow second = RefusedChangesState::describe(rows[1]);
        QCOMPARE(second.title, QStringLiteral("Qismən ödəniş"));
        QCOMPARE(second.amount, QStringLiteral("50,00 ₼"));
        QCOMPARE(second.subject, QStringLiteral("L-20260393 · Məlikova Aynur Rəşid"));
    };
    check();

    // A restart: a new Db and Offline on the same file still list them.
    restart();
    QTRY_COMPARE(Offline::refused(), 2);
    QCOMPARE(Offline::pending(), 0);
    check();
    QCOMPARE(shell.refusedText(), QStringLiteral("2 əməliyyat qəbul edilmədi"));

    // Never sent again, by any replay.
    fx.server.clearRequests();
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"), 201, json::parse(R"({"data":{"id":1}})"));
    await(Api::sync());
    Offline::mark(false);
    Offline::mark(true);
    QVERIFY(Waits::quiet(fx.server)); // what coming back online sent at once has come
    QVERIFY(!Offline::syncing());
    QVERIFY(fx.server.requests().isEmpty());
    QCOMPARE(Offline::refused(), 2);
}

void RefusedTest::dismissal()
{
    queueTwoPayments(fx);
    fx.server.stop();
    await(Api::del(QStringLiteral("/contracts/5")));
    fx.server.restart();
    fx.server.reply(QStringLiteral("*"), P("/**"), Reply::json(422, json::parse(R"({"errors":{"amount":["Çox"]}})")));
    await(Api::sync());
    QCOMPARE(Offline::refused(), 3);

    RefusedChangesState list;
    QTRY_VERIFY(!list.loading());
    QCOMPARE(list.rows().size(), 3);
    QCOMPARE(list.rows()[2].title, QStringLiteral("Müqavilənin silinməsi"));
    QCOMPARE(list.rows()[2].reason, QStringLiteral("Çox"));

    // One by one,
    const qint64 second = list.rows()[1].id;
    list.dismiss(second);
    QTRY_COMPARE(Offline::refused(), 2);
    QTRY_COMPARE(list.rows().size(), 2);
    QCOMPARE(list.rows()[1].title, QStringLiteral("Müqavilənin silinməsi"));
    restart();
    QTRY_COMPARE(Offline::refused(), 2);

    // or all at once.
    RefusedChangesState again;
    QTRY_COMPARE(again.rows().size(), 2);
    again.dismissAll();
    QTRY_COMPARE(Offline::refused(), 0);
    QTRY_COMPARE(again.rows().size(), 0);
    SyncBannerState shell;
    QVERIFY(!shell.bannerShown());
    QCOMPARE(shell.refusedText(), QString());
    QCOMPARE(await(Db::refusedChanges(QStringLiteral("4"))).size(), size_t(0));
}

// Another user who signs in on this computer sees none of them; the user's
// own are there again at the next sign-in.
void RefusedTest::refusedChangesAreTheUsersOwn()
{
    queueTwoPayments(fx);
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"),
        Reply::json(422, json::parse(R"({"message":"Yox"})")));
    await(Api::sync());
    QCOMPARE(Offline::refused(), 2);
    await(Api::logout());
    QTRY_COMPARE(Offline::refused(), 0);
    json::object other = ApiFixture::user(true, true);
    other["id"] = 1;
    fx.signIn(other, QStringLiteral("tok-owner"));
    QTRY_COMPARE(Offline::pending(), 0);
    QCOMPARE(Offline::refused(), 0);
    QVERIFY(await(Offline::refusedChanges()).empty());
    RefusedChangesState list;
    list.dismissAll(); // of the owner: none of the cashier's go
    // Read after the dismissal on the database's one thread: it has run.
    QVERIFY(await(Offline::refusedChanges()).empty());
    await(Api::logout());
    fx.signIn(ApiFixture::user());
    QTRY_COMPARE(Offline::refused(), 2);
}

// A change is named by the form that makes it: the customer a receipt is
// for, the name typed for a new customer, the contract a payment is for
// (whose page was never cached); the words are kept with it, so that after a
// restart the contract page's waiting list and the server's refusal list it
// so.
void RefusedTest::formsNameTheirChanges()
{
    fx.server.stop();
    DepositReceiptState receipt;
    receipt.classBegin();
    receipt.setCustomerId(31);
    receipt.setCustomerName(QStringLiteral("Məlikova Aynur"));
    receipt.componentComplete();
    receipt.setAmount(QStringLiteral("5"));
    receipt.save(true);
    QTRY_COMPARE(Offline::pending(), 1);
    CustomerCreateState customer;
    customer.start();
    customer.setField(QStringLiteral("first_name"), QStringLiteral("Nigar"));
    customer.setField(QStringLiteral("last_name"), QStringLiteral("Əliyeva"));
    customer.setField(QStringLiteral("fin"), QStringLiteral("5ABC123"));
    QVERIFY(await(customer.saveTask()));
    QCOMPARE(Offline::pending(), 2);
    {
        PaymentAcceptState page;
        page.setContract(*Json::parse(contract5).as_object().if_contains("data"));
        page.setContractId(5);
        page.setTypeIndex(1);
        page.setAmount(QStringLiteral("50"));
        QVERIFY(await(page.send()));
    }
    QCOMPARE(Offline::pending(), 3);
    QVERIFY(!await(Offline::readCache(QStringLiteral("/contracts/5"))));

    restart();
    const json::array waiting = await(Offline::waitingForContract(5));
    QCOMPARE(waiting.size(), size_t(1));
    QVERIFY2(ContractWaitingState::lineOf(waiting[0]).startsWith(QStringLiteral("Gözləyir: Qismən ödəniş 50,00 ₼ · ")),
        qPrintable(ContractWaitingState::lineOf(waiting[0])));
    QVERIFY(ContractWaitingState::movesMoney(waiting[0]));

    fx.server.restart();
    fx.server.reply(QStringLiteral("*"), P("/**"), Reply::json(422, json::parse(R"({"message":"Yox"})")));
    await(Api::sync());
    const json::array rows = await(Offline::refusedChanges());
    QCOMPARE(rows.size(), size_t(3));
    const RefusedRow paid = RefusedChangesState::describe(rows[0]);
    QCOMPARE(paid.title, QStringLiteral("Depozitə qəbul"));
    QCOMPARE(paid.amount, QStringLiteral("5,00 ₼"));
    QCOMPARE(paid.subject, QStringLiteral("Məlikova Aynur"));
    const RefusedRow made = RefusedChangesState::describe(rows[1]);
    QCOMPARE(made.title, QStringLiteral("Yeni müştəri"));
    QCOMPARE(made.amount, QString());
    QCOMPARE(made.subject, QStringLiteral("Əliyeva Nigar"));
    const RefusedRow payment = RefusedChangesState::describe(rows[2]);
    QCOMPARE(payment.title, QStringLiteral("Qismən ödəniş"));
    QCOMPARE(payment.amount, QStringLiteral("50,00 ₼"));
    QCOMPARE(payment.subject, QStringLiteral("L-20260393 · Məlikova Aynur Rəşid"));
}

// The rows an earlier version queued carry no words of their own, only what
// they were about (the contract and the customer), or nothing: after a
// restart they are still named, by what they did, on the contract page and
// in the refusal list.
void RefusedTest::olderRowsAreStillNamed()
{
    const auto older = [](const char *path, const char *body, std::optional<json::object> about) {
        QueuedChange c;
        c.method = QStringLiteral("POST");
        c.path = QLatin1String(path);
        c.body = Json::parse(body);
        c.owner = QStringLiteral("4");
        c.queuedAt = QStringLiteral("2026-12-17T18:50:41.000");
        c.about = std::move(about);
        await(Db::enqueue(c));
    };
    older("/contracts/5/payments", R"({"type":"interest","amount":220.5})",
        json::object {{"contract", "L-20260393"}, {"customer", "Məlikova Aynur Rəşid"}});
    older("/contracts/5/extend", R"({"months":1,"fee":15})", std::nullopt);
    older("/deposits", R"({"customer_id":31,"direction":"out","amount":1000})",
        json::object {{"customer", "Məlikova Aynur"}});

    restart();
    QStringList lines;
    bool money = true;
    for (const json::value &change : await(Offline::waitingForContract(5))) {
        lines.append(ContractWaitingState::lineOf(change));
        money = money && ContractWaitingState::movesMoney(change);
    }
    QCOMPARE(lines,
        (QStringList {QStringLiteral("Gözləyir: Aylıq ödəniş 220,50 ₼ · 17.12 18:50"),
            QStringLiteral("Gözləyir: Müqavilənin uzadılması 15,00 ₼ · 17.12 18:50")}));
    QVERIFY(money);

    fx.server.reply(QStringLiteral("*"), P("/**"), Reply::json(422, json::parse(R"({"message":"Yox"})")));
    await(Api::sync());
    const json::array rows = await(Offline::refusedChanges());
    QCOMPARE(rows.size(), size_t(3));
    const RefusedRow paid = RefusedChangesState::describe(rows[0]);
    QCOMPARE(paid.title, QStringLiteral("Aylıq ödəniş"));
    QCOMPARE(paid.amount, QStringLiteral("220,50 ₼"));
    QCOMPARE(paid.subject, QStringLiteral("L-20260393 · Məlikova Aynur Rəşid"));
    const RefusedRow extended = RefusedChangesState::describe(rows[1]);
    QCOMPARE(extended.title, QStringLiteral("Müqavilənin uzadılması"));
    QCOMPARE(extended.amount, QStringLiteral("15,00 ₼"));
    QCOMPARE(extended.subject, QString());
    const RefusedRow out = RefusedChangesState::describe(rows[2]);
    QCOMPARE(out.title, QStringLiteral("Depozitdən qaytarma"));
    QCOMPARE(out.amount, QStringLiteral("1 000,00 ₼"));
    QCOMPARE(out.subject, QStringLiteral("Məlikova Aynur"));
}

void RefusedTest::describedInWords_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("subject");
    QTest::newRow("full close") << R"({"method":"POST","path":"/contracts/5/payments","body":{"type":"full","amount":1234.5},"about":{"contract":"L-7"}})"
                                << "Tam bağlama" << "1 234,50 ₼" << "L-7";
    QTest::newRow("deposit paid out") << R"({"method":"POST","path":"/deposits","body":{"customer_id":3,"direction":"out","amount":1000},"about":{"customer":"Məlikova Aynur"}})"
                                      << "Depozitdən qaytarma" << "1 000,00 ₼" << "Məlikova Aynur";
    QTest::newRow("deposit received") << R"({"method":"POST","path":"/deposits","body":{"direction":"in","amount":5}})"
                                      << "Depozitə qəbul" << "5,00 ₼" << "";
    QTest::newRow("personal account") << R"({"method":"POST","path":"/personal","body":{"direction":"out","amount":7}})"
                                      << "Şəxsi hesabdan qaytarma" << "7,00 ₼" << "";
    QTest::newRow("new customer") << R"({"method":"POST","path":"/customers","body":{"first_name":"Aysel"},"about":{"customer":"Quliyeva Aysel"}})"
                                  << "Yeni müştəri" << "" << "Quliyeva Aysel";
    QTest::newRow("customer edited") << R"({"method":"PUT","path":"/customers/3","body":{"phone":"050"}})"
                                     << "Müştəri məlumatlarının dəyişdirilməsi" << "" << "";
    QTest::newRow("payment cancelled") << R"({"method":"DELETE","path":"/contracts/5/payments/9"})"
                                       << "Ödənişin ləğvi" << "" << "";
    QTest::newRow("new contract") << R"({"method":"POST","path":"/contracts","body":{"credit_amount":800}})"
                                  << "Yeni müqavilə" << "800,00 ₼" << "";
    QTest::newRow("auction") << R"({"method":"POST","path":"/contracts/5/auction","body":{"sale_amount":90}})"
                             << "Hərraca çıxarılma" << "90,00 ₼" << "";
    QTest::newRow("cash out") << R"({"method":"POST","path":"/cash/movements","body":{"direction":"out","amount":12}})"
                              << "Kassadan məxaric" << "12,00 ₼" << "";
    QTest::newRow("expense") << R"({"method":"POST","path":"/expenses","body":{"amount":3.5}})"
                             << "Xərc" << "3,50 ₼" << "";
    QTest::newRow("anything else") << R"({"method":"PATCH","path":"/unknown/1","body":{}})"
                                   << "Dəyişiklik" << "" << "";
    // A change that names its words is listed in them, whatever its path and body say.
    QTest::newRow("named") << R"({"method":"POST","path":"/contracts/5/payments","body":{"type":"full","amount":1},"about":{"kind":"takes_money","title":"Aylıq ödəniş","amount":204.77,"contract":"L-7","customer":"Məlikova Aynur"}})"
                           << "Aylıq ödəniş" << "204,77 ₼" << "L-7 · Məlikova Aynur";
    QTest::newRow("named without an amount") << R"({"method":"POST","path":"/expenses","body":{"amount":3.5},"about":{"title":"Xərc"}})"
                                             << "Xərc" << "" << "";
}

void RefusedTest::describedInWords()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(QString, subject);
    const RefusedRow row = RefusedChangesState::describe(Json::parse(change));
    QCOMPARE(row.title, title);
    QCOMPARE(row.amount, amount);
    QCOMPARE(row.subject, subject);
}

// The banner counts them and its "Bax" opens the list, which names each and
// takes them off one by one; no QML warning on the way.
void RefusedTest::listOpensFromTheBanner()
{
    queueTwoPayments(fx);
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"),
        Reply::json(404, json::parse(R"({"message":"Müqavilə tapılmadı."})")));
    await(Api::sync());
    QCOMPARE(Offline::refused(), 2);

    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { SyncBanner { width: 900 } }"), 900, 700));
    QQuickItem *line = Ui::item(h.window(), QStringLiteral("syncBannerRefusedText"));
    QTRY_VERIFY(line && line->isVisible());
    QCOMPARE(Ui::text(line), QStringLiteral("2 əməliyyat qəbul edilmədi"));
    QVERIFY(!Ui::item(h.window(), QStringLiteral("syncBannerText"))->isVisible());
    QQuickItem *show = Ui::item(h.window(), QStringLiteral("refusedShowButton"));
    QVERIFY(show && show->isVisible());
    Ui::click(show);
    QTRY_VERIFY(h.find(QStringLiteral("refusedChangesDialog"))
        && h.find(QStringLiteral("refusedChangesDialog"))->property("opened").toBool());

    QTRY_COMPARE(Ui::item(h.window(), QStringLiteral("refusedRowReason")) != nullptr, true);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("refusedRowReason"))->isVisible());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("refusedRowTitle"))), QStringLiteral("Aylıq ödəniş"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("refusedRowAmount"))), QStringLiteral("220,50 ₼"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("refusedRowSubject"))),
        QStringLiteral("L-20260393 · Məlikova Aynur Rəşid"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("refusedRowReason"))),
        QStringLiteral("Səbəb: Müqavilə tapılmadı."));
    QVERIFY(Ui::item(h.window(), QStringLiteral("refusedDismissAll"))->isVisible());

    Ui::click(Ui::item(h.window(), QStringLiteral("refusedRowDismiss")));
    confirmRemoval(h);
    QTRY_COMPARE(Offline::refused(), 1);
    QTRY_COMPARE(Ui::text(line), QStringLiteral("1 əməliyyat qəbul edilmədi"));
    QTRY_COMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("refusedRowTitle"))), QStringLiteral("Qismən ödəniş"));

    // Closing the list keeps the rest.
    Ui::click(Ui::item(h.window(), QStringLiteral("refusedClose")));
    QTRY_VERIFY(!h.find(QStringLiteral("refusedChangesDialog")));
    QCOMPARE(Offline::refused(), 1);
    VERIFY_NO_QML_WARNINGS(h);

    // The last one taken off closes the list and the banner goes (a click
    // while the list still opens can be lost: it is made once it is open).
    Ui::click(show);
    QTRY_VERIFY(h.find(QStringLiteral("refusedChangesDialog"))
        && h.find(QStringLiteral("refusedChangesDialog"))->property("opened").toBool());
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("refusedRowDismiss")));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("refusedRowDismiss"))->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("refusedRowDismiss")));
    confirmRemoval(h);
    QTRY_COMPARE(Offline::refused(), 0);
    QTRY_VERIFY(!h.find(QStringLiteral("refusedChangesDialog")));
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("syncBanner"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// Each row's "×" and "Hamısını çıxar" take the only record of a change
// away: they ask first, naming what goes; only "Çıxar" takes it off.
void RefusedTest::takingOffAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("question");
    const QString one = QStringLiteral("Aylıq ödəniş 220,50 ₼ (L-20260393 · Məlikova Aynur Rəşid) siyahıdan çıxarılacaq "
                                       "və onun heç bir qeydi qalmayacaq. Server onu qəbul etməyib: lazımdırsa, "
                                       "əməliyyatı yenidən edin.");
    const QString all = QStringLiteral("Qəbul edilməyən 2 əməliyyatın hamısı siyahıdan çıxarılacaq və onların heç bir "
                                       "qeydi qalmayacaq. Server onları qəbul etməyib: lazım olanları yenidən edin.");
    QTest::newRow("× kept") << "refusedRowDismiss" << false << 2 << one;
    QTest::newRow("× taken off") << "refusedRowDismiss" << true << 1 << one;
    QTest::newRow("all kept") << "refusedDismissAll" << false << 2 << all;
    QTest::newRow("all taken off") << "refusedDismissAll" << true << 0 << all;
}

void RefusedTest::takingOffAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, confirm);
    QFETCH(int, left);
    QFETCH(QString, question);
    queueTwoPayments(fx);
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"),
        Reply::json(422, json::parse(R"({"message":"Yox"})")));
    await(Api::sync());
    QCOMPARE(Offline::refused(), 2);

    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { SyncBanner { width: 900 } }"), 900, 700));
    Ui::click(Ui::item(h.window(), QStringLiteral("refusedShowButton")));
    QTRY_VERIFY(h.find(QStringLiteral("refusedChangesDialog"))
        && h.find(QStringLiteral("refusedChangesDialog"))->property("opened").toBool());
    QTRY_VERIFY(Ui::item(h.window(), button) && Ui::item(h.window(), button)->isVisible());
    Ui::click(Ui::item(h.window(), button));
    QVERIFY(removalQuestion(h));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("deleteQuestion"))), question);
    // Nothing went on the first click: neither off the list nor off the disk
    // (the database answers in the order asked).
    QPointer<RefusedChangesState> list = qobject_cast<RefusedChangesState *>(h.find(QStringLiteral("refusedState")));
    QVERIFY(list);
    QCOMPARE(list->rows().size(), 2);
    QCOMPARE(await(Offline::refusedChanges()).size(), size_t(2));

    Ui::click(Ui::item(h.window(), confirm ? QStringLiteral("deleteConfirm") : QStringLiteral("deleteCancel")));
    QTRY_VERIFY(!h.find(QStringLiteral("refusedRemoveQuestion"))
        || !h.find(QStringLiteral("refusedRemoveQuestion"))->property("visible").toBool());
    QTRY_COMPARE(Offline::refused(), left);
    QCOMPARE(await(Offline::refusedChanges()).size(), size_t(left));
    // The last one gone closes the list.
    if (left > 0)
        QCOMPARE(list->rows().size(), left);
    else
        QTRY_VERIFY(!h.find(QStringLiteral("refusedChangesDialog")));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(RefusedTest)
#include "tst_refused.moc"
