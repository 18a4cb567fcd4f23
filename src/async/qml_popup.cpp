/*
 * Creates a QML popup from its type name and suspends the caller until it answers. runPopup()
 * finds a window through popupHost() and an engine through the owner chain, then ties the popup to
 * a PendingResult in its own frame. An answer and the popup's destruction both end the wait
 * through finish(), and the first one counts.
 */
#include "qml_popup.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "pending_result.h"

namespace {

QQuickWindow *applicationWindow()
{
    // The focused window may be none or not a Quick window; then the first visible Quick window is
    // taken.
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return focused;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *w : windows) {
        if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

} // namespace

QQuickItem *popupHost(QObject *owner)
{
    for (QObject *o = owner; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o); item && item->window())
            return item;
    }
    QQuickWindow *window = applicationWindow();
    return window ? window->contentItem() : nullptr;
}

QCoro::Task<QVariant> runPopup(QObject *owner, QString typeName, QVariantMap properties)
{
    QQuickItem *host = popupHost(owner);
    // The engine and the context of the nearest object QML made among the
    // owner and its parents (a state made in C++ by a form QML made), else
    // of the window's item.
    QQmlContext *context = nullptr;
    for (QObject *o = owner; o && !context; o = o->parent())
        context = qmlContext(o);
    if (!context && host)
        context = qmlContext(host);
    QQmlEngine *engine = context ? context->engine() : nullptr;
    if (!owner || !host || !host->window() || !engine) {
        qWarning("runPopup: %s needs an owner shown in a QML window", qPrintable(typeName));
        co_return QVariant();
    }

    PendingResult answer;
    QQmlComponent component(engine);
    component.setData("import Varnel\n" + typeName.toUtf8() + " { }\n",
        QUrl(QStringLiteral("qrc:/varnel/popup/") + typeName + QStringLiteral(".qml")));
    // These two inserts replace entries of the same name passed by the caller.
    properties.insert(QStringLiteral("request"), QVariant::fromValue<QObject *>(&answer));
    // This is the visual parent the popup is drawn in; the QObject parent set below decides how
    // long it lives.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject *>(host->window()->contentItem()));
    QObject *popup = component.createWithInitialProperties(properties, context);
    if (!popup) {
        qWarning("runPopup: %s: %s", qPrintable(typeName), qPrintable(component.errorString()));
        co_return QVariant();
    }
    // The popup goes with its owner; its going ends the wait.
    popup->setParent(owner);
    QPointer<QObject> guard(popup);
    // If the popup dies unanswered, the wait ends with an invalid QVariant; after a real answer
    // this finish() is ignored.
    QObject::connect(popup, &QObject::destroyed, &answer, [&answer] { answer.finish(); });
    // Opens from the event loop, once the wait below has begun. With popup as the context, the
    // call is dropped if the popup is destroyed first.
    QTimer::singleShot(0, popup, [popup] { QMetaObject::invokeMethod(popup, "open"); });

    const QVariant result = co_await answer.wait();
    // The popup may have gone with its owner during the wait, which leaves the guard null.
    if (guard)
        guard->deleteLater();
    co_return result;
}
