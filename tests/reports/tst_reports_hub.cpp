// The reports hub: all six pages created and loading with the hub, the side
// panel on a wide window and the chip bar on a narrow one, the choice kept
// across the two, each page keeping its state while another is shown, and
// the time to the hub's first frame.
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "qml_harness.h"
#include "reports_hub_state.h"
#include "customer_settlement_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

// Opens the hub in test windows against the fake server in fx, which init resets and signs in to
// before each test. The tests that open a window call serveAll first, because the pages send their
// requests as soon as they are created. They then click hub entries or chips and read the effect
// back from item visibility, the state objects and the number of requests recorded for a path.
const QStringList reportPaths {QStringLiteral("/api/v1/reports"), QStringLiteral("/api/v1/reports/rorozuv"),
    QStringLiteral("/api/v1/balance"), QStringLiteral("/api/v1/reports/penalty"),
    QStringLiteral("/api/v1/reports/settlement"), QStringLiteral("/api/v1/reports/income")};

// Object names looked up in the item tree. The tests rely on one order for names, paths and
// entries: index 1 is RorozuvReportsScreen, reportPaths[1] and hubEntry_1, and index 4 is
// CustomerSettlementScreen, reportPaths[4] and hubEntry_4.
const QStringList pageNames {QStringLiteral("ReportsScreen"), QStringLiteral("RorozuvReportsScreen"),
    QStringLiteral("BalanceScreen"), QStringLiteral("PenaltyReportScreen"), QStringLiteral("CustomerSettlementScreen"),
    QStringLiteral("IncomeReportScreen")};

} // namespace

class ReportsHubTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serveAll()
    {
        for (const QString &p : reportPaths)
            fx.server.reply(QStringLiteral("GET"), p, 200, Json::parse("{}"));
        // Takes the place of the empty answer just set for this path. Its single row is the
        // tableRow_0 that pagesKeepTheirState clicks; an empty report would leave nothing to
        // choose.
        fx.server.reply(QStringLiteral("GET"), reportPaths[4], 200,
            Json::parse(R"({"data":{"rows":[{"customer_id":1,"customer":"Aysel","remaining_debt":5}]}})"));
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        // The queue is one shared instance, so toasts left by one test would otherwise reach the
        // next.
        ToastQueue::instance()->resetForTesting();
    }

    void selection();
    void allPagesLoadWithTheHub();
    void layoutByWidthKeepsTheChoice();
    void pagesKeepTheirState();
    void chipBarScrollsWithTheWheel_data();
    void chipBarScrollsWithTheWheel();
    void firstFrame();
};

void ReportsHubTest::selection()
{
    ReportsHubState hub;
    QCOMPARE(hub.entries().size(), 6);
    QCOMPARE(hub.entries()[3].label, QStringLiteral("Dəbbə pulu"));
    QSignalSpy changed(&hub, &ReportsHubState::selectedChanged);
    QCOMPARE(hub.selected(), 0);
    hub.select(0); // already chosen: nothing changes
    // Six entries make 0 to 5 the valid range; 6 and -1 lie just outside either end and must be
    // ignored without a signal.
    hub.select(6);
    hub.select(-1);
    QCOMPARE(changed.size(), 0);
    hub.select(5);
    QCOMPARE(hub.selected(), 5);
    QCOMPARE(changed.size(), 1);
    // The bound belongs to the wide layout: 760 itself is wide, half a pixel less is not.
    QVERIFY(ReportsHubState::wide(760));
    QVERIFY(!ReportsHubState::wide(759.5));
}

void ReportsHubTest::allPagesLoadWithTheHub()
{
    serveAll();
    QmlHarness h;
    QVERIFY(
        h.create(QStringLiteral("AppWindow { width: 1200; height: 800; ReportsHubScreen { anchors.fill: parent } }"),
            1200, 800));
    // Every page asked for its report, whichever page is shown.
    for (const QString &p : reportPaths)
        QTRY_VERIFY2(!fx.server.requests(QStringLiteral("GET"), p).isEmpty(), qPrintable(p));
    // Hidden pages must be in the tree too, so this looks only for existence; visibility is
    // checked separately below.
    for (const QString &name : pageNames)
        QVERIFY2(h.find(name), qPrintable(name));
    QVERIFY(Ui::item(h.window(), QStringLiteral("ReportsScreen"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("RorozuvReportsScreen"))->isVisible());
    // "Rorozuv" shows its first tab already loaded; nothing more is asked for.
    const qsizetype before = fx.server.requests(QStringLiteral("GET"), reportPaths[1]).size();
    Ui::click(Ui::item(h.window(), QStringLiteral("hubEntry_1")));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("RorozuvReportsScreen"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("ReportsScreen"))->isVisible());
    // The count was taken after each path had been asked for, so an equal number means that
    // showing the page sent no request.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), reportPaths[1]).size(), before);
    VERIFY_NO_QML_WARNINGS(h);
}

// One window goes through the widths 600, 1000 and 700, on both sides of the 760 bound, so the
// layout turns from chips to panel and back. Each choice is made in one layout and read in the
// next: 2 is carried from chips to panel, 4 from panel to chips.
void ReportsHubTest::layoutByWidthKeepsTheChoice()
{
    serveAll();
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 600; height: 800; ReportsHubScreen { anchors.fill: parent } }"), 600, 800));
    auto *hub = qobject_cast<ReportsHubState *>(h.find(QStringLiteral("hubState")));
    QVERIFY(hub);
    // Chip bar and side panel both exist at every width and only their visibility changes, which
    // is why these two pointers can be used across the resizes.
    QQuickItem *chips = Ui::item(h.window(), QStringLiteral("hubChipBar"));
    QQuickItem *panel = Ui::item(h.window(), QStringLiteral("hubSidePanel"));
    QTRY_VERIFY(chips->isVisible());
    QVERIFY(!panel->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("hubChip_2")));
    QTRY_COMPARE(hub->selected(), 2);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("BalanceScreen"))->isVisible());

    h.window()->setWidth(1000);
    // The new width takes effect through the event loop, so the first check after a resize has to
    // wait; those after it read the settled layout.
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(!chips->isVisible());
    QCOMPARE(hub->selected(), 2);
    QVERIFY(Ui::item(h.window(), QStringLiteral("hubEntry_2"))->property("chosen").toBool());
    QVERIFY(Ui::item(h.window(), QStringLiteral("BalanceScreen"))->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("hubEntry_4")));
    QTRY_COMPARE(hub->selected(), 4);

    h.window()->setWidth(700);
    QTRY_VERIFY(chips->isVisible());
    QVERIFY(Ui::item(h.window(), QStringLiteral("hubChip_4"))->property("chosen").toBool());
    QVERIFY(Ui::item(h.window(), QStringLiteral("CustomerSettlementScreen"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

void ReportsHubTest::chipBarScrollsWithTheWheel_data()
{
    // Both widths are below 760, so the chip bar is the one shown, and both are too narrow for all
    // six chips.
    QTest::addColumn<int>("width");
    QTest::newRow("700") << 700;
    QTest::newRow("500") << 500;
}

// On a narrow window the chips that do not fit are reached by the wheel and
// the touchpad, as the bottom bar's entries are: on towards the last chip
// ("Sair gəlirlər"), back, and no further than the ends.
void ReportsHubTest::chipBarScrollsWithTheWheel()
{
    QFETCH(int, width);
    serveAll();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: %1; height: 800; ReportsHubScreen { anchors.fill: parent } }")
                         .arg(width),
        width, 800));
    QQuickItem *bar = Ui::item(h.window(), QStringLiteral("hubChipBar"));
    QTRY_VERIFY(bar->isVisible());
    // The content must be wider than the bar before the wheel is tried, or there would be nothing
    // to scroll and the later checks would mean nothing.
    QTRY_VERIFY(bar->property("contentWidth").toReal() > bar->width());
    QQuickItem *last = Ui::item(h.window(), QStringLiteral("hubChip_5"));
    // Maps the chip's rectangle into the bar's coordinates, where the visible span runs from 0 to
    // the bar's width. The chip counts only when it lies wholly inside: in a bar 500 wide, a chip
    // from 420 to 510 is not shown, since 510 > 500.
    const auto lastShown = [&] {
        const QRectF r = last->mapRectToItem(bar, QRectF(0, 0, last->width(), last->height()));
        return r.left() >= 0 && r.right() <= bar->width();
    };
    QVERIFY(!lastShown());
    const auto x = [bar] { return bar->property("contentX").toReal(); };
    const QPointF over = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
    Ui::wheel(h.window(), over, -10); // downwards: on towards the last chips
    QTRY_VERIFY(lastShown());
    // The farthest contentX is the content's width less the bar's: content of 900 in a bar of 500
    // stops at 400. Equality shows that the scroll went right to the end and not beyond it.
    QCOMPARE(x(), bar->property("contentWidth").toReal() - bar->width());
    const qreal end = x();
    Ui::wheel(h.window(), over, 1); // upwards: back
    // One step back only has to leave the end; how far it moves is left open.
    QTRY_VERIFY(x() < end);
    Ui::swipe(h.window(), over, 30, 20); // a touchpad's slide, back to the start
    QTRY_COMPARE(x(), 0.0);
    VERIFY_NO_QML_WARNINGS(h);
}

void ReportsHubTest::pagesKeepTheirState()
{
    serveAll();
    QmlHarness h;
    QVERIFY(
        h.create(QStringLiteral("AppWindow { width: 1200; height: 800; ReportsHubScreen { anchors.fill: parent } }"),
            1200, 800));
    // The state can be found before its page has been opened, because hidden pages are created
    // with the hub.
    auto *settlement = qobject_cast<CustomerSettlementState *>(h.find(QStringLiteral("settlementState")));
    QVERIFY(settlement);
    QTRY_VERIFY(!settlement->loading());
    Ui::click(Ui::item(h.window(), QStringLiteral("hubEntry_4")));
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("CustomerSettlementScreen"));
    QTRY_VERIFY(page->isVisible());
    // The search starts at this page, so a row or preset with the same object name on another page
    // cannot be hit by mistake.
    QTRY_VERIFY(Ui::item(page, QStringLiteral("tableRow_0"))->isVisible());
    Ui::click(Ui::item(page, QStringLiteral("preset_week")));
    QTRY_VERIFY(!settlement->loading());
    Ui::click(Ui::item(page, QStringLiteral("tableRow_0")));
    // Choosing a customer starts a load of its own. Both the choice and the end of that load are
    // awaited, so that the period and request count noted next are final.
    QTRY_VERIFY(settlement->customerSelected());
    QTRY_VERIFY(!settlement->loading());
    const QString from = settlement->fromText();
    const qsizetype asked = fx.server.requests(QStringLiteral("GET"), reportPaths[4]).size();

    // Away and back: the same period, customer and report; nothing sent.
    Ui::click(Ui::item(h.window(), QStringLiteral("hubEntry_0")));
    QTRY_VERIFY(!page->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("hubEntry_4")));
    QTRY_VERIFY(page->isVisible());
    // The same pointer shows that the page was only hidden, not destroyed and built again.
    QCOMPARE(qobject_cast<CustomerSettlementState *>(h.find(QStringLiteral("settlementState"))), settlement);
    QCOMPARE(settlement->fromText(), from);
    QVERIFY(settlement->customerSelected());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), reportPaths[4]).size(), asked);
    VERIFY_NO_QML_WARNINGS(h);
}

void ReportsHubTest::firstFrame()
{
    serveAll();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1200; height: 800 }"), 1200, 800));
    QTRY_VERIFY(h.window()->isExposed());
    QQmlComponent component(&h.engine());
    component.setData("import QtQuick\nimport Varnel\nReportsHubScreen { }", QUrl());
    QSignalSpy framed(h.window(), &QQuickWindow::frameSwapped);
    QElapsedTimer clock;
    // The clock starts once the empty window is exposed and the component has its source, so the
    // figure covers creating the hub and drawing its first frame, not opening the window.
    clock.start();
    auto *hub = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(hub, qPrintable(component.errorString()));
    hub->setParentItem(h.window()->contentItem());
    hub->setSize(QSizeF(1200, 800));
    // Frames of the still empty window must not count: the spy forgets them, and update asks for a
    // new frame for the wait below.
    framed.clear();
    h.window()->update();
    QVERIFY(framed.wait(20000));
    const qint64 ms = clock.elapsed();
    qInfo("the hub's first frame, six pages created: %lld ms", ms);
    // Only a gross regression fails here; the figure is what counts.
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    // setParentItem sets only the visual parent and does not pass on ownership, so the object made
    // by create is deleted here, while the window and the engine still exist.
    delete hub;
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ReportsHubTest)
#include "tst_reports_hub.moc"
