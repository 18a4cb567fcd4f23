#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

class FakeServer;

// Loads a QML component of the Varnel module in a window (offscreen) and
// collects every QML warning or error that arrives meanwhile.
class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();

    // Points the program's settings of the installation at the fake server.
    static void useServer(const FakeServer &server);

    // qml is the component's source after the imports, e.g. "AppCard { }".
    // A window type is shown as it is; an item is put into a fresh window.
    QObject *create(const QString &qml, int width = 1280, int height = 800);
    // A screen with a page stack over it that takes what the screen pushes, as
    // the root window does; and a screen as the first page of such a stack.
    static QString withPages(const QString &screen);
    static QString asFirstPage(const QString &screen);
    QQuickWindow *window() const { return m_window; }
    QQmlEngine &engine() { return *m_engine; }

    QStringList warnings() const;
    void clearWarnings();

    // The first object below the root (root included) with this objectName,
    // searched among QObject children and through the visual tree.
    QObject *find(const QString &objectName) const;

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_root;
    bool m_ownWindow = false;
};

class QQuickItem;

// The first item of the harness's window (its visual tree: delegates, loaded
// pages and popups included) with this objectName.
QQuickItem *item(const QmlHarness &h, const QString &objectName);

#define VERIFY_NO_QML_WARNINGS(h) QVERIFY2((h).warnings().isEmpty(), qPrintable((h).warnings().join(QLatin1Char('\n'))))
