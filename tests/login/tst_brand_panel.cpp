// The sign-in brand panel: the scene's geometry as a function of t and the
// pointer, its loop without a jump, its clock that runs only while it can be
// seen, and the panel inside the wide sign-in screen.
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <cmath>
#include <functional>

#include "api_fixture.h"
#include "login_animation.h"
#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

using namespace BrandScene;

namespace {
const QSizeF wide(640, 760);

bool same(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; }
bool same(const Disc &a, const Disc &b)
{
    return same(a.centre, b.centre) && std::abs(a.radius - b.radius) < 1e-9 && std::abs(a.opacity - b.opacity) < 1e-9;
}
QPointF centreOf(QSizeF s) { return {s.width() / 2, s.height() / 2}; }
} // namespace

class BrandPanelTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init() { fx.reset(); }

    void hashIsTheFixedOne();
    void loopHasNoJump_data();
    void loopHasNoJump();
    void coinIsInvisibleWhereItWraps();
    void pointerAtTheCentreMovesOnlyByRepulsion();
    void repulsionPushesAwayWithinItsReach();
    void narrowPanelUsesItsWidthAndShorterSide();
    void logoBreathesOnceALoop();
    void panelInTheWideSignInScreen();
    void leavingThePanelRestoresThePathsAtTheNextFrame();
    void clockStopsWhileHidden();
    void panelWaitsForTheFirstFrame();
};

void BrandPanelTest::hashIsTheFixedOne()
{
    const auto expected = [](int n, int k) {
        const double x = std::sin(12.9898 * n + 78.233 * k) * 43758.5453;
        return x - std::floor(x);
    };
    for (int n : {0, 1, 17, 63})
        for (int k : {1, 5, 9}) {
            QCOMPARE(hash(n, k), expected(n, k));
            QVERIFY(hash(n, k) >= 0 && hash(n, k) < 1);
        }
    // A coin at one moment stands where its formulas put it, from the hash
    // alone: the same t gives the same scene on every run.
    const double p = std::fmod(expected(3, 5) + 1 * 0.37, 1.0); // coin 3 rises once a loop
    const Disc c = coin(3, 0.37, wide, std::nullopt);
    QVERIFY(std::abs(c.centre.x() - (expected(3, 6) * 640 + 16 * std::sin(tau * (expected(3, 7) + p)))) < 1e-9);
    QVERIFY(std::abs(c.centre.y() - (1.06 - 1.18 * p) * 760) < 1e-9);
    QVERIFY(std::abs(c.radius - (5 + 6 * expected(3, 8))) < 1e-9);
}

void BrandPanelTest::loopHasNoJump_data()
{
    QTest::addColumn<bool>("withPointer");
    QTest::newRow("no pointer") << false;
    QTest::newRow("pointer") << true;
}

// t = 1 draws what t = 0 draws, element by element.
void BrandPanelTest::loopHasNoJump()
{
    QFETCH(bool, withPointer);
    const std::optional<QPointF> p = withPointer ? std::optional<QPointF>(QPointF(200, 300)) : std::nullopt;
    QVERIFY(same(ambientCentre(0, wide), ambientCentre(1, wide)));
    for (int n = 0; n < dotCount; ++n)
        QVERIFY(same(dot(n, 0, wide), dot(n, 1, wide)));
    for (int a = 0; a < armCount; ++a)
        for (int j = 0; j < armParticles; ++j) {
            const Disc x = particle(a, j, 0, wide, p), y = particle(a, j, 1, wide, p);
            QVERIFY(std::abs(x.centre.x() - y.centre.x()) < 1e-6 && std::abs(x.centre.y() - y.centre.y()) < 1e-6);
            QVERIFY(std::abs(x.opacity - y.opacity) < 1e-9);
        }
    for (int n = 0; n < coinCount; ++n) {
        const Disc x = coin(n, 0, wide, p), y = coin(n, 1 - 1e-12, wide, p);
        QVERIFY(std::abs(x.opacity - y.opacity) < 1e-6);
        if (x.opacity > 0.01)
            QVERIFY(std::abs(x.centre.y() - y.centre.y()) < 1e-3);
    }
    QVERIFY(std::abs(logoScale(0) - logoScale(1)) < 1e-12);
}

void BrandPanelTest::coinIsInvisibleWhereItWraps()
{
    for (int n = 0; n < coinCount; ++n) {
        // The moment its progress is 0: t such that h(n,5) + m·t is whole.
        const int m = (n % 3) + 1;
        const double t = (1 - hash(n, 5)) / m;
        const Disc c = coin(n, t, wide, std::nullopt);
        QVERIFY2(c.opacity < 1e-6, qPrintable(QString::number(n)));
        // Just before, at the top: fading out; mid-way fully shown.
        QVERIFY(coin(n, t - 0.001 / m, wide, std::nullopt).opacity < 0.02);
        // Across the wrap the coin jumps from above the top edge to below
        // the bottom one, unseen on both sides.
        const Disc before = coin(n, t - 1e-7, wide, std::nullopt), after = coin(n, t + 1e-7, wide, std::nullopt);
        QVERIFY(before.centre.y() < 0 && after.centre.y() > wide.height());
        QVERIFY(before.opacity < 1e-5 && after.opacity < 1e-5);
        QCOMPARE(coin(n, t + 0.5 / m, wide, std::nullopt).opacity, 1.0);
        QVERIFY(c.radius >= 5 && c.radius <= 11);
    }
}

void BrandPanelTest::pointerAtTheCentreMovesOnlyByRepulsion()
{
    const QPointF mid = centreOf(wide);
    QVERIFY(same(coreCentre(wide, mid), coreCentre(wide, std::nullopt)));
    for (int n = 0; n < coinCount; ++n) {
        const Disc free = coin(n, 0.3, wide, std::nullopt);
        const Disc held = coin(n, 0.3, wide, mid);
        const double d = std::hypot(free.centre.x() - mid.x(), free.centre.y() - mid.y());
        if (d >= 150)
            QVERIFY2(same(free.centre, held.centre), qPrintable(QString::number(n)));
        else if (d > 0.01)
            QVERIFY(std::hypot(held.centre.x() - mid.x(), held.centre.y() - mid.y()) > d);
    }
}

void BrandPanelTest::repulsionPushesAwayWithinItsReach()
{
    // The pointer 60 to the right of a particle's place: pushed left by (1 − 60/120)·46 = 23.
    const Disc free = particle(1, 20, 0.25, wide, std::nullopt);
    // With a pointer the core moves too; compare against the path around the moved core.
    const QPointF p = free.centre + QPointF(60, 0);
    const QPointF core = coreCentre(wide, p);
    const QPointF shift = core - coreCentre(wide, std::nullopt);
    const QPointF onPath = free.centre + shift;
    const double d = std::hypot(p.x() - onPath.x(), p.y() - onPath.y());
    QVERIFY(d < 120);
    const Disc pushed = particle(1, 20, 0.25, wide, p);
    const QPointF away = (onPath - p) / d * ((1 - d / 120) * 46);
    QVERIFY(same(pushed.centre, onPath + away));
    // Far away: no push, only the core's lean.
    const QPointF far(-2000, -2000);
    const QPointF lean = coreCentre(wide, far) - coreCentre(wide, std::nullopt);
    QVERIFY(same(particle(1, 20, 0.25, wide, far).centre, free.centre + lean));
}

void BrandPanelTest::narrowPanelUsesItsWidthAndShorterSide()
{
    const QSizeF tall(400, 900), broad(900, 400);
    QCOMPARE(ambientReach(tall), 0.62 * 400);
    QCOMPARE(ambientReach(broad), 0.62 * 900);
    // The spiral's outermost particle lies 14 + 0.4·m·l (± 4) from the core; m = the shorter side.
    for (const QSizeF s : {tall, broad}) {
        const Disc last = particle(0, armParticles - 1, 0, s, std::nullopt);
        const QPointF c = coreCentre(s, std::nullopt);
        const double dx = last.centre.x() - c.x(), dy = (last.centre.y() - c.y()) / 0.6;
        const double rho = std::hypot(dx, dy);
        const double expected = 14 + 0.4 * 400 * (63 / 64.0);
        QVERIFY2(std::abs(rho - expected) <= 4 + 1e-9, qPrintable(QString::number(rho)));
    }
}

void BrandPanelTest::logoBreathesOnceALoop()
{
    QCOMPARE(logoScale(0.25), 1.03);
    QCOMPARE(logoShift(0.25), 5.0);
    QVERIFY(std::abs(logoShift(0.75) + 5) < 1e-12);
    QCOMPARE(logoGlowOpacity(0.25), 0.6);
    QVERIFY(std::abs(logoGlowOpacity(0.75) - 0.3) < 1e-12);
}

void BrandPanelTest::panelInTheWideSignInScreen()
{
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 1280; height: 800; visible: true; LoginScreen { anchors.fill: parent } }"),
        1280, 800));
    auto *backdrop = qobject_cast<VarnelBackdrop *>(Ui::item(h.window(), QStringLiteral("brandBackdrop")));
    QTRY_VERIFY(backdrop = qobject_cast<VarnelBackdrop *>(Ui::item(h.window(), QStringLiteral("brandBackdrop"))));
    QVERIFY(backdrop->width() > 500 && backdrop->height() > 700);
    // The frame clock moves the scene.
    QTRY_VERIFY(backdrop->animating());
    const qreal t0 = backdrop->t();
    QTRY_VERIFY(std::abs(backdrop->t() - t0) > 0.005);
    // It draws: the grabbed panel is the dark scene, not the stand-in.
    const QImage shot = h.window()->grabWindow();
    QVERIFY(!shot.isNull());
    const QPointF inside = backdrop->mapToScene(QPointF(40, backdrop->height() / 2));
    const QColor c = shot.pixelColor(inside.toPoint());
    QVERIFY2(c.lightness() < 60, qPrintable(c.name()));

    // The pointer over the panel reaches the scene and leaves it again.
    QTest::mouseMove(h.window(), backdrop->mapToScene(QPointF(200, 200)).toPoint());
    QTRY_VERIFY(backdrop->hasPointer());
    QCOMPARE(*backdrop->pointer(), QPointF(200, 200));
    QTest::mouseMove(h.window(), QPoint(1200, 400)); // over the form
    QTRY_VERIFY(!backdrop->hasPointer());

    // The support card's title is 12.5 pixels high, not a whole size near it.
    QQuickItem *card = Ui::item(h.window(), QStringLiteral("brandSupportCard"));
    QVERIFY(card);
    const std::function<QQuickItem *(QQuickItem *)> titleIn = [&titleIn](QQuickItem *i) -> QQuickItem * {
        if (i->property("text").toString() == QStringLiteral("Dəstək"))
            return i;
        for (QQuickItem *child : i->childItems())
            if (QQuickItem *found = titleIn(child))
                return found;
        return nullptr;
    };
    QQuickItem *title = titleIn(card);
    QVERIFY(title);
    const QFont font = title->property("font").value<QFont>();
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize()
                                              : font.pointSizeF() * h.window()->screen()->logicalDotsPerInchY() / 72;
    QVERIFY2(std::abs(pixels - 12.5) < 0.01, qPrintable(QString::number(pixels)));

    // The support card asks for the support dialog.
    Ui::click(card);
    QTRY_VERIFY(h.find(QStringLiteral("supportDialog")) || Ui::item(h.window(), QStringLiteral("supportDialog")));

    // Narrow: no panel is made.
    h.window()->setWidth(859);
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("brandBackdrop")));
    VERIFY_NO_QML_WARNINGS(h);
}

// The drawn scene, its clock held at one t: the frame after the pointer
// leaves shows every element where it stood before the pointer came.
void BrandPanelTest::leavingThePanelRestoresThePathsAtTheNextFrame()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { width: 640; height: 760; VarnelBackdrop { objectName: \"backdrop\"; "
                                    "anchors.fill: parent; running: false; t: 0.6 } }"),
        640, 760));
    auto *backdrop = qobject_cast<VarnelBackdrop *>(h.find(QStringLiteral("backdrop")));
    QVERIFY(backdrop);
    QVERIFY(QTest::qWaitForWindowExposed(h.window()));
    const QImage free = h.window()->grabWindow();
    // Over the spiral's centre: the core leans, particles and coins are pushed.
    backdrop->setPointer(QPointF(400, 380));
    const int before = backdrop->framesDrawn();
    const QImage held = h.window()->grabWindow();
    QCOMPARE(backdrop->framesDrawn(), before + 1);
    QVERIFY(held != free);
    backdrop->clearPointer();
    const QImage left = h.window()->grabWindow();
    QCOMPARE(backdrop->framesDrawn(), before + 2);
    QCOMPARE(left, free);
    VERIFY_NO_QML_WARNINGS(h);
}

void BrandPanelTest::clockStopsWhileHidden()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { width: 600; height: 700; VarnelBackdrop { objectName: \"backdrop\"; "
                                    "anchors.fill: parent } }"),
        600, 700));
    auto *backdrop = qobject_cast<VarnelBackdrop *>(h.find(QStringLiteral("backdrop")));
    QVERIFY(backdrop);
    QTRY_VERIFY(backdrop->animating());
    h.window()->showMinimized();
    h.window()->hide();
    QTRY_VERIFY(!backdrop->animating());
    const qreal held = backdrop->t();
    const int drawn = backdrop->framesDrawn();
    // A while in which a running clock would have moved on and drawn: the
    // point is that time passes, no state comes.
    QTest::qWait(100);
    QCOMPARE(backdrop->t(), held);
    // Nothing is drawn while the window cannot be seen.
    QCOMPARE(backdrop->framesDrawn(), drawn);
    h.window()->show();
    QTRY_VERIFY(backdrop->animating());
    QTRY_VERIFY(backdrop->framesDrawn() > drawn + 2);
    // Goes on from where it stood.
    QVERIFY(std::fmod(backdrop->t() - held + 1, 1.0) < 0.5);
    backdrop->setVisible(false);
    QTRY_VERIFY(!backdrop->animating());
    backdrop->setVisible(true);
    QTRY_VERIFY(backdrop->animating());
    backdrop->setRunning(false);
    QVERIFY(!backdrop->animating());
    VERIFY_NO_QML_WARNINGS(h);
}

// The wide sign-in screen shows its form first; the panel is made once that
// frame has been shown, its ground standing in until then.
void BrandPanelTest::panelWaitsForTheFirstFrame()
{
    QmlHarness h;
    auto *root = qobject_cast<QQuickItem *>(h.create(QStringLiteral("Item { }"), 1280, 800));
    QVERIFY(root);
    h.window()->hide();
    QQmlComponent screen(&h.engine());
    screen.setData("import QtQuick\nimport Varnel\nLoginScreen { width: 1280; height: 800 }\n", QUrl());
    auto *page = qobject_cast<QQuickItem *>(screen.create());
    QVERIFY2(page, qPrintable(screen.errorString()));
    page->setParentItem(root);
    QQuickItem *loader = Ui::item(h.window(), QStringLiteral("brandPanelLoader"));
    QVERIFY(loader);
    Waits::drained(); // the page made and laid out; a hidden window draws no frame
    QCOMPARE(loader->property("active").toBool(), false);
    QVERIFY(!Ui::item(h.window(), QStringLiteral("brandBackdrop")));
    QVERIFY(Ui::item(h.window(), QStringLiteral("formPanel"))->isVisible());

    h.window()->show();
    QTRY_VERIFY(loader->property("active").toBool());
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("brandBackdrop")));
    VERIFY_NO_QML_WARNINGS(h);
    delete page;
}

VARNEL_TEST_MAIN(BrandPanelTest)
#include "tst_brand_panel.moc"
