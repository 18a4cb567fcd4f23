#pragma once

#include <QQuickItem>
#include <QString>

#include "qml_harness.h"
#include "user_input.h"

// Shared by the customer screens' tests.
namespace CustomerFixtures {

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

inline QString childText(QQuickItem *parent, const char *name)
{
    return Ui::text(Ui::item(parent, QLatin1String(name)));
}

// The page on top of the stack, once it has slid in.
inline QQuickItem *topPage(QQuickItem *stack) { return stack->property("currentItem").value<QQuickItem *>(); }

} // namespace CustomerFixtures
