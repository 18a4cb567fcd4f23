// What the request layer does with a server (or anything between it and the
// program) that misbehaves: answers that never end, drip, are too large, are
// cut short, or take long to decode.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include "api.h"
#include "transport.h"
#include "api_fixture.h"
#include "db.h"
#include "list_load.h"
#include "offline.h"
#include "test_env.h"

using namespace std::chrono_literals;

namespace {
const QString base = QStringLiteral("/api/v1");
QString P(const char *path) { return base + QLatin1String(path); }

template<typename F> QString failureText(F &&f)
{
    try {
        f();
    } catch (const NetworkError &e) {
        return QStringLiteral("network: ") + e.message();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("<no failure>");
}

// The peak resident memory of this process since the last reset, in MB
// (Linux; -1 elsewhere).
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
qint64 peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// Counts the ticks of a timer standing in for the window's frames and keeps
// the longest gap between two of them.
struct FrameClock
{
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    FrameClock()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        timer.start();
    }
    void stop()
    {
        timer.stop();
        longestGap = std::max(longestGap, clock.elapsed() - last);
    }
};

enum class Call { Document, List, Upload, Delete };

QCoro::Task<> callStraight(Call c)
{
    switch (c) {
    case Call::Document:
        co_await Api::getBytes(QStringLiteral("/contracts/1/pdf"));
        break;
    case Call::List:
        co_await Api::listAttachments(QStringLiteral("contract"), 1);
        break;
    case Call::Upload:
        co_await Api::uploadAttachment(QStringLiteral("contract"), 1, QByteArray("jpeg"), QStringLiteral("a.jpg"));
        break;
    case Call::Delete:
        co_await Api::deleteAttachment(7);
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Reply)

class TransportTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        Transport::setRateWindowForTesting(1s);
    }

    void callsWithoutTimeOutEndAtTheMinimumRate_data();
    void callsWithoutTimeOutEndAtTheMinimumRate();
    void slowButSteadyDocumentArrives();
    void oversizedAnswersAreRefused_data();
    void oversizedAnswersAreRefused();
    void answersCutShortAreNetworkFailures_data();
    void answersCutShortAreNetworkFailures();
    void largeAnswerDecodesWhileTheWindowDraws();
    void listsReadAsTextMeetTheSameChecks();
};

void TransportTest::callsWithoutTimeOutEndAtTheMinimumRate_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("drip"); // one byte a second after the headers; otherwise nothing at all
    QTest::newRow("document dripping") << Call::Document << "GET" << P("/contracts/1/pdf") << true;
    QTest::newRow("document silent") << Call::Document << "GET" << P("/contracts/1/pdf") << false;
    QTest::newRow("attachment list dripping") << Call::List << "GET" << P("/attachments") << true;
    QTest::newRow("upload silent") << Call::Upload << "POST" << P("/attachments") << false;
    QTest::newRow("deletion silent") << Call::Delete << "DELETE" << P("/attachments/7") << false;
}

void TransportTest::callsWithoutTimeOutEndAtTheMinimumRate()
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(bool, drip);
    Transport::setRateWindowForTesting(1500ms);
    fx.server.reply(method, path, drip ? Reply::filler(200, 100000, 1, 1000) : Reply::hang());
    QElapsedTimer t;
    t.start();
    const QString text = failureText([call] { await(callStraight(call)); });
    QCOMPARE(text, QStringLiteral("network: Server cavab vermir: bağlantı çox yavaşdır"));
    QVERIFY2(t.elapsed() >= 1400, qPrintable(QString::number(t.elapsed())));
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(Offline::online()); // these calls leave the reachable flag alone
}

void TransportTest::slowButSteadyDocumentArrives()
{
    // 2 KB every 150 ms: more than a window long, but never under the rate.
    fx.server.reply(QStringLiteral("GET"), P("/contracts/1/pdf"), Reply::filler(200, 24 * 1024, 2048, 150));
    QElapsedTimer t;
    t.start();
    const QByteArray bytes = await(Api::getBytes(QStringLiteral("/contracts/1/pdf")));
    QCOMPARE(bytes.size(), 24 * 1024);
    QVERIFY(t.elapsed() > 1000);
}

void TransportTest::oversizedAnswersAreRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("document"); // getBytes, whose limit is larger
    QTest::newRow("declared length") << "length" << false;
    QTest::newRow("chunked, counted as it comes") << "chunked" << false;
    QTest::newRow("error status") << "error" << false;
    QTest::newRow("a document may be larger") << "length" << true;
    QTest::newRow("a chunked document too") << "chunked" << true;
}

// Counting 64 MB as they come takes a while under the sanitizers on a
// loaded machine: the waits for it are longer than a test's usual.
constexpr int bigAnswerLimitMs = 90000;

void TransportTest::oversizedAnswersAreRefused()
{
    QFETCH(QString, how);
    QFETCH(bool, document);
    const qint64 size = qint64(70) << 20;
    // Time enough to count 64 MB as they come, also for a document, which has
    // no time-out but a rate: a loaded machine may hold this process's server
    // still for longer than the tests' short window.
    Transport::setTimeoutForTesting(60s);
    Transport::setRateWindowForTesting(60s);
    Reply big = Reply::filler(how == QLatin1String("error") ? 500 : 200, size);
    if (how == QLatin1String("chunked"))
        big.chunked();
    // A smaller answer cached before: a refused one counts as the server out of reach.
    fx.server.replyOnce(QStringLiteral("GET"), P("/big"), Reply::json(200, json::object {{"v", 1}}));
    await(Api::get(QStringLiteral("/big")));
    fx.server.reply(QStringLiteral("GET"), P("/big"), big);
    fx.server.reply(QStringLiteral("GET"), P("/nocache"), big);

    resetPeakMemory();
    if (document) {
        QCOMPARE(await(Api::getBytes(QStringLiteral("/big")), bigAnswerLimitMs).size(), size);
    } else {
        QCOMPARE(failureText([] { await(Api::get(QStringLiteral("/nocache")), bigAnswerLimitMs); }),
            QStringLiteral("network: Serverin cavabı çox böyükdür"));
        QCOMPARE(Json::write(await(Api::get(QStringLiteral("/big")), bigAnswerLimitMs).whole()),
            QStringLiteral(R"({"v":1})"));
        QVERIFY(!Offline::online());
        QCOMPARE(await(Db::readCache(Offline::cacheKey(QStringLiteral("/big")))).value_or(QString()),
            QStringLiteral(R"({"v":1})"));
    }
#ifndef VARNEL_SANITIZE // which keeps freed memory aside for a while
    const qint64 peak = peakMemoryMb();
    if (peak >= 0)
        QVERIFY2(peak < 300, qPrintable(QStringLiteral("peak %1 MB").arg(peak)));
#endif
}

void TransportTest::answersCutShortAreNetworkFailures_data()
{
    QTest::addColumn<Reply>("cut");
    QTest::addColumn<bool>("documentToo");        // the cut shows without reading the body
    const QByteArray complete = R"({"data":[]})"; // valid JSON on its own
    const QByteArray broken = R"({"data":[{"id":1},{"id")";
    QTest::newRow("short body for its Content-Length")
        << Reply::stream(200, complete, 1 << 20, 0).claimLength(500) << true;
    QTest::newRow("chunked stream without its last chunk") << Reply::stream(200, broken, 4, 0).chunked().cut() << false;
    QTest::newRow("closed inside the text, no length") << Reply::stream(200, broken, 1 << 20, 0).noLength() << false;
    QTest::newRow("error answer cut short")
        << Reply::stream(422, R"({"message":"Yoxlama"})", 1 << 20, 0).claimLength(500) << true;
}

void TransportTest::answersCutShortAreNetworkFailures()
{
    QFETCH(Reply, cut);
    QFETCH(bool, documentToo);
    fx.server.replyOnce(QStringLiteral("GET"), P("/list"), Reply::json(200, json::parse(R"({"data":[1]})")));
    await(Api::get(QStringLiteral("/list")));
    fx.server.reply(QStringLiteral("GET"), P("/list"), cut);
    fx.server.reply(QStringLiteral("GET"), P("/other"), cut);
    fx.server.reply(QStringLiteral("GET"), P("/contracts/1/pdf"), cut);

    // Never taken as the answer, never cached: the copy from before answers.
    QCOMPARE(Json::write(await(Api::get(QStringLiteral("/list"))).whole()), QStringLiteral(R"({"data":[1]})"));
    QVERIFY(!Offline::online());
    QCOMPARE(await(Db::readCache(Offline::cacheKey(QStringLiteral("/list")))).value_or(QString()),
        QStringLiteral(R"({"data":[1]})"));
    // The server answers again (here to the sync button's check): reads go to it.
    await(Api::sync());
    QVERIFY(Offline::online());
    QCOMPARE(failureText([] { await(Api::get(QStringLiteral("/other"))); }),
        QStringLiteral("network: Serverin cavabı yarımçıq gəldi"));
    QVERIFY(!await(Db::readCache(Offline::cacheKey(QStringLiteral("/other")))));

    // A change meets the same and is kept for later.
    fx.server.reply(QStringLiteral("POST"), P("/contracts/1/payments"), cut);
    QVERIFY(await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 5}})).queued);
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/1/payments")});

    // A document, whose bytes are not read as JSON, fails wherever its length tells.
    if (documentToo)
        QCOMPARE(failureText([] { await(Api::getBytes(QStringLiteral("/contracts/1/pdf"))); }),
            QStringLiteral("network: Serverin cavabı yarımçıq gəldi"));
}

void TransportTest::largeAnswerDecodesWhileTheWindowDraws()
{
    // About 60 MB of contracts.
    QByteArray body = R"({"data":[)";
    const QByteArray record = QStringLiteral(R"({"id":%1,"number":"L-%1","customer":{"full_name":"Aysel Məmmədova"},)"
                                             R"("credit_amount":1234.5,"status":"active","term_months":12})")
                                  .toUtf8();
    int count = 0;
    while (body.size() < (qsizetype(60) << 20)) {
        if (count)
            body += ',';
        body += QByteArray(record).replace("%1", QByteArray::number(count));
        ++count;
    }
    body += "]}";

    // How long the same decoding keeps this thread when done here.
    QElapsedTimer t;
    t.start();
    {
        const json::value blocking = Json::parse(QString::fromUtf8(body));
        QCOMPARE(blocking.as_object().at("data").as_array().size(), size_t(count));
    }
    const qint64 blockingMs = t.elapsed();

    Transport::setTimeoutForTesting(120s);
    fx.server.reply(QStringLiteral("GET"), P("/contracts"), Reply::raw(200, body, "application/json"));
    // Loaded twice at the most: a machine busy with other work can stall
    // this thread once for a while; a decode on it stalls every load.
    qint64 longestGap = 0;
    for (int round = 0; round < 2; ++round) {
        FrameClock frames;
        json::value answer = await(Api::get(QStringLiteral("/contracts")), 120000).whole();
        frames.stop();
        QCOMPARE(answer.as_object().at("data").as_array().size(), size_t(count));
        qInfo("frames: %d ticks, longest gap %lld ms; a blocking decode %lld ms", frames.ticks, frames.longestGap,
            blockingMs);
        QVERIFY(frames.ticks > 5);
        longestGap = frames.longestGap;
        if (longestGap < std::max<qint64>(blockingMs / 2, 50))
            break;
    }
    QVERIFY2(longestGap < std::max<qint64>(blockingMs / 2, 50),
        qPrintable(QStringLiteral("longest gap %1 ms, a blocking decode %2 ms").arg(longestGap).arg(blockingMs)));
    const std::optional<QString> cached = await(Db::readCache(Offline::cacheKey(QStringLiteral("/contracts"))));
    QVERIFY(cached && cached->size() > (qsizetype(50) << 20));
}

// The long lists take the answer as text and read it record by record.
void TransportTest::listsReadAsTextMeetTheSameChecks()
{
    QStringList names;
    const Api::TextReader reader = [&names](QByteArray utf8) -> QCoro::Task<> {
        names.clear();
        ListLoad::readRecords(utf8, [&names](const json::value &r) { names << Json::text(r, "name"); });
        co_return;
    };
    fx.server.replyOnce(
        QStringLiteral("GET"), P("/things"), Reply::raw(200, R"({"data":[{"name":"kept"}]})", "application/json"));
    await(Api::getText(QStringLiteral("/things"), reader));
    QCOMPARE(names, QStringList {QStringLiteral("kept")});

    // Cut short: a network failure, so the cached text answers and stays.
    // Every try is cut: Qt's network layer may send a read again once when
    // the connection drops while it reads the answer.
    fx.server.reply(QStringLiteral("GET"), P("/things"),
        Reply::stream(200, R"({"data":[{"name":"new"},{"na)", 8, 0).chunked().cut());
    await(Api::getText(QStringLiteral("/things"), reader));
    QCOMPARE(names, QStringList {QStringLiteral("kept")});
    QVERIFY(!Offline::online());
    QCOMPARE(await(Offline::readCacheText(QStringLiteral("/things"))).value_or(QByteArray()),
        QByteArray(R"({"data":[{"name":"kept"}]})"));

    // The server answers again (here to the sync button's check): reads go to it.
    await(Api::sync());
    QVERIFY(Offline::online());
    // Too large: the same.
    fx.server.replyOnce(QStringLiteral("GET"), P("/things"), Reply::filler(200, qint64(70) << 20));
    await(Api::getText(QStringLiteral("/things"), reader));
    QCOMPARE(names, QStringList {QStringLiteral("kept")});

    // The server answers again (here to the sync button's check): reads go to it.
    await(Api::sync());
    QVERIFY(Offline::online());
    // 1e400: unreadable, and not kept.
    fx.server.replyOnce(QStringLiteral("GET"), P("/things"),
        Reply::raw(200, R"({"data":[{"name":"x","credit_amount":1e400}]})", "application/json"));
    QVERIFY(failureText([&reader] {
        await(Api::getText(QStringLiteral("/things"), reader));
    }).startsWith(QLatin1String("Exception: FormatException")));
    QCOMPARE(await(Offline::readCacheText(QStringLiteral("/things"))).value_or(QByteArray()),
        QByteArray(R"({"data":[{"name":"kept"}]})"));
}

VARNEL_TEST_MAIN(TransportTest)
#include "tst_transport.moc"
