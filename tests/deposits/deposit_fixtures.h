#pragma once

#include <QQuickItem>
#include <QString>

#include "qml_harness.h"
#include "toast_queue.h"
#include "user_input.h"

// Shared by the account screens' tests.
namespace DepositFixtures {

inline QString lastToast()
{
    return ToastQueue::instance()->posted().isEmpty() ? QString() : ToastQueue::instance()->posted().last().text;
}
inline bool lastToastIsError()
{
    return !ToastQueue::instance()->posted().isEmpty() && ToastQueue::instance()->posted().last().error;
}
inline int toastCount() { return int(ToastQueue::instance()->posted().size()); }

// A screen with a page stack that takes what it pushes, as the root window does.
inline QString withPages(const QString &screen)
{
    return QStringLiteral(R"(Item {
    %1
    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        visible: depth > 1
        initialItem: Item { }
        Connections {
            target: Pages
            function onPushRequested(component, properties) { pages.push(component, properties) }
            function onPopRequested() { pages.pop() }
        }
    }
})")
        .arg(screen);
}

inline QQuickItem *item(const QmlHarness &h, const char *name) { return Ui::item(h.window(), QLatin1String(name)); }
inline QString textOf(const QmlHarness &h, const char *name)
{
    QQuickItem *i = item(h, name);
    return i ? Ui::text(i) : QString();
}

// The page on top of the stack.
inline QQuickItem *topPage(const QmlHarness &h)
{
    QQuickItem *stack = item(h, "pages");
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

} // namespace DepositFixtures
