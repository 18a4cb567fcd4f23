// The contract list of 10,000 contracts read from the response cache while
// the server cannot be reached: the cached answer read from the database,
// decoded and put in the row model, as the list is shown offline.
#include <QElapsedTimer>
#include <cstdio>

#include "api_fixture.h"
#include "bench_util.h"
#include "contracts_state.h"
#include "offline.h"
#include "test_env.h"

using namespace Bench;

namespace {

// Also the count the last offline load must reach for the program to return 0.
constexpr int contracts = 10000;

QByteArray listAnswer()
{
    static const char *first[] = {"Aysel", "Murad", "Günel", "Orxan", "Fidan", "Ramil", "Səma", "Cavid"};
    static const char *last[] = {"Əhmədova", "Kərimov", "Bağırova", "Nəsirov", "Hüseynova", "Süleymanov"};
    json::array data;
    data.reserve(contracts);
    for (int i = 0; i < contracts; ++i) {
        // Spreads the credits from 300 to 5000.5 in steps of 50, with half a unit added unless the
        // index divides by three. Row 1 gives 300 + 37 * 50 + 0.5 = 2150.5; row 3 gives 300 + 16 *
        // 50 = 1100.
        const double credit = 300 + (i * 37 % 95) * 50 + (i % 3 ? 0.5 : 0);
        json::object c;
        c["id"] = 100000 + i;
        c["number"] = QStringLiteral("L-%1").arg(20250000 + i).toStdString();
        c["status"] = i % 2 ? "active" : "overdue";
        c["status_label"] = i % 2 ? "Aktiv" : "Gecikmiş";
        c["customer_id"] = 1 + i % 800;
        c["credit_amount"] = credit;
        c["monthly_payment"] = credit / 5.3;
        c["total_paid"] = credit * 0.3;
        c["remaining_debt"] = credit * 0.9;
        c["current_debt"] = credit * 0.95;
        c["start_date"] = "2026-06-15";
        c["end_date"] = "2027-06-15";
        c["next_due"] = "2027-01-15";
        c["appraiser_name"] = "Səbinə Rzayeva";
        // The surname changes with each row and the first name after every six, giving 48
        // different names. Customer ids repeat after 800 rows instead, so an id does not stand for
        // one fixed name.
        const QString name = QString::fromUtf8(last[i % 6]) + QLatin1Char(' ') + QString::fromUtf8(first[(i / 6) % 8]);
        c["customer"] = json::object {{"id", 1 + i % 800}, {"full_name", name.toStdString()},
            {"fin", QStringLiteral("%1K0P9Q").arg(i % 100, 2, 10, QLatin1Char('0')).toStdString()},
            {"phone", "+994 50 300 45 60"}};
        c["branch"] = json::object {{"id", 1 + i % 2}, {"name", "Mərkəz filialı"}};
        data.push_back(std::move(c));
    }
    return Json::writeUtf8(json::object {{"data", std::move(data)}, {"total", contracts}});
}

} // namespace

// The order matters: one load while the server answers, then the server stops, then the timed
// loads. Without the first load there would be no cached answer to read.
int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());
    const QByteArray body = listAnswer();
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"), Reply::raw(200, body, "application/json"));
    {
        ContractsState s; // loaded once from the server: kept in the cache
        // The answer arrives only while the event loop runs, so the load must finish here, before
        // the state is destroyed and the server stopped.
        waitShown(s);
    }
    // From here on the fake server can no longer supply the rows.
    fx.server.stop();
    Offline::mark(false);
    Stats loads;
    int shown = 0;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer t;
        t.start();
        // Built inside the timed span, since making the state starts its load. Its destruction
        // comes after the time has been read.
        ContractsState s;
        waitShown(s);
        loads.add(ms(t));
        // Overwritten each round, so the check at the end looks at the last load only.
        shown = s.rows()->count();
    }
    std::printf("contracts: %d (%d shown), cached answer: %.1f MB\n", contracts, shown, body.size() / 1e6);
    print("load from the cache (offline):", loads);
    // A short or empty list makes the program return 1, so fast timings of a failed load do not
    // pass for a result.
    return shown == contracts ? 0 : 1;
}
