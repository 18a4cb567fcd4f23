// The program with a long contract list, as a user runs it: signed in, the
// home frame on its contracts entry, the list loaded from a loopback server.
// Up to 20,000 contracts that server is the demo server with its pawnshop
// grown to that many contracts, and the session is the owner's: every page
// of the frame made and loaded, the update check answered and the list
// scrolled a few times before the figure is read. Beyond, it is the fake
// server answering the sign-in and the list alone (a cashier's session whose
// other pages find nothing), for the scale figures.
// Peak memory beside a bare Qt Quick window started the same way (once the
// list is shown and the frame has made all its pages, and after typing in
// its search and three reloads, as after
// detail pages), the time of a reload (request to rows shown, with the
// transfer and the cache write timed apart, and how long the interface
// thread was kept from its events), decoding and filling the rows on their
// own, and search keystrokes up to the next frame. The machine may be shared:
// CPU times of the thread that did the work stand beside wall times.
//
// Each figure comes from a process of its own: the parent starts the fake
// server, then the bare window and the program for each list size, one after
// the other, and prints their figures side by side. Both kinds start once
// first, uncounted, so that the graphics shader caches are warm for all runs
// as on a computer the program ran on before. Run it under Xvfb, as the
// program is seen:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/bench_list_memory_bench
// Options: --sizes 10000,100000 (the demo server up to 20,000, the fake
// server's list fields beyond), --server fake (the fake server for every
// size), --runs 1, --backends default,software (the
// Qt Quick adaptation of each column: the graphics card's, or the software
// one as with QT_QUICK_BACKEND=software; both kinds of child take it). It writes installation.json
// beside itself while it runs. In its environment, LIST_BENCH_EACH_KEY=1
// prints every keystroke's figures and the memory split (anonymous, file)
// once loaded on standard error; with it, LIST_BENCH_OBJECTS=1 adds the
// window's objects by class and LIST_BENCH_SMAPS=<file> writes the mappings
// once loaded to that file (the bare window's to <file>.bare). LIST_BENCH_LOAD_ONLY=1 ends each run once the
// list is loaded (for a heap profile of that peak; =exit ends it without
// freeing, so that a profile's leaks are what was live then). LIST_BENCH_LATE_LAYOUT=1
// leaves the list view without its layout between a wide change's removal
// and insertion (as it was before: new delegates for the rows coming), for a
// comparison.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <ctime>
#include <malloc.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "api.h"
#include "transport.h"
#include "db.h"
#include "offline.h"
#include "app_main.h"
#include "app_startup.h"
#include "async.h"
#include "fake_server.h"
#include "installation.h"
#include "list_load.h"
#include "password_verifier.h"
#include "render_choice.h"
#include "contracts_state.h"
#include "demo_server.h"
#include "home_state.h"
#include "test_env.h"
#include "session.h"

namespace {

// Visits `o` and, while `visit` answers true, the objects below it: its
// children and the items drawn inside it that another object owns; each
// object once.
void walkBelow(QObject *o, const std::function<bool(QObject *)> &visit, QSet<QObject *> &seen)
{
    if (seen.contains(o))
        return;
    seen.insert(o);
    if (!visit(o))
        return;
    for (QObject *c : o->children())
        walkBelow(c, visit, seen);
    if (auto *item = qobject_cast<QQuickItem *>(o))
        for (QQuickItem *c : item->childItems())
            walkBelow(c, visit, seen);
}

void walkBelow(QObject *o, const std::function<bool(QObject *)> &visit)
{
    QSet<QObject *> seen;
    walkBelow(o, visit, seen);
}

int objectsBelow(QObject *o)
{
    int n = 0;
    walkBelow(o, [&n](QObject *) { return ++n, true; });
    return n;
}

bool isPage(QObject *o)
{
    const QByteArray name = o->metaObject()->className();
    return name.contains("Screen_QML") && !name.startsWith("HomeScreen");
}

// ---------------------------------------------------------------- the records

const char *firstNames[] = {"Aysel", "Murad", "Günel", "Orxan", "Fidan", "Ramil", "Səma", "Cavid", "Nərmin", "Elşən",
    "Könül", "Fərid", "İlqar", "Ləman", "Tural", "Zaur"};
const char *lastNames[] = {"Əhmədova", "Kərimov", "Bağırova", "Nəsirov", "Hüseynova", "Abbasov", "Cəfərova",
    "Süleymanov", "Məlikova", "Qasımov", "Əsgərova", "Rüstəmov"};
const char *statuses[][2] = {{"active", "Aktiv"}, {"overdue", "Gecikmiş"}, {"extended", "Uzadılmış"},
    {"closed", "Bağlı"}, {"auctioned", "Hərrac"}, {"pending", "Gözləyən"}};

// A contract as the server lists it. Full: every field of a listed contract
// (the records of the earlier benchmark, about 760 bytes). Compact: the
// fields the list shows and a few more a listing carries (about 330 bytes),
// so that 100,000 contracts stay well under the answer size limit.
json::object contract(int i, bool full)
{
    const auto &st = statuses[i % 6];
    const double credit = 300 + (i * 37 % 95) * 50 + (i % 3 ? 0.5 : 0);
    const QString name
        = QString::fromUtf8(lastNames[i % 12]) + QLatin1Char(' ') + QString::fromUtf8(firstNames[(i / 12) % 16]);
    json::object c;
    c["id"] = 100000 + i;
    c["number"] = QStringLiteral("L-%1").arg(20250000 + i).toStdString();
    c["status"] = st[0];
    c["status_label"] = st[1];
    c["customer_id"] = 1 + i % 800;
    c["credit_amount"] = credit;
    c["term_months"] = 3 + i % 10;
    c["monthly_payment"] = std::round(credit / 5.3 * 100) / 100;
    c["remaining_debt"] = std::round(credit * 90) / 100;
    c["start_date"] = "2026-06-15";
    c["end_date"] = "2027-06-15";
    c["next_due"] = "2027-01-15";
    c["customer"]
        = json::object {{"id", 1 + i % 800}, {"full_name", name.toStdString()}, {"phone", "+994 50 300 45 60"}};
    if (!full)
        return c;
    c["branch_id"] = 1 + i % 2;
    c["real_amount"] = credit;
    c["annual_rate"] = 45;
    c["daily_penalty_rate"] = 0.5;
    c["first_payment_date"] = "2026-07-15";
    c["total_payable"] = credit * 1.2;
    c["total_paid"] = credit * 0.3;
    c["current_debt"] = credit * 0.95;
    c["penalty_amount"] = i % 6 == 1 ? 12.5 : 0.0;
    c["overdue_days"] = i % 6 == 1 ? 14 : 0;
    c["commission"] = credit / 100;
    c["appraiser_name"] = "Səbinə Rzayeva";
    c["act_number"] = QStringLiteral("AKT-%1").arg(i).toStdString();
    c["currency"] = "AZN";
    c["notes"] = "";
    c["customer"].as_object()["fin"] = QStringLiteral("%1K0P9Q").arg(i % 100, 2, 10, QLatin1Char('0')).toStdString();
    c["branch"] = json::object {{"id", 1 + i % 2}, {"name", "Mərkəz filialı"}};
    return c;
}

QByteArray listAnswer(int n, bool full)
{
    json::array data;
    data.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        data.push_back(contract(i, full));
    return Json::writeUtf8(json::object {{"data", std::move(data)}, {"total", n}});
}

// Up to this many contracts the session runs against the demo server
// (--server fake: never; the children read the choice from the environment).
bool demoSession(int n) { return n <= 20000 && qEnvironmentVariable("LIST_BENCH_SERVER") != QLatin1String("fake"); }

// The demo pawnshop grown to `n` contracts: copies of its own contracts, each
// with an id and a number of its own (their pledges, schedules and figures
// as the demo server made them).
void growContracts(DemoServer &server, int n)
{
    json::array &contracts = server.collection("contracts");
    const json::array seed = contracts;
    if (seed.empty())
        return;
    qint64 id = server.nextId("contracts");
    for (int i = 0; int(contracts.size()) < n; ++i) {
        json::object c = seed[size_t(i) % seed.size()].as_object();
        c["id"] = id++;
        c["number"] = QStringLiteral("L-%1").arg(30000000 + i).toStdString();
        contracts.push_back(std::move(c));
    }
}

// ---------------------------------------------------------------- measuring

double ms(qint64 ns) { return double(ns) / 1e6; }

// The peak resident set of this process so far, in MB.
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

struct Stats
{
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const
    {
        auto s = v;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

// Keeps the longest gap between two runs of a short timer: how long the
// interface thread was kept from its events.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return ms(std::max(m_longest, m_clock.nsecsElapsed() - m_last));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// CPU time of the calling thread, in ms (the machine may be shared; this
// is the work itself).
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// What a load does with the answer's text, timed in its two steps.
void decodeAndFill(const QByteArray &bytes, ContractRows &model, Stats &decode, Stats &decodeCpu, Stats &fill)
{
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    ListLoad::Decoded<ContractRowData> rows = ListLoad::decode<ContractRowData>(bytes);
    decode.add(ms(t.nsecsElapsed()));
    decodeCpu.add(threadCpuMs() - cpu);
    t.restart();
    model.setRows(std::move(rows.rows));
    fill.add(ms(t.nsecsElapsed()));
}

// The first object of this type below an item, among QObject children and
// through the visual tree (loaded pages are items of the latter only).
template<typename T> T *findIn(QObject *o)
{
    if (!o)
        return nullptr;
    if (auto *t = qobject_cast<T *>(o))
        return t;
    for (QObject *c : o->children())
        if (T *t = findIn<T>(c))
            return t;
    if (auto *item = qobject_cast<QQuickItem *>(o))
        for (QQuickItem *c : item->childItems())
            if (T *t = findIn<T>(c))
                return t;
    return nullptr;
}

void report(const char *key, double value) { std::printf("%s %.3f\n", key, value); }

// ---------------------------------------------------------------- the children

// Both children start like the program: names, style, application object.
void startLikeTheProgram()
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
}

// With LIST_BENCH_SMAPS=<file>, the mappings at that moment (for a look at
// where the resident set is) go to that file, with `suffix` added.
void writeMappings(const QString &suffix)
{
    const QString to = qEnvironmentVariable("LIST_BENCH_SMAPS");
    if (to.isEmpty())
        return;
    QFile from(QStringLiteral("/proc/self/smaps")), out(to + suffix);
    if (from.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(from.readAll());
}

int bareChild(int argc, char *argv[])
{
    startLikeTheProgram();
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 800; visible: true; "
        "Label { anchors.centerIn: parent; text: \"Varnel Rorozuv\" } }\n");
    if (engine.rootObjects().isEmpty())
        return 2;
    QTimer::singleShot(1500, &app, [] {
        report("peak_mb", peakMb());
        writeMappings(QStringLiteral(".bare"));
        QCoreApplication::quit();
    });
    return app.exec();
}

// The keystrokes of typing a name and a number and deleting them again.
QStringList keystrokes()
{
    QStringList out;
    for (const QString &word : {QStringLiteral("kərimov"), QStringLiteral("l-2025"), QStringLiteral("aysel")}) {
        for (int n = 1; n <= word.size(); ++n)
            out << word.left(n);
        for (int n = int(word.size()) - 1; n >= 0; --n)
            out << word.left(n);
    }
    return out;
}

// ---- the program's script: a coroutine, so that every wait returns to the
// main event loop as a user's pauses do (objects deleted later are deleted,
// timers and frames run).

QCoro::Task<bool> until(std::function<bool()> done, int msecs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > msecs)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }
    co_return true;
}

// The render thread reports the frames into these until the window goes.
std::atomic<qint64> swappedAt {0};
std::atomic<qint64> syncedAt {0};
std::atomic<double> syncedCpu {0}; // the interface thread's CPU time then
clockid_t interfaceClock;
QElapsedTimer sinceStart;

double cpuMs(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The states of the frame's pages that still load.
int loadsRunning(QQuickWindow *w)
{
    int n = 0;
    walkBelow(w->contentItem(), [&n](QObject *o) {
        if (auto *state = qobject_cast<LoadState *>(o))
            n += state->phase() == LoadState::Loading;
        return true;
    });
    return n;
}

QCoro::Task<int> drive(QQuickWindow *w, int contracts)
{
    sinceStart.start();
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [] { swappedAt = sinceStart.nsecsElapsed(); }, Qt::DirectConnection);
    // The interface thread's part of a frame ends when the render thread
    // synchronises with it.
    pthread_getcpuclockid(pthread_self(), &interfaceClock);
    QObject::connect(
        w, &QQuickWindow::beforeSynchronizing, w,
        [] {
            syncedAt = sinceStart.nsecsElapsed();
            syncedCpu = cpuMs(interfaceClock);
        },
        Qt::DirectConnection);
    HomeState *home = nullptr;
    ContractsState *list = nullptr;
    const std::function<bool()> shown = [&] {
        home = findIn<HomeState>(w->contentItem());
        list = findIn<ContractsState>(w->contentItem());
        return home && list;
    };
    // On request, the resident set while the list loads, at each step of a
    // megabyte or more.
    std::atomic<bool> sampling {qEnvironmentVariableIsSet("LIST_BENCH_EACH_KEY")};
    std::vector<std::pair<double, long>> rss;
    struct Joined
    {
        std::atomic<bool> &on;
        std::thread thread;
        ~Joined()
        {
            on = false;
            if (thread.joinable())
                thread.join();
        }
    } sampler {sampling, std::thread([&] {
                   const long page = sysconf(_SC_PAGESIZE);
                   long last = 0;
                   while (sampling) {
                       long size = 0, resident = 0;
                       if (FILE *f = std::fopen("/proc/self/statm", "r")) {
                           if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
                               resident = 0;
                           std::fclose(f);
                       }
                       resident *= page;
                       if (std::labs(resident - last) >= (1 << 20)) {
                           rss.emplace_back(ms(sinceStart.nsecsElapsed()), resident);
                           last = resident;
                       }
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   }
               })};
    if (!co_await until(shown)) {
        std::fprintf(stderr, "the home frame or the contract list did not show\n");
        co_return 3;
    }
    if (sampling)
        std::fprintf(
            stderr, "%d shown at %.0f ms, phase %d\n", contracts, ms(sinceStart.nsecsElapsed()), int(list->phase()));
    if (qEnvironmentVariableIsSet("LIST_BENCH_LATE_LAYOUT")) {
        // The view's handler of allRowsRemoved is switched off.
        int off = 0;
        walkBelow(w->contentItem(), [&](QObject *o) {
            if (QByteArray(o->metaObject()->className()).contains("Connections")
                && o->property("target").value<QObject *>() == list->rows())
                off += o->setProperty("enabled", false);
            return true;
        });
        std::fprintf(stderr, "late layout: %d handler(s) off\n", off);
    }
    home->navByLabel(QStringLiteral("Müqavilələr"));
    const std::function<bool()> loaded = [&] {
        return list->phase() == (contracts ? LoadState::Shown : LoadState::Empty) && list->rows()->count() == contracts;
    };
    if (!co_await until(loaded)) {
        std::fprintf(stderr, "the list did not load: phase %d, %d rows, %s\n", int(list->phase()),
            list->rows()->count(), qPrintable(list->error()));
        co_return 4;
    }
    if (sampling)
        std::fprintf(stderr, "%d loaded at %.0f ms\n", contracts, ms(sinceStart.nsecsElapsed()));
    // The frame makes its other pages one after the other once it is shown:
    // the figure is taken when all of them are there, whatever the list's size.
    if (!co_await until([home] { return home->entries()->firstUnmade() < 0; })) {
        std::fprintf(stderr, "the home frame did not make all its pages\n");
        co_return 5;
    }
    if (demoSession(contracts)) {
        // The owner's session: every page's load answered, the update
        // dialog shown, and a few scrolls down the list and back.
        const bool answered = co_await until([w] { return loadsRunning(w) == 0; });
        if (!answered) {
            std::fprintf(stderr, "%d page loads still running:", loadsRunning(w));
            walkBelow(w->contentItem(), [](QObject *o) {
                if (auto *state = qobject_cast<LoadState *>(o); state && state->phase() == LoadState::Loading)
                    std::fprintf(stderr, " %s", o->metaObject()->className());
                return true;
            });
            std::fprintf(stderr, "\n");
        }
        QObject *dialog = nullptr;
        walkBelow(w->contentItem(), [&dialog](QObject *o) {
            if (o->objectName() == QLatin1String("updateDialog"))
                dialog = o;
            return !dialog;
        });
        const bool updateShown
            = dialog && co_await until([dialog] { return dialog->property("visible").toBool(); }, 10000);
        if (!updateShown)
            std::fprintf(stderr, "the update dialog did not show\n");
        QQuickItem *view = nullptr;
        walkBelow(w->contentItem(), [&view](QObject *o) {
            if (o->objectName() == QLatin1String("contractList"))
                view = qobject_cast<QQuickItem *>(o);
            return !view;
        });
        if (view) {
            const qreal end = view->property("contentHeight").toReal() - view->height();
            for (const qreal at : {0.1, 0.35, 0.7, 1.0, 0.5, 0.0}) {
                view->setProperty("contentY", end * at);
                co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            }
        } else {
            std::fprintf(stderr, "the contract list's view was not found\n");
        }
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    report("loaded_peak_mb", peakMb());
    if (qEnvironmentVariableIsSet("LIST_BENCH_OBJECTS")) {
        // How many objects the window holds once loaded, by class.
        std::map<QByteArray, int> byClass;
        int total = 0;
        walkBelow(w->contentItem(), [&](QObject *o) {
            ++total;
            ++byClass[o->metaObject()->className()];
            return true;
        });
        std::vector<std::pair<int, QByteArray>> counts;
        for (const auto &[name, n] : byClass)
            counts.emplace_back(n, name);
        std::sort(counts.rbegin(), counts.rend());
        std::fprintf(stderr, "%d objects %d\n", contracts, total);
        for (size_t i = 0; i < std::min<size_t>(40, counts.size()); ++i)
            std::fprintf(stderr, "%d   %6d %s\n", contracts, counts[i].first, counts[i].second.constData());
        // And by page: the objects below each screen of the frame; then the
        // large subtrees outside the pages (the shell, the popups).
        walkBelow(w->contentItem(), [&](QObject *o) {
            if (!isPage(o))
                return true;
            std::fprintf(stderr, "%d   page %6d %s\n", contracts, objectsBelow(o), o->metaObject()->className());
            return false;
        });
        // The popups of each page (made with it, shown only when opened).
        walkBelow(w->contentItem(), [&](QObject *o) {
            if (o->inherits("QQuickPopup")) {
                const int n = objectsBelow(o);
                if (n >= 30)
                    std::fprintf(stderr, "%d   popup %6d %s %s\n", contracts, n, o->metaObject()->className(),
                        qPrintable(o->objectName()));
                return false;
            }
            return true;
        });
        walkBelow(w->contentItem(), [&](QObject *o) {
            const int n = objectsBelow(o);
            if (n >= 300)
                std::fprintf(stderr, "%d   tree %6d %s %s\n", contracts, n, o->metaObject()->className(),
                             qPrintable(o->objectName()));
            return n >= 300 && !isPage(o);
        });
    }
    writeMappings(QString());
    sampling = false;
    sampler.thread.join();
    if (qEnvironmentVariableIsSet("LIST_BENCH_LOAD_ONLY")) {
        // For a heap profile of the start and the load alone; with
        // LIST_BENCH_LOAD_ONLY=exit the process ends here without freeing
        // anything, so that the profile's "leaked" memory is what was live.
        std::fflush(stdout);
        if (qEnvironmentVariable("LIST_BENCH_LOAD_ONLY") == QLatin1String("exit"))
            std::_Exit(0);
        co_return 0;
    }
    for (const auto &[t, r] : rss)
        std::fprintf(stderr, "%d rss at %.0f ms: %.1f MB\n", contracts, t, r / 1048576.0);
    if (qEnvironmentVariableIsSet("LIST_BENCH_EACH_KEY")) {
        // What the allocator holds: in use, free inside its arenas, and in
        // blocks of their own.
        const struct mallinfo2 mi = mallinfo2();
        std::fprintf(stderr, "%d malloc: in use %.1f MB, free in arenas %.1f MB, own blocks %.1f MB, arena %.1f MB\n",
            contracts, mi.uordblks / 1048576.0, mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0, mi.arena / 1048576.0);
        QFile f(QStringLiteral("/proc/self/status"));
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Rss") || line.startsWith("VmHWM") || line.startsWith("VmRSS"))
                std::fprintf(stderr, "%d %s\n", contracts, line.constData());
    }

    // Keystrokes: the state's work, then on to the next frame.
    Stats keys, keysCpu, toSync, toSyncCpu, toFrame;
    const std::function<bool()> swapped = [] { return swappedAt.load() != 0; };
    for (int round = 0; round < (contracts ? 3 : 0); ++round) {
        for (const QString &text : keystrokes()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(30)); // a typist's pause
            const qint64 before = sinceStart.nsecsElapsed();
            const double cpuBefore = threadCpuMs();
            swappedAt = 0;
            syncedAt = 0;
            timespec mark0 {};
            clock_gettime(CLOCK_MONOTONIC, &mark0);
            list->setSearch(text);
            keys.add(ms(sinceStart.nsecsElapsed() - before));
            keysCpu.add(threadCpuMs() - cpuBefore);
            co_await until(swapped, 1000);
            toSync.add(ms(syncedAt.load() - before));
            toSyncCpu.add(syncedCpu.load() - cpuBefore);
            timespec mark1 {};
            clock_gettime(CLOCK_MONOTONIC, &mark1);
            if (qEnvironmentVariableIsSet("LIST_BENCH_EACH_KEY"))
                std::fprintf(stderr, "at %ld.%06ld-%ld.%06ld ", long(mark0.tv_sec), mark0.tv_nsec / 1000,
                    long(mark1.tv_sec), mark1.tv_nsec / 1000);
            if (qEnvironmentVariableIsSet("LIST_BENCH_EACH_KEY"))
                std::fprintf(stderr, "key %d %-10s rows %6d  state %.2f  sync-cpu %.2f\n", round, qPrintable(text),
                    list->rows()->count(), keysCpu.v.back(), toSyncCpu.v.back());
            toFrame.add(ms(swappedAt.load() - before));
        }
    }

    // Reloads, as after a detail page: the request until the rows show.
    Stats load, stall, loadCpu;
    for (int round = 0; round < (contracts ? 3 : 0); ++round) {
        StallWatch watch;
        const qint64 before = sinceStart.nsecsElapsed();
        const double cpuBefore = threadCpuMs();
        watch.start();
        list->reload();
        while (!loaded())
            if (!co_await qCoro(list, &LoadState::phaseChanged, std::chrono::seconds(60)))
                co_return 5;
        load.add(ms(sinceStart.nsecsElapsed() - before));
        loadCpu.add(threadCpuMs() - cpuBefore);
        stall.add(watch.stop());
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    }
    report("peak_mb", peakMb());
    report("load_ms", load.median());
    report("stall_ms", stall.median());
    report("load_cpu_ms", loadCpu.median());
    report("key_median_ms", keys.median());
    report("key_max_ms", keys.max());
    report("key_cpu_median_ms", keysCpu.median());
    report("key_cpu_max_ms", keysCpu.max());
    report("sync_median_ms", toSync.median());
    report("sync_max_ms", toSync.max());
    report("sync_cpu_median_ms", toSyncCpu.median());
    report("sync_cpu_max_ms", toSyncCpu.max());
    report("frame_median_ms", toFrame.median());
    report("frame_max_ms", toFrame.max());
    if (!contracts)
        co_return 0;

    // Decoding and filling on their own, from the same text (after the peak
    // was read: this keeps a second list in memory for a while).
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(Transport::baseUrl() + QStringLiteral("/contracts")));
    req.setRawHeader("Authorization", "Bearer " + Session::token().value_or(QString()).toUtf8());
    const qint64 asked = sinceStart.nsecsElapsed();
    std::unique_ptr<QNetworkReply> reply(nam.get(req));
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    const double transfer = ms(sinceStart.nsecsElapsed() - asked);
    const QByteArray bytes = reply->readAll();
    const qint64 writing = sinceStart.nsecsElapsed();
    co_await Db::cacheText(Offline::cacheKey(QStringLiteral("/contracts")), bytes);
    const double cacheWrite = ms(sinceStart.nsecsElapsed() - writing);
    Stats decode, decodeCpu, fill, viewFill;
    for (int round = 0; round < 3; ++round) {
        ContractRows model;
        decodeAndFill(bytes, model, decode, decodeCpu, fill);
    }
    // The screen's own model, whose view makes its delegates anew.
    for (int round = 0; round < 3; ++round) {
        ListLoad::Decoded<ContractRowData> rows = ListLoad::decode<ContractRowData>(bytes);
        const qint64 before = sinceStart.nsecsElapsed();
        list->rows()->setRows(std::move(rows.rows));
        viewFill.add(ms(sinceStart.nsecsElapsed() - before));
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
    report("transfer_ms", transfer);
    report("cache_ms", cacheWrite);
    report("decode_ms", decode.median());
    report("decode_cpu_ms", decodeCpu.median());
    report("fill_ms", fill.median());
    report("view_fill_ms", viewFill.median());
    report("answer_mb", bytes.size() / 1e6);
    co_return 0;
}

// Signs in against the server, then runs the program itself; once its window
// shows, drive() works it and prints its figures.
int appChild(int argc, char *argv[], int contracts)
{
    startLikeTheProgram();
    PasswordVerifier::setCostForTesting(true); // the verifier's memory is not the list's
    QApplication app(argc, argv);
    RenderChoice::probeWith(QCoreApplication::applicationFilePath());
    Installation::load(Installation::defaultFile());
    try {
        await(Api::login(demoSession(contracts) ? QStringLiteral("owner@varnel.az") : QStringLiteral("cashier@varnel.az"),
            QStringLiteral("demo1234")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sign-in failed: %s\n", e.what());
        return 2;
    }
    int status = 0;
    const auto start = [&status, contracts](QQuickWindow *w) {
        QTimer::singleShot(0, w, [w, &status, contracts] {
            fireAndForget([](QQuickWindow *w, int contracts, int *status) -> QCoro::Task<> {
                *status = co_await drive(w, contracts);
                QCoreApplication::exit(*status);
            }(w, contracts, &status));
        });
    };
    const int rc = AppMain::exec(start);
    return rc ? rc : status;
}

// The loopback server: the sign-in and the list; it prints its base URL and
// serves until its standard input closes.
int serverChild(int argc, char *argv[], int contracts)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<DemoServer> demo;
    FakeServer fake;
    FakeServer *http = &fake;
    if (demoSession(contracts)) {
        demo = std::make_unique<DemoServer>();
        growContracts(*demo, contracts);
        if (!demo->start())
            return 2;
        http = &demo->http();
    } else if (!fake.start()) {
        return 2;
    }
    FakeServer &server = *http;
    if (!demo) {
        json::object user {{"id", 4}, {"name", "Tural İsmayılov"}, {"email", "cashier@varnel.az"}, {"role", "cashier"},
            {"branch", json::object {{"id", 1}, {"name", "Mərkəz filialı"}}},
            {"abilities", json::object {{"is_owner", false}, {"all_branches", false}}}};
        server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
            Reply::json(200, json::object {{"token", "bench-token"}, {"user", user}}));
        server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"),
            Reply::raw(200, listAnswer(contracts, false), "application/json"));
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    // The parent closes the pipe when it is done.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buf[256];
        if (::read(0, buf, sizeof buf) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}

// ---------------------------------------------------------------- the parent

std::map<std::string, double> runChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (qEnvironmentVariableIsSet("LIST_BENCH_EACH_KEY"))
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        std::fprintf(stderr, "%s exited with %d: %s\n", qPrintable(args.join(QLatin1Char(' '))), p.exitCode(),
            p.readAllStandardError().constData());
    std::map<std::string, double> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> kv = line.split(' ');
        if (kv.size() == 2)
            out[kv[0].toStdString()] = kv[1].toDouble();
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (RenderChoice::isProbeRun(argc, argv))
        return RenderChoice::probeMain(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        const QByteArray kind(argv[2]);
        const int n = argc >= 4 ? QByteArray(argv[3]).toInt() : 0;
        if (kind == "bare")
            return bareChild(argc, argv);
        if (kind == "app")
            return appChild(argc, argv, n);
        if (kind == "server")
            return serverChild(argc, argv, n);
        return 1;
    }

    QCoreApplication app(argc, argv);
    QList<int> sizes {10000, 100000};
    QStringList backends {QStringLiteral("default"), QStringLiteral("software")};
    int runs = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--sizes") {
            sizes.clear();
            for (const QByteArray &s : QByteArray(argv[i + 1]).split(','))
                sizes << s.toInt();
        } else if (QByteArray(argv[i]) == "--server") {
            qputenv("LIST_BENCH_SERVER", argv[i + 1]);
        } else if (QByteArray(argv[i]) == "--backends") {
            backends = QString::fromUtf8(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (QByteArray(argv[i]) == "--runs") {
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        }
    }
    const QString self = app.applicationFilePath();
    const QString settingsFile = QCoreApplication::applicationDirPath() + QStringLiteral("/installation.json");

    struct Column
    {
        int contracts;
        QString label;
        std::vector<double> bare; // the bare window's peak, with the same adaptation
        std::map<std::string, std::vector<double>> figures;
    };
    std::vector<Column> columns;
    QTemporaryDir caches; // the graphics drivers' and Qt's shader caches, shared by every run
    QSet<QString> warm;   // the adaptations whose caches are warm
    for (int n : sizes) {
        QProcess server;
        server.start(self, {QStringLiteral("--child"), QStringLiteral("server"), QString::number(n)});
        if (!server.waitForReadyRead(300000)) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        const QString url = QString::fromUtf8(server.readLine().trimmed());
        QFile settings(settingsFile);
        settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
        settings.write(Json::writeUtf8(json::object {{"api_base_url", url.toStdString()},
            {"update_base_url", QString(url).remove(QStringLiteral("/api/v1")).toStdString()}}));
        settings.close();
        for (const QString &backend : backends) {
            Column col {n, (demoSession(n) ? QStringLiteral("demo ") : QStringLiteral("fake ")) + backend, {}, {}};
            const int starts = runs + (warm.contains(backend) ? 0 : 1); // the warm-up start counts once
            for (int r = 0; r < starts; ++r) {
                QTemporaryDir home; // a computer on which this user signed in before
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
                env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
                env.insert(QStringLiteral("XDG_CACHE_HOME"), caches.path());
                if (backend == QLatin1String("software"))
                    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
                else
                    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
                if (!warm.contains(backend)) {
                    // The first start of each fills the shader caches, as on a
                    // computer the program ran on before; it is not counted.
                    runChild(self, {QStringLiteral("--child"), QStringLiteral("bare")}, env);
                    runChild(self, {QStringLiteral("--child"), QStringLiteral("app"), QString::number(n)}, env);
                    warm.insert(backend);
                    continue;
                }
                const auto b = runChild(self, {QStringLiteral("--child"), QStringLiteral("bare")}, env);
                if (b.count("peak_mb"))
                    col.bare.push_back(b.at("peak_mb"));
                const auto a
                    = runChild(self, {QStringLiteral("--child"), QStringLiteral("app"), QString::number(n)}, env);
                for (const auto &[k, v] : a)
                    col.figures[k].push_back(v);
            }
            columns.push_back(std::move(col));
        }
        server.closeWriteChannel();
        if (!server.waitForFinished(10000))
            server.kill();
    }
    QFile::remove(settingsFile);

    const auto fig = [](const Column &c, const char *k) {
        auto it = c.figures.find(k);
        return it == c.figures.end() ? -1.0 : median(it->second);
    };
    std::printf("\n%-44s", "");
    for (const Column &c : columns)
        std::printf(" %7d %-13s", c.contracts, qPrintable(c.label));
    std::printf("\n%-44s", "answer (MB)");
    for (const Column &c : columns)
        std::printf(" %21.1f", fig(c, "answer_mb"));
    std::printf("\n%-44s", "bare Qt Quick window, VmHWM (MB)");
    for (const Column &c : columns)
        std::printf(" %21.1f", median(c.bare));
    std::printf("\n%-44s", "peak memory once loaded, VmHWM (MB)");
    for (const Column &c : columns)
        std::printf(" %21.1f", fig(c, "loaded_peak_mb"));
    std::printf("\n%-44s", "  against the bare window");
    for (const Column &c : columns)
        std::printf(" %20.2fx", fig(c, "loaded_peak_mb") / median(c.bare));
    std::printf("\n%-44s", "peak after typing and 3 reloads (MB)");
    for (const Column &c : columns)
        std::printf(" %21.1f", fig(c, "peak_mb"));
    std::printf("\n%-44s", "  against the bare window");
    for (const Column &c : columns)
        std::printf(" %20.2fx", fig(c, "peak_mb") / median(c.bare));
    const std::pair<const char *, const char *> rows[] = {
        {"decode into rows (ms, off the interface thread)", "decode_ms"},
        {"  of which CPU (ms)", "decode_cpu_ms"},
        {"fill the model (ms, interface thread)", "fill_ms"},
        {"fill the screen's model, view included (ms)", "view_fill_ms"},
        {"reload: request to rows shown (ms)", "load_ms"},
        {"  the transfer alone (ms)", "transfer_ms"},
        {"  the cache write alone (ms, database worker)", "cache_ms"},
        {"  longest the interface thread was held (ms)", "stall_ms"},
        {"  interface thread's CPU meanwhile (ms)", "load_cpu_ms"},
        {"keystroke, state and model: median (ms)", "key_median_ms"},
        {"keystroke, state and model: max (ms)", "key_max_ms"},
        {"  CPU: median (ms)", "key_cpu_median_ms"},
        {"  CPU: max (ms)", "key_cpu_max_ms"},
        {"keystroke to its frame's sync: median (ms)", "sync_median_ms"},
        {"keystroke to its frame's sync: max (ms)", "sync_max_ms"},
        {"  interface thread's CPU: median (ms)", "sync_cpu_median_ms"},
        {"  interface thread's CPU: max (ms)", "sync_cpu_max_ms"},
        {"keystroke to its frame shown: median (ms)", "frame_median_ms"},
        {"keystroke to its frame shown: max (ms)", "frame_max_ms"},
    };
    for (const auto &[label, key] : rows) {
        std::printf("\n%-44s", label);
        for (const Column &c : columns)
            std::printf(" %21.2f", fig(c, key));
    }
    std::printf("\n(medians of %d run%s; a bare window per run, with the column's adaptation)\n", runs,
        runs == 1 ? "" : "s");
    return 0;
}
