// The contract list with 10,000 contracts: decoding the /contracts answer and
// filling the row model, the whole load from the loopback fake server, and one
// keystroke of the search (and one chip tap), on the state alone and on the
// screen with its list view.
#include <QElapsedTimer>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

#include "bench_util.h"
#include "api.h"
#include "api_fixture.h"
#include "list_load.h"
#include "qml_harness.h"
#include "contracts_state.h"
#include "test_env.h"

using namespace Bench;

namespace {

// The check after each fill compares the model with this count.
constexpr int contracts = 10000;

// Values follow from the row index, so runs are comparable, and the cycles decide how many rows a
// search word or a status can match.
QByteArray listAnswer()
{
    static const char *first[] = {"Aysel", "Murad", "Günel", "Orxan", "Fidan", "Ramil", "Səma", "Cavid", "Nərmin",
        "Elşən", "Könül", "Fərid", "İlqar", "Ləman", "Tural", "Zaur"};
    static const char *last[] = {"Əhmədova", "Kərimov", "Bağırova", "Nəsirov", "Hüseynova", "Abbasov", "Cəfərova",
        "Süleymanov", "Məlikova", "Qasımov", "Əsgərova", "Rüstəmov"};
    static const char *statuses[][2] = {{"active", "Aktiv"}, {"overdue", "Gecikmiş"}, {"extended", "Uzadılmış"},
        {"closed", "Bağlı"}, {"auctioned", "Hərrac"}, {"pending", "Gözləyən"}};
    json::array data;
    data.reserve(contracts);
    for (int i = 0; i < contracts; ++i) {
        // Statuses take turns, so each has about a sixth of the rows: 1,667 for the first four and
        // 1,666 for the last two.
        const auto &st = statuses[i % 6];
        // Runs from 300 to 5000.5. Row 2 gives 300 + 74 * 50 + 0.5 = 4000.5; row 3 wraps round, as
        // 111 % 95 is 16, and gives 1100.
        const double credit = 300 + (i * 37 % 95) * 50 + (i % 3 ? 0.5 : 0);
        json::object c;
        c["id"] = 100000 + i;
        // Each number starts with L-2025, the text that one of the typed words spells in lower
        // case, so changing this prefix changes what that search finds.
        c["number"] = QStringLiteral("L-%1").arg(20250000 + i).toStdString();
        c["status"] = st[0];
        c["status_label"] = st[1];
        c["customer_id"] = 1 + i % 800;
        c["branch_id"] = 1 + i % 2;
        c["credit_amount"] = credit;
        c["real_amount"] = credit;
        c["term_months"] = 3 + i % 10;
        c["annual_rate"] = 45;
        c["daily_penalty_rate"] = 0.5;
        c["start_date"] = "2026-06-15";
        c["first_payment_date"] = "2026-07-15";
        c["end_date"] = "2027-06-15";
        c["monthly_payment"] = credit / 5.3;
        c["total_payable"] = credit * 1.2;
        c["total_paid"] = credit * 0.3;
        c["remaining_debt"] = credit * 0.9;
        c["current_debt"] = credit * 0.95;
        // Remainder 1 is the overdue status in the table above, so only those rows have a penalty
        // and days overdue. Keep both tests in step with the table's order.
        c["penalty_amount"] = i % 6 == 1 ? 12.5 : 0.0;
        c["overdue_days"] = i % 6 == 1 ? 14 : 0;
        c["commission"] = credit / 100;
        c["appraiser_name"] = "Səbinə Rzayeva";
        c["act_number"] = QStringLiteral("AKT-%1").arg(i).toStdString();
        c["currency"] = "AZN";
        c["notes"] = "";
        // Surnames change with each row and first names after every twelve, which gives 192 names.
        // Row 13 is Kərimov Murad. The surname Kərimov falls on 834 rows and the first name Aysel
        // on 636, so those typed words have a sizeable part of the list to find.
        const QString name
            = QString::fromUtf8(last[i % 12]) + QLatin1Char(' ') + QString::fromUtf8(first[(i / 12) % 16]);
        c["customer"] = json::object {{"id", 1 + i % 800}, {"full_name", name.toStdString()},
            {"fin", QStringLiteral("%1K0P9Q").arg(i % 100, 2, 10, QLatin1Char('0')).toStdString()},
            {"phone", "+994 50 300 45 60"}};
        c["branch"] = json::object {{"id", 1 + i % 2}, {"name", "Mərkəz filialı"}};
        c["next_due"] = "2027-01-15";
        data.push_back(std::move(c));
    }
    return Json::writeUtf8(json::object {{"data", std::move(data)}, {"total", contracts}});
}

// The keystrokes of typing a name and a number and deleting them again.
QStringList keystrokes()
{
    // A word of n letters gives n steps up and n steps down: 14, 12 and 10 for these three, 36 in
    // all.
    QStringList out;
    for (const QString &word : {QStringLiteral("kərimov"), QStringLiteral("l-2025"), QStringLiteral("aysel")}) {
        for (int n = 1; n <= word.size(); ++n)
            out << word.left(n);
        // Goes down to zero letters, so each word ends with an empty search and the next one
        // starts from it.
        for (int n = int(word.size()) - 1; n >= 0; --n)
            out << word.left(n);
    }
    return out;
}

// The chips are tapped after the last keystroke has emptied the search, so no typed text narrows
// the list during them.
void typeInto(ContractsState &s, Stats &keys, Stats &chips)
{
    for (const QString &text : keystrokes()) {
        QElapsedTimer t;
        t.start();
        s.setSearch(text);
        // Read as soon as setSearch returns, so only the work done inside the call is counted;
        // anything left to the event loop is not.
        keys.add(ms(t));
    }
    // Includes the same chip twice in a row and an empty chip name, so those cases are timed along
    // with plain changes from one chip to another.
    for (const char *chip : {"pending", "active", "active", "overdue", "closed", "", "closed"}) {
        QElapsedTimer t;
        t.start();
        s.tapChip(QString::fromLatin1(chip));
        chips.add(ms(t));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());

    const QByteArray body = listAnswer();
    std::printf("contracts: %d, answer: %.1f MB\n", contracts, body.size() / 1e6);

    // Decoding the answer and filling the model.
    Stats decode, fill;
    for (int round = 0; round < 7; ++round) {
        // New in each round, so no fill reuses rows from the round before.
        ContractRows model;
        QElapsedTimer t;
        t.start();
        ListLoad::Decoded<ContractRowData> rows = ListLoad::decode<ContractRowData>(body);
        decode.add(ms(t));
        t.restart();
        // Moved, so the time of the fill holds no copy of the decoded rows made for this call.
        model.setRows(std::move(rows.rows));
        // Filling takes two steps: setRows hands over the rows, and show puts up the selection
        // matched from them, here with an empty search and status. It must follow setRows, as it
        // matches against the rows just set, and the count below is read after it.
        model.show(model.all().matching(QString(), QString()));
        fill.add(ms(t));
        if (model.count() != contracts)
            std::fprintf(stderr, "model holds %d rows\n", model.count());
    }
    print("decode into rows:", decode);
    print("fill the model:", fill);
    std::vector<double> both;
    for (size_t i = 0; i < decode.v.size(); ++i)
        both.push_back(decode.v[i] + fill.v[i]);
    Stats sum {both};
    print("decode + fill:", sum, 2, "  (limit 200 ms)");

    // The whole load from the loopback server: request, decode, response cache, model.
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"), Reply::raw(200, body, "application/json"));
    // Uses the reply registered just above; each of the five rounds creates a state and waits
    // until it has left Loading.
    Stats whole = timedLoads<ContractsState>(5);
    print("load from the server (all):", whole);

    // Keystrokes on the state alone.
    {
        ContractsState s;
        // Without this wait the keystrokes would run before the list had arrived.
        waitShown(s);
        Stats keys, chips;
        // Five rounds make 180 keystrokes and 35 chip taps.
        for (int round = 0; round < 5; ++round)
            typeInto(s, keys, chips);
        std::printf("keystroke, state only:         median %7.3f ms  max %7.3f ms  (limit 5 ms, %zu keystrokes)\n",
            keys.median(), keys.max(), keys.v.size());
        print("chip tap, state only:", chips, 3);
    }

    // Keystrokes on the screen, with its list view taking the model's signals.
    {
        QmlHarness h;
        QObject *screen = h.create(QStringLiteral("ContractsScreen { }"), 1280, 800);
        // A missing screen gives a null object, and qobject_cast passes null on, so the single
        // test of the state below covers each way this can fail.
        auto *s = screen ? h.find(QStringLiteral("contractsState")) : nullptr;
        auto *state = qobject_cast<ContractsState *>(s);
        if (!state) {
            std::printf("keystroke, screen:             the screen did not load\n");
            return 0;
        }
        waitShown(*state);
        // Gives the view a pass over the loaded rows before timing, so that this work is not
        // counted in the first keystroke's frame.
        QCoreApplication::processEvents();
        Stats keys, chips, frames;
        for (int round = 0; round < 5; ++round) {
            // The words are typed here and not through typeInto because the event loop has to run
            // after each key, to time the view's part separately.
            for (const QString &text : keystrokes()) {
                QElapsedTimer t;
                t.start();
                state->setSearch(text);
                keys.add(ms(t));
                // The polish and layout that follow before the next frame.
                t.restart();
                // Runs the work the keystroke left pending, and keeps it from piling up into the
                // next key's time.
                QCoreApplication::processEvents();
                frames.add(ms(t));
            }
            // typeInto types all the words again before it taps; those keystrokes have been
            // measured above, so their times go into a Stats that is dropped and only the taps are
            // kept.
            Stats unused;
            typeInto(*state, unused, chips);
        }
        print("keystroke, screen:", keys, 3, "  (limit 5 ms)");
        print("  then the view's next frame:", frames, 3);
        // Covers the tapChip call alone: typeInto does not run the event loop between taps, so the
        // view's following frame is not part of this figure.
        print("chip tap, screen:", chips, 3);
    }
    return 0;
}
