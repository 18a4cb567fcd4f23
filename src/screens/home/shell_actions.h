#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The shell's avatar and version label: the profile sheet and the update
// check on request, over the window of the item that asked.
class ShellActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void showProfile(QQuickItem *context);
    Q_INVOKABLE void checkForUpdate(QQuickItem *context);
};
