#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one place that finds a screen's file: every screen of the module by its
// QML type, screens/<family>/.../<Type>.qml. The home frame's entries, the
// root window's pages and start-up name screens by type and ask here, so a
// screen moved to another folder is still found. `Screens.source("Type")`.
class ScreenRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Screens)
    QML_SINGLETON

public:
    static ScreenRegistry *instance();
    static ScreenRegistry *create(QQmlEngine *, QJSEngine *);

    // The file of the screen of this QML type; empty when there is none.
    static QUrl sourceOf(const QString &type);
    Q_INVOKABLE QUrl source(const QString &type) const { return sourceOf(type); }

private:
    ScreenRegistry() = default;
};
