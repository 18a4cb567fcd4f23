/*
 * Builds a QML snippet in an engine of its own, shows it in a window and gathers the warnings.
 * They arrive through the process's message handler, the engine's warnings signal and the errors
 * of a failed create(), into one list that all harnesses share under a mutex. create() sets the
 * root and window that find() then searches, so it has to come first.
 */
#include "qml_harness.h"
#include "fake_server.h"
#include "installation.h"
#include "software_look.h"
#include "user_input.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

namespace {

QMutex warnMutex;
QStringList collected;
QtMessageHandler previous = nullptr;
// Counts live harnesses: the first installs handler(), and the last to go puts the previous
// handler back.
int harnessCount = 0;

void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    const QByteArray cat(ctx.category ? ctx.category : "");
    const bool qmlish = cat.startsWith("qml") || cat.startsWith("js") || cat.startsWith("qt.qml")
        || msg.contains(QLatin1String("qrc:")) || msg.contains(QLatin1String(".qml"))
        || msg.startsWith(QLatin1String("QQmlComponent:")); // a component that failed to build, named nowhere

    if (type != QtDebugMsg && type != QtInfoMsg && qmlish) {
        // The lock ends with this block, before the message is passed on, so a previous handler
        // that logs again does not wait on its own thread.
        QMutexLocker lock(&warnMutex);
        collected << msg;
    }
    if (previous)
        previous(type, ctx, msg);
}

} // namespace

QString QmlHarness::withPages(const QString &screen)
{
    // The empty first item makes the depth 1, which keeps the stack hidden and the screen under it
    // usable; the first push makes it 2 and the stack shows.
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

QString QmlHarness::asFirstPage(const QString &screen)
{
    return QStringLiteral(R"(Item {
    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        initialItem: %1
        Connections {
            target: Pages
            function onPushRequested(component, properties) { pages.push(component, properties) }
            function onPopRequested() { pages.pop() }
        }
    }
})")
        .arg(screen);
}

QmlHarness::QmlHarness() : m_engine(std::make_unique<QQmlEngine>())
{
    if (harnessCount++ == 0)
        previous = qInstallMessageHandler(handler);
    SoftwareLook::install(m_engine.get());
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [](const QList<QQmlError> &errors) {
        QMutexLocker lock(&warnMutex);
        for (const auto &e : errors)
            collected << e.toString();
    });
    m_engine->setOutputWarningsToStandardError(true);
    // The list is shared, so this also drops what another live harness has collected.
    clearWarnings();
}

QmlHarness::~QmlHarness()
{
    // Only a window made by create() is deleted here; a root that is itself a window goes with
    // m_root. The engine goes last, after the objects it created.
    if (m_ownWindow && m_window)
        delete m_window;
    delete m_root;
    m_engine.reset();
    if (--harnessCount == 0)
        qInstallMessageHandler(previous);
}

void QmlHarness::useServer(const FakeServer &server)
{
    Installation::Settings s = Installation::settings();
    s.apiBaseUrl = server.baseUrl();
    s.updateBaseUrl = server.origin();
    Installation::setForTesting(s);
}

QObject *QmlHarness::create(const QString &qml, int width, int height)
{
    const QByteArray source = "import QtQuick\nimport QtQuick.Controls\nimport Varnel\n" + qml.toUtf8() + "\n";
    QQmlComponent component(m_engine.get());
    component.setData(source, QUrl(QStringLiteral("qrc:/harness/Harness.qml")));
    QObject *obj = component.create();
    if (!obj) {
        QMutexLocker lock(&warnMutex);
        for (const auto &e : component.errors())
            collected << e.toString();
        return nullptr;
    }
    m_root = obj;
    if (auto *w = qobject_cast<QQuickWindow *>(obj)) {
        m_window = w;
        w->resize(width, height);
        w->show();
    } else if (auto *item = qobject_cast<QQuickItem *>(obj)) {
        auto *w = new QQuickWindow;
        m_ownWindow = true;
        m_window = w;
        w->resize(width, height);
        // This sets only the visual parent, not the QObject owner, which is why the destructor
        // deletes root and window separately.
        item->setParentItem(w->contentItem());
        item->setSize(QSizeF(width, height));
        w->show();
    }
    // The result is dropped: a window that is not exposed in time does not fail here.
    if (m_window)
        (void)QTest::qWaitForWindowExposed(m_window);
    return obj;
}

QStringList QmlHarness::warnings() const
{
    QMutexLocker lock(&warnMutex);
    return collected;
}

void QmlHarness::clearWarnings()
{
    QMutexLocker lock(&warnMutex);
    collected.clear();
}

QObject *QmlHarness::find(const QString &objectName) const
{
    if (!m_root)
        return nullptr;
    if (m_root->objectName() == objectName)
        return m_root;
    if (QObject *o = m_root->findChild<QObject *>(objectName))
        return o;
    if (!m_window)
        return nullptr;
    // The root may sit in the window only as a visual child, so the window's own QObject children
    // are a separate search.
    if (QObject *o = m_window->contentItem()->findChild<QObject *>(objectName))
        return o;
    // Delegates, loaded pages and popups are items of the visual tree only.
    return Ui::item(m_window, objectName);
}

QQuickItem *item(const QmlHarness &h, const QString &objectName) { return Ui::item(h.window(), objectName); }
