/*
 * Drives the client's Api calls against a scripted fake server and checks both ends: what the
 * server recorded, and what the caller, the session, the cache and the offline queue hold
 * afterwards. A test registers the server's replies first, usually signs in, awaits the call and
 * then inspects. Being offline is produced in three ways: stopping the server, letting a reply
 * hang, or calling Offline::mark(false), which sets the state without any failed request. The
 * session, the cache, the queue and the preference store are shared by the whole process, so the
 * tests rely on the fixture's reset before each run. Functions ending in _data supply the rows for
 * the test they are named after.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "transport.h"
#include "api_fixture.h"
#include "api_log.h"
#include "db.h"
#include "offline.h"
#include "network_monitor.h"
#include "secret_store.h"
#include "test_env.h"
#include "session.h"
#include "permissions.h"

using namespace std::chrono_literals;

namespace {
// The prefix belongs to the server's side only: routes are registered with it, while Api calls
// take the path without it. A client call for "/x" therefore meets the route P("/x"), that is
// "/api/v1/x".
const QString base = QStringLiteral("/api/v1");
// The path is read as Latin-1, so it has to be plain ASCII.
QString P(const char *path) { return base + QLatin1String(path); }

// Walks the request's headers in the order received and keeps those listed in ours, in the
// spelling of ours. Comparing the result with a list thus checks presence, absence and order at
// once, ignores letter case, and is not disturbed by headers the network library adds. A header
// sent twice would show up twice.
QStringList headerNames(const RecordedRequest &r, const QList<QByteArray> &ours)
{
    QStringList out;
    for (const auto &h : r.headers)
        for (const auto &o : ours)
            if (h.first.compare(o, Qt::CaseInsensitive) == 0)
                out << QString::fromLatin1(o);
    return out;
}
const QList<QByteArray> ourHeaders {"Accept", "Content-Type", "Authorization", "X-Branch-Id"};

// Turns an expected exception into text, so that a test can compare the exact message the user
// would see. A call that succeeds gives a marker text instead of an empty one, which makes the
// failed comparison readable. What f starts must be awaited inside f, otherwise its exception
// would not reach this try block.
template<typename F> QString failureText(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("<no failure>");
}
} // namespace

// One object serves the whole run, so fx and the state behind it live longer than a single test.
class ApiTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a row cannot
    // see the cache, queue or session left by the row before it.
    void init() { fx.reset(); }

    void headersInOrder();
    void answersDecoded_data();
    void answersDecoded();
    void errorMessages_data();
    void errorMessages();
    void numbersBeyondDoubleRangeAreUnreadable_data();
    void numbersBeyondDoubleRangeAreUnreadable();
    void nonFiniteNumbersAreNeverSentOrKept();
    void droppedFailuresAreLoggedWithoutSecrets();
    void readsFallBackToTheExactCachedPath();
    void timeOutCountsAsUnreachable();
    void readsWhileOfflineGoToTheCacheAtOnce();
    void changesWhileOfflineAreKeptAtOnce();
    void silentServerTurnsWaitingReadsToTheCache();
    void signOutWhileOfflineIsShort();
    void serverErrorsNeverQueue();
    void offlineWrites_data();
    void offlineWrites();
    void offlineWriteWithoutDatabaseFails();
    void changeAnsweredWithoutJsonIsKept();
    void signInOnline();
    void signInRefusedOrMalformed_data();
    void signInRefusedOrMalformed();
    void signInOfflineUsesLastOnlineSignIn();
    void signInSurvivesFailureToKeepOfflineData();
    void signOutNeverHangs();
    void refreshMe_data();
    void refreshMe();
    void storedSession();
    void gates_data();
    void gates();
    void modulesPersist();
    void documentsAndAttachmentsGoStraightToServer();
    void redirectsStayOnTheServer();
};

void ApiTest::headersInOrder()
{
    // The route stays registered, so it answers the signed-out request and the signed-in one
    // below. Without a session, neither the token header nor the branch header may be sent.
    fx.server.reply(QStringLiteral("GET"), P("/x"), 200, json::object {});
    await(Api::get(QStringLiteral("/x")));
    QCOMPARE(headerNames(fx.server.requests().last(), ourHeaders), (QStringList {"Accept", "Content-Type"}));

    fx.signIn(ApiFixture::user());
    // Set after the sign-in, because a login drops the chosen branch; signInOnline checks that.
    Session::setBranchId(3);
    await(Api::get(QStringLiteral("/x")));
    const RecordedRequest r = fx.server.requests().last();
    QCOMPARE(headerNames(r, ourHeaders), (QStringList {"Accept", "Content-Type", "Authorization", "X-Branch-Id"}));
    QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
    QCOMPARE(r.header("X-Branch-Id"), QByteArray("3"));
    // The token header is the only proof of identity expected here; no cookie may accompany it.
    QVERIFY(!r.hasHeader("Cookie"));

    // Documents and the attachment list carry no Content-Type.
    fx.server.reply(QStringLiteral("GET"), P("/contracts/1/pdf"), Reply::raw(200, "%PDF-1.4", "application/pdf"));
    await(Api::getBytes(QStringLiteral("/contracts/1/pdf")));
    QCOMPARE(
        headerNames(fx.server.requests().last(), ourHeaders), (QStringList {"Accept", "Authorization", "X-Branch-Id"}));
}

void ApiTest::answersDecoded_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected"); // the decoded value written back; "throws" for a parse failure
    // An answer without a body counts as JSON null, whatever its success status, and does not
    // raise a parse error.
    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray("application/json") << "null";
    QTest::newRow("200 empty") << 200 << QByteArray() << QByteArray("application/json") << "null";
    // The keys are deliberately not in alphabetical order, so a map that sorts them would fail, as
    // would a number conversion that turned 1 into 1.0.
    QTest::newRow("key order and integers kept") << 200 << QByteArray(R"({"z":1,"a":2.5,"m":[3]})")
                                                 << QByteArray("application/json") << R"({"z":1,"a":2.5,"m":[3]})";
    // The bytes C9 99 are the UTF-8 form of U+0259. The content type names no charset, so JSON has
    // to be read as UTF-8.
    QTest::newRow("utf-8 by default") << 200 << QByteArray("{\"n\":\"\xC9\x99\"}") << QByteArray("application/json")
                                      << QString::fromUtf8("{\"n\":\"ə\"}");
    // The single byte E9 is é in Latin-1 but is not valid UTF-8 on its own, so this row passes
    // only if the named charset is used.
    QTest::newRow("latin-1 named") << 200 << QByteArray("{\"n\":\"\xE9\"}")
                                   << QByteArray("application/json; charset=ISO-8859-1")
                                   << QString::fromUtf8("{\"n\":\"é\"}");
    // The same byte with no charset named: a type other than JSON falls back to Latin-1.
    QTest::newRow("latin-1 for other types")
        << 200 << QByteArray("{\"n\":\"\xE9\"}") << QByteArray("text/plain") << QString::fromUtf8("{\"n\":\"é\"}");
    QTest::newRow("not json") << 200 << QByteArray("<html>") << QByteArray("text/html") << "throws";
}

// Checks the decoded value and the cached copy together, since a successful read also stores its
// answer under the path.
void ApiTest::answersDecoded()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    Reply r = Reply::raw(status, body, contentType);
    fx.server.reply(QStringLiteral("GET"), P("/v"), r);
    // The word "throws" is not a value but a switch: the read has to fail, and the unreadable body
    // must not have entered the cache.
    if (expected == QLatin1String("throws")) {
        QVERIFY_THROWS_EXCEPTION(AppError, await(Api::get(QStringLiteral("/v"))));
        QVERIFY(!await(Db::readCache(Offline::cacheKey(QStringLiteral("/v")))));
        return;
    }
    const QString written = Json::write(Json::parse(expected)); // as the program's writer puts it
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/v"))).whole()), written);
    // The cache holds the rewritten text, not the bytes received. An empty answer is stored as
    // "null". A missing row becomes an empty string, which equals none of the expected texts, so
    // it fails the comparison.
    QCOMPARE(await(Db::readCache(Offline::cacheKey(QStringLiteral("/v")))).value_or(QString()), written);
}

// The rows fix the order in which a message is chosen: the first entry of a non-empty errors map,
// then a textual message, then "Xəta" with the status code. Texts are limited to 500 UTF-16 units.
// In the last row 499 letters are followed by a surrogate pair at units 500 and 501; a plain cut
// would leave half of it, so the expected text stops at 499.
void ApiTest::errorMessages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // Two fields with several messages: only the first text of the first field is shown, not a
    // joined list and not the general message.
    QTest::newRow("first of the first field")
        << 422 << QByteArray(R"({"message":"Yoxlama","errors":{"fin":["FİN səhvdir","ikinci"],"x":["y"]}})")
        << "FİN səhvdir";
    QTest::newRow("empty errors map falls back")
        << 422 << QByteArray(R"({"message":"Yoxlama","errors":{}})") << "Yoxlama";
    QTest::newRow("first value a text") << 422 << QByteArray(R"({"errors":{"fin":"FİN səhvdir"}})") << "FİN səhvdir";
    // A non-empty errors map decides the outcome even when its first entry has nothing to show:
    // the message "m" is passed over and the status text is used. Compare the empty map above,
    // which does fall back to the message.
    QTest::newRow("empty list") << 422 << QByteArray(R"({"message":"m","errors":{"fin":[]}})") << "Xəta (422)";
    QTest::newRow("message only") << 403 << QByteArray(R"({"message":"İcazə yoxdur"})") << "İcazə yoxdur";
    // A message of another JSON type is not converted to text, so 5 does not appear in the result.
    QTest::newRow("message not a text") << 400 << QByteArray(R"({"message":5})") << "Xəta (400)";
    // A gateway's HTML page must not surface as a parse error or as markup; the status text
    // replaces it.
    QTest::newRow("not json") << 502 << QByteArray("<html>Bad Gateway</html>") << "Xəta (502)";
    QTest::newRow("not a map") << 500 << QByteArray("[1]") << "Xəta (500)";
    // U+0259 takes one UTF-16 unit but two bytes in UTF-8. The 600 characters are 1200 bytes on
    // the wire, so an expected length of 500 shows that the limit counts units of the decoded text
    // and not bytes.
    const QString longText = QString(600, QChar(0x0259));
    QTest::newRow("long message cut to 500")
        << 500 << QByteArray(R"({"message":")" + longText.toUtf8() + "\"}") << longText.left(500);
    QTest::newRow("long field message cut to 500")
        << 422 << QByteArray(R"({"errors":{"a":[")" + longText.toUtf8() + "\"]}}") << longText.left(500);
    // U+1F600 is two UTF-16 units: never cut in half.
    QTest::newRow("no half character at the cut")
        << 500 << QByteArray(R"({"message":")" + QByteArray(499, 'a') + "\\ud83d\\ude00 tail\"}")
        << QString(499, QLatin1Char('a'));
}

void ApiTest::errorMessages()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    fx.server.reply(QStringLiteral("GET"), P("/e"), Reply::raw(status, body, "application/json"));
    // The prefix is part of what errorText returns, so it is added to each expected message.
    QCOMPARE(failureText([] { await(Api::get(QStringLiteral("/e"))); }), QStringLiteral("Exception: ") + message);
    // An error status is still an answer: the server was reached, and the client must not switch
    // to offline work because of it.
    QVERIFY(Offline::online());
}

void ApiTest::numbersBeyondDoubleRangeAreUnreadable_data()
{
    QTest::addColumn<QByteArray>("body");
    // A double ends near 1.8e308, so 1e400 cannot be represented. The number sits inside a list of
    // maps to show that nested values are covered too.
    QTest::newRow("1e400") << QByteArray(R"({"data":[{"id":1,"credit_amount":1e400}]})");
    // The same limit on the negative side.
    QTest::newRow("-1e400") << QByteArray(R"({"data":{"total":-1e400}})");
}

void ApiTest::numbersBeyondDoubleRangeAreUnreadable()
{
    QFETCH(QByteArray, body);
    // A format error, not an infinity: the cached copy from before stays and
    // is not answered (the server answered), and nothing new is stored.
    fx.server.replyOnce(QStringLiteral("GET"), P("/n"), Reply::json(200, json::object {{"v", 1}}));
    // Puts {"v":1} into the cache as the older good copy.
    await(Api::get(QStringLiteral("/n")));
    // Takes over once the single reply above is used up, so the second read of the same path gets
    // the unreadable body.
    fx.server.reply(QStringLiteral("GET"), P("/n"), Reply::raw(200, body, "application/json"));
    QVERIFY(failureText([] {
        await(Api::get(QStringLiteral("/n")));
    }).startsWith(QLatin1String("Exception: FormatException")));
    // An unreadable answer is no connection failure. Were the state switched to offline, the
    // following reads would be served from the cache without asking the server.
    QVERIFY(Offline::online());
    QCOMPARE(await(Db::readCache(Offline::cacheKey(QStringLiteral("/n")))).value_or(QString()), QStringLiteral(R"({"v":1})"));

    // The attachment list has its own call and does not use the cache, so the number check is
    // tested there separately. Here the exception type is checked rather than its text.
    fx.server.reply(QStringLiteral("GET"), P("/attachments"), Reply::raw(200, body, "application/json"));
    QVERIFY_THROWS_EXCEPTION(FormatError, await(Api::listAttachments(QStringLiteral("contract"), 1)));
    // 1e-400 is merely 0.
    QVERIFY(Json::parse(QByteArray("[1e-400]")).as_array().at(0).as_double() == 0.0);
}

void ApiTest::nonFiniteNumbersAreNeverSentOrKept()
{
    // One value is bad at the top level, the other inside an array, so a check that looked only at
    // the outer members would let the second through.
    const json::object bad {{"amount", std::numeric_limits<double>::infinity()}};
    const json::object nan {{"rate", json::array {1, std::nan("")}}};
    // The writer itself refuses the value. JSON has no notation for infinity or NaN, so there is
    // no text it could produce.
    QVERIFY_THROWS_EXCEPTION(AppError, Json::write(bad));

    // Online: refused before anything is sent.
    fx.server.reply(QStringLiteral("POST"), P("/contracts/1/payments"), Reply::json(201, json::object {}));
    // The route would answer 201, so an exception here can only come from the client's own side;
    // the empty request list below confirms it.
    QVERIFY_THROWS_EXCEPTION(AppError, await(Api::post(QStringLiteral("/contracts/1/payments"), bad)));
    QVERIFY(fx.server.requests().isEmpty());

    // Offline: never queued, so it cannot stop the replay of what follows it;
    // a provisional record is not put into the cached list either.
    fx.server.reply(QStringLiteral("GET"), P("/customers"), 200, json::parse(R"({"data":[{"id":1}]})"));
    // Gives the cache a customers list. Without one there would be nothing a provisional record
    // could be added to, and the check of the list below would prove little.
    await(Api::get(QStringLiteral("/customers")));
    fx.server.stop();
    // A payment makes no provisional record, so this covers the queue alone. The customer in the
    // next call would also get a record in the cached list, and neither may happen.
    QVERIFY_THROWS_EXCEPTION(AppError, await(Api::post(QStringLiteral("/contracts/1/payments"), bad)));
    QVERIFY_THROWS_EXCEPTION(AppError, await(Api::post(QStringLiteral("/customers"), nan)));
    QVERIFY(ApiFixture::queueLines().isEmpty());
    // The pending counter is checked beside the stored rows, because a count raised before the
    // failure would show the user a change that does not exist.
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(await(Db::readCache(Offline::cacheKey(QStringLiteral("/customers")))).value_or(QString()),
        QStringLiteral(R"({"data":[{"id":1}]})"));
    // A valid change afterwards is queued normally, and it is the only row: the refused ones left
    // nothing in front of it.
    await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 5}}));
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/1/payments")});

    // Nor kept in the cache.
    await(Offline::cache(QStringLiteral("/x"), json::value(bad)));
    // The caching call above returned without throwing. A copy that cannot be kept must not spoil
    // the read it came from, so the value is simply absent.
    QVERIFY(!await(Db::readCache(Offline::cacheKey(QStringLiteral("/x")))));
}

namespace {
// Points at a list that is local to the running test, and is null while no test captures.
QStringList *apiLog = nullptr;
// The handler in place before the capture. It receives the lines that are not captured and is put
// back at the end.
QtMessageHandler previousHandler = nullptr;
// Qt takes a plain function pointer as message handler, so the handler cannot capture variables
// and uses the two pointers above. Lines of the "varnel." categories are collected; the rest,
// including lines without a category, pass on to the earlier handler so that other output is not
// lost.
void keepApiLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (apiLog && context.category && QByteArray(context.category).startsWith("varnel."))
        apiLog->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

void ApiTest::droppedFailuresAreLoggedWithoutSecrets()
{
    QVERIFY(!lcApi().isDebugEnabled()); // off unless switched on
    QStringList lines;
    // Set before the handler is installed, so that the first line arriving already has a place to
    // go.
    apiLog = &lines;
    previousHandler = qInstallMessageHandler(keepApiLines);
    QLoggingCategory::setFilterRules(QStringLiteral("varnel.*.debug=true"));
    // A failed QVERIFY returns from the function at once, so the clean-up has to be tied to the
    // scope. Otherwise the handler would stay installed and write into a list that no longer
    // exists. The guard is declared after lines and is therefore destroyed before it.
    const auto restore = qScopeGuard([] {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previousHandler);
        apiLog = nullptr;
    });

    // The word SECRET is planted in the token, the passwords and the request body, so a single
    // search of the log at the end covers them together.
    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(200, json::object {{"token", "tok-SECRET-9"}, {"user", ApiFixture::user()}}));
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("Parol-SECRET")));
    // From here on each call runs into a failure that is swallowed or turned into offline work.
    // These are the cases where the log is the only trace.
    fx.server.stop();
    await(Api::refreshMe()); // the start-up refresh
    await(Api::post(QStringLiteral("/staff"), json::object {{"password", "Yeni-SECRET"}, {"note", "body-SECRET"}}));
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("Parol-SECRET")));  // offline
    await(Offline::cache(QStringLiteral("/contracts?search=x"), json::value(std::nan("")))); // cannot be kept
    await(Api::logout());

    const QString all = lines.join(QLatin1Char('\n'));
    // These checks come first for a reason: they prove that lines were captured. On an empty log
    // the two absence checks at the end would pass without showing anything.
    QVERIFY2(all.contains(QLatin1String("not refreshed")), qPrintable(all));
    QVERIFY2(all.contains(QLatin1String("POST /staff did not reach")), qPrintable(all));
    QVERIFY2(all.contains(QLatin1String("cache write failed")), qPrintable(all));
    QVERIFY2(all.contains(QLatin1String("sign-out")), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("SECRET")), qPrintable(all));
    // The cache failure above was for a path with a search query. What a user searched for may be
    // a person's name, so the query part must stay out of the log.
    QVERIFY2(!all.contains(QLatin1String("search=")), qPrintable(all));
}

void ApiTest::readsFallBackToTheExactCachedPath()
{
    // Registered without a query, the route also answers "/contracts?status=active" below. The
    // cache is stricter and tells the two apart.
    fx.server.reply(QStringLiteral("GET"), P("/contracts"), 200, json::parse(R"({"data":[{"id":1}]})"));
    fx.server.reply(QStringLiteral("GET"), P("/empty"), Reply::empty(204));
    await(Api::get(QStringLiteral("/contracts?status=active")));
    await(Api::get(QStringLiteral("/empty")));
    // Created after the online reads, so it counts only the changes made from here on.
    QSignalSpy onlineSpy(Offline::instance(), &Offline::onlineChanged);

    fx.server.stop();
    // The first read after the stop finds the server gone, switches the state to offline and still
    // delivers the stored answer.
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/contracts?status=active"))).whole()),
        QStringLiteral(R"({"data":[{"id":1}]})"));
    QVERIFY(!Offline::online());
    // Same path, different filter. Answering with the list of active contracts would show wrong
    // data, so the read fails. The path without a query was not read online either and fails the
    // same way.
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::get(QStringLiteral("/contracts?status=closed"))));
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::get(QStringLiteral("/contracts"))));
    // "null" was cached for an empty answer: that is nothing cached.
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::get(QStringLiteral("/empty"))));
    QCOMPARE(onlineSpy.count(), 1); // notified on the change only

    // The server answers again (here to the sync button's check): reads go to it.
    fx.server.restart();
    // Reads do not probe the server while the state is offline, so something else has to notice
    // its return.
    await(Api::sync());
    QVERIFY(Offline::online());
    QCOMPARE(onlineSpy.count(), 2);
    // Removes what the sync itself sent, so that the count of 1 below belongs to this read alone.
    fx.server.clearRequests();
    await(Api::get(QStringLiteral("/contracts")));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/contracts")).size(), 1);
}

void ApiTest::timeOutCountsAsUnreachable()
{
    fx.server.reply(QStringLiteral("GET"), P("/slow"), 200, json::object {{"v", 1}});
    // Stores the answer that the timed-out read has to return later.
    await(Api::get(QStringLiteral("/slow")));
    fx.server.reply(QStringLiteral("GET"), P("/slow"), Reply::hang());
    // Must come before the hanging read, or that read would wait for the normal limit and exceed
    // the bound below.
    ApiFixture::useShortTimeout();
    QElapsedTimer t;
    t.start();
    // The caller sees no error: a time-out leads to the cached copy just as a refused connection
    // does.
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/slow"))).whole()), QStringLiteral(R"({"v":1})"));
    QVERIFY(t.elapsed() < 5000);
    QVERIFY(!Offline::online());

    // A change meets the same limit and is queued.
    fx.server.reply(QStringLiteral("POST"), P("/contracts/1/payments"), Reply::hang());
    QVERIFY(await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 10}})).queued);
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/1/payments")});
}

// While the server is known to be unreachable, a read is answered from the
// cache without waiting on the server, and one with nothing cached fails at
// once; once the server answers again, reads go to it again.
void ApiTest::readsWhileOfflineGoToTheCacheAtOnce()
{
    fx.server.reply(QStringLiteral("GET"), P("/contracts"), 200, json::parse(R"({"data":[{"id":1}]})"));
    await(Api::get(QStringLiteral("/contracts")));
    QByteArray text;
    // The reader is a coroutine lambda. Its captures live in the lambda object and not in the
    // coroutine frame, so the object is kept in a named variable that outlasts the calls using it.
    const Api::TextReader reader = [&text](QByteArray t) -> QCoro::Task<> {
        text = t;
        co_return;
    };
    await(Api::getText(QStringLiteral("/contracts"), reader));
    Db::finishPending();

    // Any request that still went out would hang, and so show up in the elapsed time as well as in
    // the request list.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    // Sets the state directly. A failed request would do the same but would add its own waiting
    // time to the test.
    Offline::mark(false);
    fx.server.clearRequests();
    // Emptied so that the comparison below cannot pass on the text left by the earlier online
    // read.
    text.clear();
    QElapsedTimer t;
    t.start();
    QCOMPARE(
        Json::write(await(Api::get(QStringLiteral("/contracts"))).whole()), QStringLiteral(R"({"data":[{"id":1}]})"));
    await(Api::getText(QStringLiteral("/contracts"), reader));
    QCOMPARE(text, QByteArray(R"({"data":[{"id":1}]})"));
    // With nothing cached the user gets the plain connection message, without any wait.
    QCOMPARE(failureText([] { await(Api::get(QStringLiteral("/contracts/5"))); }),
        QStringLiteral("Exception: Serverə qoşulmaq mümkün olmadı"));
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::getText(QStringLiteral("/contracts/5"), reader)));
    // The bound covers the four reads together, two answered and two refused.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    // No check of the server may be hidden behind these reads either.
    QVERIFY(fx.server.requests().isEmpty());

    // The server answers again (here its check): reads go to it.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {{"v", 2}});
    await(Offline::tryServer());
    QVERIFY(Offline::online());
    // The new answer differs from the cached list, so the value alone tells that it came from the
    // server.
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/contracts"))).whole()), QStringLiteral(R"({"v":2})"));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/contracts")).size(), 1);
}

// While the server is known to be unreachable, a change is kept at once,
// without waiting on the server's time-out; once the server answers the
// check, the queue is sent in order.
void ApiTest::changesWhileOfflineAreKeptAtOnce()
{
    fx.signIn(ApiFixture::user());
    // The link between finding the server again and sending the queue: when the check succeeds,
    // the hook starts the sync. Without it the changes below would stay in the queue.
    Offline::setSyncHook([] { return Api::sync(); });
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    // Only the second time is shortened here; the first is passed as unset.
    Transport::setCheckTimesForTesting(std::nullopt, 200ms);
    Offline::mark(false);
    fx.server.clearRequests();
    QElapsedTimer t;
    t.start();
    const WriteResult v = await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 10}}));
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(v.queued);
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/1/payments")});
    // Queued and sent would be two payments, so the change must not also have gone out.
    QVERIFY(fx.server.requests(QStringLiteral("POST"), P("/contracts/1/payments")).isEmpty());

    // The server back: the next change is kept too; once the check finds
    // the server, the queue goes in order.
    fx.server.clearRoutes();
    // The check asks for /me, so this route is what makes the server count as reachable.
    fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {{"data", ApiFixture::user()}});
    fx.server.reply(
        QStringLiteral("POST"), P("/contracts/1/payments"), 201, json::object {{"data", json::object {{"id", 7}}}});
    // The server would answer by now, but the state is still offline. Sending this payment
    // directly would let it overtake the first one, which is still in the queue.
    QVERIFY(await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 20}})).queued);
    QVERIFY(fx.server.requests(QStringLiteral("POST"), P("/contracts/1/payments")).isEmpty());
    await(Offline::tryServer());
    QVERIFY(Offline::online());
    // The queue is sent after the check has returned, so the test keeps the event loop running
    // until both payments have arrived.
    QTRY_COMPARE_WITH_TIMEOUT(fx.server.requests(QStringLiteral("POST"), P("/contracts/1/payments")).size(), 2, 5000);
    const auto sent = fx.server.requests(QStringLiteral("POST"), P("/contracts/1/payments"));
    // The amounts 10 and 20 identify the two changes, so their positions show that the older one
    // went first.
    QCOMPARE(Json::number(sent[0].json(), "amount"), std::optional<double>(10));
    QCOMPARE(Json::number(sent[1].json(), "amount"), std::optional<double>(20));
    // A second wait is needed: the server records a request before the client has read its answer,
    // and a row may leave the queue only after that answer.
    QTRY_VERIFY_WITH_TIMEOUT(ApiFixture::queueLines().isEmpty(), 5000);
}

// A server that takes connections and answers nothing: once it has been
// silent for a moment, a quick check asks whether it answers at all; when it
// does not, the reads waiting on it are answered from the cache at once, long
// before their own time-out. A server that answers the check only takes its
// time: the read waits for its answer.
void ApiTest::silentServerTurnsWaitingReadsToTheCache()
{
    fx.signIn(ApiFixture::user());
    Offline::setSyncHook([] { return Api::sync(); });
    fx.server.reply(QStringLiteral("GET"), P("/dashboard"), 200, json::object {{"v", 1}});
    await(Api::get(QStringLiteral("/dashboard")));
    Db::finishPending();
    // Both times are set well under the normal limit, 100 ms and 300 ms, so that the outcome
    // depends on the check and not on the read's own time-out.
    Transport::setCheckTimesForTesting(100ms, 300ms);

    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    QElapsedTimer t;
    t.start();
    // Both reads are started before either is awaited, so they wait on the silent server at the
    // same time. One has a cached copy, the other has none.
    auto cached = Api::get(QStringLiteral("/dashboard"));
    auto uncached = Api::get(QStringLiteral("/contracts/5"));
    // A task can be moved but not copied, so it is handed over to await.
    QCOMPARE(Json::write(await(std::move(cached)).whole()), QStringLiteral(R"({"v":1})"));
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(std::move(uncached)));
    QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed()))); // the time-out is 5 s
    QVERIFY(!Offline::online());
    // Two waiting reads share one check. A check for each would add load to a server that is
    // already struggling.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).size(), 1);

    // Slow, but alive.
    fx.server.clearRoutes();
    fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {{"data", ApiFixture::user()}});
    // The delay of 900 ms is longer than the two check times together, 100 + 300 = 400 ms, so the
    // check is finished while the read still waits.
    fx.server.reply(QStringLiteral("GET"), P("/dashboard"), Reply::json(200, json::object {{"v", 2}}).after(900));
    // The first half left the state offline. Without this line the read would be answered from the
    // cache with {"v":1}.
    Offline::mark(true);
    fx.server.clearRequests();
    // The value 2 shows that the read waited for the server although an older copy was at hand.
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/dashboard"))).whole()), QStringLiteral(R"({"v":2})"));
    QVERIFY(Offline::online());
    // The check did take place; its success is what kept the read waiting.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).size(), 1);
}

// Sign-out while the server is known to be unreachable waits on it no longer
// than the quick check does; one that meets a silent server goes on once the
// check finds it silent.
void ApiTest::signOutWhileOfflineIsShort()
{
    fx.signIn(ApiFixture::user());
    Offline::setSyncHook([] { return Api::sync(); });
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    Transport::setCheckTimesForTesting(std::nullopt, 200ms);
    Offline::mark(false);
    QElapsedTimer t;
    t.start();
    await(Api::logout());
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!Session::token());
    // Unlike a change, a sign-out is still sent while offline, once and with a short limit, so
    // that the server can end the session if it can be reached after all.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), P("/logout")).size(), 1);

    // Signing in online brings the state back, so the second half starts from a server believed to
    // be reachable.
    fx.signIn(ApiFixture::user());
    QVERIFY(Offline::online());
    // Put in place again after the sign-in, which needs a server that answers.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    // Now the first time matters too, since the silence has yet to be noticed: 100 + 200 = 300 ms,
    // against a bound of 2000.
    Transport::setCheckTimesForTesting(100ms, 200ms);
    t.restart();
    await(Api::logout());
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!Session::token());
    // The silent server was discovered during the sign-out itself, and the next user starts with
    // the right state.
    QVERIFY(!Offline::online());
}

void ApiTest::serverErrorsNeverQueue()
{
    // The wildcards cover any method and path, so the POST and the DELETE below get the same 500.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"),
        Reply::json(500, json::object {{"message", "Server xətası"}}));
    // The server answered and refused, so the error goes to the caller. Queueing it would report
    // success and repeat a request that was turned down.
    QCOMPARE(failureText([] {
        await(Api::post(QStringLiteral("/contracts"), json::object {{"a", 1}}));
    }),
        QStringLiteral("Exception: Server xətası"));
    QCOMPARE(failureText([] { await(Api::del(QStringLiteral("/contracts/3"))); }),
        QStringLiteral("Exception: Server xətası"));
    // Both the stored rows and the pending counter are checked, since they are kept separately.
    QVERIFY(ApiFixture::queueLines().isEmpty());
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(Offline::online());
}

// The shape says what the caller gets back. With "marker" the answer is null; with "data" a
// provisional record sits under the key data; with "record" the answer is itself that record. The
// inserted column says whether the record was also added to the cached list. Only a POST to the
// exact path of a known list makes one, as the rows with a query and with PUT on "/contracts"
// show.
void ApiTest::offlineWrites_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shape"); // marker, data, record
    QTest::addColumn<bool>("inserted");
    QTest::newRow("new contract") << "POST"
                                  << "/contracts"
                                  << "data" << true;
    QTest::newRow("new customer") << "POST"
                                  << "/customers"
                                  << "data" << true;
    // The staff path differs from the other two: its record is not wrapped in a data key.
    QTest::newRow("new staff member") << "POST"
                                      << "/staff"
                                      << "record" << true;
    QTest::newRow("a payment") << "POST"
                               << "/contracts/5/payments"
                               << "marker" << false;
    QTest::newRow("a path with a query") << "POST"
                                         << "/contracts?x=1"
                                         << "marker" << false;
    QTest::newRow("a change") << "PUT"
                              << "/contracts"
                              << "marker" << false;
    QTest::newRow("a deletion") << "DELETE"
                                << "/contracts/5"
                                << "marker" << false;
}

void ApiTest::offlineWrites()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, shape);
    QFETCH(bool, inserted);
    fx.signIn(ApiFixture::user()); // a queued change is its user's
    // A list cached under the path (and one under another query, which stays as it is).
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/**"), 200, json::parse(R"({"data":[{"id":1}],"total":1})"));
    // Cuts the path at the question mark, so "/contracts?x=1" gives "/contracts". The list is
    // looked up there even when the write itself had a query.
    const QString listPath = path.section(QLatin1Char('?'), 0, 0);
    // Both reads are needed while the server still runs: an offline write can only add to a list
    // that has been cached before.
    await(Api::get(listPath));
    await(Api::get(listPath + QStringLiteral("?page=2")));
    fx.server.stop();

    // The password is there to be traced: it must be missing from the cached list but present in
    // the queued body.
    const json::object body {{"first_name", "Aysel"}, {"password", "Sirr-1"}, {"amount", 12.5}};
    WriteResult result;
    if (method == QLatin1String("POST"))
        result = await(Api::post(path, body));
    else if (method == QLatin1String("PUT"))
        result = await(Api::put(path, body));
    else
        result = await(Api::del(path));

    QVERIFY(result.queued);
    QCOMPARE(result.message, QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    const json::value &answer = result.answer;
    // For "marker" this points at the null answer itself, so the pointer is valid and only a
    // missing data key can fail the next check.
    const json::value *record = shape == QLatin1String("data") ? Json::get(answer, "data") : &answer;
    QVERIFY(record);
    if (shape == QLatin1String("marker")) {
        QVERIFY(answer.is_null()); // no record made offline
    } else {
        QVERIFY(Json::isTrue(*record, "_offline"));
        const QString tmp = Json::text(*record, "id");
        // A provisional id is "tmp", some digits, an underscore and exactly 16 digits. The prefix
        // keeps it apart from the server's numeric ids.
        QVERIFY2(QRegularExpression(QStringLiteral("^tmp\\d+_\\d{16}$")).match(tmp).hasMatch(), qPrintable(tmp));
        QCOMPARE(Json::text(*record, "first_name"), QStringLiteral("Aysel"));
    }

    const json::value list = *await(Offline::readCache(listPath));
    // The reference points into list, which is a named copy and therefore stays alive while the
    // rows are examined.
    const json::array &rows = Json::get(list, "data")->as_array();
    // One row came from the server; a provisional record makes it two.
    QCOMPARE(rows.size(), size_t(inserted ? 2 : 1));
    if (inserted) {
        // The new record goes to the front of the list, where the user will look for it.
        QVERIFY(Json::isTrue(rows[0], "_offline"));
        QVERIFY(!Json::get(rows[0], "password")); // no password kept in the cache
        // The total stays at 1 although two rows are shown: it is the server's figure and is not
        // adjusted offline.
        QCOMPARE(Json::integer(list, "total"), std::optional<qint64>(1));
    }
    const json::value secondPage = *await(Offline::readCache(listPath + QStringLiteral("?page=2")));
    // The same list under another query keeps its single row. Adding the record there as well
    // would show it twice while paging.
    QCOMPARE(Json::get(secondPage, "data")->as_array().size(), size_t(1));

    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(Json::text(q[0], "method"), method);
    QCOMPARE(Json::text(q[0], "path"), path);
    // A deletion has no body key at all, as opposed to one holding null.
    if (method == QLatin1String("DELETE"))
        QVERIFY(!q[0].as_object().contains("body"));
    else
        QCOMPARE(Json::write(q[0].as_object().at("body")), Json::write(body)); // as the caller gave it
    // The key tmp is present in each queued row, since at() would throw otherwise. It holds a
    // string only if a provisional record was made.
    QCOMPARE(q[0].as_object().at("tmp").is_string(), inserted);
    QCOMPARE(Offline::pending(), 1);
}

void ApiTest::offlineWriteWithoutDatabaseFails()
{
    // With the database closed and the server stopped there is nowhere left to put the change.
    await(Db::close());
    fx.server.stop();
    const QString text = failureText([] {
        await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 1}}));
    });
    QVERIFY2(text.contains(QStringLiteral("yadda saxlanıla bilmədi")), qPrintable(text));
    // The offline wording promises a later sync. Showing it here would make the user believe a
    // lost payment was kept.
    QVERIFY(!text.contains(QLatin1String("Oflayn")));
}

void ApiTest::changeAnsweredWithoutJsonIsKept()
{
    fx.signIn(ApiFixture::user());
    // A success status with an HTML body, as a network's own login page may send in place of the
    // server's answer.
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"),
        Reply::raw(200, "<html><body>Şəbəkəyə giriş</body></html>", "text/html"));
    const WriteResult answer
        = await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 130.6}}));
    // Whether the server took it is not known: it is kept, and the user is told so.
    QVERIFY(answer.queued);
    // The wording differs from the offline message, because the request did go out and got some
    // answer.
    QCOMPARE(answer.message, QStringLiteral("Serverin cavabı oxunmadı — dəyişiklik saxlanıldı, yenidən göndəriləcək"));
    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(Json::text(q[0], "path"), QStringLiteral("/contracts/5/payments"));
    // Sent again with the key of the first try: the server applies it once.
    const RecordedRequest sent = fx.server.requests(QStringLiteral("POST"), P("/contracts/5/payments")).first();
    // The stored key equals the header already sent, so the retry is recognisable as the same
    // change. A fresh key would let a payment that had been accepted count twice.
    QCOMPARE(Json::text(q[0], "idempotency_key").toUtf8(), sent.header("Idempotency-Key"));
    QCOMPARE(Offline::pending(), 1);
}

void ApiTest::signInOnline()
{
    // Chosen before the sign-in to show two things below: the login request does not carry it, and
    // the login clears it.
    Session::setBranchId(9);
    const json::object user = ApiFixture::user();
    fx.server.reply(
        QStringLiteral("POST"), P("/login"), Reply::json(200, json::object {{"token", "tok-A"}, {"user", user}}));
    QSignalSpy session(Session::notifier(), &SessionSignals::sessionChanged);
    // The password ends in a space, which has to reach the server as typed. Trimming it would lock
    // out a user whose password really ends that way.
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("şifrə ")));

    const RecordedRequest r = fx.server.requests(QStringLiteral("POST"), P("/login")).first();
    // Branch 9 is set at this moment, yet no branch header is sent with the sign-in.
    QCOMPARE(headerNames(r, ourHeaders), (QStringList {"Accept", "Content-Type"}));
    // The comparison is on the whole text, so it also fixes the order of the fields and excludes
    // extra ones.
    QCOMPARE(Json::write(r.json()),
        QStringLiteral(R"({"email":"cashier@varnel.az","password":"şifrə ","device_name":"Varnel Rorozuv Desktop"})"));
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-A"));
    QCOMPARE(Json::write(*Session::user()), Json::write(user));
    QVERIFY(!Session::branchId());
    // A login changes the token, the user and the branch, so the number of notifications is left
    // open.
    QVERIFY(session.count() >= 1);

    // Kept protected in the preference store, never in the clear.
    QSettings s;
    const QString stored = s.value(QStringLiteral("token")).toString();
    QVERIFY(SecretStore::isProtected(stored));
    QVERIFY(!stored.contains(QLatin1String("tok-A")));
    // The settings file is also read as raw bytes. Looking up the token key alone would miss a
    // plain copy stored under some other key.
    QFile conf(s.fileName());
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(!conf.readAll().contains("tok-A"));
    // The user record, in contrast to the token, is stored as ordinary JSON.
    QCOMPARE(s.value(QStringLiteral("user")).toString(), Json::write(user));

    // The next request carries the token.
    fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {});
    await(Api::get(QStringLiteral("/me")));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).first().header("Authorization"),
        QByteArray("Bearer tok-A"));
}

void ApiTest::signInRefusedOrMalformed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << 401 << QByteArray(R"({"message":"E-poçt və ya şifrə yanlışdır."})")
                                    << "E-poçt və ya şifrə yanlışdır.";
    // The field's message wins over the general one, "x", by the same rule as for other requests.
    QTest::newRow("validation") << 422 << QByteArray(R"({"message":"x","errors":{"email":["E-poçt tələb olunur."]}})")
                                << "E-poçt tələb olunur.";
    // Only status 200 counts as a sign-in. This body even has a token and a user, and it is still
    // refused with its own message.
    QTest::newRow("201 is not success") << 201 << QByteArray(R"({"message":"Yaradıldı","token":"t","user":{}})")
                                        << "Yaradıldı";
    // Token and user are both required; a session with only one of them must not come about.
    QTest::newRow("no token") << 200 << QByteArray(R"({"user":{}})")
                              << "Serverin cavabı oxunmadı: token və ya istifadəçi yoxdur";
    QTest::newRow("user not a map") << 200 << QByteArray(R"({"token":"t","user":[]})")
                                    << "Serverin cavabı oxunmadı: token və ya istifadəçi yoxdur";
    // A network's sign-in page in place of the server: said in words, not as the JSON reader's English.
    QTest::newRow("a page that is not JSON")
        << 200 << QByteArray("<html><body>Wi-Fi giriş</body></html>")
        << "Serverin cavabı oxunmadı: giriş alınmadı. Serverin ünvanını yoxlayın və ya bir azdan yenidən cəhd edin.";
}

void ApiTest::signInRefusedOrMalformed()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    fx.server.reply(QStringLiteral("POST"), P("/login"), Reply::raw(status, body, "application/json"));
    QCOMPARE(failureText([] { await(Api::login(QStringLiteral("a@b.az"), QStringLiteral("p"))); }),
        QStringLiteral("Exception: ") + message);
    // A refused sign-in leaves no partial session behind, including in the rows whose body did
    // contain a token.
    QVERIFY(!Session::token());
}

void ApiTest::signInOfflineUsesLastOnlineSignIn()
{
    // This online sign-in is what a later offline one is measured against. The sign-out that
    // follows must not erase it.
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-old"));
    await(Api::logout());
    QVERIFY(!Session::token());
    fx.server.stop();

    const QString noConnection = QStringLiteral("Exception: ") + Api::noConnectionMessage;
    // A wrong password gives the same text as having no connection, since without the server the
    // client cannot tell that the password is invalid.
    QCOMPARE(failureText([] { await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("wrong"))); }),
        noConnection);
    // The address is compared exactly: the right password with a capital C is turned down.
    QCOMPARE(failureText([] { await(Api::login(QStringLiteral("Cashier@varnel.az"), QStringLiteral("demo1234"))); }),
        noConnection);
    QVERIFY(!Offline::online());

    // Set to show that an offline login clears the branch just as an online one does.
    Session::setBranchId(2);
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
    // The token of the last online sign-in comes back, because a new one can only be issued by the
    // server.
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-old"));
    QCOMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Tural İsmayılov"));
    QVERIFY(!Session::branchId());
    // Being signed in says nothing about the connection, so the state stays offline.
    QVERIFY(!Offline::online());
}

void ApiTest::signInSurvivesFailureToKeepOfflineData()
{
    // The login then cannot store what an offline sign-in would need. That is a convenience for
    // later and must not block a sign-in the server has accepted.
    await(Db::close());
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-B"));
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-B"));
}

void ApiTest::signOutNeverHangs()
{
    fx.signIn(ApiFixture::user());
    Session::setBranchId(1);
    fx.server.reply(QStringLiteral("GET"), P("/contracts"), 200, json::object {});
    // Stores a copy under this user and branch 1. The check at the end has to name that scope
    // explicitly, because by then the session no longer holds either.
    await(Api::get(QStringLiteral("/contracts")));
    fx.server.reply(QStringLiteral("POST"), P("/logout"), Reply::hang());
    ApiFixture::useShortTimeout();
    QElapsedTimer t;
    t.start();
    await(Api::logout());
    QVERIFY(t.elapsed() < 5000);
    // The sign-out request still carries the token and the branch, so the session may only be
    // cleared once the request has been built.
    const RecordedRequest r = fx.server.requests(QStringLiteral("POST"), P("/logout")).first();
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
    QCOMPARE(r.header("X-Branch-Id"), QByteArray("1"));
    QVERIFY(!Session::token() && !Session::user() && !Session::branchId());
    QSettings s;
    QVERIFY(!s.contains(QStringLiteral("token")) && !s.contains(QStringLiteral("user")));
    // The cache and the offline sign-in data stay.
    QVERIFY(await(Db::readCache(Offline::cacheKey(QStringLiteral("/contracts"), Offline::Scope {"4", 1}))));
    // Signing out ends the session, not the ability to sign in again without a connection.
    QVERIFY(await(Db::verifyCredentials(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234"))));

    fx.server.stop(); // unreachable: still signs out
    fx.signIn(ApiFixture::user());
}

void ApiTest::refreshMe_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    // The server may wrap the user in a data key or send it bare; both forms are accepted.
    QTest::newRow("under data") << 200 << QByteArray(R"({"data":{"id":4,"name":"Yeni ad"}})") << "Yeni ad";
    QTest::newRow("the map itself") << 200 << QByteArray(R"({"id":4,"name":"Öz adı"})") << "Öz adı";
    // A refusal leaves name and token alone. A start-up refresh must not throw the user out.
    QTest::newRow("401 keeps the user") << 401 << QByteArray(R"({"message":"Unauthenticated."})") << "Tural İsmayılov";
    // A success whose body is no map cannot be a user, so the earlier one is kept.
    QTest::newRow("not a map") << 200 << QByteArray("[1,2]") << "Tural İsmayılov";
}

void ApiTest::refreshMe()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    fx.signIn(ApiFixture::user());
    fx.server.reply(QStringLiteral("GET"), P("/me"), Reply::raw(status, body, "application/json"));
    await(Api::refreshMe());
    QCOMPARE(Json::text(*Session::user(), "name"), name);
    QVERIFY(Session::token());
    // Memory and preference store have to agree, or a restart would bring back a different user
    // than the one shown.
    QCOMPARE(QSettings().value(QStringLiteral("user")).toString(), Json::write(*Session::user()));
    QVERIFY(!await(Db::readCache(Offline::cacheKey(QStringLiteral("/me"))))); // never cached
}

void ApiTest::storedSession()
{
    fx.signIn(ApiFixture::user(true));
    // Clears what is held in memory, so that the values checked below can only come from the
    // preference store.
    Api::resetForTesting();
    Session::load();
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-1"));
    QVERIFY(Permissions::isOwner());

    QSettings s;
    // Both stored values are broken in their own way: the token has the protected form but
    // unusable content, and the user is not valid JSON. Loading must end in a signed-out state
    // rather than in an exception at start-up.
    s.setValue(QStringLiteral("token"), QStringLiteral("vrp1:damaged"));
    s.setValue(QStringLiteral("user"), QStringLiteral("{not json"));
    Session::load();
    QVERIFY(!Session::token());
    QVERIFY(!Session::user());
    // A readable token without the protection is refused instead of being taken over.
    s.setValue(QStringLiteral("token"), QStringLiteral("plain-token")); // never stored like this
    Session::load();
    QVERIFY(!Session::token());
}

void ApiTest::gates_data()
{
    QTest::addColumn<QString>("user"); // JSON; "" for none
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("canView");
    QTest::addColumn<bool>("canCreate");
    // Without a user there are no rules to apply, so the permission checks answer true although
    // neither role flag is set.
    QTest::newRow("no user") << "" << false << false << true << true;
    // A user record without a permissions map restricts nothing. As soon as a map exists, the next
    // rows show, a key has to be present and true.
    QTest::newRow("no permissions map") << R"({"abilities":{"is_owner":false,"all_branches":true}})" << false << true
                                        << true << true;
    QTest::newRow("only contracts.view") << R"({"permissions":{"contracts.view":true,"contracts.create":false}})"
                                         << false << false << true << false;
    QTest::newRow("absent key") << R"({"permissions":{"contracts.view":true}})" << false << false << true << false;
    // The map is empty, which would refuse both keys, but an owner is not bound by it.
    QTest::newRow("owner passes every key")
        << R"({"abilities":{"is_owner":true},"permissions":{}})" << true << false << true << true;
    // The text "yes" and the number 1 do not count as true; only the JSON value true grants
    // anything.
    QTest::newRow("not strictly true")
        << R"({"abilities":{"is_owner":"yes","all_branches":1},"permissions":{"contracts.view":1}})" << false << false
        << false << false;
}

void ApiTest::gates()
{
    QFETCH(QString, user);
    QFETCH(bool, owner);
    QFETCH(bool, all);
    QFETCH(bool, canView);
    QFETCH(bool, canCreate);
    // For the row without a user nothing is saved, which leaves the signed-out state from the
    // reset.
    if (!user.isEmpty())
        Session::saveUser(Json::parse(user).as_object());
    QCOMPARE(Permissions::isOwner(), owner);
    QCOMPARE(Permissions::allBranches(), all);
    QCOMPARE(Permissions::can(QStringLiteral("contracts.view")), canView);
    QCOMPARE(Permissions::can(QStringLiteral("contracts.create")), canCreate);
}

void ApiTest::modulesPersist()
{
    Permissions::loadModules();
    // With nothing stored a module counts as on, even one whose key is not known.
    for (const char *key : {"kassa", "deposit", "personal", "treasury", "unknown"})
        QVERIFY(Permissions::moduleOn(QLatin1String(key)));
    Permissions::setModule(QStringLiteral("treasury"), false);
    QVERIFY(!Permissions::moduleOn(QStringLiteral("treasury")));
    Api::resetForTesting(); // a restart
    Permissions::loadModules();
    QVERIFY(!Permissions::moduleOn(QStringLiteral("treasury")));
    // Only the module that was switched off is affected after the restart; the others keep their
    // default.
    QVERIFY(Permissions::moduleOn(QStringLiteral("kassa")));
    QCOMPARE(QSettings().value(QStringLiteral("mod_treasury")).toBool(), false);
}

void ApiTest::documentsAndAttachmentsGoStraightToServer()
{
    fx.signIn(ApiFixture::user());
    fx.server.reply(QStringLiteral("GET"), P("/contracts/1/pdf"), Reply::raw(200, "%PDF-1.4 bytes", "application/pdf"));
    fx.server.reply(
        QStringLiteral("GET"), P("/contracts/2/pdf"), Reply::json(404, json::object {{"message", "Sənəd tapılmadı"}}));
    // The list is a bare array here, not wrapped in a data key.
    fx.server.reply(
        QStringLiteral("GET"), P("/attachments"), 200, json::parse(R"([{"id":7,"url":"https://x/7.jpg"}])"));
    fx.server.reply(QStringLiteral("POST"), P("/attachments"), Reply::json(201, json::object {}));
    fx.server.reply(QStringLiteral("DELETE"), P("/attachments/7"), Reply::empty(204));

    QCOMPARE(await(Api::getBytes(QStringLiteral("/contracts/1/pdf"))), QByteArray("%PDF-1.4 bytes"));
    // Even on a call that expects raw bytes, the body of an error answer is read as JSON to get
    // its message.
    QCOMPARE(failureText([] { await(Api::getBytes(QStringLiteral("/contracts/2/pdf"))); }),
        QStringLiteral("Exception: Sənəd tapılmadı"));
    // Documents are not cached, so they cannot be opened offline.
    QVERIFY(!await(Db::readCache(Offline::cacheKey(QStringLiteral("/contracts/1/pdf")))));

    // The space in the type tests the encoding of the query: the server has to get the same text
    // back after decoding.
    const json::array list = await(Api::listAttachments(QStringLiteral("pledge item"), 12));
    QCOMPARE(list.size(), size_t(1));
    const RecordedRequest lr = fx.server.requests(QStringLiteral("GET"), P("/attachments")).first();
    QCOMPARE(lr.queryValue(QStringLiteral("type")), QStringLiteral("pledge item"));
    QCOMPARE(lr.queryValue(QStringLiteral("id")), QStringLiteral("12"));
    QVERIFY(!lr.hasHeader("Content-Type"));

    // The file name has non-ASCII letters and a quotation mark. The quote would end the filename
    // parameter early, so it is expected to be dropped: şəkil"1.jpg is sent as şəkil1.jpg.
    await(Api::uploadAttachment(
        QStringLiteral("contract"), 5, QByteArray("\xFF\xD8jpeg"), QStringLiteral("şəkil\"1.jpg")));
    const RecordedRequest up = fx.server.requests(QStringLiteral("POST"), P("/attachments")).first();
    // Only the beginning is compared, because a boundary follows that differs between requests.
    QVERIFY(up.header("Content-Type").startsWith("multipart/form-data"));
    // In a multipart body an empty line separates a part's headers from its value, hence the two
    // line breaks before the text.
    QVERIFY(up.body.contains("name=\"type\"\r\n\r\ncontract"));
    QVERIFY(up.body.contains("name=\"id\"\r\n\r\n5"));
    QVERIFY(up.body.contains("name=\"files[]\"; filename=\"" + QStringLiteral("şəkil1.jpg").toUtf8() + "\""));
    QVERIFY(up.body.contains("application/octet-stream"));
    // The bytes FF D8 are not valid UTF-8, so they arrive intact only if the content is not passed
    // through a text conversion.
    QVERIFY(up.body.contains("\xFF\xD8jpeg"));

    await(Api::deleteAttachment(7));
    // A DELETE keeps the JSON content type although it has no body.
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), P("/attachments/7")).first().header("Content-Type"),
        QByteArray("application/json"));

    // A connection failure reaches the caller and leaves the reachable flag alone.
    fx.server.stop();
    // Unlike an ordinary read or change, these calls have neither a cached copy nor a queue to
    // fall back on, so the failure is reported directly.
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::getBytes(QStringLiteral("/contracts/1/pdf"))));
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(Api::uploadAttachment(QStringLiteral("contract"), 5, "x", "a.jpg")));
    QVERIFY(Offline::online());
    QVERIFY(ApiFixture::queueLines().isEmpty());
}

void ApiTest::redirectsStayOnTheServer()
{
    FakeServer other;
    QVERIFY(other.start());
    // The second server would answer, so a redirect that was followed would succeed and be
    // recorded there.
    other.reply(QStringLiteral("GET"), P("/steal"), 200, json::object {});
    // Signed in, so that there is a token which a followed redirect could carry to the other
    // server.
    fx.signIn(ApiFixture::user());
    Reply redirect = Reply::empty(302);
    // The location is an absolute address on a different port, which makes it a different origin.
    redirect.headers.append({"Location", (other.baseUrl() + QStringLiteral("/steal")).toUtf8()});
    fx.server.reply(QStringLiteral("GET"), P("/go"), redirect);
    QVERIFY_THROWS_EXCEPTION(AppError, await(Api::get(QStringLiteral("/go"))));
    // Not a single request may arrive, not even one without the token.
    QVERIFY(other.requests().isEmpty());
}

// The test class is declared in a .cpp and uses Q_OBJECT, so the generated moc code has to be
// included after it.
VARNEL_TEST_MAIN(ApiTest)
#include "tst_api.moc"
