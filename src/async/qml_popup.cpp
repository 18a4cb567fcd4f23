#include "qml_popup.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "pending_result.h"

QCoro::Task<QVariant> runPopup(QQuickItem *context, QString typeName, QVariantMap properties)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window()) {
        qWarning("runPopup: %s needs an item shown in a QML window", qPrintable(typeName));
        co_return QVariant();
    }
    PendingResult answer;
    QQmlComponent component(engine);
    component.setData("import Varnel\n" + typeName.toUtf8() + " { }\n",
        QUrl(QStringLiteral("qrc:/varnel/popup/") + typeName + QStringLiteral(".qml")));
    properties.insert(QStringLiteral("request"), QVariant::fromValue<QObject *>(&answer));
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject *>(context->window()->contentItem()));
    QObject *popup = component.createWithInitialProperties(properties, qmlContext(context));
    if (!popup) {
        qWarning("runPopup: %s: %s", qPrintable(typeName), qPrintable(component.errorString()));
        co_return QVariant();
    }
    // The popup goes with the item that opened it; its going ends the wait.
    popup->setParent(context);
    QPointer<QObject> guard(popup);
    QObject::connect(popup, &QObject::destroyed, &answer, [&answer] { answer.finish(); });
    QTimer::singleShot(0, popup, [popup] { QMetaObject::invokeMethod(popup, "open"); });

    const QVariant result = co_await answer.wait();
    if (guard)
        guard->deleteLater();
    co_return result;
}
