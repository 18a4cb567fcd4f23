#include "waits.h"
#include "fake_server.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

namespace Waits {

bool forRequests(const FakeServer &server, const QString &method, const QString &path, qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return server.requests(method, path).size() >= count; }, timeoutMs);
}

bool nextFrame(QQuickWindow *window, int timeoutMs)
{
    if (!window || !window->isExposed())
        return false;
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(timeoutMs) || !swapped.isEmpty();
}

bool polished(QQuickItem *item, int timeoutMs) { return item && nextFrame(item->window(), timeoutMs); }

void drained()
{
    // A few rounds: a handler may post further events, and a deferred
    // deletion runs only from the loop it was posted in.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace Waits
