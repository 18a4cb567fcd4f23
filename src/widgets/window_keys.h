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
// - Tab and Shift+Tab go through the rows of a list view (ListView,
//   GridView) in their order, the view making and showing the row they
//   reach, as it makes only the rows on screen: into the list at its first
//   row (its last one from below; where that row is not made, the list being
//   scrolled far, the first or last one in sight), from a row to the next,
//   and out of the list past its last row (before its first one).
// - Home and End in a menu go to its first and its last entry (the arrows
//   are the menu's own).
// - Page Up and Page Down, when the focused control takes neither, scroll the
//   view around the focus (else the page's largest one) by about what it
//   shows; a focus scrolled out of sight moves to the first control in sight.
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
    // Where Tab (forward) or Shift+Tab takes the focus from this item: the
    // next item of the focus chain, the rows of list views in their order.
    static QQuickItem *tabTarget(QQuickItem *from, bool forward);

Q_SIGNALS:
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(QQuickItem *button);
    bool leave(QQuickItem *field, const QKeyEvent &key);
    static bool toMenuEnd(QQuickItem *entry, bool first);
    bool page(const QKeyEvent &key);

    QPointer<QQuickWindow> m_target;
    bool m_pressed = false; // Return pressed a button: its release goes nowhere else
    bool m_paging = false;  // a page key handed to the focused control first
};
