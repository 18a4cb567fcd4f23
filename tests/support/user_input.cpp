#include "user_input.h"

#include <QKeyEvent>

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
    QPointF last = centreOf();
    for (int i = 0; i < 200; ++i) {
        QTest::qWait(5);
        const QPointF now = centreOf();
        if (now == last && !insideMovingList(target))
            break;
        last = now;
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

QString text(QQuickItem *target) { return target ? target->property("text").toString() : QString(); }

} // namespace Ui
