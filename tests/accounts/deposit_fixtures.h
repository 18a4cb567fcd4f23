#pragma once

#include <QQuickItem>
#include <QString>

#include "qml_harness.h"
#include "toast_queue.h"
#include "user_input.h"

// Shared by the account screens' tests.
namespace DepositFixtures {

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
