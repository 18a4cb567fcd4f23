// The customer list with 10,000 customers (or --customers N): decoding the
// /customers answer and filling the row model, the memory the filled model
// keeps, the whole load from the loopback fake server, and the screen: its
// list view after the load and while it scrolls.
#include <QElapsedTimer>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

#include "bench_util.h"
#include "api.h"
#include "api_fixture.h"
#include "list_load.h"
#include "qml_harness.h"
#include "customers_state.h"
#include "test_env.h"

using namespace Bench;

namespace {

int customers = 10000;

// The bytes the allocator has handed out and not taken back.
double heapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

QByteArray listAnswer()
{
    static const char *first[] = {"Aysel", "Murad", "Günel", "Orxan", "Fidan", "Ramil", "Səma", "Cavid", "Nərmin",
        "Elşən", "Könül", "Fərid", "İlqar", "Ləman", "Tural", "Zaur"};
    static const char *last[] = {"Əhmədova", "Kərimov", "Bağırova", "Nəsirov", "Hüseynova", "Abbasov", "Cəfərova",
        "Süleymanov", "Məlikova", "Qasımov", "Əsgərova", "Rüstəmov"};
    json::array data;
    data.reserve(customers);
    for (int i = 0; i < customers; ++i) {
        json::object c;
        const QString firstName = QString::fromUtf8(first[(i / 12) % 16]);
        const QString lastName = QString::fromUtf8(last[i % 12]);
        c["id"] = 1 + i;
        c["first_name"] = firstName.toStdString();
        c["last_name"] = lastName.toStdString();
        c["middle_name"] = "Vaqif qızı";
        c["full_name"] = (lastName + QLatin1Char(' ') + firstName + QStringLiteral(" Vaqif qızı")).toStdString();
        c["fin"] = QStringLiteral("%1K0P9Q").arg(i % 100, 2, 10, QLatin1Char('0')).toStdString();
        c["passport_series"] = "AA";
        c["passport_number"] = QString::number(1200000 + i).toStdString();
        c["phone"] = QStringLiteral("+994 50 %1 45 60").arg(300 + i % 600).toStdString();
        c["phones"] = i % 5 ? json::array {} : json::array {"012 444 55 66"};
        c["address"] = "Bakı, Yasamal r., 10 saylı ev";
        c["factual_address"] = "";
        c["passport_issued_by"] = "DİN Yasamal RPŞ";
        c["passport_issue_date"] = "2010-01-10";
        c["callmebot_phone"] = "";
        c["notify_enabled"] = i % 3 != 0;
        c["branch_id"] = 1 + i % 2;
        c["is_blacklisted"] = i % 97 == 0;
        c["blacklist_reason"] = i % 97 == 0 ? "Saxta sənəd" : "";
        c["contracts_count"] = i % 7;
        c["active_debt"] = (i % 7) * 412.5;
        data.push_back(std::move(c));
    }
    return Json::writeUtf8(json::object {{"data", std::move(data)}, {"total", customers}});
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--customers") == 0)
            customers = std::max(1, std::atoi(argv[i + 1]));
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());

    const QByteArray body = listAnswer();
    std::printf("customers: %d, answer: %.1f MB\n", customers, body.size() / 1e6);

    // Decoding the answer into rows and filling the model.
    Stats decode, fill, both;
    for (int round = 0; round < 9; ++round) {
        CustomerRows model;
        QElapsedTimer t;
        t.start();
        ListLoad::Decoded<CustomerRowData> rows = ListLoad::decode<CustomerRowData>(body);
        const double d = ms(t);
        t.restart();
        model.setRows(std::move(rows.rows));
        const double f = ms(t);
        decode.add(d);
        fill.add(f);
        both.add(d + f);
        if (model.count() != customers)
            std::fprintf(stderr, "model holds %d rows\n", model.count());
    }
    print("decode into rows:", decode);
    print("fill the model:", fill);
    print("decode + fill:", both, 2, "  (limit 200 ms)");

    // What a filled model keeps: the heap once its answer's text and every
    // other passing buffer are gone.
    {
        malloc_trim(0);
        const double before = heapMb();
        CustomerRows model;
        {
            const QByteArray text(body.constData(), body.size());
            model.setRows(ListLoad::decode<CustomerRowData>(text).rows);
        }
        malloc_trim(0);
        std::printf("model kept in memory:          %7.1f MB  (%.0f bytes a customer)\n", heapMb() - before,
            (heapMb() - before) * 1048576.0 / customers);
        // Opening a row: its record read from its text.
        Stats open;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            const json::value record = model.all().record(qsizetype(i) * customers / 200);
            open.add(ms(t));
            if (!record.is_object())
                std::fprintf(stderr, "row %d has no record\n", i);
        }
        print("open a row (read its record):", open, 3);
    }

    // The whole load from the loopback server: request, decode, response cache, model.
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), Reply::raw(200, body, "application/json"));
    Stats whole = timedLoads<CustomersState>(5);
    print("load from the server (all):", whole);

    // The screen: the list view after the load, then scrolling through it.
    QmlHarness h;
    QObject *screen = h.create(QStringLiteral("CustomersScreen { anchors.fill: parent }"), 1280, 800);
    auto *state = screen ? qobject_cast<CustomersState *>(h.find(QStringLiteral("customersState"))) : nullptr;
    auto *list = screen ? qobject_cast<QQuickItem *>(h.find(QStringLiteral("customerList"))) : nullptr;
    if (!state || !list) {
        std::printf("screen: did not load\n");
        return 0;
    }
    waitShown(*state);
    Stats reloads = timedReloads(*state, 5);
    print("reload on the screen, shown:", reloads);

    // Scrolling: each step moves the view by a screen's height, as a fast
    // flick does, and lays out the frame.
    Stats frames;
    int created = 0;
    const double height = list->height();
    const double end = list->property("contentHeight").toDouble() - height;
    for (double y = 0; y < end && created < 1000; y += height * 0.9) {
        QElapsedTimer t;
        t.start();
        list->setProperty("contentY", y);
        QCoreApplication::processEvents();
        frames.add(ms(t));
        ++created;
    }
    std::printf("scroll step (one screen):      median %7.3f ms  p95 %7.3f ms  max %7.3f ms  (%d steps)\n",
        frames.median(), frames.p95(), frames.max(), created);
    return 0;
}
