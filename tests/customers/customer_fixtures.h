#pragma once

#include <QQmlContext>
#include <QQuickItem>
#include <QString>

#include "json_util.h"
#include "page_record.h"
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

// A record under a name the QML of the harness can read, for a page's
// `pageRecord` property (QML itself makes none: a state hands them over).
inline void giveRecord(QmlHarness &h, const QString &name, const char *json)
{
    h.engine().rootContext()->setContextProperty(name, QVariant::fromValue(PageRecord(Json::parse(json))));
}

} // namespace CustomerFixtures
