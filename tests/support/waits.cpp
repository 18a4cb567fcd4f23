#include "waits.h"
#include "fake_server.h"
#include "offline.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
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

bool quiet(FakeServer &server, int timeoutMs)
{
    drained();
    if (!server.isListening())
        return true;
    static QNetworkAccessManager *net = [] {
        auto *n = new QNetworkAccessManager;
        n->setProxy(QNetworkProxy::NoProxy);
        return n;
    }();
    QNetworkReply *reply = net->get(QNetworkRequest(QUrl(server.origin() + FakeServer::quietPath())));
    const bool answered = QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs);
    reply->deleteLater();
    drained();
    return answered;
}

bool answered(quint64 before, quint64 more, int timeoutMs)
{
    const bool read = QTest::qWaitFor([&] { return Offline::answerCount() >= before + more; }, timeoutMs);
    drained();
    return read;
}

} // namespace Waits
