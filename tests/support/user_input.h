#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtTest>

// Drives a loaded view as a user would: clicks, typing, keys.
namespace Ui {

// The first item below root (root included) with this objectName, searched
// through the visual tree (delegates and loaded pages included).
QQuickItem *item(QQuickItem *root, const QString &objectName);
QQuickItem *item(QQuickWindow *window, const QString &objectName);

void click(QQuickItem *item);
// Gives the item the focus and types the text.
void type(QQuickItem *item, const QString &text);
void key(QQuickWindow *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Turns a mouse wheel over the point by this many notches (positive: upwards,
// the content comes down), one event a notch, `gapMs` apart (0: in one go, so
// that no other event comes between them).
void wheel(QQuickWindow *window, QPointF at, int notches, int gapMs = 16);
// Slides two fingers over a touchpad at the point: `steps` events of `pixels`
// each (positive: downwards, the content comes down), begun and ended as a
// touchpad does.
void swipe(QQuickWindow *window, QPointF at, int pixels, int steps);
QString text(QQuickItem *item);

} // namespace Ui
