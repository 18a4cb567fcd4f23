// The local demo server answers like the real one where the program relies on it.
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPdfDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

#include "api.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "test_env.h"

namespace {

// Exercises a local HTTP server through real requests and compares the status codes and JSON
// bodies that come back. The server is started once for the whole class, and its address is shared
// by the tests that work on it; the restart test starts servers of its own, and the last test runs
// the server as a separate process. Requests are sent either by a small blocking helper or by the
// program's own Api client. Changes made to the shared server last, so a contract deleted by one
// test is gone for those that run after it.
struct Answer
{
    int status = 0;
    json::value body;
};

// Sends one request and waits in a local event loop until it has finished, so a test can read the
// result on the next line. A status of 0 means no HTTP answer arrived, because the missing
// attribute converts to 0. An empty reply becomes a JSON null instead of going to the parser. An
// empty token or branchId leaves its header out altogether, which is how a test asks without a
// session or without choosing a branch.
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
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray raw = reply->readAll();
    a.body = raw.isEmpty() ? json::value() : Json::parse(raw);
    reply->deleteLater();
    return a;
}

// Returns the session token, or an empty array when the status is not 200. Since call() drops the
// Authorization header for an empty token, an unnoticed failure here shows up later as a 401 on
// the next guarded request.
QByteArray login(const QString &base, const char *email, const char *password = "demo1234")
{
    const Answer a = call(QStringLiteral("POST"), base + QStringLiteral("/login"), {},
        Json::writeUtf8(json::object {{"email", email}, {"password", password}, {"device_name", "test"}}));
    return a.status == 200 ? Json::text(a.body, "token").toUtf8() : QByteArray();
}

} // namespace

// Qt Test runs the slots in the order they are declared here, not in the order they are defined
// below. contractListInEveryStatus compares the shared server's contracts with those of a fresh
// one, so it has to stay ahead of contractDetailAndDelete, which removes a contract.
class DemoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signInForEveryRole_data();
    void signInForEveryRole();
    void refusedSignIns_data();
    void refusedSignIns();
    void tokenGuardsEverythingElse();
    void signedTokensOutliveARestart();
    void branchesListActiveAndInactive();
    void attachmentsAndApprovalsThroughTheClient();
    void contractListInEveryStatus();
    void contractListByBranch();
    void contractDetailAndDelete();
    void documentsArePdf_data();
    void documentsArePdf();
    void programPrintsItsBaseUrl();

private:
    DemoServer m_server;
    QString m_base;
};

// Runs once before the other slots. When a check fails here Qt Test runs none of the tests, so no
// test works with an empty m_base.
void DemoTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_base = m_server.http().baseUrl();
}

void DemoTest::signInForEveryRole_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("role");
    // The owner flag and the all-branches flag are separate columns because they can differ: admin
    // has the second without the first, while the three roles below it have neither.
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("allBranches");
    QTest::newRow("owner") << "owner@varnel.az"
                           << "owner" << true << true;
    QTest::newRow("admin") << "admin@varnel.az"
                           << "admin" << false << true;
    QTest::newRow("branch manager") << "manager@varnel.az"
                                    << "filial_muduru" << false << false;
    QTest::newRow("cashier") << "cashier@varnel.az"
                             << "cashier" << false << false;
    QTest::newRow("appraiser") << "appraiser@varnel.az"
                               << "appraiser" << false << false;
}

void DemoTest::signInForEveryRole()
{
    QFETCH(QString, email);
    QFETCH(QString, role);
    QFETCH(bool, owner);
    QFETCH(bool, allBranches);
    const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
        Json::writeUtf8(json::object {{"email", email.toStdString()}, {"password", "demo1234"}, {"device_name", "t"}}));
    QCOMPARE(a.status, 200);
    // QVERIFY and QCOMPARE return from the function on failure, so the checks go from the outside
    // in: first the status, then the token, then the fields of the user record.
    QVERIFY(Json::get(a.body, "token")->is_string());
    const json::value &user = *Json::get(a.body, "user");
    QCOMPARE(Json::text(user, "role"), role);
    QVERIFY(Json::get(user, "id")->is_int64());
    QVERIFY(Json::get(*Json::get(user, "branch"), "id")->is_int64());
    QCOMPARE(Json::isTrue(*Json::get(user, "abilities"), "is_owner"), owner);
    QCOMPARE(Json::isTrue(*Json::get(user, "abilities"), "all_branches"), allBranches);
    QVERIFY(Json::get(user, "permissions")->is_object());
    // The user record is sent to the client, so the password must not be among its keys at all,
    // not even empty.
    QVERIFY(!Json::get(user, "password"));
}

void DemoTest::refusedSignIns_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    // Four outcomes are told apart. Bad credentials give 401, whether the account exists or not;
    // an empty field gives 422 with an errors member; and a correct password on an inactive
    // account gives 403.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fieldErrors");
    QTest::newRow("wrong password") << "owner@varnel.az"
                                    << "nope" << 401 << false;
    QTest::newRow("unknown") << "nobody@varnel.az"
                             << "demo1234" << 401 << false;
    QTest::newRow("empty e-mail") << ""
                                  << "demo1234" << 422 << true;
    QTest::newRow("empty password") << "owner@varnel.az"
                                    << "" << 422 << true;
    QTest::newRow("inactive account") << "former@varnel.az"
                                      << "demo1234" << 403 << false;
}

void DemoTest::refusedSignIns()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(bool, fieldErrors);
    const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
        Json::writeUtf8(json::object {{"email", email.toStdString()}, {"password", password.toStdString()}}));
    QCOMPARE(a.status, status);
    QVERIFY(!Json::text(a.body, "message").isEmpty());
    // Compares presence with the expected flag, so it works both ways: a 422 without errors fails,
    // and so does a 401 that carries them.
    QCOMPARE(Json::get(a.body, "errors") != nullptr, fieldErrors);
}

// Follows one token through its life: no token and an invented one are both refused, a fresh one
// is accepted and names its own user, and after logout the same bytes get 401 again.
void DemoTest::tokenGuardsEverythingElse()
{
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me")).status, 401);
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), "1|forged").status, 401);
    const QByteArray token = login(m_base, "cashier@varnel.az");
    QVERIFY(!token.isEmpty());
    const Answer me = call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), token);
    QCOMPARE(me.status, 200);
    QCOMPARE(Json::text(*Json::get(me.body, "data"), "email"), QStringLiteral("cashier@varnel.az"));
    QCOMPARE(call(QStringLiteral("POST"), m_base + QStringLiteral("/logout"), token).status, 200);
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), token).status, 401);
}

// With a session key, a server started again knows the tokens the one
// before it issued, and nothing else: not another key's, not a changed one,
// not one signed out before the restart, and none without a key.
void DemoTest::signedTokensOutliveARestart()
{
    // Both keys are 32 bytes, the same length that sessionKeyFile returns further down, and differ
    // in content.
    const QByteArray key(32, 'k'), otherKey(32, 'o');
    // Declared outside the block so that the token outlives the server that issued it. The closing
    // brace destroys that server before the next one starts, which makes this a restart and not
    // two servers side by side.
    QByteArray token, signedOut;
    {
        DemoServer first;
        first.setSessionKey(key);
        QVERIFY(first.start());
        token = login(first.http().baseUrl(), "cashier@varnel.az");
        signedOut = login(first.http().baseUrl(), "manager@varnel.az");
        // Two separators mean three parts. The row without a signature below depends on this
        // layout, because it cuts the token at the last separator.
        QCOMPARE(token.count('|'), 2);
        QCOMPARE(call(QStringLiteral("POST"), first.http().baseUrl() + QStringLiteral("/logout"), signedOut).status, 200);
    }
    QByteArray changed = token;
    // Swaps the first character for a different one whatever it was: '1' becomes '2', anything
    // else becomes '1'. The length and the signature stay as issued, so the refusal must come from
    // the signature no longer fitting the content.
    changed[0] = changed[0] == '1' ? '2' : '1';
    // Keeps everything before the last separator, so a token of the form a|b|c is sent as a|b.
    QByteArray noSignature = token.left(token.lastIndexOf('|'));
    const struct
    {
        const char *name;
        QByteArray key;
        QByteArray token;
        int status;
    } rows[] = {
        {"same key", key, token, 200},
        {"another key", otherKey, token, 401},
        {"no key", {}, token, 401},
        {"another staff id", key, changed, 401},
        {"without its signature", key, noSignature, 401},
    };
    for (const auto &row : rows) {
        // A new server for each row, so that no row can profit from a session or key that an
        // earlier one left behind.
        DemoServer again;
        // For the row with no key the setter is not called at all, which tests a server that was
        // never given one instead of one given an empty key.
        if (!row.key.isEmpty())
            again.setSessionKey(row.key);
        QVERIFY(again.start());
        const Answer me = call(QStringLiteral("GET"), again.http().baseUrl() + QStringLiteral("/me"), row.token);
        QVERIFY2(me.status == row.status, row.name);
        if (row.status == 200)
            QCOMPARE(Json::text(*Json::get(me.body, "data"), "email"), QStringLiteral("cashier@varnel.az"));
    }
    // A sign-out holds within the process; the client drops a token it signed out.
    DemoServer again;
    again.setSessionKey(key);
    QVERIFY(again.start());
    const QString base = again.http().baseUrl();
    // The 200 before the logout matters: it proves this restarted server accepts the token, so the
    // 401 two lines on can be put down to the sign-out.
    QCOMPARE(call(QStringLiteral("GET"), base + QStringLiteral("/me"), token).status, 200);
    QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/logout"), token).status, 200);
    QCOMPARE(call(QStringLiteral("GET"), base + QStringLiteral("/me"), token).status, 401);

    // The key file: made once, read again, refused when it is not a key.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("session.key"));
    const QByteArray made = DemoServer::sessionKeyFile(path);
    QCOMPARE(made.size(), 32);
    // The second call has to read the file back. If it made a new key each time, tokens would stop
    // working at the next start.
    QCOMPARE(DemoServer::sessionKeyFile(path), made);
    // Masks out the read bits of group and others and expects none of them set. The other
    // permission bits are not looked at.
    QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QFile broken(dir.filePath(QStringLiteral("broken.key")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("short");
    // Closing writes the buffered bytes to disk before sessionKeyFile opens the same path. The
    // file then holds 5 bytes where a key has 32, and the expected result is an empty key.
    broken.close();
    QVERIFY(DemoServer::sessionKeyFile(broken.fileName()).isEmpty());
}

void DemoTest::branchesListActiveAndInactive()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    const Answer a = call(QStringLiteral("GET"), m_base + QStringLiteral("/branches"), token);
    QCOMPARE(a.status, 200);
    const json::array &rows = Json::get(a.body, "data")->as_array();
    QVERIFY(rows.size() >= 3);
    // The conditional below picks which counter to raise, so each row lands in exactly one of
    // them, and a row without a true is_active counts as inactive.
    int active = 0, inactive = 0;
    for (const auto &b : rows) {
        QVERIFY(Json::get(b, "id")->is_int64());
        QVERIFY(!Json::text(b, "name").isEmpty());
        (Json::isTrue(b, "is_active") ? active : inactive)++;
    }
    QVERIFY(active >= 2);
    QVERIFY(inactive >= 1);
    // Compared as optionals, so a missing total fails the test instead of passing for zero.
    QCOMPARE(Json::integer(a.body, "total"), std::optional<qint64>(qint64(rows.size())));
}

void DemoTest::attachmentsAndApprovalsThroughTheClient()
{
    // Points the Api client at this server and restarts its request layer before signing in, so
    // the calls below go through the same code the program uses and not through call().
    QmlHarness::useServer(m_server.http());
    TestEnv::restartRequestLayer();
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    // The two bodies differ so that the download below can tell which picture it got. The text
    // after \xD8 must not begin with a hexadecimal digit, as the compiler would read that digit as
    // part of the escape.
    await(Api::uploadAttachment(QStringLiteral("contract"), 101, QByteArray("\xFF\xD8one"), QStringLiteral("a.jpg")));
    await(Api::uploadAttachment(QStringLiteral("contract"), 101, QByteArray("\xFF\xD8two"), QStringLiteral("b.jpg")));
    json::array list = await(Api::listAttachments(QStringLiteral("contract"), 101));
    QCOMPARE(list.size(), size_t(2));
    // The same id under another type must list nothing: attachments belong to the pair of type and
    // id, not to the id alone.
    QVERIFY(await(Api::listAttachments(QStringLiteral("pledge"), 101)).empty());

    // The listed address serves the image without the session.
    QNetworkAccessManager nam;
    // A plain manager with no Authorization header. Index 1 is expected to be the second upload,
    // so this also checks that the list keeps the order of uploading.
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(Json::text(list[1], "url"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(reply->readAll(), QByteArray("\xFF\xD8two"));
    reply->deleteLater();

    await(Api::deleteAttachment(*Json::integer(list[0], "id")));
    QCOMPARE(await(Api::listAttachments(QStringLiteral("contract"), 101)).size(), size_t(1));

    const json::value approval = await(Api::requestApproval(101, QStringLiteral("Məbləğ artırılsın"))).answer;
    QVERIFY(!Json::text(approval, "message").isEmpty());
    // An unknown contract has to reach the caller as an ApiError thrown out of await, not as an
    // ordinary answer with a message.
    QVERIFY_THROWS_EXCEPTION(ApiError, await(Api::requestApproval(99999)));
    await(Api::logout());
}

void DemoTest::contractListInEveryStatus()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    const Answer a = call(QStringLiteral("GET"), m_base + QStringLiteral("/contracts"), token);
    QCOMPARE(a.status, 200);
    const json::array &rows = Json::get(a.body, "data")->as_array();
    // On failure the message gives the number of rows that did come.
    QVERIFY2(rows.size() >= 300, qPrintable(QString::number(rows.size())));
    QCOMPARE(Json::integer(a.body, "total"), std::optional<qint64>(qint64(rows.size())));
    QSet<QString> statuses, numbers;
    QSet<qint64> ids;
    for (const auto &c : rows) {
        QVERIFY(Json::get(c, "id")->is_int64());
        ids.insert(*Json::integer(c, "id"));
        numbers.insert(Json::text(c, "number"));
        statuses.insert(Json::text(c, "status"));
        QVERIFY(!Json::text(c, "status_label").isEmpty());
        const json::value *customer = Json::get(c, "customer");
        QVERIFY(customer && customer->is_object());
        for (const char *key : {"full_name", "fin", "phone"})
            QVERIFY2(!Json::text(*customer, key).isEmpty(), key);
        for (const char *key : {"credit_amount", "monthly_payment", "total_payable", "total_paid", "remaining_debt",
                 "current_debt", "penalty_amount"})
            QVERIFY2(Json::number(c, key), key);
        QVERIFY(Json::get(c, "term_months")->is_int64());
        const json::value *next = Json::get(c, "next_due");
        QVERIFY(next && (next->is_string() || next->is_null()));
        // Holds in both directions: a closed contract must have a null next_due, and a contract in
        // another status must have a date.
        QCOMPARE(next->is_null(), Json::text(c, "status") == QLatin1String("closed"));
        QVERIFY(!Json::get(c, "schedules")); // the list carries no schedule
    }
    // Sets drop duplicates, so if two contracts shared an id or a number the set would be smaller
    // than the list.
    QCOMPARE(qsizetype(ids.size()), qsizetype(rows.size()));
    QCOMPARE(qsizetype(numbers.size()), qsizetype(rows.size()));
    // Set equality, so a status missing from the data fails and so does one that is not named
    // here.
    QCOMPARE(statuses, (QSet<QString> {"active", "overdue", "extended", "closed", "auctioned", "pending"}));

    // Made the same way at every start.
    DemoServer again;
    // The second server is never started, so its data must already be there after construction.
    // Comparing the written text covers the order of the contracts as well as their values.
    QCOMPARE(Json::write(again.data()["contracts"]), Json::write(m_server.data()["contracts"]));
}

void DemoTest::contractDetailAndDelete()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    // Late instalments both inside the bonus period and past it, pledges of
    // gold and of other kinds with their details.
    bool bonus = false, charged = false, gold = false, other = false;
    // Overwritten on every turn, so it ends as the id of the last contract; that is the one
    // fetched and then deleted below.
    qint64 someId = 0;
    for (const auto &c : m_server.collection("contracts")) {
        someId = *Json::integer(c, "id");
        for (const auto &e : Json::get(c, "schedules")->as_array()) {
            // Days 1 to 3 count as inside the bonus period. From day 4 an instalment counts only
            // if it has a penalty above 0, so 4 days with no penalty sets neither flag.
            const double days = Json::number(e, "penalty_days").value_or(0);
            bonus |= days >= 1 && days <= 3;
            charged |= days >= 4 && Json::number(e, "penalty_amount").value_or(0) > 0;
        }
        for (const auto &p : Json::get(c, "pledges")->as_array()) {
            gold |= Json::text(p, "category") == QLatin1String("gold");
            other |= Json::text(p, "category") != QLatin1String("gold") && Json::get(p, "attributes");
        }
    }
    QVERIFY(bonus && charged && gold && other);

    const QString path = m_base + QStringLiteral("/contracts/%1").arg(someId);
    const Answer one = call(QStringLiteral("GET"), path, token);
    QCOMPARE(one.status, 200);
    const json::value &record = *Json::get(one.body, "data");
    QCOMPARE(Json::integer(record, "id"), std::optional<qint64>(someId));
    for (const char *key : {"pledges", "schedules", "payments", "customer", "branch"})
        QVERIFY2(Json::get(record, key), key);

    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/contracts/999999"), token).status, 404);
    // The steps build on each other: the first delete succeeds, then both the fetch and a second
    // delete must answer 404, which shows the record is gone and not merely hidden from the list.
    QCOMPARE(call(QStringLiteral("DELETE"), path, token).status, 200);
    QCOMPARE(call(QStringLiteral("GET"), path, token).status, 404);
    QCOMPARE(call(QStringLiteral("DELETE"), path, token).status, 404);
}

void DemoTest::contractListByBranch()
{
    // Signs in afresh, fetches the contract list and counts its rows per branch_id. Comparing the
    // whole map means that one row from a foreign branch is enough to fail. Any status but 200
    // gives an empty map.
    const auto listed = [this](const char *email, const QByteArray &branch) {
        const Answer a
            = call(QStringLiteral("GET"), m_base + QStringLiteral("/contracts"), login(m_base, email), {}, branch);
        QMap<qint64, int> perBranch;
        if (a.status == 200)
            for (const auto &c : Json::get(a.body, "data")->as_array())
                perBranch[Json::integer(c, "branch_id").value_or(0)]++;
        return perBranch;
    };
    const QMap<qint64, int> all = listed("owner@varnel.az", {});
    QVERIFY(all.value(1) > 100 && all.value(2) > 50);
    QCOMPARE(listed("owner@varnel.az", "2"), (QMap<qint64, int> {{2, all.value(2)}}));
    QCOMPARE(listed("admin@varnel.az", "1"), (QMap<qint64, int> {{1, all.value(1)}}));
    // An unknown branch must bring no contracts. An empty list and a refusal both satisfy this,
    // since both leave the map empty.
    QCOMPARE(listed("owner@varnel.az", "99"), (QMap<qint64, int> {}));
    // A user tied to a branch sees that branch, whatever the header says.
    QCOMPARE(listed("cashier@varnel.az", "2"), (QMap<qint64, int> {{1, all.value(1)}}));
    QCOMPARE(listed("manager@varnel.az", {}), (QMap<qint64, int> {{2, all.value(2)}}));
}

void DemoTest::documentsArePdf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("contract") << "/contracts/101/pdf" << 200;
    QTest::newRow("contract receipt") << "/contracts/103/receipt" << 200;
    QTest::newRow("payment receipt") << "/contracts/103/payments/1042/receipt" << 200;
    QTest::newRow("unknown contract") << "/contracts/999/pdf" << 404;
    // Payment 1042 is fetched under contract 103 in the row above that works, so the 404 here
    // shows that the payment is matched against the contract in the path.
    QTest::newRow("payment of another contract") << "/contracts/101/payments/1042/receipt" << 404;
}

void DemoTest::documentsArePdf()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QmlHarness::useServer(m_server.http());
    TestEnv::restartRequestLayer();
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
    QByteArray bytes;
    // Stays at 200 unless getBytes throws, in which case the error's own status replaces it. That
    // lets one comparison serve the rows that succeed and those that fail.
    int answered = 200;
    try {
        bytes = await(Api::getBytes(path));
    } catch (const ApiError &e) {
        answered = e.status();
    }
    QCOMPARE(answered, status);
    if (status == 200) {
        // The buffer reads straight from bytes and the document reads from the buffer. Declared in
        // this order, the document is destroyed first and never outlives what it reads.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        QCOMPARE(doc.status(), QPdfDocument::Status::Ready);
        QCOMPARE(doc.pageCount(), 1);
        // The width is in points, 72 to the inch, so 595.28 comes to 210 mm. The half point of
        // tolerance allows for rounding in the file.
        QVERIFY(qAbs(doc.pagePointSize(0).width() - 595.28) < 0.5);
        QVERIFY(doc.getAllText(0).text().contains(QLatin1String("L-2026000")));
    }
    await(Api::logout());
}

void DemoTest::programPrintsItsBaseUrl()
{
    QProcess p;
    // With port 0 the caller does not know the address beforehand, so the test takes it from the
    // first line the program prints.
    p.start(QStringLiteral(VARNEL_BINARY_DIR "/bin/varnel-demo-server"),
        {QStringLiteral("--port"), QStringLiteral("0")});
    if (!p.waitForStarted())
        QSKIP("the demo server program is not built beside the tests");
    // Keeps the event loop turning for up to 10 seconds until a whole line is there; reading
    // sooner could return part of the address.
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 10000);
    const QString base = QString::fromUtf8(p.readLine()).trimmed();
    QVERIFY2(base.startsWith(QLatin1String("http://127.0.0.1:")) && base.endsWith(QLatin1String("/api/v1")),
        qPrintable(base));
    // Signing in at the printed address proves that the server listens there and does not merely
    // print it.
    QVERIFY(!login(base, "owner@varnel.az").isEmpty());
    p.kill();
    p.waitForFinished();
}

VARNEL_TEST_MAIN(DemoTest)
#include "tst_demo.moc"
