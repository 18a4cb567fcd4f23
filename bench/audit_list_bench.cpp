// The audit log with 10,000 entries: decoding the /audit answer into its
// rows and filling the model, the whole load from the loopback fake server,
// and the screen's first frame of cards.
#include <QElapsedTimer>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

#include "bench_util.h"
#include "api.h"
#include "api_fixture.h"
#include "list_load.h"
#include "qml_harness.h"
#include "audit_state.h"
#include "test_env.h"

using namespace Bench;

namespace {

// The array's size, the ids, the total in the answer and the model check all read this count, so
// it can be changed in one place.
constexpr int entries = 10000;

// Every value follows from the row index, so each run decodes the same text. Six actions against
// seven entities share no factor, so all 42 pairs turn up before a pair repeats.
QByteArray listAnswer()
{
    static const char *actions[] = {"create", "update", "extend", "auction", "delete", "approve"};
    static const char *entities[] = {"Contract", "Payment", "Customer", "CashShift", "CashMovement", "Expense", "User"};
    static const char *users[] = {"Nigar Quliyeva", "Tural İsmayılov", "Leyla Həsənova", "Səbinə Rzayeva"};
    json::array data;
    data.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        json::object e;
        // Ids run downwards: row 0 has 10000 and the last row has 1.
        e["id"] = entries - i;
        e["action"] = actions[i % 6];
        e["entity"] = entities[i % 7];
        e["entity_id"] = 100 + i;
        json::object d;
        // Padded to four digits, so row 7 gets L-20260007.
        d["number"] = QStringLiteral("L-2026%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        // Even rows carry a set of changes and odd rows have none, so the decoder meets both
        // shapes. Rows divisible by ten add a third change, which makes 1,000 of the 5,000.
        if (i % 2 == 0) {
            json::object changes;
            changes["annual_rate"] = json::object {{"old", 36}, {"new", 30}};
            changes["notes"] = json::object {{"old", "Köhnə qeyd"}, {"new", "Müştəri ilə razılaşdırıldı"}};
            if (i % 10 == 0)
                changes["password"] = json::object {{"old", "x"}, {"new", "y"}};
            d["changes"] = changes;
        }
        d["amount"] = 250.5 + i;
        d["type"] = "interest";
        d["direction"] = i % 3 ? "in" : "out";
        d["payment_date"] = "2026-12-15";
        d["callmebot_apikey_1"] = "abc";
        e["data"] = d;
        e["created_at"] = "2026-12-15T13:42:00Z";
        e["user"] = users[i % 4];
        e["ip"] = "10.0.0.12";
        data.push_back(std::move(e));
    }
    return Json::writeUtf8(json::object {{"data", std::move(data)}, {"total", entries}});
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user(true, true));

    // Built once, outside any timer; the decode rounds and the fake server's reply both use this
    // text.
    const QByteArray body = listAnswer();
    std::printf("audit entries: %d, answer: %.1f MB\n", entries, body.size() / 1e6);

    // Decoding the answer into rows and filling the model.
    Stats decode, fill, both;
    // A new model each round means the fill always starts from empty. With nine rounds the median
    // is the fifth value in order.
    for (int round = 0; round < 9; ++round) {
        AuditRows model;
        QElapsedTimer t;
        t.start();
        auto decoded = ListLoad::decode<AuditRowData>(body);
        // Read before the restart, which would wipe it. The sum below then pairs a decode with the
        // fill of the same round.
        const double d = ms(t);
        t.restart();
        model.setRows(std::move(decoded.rows));
        const double f = ms(t);
        decode.add(d);
        fill.add(f);
        both.add(d + f);
        // A wrong count is only reported on stderr; the rounds go on.
        if (model.count() != entries)
            std::fprintf(stderr, "model holds %d rows\n", model.count());
    }
    print("decode into rows:", decode);
    print("fill the model:", fill);
    // The limit is printed for the reader; nothing compares the figure with it.
    print("decode + fill:", both, 2, "  (limit 200 ms)");

    // The whole load from the loopback server: request, decode, response cache, model.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/audit"), Reply::raw(200, body, "application/json"));
    // The reply has to be registered before this, because each round builds a state that requests
    // the list anew.
    Stats whole = timedLoads<AuditState>(5);
    print("load from the server (all):", whole);

    // The screen: a reload shown with its first cards.
    QmlHarness h;
    QObject *screen = h.create(QStringLiteral("AuditScreen { anchors.fill: parent }"), 1280, 800);
    auto *state = screen ? qobject_cast<AuditState *>(h.find(QStringLiteral("auditState"))) : nullptr;
    // Covers both a screen that was not created and a state that was not found; the figures above
    // are already printed by then.
    if (!state) {
        std::printf("screen: did not load\n");
        return 0;
    }
    // The screen's own first load is waited out here, so that it does not run into the first timed
    // reload.
    waitShown(*state);
    Stats reloads = timedReloads(*state, 5);
    print("reload on the screen, shown:", reloads);
    return 0;
}
