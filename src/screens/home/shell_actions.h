#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The shell's avatar and version label: the profile sheet and the update
// check on request. It sits in the shell, so its popups open over the
// shell's window and go with the shell.
class ShellActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void showProfile();
    Q_INVOKABLE void checkForUpdate();
};
