// The program itself under an X server of its own, against the demo server,
// driven only through the windowing system's input (xdotool), as a user's
// keys, wheel and pointer reach it: signing in, the update dialog, every
// navigation entry by its shortcut and by a click, the new-contract form and
// back, a contract and its payment page and back, the wheel over the
// dashboard (after a failed load and when shown), the header's buttons under
// the pointer. It watches the screen (a region of it, coarsely) and the
// program's log, and waits on what it sees, never for a fixed time.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <unistd.h>
#include <xcb/xcb.h>

#include "demo_server.h"
#include "test_env.h"

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;
// How long one thing may take to show on a loaded machine.
constexpr int showLimitMs = 20000;
// How long a picture holds still before the tour calls it at rest.
constexpr int restMs = 200;

// A small grey picture of a region, a cell for every 4 x 4 pixels: what a
// user sees change, not a pixel of antialiasing.
QImage coarse(const QImage &shot, const QRect &region)
{
    return shot.copy(region)
        .convertToFormat(QImage::Format_Grayscale8)
        .scaled(std::max(1, region.width() / 4), std::max(1, region.height() / 4), Qt::IgnoreAspectRatio,
            Qt::SmoothTransformation);
}

// The share of cells of two coarse pictures that differ plainly, in percent.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 100;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(int(pa[x]) - int(pb[x])) > 24;
    }
    return 100.0 * differing / (a.width() * a.height());
}

// Where things are in the window at its size (1280 x 800), wide layout.
const QRect titleRegion(150, 8, 560, 64);    // the header's title and subtitle
const QRect pageRegion(160, 90, 1100, 690);  // the page under the header
const QRect pageTop(160, 90, 1100, 450);     // its upper part, clear of the messages at the bottom
// A point in the dashboard's search field: white once the dashboard is
// shown, the page's ground while it loads or shows that it failed.
const QPoint dashboardSearchSample(1000, 140);
// How long a menu's picture holds still before its keys are pressed: past
// the end of its opening, when it marks its current entry.
constexpr int menuStillMs = 400;
const QRect fullPageRegion(0, 0, 1280, 60);  // a full page's own header
constexpr int navX = 72;                     // the side panel's entries
constexpr int navPitchGuess = 69;
const QPoint panelSample(30, 110);           // the side panel's white, dimmed under a dialog

constexpr double changedAbove = 2;
constexpr double sameBelow = 0.5;

} // namespace

class TourTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_program;
    QString m_display;
    QString m_window; // the X window id of the program's window
    QByteArray m_log;
    DemoServer m_demo;
    int m_shots = 0;
    // The test's own connection to the X server, to read the screen.
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

    // Runs a helper (xdotool) to its end without blocking the event
    // loop, which serves the demo server meanwhile.
    QByteArray run(const QString &program, const QStringList &args, bool *ok = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(program, args);
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 30000) {
            QEventLoop loop;
            QTimer tick;
            connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
            connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
            tick.start(50);
            loop.exec();
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);
        }
        if (ok)
            *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return p.readAllStandardOutput();
    }

    void xdo(const QStringList &args)
    {
        bool ok = false;
        run(QStringLiteral("xdotool"), args, &ok);
        QVERIFY2(ok, qPrintable(QStringLiteral("xdotool ") + args.join(QLatin1Char(' '))));
    }
    void key(const QString &keys) { xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }
    void type(const QString &text)
    {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
    }
    void moveTo(QPoint at)
    {
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    void clickAt(QPoint at)
    {
        moveTo(at);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
    }
    void wheelUp(QPoint at, int notches)
    {
        moveTo(at);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches), QStringLiteral("--delay"),
            QStringLiteral("40"), QStringLiteral("4")});
    }

    // The whole screen as the X server holds it.
    QImage shot()
    {
        if (!m_x)
            return {};
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_x,
            xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, screenWidth, screenHeight, ~0u), nullptr);
        if (!reply)
            return {};
        QImage image;
        if (xcb_get_image_data_length(reply) >= screenWidth * screenHeight * 4)
            image = QImage(xcb_get_image_data(reply), screenWidth, screenHeight, screenWidth * 4, QImage::Format_RGB32)
                        .copy();
        free(reply);
        return image;
    }

    // Keeps the last screen for the one who reads a failure.
    QString keep(const QImage &image, const QString &what)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/varnel-tour-%1-%2.png").arg(++m_shots).arg(what);
        image.save(path);
        return path;
    }

    // Waits until `seen` holds, looking again every `everyMs` (a look may
    // take a picture of the screen) while the event loop serves the demo
    // server; answers whether it held within the limit.
    bool until(const std::function<bool()> &seen, int limitMs = showLimitMs, int everyMs = 30)
    {
        QElapsedTimer last;
        bool looked = false;
        return QTest::qWaitFor(
            [&] {
                if (looked && last.elapsed() < everyMs)
                    return false;
                looked = true;
                last.start();
                return seen();
            },
            limitMs);
    }

    // Waits until the region differs from the reference (something must
    // change there); answers the screen it then shows.
    bool waitChanged(const QRect &region, const QImage &reference, const QString &what, QImage *now = nullptr)
    {
        const QImage before = coarse(reference, region);
        QImage s;
        if (until([&] {
                s = shot();
                return !s.isNull() && difference(coarse(s, region), before) > changedAbove;
            })) {
            if (now)
                *now = s;
            return true;
        }
        qWarning("%s: the region stayed unchanged (screen kept as %s)", qPrintable(what), qPrintable(keep(s, what)));
        return false;
    }

    // Waits until the region looks as in the reference again (a page came back).
    bool waitSame(const QRect &region, const QImage &reference, const QString &what)
    {
        const QImage want = coarse(reference, region);
        QImage s;
        if (until([&] {
                s = shot();
                return !s.isNull() && difference(coarse(s, region), want) < sameBelow;
            }))
            return true;
        qWarning("%s: the region did not come back (screen kept as %s, expected %s)", qPrintable(what),
            qPrintable(keep(s, what)), qPrintable(keep(reference, what + QStringLiteral("-expected"))));
        return false;
    }

    // Waits until the region holds still over screens that span stillMs and
    // answers the screen. Two screens alike a frame apart are not enough: on a
    // loaded machine the program may draw no frame for a while in the middle
    // of a page's slide or while its progress ring turns.
    QImage settled(const QRect &region, int stillMs = restMs)
    {
        QImage last = shot();
        QImage s;
        // Two pictures a frame or more apart (the program draws up to 24 a second).
        QElapsedTimer apart;
        apart.start();
        QElapsedTimer alike;
        until(
            [&] {
                if (apart.elapsed() < 60)
                    return false;
                apart.restart();
                s = shot();
                const bool still = difference(coarse(s, region), coarse(last, region)) == 0;
                last = s;
                if (!still) {
                    alike.invalidate();
                    return false;
                }
                if (!alike.isValid())
                    alike.start();
                return alike.elapsed() + 60 >= stillMs;
            },
            showLimitMs, 10);
        return last;
    }

    // The grey value of a point of the screen.
    static int grey(const QImage &shot, QPoint at) { return qGray(shot.pixel(at)); }
    // A dialog over the home frame: the frame dimmed (its white side panel
    // grey, not the dark brand panel of the sign-in page, and the page beside
    // it grey, not the sign-in form's white) and the dialog's white card.
    static bool dialogOverFrame(const QImage &shot)
    {
        const int panel = grey(shot, panelSample);
        return !shot.isNull() && panel > 80 && panel < 200 && grey(shot, {1200, 700}) < 200
            && grey(shot, {640, 400}) > 230;
    }

    // The side panel's support button (its amber headset), under the entries.
    static int supportTop(const QImage &shot, int from)
    {
        for (int y = std::max(from, 100); y < shot.height() - 40; ++y)
            for (int x = navX - 10; x <= navX + 10; ++x) {
                const QRgb c = shot.pixel(x, y);
                if (qRed(c) > 180 && qGreen(c) > 80 && qGreen(c) < 170 && qBlue(c) < 80)
                    return y;
            }
        return -1;
    }
    // The arrow between the entries and the support button, shown while more
    // entries lie below: its centre, or -1 when the entries end there.
    static int arrowBelow(const QImage &shot, int support)
    {
        int bottom = -1, top = -1;
        for (int y = support - 14; y > support - 45 && y > 100; --y) {
            bool ink = false;
            for (int x = navX - 6; x <= navX + 6 && !ink; ++x)
                ink = grey(shot, {x, y}) < 200;
            if (ink) {
                if (bottom < 0)
                    bottom = y;
                top = y;
            } else if (bottom >= 0) {
                break;
            }
        }
        return bottom < 0 || bottom - top > 16 ? -1 : (top + bottom) / 2;
    }
    static int chosenEntry(const QImage &shot)
    {
        int top = -1, bottom = -1;
        for (int y = 100; y < shot.height() - 100; ++y) {
            if (grey(shot, {navX - 20, y}) < 80) {
                if (top < 0)
                    top = y;
                bottom = y;
            } else if (top >= 0) {
                break;
            }
        }
        return top < 0 ? -1 : (top + bottom) / 2;
    }

    // The keyboard's focus ring round a side-panel entry's icon box (brand
    // amber just outside the box's left edge, where nothing else is amber):
    // its middle, or -1 when no entry shows it.
    static int ringedEntry(const QImage &shot)
    {
        int top = -1, bottom = -1;
        for (int y = 90; y < shot.height() - 20; ++y) {
            bool amber = false;
            for (int x = navX - 31; x <= navX - 25 && !amber; ++x) {
                const QRgb c = shot.pixel(x, y);
                amber = qRed(c) > 170 && qGreen(c) > 80 && qGreen(c) < 160 && qBlue(c) < 90;
            }
            if (amber) {
                if (top < 0)
                    top = y;
                bottom = y;
            } else if (top >= 0 && y - bottom > 6) {
                break;
            }
        }
        return top < 0 || bottom - top < 20 ? -1 : (top + bottom) / 2;
    }

    qsizetype requests(const QString &method, const QString &path)
    {
        return m_demo.http().requests(method, path).size();
    }

    // The program's log lines that come from QML: any warning or error.
    QStringList qmlProblems()
    {
        // What it said while drawing the last screen seen may still be in
        // the pipe: a short while in which nothing more may come (the one
        // wait of the tour for no state: that nothing more is said).
        QTest::qWait(100);
        m_log += m_program.readAll();
        QStringList out;
        static const QRegularExpression qml(
            QStringLiteral(R"(\.qml:\d+|\bqml\b|\bQML\b|TypeError|ReferenceError|Binding loop|Cannot assign)"));
        for (const QByteArray &line : m_log.split('\n'))
            if (qml.match(QString::fromUtf8(line)).hasMatch())
                out << QString::fromUtf8(line);
        return out;
    }

    // The brand amber of a focused field's border and of the focus rings.
    static bool amber(QRgb c)
    {
        return std::abs(qRed(c) - 217) < 30 && std::abs(qGreen(c) - 119) < 40 && qBlue(c) < 80;
    }
    // A toast of success (its green) over a part of the region.
    static bool toastOver(const QImage &shot, const QRect &region)
    {
        int green = 0;
        for (int y = region.top(); y <= region.bottom(); y += 2)
            for (int x = region.left(); x <= region.right(); x += 2) {
                const QRgb c = shot.pixel(x, y);
                green += std::abs(qRed(c) - 22) < 20 && std::abs(qGreen(c) - 163) < 25 && std::abs(qBlue(c) - 74) < 25;
            }
        return green > 100;
    }

    // The box of the amber lines at least `run` pixels long inside the
    // region (a focused field's border), or an empty one.
    static QRect amberBox(const QImage &shot, const QRect &region, int run)
    {
        int top = -1, bottom = -1, left = region.right(), right = region.left();
        for (int y = region.top(); y <= region.bottom(); ++y) {
            int start = -1;
            for (int x = region.left(); x <= region.right() + 1; ++x) {
                const bool on = x <= region.right() && amber(shot.pixel(x, y));
                if (on && start < 0)
                    start = x;
                if (!on && start >= 0) {
                    if (x - start >= run) {
                        top = top < 0 ? y : top;
                        bottom = y;
                        left = std::min(left, start);
                        right = std::max(right, x - 1);
                    }
                    start = -1;
                }
            }
        }
        return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // How much of a text field's text is selected, in pixels: the amber that
    // Material lays behind selected text, in a block of rows (a focused
    // field's underline, a line of one or two rows, does not count).
    static int selectedPixels(const QImage &shot, const QRect &region)
    {
        int total = 0, block = 0, rows = 0;
        for (int y = region.top(); y <= region.bottom() + 1; ++y) {
            int n = 0;
            if (y <= region.bottom())
                for (int x = region.left(); x <= region.right(); ++x)
                    n += amber(shot.pixel(x, y));
            if (n >= 15 && n < region.width() * 3 / 4) {
                block += n;
                ++rows;
                continue;
            }
            if (rows >= 8)
                total += block;
            block = rows = 0;
        }
        return total;
    }

    // Presses the keys, then waits until the region has changed and come to
    // rest (or shows no change for a while: a key that moved nothing seen).
    QImage pressAndSettle(const QString &keys, const QRect &region)
    {
        const QImage before = coarse(shot(), region);
        key(keys);
        until([&] { return difference(coarse(shot(), region), before) != 0; }, 3000);
        return settled(region);
    }
    // Presses the keys until the screen shows what is wanted, at most `most` times.
    bool keyUntil(const QString &keys, int most, const QRect &region,
        const std::function<bool(const QImage &)> &seen, const QString &what)
    {
        QImage s;
        for (int i = 0; i < most; ++i) {
            s = pressAndSettle(keys, region);
            if (seen(s))
                return true;
        }
        qWarning("%s: not seen after %d keys (screen kept as %s)", qPrintable(what), most, qPrintable(keep(s, what)));
        return false;
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tour();
    void everyEntryByShortcutAndClick();
    void pagesOpenAndClose();
    void headerTooltips();
    void changesShowAtOnce();
    void keyboardMakesAContract();
    void keyboardOpensARowsContract();
    void keyboardThroughTheReceiptForm();
    void keyboardSavesThePdf();
    void keyboardPagesAReportAndPicksADate();
    void tabReachesTheShell();
};

void TourTest::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/deps installs it)").arg(QLatin1String(tool))));
    QVERIFY(m_dir.isValid());

    // An X server of its own, on a display number it picks itself.
    m_xvfb.start(QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight), QStringLiteral("-nolisten"),
            QStringLiteral("tcp")});
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning, showLimitMs);
    const QByteArray number = m_xvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_x = xcb_connect(m_display.toLatin1().constData(), nullptr);
    QVERIFY2(m_x && !xcb_connection_has_error(m_x), "cannot reach the X server");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;

    // The demo server, and the program beside its settings of the
    // installation (read from the program's own folder), with folders of its own.
    QVERIFY(m_demo.start());
    const QString bin = m_dir.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/varnel-rorozuv");
    // A second name of the same file where the folders allow it (the program
    // reads the real path of what was started), else a copy.
    const QByteArray built = QFile::encodeName(QStringLiteral(VARNEL_BINARY_DIR "/bin/varnel-rorozuv"));
    QVERIFY2(QFile::exists(QFile::decodeName(built)), "the program is not built");
    QVERIFY(::link(built.constData(), QFile::encodeName(program).constData()) == 0
        || QFile::copy(QFile::decodeName(built), program));
    QFile settings(bin + QStringLiteral("/installation.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"api_base_url": "%1", "update_base_url": "%2"})")
                       .arg(m_demo.http().baseUrl(), m_demo.http().origin())
                       .toUtf8());
    settings.close();

    QProcessEnvironment env = xEnvironment();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = m_dir.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QVERIFY(QDir().mkpath(dir));
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QLatin1String(name), dir);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("VARNEL_RENDERER"), QStringLiteral("software"));
    // Its warnings to its standard error, wherever that goes.
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.start(program, {});
    QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
}

void TourTest::cleanupTestCase()
{
    if (m_x)
        xcb_disconnect(m_x);
    m_x = nullptr;
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(5000))
            m_program.kill();
        m_program.waitForFinished(2000);
    }
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
        m_xvfb.waitForFinished(2000);
    }
}

// The program's window against the demo server: sign-in by the keyboard,
// the update dialog closed by Escape, the dashboard that failed loaded again
// by the wheel, and once shown loaded again the same way.
void TourTest::tour()
{
    // The window, once it is on the screen.
    const bool found = until(
        [&] {
            const QByteArray ids = run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Varnel Rorozuv$")});
            m_window = QString::fromLatin1(ids.split('\n').value(0).trimmed());
            return !m_window.isEmpty();
        },
        showLimitMs, 50);
    QVERIFY2(found, "the program's window did not show");

    // The first loads of the dashboard's summary fail, as with the server
    // away (two: the finance panel, made in the background, reads it too).
    for (int i = 0; i < 2; ++i)
        m_demo.http().replyOnce(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard"),
            Reply::json(500, json::object {{"message", "Sınaq xətası"}}));

    // Sign in by the keyboard: the e-mail field has the focus.
    const QRect form(650, 20, 610, 760);
    QImage login = settled(form);
    QVERIFY(!login.isNull());
    moveTo({950, 700});
    type(QStringLiteral("owner@varnel.az"));
    QVERIFY(waitChanged(QRect(735, 298, 440, 52), login, QStringLiteral("e-mail typed")));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("demo1234"));
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("POST"), QStringLiteral("/api/v1/login")) == 1, showLimitMs);

    // The update dialog (the demo announces a newer version) dims the frame; Escape closes it.
    QImage s;
    until([&] { return dialogOverFrame(s = shot()); }, showLimitMs, 50);
    if (!dialogOverFrame(s))
        QFAIL(qPrintable(QStringLiteral("no update dialog: ") + keep(s, QStringLiteral("update"))));
    // Escape closes it once it has come in (a key while it still comes in is
    // not taken): pressed again until the dimming goes.
    for (int tries = 0; tries < 5 && grey(s, panelSample) < 250; ++tries) {
        key(QStringLiteral("Escape"));
        until([&] { return grey(s = shot(), panelSample) >= 250; }, 3000, 50);
    }
    if (grey(s, panelSample) < 250)
        QFAIL(qPrintable(QStringLiteral("the update dialog stayed: ") + keep(s, QStringLiteral("update"))));

    // The dashboard failed: its page shows the error alone. The wheel at its
    // top (whole notches, no pixel delta) loads it again.
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard")) >= 1, showLimitMs);
    const QImage failed = settled(pageRegion);
    bool retried = false;
    for (int tries = 0; tries < 4 && !retried; ++tries) {
        const qsizetype before = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard"));
        wheelUp({700, 420}, 4);
        // (A turn the X server handed to no window is turned again, as below.)
        if (!until([&] { return requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard")) > before; }, 5000))
            continue;
        // Until the dashboard is shown, not while it loads (its spinner) or
        // after a retry that met the second failure (the error again).
        retried = until(
            [&] {
                const QImage s = shot();
                return difference(coarse(s, pageRegion), coarse(failed, pageRegion)) > changedAbove
                    && grey(s, dashboardSearchSample) > 250;
            },
            8000, 50);
    }
    if (!retried)
        QFAIL(qPrintable(QStringLiteral("the failed dashboard was not retried: ") + keep(shot(), QStringLiteral("failed"))));
    // Shown, at its top: the wheel loads it again, and it shows the same.
    const QImage dashboard = settled(pageTop);
    const qsizetype loads = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard"));

    // On a loaded machine the X server now and then hands a whole turn of
    // the wheel to no window (the program then sees no wheel event at all):
    // the turn is repeated, a few times at most.
    for (int turn = 0; turn < 3 && requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard")) <= loads;
         ++turn) {
        wheelUp({700, 300}, 4);
        until([&] { return requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard")) > loads; }, 5000);
    }
    if (requests(QStringLiteral("GET"), QStringLiteral("/api/v1/dashboard")) <= loads)
        QFAIL(qPrintable(QStringLiteral("the wheel over the shown dashboard sent nothing: ") + keep(shot(), QStringLiteral("wheel"))));
    QVERIFY(waitSame(pageTop, dashboard, QStringLiteral("dashboard reloaded")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended during the tour");
}

// From the dashboard: every entry of the side panel by its shortcut, then by
// a click, paging the panel down where the entries go on; Escape back to the
// dashboard after each.
void TourTest::everyEntryByShortcutAndClick()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    // Every entry by its shortcut: Ctrl+1 to Ctrl+9, each a new title; Escape back to the first.
    const QImage panel = settled(titleRegion);
    const int first = chosenEntry(panel);
    if (first <= 0)
        QFAIL(qPrintable(QStringLiteral("no chosen entry: ") + keep(panel, QStringLiteral("no-chosen-entry"))));
    QImage previous = panel;
    int pitch = navPitchGuess;
    for (int n = 2; n <= 9; ++n) {
        key(QStringLiteral("ctrl+%1").arg(n));
        QVERIFY(waitChanged(titleRegion, previous, QStringLiteral("ctrl+%1").arg(n), &previous));
        previous = settled(titleRegion);
        if (n == 2)
            pitch = chosenEntry(previous) - first;
    }
    QVERIFY2(pitch > 30 && pitch < 120, qPrintable(QString::number(pitch)));
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(titleRegion, panel, QStringLiteral("escape to the first entry")));

    // Every entry by a click, paging the side panel down where they go on.
    previous = settled(titleRegion);
    int visited = 1;
    for (int guard = 0; guard < 40; ++guard) {
        int chosen = chosenEntry(previous);
        const int support = supportTop(previous, chosen + pitch / 2);
        const int arrow = arrowBelow(previous, support);
        const int bottom = arrow > 0 ? arrow - 12 : support - 24;
        int target = chosen + pitch;
        if (chosen < 0 || support < 0)
            break;
        if (target + pitch / 2 > bottom) {
            if (arrow < 0)
                break; // the entries end here
            const QImage before = previous;
            clickAt({navX, arrow});
            if (!waitChanged(QRect(20, 100, 100, bottom - 100), before, QStringLiteral("nav page down")))
                break;
            previous = settled(QRect(20, 100, 100, bottom - 100));
            chosen = chosenEntry(previous);
            target = chosen + pitch;
            if (chosen < 0 || target + pitch / 2 > bottom)
                break;
        }
        clickAt({navX, target});
        QVERIFY(waitChanged(titleRegion, previous, QStringLiteral("entry %1 by a click").arg(visited + 1)));
        previous = settled(QRect(20, 100, 100, 700));
        if (std::abs(chosenEntry(previous) - target) >= pitch / 2)
            QFAIL(qPrintable(QStringLiteral("the entry clicked is not the one chosen: ") + keep(previous, QStringLiteral("nav"))));
        ++visited;
    }
    QCOMPARE(visited, 17); // the owner's entries
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(titleRegion, panel, QStringLiteral("escape after the clicks")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// From the dashboard: the new-contract form over the frame and back by
// Escape; a contract from the list, its payment page, and back by Escape and
// by the back arrow.
void TourTest::pagesOpenAndClose()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    // Ctrl+N: the new-contract form over the frame, and back with Escape (the
    // first closes the suggestions under the customer field, which has the
    // focus, the second the form).
    const QImage frame = settled(titleRegion);
    key(QStringLiteral("ctrl+n"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+n")));
    settled(fullPageRegion);
    for (int escapes = 0; escapes < 3 && difference(coarse(settled(titleRegion), titleRegion),
                                                    coarse(frame, titleRegion)) >= sameBelow; ++escapes)
        pressAndSettle(QStringLiteral("Escape"), QRect(0, 0, 1280, 800));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("back from the new-contract form")));
    // And the frame takes its keys again.
    key(QStringLiteral("ctrl+2"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+2 after the form")));

    // A contract from the list, its payment page, and back by Escape and by the back arrow.
    const QImage list = settled(pageTop);
    clickAt({700, 300});
    QImage contract;
    QVERIFY(waitChanged(titleRegion, list, QStringLiteral("a contract opened"), &contract));
    contract = settled(pageTop);
    clickAt({640, 146}); // "Ödəniş qəbul et"
    QVERIFY(waitChanged(pageTop, contract, QStringLiteral("its payment page")));
    settled(pageTop);
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(pageTop, contract, QStringLiteral("back to the contract")));
    clickAt({24, 25}); // the back arrow
    QVERIFY(waitSame(titleRegion, list, QStringLiteral("back to the list")));
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("escape to the dashboard")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// On the dashboard: the header's buttons under the pointer each show their tooltip.
void TourTest::headerTooltips()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    for (const QPoint at : {QPoint(953, 40), QPoint(1075, 36), QPoint(1180, 36)}) {
        moveTo({700, 60});
        const QImage before = settled(QRect(at.x() - 150, at.y() + 14, 300, 50));
        moveTo(at);
        QVERIFY(waitChanged(QRect(at.x() - 150, at.y() + 14, 300, 50), before,
            QStringLiteral("tooltip at %1,%2").arg(at.x()).arg(at.y())));
    }
    moveTo({700, 60});

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended during the tour");
}

// Where the tour left the program (the owner on the dashboard): a contract
// made through Ctrl+N is in the list when the form has gone, with no drag;
// a deposit receipt made on a customer's account shows in the account's
// header and, when "Kassa" is next opened, in the drawer; one notch of the
// wheel at the desk's top loads it again.
void TourTest::changesShowAtOnce()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QString contracts = QStringLiteral("/api/v1/contracts");
    // A request of the form's, and the turn of the wheel, can be lost by a
    // loaded X server now and then: a click that changed nothing is made again.
    const auto clickUntil = [this](QPoint at, const QRect &region, const QString &what) {
        const QImage before = settled(region);
        for (int tries = 0; tries < 3; ++tries) {
            clickAt(at);
            if (until([&] { return difference(coarse(shot(), region), coarse(before, region)) > changedAbove; }, 3000))
                return true;
        }
        qWarning("%s: nothing changed (screen kept as %s)", qPrintable(what), qPrintable(keep(shot(), what)));
        return false;
    };

    // The list, newest first.
    moveTo({700, 60});
    const QImage before = settled(titleRegion);
    key(QStringLiteral("ctrl+2"));
    QVERIFY(waitChanged(titleRegion, before, QStringLiteral("the contract list")));
    const QImage list = settled(pageTop);

    // Ctrl+N, once the form has loaded its choices: the appraiser, the act
    // number, the amount and the branch first, the customer last (picking
    // one shows the warning about the customer's open contract above the
    // fields).
    const qsizetype choices = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/appraisers"));
    key(QStringLiteral("ctrl+n"));
    QVERIFY(waitChanged(fullPageRegion, list, QStringLiteral("the new-contract form")));
    QTRY_VERIFY_WITH_TIMEOUT(
        requests(QStringLiteral("GET"), QStringLiteral("/api/v1/appraisers")) > choices, showLimitMs);
    // (Its progress ring turns until the fields are shown.)
    const QRect formTop(200, 60, 880, 140);
    const QImage form = settled(QRect(0, 60, 1280, 740));
    QVERIFY(clickUntil({393, 720}, QRect(200, 590, 390, 150), QStringLiteral("the appraisers' list")));
    settled(QRect(200, 590, 390, 150)); // the list has come in
    clickAt({393, 659}); // the first appraiser
    clickAt({862, 717});
    type(QStringLiteral("T-TUR-1"));
    clickAt({540, 404});
    type(QStringLiteral("1000"));
    QVERIFY(clickUntil({640, 160}, QRect(200, 150, 880, 150), QStringLiteral("the branches' list")));
    settled(QRect(200, 150, 880, 150));
    clickAt({640, 176}); // "Mərkəz filialı"
    clickAt({640, 97});
    const QImage noCustomer = settled(QRect(200, 110, 500, 60));
    type(QStringLiteral("Cavid"));
    QVERIFY(waitChanged(QRect(200, 110, 500, 60), noCustomer, QStringLiteral("the customer's suggestion")));
    settled(QRect(200, 110, 500, 60));
    clickAt({400, 140});
    QVERIFY(waitChanged(formTop, form, QStringLiteral("the customer picked")));
    // Down to "Yarat".
    moveTo({1150, 500});
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("25"), QStringLiteral("--delay"),
        QStringLiteral("30"), QStringLiteral("5")});
    settled(QRect(0, 60, 1280, 740));
    const qsizetype made = requests(QStringLiteral("POST"), contracts);
    const qsizetype reads = requests(QStringLiteral("GET"), contracts);
    clickAt({640, 742});
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("POST"), contracts) == made + 1, showLimitMs);
    // The form goes by itself; the list shows the new contract at its top.
    QVERIFY(waitSame(titleRegion, list, QStringLiteral("back on the list")));
    // The rows' names and numbers: a new row on top moves every text there
    // (the search field and the chips above them stay as they were).
    QVERIFY(waitChanged(QRect(230, 280, 420, 260), list, QStringLiteral("the new contract in the list")));
    QVERIFY(requests(QStringLiteral("GET"), contracts) > reads);

    // The desk as it stands, then a receipt on Nəsirov's account.
    const QRect report(720, 95, 544, 300);
    key(QStringLiteral("ctrl+4"));
    QVERIFY(waitChanged(titleRegion, list, QStringLiteral("the cash desk")));
    const QImage desk = settled(pageRegion);
    key(QStringLiteral("ctrl+5"));
    QVERIFY(waitChanged(titleRegion, desk, QStringLiteral("the deposits")));
    const QImage deposits = settled(pageRegion);
    QVERIFY(clickUntil({430, 276}, fullPageRegion, QStringLiteral("Nəsirov's deposit account")));
    const QRect header(0, 60, 1280, 70);
    const QImage account = settled(QRect(0, 0, 1280, 300));
    QVERIFY(clickUntil({1215, 30}, QRect(0, 60, 1280, 300), QStringLiteral("the receipt form")));
    settled(QRect(0, 0, 1280, 800));
    type(QStringLiteral("1000,50")); // the amount has the focus
    const qsizetype received = requests(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"));
    clickAt({508, 759}); // "Təsdiq et"
    QTRY_VERIFY_WITH_TIMEOUT(
        requests(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits")) == received + 1, showLimitMs);
    // Back on the account: its header has the new balance.
    const bool followed = until(
        [&] { return difference(coarse(shot(), header), coarse(account, header)) > changedAbove; }, showLimitMs, 50);
    if (!followed)
        QFAIL(qPrintable(QStringLiteral("the account's header kept its figures: ") + keep(shot(), QStringLiteral("header"))));
    // The back arrow, once the receipt form has gone from the screen.
    settled(QRect(0, 0, 1280, 800));
    QVERIFY(clickUntil({24, 30}, titleRegion, QStringLiteral("the back arrow")));
    QVERIFY(waitSame(titleRegion, deposits, QStringLiteral("back on the deposits")));

    // "Kassa" next: the receipt is in the drawer, with no drag.
    const QString summary = QStringLiteral("/api/v1/cash/summary");
    key(QStringLiteral("ctrl+4"));
    QVERIFY(waitChanged(report, desk, QStringLiteral("the drawer after the receipt")));
    settled(pageRegion);

    // One notch of the wheel at the desk's top loads it again.
    const qsizetype loads = requests(QStringLiteral("GET"), summary);
    for (int turn = 0; turn < 3 && requests(QStringLiteral("GET"), summary) <= loads; ++turn) {
        wheelUp({700, 300}, 1);
        until([&] { return requests(QStringLiteral("GET"), summary) > loads; }, 5000);
    }
    if (requests(QStringLiteral("GET"), summary) <= loads)
        QFAIL(qPrintable(QStringLiteral("one notch of the wheel on the desk sent nothing: ") + keep(shot(), QStringLiteral("notch"))));

    // Escape: back to the first entry, where the passes after this one start.
    const QImage lastPage = settled(titleRegion);
    key(QStringLiteral("Escape"));
    QVERIFY(waitChanged(titleRegion, lastPage, QStringLiteral("back to the dashboard")));
    settled(pageRegion);
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended on the way");
}

// The keyboard alone, from where the tour left the program (the owner's
// dashboard): a contract made from Ctrl+N (the customer typed at once into
// the form's first field and picked from the suggestions with Down and
// Enter, the fields filled by Tab, "Yarat" by Enter).
void TourTest::keyboardMakesAContract()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QRect formRegion(180, 60, 920, 730); // the new-contract form's column
    const QImage frame = settled(titleRegion);

    // Ctrl+N and "Qas" typed at once, while the form loads: it opens on the
    // customer field, which takes what was typed. Once the form has loaded
    // (the appraisers come last), the field shows the focus and "Qas" its
    // suggestion; Down marks it and Enter takes it (the chosen customer's
    // open contracts are then looked up).
    const qsizetype appraiserLoads = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/appraisers"));
    key(QStringLiteral("ctrl+n"));
    type(QStringLiteral("Qas"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+n, keyboard pass")));
    QTRY_VERIFY_WITH_TIMEOUT(
        requests(QStringLiteral("GET"), QStringLiteral("/api/v1/appraisers")) > appraiserLoads, showLimitMs);
    const auto focusedBox = [&](const QImage &s) { return amberBox(s, formRegion, 150); };
    const auto customerFocused = [&](const QImage &s) {
        const QRect box = focusedBox(s);
        return box.width() > 850 && box.top() < 80;
    };
    // Its progress ring turns until the appraisers' answer is read, and on a
    // loaded machine it may not move between two looks: the form has loaded
    // once its fields are drawn, the customer's ringed.
    QImage typed;
    if (!until([&] { return customerFocused(typed = shot()); }, showLimitMs, 50))
        QFAIL(qPrintable(QStringLiteral("the form did not open on the customer field: ")
            + keep(typed, QStringLiteral("form-first-field"))));
    typed = settled(formRegion);
    if (!customerFocused(typed))
        QFAIL(qPrintable(QStringLiteral("the customer field lost the focus: ")
            + keep(typed, QStringLiteral("form-first-field"))));
    const qsizetype lookups = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"));
    pressAndSettle(QStringLiteral("Down"), formRegion);
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts")) > lookups, showLimitMs);
    QVERIFY(waitChanged(formRegion, typed, QStringLiteral("the customer taken")));
    settled(formRegion);

    // The branch (the owner works across branches) comes next: Down takes the first.
    pressAndSettle(QStringLiteral("Tab"), formRegion);
    pressAndSettle(QStringLiteral("Down"), formRegion);
    // The credit: the wide field that begins the terms.
    QVERIFY(keyUntil(QStringLiteral("Tab"), 6, formRegion,
        [&](const QImage &s) {
            const QRect box = focusedBox(s);
            return box.width() > 600 && box.width() < 720 && box.left() < 260;
        },
        QStringLiteral("the credit field by Tab")));
    type(QStringLiteral("100"));
    // The appraiser's drop-down, past the other terms: the field of half the
    // form's width at its left, under the amount handed out. Down twice takes
    // the first appraiser ("— seçin —" comes first).
    QVERIFY(keyUntil(QStringLiteral("Tab"), 16, formRegion,
        [&](const QImage &s) {
            const QRect box = focusedBox(s);
            return box.width() > 330 && box.width() < 460 && box.left() < 260 && box.top() > 640;
        },
        QStringLiteral("the appraiser by Tab")));
    pressAndSettle(QStringLiteral("Down"), formRegion);
    pressAndSettle(QStringLiteral("Down"), formRegion);
    // The act number: the field of half the width at the right, beside it.
    QVERIFY(keyUntil(QStringLiteral("Tab"), 3, formRegion,
        [&](const QImage &s) {
            const QRect box = focusedBox(s);
            return box.width() > 330 && box.width() < 470 && box.left() > 600;
        },
        QStringLiteral("the act number by Tab")));
    type(QStringLiteral("AKT-K1"));
    // Back up the form to the customer field; "Yarat", the form's last
    // control, lies two Shift+Tabs further back (past the back arrow).
    QVERIFY(keyUntil(
        QStringLiteral("shift+Tab"), 30, formRegion, customerFocused, QStringLiteral("back to the customer by Shift+Tab")));
    pressAndSettle(QStringLiteral("shift+Tab"), formRegion);
    pressAndSettle(QStringLiteral("shift+Tab"), formRegion);
    const qsizetype created = requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts"));
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts")) > created, showLimitMs);
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("the form closed after \"Yarat\"")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// From the dashboard, by the keyboard alone: in "Müqavilələr" a row's
// contract opens by Enter and closes by Escape and by Alt+Left with the
// focus back on the row.
void TourTest::keyboardOpensARowsContract()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QImage frame = settled(titleRegion);

    // "Müqavilələr" (Ctrl+2): the first Tab goes into the page ("Yeni
    // müqavilə" rings, not the side panel); on past the search field and the
    // filters to the first row, whose contract Enter opens. Escape and
    // Alt+Left close it with the focus back on the row: Enter opens the same
    // contract again.
    key(QStringLiteral("ctrl+2"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+2, keyboard pass")));
    settled(pageRegion);
    const QRect newContractButton(150, 92, 1124, 58);
    const QImage firstTab = pressAndSettle(QStringLiteral("Tab"), newContractButton);
    if (!amberBox(firstTab, newContractButton, 600).isValid())
        QFAIL(qPrintable(QStringLiteral("the first Tab after Ctrl+2 did not go into the page: ")
            + keep(firstTab, QStringLiteral("ctrl2-tab"))));
    const QRect firstRow(150, 258, 1124, 82);
    QVERIFY(keyUntil(QStringLiteral("Tab"), 10, firstRow,
        [&](const QImage &s) { return amberBox(s, firstRow, 600).isValid(); }, QStringLiteral("the first row by Tab")));
    const QImage contractList = settled(titleRegion);
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(titleRegion, contractList, QStringLiteral("the row's contract by Enter")));
    const QImage rowContract = settled(pageTop);
    for (const QString &back : {QStringLiteral("Escape"), QStringLiteral("alt+Left")}) {
        key(back);
        QVERIFY(waitSame(titleRegion, contractList, QStringLiteral("the list after ") + back));
        if (!amberBox(settled(firstRow), firstRow, 600).isValid())
            QFAIL(qPrintable(QStringLiteral("the row lost the focus after ") + back + QStringLiteral(": ")
                + keep(shot(), QStringLiteral("row-focus"))));
        key(QStringLiteral("Return"));
        QVERIFY(waitSame(pageTop, rowContract, QStringLiteral("the row's contract again after ") + back));
    }
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(titleRegion, contractList, QStringLiteral("the list at the end")));
    // Ctrl+1: back to the dashboard, where the next pass starts.
    key(QStringLiteral("ctrl+1"));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("the dashboard after the contracts")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// From the dashboard, by the keyboard alone: the receipt form of "Depozit"
// opens from its button, and Tab and Shift+Tab leave and enter its note with
// its text as typed; Escape closes it unsent.
void TourTest::keyboardThroughTheReceiptForm()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QImage frame = settled(titleRegion);

    // "Depozit" (Ctrl+5): Tab until "Qəbul / Qaytarma" shows its ring, Return
    // opens the receipt form with the amount focused; Tab on to the note.
    key(QStringLiteral("ctrl+5"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+5, keyboard pass")));
    const QImage deposits = settled(pageRegion);
    const QRect receiptButton(1066, 716, 204, 72);
    QVERIFY(keyUntil(QStringLiteral("Tab"), 45, QRect(0, 0, 1280, 800),
        [&](const QImage &s) { return amberBox(s, receiptButton, 150).isValid(); },
        QStringLiteral("\"Qəbul / Qaytarma\" by Tab")));
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(fullPageRegion, deposits, QStringLiteral("the receipt form by Return")));
    settled(QRect(0, 0, 1280, 800));
    // The toast of the contract made lies over the foot of the form a while.
    until([&] { return !toastOver(shot(), QRect(300, 600, 680, 200)); }, showLimitMs, 50);
    settled(QRect(0, 0, 1280, 800));
    // The note's underline (amber while it has the focus), its text (right of
    // where the cursor stands at its start) and the ring of "Təsdiq et".
    const QRect noteLine(330, 670, 620, 20);
    const QRect noteText(342, 620, 600, 40);
    const QRect confirmRing(310, 730, 398, 58);
    const auto noteFocused = [&](const QImage &s) { return amberBox(s, noteLine, 300).isValid(); };
    const auto confirmFocused = [&](const QImage &s) { return amberBox(s, confirmRing, 300).isValid(); };
    QVERIFY(keyUntil(QStringLiteral("Tab"), 4, QRect(320, 360, 640, 340), noteFocused, QStringLiteral("the note by Tab")));
    const QImage emptyNote = settled(noteText);
    type(QStringLiteral("Tur qeydi"));
    QVERIFY(waitChanged(noteText, emptyNote, QStringLiteral("the note typed")));
    // The cursor to the text's start, where a tab typed would push it right.
    key(QStringLiteral("Home"));
    const QImage typedNote = settled(noteText);
    // Tab leaves the note, its text as it was, for "Təsdiq et".
    const QImage left = pressAndSettle(QStringLiteral("Tab"), confirmRing);
    if (noteFocused(left) || !confirmFocused(left))
        QFAIL(qPrintable(QStringLiteral("Tab did not leave the note for \"Təsdiq et\": ") + keep(left, QStringLiteral("note-tab"))));
    QVERIFY(waitSame(noteText, typedNote, QStringLiteral("the note's text after Tab")));
    // Shift+Tab comes back into it.
    const QImage back = pressAndSettle(QStringLiteral("shift+Tab"), noteLine);
    if (!noteFocused(back) || confirmFocused(back))
        QFAIL(qPrintable(QStringLiteral("Shift+Tab did not come back to the note: ") + keep(back, QStringLiteral("note-backtab"))));
    QVERIFY(waitSame(noteText, typedNote, QStringLiteral("the note's text after Shift+Tab")));
    // Escape closes the form unsent; Ctrl+1 brings the dashboard back.
    const qsizetype receipts = requests(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"));
    key(QStringLiteral("Escape"));
    QVERIFY(waitSame(titleRegion, deposits, QStringLiteral("the deposits after Escape")));
    QCOMPARE(requests(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits")), receipts);
    settled(pageRegion);
    key(QStringLiteral("ctrl+1"));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("the dashboard after the receipt form")));
    settled(pageRegion);

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// From the dashboard, by the keyboard alone: "PDF ixrac" of the reports, its
// choice "PDF olaraq yüklə", and the save dialog's name typed over once it
// has the focus with the name selected; the frame takes its keys at once.
void TourTest::keyboardSavesThePdf()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QImage frame = settled(titleRegion);

    // "Hesabatlar" (Ctrl+9): Tab until "PDF ixrac" shows the focus, Enter opens the choice.
    key(QStringLiteral("ctrl+9"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+9")));
    const QImage reports = settled(pageRegion);
    const QRect pdfButton(1150, 92, 124, 54);
    const auto changedPixels = [](const QImage &a, const QImage &b, const QRect &r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                n += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12;
            }
        return n;
    };
    QVERIFY(keyUntil(QStringLiteral("Tab"), 30, titleRegion.united(pdfButton),
        [&](const QImage &s) { return changedPixels(s, reports, pdfButton) > 40; },
        QStringLiteral("\"PDF ixrac\" by Tab")));
    key(QStringLiteral("Return"));
    // The sheet: its third choice, "PDF olaraq yüklə", by Tab and Enter.
    QVERIFY(waitChanged(pageRegion, reports, QStringLiteral("the PDF choice sheet")));
    const QImage sheet = settled(pageRegion);
    for (int i = 0; i < 3; ++i)
        pressAndSettle(QStringLiteral("Tab"), QRect(320, 520, 640, 280));
    const qsizetype pdfs = requests(QStringLiteral("GET"), QStringLiteral("/api/v1/reports/pdf"));
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("GET"), QStringLiteral("/api/v1/reports/pdf")) > pdfs, showLimitMs);
    // The save dialog: once it has come in, its name field has the focus
    // (its amber underline) and the name it proposes is selected but for
    // ".pdf" (the amber behind the text). Ctrl+A selects the whole name, the
    // extension too; a full path typed over it, Enter saves.
    QVERIFY(waitChanged(pageRegion, sheet, QStringLiteral("the save dialog")));
    const QRect nameRow(290, 530, 700, 120); // the name field, between the folder's list and the buttons
    int proposed = 0;
    if (!until([&] {
            const QImage s = shot();
            proposed = selectedPixels(s, nameRow);
            return proposed > 0 && amberBox(s, nameRow, 500).isValid();
        }))
        QFAIL(qPrintable(QStringLiteral("the save dialog's name was not focused and selected: ")
            + keep(shot(), QStringLiteral("save-name"))));
    key(QStringLiteral("ctrl+a"));
    if (!until([&] { return selectedPixels(shot(), nameRow) > proposed + 100; }, 5000))
        QFAIL(qPrintable(QStringLiteral("Ctrl+A did not select the whole name: ") + keep(shot(), QStringLiteral("save-all"))));
    const QString saved = m_dir.path() + QStringLiteral("/hesabat-klaviatura.pdf");
    type(saved);
    key(QStringLiteral("Return"));
    if (!until([&] { return QFile::exists(saved); }))
        QFAIL(qPrintable(QStringLiteral("the PDF was not saved: ") + keep(shot(), QStringLiteral("pdf-saved"))));
    // The frame takes its keys at once: Ctrl+1 shows the first entry.
    const QImage afterSave = settled(titleRegion);
    key(QStringLiteral("ctrl+1"));
    QVERIFY(waitChanged(titleRegion, afterSave, QStringLiteral("ctrl+1 after the saved PDF")));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("the first entry after the saved PDF")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// From the dashboard, by the keyboard alone: "Hesabatlar" paged down and up,
// and its first date chosen in the date picker by the keys.
void TourTest::keyboardPagesAReportAndPicksADate()
{
    QVERIFY2(m_program.state() == QProcess::Running, "the program is not running");
    const QImage frame = settled(titleRegion);

    // "Hesabatlar" again: Page Down scrolls the report, Page Up brings its top back.
    key(QStringLiteral("ctrl+9"));
    QVERIFY(waitChanged(titleRegion, frame, QStringLiteral("ctrl+9 again")));
    const QImage reportTop = settled(pageRegion);
    key(QStringLiteral("Next"));
    QVERIFY(waitChanged(pageRegion, reportTop, QStringLiteral("Page Down on the report")));
    settled(pageRegion);
    key(QStringLiteral("Prior"));
    QVERIFY(waitSame(pageRegion, reportTop, QStringLiteral("Page Up to the report's top")));
    // Its first date by Tab and Enter: the date picker. Its days are one Tab
    // stop: the Tab that reaches them is the one after which Right moves the
    // day (its filled circle moves in the grid); Page Down shows the next month; Tab leaves
    // the days for "Ləğv edin" and "OK", and Enter there takes the day.
    const QRect fromBox(365, 155, 455, 46);
    QVERIFY(keyUntil(QStringLiteral("Tab"), 30, fromBox,
        [&](const QImage &s) { return amberBox(s, fromBox, 300).isValid(); }, QStringLiteral("the first date by Tab")));
    const QImage dateBefore = settled(fromBox);
    const QRect picker(481, 140, 318, 520);
    const QRect monthTitle(490, 245, 150, 36);
    const QRect days(490, 330, 300, 215);
    const QRect okButton(700, 590, 120, 60);
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(picker, dateBefore, QStringLiteral("the date picker by Enter")));
    settled(picker);
    bool onDays = false;
    for (int tabs = 0; tabs < 6 && !onDays; ++tabs) {
        pressAndSettle(QStringLiteral("Tab"), picker);
        const QImage before = settled(days);
        key(QStringLiteral("Right"));
        onDays = until([&] { return difference(coarse(shot(), days), coarse(before, days)) > changedAbove; }, 1500);
    }
    if (!onDays)
        QFAIL(qPrintable(QStringLiteral("Right moved no day: ") + keep(shot(), QStringLiteral("picker-days"))));
    const QImage month = settled(picker);
    key(QStringLiteral("Next"));
    QVERIFY(waitChanged(monthTitle, month, QStringLiteral("Page Down to the next month")));
    settled(picker);
    QVERIFY(keyUntil(QStringLiteral("Tab"), 3, okButton,
        [&](const QImage &s) { return amberBox(s, okButton, 30).isValid(); }, QStringLiteral("\"OK\" by Tab")));
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(fromBox, dateBefore, QStringLiteral("the day taken by \"OK\"")));
    // Back to the dashboard, where the next pass starts.
    const QImage reportTitle = settled(titleRegion);
    key(QStringLiteral("ctrl+1"));
    QVERIFY(waitChanged(titleRegion, reportTitle, QStringLiteral("ctrl+1 after the date picker")));
    QVERIFY(waitSame(titleRegion, frame, QStringLiteral("the dashboard after the date picker")));

    // Nothing the program said came from QML.
    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended during the keyboard pass");
}

// By the keyboard alone, from the dashboard where the tour ended: Tab goes
// through the page's controls and on into the side panel, whose entries it
// rings one after another; the tenth entry ("Xərclər") opens by Return; on
// through the shell's buttons to the branch selector, whose menu opens by
// Return on the branch chosen and chooses by the arrows, Home, End and Return.
void TourTest::tabReachesTheShell()
{
    const QImage start = settled(titleRegion);
    // Round to the side panel's first entry, the chosen one ("Panel"):
    // wherever the tour left the focus, Tab comes round to it.
    const int first = chosenEntry(start);
    int ringAt = -1;
    for (int tabs = 0; tabs < 160 && (ringAt < 0 || std::abs(ringAt - first) > 12); ++tabs) {
        key(QStringLiteral("Tab"));
        ringAt = ringedEntry(settled(QRect(10, 90, 130, 620)));
    }
    if (ringAt < 0 || std::abs(ringAt - first) > 12)
        QFAIL(qPrintable(QStringLiteral("Tab never reached the first entry: ") + keep(shot(), QStringLiteral("tab-panel"))));
    // Nine Tabs more: the tenth entry.
    // (The entries scroll to show the ringed one: the ring moves, or the entries do.)
    const QRect entries(navX - 36, 90, 72, 620);
    for (int n = 2; n <= 10; ++n) {
        const QImage before = settled(entries);
        key(QStringLiteral("Tab"));
        QVERIFY(waitChanged(entries, before, QStringLiteral("Tab to entry %1").arg(n)));
        if (ringedEntry(settled(entries)) < 0)
            QFAIL(qPrintable(QStringLiteral("no ring on entry %1: ").arg(n) + keep(shot(), QStringLiteral("tab-entry"))));
    }
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(titleRegion, start, QStringLiteral("the tenth entry by Return")));
    const QImage tenth = settled(entries);
    // (The panel may scroll to rest on whole entries: the ring went with it.)
    if (std::abs(chosenEntry(tenth) - ringedEntry(tenth)) > 12 || ringedEntry(tenth) < 0)
        QFAIL(qPrintable(QStringLiteral("the entry opened is not the ringed one: ") + keep(tenth, QStringLiteral("tab-tenth"))));

    // On past the other seven entries, the support and sign-out buttons, the
    // profile, the version, the theme and the sync buttons: the branch selector.
    for (int i = 0; i < 7 + 6 + 1; ++i)
        key(QStringLiteral("Tab"));
    const QRect selector(1040, 8, 240, 64);
    // Its label alone, inside the focus ring, which comes back to the
    // selector as the menu closes, sooner or later: which branch it names.
    const QRect selectorLabel(1112, 20, 150, 32);
    const QRect menuRegion(1000, 60, 280, 200);
    const QImage closed = settled(menuRegion);
    const QImage label = settled(selector);
    key(QStringLiteral("Return"));
    QVERIFY(waitChanged(menuRegion, closed, QStringLiteral("the branch menu by Return")));
    // Still for a while: the menu marks the chosen branch once it has come
    // in, over any key pressed before.
    settled(menuRegion, menuStillMs);
    const qsizetype sent = m_demo.http().requests().size();
    key(QStringLiteral("Down"));
    key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QVERIFY(waitSame(menuRegion, closed, QStringLiteral("the branch menu closed")));
    QVERIFY(waitChanged(selector, label, QStringLiteral("the branch chosen")));
    // The pages of the branch load again, for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_demo.http().requests().size() > sent, showLimitMs);
    const RecordedRequest last = m_demo.http().requests().constLast();
    QVERIFY2(!last.header("X-Branch-Id").isEmpty(), qPrintable(last.path));
    // The menu opens on the branch chosen (the second, two down from every
    // branch): Up and Return choose the first; Home and Return every branch
    // again; End and Return the last.
    const QImage second = settled(selector);
    // Return only once the key has moved the menu's highlight (a key the X
    // server hands on late, or to no window, is pressed again).
    const auto choose = [&](const QString &keys, const QString &what) {
        key(QStringLiteral("Return"));
        if (!waitChanged(menuRegion, closed, QStringLiteral("the branch menu for ") + what))
            return QImage();
        const QImage opened = settled(menuRegion, menuStillMs);
        bool moved = false;
        for (int tries = 0; tries < 3 && !moved; ++tries) {
            key(keys);
            moved = until(
                [&] { return difference(coarse(shot(), menuRegion), coarse(opened, menuRegion)) > changedAbove; }, 3000)
                && difference(coarse(settled(menuRegion, menuStillMs), menuRegion), coarse(opened, menuRegion))
                    > changedAbove;
        }
        if (!moved) {
            qWarning() << what << "moved nothing in the branch menu:" << keep(shot(), QStringLiteral("branch-key"));
            return QImage();
        }
        settled(menuRegion);
        key(QStringLiteral("Return"));
        if (!waitSame(menuRegion, closed, QStringLiteral("the branch menu closed after ") + what))
            return QImage();
        return settled(selector);
    };
    // Which branch a choice made is read from what the pages then ask for:
    // their loads carry the branch chosen (none for every branch). The label
    // shows the same, but whether its ring has come back yet when it is
    // taken varies.
    const QByteArray secondBranch = last.header("X-Branch-Id");
    const auto asksFor = [&](qsizetype from, const std::function<bool(const QByteArray &)> &branch) {
        return until(
            [&] {
                const QList<RecordedRequest> all = m_demo.http().requests();
                for (qsizetype i = from; i < all.size(); ++i)
                    if (branch(all.at(i).header("X-Branch-Id")))
                        return true;
                return false;
            },
            showLimitMs);
    };
    qsizetype from = m_demo.http().requests().size();
    const QImage firstBranch = choose(QStringLiteral("Up"), QStringLiteral("Up"));
    QVERIFY(!firstBranch.isNull());
    if (!asksFor(from, [&](const QByteArray &b) { return !b.isEmpty() && b != secondBranch; }))
        QFAIL(qPrintable(QStringLiteral("Up chose no other branch: ") + keep(firstBranch, QStringLiteral("branch-up"))));
    from = m_demo.http().requests().size();
    const QImage every = choose(QStringLiteral("Home"), QStringLiteral("Home"));
    QVERIFY(!every.isNull());
    if (!asksFor(from, [](const QByteArray &b) { return b.isEmpty(); }))
        QFAIL(qPrintable(QStringLiteral("Home chose not every branch: ") + keep(every, QStringLiteral("branch-home"))));
    if (difference(coarse(every, selectorLabel), coarse(firstBranch, selectorLabel)) <= changedAbove)
        QFAIL(qPrintable(QStringLiteral("the label still names the first branch: ") + keep(every, QStringLiteral("branch-home"))));
    from = m_demo.http().requests().size();
    const QImage lastBranch = choose(QStringLiteral("End"), QStringLiteral("End"));
    QVERIFY(!lastBranch.isNull());
    if (!asksFor(from, [&](const QByteArray &b) { return b == secondBranch; }))
        QFAIL(qPrintable(QStringLiteral("End chose not the last branch: ") + keep(lastBranch, QStringLiteral("branch-end"))));

    const QStringList problems = qmlProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended during the tour");
}

VARNEL_TEST_MAIN(TourTest)
#include "tst_tour.moc"
