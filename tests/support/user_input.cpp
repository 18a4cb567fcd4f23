#include "user_input.h"
#include "waits.h"

#include <QDeadlineTimer>

#include <QKeyEvent>
#include <QElapsedTimer>
#include <QWheelEvent>

namespace Ui {

QQuickItem *item(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = item(child, objectName))
            return found;
    return nullptr;
}

QQuickItem *item(QQuickWindow *window, const QString &objectName)
{
    return window ? item(window->contentItem(), objectName) : nullptr;
}

namespace {

bool insideMovingList(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->property("moving").toBool())
            return true;
    return false;
}

} // namespace

void click(QQuickItem *target)
{
    QVERIFY2(target, "nothing to click");
    // As a user would: once the item stands still. On a loaded machine a
    // layout may still be settling, and a press on a list that is still moving
    // only stops it.
    const auto centreOf = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
    // Still over one frame of its window (a window that draws none: once
    // the events posted are handled), and no list round it moving; a thing
    // that never rests is pressed where it is after a while.
    const auto stillOverAFrame = [&] {
        const QPointF before = centreOf();
        if (!Waits::nextFrame(target->window(), 1000))
            Waits::drained();
        return centreOf() == before && !insideMovingList(target);
    };
    QDeadlineTimer deadline(5000);
    while (!stillOverAFrame() && !deadline.hasExpired()) { }
    // Moves a list's content by so much, and waits until the target is laid out there.
    const auto scrollBy = [target](QQuickItem *list, const char *content, qreal by) {
        list->setProperty(content, list->property(content).toReal() + by);
        if (!Waits::polished(target))
            Waits::drained();
    };
    // Out of sight: scrolled into view first, as a user would.
    const QRectF seen(QPointF(0, 0), QSizeF(target->window()->size()));
    if (!seen.contains(centreOf()))
        for (QQuickItem *f = target->parentItem(); f; f = f->parentItem())
            if (f->property("contentY").isValid() && f->property("contentHeight").isValid()) {
                const qreal below = centreOf().y() - (f->mapToScene(QPointF(0, f->height())).y() - 8);
                const qreal above = f->mapToScene(QPointF(0, 0)).y() + 8 - centreOf().y();
                const qreal by = below > 0 ? below + target->height() / 2
                    : above > 0            ? -above - target->height() / 2
                                           : 0;
                scrollBy(f, "contentY", by);
                break;
            }
    // Beyond the edge of a row that scrolls sideways (the tabs of a narrow
    // window, shifted to show the current one): brought in from that side.
    for (QQuickItem *f = target->parentItem(); f; f = f->parentItem())
        if (f->property("contentX").isValid() && f->property("contentWidth").toReal() > f->width()) {
            const qreal left = f->mapToScene(QPointF(0, 0)).x();
            const qreal right = f->mapToScene(QPointF(f->width(), 0)).x();
            const qreal beyond = centreOf().x() + target->width() / 2 - right;
            const qreal before = left - (centreOf().x() - target->width() / 2);
            const qreal by = beyond > 0 ? beyond : before > 0 ? -before : 0;
            if (by != 0)
                scrollBy(f, "contentX", by);
            break;
        }
    const QPointF centre = centreOf();
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void type(QQuickItem *target, const QString &text)
{
    QVERIFY2(target, "nothing to type into");
    target->forceActiveFocus();
    // Key events that carry their text, so any letter (ə, ş, İ) can be typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target->window(), &press);
        QCoreApplication::sendEvent(target->window(), &release);
    }
}

void key(QQuickWindow *window, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

namespace {

void sendWheel(QQuickWindow *window, QPointF at, QPoint pixels, QPoint angle, Qt::ScrollPhase phase)
{
    // Stamped as the system stamps them: a view works out the speed of a
    // turn from the time between its events.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    QWheelEvent event(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    event.setTimestamp(quint64(clock.elapsed()) + 1);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

void wheel(QQuickWindow *window, QPointF at, int notches, int gapMs)
{
    QVERIFY2(window, "no window to turn the wheel over");
    for (int i = 0; i < std::abs(notches); ++i) {
        sendWheel(window, at, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoScrollPhase);
        if (gapMs > 0)
            QTest::qWait(gapMs); // a person's pace between notches: the time is the point
    }
}

void swipe(QQuickWindow *window, QPointF at, int pixels, int steps)
{
    QVERIFY2(window, "no window to swipe over");
    sendWheel(window, at, QPoint(), QPoint(), Qt::ScrollBegin);
    for (int i = 0; i < steps; ++i) {
        sendWheel(window, at, QPoint(0, pixels), QPoint(0, pixels * 2), Qt::ScrollUpdate);
        QTest::qWait(16); // a touchpad's pace, one move a frame: the time is the point
    }
    sendWheel(window, at, QPoint(), QPoint(), Qt::ScrollEnd);
}

QString text(QQuickItem *target) { return target ? target->property("text").toString() : QString(); }

} // namespace Ui
