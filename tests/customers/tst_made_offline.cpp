// A customer made on "Yeni müştəri" while the server cannot be reached: every
// picker of customers offers him (the receipt forms, the new contract, the
// global search), the changes made for him carry his temporary id, and the
// replay sends him first and them with the id the server gave him; an edit
// made offline shows in the customer list as it does on his card.
#include <QQuickItem>
#include <QtTest>

#include "account_receipt_state.h"
#include "api.h"
#include "api_fixture.h"
#include "contract_create_state.h"
#include "customer_fixtures.h"
#include "page_record.h"
#include "customer_rows.h"
#include "customers_state.h"
#include "db.h"
#include "global_search_state.h"
#include "offline.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"

using namespace CustomerFixtures;

namespace {

QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

const char *customers = R"({"data":[
  {"id":1,"full_name":"Əhmədova Aysel","fin":"53K0P9Q","phone":"+994 50 300 45 60"},
  {"id":2,"full_name":"Kərimov Murad","phone":"050 111 22 33"}
]})";

// What "Yeni müştəri" sends.
json::object newCustomer()
{
    return json::object {{"first_name", "Kamal"}, {"last_name", "Zəncirov"}, {"middle_name", ""},
        {"fin", "7ZK2M4P"}, {"phone", "+994 55 444 12 12"}, {"phones", json::array {}}};
}

QStringList sentInOrder(const FakeServer &server)
{
    QStringList out;
    for (const RecordedRequest &r : server.requests())
        if (r.method != QLatin1String("GET"))
            out << r.method + QLatin1Char(' ') + r.path;
    return out;
}

// The picker's rows as the user sees them.
QStringList offered(CustomerOptions *options)
{
    QStringList out;
    for (int r = 0; r < options->rowCount(); ++r)
        out << options->data(options->index(r), CustomerOptions::NameRole).toString();
    return out;
}

} // namespace

class MadeOfflineTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The list read online (so that it is cached), or not; then the server
    // is gone and the customer made.
    QString makeOffline(bool listReadBefore)
    {
        fx.server.reply(QStringLiteral("GET"), P("/customers"), 200, Json::parse(customers));
        if (listReadBefore)
            await(Api::get(QStringLiteral("/customers")));
        fx.server.stop();
        const WriteResult made = await(Api::post(QStringLiteral("/customers"), newCustomer()));
        [&] { QVERIFY(made.queued); }();
        return Json::text(*Json::get(made.answer, "data"), "id");
    }

    // The server back, answering the customer's creation with id 57.
    void serverBack()
    {
        fx.server.restart();
        fx.server.clearRequests();
        fx.server.reply(QStringLiteral("GET"), P("/customers"), 200, Json::parse(customers));
        fx.server.reply(QStringLiteral("POST"), P("/customers"), 200,
            json::object {{"data", json::object {{"id", 57}, {"full_name", "Zəncirov Kamal"}}}});
        fx.server.reply(QStringLiteral("POST"), P("/deposits"), 200, json::object {{"data", json::object {}}});
        fx.server.reply(QStringLiteral("POST"), P("/contracts"), 200, json::object {{"data", json::object {{"id", 90}}}});
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        Offline::setSyncHook([] { return Api::sync(); });
        ToastQueue::instance()->resetForTesting();
    }

    void depositForACustomerMadeOffline_data();
    void depositForACustomerMadeOffline();
    void newContractOffersHim();
    void globalSearchFindsHim_data();
    void globalSearchFindsHim();
    void changeSentOnlineBeforeHeIs();
    void listShowsAnOfflineEdit();
};

void MadeOfflineTest::depositForACustomerMadeOffline_data()
{
    QTest::addColumn<bool>("listReadBefore");
    QTest::newRow("the list cached before") << true;
    QTest::newRow("the list never read") << false;
}

// Offline: he is offered in the deposit form's picker ("Zən" finds him) and
// the deposit is kept; back online the replay sends him, then the deposit
// with his server id.
void MadeOfflineTest::depositForACustomerMadeOffline()
{
    QFETCH(bool, listReadBefore);
    const QString tmp = makeOffline(listReadBefore);
    QVERIFY(tmp.startsWith(QLatin1String("tmp")));

    QmlHarness h;
    QObject *root = h.create(QStringLiteral("DepositReceiptScreen { anchors.fill: parent }"), 900, 800);
    QVERIFY(root);
    auto *form = qobject_cast<DepositReceiptState *>(h.find(QStringLiteral("receiptForm")));
    QVERIFY(form);
    QTRY_VERIFY(!form->loadingCustomers());
    QCOMPARE(offered(form->customerOptions()).first(), QStringLiteral("Zəncirov Kamal"));
    QCOMPARE(offered(form->customerOptions()).size(), listReadBefore ? 3 : 1);

    QQuickItem *picker = item(h, "customerPicker");
    QTRY_VERIFY(picker->isVisible());
    picker->forceActiveFocus();
    Ui::type(picker, QStringLiteral("Zən"));
    QCOMPARE(offered(form->customerOptions()), QStringList {QStringLiteral("Zəncirov Kamal")});
    QTRY_VERIFY(item(h, "customerOption") && item(h, "customerOption")->isVisible());
    Ui::click(item(h, "customerOption"));
    QTRY_COMPARE(form->customerId().toString(), tmp);
    Ui::type(item(h, "amountField"), QStringLiteral("250"));
    Ui::click(item(h, "confirmButton"));
    QTRY_COMPARE(Offline::pending(), 2);
    QVERIFY(ToastQueue::instance()->posted().last().text != QStringLiteral("Müştəri seçin"));
    VERIFY_NO_QML_WARNINGS(h);

    serverBack();
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(sentInOrder(fx.server), (QStringList {"POST /api/v1/customers", "POST /api/v1/deposits"}));
    const json::value deposit = fx.server.requests(QStringLiteral("POST"), P("/deposits")).first().json();
    QCOMPARE(Json::integer(deposit, "customer_id"), std::optional<qint64>(57));
    QCOMPARE(Json::text(deposit, "direction"), QStringLiteral("in"));
}

// The new-contract form offers him too; the contract goes after him with
// his server id.
void MadeOfflineTest::newContractOffersHim()
{
    const QString tmp = makeOffline(true);
    ContractCreateState s;
    QTRY_VERIFY(s.phase() != LoadState::Loading && !s.loading());
    s.setCustomerText(QStringLiteral("zəncir"));
    QCOMPARE(offered(s.customerOptions()), QStringList {QStringLiteral("Zəncirov Kamal")});
    s.chooseCustomer(0);
    QVERIFY(s.customerChosen());
    QCOMPARE(s.customerIdValue().toString(), tmp);
    QCOMPARE(s.customerText(), QStringLiteral("Zəncirov Kamal — 7ZK2M4P"));
    QVERIFY(!s.hasOpenContracts());
    // What the form sends names him by his temporary id.
    QCOMPARE(Json::text(s.body(), "customer_id"), tmp);
    await(Api::post(QStringLiteral("/contracts"), s.body()));
    QCOMPARE(Offline::pending(), 2);

    serverBack();
    await(Api::sync());
    QCOMPARE(sentInOrder(fx.server), (QStringList {"POST /api/v1/customers", "POST /api/v1/contracts"}));
    QCOMPARE(Json::integer(fx.server.requests(QStringLiteral("POST"), P("/contracts")).first().json(), "customer_id"),
        std::optional<qint64>(57));
}

void MadeOfflineTest::globalSearchFindsHim_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("name") << "zən" << true;
    QTest::newRow("FİN in small letters") << "7zk2" << true;
    QTest::newRow("phone") << "444 12" << true;
    QTest::newRow("another") << "Kərimov" << false;
}

// The search's requests have no cached answer offline: the customers made
// offline that the text finds are listed, and open as his card does.
void MadeOfflineTest::globalSearchFindsHim()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    makeOffline(true);
    GlobalSearchState s;
    s.setQuery(typed);
    s.run();
    QTRY_VERIFY(s.phase() != LoadState::Loading && !s.loading());
    if (!found) {
        QCOMPARE(s.phase(), LoadState::Failed);
        return;
    }
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.customerCount(), 1);
    SearchHitRows *rows = s.rows();
    QCOMPARE(rows->data(rows->index(1), SearchHitRows::TitleRole).toString(), QStringLiteral("Zəncirov Kamal"));
    QCOMPARE(rows->data(rows->index(1), SearchHitRows::SubtitleRole).toString(),
        QStringLiteral("FİN: 7ZK2M4P · +994 55 444 12 12"));
    PageRecord opened;
    connect(&s, &GlobalSearchState::openCustomer, this, [&](const PageRecord &c) { opened = c; });
    s.open(1);
    QTRY_VERIFY(opened.valid());
    QVERIFY(opened.idValue().typeId() == QMetaType::QString); // his temporary id, as the card reads it
    const std::optional<json::value> record = opened.value();
    QCOMPARE(Json::text(*record, "full_name"), QStringLiteral("Zəncirov Kamal"));
    QVERIFY(Json::get(*record, "_offline"));
}

// A form filled offline for him and sent once the server is back: with his
// server id when the replay has learned it; before that, kept behind his
// creation, never sent with the temporary id.
void MadeOfflineTest::changeSentOnlineBeforeHeIs()
{
    const QString tmp = makeOffline(true);
    const json::object deposit = AccountReceiptState::operation(
        json::value(tmp.toStdString()), QStringLiteral("in"), 40, QString(), QString());

    // The server is back but takes no customer yet: he stays queued.
    serverBack();
    fx.server.reply(QStringLiteral("POST"), P("/customers"), 503, json::object {{"message", "Bir azdan"}});
    await(Api::sync());
    QVERIFY(Offline::online());
    QCOMPARE(Offline::pending(), 1);
    const WriteResult early = await(Api::post(QStringLiteral("/deposits"), deposit));
    QVERIFY(early.queued);
    QCOMPARE(early.message,
        QStringLiteral("Oflayn yaradılmış qeyd hələ serverə göndərilməyib — bu əməliyyat ondan sonra göndəriləcək"));
    QTRY_COMPARE(Offline::pending(), 2);
    QTRY_VERIFY(!Offline::syncing());
    QVERIFY(fx.server.requests(QStringLiteral("POST"), P("/deposits")).isEmpty());

    // Now he is taken: he goes first, the deposit after him with his id.
    fx.server.reply(QStringLiteral("POST"), P("/customers"), 200,
        json::object {{"data", json::object {{"id", 57}}}});
    fx.server.clearRequests();
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(sentInOrder(fx.server), (QStringList {"POST /api/v1/customers", "POST /api/v1/deposits"}));

    // A form still holding his temporary id sends the learned one.
    fx.server.clearRequests();
    const WriteResult late = await(Api::post(QStringLiteral("/deposits"), deposit));
    QVERIFY(!late.queued);
    QCOMPARE(Json::integer(fx.server.requests(QStringLiteral("POST"), P("/deposits")).first().json(), "customer_id"),
        std::optional<qint64>(57));
}

// His phone edited offline: the card shows it (the cached record), and so
// does the customer list at once, from the cached list.
void MadeOfflineTest::listShowsAnOfflineEdit()
{
    fx.server.reply(QStringLiteral("GET"), P("/customers"), 200, Json::parse(customers));
    CustomersState list;
    QTRY_VERIFY(list.phase() == LoadState::Shown && !list.loading());
    const auto subtitle = [&list](int row) {
        return list.rows()->data(list.rows()->index(row), CustomerRows::SubtitleRole).toString();
    };
    QVERIFY2(subtitle(1).contains(QStringLiteral("050 111 22 33")), qPrintable(subtitle(1)));

    fx.server.stop();
    await(Api::put(QStringLiteral("/customers/2"),
        json::object {{"first_name", "Murad"}, {"last_name", "Kərimov"}, {"phone", "050 999 88 77"}}));
    QCOMPARE(Offline::pending(), 1);
    QTRY_VERIFY2(subtitle(1).contains(QStringLiteral("050 999 88 77")), qPrintable(subtitle(1)));
    QVERIFY(!subtitle(1).contains(QStringLiteral("050 111 22 33")));
    QCOMPARE(list.phase(), LoadState::Shown);
}

VARNEL_TEST_MAIN(MadeOfflineTest)
#include "tst_made_offline.moc"
