// The demo server keeps customers as the customer screens need them: the list
// with its search, one customer with their contracts, creation and update;
// the screens' state classes go through a customer's whole way against it.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "offline.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "customer_create_state.h"
#include "customer_detail_state.h"
#include "page_record.h"
#include "customers_state.h"
#include "test_env.h"
#include "session.h"

namespace {

// One reply cut down to what the tests check. `status` stays 0 when no HTTP response came back,
// and `body` is null when the reply was empty.
struct Answer
{
    int status = 0;
    json::value body;
};

// Sends one request outside the app's own request layer and waits for it in a nested event loop,
// so objects of this thread keep working meanwhile. An empty token or branch leaves its header out
// altogether, which is how the tests ask without a sign-in or for every branch. There is no
// timeout here.
Answer call(const QString &method, const QString &url, const QByteArray &token = {}, const QByteArray &body = {},
    const QByteArray &branchId = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    if (!branchId.isEmpty())
        req.setRawHeader("X-Branch-Id", branchId);
    QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
    QEventLoop loop;
    // Connected before the loop starts: a quit() that comes before exec() is lost, and the wait
    // would not end.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    // Without an HTTP response the attribute is an invalid QVariant, which reads as 0, so a failed
    // connection shows up as a wrong status.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray raw = reply->readAll();
    // An empty body is not handed to the parser; the null value it becomes gives an empty list in
    // names().
    a.body = raw.isEmpty() ? json::value() : Json::parse(raw);
    // The reply belongs to the local manager and goes with it, so status and body are copied out
    // before the return.
    reply->deleteLater();
    return a;
}

// Gets a session token for requests made with call(), apart from the sign-in that Api keeps for
// the screens. The status is not checked here; the caller's next request shows whether the token
// works.
QByteArray login(const QString &base, const char *email)
{
    const Answer a = call(QStringLiteral("POST"), base + QStringLiteral("/login"), {},
        Json::writeUtf8(json::object {{"email", email}, {"password", "demo1234"}}));
    return Json::text(a.body, "token").toUtf8();
}

// The full names in the order the server listed them. An answer without a "data" array gives an
// empty list too, so a count of 0 means something only beside a check of the status.
QStringList names(const Answer &a)
{
    QStringList out;
    if (const json::value *data = Json::get(a.body, "data"); data && data->is_array())
        for (const auto &c : data->as_array())
            out << Json::text(c, "full_name");
    return out;
}

QString rowTitle(CustomersState &s, int row)
{
    return s.rows()->data(s.rows()->index(row), CustomerRows::TitleRole).toString();
}

} // namespace

// The tests share one server and run in the order declared. The list test counts the seeded
// customers, and the later ones add their own, so a test that writes belongs after it, and its
// additions shift the counts that follow.
class DemoCustomersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listByBranchAndSearch_data();
    void listByBranchAndSearch();
    void oneCustomerWithContracts();
    void refusedWrites();
    void createListCardEditThroughTheScreens();
    void finNamesOnePerson();
    void newCustomersCountedHoweverTheyArrive();

private:
    // Besides answering requests, it lets the tests read its records directly through collection()
    // and find().
    DemoServer m_server;
    // Kept for the whole run, also across the stop and restart in the last test, so the server has
    // to come back at the same address.
    QString m_base;
};

void DemoCustomersTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_base = m_server.http().baseUrl();
}

void DemoCustomersTest::listByBranchAndSearch_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("branch");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QStringList>("found"); // empty: only the count below is checked
    QTest::addColumn<int>("count");
    // The 12 seeded customers are the 4 of branch 2 and the 8 of the cashier's branch in the rows
    // below. A customer added to the seed changes these counts.
    QTest::newRow("owner, all branches") << "owner@varnel.az" << QByteArray() << "" << QStringList {} << 12;
    QTest::newRow("owner, Gəncə") << "owner@varnel.az" << QByteArray("2") << "" << QStringList {} << 4;
    QTest::newRow("cashier sees own branch whatever the header")
        << "cashier@varnel.az" << QByteArray("2") << "" << QStringList {} << 8;
    QTest::newRow("name, other case") << "owner@varnel.az" << QByteArray() << "KƏRİMOV"
                                      << QStringList {"Kərimov Murad Elçin oğlu"} << 1;
    QTest::newRow("FİN") << "owner@varnel.az" << QByteArray() << "a4k1p8q" << QStringList {"Kərimov Murad Elçin oğlu"}
                         << 1;
    QTest::newRow("phone without blanks")
        << "owner@varnel.az" << QByteArray() << "503014561" << QStringList {"Kərimov Murad Elçin oğlu"} << 1;
    QTest::newRow("nothing") << "owner@varnel.az" << QByteArray() << "zzzz" << QStringList {} << 0;
    // İ, I, ı and i are one letter, typed or stored.
    QTest::newRow("QIZI as qızı") << "owner@varnel.az" << QByteArray() << "QIZI" << QStringList {} << 6;
    QTest::newRow("qızı") << "owner@varnel.az" << QByteArray() << "qızı" << QStringList {} << 6;
    QTest::newRow("qizi") << "owner@varnel.az" << QByteArray() << "qizi" << QStringList {} << 6;
    QTest::newRow("ılqar finds Ilqar") << "owner@varnel.az" << QByteArray() << "ılqar"
                                       << QStringList {"Cəfərova Səma Ilqar qızı"} << 1;
    QTest::newRow("İLQAR finds Ilqar") << "owner@varnel.az" << QByteArray() << "İLQAR"
                                       << QStringList {"Cəfərova Səma Ilqar qızı"} << 1;
    QTest::newRow("QASIMOV finds Qasımov")
        << "owner@varnel.az" << QByteArray() << "QASIMOV" << QStringList {"Qasımov Elşən Rasim oğlu"} << 1;
    // A phone as staff type it.
    for (const char *typed : {"050 311 45 61", "0503114561", "+994 50 311 45 61", "(050) 311-45-61", "311 45 61"})
        QTest::addRow("phone %s", typed) << "owner@varnel.az" << QByteArray() << typed
                                         << QStringList {"Rüstəmov Fərid Samir oğlu"} << 1;
    // The owner finds one customer by this number in the rows above; the cashier's search stays
    // inside their own branch.
    QTest::newRow("phone of another branch")
        << "cashier@varnel.az" << QByteArray() << "050 311 45 61" << QStringList {} << 0;
}

void DemoCustomersTest::listByBranchAndSearch()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, branch);
    QFETCH(QString, q);
    QFETCH(QStringList, found);
    QFETCH(int, count);
    const QByteArray token = login(m_base, email.toUtf8().constData());
    // The encoding matters for a phone typed as "+994 50 …", whose plus could otherwise be read as
    // a blank, and for letters such as Ə. Without a search the address has no "?" part at all.
    const QString url = m_base + QStringLiteral("/customers")
        + (q.isEmpty() ? QString() : QStringLiteral("?q=") + QString::fromLatin1(QUrl::toPercentEncoding(q)));
    const Answer a = call(QStringLiteral("GET"), url, token, {}, branch);
    QCOMPARE(a.status, 200);
    QCOMPARE(names(a).size(), count);
    if (!found.isEmpty())
        QCOMPARE(names(a), found);
    for (const auto &c : Json::get(a.body, "data")->as_array()) {
        QVERIFY(Json::get(c, "id")->is_int64());
        QVERIFY(Json::get(c, "contracts_count")->is_int64());
        // Any kind of number will do, so a debt of 0 passes whether it is written 0 or 0.0.
        QVERIFY(Json::get(c, "active_debt")->is_number());
        QVERIFY(!Json::get(c, "contracts")); // only a single customer carries them
    }
    // The global search's customers by name, FİN and phone: the same people.
    if (!q.isEmpty()) {
        // "&fields" can be appended only because a non-empty `q` has already put "?q=" into the
        // address.
        const Answer global
            = call(QStringLiteral("GET"), url + QStringLiteral("&fields=name,fin,phone,number,act"), token, {}, branch);
        QCOMPARE(global.status, 200);
        QStringList listed = names(a), searched = names(global);
        // Both lists are sorted because the two searches have to find the same people, not in the
        // same order.
        listed.sort();
        searched.sort();
        QCOMPARE(searched, listed);
    }
}

void DemoCustomersTest::oneCustomerWithContracts()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    // A contract number leads to its customer.
    const Answer list = call(QStringLiteral("GET"), m_base + QStringLiteral("/contracts"), token);
    // A reference into `list`, which therefore has to stay a named value until the end of the
    // test.
    const json::value &contract = Json::get(list.body, "data")->as_array().at(0);
    const qint64 customerId = *Json::integer(contract, "customer_id");
    // The number is sent in lower case, so the search must find it whatever its case. The check is
    // for containing the name, as the same text may match other customers too.
    const Answer byNumber = call(QStringLiteral("GET"),
        m_base + QStringLiteral("/customers?q=") + Json::text(contract, "number").toLower(), token);
    QVERIFY(names(byNumber).contains(Json::text(*Json::get(contract, "customer"), "full_name")));

    const Answer one = call(QStringLiteral("GET"), m_base + QStringLiteral("/customers/%1").arg(customerId), token);
    QCOMPARE(one.status, 200);
    const json::value &c = *Json::get(one.body, "data");
    const json::array &contracts = Json::get(c, "contracts")->as_array();
    QCOMPARE(qint64(contracts.size()), *Json::integer(c, "contracts_count"));
    // Without a contract the loop below would check nothing and the debt would compare 0 with 0.
    QVERIFY(!contracts.empty());
    double open = 0;
    for (const auto &k : contracts) {
        QCOMPARE(Json::integer(k, "customer_id"), customerId);
        for (const char *key : {"id", "number", "status", "credit_amount", "current_debt", "overdue_days"})
            QVERIFY2(Json::get(k, key), key);
        const QString status = Json::text(k, "status");
        // Only these three statuses add to the active debt; a contract in another status is listed
        // with the customer but its debt is left out.
        if (status == QLatin1String("active") || status == QLatin1String("overdue")
            || status == QLatin1String("extended"))
            open += *Json::number(k, "current_debt");
    }
    // Rounded to cents because sums of doubles drift: 0.1 + 0.2 gives 0.30000000000000004, which
    // times 100, rounded and divided by 100 is 0.3 again.
    QCOMPARE(*Json::number(c, "active_debt"), std::round(open * 100) / 100);

    // Customer 12 is known by its seeded id, so reordering the seed would break this check.
    const Answer blacklisted = call(QStringLiteral("GET"), m_base + QStringLiteral("/customers/12"), token);
    QVERIFY(Json::isTrue(*Json::get(blacklisted.body, "data"), "is_blacklisted"));
    QCOMPARE(Json::text(*Json::get(blacklisted.body, "data"), "blacklist_reason"), QStringLiteral("Saxta sənəd"));
}

void DemoCustomersTest::refusedWrites()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    // A first name of blanks counts as missing. The last name is filled in, so the error must
    // stand under "first_name".
    const Answer noName = call(QStringLiteral("POST"), m_base + QStringLiteral("/customers"), token,
        Json::writeUtf8(json::object {{"first_name", "  "}, {"last_name", "X"}}));
    QCOMPARE(noName.status, 422);
    QVERIFY(Json::get(*Json::get(noName.body, "errors"), "first_name"));
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/customers/9999"), token).status, 404);
    // The body is a valid one, so the 404 comes from the unknown id and not from the check of the
    // fields.
    QCOMPARE(call(QStringLiteral("PUT"), m_base + QStringLiteral("/customers/9999"), token,
                 Json::writeUtf8(json::object {{"first_name", "A"}, {"last_name", "B"}}))
                 .status,
        404);
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/customers")).status, 401);
}

void DemoCustomersTest::createListCardEditThroughTheScreens()
{
    QmlHarness::useServer(m_server.http());
    TestEnv::restartRequestLayer();
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    // The branch is shared state that the form and the list pick up without being given it; the
    // last line of the test clears it for the tests that follow.
    Session::setBranchId(2);

    // The form creates the customer in the frame's branch.
    CustomerCreateState form;
    form.start();
    // The branch choice arrives some time after start(), so the fields are filled only once it is
    // there.
    QTRY_VERIFY(form.branchChoice());
    // The blanks around the surname must be gone when the list shows "Yusifova Lalə" below.
    form.setField(QStringLiteral("last_name"), QStringLiteral(" Yusifova "));
    form.setField(QStringLiteral("first_name"), QStringLiteral("Lalə"));
    form.setField(QStringLiteral("phone"), QStringLiteral("+994 50 777 00 11"));
    // The further phones are a list apart from the "phone" field and start empty, so a row is
    // added before row 0 can be set.
    form.phones()->add();
    form.phones()->setText(0, QStringLiteral("012 444 55 66"));
    form.setIssueDate(QStringLiteral("2014-05-20"));
    form.images()->append(PickedImage {QByteArray("\xFF\xD8photo"), QStringLiteral("p.jpg")});
    // The spy is attached before the save starts, or the signal could be missed.
    QSignalSpy saved(&form, &CustomerCreateState::saved);
    await(form.saveTask());
    QCOMPARE(saved.count(), 1);

    // It heads the list of its branch and is found by its name.
    CustomersState list;
    QTRY_COMPARE(list.phase(), CustomersState::Shown);
    // The 4 seeded customers of branch 2 and the one just saved.
    QCOMPARE(list.rows()->count(), 5);
    QCOMPARE(rowTitle(list, 0), QStringLiteral("Yusifova Lalə"));
    list.setSearch(QStringLiteral("lalə"));
    list.reload();
    QTRY_COMPARE(list.phase(), CustomersState::Shown);
    QCOMPARE(list.rows()->count(), 1);

    // Its card loads it, with its image.
    QSignalSpy opened(&list, &CustomersState::openCustomer);
    list.open(0);
    CustomerDetailState card;
    // The card is given the record the list's signal carries, the way one screen hands a customer
    // to the next.
    card.setCustomer(opened.at(0).at(0).value<PageRecord>());
    QTRY_COMPARE(card.phase(), CustomerDetailState::Shown);
    const qint64 id = *card.id();
    QCOMPARE(await(Api::listAttachments(QStringLiteral("customer"), id)).size(), size_t(1));
    QCOMPARE(card.contractCountText(), QStringLiteral("0"));
    QVERIFY(card.contracts().isEmpty());
    // Rows are read by position: 2 is the phone and, further down, 0 is the full name. A row put
    // in before them moves both.
    QCOMPARE(card.identityRows().at(2).value,
        QStringLiteral("+994 50 777 00 11"));

    // The edit: the form opens with the stored record and saves the change.
    QSignalSpy edit(&card, &CustomerDetailState::openEdit);
    await(card.editTask());
    CustomerCreateState editor;
    // Given before start(), the record turns the same form class from creating into editing.
    editor.setCustomer(edit.at(0).at(0).value<PageRecord>());
    editor.start();
    // Only the further number is in this list; the main phone stays in its own field.
    QCOMPARE(editor.phones()->texts(), QStringList {"012 444 55 66"});
    QCOMPARE(editor.issueDate(), QStringLiteral("2014-05-20"));
    editor.setField(QStringLiteral("middle_name"), QStringLiteral("Rauf qızı"));
    editor.setNotifyEnabled(false);
    await(editor.saveTask());
    // The card follows the change by itself.
    QTRY_COMPARE(card.identityRows().at(0).value,
        QStringLiteral("Yusifova Lalə Rauf qızı"));
    // Waits until the card's reload has ended, so that the phase and title checked next are its
    // final ones.
    QTRY_VERIFY(!card.loading());
    QCOMPARE(card.phase(), CustomerDetailState::Shown);
    QCOMPARE(card.title(), QStringLiteral("Yusifova Lalə")); // the card keeps the listed name
    // Read from the server itself with a separate sign-in and no branch header: the edit is
    // stored, not just shown, and the customer is still in branch 2.
    const Answer stored = call(
        QStringLiteral("GET"), m_base + QStringLiteral("/customers/%1").arg(id), login(m_base, "owner@varnel.az"));
    const json::value &c = *Json::get(stored.body, "data");
    QCOMPARE(Json::integer(c, "branch_id"), 2);
    QCOMPARE(c.at("notify_enabled").as_bool(), false);
    Session::setBranchId(std::nullopt);
}

void DemoCustomersTest::finNamesOnePerson()
{
    // No two customers share a FİN, told apart by neither case nor blanks.
    QSet<QString> fins;
    // Customers without a FİN are passed over, so several of them do not count as duplicates. The
    // records include the one made by the test before.
    for (const auto &c : m_server.collection("customers"))
        if (const QString fin = Json::text(c, "fin").trimmed().toUpper(); !fin.isEmpty()) {
            QVERIFY2(!fins.contains(fin), qPrintable(fin));
            fins.insert(fin);
        }
    const QByteArray token = login(m_base, "owner@varnel.az");
    // The name is the same in every request and is that of the customer who holds G13K3P8, so the
    // FİN alone decides between refusal and success.
    const auto send = [&](const char *method, const QString &path, const char *fin) {
        return call(QString::fromLatin1(method), m_base + path, token,
            Json::writeUtf8(json::object {{"first_name", "Könül"}, {"last_name", "Əsgərova"}, {"fin", fin}}), "2");
    };
    // A check that fails in here leaves only the lambda: the test is marked as failed, but its
    // later steps still run.
    const auto refusedForFin = [](const Answer &a) {
        QCOMPARE(a.status, 422);
        QVERIFY(Json::get(*Json::get(a.body, "errors"), "fin"));
        QVERIFY(Json::text(a.body, "message").contains(QStringLiteral("FİN")));
    };
    const qsizetype before = m_server.collection("customers").size();
    // Əsgərova Könül holds G13K3P8.
    for (const char *fin : {"G13K3P8", " g13k3p8 "})
        refusedForFin(send("POST", QStringLiteral("/customers"), fin));
    // The refused requests left no record behind.
    QCOMPARE(qsizetype(m_server.collection("customers").size()), before);

    const Answer made = send("POST", QStringLiteral("/customers"), "Z99K9P9");
    QCOMPARE(made.status, 201);
    const QString path = QStringLiteral("/customers/%1").arg(*Json::integer(*Json::get(made.body, "data"), "id"));
    // The FİN of another customer is refused in an edit as well, typed in mixed case.
    refusedForFin(send("PUT", path, "g13K3p8"));
    // find() gives the stored object, which is wrapped into a value because Json::text takes one.
    QCOMPARE(Json::text(json::value(*m_server.find("customers", 11)), "fin"), QStringLiteral("G13K3P8"));
    // A customer keeps their own FİN through an edit.
    QCOMPARE(send("PUT", path, "z99k9p9 ").status, 200);
    QCOMPARE(send("PUT", QStringLiteral("/customers/11"), "G13K3P8").status, 200);
}

void DemoCustomersTest::newCustomersCountedHoweverTheyArrive()
{
    // The dashboard's "Yeni müştərilər" counts the customers added this
    // month, none of them with a contract yet: one made online, and one made
    // while the server could not be reached and sent later by the replay.
    ApiFixture fx; // a local database for the queue
    fx.reset();
    QmlHarness::useServer(m_server.http());
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    Session::setBranchId(2);
    const QByteArray token = login(m_base, "owner@varnel.az");
    // Gives -1 when the figure is missing, so that an absent count is not mistaken for 0. An empty
    // branch sends no header and counts every branch.
    const auto newThisMonth = [&](const QByteArray &branch) {
        const Answer a = call(QStringLiteral("GET"), m_base + QStringLiteral("/dashboard"), token, {}, branch);
        return Json::integer(*Json::get(a.body, "data"), "customers_month").value_or(-1);
    };
    // The starting counts are read rather than written down, as the tests before have already
    // added customers to this server.
    const qint64 gence = newThisMonth("2"), everywhere = newThisMonth({});
    const qint64 centre = newThisMonth("1");
    QVERIFY(gence >= 0);

    CustomerCreateState online;
    online.start();
    QTRY_VERIFY(online.branchChoice());
    online.setField(QStringLiteral("last_name"), QStringLiteral("Onlaynova"));
    online.setField(QStringLiteral("first_name"), QStringLiteral("Aynur"));
    QVERIFY(await(online.saveTask()));
    QCOMPARE(newThisMonth("2"), gence + 1);

    // The form is opened and filled while the server still answers; only its save meets the
    // stopped one.
    CustomerCreateState offline;
    offline.start();
    QTRY_VERIFY(offline.branchChoice());
    offline.setField(QStringLiteral("last_name"), QStringLiteral("Oflaynova"));
    offline.setField(QStringLiteral("first_name"), QStringLiteral("Səbinə"));
    m_server.http().stop();
    // The save succeeds without the server because the customer goes into the queue, which then
    // holds exactly this one change.
    QVERIFY(await(offline.saveTask()));
    QCOMPARE(Offline::pending(), 1);
    QVERIFY(m_server.http().restart());
    // An empty queue shows only that the change was taken from it; the list read next shows that
    // the customer arrived, and in branch 2.
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(names(call(QStringLiteral("GET"), m_base + QStringLiteral("/customers"), token, {}, "2"))
                .contains(QStringLiteral("Oflaynova Səbinə")));
    QCOMPARE(newThisMonth("2"), gence + 2);
    // Both customers count once in the total of all branches, and branch 1 must not move.
    QCOMPARE(newThisMonth({}), everywhere + 2);
    QCOMPARE(newThisMonth("1"), centre);
    // Clears the shared branch choice, as the screens' test above does.
    Session::setBranchId(std::nullopt);
}

VARNEL_TEST_MAIN(DemoCustomersTest)
#include "tst_demo_customers.moc"
