#pragma once

#include <QQuickItem>
#include <QString>

#include "qml_harness.h"
#include "user_input.h"

// Shared by the customer screens' tests.
namespace CustomerFixtures {

inline QString childText(QQuickItem *parent, const char *name)
{
    return Ui::text(Ui::item(parent, QLatin1String(name)));
}

// The page on top of the stack, once it has slid in.
inline QQuickItem *topPage(QQuickItem *stack) { return stack->property("currentItem").value<QQuickItem *>(); }

} // namespace CustomerFixtures
