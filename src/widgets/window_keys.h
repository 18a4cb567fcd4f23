#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickItem;

// The keys a desktop program gives every control of its window, before the
// focused control sees them:
// - Return and the keypad's Enter press the focused button, as Space does
//   (a self-drawn one too: an item that calls itself a button to the
//   platform, Accessible.role: Accessible.Button). A check box, a switch or
//   a segment is left alone: there Enter stays with the dialog's main button
//   (DialogKeys).
// - Tab and Shift+Tab leave a text of several lines for the next or the
//   previous control, in the order Tab follows elsewhere; Enter stays a new
//   line in it.
//   AppWindow { WindowKeys { target: window } }
class WindowKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit WindowKeys(QObject *parent = nullptr);

    QQuickWindow *target() const { return m_target; }
    void setTarget(QQuickWindow *target);

    // Whether Return on this item presses it.
    static bool isButton(const QQuickItem *item);
    // Whether Tab on this item would type a tab character.
    static bool takesTab(const QQuickItem *item);

Q_SIGNALS:
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(QQuickItem *button);
    bool leave(QQuickItem *field, const QKeyEvent &key);

    QPointer<QQuickWindow> m_target;
    bool m_pressed = false; // Return pressed a button: its release goes nowhere else
};
