// The controls under the software renderer: their hover and press highlights
// show on the control and nowhere else.
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "qml_harness.h"
#include "software_look.h"
#include "test_env.h"
#include "user_input.h"

class SoftwareLookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void highlightsStayOnTheirControl_data();
    void highlightsStayOnTheirControl();
    void gradientPanels_data();
    void gradientPanels();
    void fadedHighlightsShowNowhere();
};

void SoftwareLookTest::gradientPanels_data()
{
    QTest::addColumn<QString>("panel");
    // Where its two colours and its border are read: near its start, near its end, on its border.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QRgb>("border");
    const QString colours = QStringLiteral("from: \"#ff0000\"; to: \"#0000ff\"; radius: 20");
    QTest::newRow("across") << colours << QPoint(30, 50) << QPoint(289, 50) << QRgb(0);
    QTest::newRow("down") << colours + QStringLiteral("; orientation: Qt.Vertical") << QPoint(160, 21)
                          << QPoint(160, 98) << QRgb(0);
    QTest::newRow("bordered") << colours + QStringLiteral("; borderWidth: 3; borderColor: \"#00ff00\"")
                              << QPoint(30, 50) << QPoint(289, 50) << QRgb(0xFF00FF00);
}

// A gradient panel in a window drawn by the software renderer: its colours
// run from one to the other in its direction, its border lies inside its
// edge, and its rounded corners are smoothed (a pixel the curve crosses
// takes a colour between the panel's and the page's).
void SoftwareLookTest::gradientPanels()
{
    QFETCH(QString, panel);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QRgb, border);
    QVERIFY(SoftwareLook::active());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { Rectangle { anchors.fill: parent; color: \"white\" }\n"
                                    "  GradientPanel { objectName: \"panel\"; x: 20; y: 20; width: 280; height: 80; %1 } }")
                         .arg(panel),
        320, 120));
    QQuickItem *item = nullptr;
    QTRY_VERIFY((item = Ui::item(h.window(), QStringLiteral("panel"))) && item->width() > 0);
    const QImage shot = h.window()->grabWindow();
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
    };
    QVERIFY2(near(shot.pixel(start), 0xFFFF0000), qPrintable(QColor(shot.pixel(start)).name()));
    QVERIFY2(near(shot.pixel(end), 0xFF0000FF), qPrintable(QColor(shot.pixel(end)).name()));
    if (border) {
        QVERIFY(near(shot.pixel(160, 21), border));
        QVERIFY(near(shot.pixel(160, 98), border));
        QVERIFY(near(shot.pixel(160, 25), shot.pixel(160, 60)) || !near(shot.pixel(160, 25), border));
    }
    // The top-left corner: pixels neither white nor the panel's.
    int between = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x) {
            const QRgb p = shot.pixel(x, y);
            between += !near(p, 0xFFFFFFFF) && !near(p, shot.pixel(40, 40)) && !near(p, border ? border : 1);
        }
    QVERIFY2(between >= 10, qPrintable(QString::number(between)));
    VERIFY_NO_QML_WARNINGS(h);
}

void SoftwareLookTest::highlightsStayOnTheirControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("flat button") << QStringLiteral("flatButton");
    QTest::newRow("tool button") << QStringLiteral("toolButton");
    QTest::newRow("tab") << QStringLiteral("tab");
    QTest::newRow("switch") << QStringLiteral("switcher");
    QTest::newRow("menu item") << QStringLiteral("menuItem");
    QTest::newRow("combo box") << QStringLiteral("combo");
}

// A window far from whose controls a corner holds the logo: hovering and
// pressing a control changes the control, and every frame drawn meanwhile
// leaves the corner as it was.
void SoftwareLookTest::highlightsStayOnTheirControl()
{
    QFETCH(QString, control);
    QVERIFY(SoftwareLook::active());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(Item {
    Rectangle { anchors.fill: parent; color: "white" }
    Rectangle { x: 10; y: 10; width: 120; height: 60; color: "orange" }
    // The offscreen platform asks for no hover effects: they are asked for here.
    Button { objectName: "button"; x: 500; y: 300; text: "Yadda saxla"; hoverEnabled: true }
    Button { objectName: "flatButton"; x: 700; y: 300; flat: true; text: "İmtina"; hoverEnabled: true }
    ToolButton { objectName: "toolButton"; x: 500; y: 600; text: "☾"; hoverEnabled: true }
    TabBar {
        x: 500; y: 400; width: 300
        TabButton { objectName: "tab"; text: "İl"; hoverEnabled: true }
        TabButton { text: "Ay"; hoverEnabled: true }
    }
    Switch { objectName: "switcher"; x: 500; y: 500; hoverEnabled: true }
    ComboBox { objectName: "combo"; x: 700; y: 600; model: ["999", "585"]; hoverEnabled: true }
    Menu {
        objectName: "menu"
        x: 900; y: 300
        MenuItem { objectName: "menuItem"; text: "24 əyar"; hoverEnabled: true }
        MenuItem { text: "22 əyar"; hoverEnabled: true }
    }
})"),
        1280, 800));
    QQuickWindow *window = h.window();
    QObject *menu = h.find(QStringLiteral("menu"));
    QVERIFY(menu);
    QMetaObject::invokeMethod(menu, "open");
    QQuickItem *item = nullptr;
    QTRY_VERIFY((item = Ui::item(window, control)) && item->isVisible() && item->width() > 0);
    QTRY_VERIFY(menu->property("opened").toBool());
    const QRect corner(0, 0, 400, 250);
    const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    const QPoint centre = area.center();

    const QImage start = window->grabWindow();
    QVERIFY(!start.isNull());
    const QImage cornerAtStart = start.copy(corner);
    const QImage areaAtStart = start.copy(area);
    int framesSeen = 0;
    int cornerChangedIn = 0; // the first frame in which it did, or 0
    // Draws a frame, notes whether the corner changed, gives the control's area.
    const auto frame = [&] {
        const QImage shot = window->grabWindow();
        ++framesSeen;
        if (!cornerChangedIn && shot.copy(corner) != cornerAtStart)
            cornerChangedIn = framesSeen;
        return shot.copy(area);
    };
    // Draws frames until three in a row show the control alike: its
    // animations are over. Gives whether they came to rest.
    const auto settle = [&] {
        QImage last = frame();
        int alike = 0;
        QElapsedTimer waited;
        waited.start();
        while (alike < 2 && waited.elapsed() < 5000) {
            QTest::qWait(20); // the animations' next step: a look at the picture, again until it rests
            const QImage now = frame();
            alike = now == last ? alike + 1 : 0;
            last = now;
        }
        return alike >= 2;
    };

    QTest::mouseMove(window, centre);
    QTRY_VERIFY(frame() != areaAtStart); // the hover highlight shows on the control
    const QImage hovered = frame();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY(frame() != hovered); // and the press
    for (int i = 0; i < 10; ++i)
        frame();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(window, QPoint(1200, 780));
    const bool rested = settle();
    QVERIFY2(!cornerChangedIn,
        qPrintable(QStringLiteral("the corner changed in frame %1 of %2").arg(cornerChangedIn).arg(framesSeen)));
    QVERIFY(rested);
    VERIFY_NO_QML_WARNINGS(h);
}

// A control that fades out while its press highlight still grows (a menu
// closing on the item pressed) shows the highlight nowhere: every frame
// meanwhile is the window without the control.
void SoftwareLookTest::fadedHighlightsShowNowhere()
{
    QVERIFY(SoftwareLook::active());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(Item {
    Rectangle { anchors.fill: parent; color: "white" }
    Rectangle { x: 10; y: 10; width: 120; height: 60; color: "orange" }
    Item {
        objectName: "holder"
        x: 500; y: 300; width: 200; height: 48
        Button { objectName: "button"; anchors.fill: parent; flat: true; text: "24 əyar"; hoverEnabled: true }
    }
})"),
        1280, 800));
    QQuickWindow *window = h.window();
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = Ui::item(window, QStringLiteral("button"))) && button->width() > 0);
    QQuickItem *holder = Ui::item(window, QStringLiteral("holder"));
    QVERIFY(holder);
    const QRect area = holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height())).toAlignedRect();
    const QImage start = window->grabWindow();
    QVERIFY(!start.isNull());
    QImage without = start;
    QPainter(&without).fillRect(area, Qt::white);

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, area.center());
    QTRY_VERIFY(window->grabWindow().copy(area) != start.copy(area)); // the press shows
    holder->setOpacity(0);
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(20); // the wave's next step
        const QImage shot = window->grabWindow().convertToFormat(without.format());
        if (shot != without) {
            shot.save(QDir::temp().filePath(QStringLiteral("faded-highlight.png")));
            QFAIL(qPrintable(QStringLiteral("frame %1 shows more than the window without the control").arg(i + 1)));
        }
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, area.center());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(SoftwareLookTest)
#include "tst_software_look.moc"
