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
QString text(QQuickItem *item);

} // namespace Ui
