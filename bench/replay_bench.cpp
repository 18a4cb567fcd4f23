// Replay of 1,000 queued changes against the loopback fake server, beside a
// bare loop of the same 1,000 requests (same method, path, headers, body and
// an idempotency key each) sent one after another through
// QNetworkAccessManager. Each round times the bare loop just before and just
// after the replay and takes their mean, so that a machine whose load drifts
// during the round weighs on both figures alike. Also: Api::get answered from
// the cache while the server is unreachable, with 10,000 cached paths.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>
#include <algorithm>
#include <cstdio>

#include "api.h"
#include "transport.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "test_env.h"

namespace {

constexpr int changes = 1000;
constexpr int rounds = 5;

// The route every request of a round goes to: 200 with an empty record.
void answerPatches(ApiFixture &fx)
{
    fx.server.reply(
        QStringLiteral("PATCH"), QStringLiteral("/api/v1/contracts/*"), 200, json::object {{"data", json::object {}}});
}

json::object bodyOf(int i) { return json::object {{"notes", "x"}, {"amount", i}}; }

double replayOnce(ApiFixture &fx)
{
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());
    answerPatches(fx);
    for (int i = 0; i < changes; ++i) {
        json::object c;
        c["method"] = "PATCH";
        c["path"] = QStringLiteral("/contracts/%1").arg(i).toStdString();
        c["body"] = bodyOf(i);
        c["tmp"] = nullptr;
        await(Offline::enqueue(QueuedChange::fromMap(c)), 60000);
    }
    // Every change must be answered with success: a refused one takes
    // another path through the replay.
    int refused = 0;
    const QMetaObject::Connection counting
        = QObject::connect(Offline::instance(), &Offline::changeRejected, [&refused] { ++refused; });
    fx.server.clearRequests();
    QElapsedTimer t;
    t.start();
    await(Api::sync(), 120000);
    const double ms = t.nsecsElapsed() / 1e6;
    QObject::disconnect(counting);
    if (Offline::pending() != 0)
        std::fprintf(stderr, "replay left %d changes\n", Offline::pending());
    if (refused != 0 || fx.server.requests().size() != changes)
        std::fprintf(stderr, "replay: %d requests, %d refused\n", int(fx.server.requests().size()), refused);
    return ms;
}

double bareOnce(ApiFixture &fx)
{
    QNetworkAccessManager &nam = Transport::network();
    // The queued changes' keys were made when they were queued, before the
    // replay's clock started: these are made before this loop's.
    QList<QByteArray> keys;
    QList<QByteArray> bodies;
    for (int i = 0; i < changes; ++i) {
        keys.append(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        bodies.append(Json::writeUtf8(bodyOf(i)));
    }
    fx.server.clearRequests();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < changes; ++i) {
        QNetworkRequest req(QUrl(fx.server.baseUrl() + QStringLiteral("/contracts/%1").arg(i)));
        req.setRawHeader("Accept", "application/json");
        req.setRawHeader("Content-Type", "application/json");
        req.setRawHeader("Authorization", "Bearer tok-1");
        req.setRawHeader("Idempotency-Key", keys[i]);
        QNetworkReply *reply = nam.sendCustomRequest(req, "PATCH", bodies[i]);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    fx.server.clearRequests();
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    answerPatches(fx);
    bareOnce(fx); // the connection and the code paths warmed up

    std::vector<double> replay, bare, ratio;
    std::printf(
        "%d changes, %d rounds (bare: the mean of the loops just before and just after the replay)\n", changes, rounds);
    for (int round = 0; round < rounds; ++round) {
        answerPatches(fx);
        const double before = bareOnce(fx);
        const double r = replayOnce(fx);
        const double after = bareOnce(fx);
        const double b = (before + after) / 2;
        replay.push_back(r);
        bare.push_back(b);
        ratio.push_back(r / b);
        std::printf("round %d: replay %.1f ms, bare loop %.1f ms (%.1f, %.1f), ratio %.2f\n", round + 1, r, b, before,
            after, r / b);
    }
    std::printf("median: replay %.1f ms, bare loop %.1f ms, ratio %.2f\n", median(replay), median(bare), median(ratio));

    // Reads from the cache while the server cannot be reached.
    fx.reset(std::chrono::seconds(15));
    constexpr int paths = 10000;
    const QString listAnswer
        = QStringLiteral(R"({"data":[{"id":1,"number":"L-1","customer":{"full_name":"Ad Soyad"}}],"total":1})");
    for (int i = 0; i < paths; ++i)
        await(Db::cacheResponse(Offline::cacheKey(QStringLiteral("/contracts?page=%1").arg(i)), listAnswer), 60000);
    fx.server.stop();
    std::vector<double> reads;
    for (int i = 0; i < 2000; ++i) {
        QElapsedTimer t;
        t.start();
        await(Api::get(QStringLiteral("/contracts?page=%1").arg((i * 7919) % paths)));
        reads.push_back(t.nsecsElapsed() / 1e3);
    }
    std::printf("cached read while unreachable (%d paths cached): median %.0f us per read\n", paths, median(reads));
    return 0;
}
