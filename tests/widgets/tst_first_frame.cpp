// Work that waits for the first frame showing an item: not before the window
// has drawn one, once only, and for an item that enters a window later too.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "first_frame.h"
#include "test_env.h"
#include "waits.h"

class FirstFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void afterTheWindowsFirstFrame()
    {
        QQuickWindow window;
        window.resize(200, 100);
        QQuickItem item(window.contentItem());
        FirstFrame watch;
        QSignalSpy shown(&watch, &FirstFrame::shown);
        watch.setItem(&item);
        Waits::drained();
        QCOMPARE(shown.size(), 0); // the window has not drawn yet

        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
        // Later frames say nothing more.
        const QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() > 0, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 1);
    }

    void itemThatEntersAWindowLater()
    {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Waits::nextFrame(&window)); // the window's own first frames are over

        QQuickItem item;
        FirstFrame watch;
        QSignalSpy shown(&watch, &FirstFrame::shown);
        watch.setItem(&item);
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 0);
        item.setSize(QSizeF(10, 10));
        item.setFlag(QQuickItem::ItemHasContents);
        item.setParentItem(window.contentItem());
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    }
};

VARNEL_TEST_MAIN(FirstFrameTest)
#include "tst_first_frame.moc"
