// Where the root window opens on its screen: as asked when it fits, else
// inside the screen's free part.
#include <QtTest>
#include <optional>

#include "test_env.h"
#include "window_fit.h"

// Checks WindowFit::fitted() with a table of free screen areas, window sizes and optional stored
// positions. An empty result means the request can stand as it is; a value is the corrected
// rectangle, which must lie inside the free area. The two metatype declarations let the optional
// columns travel from fitted_data() to fitted() through Qt Test's data table.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::optional<QRect>)

class WindowFitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitted_data();
    void fitted();
};

void WindowFitTest::fitted_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::optional<QPoint>>("position");
    QTest::addColumn<std::optional<QRect>>("expected");
    const QSize standard(1280, 800);
    const std::optional<QPoint> none;
    const std::optional<QRect> asAsked;
    QTest::newRow("first start, large screen") << QRect(0, 0, 1920, 1040) << standard << none << asAsked;
    QTest::newRow("first start, screen just its size") << QRect(0, 0, 1280, 800) << standard << none << asAsked;
    QTest::newRow("first start, 1024×640 screen")
        << QRect(0, 0, 1024, 640) << standard << none << std::optional<QRect>(QRect(0, 0, 1024, 640));
    QTest::newRow("first start, panel at the top")
        << QRect(0, 28, 1024, 612) << standard << none << std::optional<QRect>(QRect(0, 28, 1024, 612));
    // Only the width is cut, from 1280 to 1024. The height still fits and is centred: (1000 - 800)
    // / 2 = 100.
    QTest::newRow("first start, second screen narrower only")
        << QRect(1920, 0, 1024, 1000) << standard << none << std::optional<QRect>(QRect(1920, 100, 1024, 800));
    QTest::newRow("stored, inside") << QRect(0, 0, 1920, 1040) << standard << std::optional<QPoint>(QPoint(100, 50))
                                    << asAsked;
    // 1500 + 1280 passes the right edge at 1920, so x moves back to 1920 - 1280 = 640; y fits and
    // stays 100.
    QTest::newRow("stored, off its right edge")
        << QRect(0, 0, 1920, 1040) << standard << std::optional<QPoint>(QPoint(1500, 100))
        << std::optional<QRect>(QRect(640, 100, 1280, 800));
    QTest::newRow("stored, on a screen no longer there")
        << QRect(0, 0, 1920, 1040) << standard << std::optional<QPoint>(QPoint(-2500, -300))
        << std::optional<QRect>(QRect(0, 0, 1280, 800));
    QTest::newRow("stored, larger than the screen")
        << QRect(0, 0, 1024, 640) << QSize(1600, 900) << std::optional<QPoint>(QPoint(200, 100))
        << std::optional<QRect>(QRect(0, 0, 1024, 640));
    // 500 + 600 passes the foot at 728, so y becomes 128, while x keeps its 2000.
    QTest::newRow("stored, below a second screen's foot")
        << QRect(1920, 0, 1366, 728) << QSize(900, 600) << std::optional<QPoint>(QPoint(2000, 500))
        << std::optional<QRect>(QRect(2000, 128, 900, 600));
}

void WindowFitTest::fitted()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(std::optional<QPoint>, position);
    QFETCH(std::optional<QRect>, expected);
    const std::optional<QRect> got = WindowFit::fitted(available, size, position);
    // A mismatch returns here, so below this line expected holds a value whenever got does.
    QCOMPARE(got.has_value(), expected.has_value());
    if (got) {
        QCOMPARE(*got, *expected);
        QVERIFY(available.contains(*got));
    }
}

VARNEL_TEST_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
