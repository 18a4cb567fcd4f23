// The update check: the version test, the manifest's fetch and its failures,
// the check on request, and the dialog with its download button.
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "url_launcher.h"
#include "qml_harness.h"
#include "test_env.h"
#include "startup_notice.h"
#include "toast_queue.h"
#include "update_check.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "waits.h"

using namespace std::chrono_literals;

namespace {
// Both the replies set by serve() and the request counts read back use this path, so a check that
// asked elsewhere would get no answer and be counted as no request.
const QString manifestPath = QStringLiteral("/downloads/version.json");
// The running version, 2.4.0, is written out here, in the rows of versionTest_data() and in the
// text that dialogShowsTheOffer() expects; all of them change together with it.
const QString latest = QStringLiteral("Ən son versiyadasınız (v2.4.0)");

} // namespace

// Each test sets the server's answer, runs a part of the update check, then looks at what came of
// it: the returned manifest, the dialog in a real window, the toasts, or the links handed to the
// launcher. Tests that need a window open it themselves and cleanup() takes it down, so rows share
// no window.
class UpdateCheckTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // Null until a test makes a window. item(), click() and dialog() dereference it, so they come
    // only after that.
    std::unique_ptr<QmlHarness> h;
    // Borrowed from the scene that h owns, and cleared with it in cleanup(). The checks and the
    // dialog are given this item as their place in the window.
    QQuickItem *screen = nullptr;
    // Links the program asked to open, caught by the hook set in initTestCase() instead of going
    // to a browser.
    QList<QUrl> opened;

    void serve(const Reply &r) { fx.server.reply(QStringLiteral("GET"), manifestPath, r); }
    // Holds the version alone. With url, notes and mandatory missing, the dialog offers an
    // optional update.
    static json::object manifest(const json::value &version)
    {
        json::object m;
        m["version"] = version;
        return m;
    }
    QObject *dialog()
    {
        QObject *d = nullptr;
        // On failure QTRY_VERIFY returns without a value, which a function returning a pointer
        // can't do, so it sits in a lambda of its own. The test is marked failed and d may still
        // be null, which is why callers verify the result.
        [&] { QTRY_VERIFY((d = h->find(QStringLiteral("updateDialog"))) && d->property("opened").toBool()); }();
        return d;
    }
    QQuickItem *item(const QString &name) { return Ui::item(h->window(), name); }
    // Presses the middle of the item, converted to scene coordinates since the mouse event is sent
    // to the window. A missing item fails the test but returns only from here; the caller's next
    // lines still run.
    void click(const QString &name)
    {
        QQuickItem *i = item(name);
        QVERIFY2(i, qPrintable(name));
        QTest::mouseClick(
            h->window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }
    void openWindow()
    {
        h = std::make_unique<QmlHarness>();
        QVERIFY(h->create(QStringLiteral(
            "AppWindow { width: 900; height: 700; Item { objectName: \"screen\"; anchors.fill: parent } }")));
        screen = qobject_cast<QQuickItem *>(h->find(QStringLiteral("screen")));
        QVERIFY(screen);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run, so links gather across tests unless init() clears them.
        UrlLauncher::setForTesting([this](const QUrl &u) {
            opened << u;
            return true;
        });
    }
    // The hook captures this object, so it must be gone before the object is.
    void cleanupTestCase() { UrlLauncher::setForTesting({}); }
    // Runs before each data row, not just each test.
    void init()
    {
        fx.reset();
        QmlHarness::useServer(fx.server);
        // The time-out rows shorten this. Setting it here, not at the end of those tests, restores
        // it even when one of them stops half-way.
        UpdateCheck::setTimeoutForTesting(TestEnv::requestTimeout);
        ToastQueue::instance()->resetForTesting();
        opened.clear();
    }
    void cleanup()
    {
        // Tests of the fetch alone never make a window. The warnings are held by the harness and
        // must be read before it is destroyed.
        if (h)
            VERIFY_NO_QML_WARNINGS(*h);
        h.reset();
        screen = nullptr;
    }

    void versionTest_data();
    void versionTest();
    void manifestIsFetchedWithoutTheSessionHeaders();
    void onlyAWholeObjectWithStatus200Counts_data();
    void onlyAWholeObjectWithStatus200Counts();
    void newerManifestComesBack_data();
    void newerManifestComesBack();
    void manualCheckShowsTheDialogOrTheCurrentVersion_data();
    void manualCheckShowsTheDialogOrTheCurrentVersion();
    void dialogShowsTheOffer_data();
    void dialogShowsTheOffer();
    void installerLinkGoesOutOnlyWhenSafe_data();
    void installerLinkGoesOutOnlyWhenSafe();
    void versionLabelRunsTheCheck();
    void automaticCheckWaitsForTheStartupMessage();
    void downloadButtonIsDrawn();
};

void UpdateCheckTest::versionTest_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "2.4.0" << false;
    // A missing piece counts as 0: 2.4 is read as 2.4.0, equal to the running version and so not
    // newer.
    QTest::newRow("two pieces") << "2.4" << false;
    QTest::newRow("patch") << "2.4.1" << true;
    QTest::newRow("minor") << "2.5" << true;
    QTest::newRow("major only") << "3" << true;
    // As numbers 10 is above 4; compared as text, "10" would sort before "4" and the update would
    // be missed.
    QTest::newRow("minor compared as a number") << "2.10.0" << true;
    // The first piece that differs decides: 1 is below 2, so the 99s after it don't matter.
    QTest::newRow("older") << "1.99.99" << false;
    QTest::newRow("fourth piece ignored") << "2.4.0.9" << false;
    QTest::newRow("letters dropped") << "v2.5.0-beta" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no digits") << "yeni" << false;
    // Read as 2.0.1: the minor 0 is below 4, so the final 1 is not reached.
    QTest::newRow("empty pieces count 0") << "2..1" << false;
    QTest::newRow("older minor, newer patch") << "2.3.9" << false;
}

void UpdateCheckTest::versionTest()
{
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(offered), newer);
}

void UpdateCheckTest::manifestIsFetchedWithoutTheSessionHeaders()
{
    // Signed in and with a branch chosen, so that there is a session whose headers could be sent;
    // without one their absence would prove nothing.
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(3);
    serve(Reply::json(200, manifest("2.5.0")));
    const auto m = await(fetchUpdateManifest());
    QVERIFY(m);
    const auto sent = fx.server.requests(QStringLiteral("GET"), manifestPath);
    QCOMPARE(sent.size(), 1);
    for (const char *header : {"Authorization", "X-Branch-Id", "Content-Type", "Idempotency-Key"})
        QVERIFY2(!sent.first().hasHeader(header), header);
}

// The first column is a code word that the test turns into a reply. A word with no branch of its
// own is taken as the status number.
void UpdateCheckTest::onlyAWholeObjectWithStatus200Counts_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("read");
    QTest::newRow("200 object") << "ok" << true;
    QTest::newRow("other character set named") << "latin1 named" << true;
    QTest::newRow("204") << "204" << false;
    QTest::newRow("304") << "304" << false;
    // Carries the same readable object as the 200 row, so the status alone makes it fail.
    QTest::newRow("201") << "201" << false;
    QTest::newRow("500") << "500" << false;
    QTest::newRow("time-out") << "hang" << false;
    QTest::newRow("connection dropped") << "drop" << false;
    QTest::newRow("server down") << "down" << false;
    QTest::newRow("bad JSON") << "bad json" << false;
    QTest::newRow("array") << "array" << false;
    // The byte C3 opens a two-byte character, but the "(" after it can't continue one.
    QTest::newRow("bad UTF-8") << "bad utf8" << false;
    QTest::newRow("too large") << "large" << false;
}

void UpdateCheckTest::onlyAWholeObjectWithStatus200Counts()
{
    QFETCH(QString, answer);
    QFETCH(bool, read);
    // The letters ö, ə and ş take two bytes each in UTF-8, so reading the notes in a one-byte
    // character set would change the text compared below.
    const QByteArray object = "{\"version\": \"2.5.0\", \"notes\": \"Yenilik: ödəniş\"}";
    if (answer == QLatin1String("ok"))
        serve(Reply::raw(200, object, "application/json"));
    else if (answer == QLatin1String("latin1 named"))
        serve(Reply::raw(200, object, "application/json; charset=iso-8859-1"));
    else if (answer == QLatin1String("hang")) {
        UpdateCheck::setTimeoutForTesting(ApiFixture::shortTimeout);
        serve(Reply::hang());
    } else if (answer == QLatin1String("drop"))
        serve(Reply::drop());
    else if (answer == QLatin1String("down"))
        fx.server.stop();
    else if (answer == QLatin1String("bad json"))
        serve(Reply::raw(200, "{\"version\": ", "application/json"));
    else if (answer == QLatin1String("array"))
        serve(Reply::raw(200, "[{\"version\": \"2.5.0\"}]", "application/json"));
    else if (answer == QLatin1String("bad utf8"))
        serve(Reply::raw(200, "{\"version\": \"2.5.0\", \"notes\": \"\xC3(\"}", "application/json"));
    else if (answer == QLatin1String("large"))
        serve(Reply::filler(200, UpdateCheck::maxManifestBytes + 1024));
    else
        serve(Reply::raw(answer.toInt(), answer == QLatin1String("304") ? QByteArray() : object, "application/json"));

    QElapsedTimer clock;
    clock.start();
    const auto m = await(fetchUpdateManifest());
    // Each failure, from a refused connection to a bad body, has to arrive as an empty result.
    QCOMPARE(m.has_value(), read);
    if (read)
        QCOMPARE(Json::text(*m, "notes"), QStringLiteral("Yenilik: ödəniş")); // read as UTF-8 whatever is named
    // Shows that the shortened time-out really ends the wait on a server that never answers.
    if (answer == QLatin1String("hang"))
        QVERIFY(clock.elapsed() < 4000);
}

void UpdateCheckTest::newerManifestComesBack_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("announced");
    QTest::newRow("newer") << QByteArray(R"({"version": "2.5.0"})") << true;
    QTest::newRow("same") << QByteArray(R"({"version": "2.4.0"})") << false;
    // A manifest without a version is read well but announces nothing, whatever link it carries.
    QTest::newRow("no version") << QByteArray(R"({"url": "https://x.az/a.exe"})") << false;
    // A JSON number is accepted too: 3 is compared like the text "3", as a major version alone.
    QTest::newRow("number as version") << QByteArray(R"({"version": 3})") << true;
    QTest::newRow("real as version") << QByteArray(R"({"version": 2.5})") << true;
    QTest::newRow("older real") << QByteArray(R"({"version": 2.3})") << false;
}

void UpdateCheckTest::newerManifestComesBack()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, announced);
    serve(Reply::raw(200, body, "application/json"));
    // An empty result here means either no readable manifest or one that isn't newer; the caller
    // can't tell them apart.
    QCOMPARE(await(checkForUpdate()).has_value(), announced);
}

void UpdateCheckTest::manualCheckShowsTheDialogOrTheCurrentVersion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("newer") << "newer" << true;
    QTest::newRow("current") << "current" << false;
    // Someone who asks for the check gets an answer even when it fails: this row and the time-out
    // expect the same toast as an up-to-date program.
    QTest::newRow("204") << "204" << false;
    QTest::newRow("time-out") << "hang" << false;
}

void UpdateCheckTest::manualCheckShowsTheDialogOrTheCurrentVersion()
{
    QFETCH(QString, answer);
    QFETCH(bool, dialogShown);
    if (answer == QLatin1String("newer"))
        serve(Reply::json(200, manifest("2.5.0")));
    else if (answer == QLatin1String("current"))
        serve(Reply::json(200, manifest("2.4.0")));
    else if (answer == QLatin1String("204"))
        serve(Reply::empty(204));
    else {
        UpdateCheck::setTimeoutForTesting(ApiFixture::shortTimeout);
        serve(Reply::hang());
    }
    openWindow();
    await(manualCheckForUpdate(screen));
    if (dialogShown) {
        QVERIFY(dialog());
        QVERIFY(Toasts::lines().isEmpty());
    } else {
        QCOMPARE(Toasts::lines(), QStringList {QStringLiteral("green: ") + latest});
        // Lets pending work finish first, so that a dialog still on its way would be found by the
        // next line.
        Waits::drained();
        QVERIFY(!h->find(QStringLiteral("updateDialog")));
    }
}

void UpdateCheckTest::dialogShowsTheOffer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("notes"); // empty: no notes box
    QTest::newRow("optional with notes") << QByteArray(
        R"({"version": "2.5.0", "notes": " Yeni hesabat\n", "mandatory": false})")
                                         << false << " Yeni hesabat\n";
    QTest::newRow("mandatory") << QByteArray(R"({"version": "2.5.0", "mandatory": true})") << true << "";
    // Only the JSON boolean true makes an update mandatory; the text "true" leaves the user free
    // to close the dialog.
    QTest::newRow("mandatory as text is optional")
        << QByteArray(R"({"version": "2.5.0", "mandatory": "true"})") << false << "";
    // Notes made only of spaces and line breaks count as none, so their box stays hidden.
    QTest::newRow("blank notes") << QByteArray(R"({"version": "2.5.0", "notes": "  \n "})") << false << "";
}

void UpdateCheckTest::dialogShowsTheOffer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, mandatory);
    QFETCH(QString, notes);
    openWindow();
    showUpdateDialog(screen, Json::parse(body).as_object());
    QObject *d = dialog();
    QVERIFY(d);
    QCOMPARE(Ui::text(item(QStringLiteral("updateTitle"))), QStringLiteral("Yeni versiya mövcuddur"));
    QCOMPARE(Ui::text(item(QStringLiteral("updateText"))), QStringLiteral("Versiya 2.5.0 hazırdır.  (Cari: v2.4.0)"));
    QCOMPARE(Ui::text(item(QStringLiteral("updateHint"))),
        QStringLiteral("”Yüklə” quraşdırma faylını brauzerdə endirir — cari versiyanın üstünə quraşdırın."));
    QCOMPARE(item(QStringLiteral("updateNotes"))->isVisible(), !notes.isEmpty());
    QCOMPARE(item(QStringLiteral("updateLater"))->isVisible(), !mandatory);

    // Outside the dialog: closes it unless the update is mandatory.
    QTest::mouseClick(h->window(), Qt::LeftButton, {}, QPoint(5, 5));
    // An optional dialog is gone after the outside click, so these rows end here and d must not be
    // used again.
    if (!mandatory) {
        QTRY_VERIFY(!h->find(QStringLiteral("updateDialog")));
        return;
    }
    Waits::drained();
    QVERIFY(d->property("opened").toBool());
    // "Yüklə" opens the link (the installation's default here) and the dialog stays.
    click(QStringLiteral("updateDownload"));
    QCOMPARE(opened, QList<QUrl> {QUrl(UpdateCheck::defaultInstallerUrl())});
    Waits::drained();
    QVERIFY(d->property("opened").toBool());
}

void UpdateCheckTest::installerLinkGoesOutOnlyWhenSafe_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("https") << "https://downloads.example.az/Setup.exe" << true;
    QTest::newRow("http to this computer") << "http://127.0.0.1:8080/Setup.exe" << true;
    QTest::newRow("http elsewhere") << "http://downloads.example.az/Setup.exe" << false;
    QTest::newRow("file") << "file:///tmp/Setup.exe" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("with a password") << "https://u:p@downloads.example.az/Setup.exe" << false;
    // An empty link is not a missing one: nothing is opened, whereas a manifest without url gets
    // the default installer link.
    QTest::newRow("no link text") << "" << false;
}

void UpdateCheckTest::installerLinkGoesOutOnlyWhenSafe()
{
    QFETCH(QString, url);
    QFETCH(bool, handedOver);
    json::object m = manifest("2.5.0");
    m["url"] = url.toStdString();
    openWindow();
    showUpdateDialog(screen, m);
    QVERIFY(dialog());
    click(QStringLiteral("updateDownload"));
    // Zero also rules out a refused link being replaced by the default one.
    QCOMPARE(opened.size(), handedOver ? 1 : 0);
    if (handedOver)
        QCOMPARE(opened.first(), QUrl(url));
    // Not mandatory: the dialog closes either way.
    QTRY_VERIFY(!h->find(QStringLiteral("updateDialog")));
}

void UpdateCheckTest::automaticCheckWaitsForTheStartupMessage()
{
    serve(Reply::json(200, manifest("2.5.0")));
    openWindow();
    // The start-up's own message (refused settings, a database set aside) is open.
    StartupNotice::hold();
    bool checked = false;
    // The coroutine reaches its captures through this lambda object, which therefore has a name
    // and outlives the wait; a temporary would be destroyed while the coroutine is suspended.
    auto check = [&]() -> QCoro::Task<> {
        co_await automaticCheckForUpdate(screen);
        checked = true;
    };
    // The task starts at once and runs to its first wait, so the lines below see it half done.
    QCoro::Task<> running = check();
    // The manifest is asked for while the message is still open; only the dialog has to wait.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), manifestPath).size(), 1);
    QVERIFY(Waits::quiet(fx.server)); // the manifest read
    QVERIFY(!checked);
    QVERIFY(!h->find(QStringLiteral("updateDialog")));
    // Closed: the update dialog follows it, not the other way round.
    StartupNotice::release();
    QTRY_VERIFY(checked);
    QVERIFY(dialog());
}

void UpdateCheckTest::versionLabelRunsTheCheck()
{
    serve(Reply::json(200, manifest("2.4.0")));
    // openWindow() isn't used because the version label belongs to the shell. Here screen stays
    // null.
    h = std::make_unique<QmlHarness>();
    QVERIFY(h->create(QStringLiteral("AppWindow { width: 1200; height: 800; AppShell { anchors.fill: parent } }")));
    click(QStringLiteral("versionLabel"));
    QTRY_COMPARE(Toasts::lines(), QStringList {QStringLiteral("green: ") + latest});
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), manifestPath).size(), 1);
}

// The raised "Yüklə" button: its amber ground is drawn under the renderer
// the tests use (the software one), not only its white label.
void UpdateCheckTest::downloadButtonIsDrawn()
{
    openWindow();
    showUpdateDialog(screen, manifest("2.5.0"));
    QVERIFY(dialog());
    QQuickItem *button = item(QStringLiteral("updateDownload"));
    QVERIFY(button);
    // During the transition the button could be blended with what lies behind it, and the colour
    // read below would be wrong.
    QVERIFY(Waits::opened(dialog())); // the dialog's opening transition over
    QVERIFY(Waits::nextFrame(h->window()));
    const QImage shot = h->window()->grabWindow();
    // Six pixels in from the left edge at mid-height, to hit the ground rather than the label in
    // the middle.
    const QColor ground = shot.pixelColor(button->mapToScene(QPointF(6, button->height() / 2)).toPoint());
    // White has lightness 255 and saturation 0 and fails both limits; any grey fails the second.
    QVERIFY2(ground.lightness() < 200 && ground.saturation() > 100, qPrintable(ground.name()));
}

VARNEL_TEST_MAIN(UpdateCheckTest)
#include "tst_update_check.moc"
