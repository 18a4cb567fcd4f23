// Replay of 1,000 queued changes against the loopback fake server, beside a
// bare loop of the same 1,000 requests sent one after another through
// QNetworkAccessManager. Also: Api::get answered from the cache while the
// server is unreachable, with 10,000 cached paths.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>
#include <cstdio>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "test_env.h"

namespace {

constexpr int changes = 1000;

double replayOnce(ApiFixture &fx)
{
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());
    for (int i = 0; i < changes; ++i) {
        json::object c;
        c["method"] = "PATCH";
        c["path"] = QStringLiteral("/contracts/%1").arg(i).toStdString();
        c["body"] = json::object {{"notes", "x"}, {"amount", i}};
        c["tmp"] = nullptr;
        await(Offline::enqueue(c), 60000);
    }
    QElapsedTimer t;
    t.start();
    await(Api::sync(), 120000);
    const double ms = t.nsecsElapsed() / 1e6;
    if (Offline::pending() != 0)
        std::fprintf(stderr, "replay left %d changes\n", Offline::pending());
    return ms;
}

double bareOnce(ApiFixture &fx)
{
    QNetworkAccessManager &nam = Api::network();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < changes; ++i) {
        QNetworkRequest req(QUrl(fx.server.baseUrl() + QStringLiteral("/contracts/%1").arg(i)));
        req.setRawHeader("Accept", "application/json");
        req.setRawHeader("Content-Type", "application/json");
        req.setRawHeader("Authorization", "Bearer tok-1");
        QNetworkReply *reply = nam.sendCustomRequest(req, "PATCH", R"({"notes":"x","amount":1})");
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
    }
    return t.nsecsElapsed() / 1e6;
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
    fx.server.reply(
        QStringLiteral("PATCH"), QStringLiteral("/api/v1/contracts/*"), 200, json::object {{"data", json::object {}}});

    std::vector<double> replay, bare, ratio;
    for (int round = 0; round < 5; ++round) {
        const double r = replayOnce(fx);
        fx.server.reply(QStringLiteral("PATCH"), QStringLiteral("/api/v1/contracts/*"), 200,
            json::object {{"data", json::object {}}});
        const double b = bareOnce(fx);
        replay.push_back(r);
        bare.push_back(b);
        ratio.push_back(r / b);
        std::printf("round %d: replay %.1f ms, bare loop %.1f ms, ratio %.2f\n", round + 1, r, b, r / b);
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
