/*
 * Waits by running the event loop, through QTest::qWaitFor or a signal spy, so the program goes on
 * working while a condition is tested. The window waits count drawn frames, and still() and
 * polished() build on nextFrame(). The server waits read the fake server's request list,
 * Offline::answerCount(), or both. quiet(), answered() and everyAnswerRead() finish with
 * drained(), so what an answer sets off at once has run before the test looks.
 */
#include "waits.h"
#include "fake_server.h"
#include "offline.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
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
    // wait() counts only a signal that comes while it runs; the spy, set up before update(), also
    // holds a frame swapped just before.
    return swapped.wait(timeoutMs) || !swapped.isEmpty();
}

bool polished(QQuickItem *item, int timeoutMs) { return item && nextFrame(item->window(), timeoutMs); }

bool still(QQuickWindow *window, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (!nextFrame(window, timeoutMs))
        return false;
    QImage last = window->grabWindow();
    // The first picture counts as 1. A, A, A ends the loop at 3, while after A, A, B the run
    // begins again at 1.
    int alike = 1;
    while (alike < 3) {
        if (deadline.hasExpired() || !nextFrame(window, int(deadline.remainingTime())))
            return false;
        QImage now = window->grabWindow();
        alike = now == last ? alike + 1 : 1;
        last = std::move(now);
    }
    return true;
}

namespace {

// The popup of the item: the first object up its parents, or up its visual
// parents, with an `opened` property.
QObject *popupOf(QObject *o)
{
    for (QObject *at = o; at; at = at->parent())
        if (at->metaObject()->indexOfProperty("opened") >= 0)
            return at;
    // A Quick Controls popup is no item, so it isn't among the visual parents themselves; the
    // QObject parents of each visual parent lead to it.
    if (auto *item = qobject_cast<QQuickItem *>(o))
        for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
            for (QObject *p = at; p; p = p->parent())
                if (p->metaObject()->indexOfProperty("opened") >= 0)
                    return p;
    return nullptr;
}

} // namespace

bool opened(QObject *popupOrItem, int timeoutMs)
{
    // The popup may be destroyed during the wait. Both waits then end at once: for opened() that
    // is a failure, for closed() a success.
    QPointer<QObject> popup = popupOrItem ? popupOf(popupOrItem) : nullptr;
    return popup && QTest::qWaitFor([&] { return !popup || popup->property("opened").toBool(); }, timeoutMs) && popup;
}

bool closed(QObject *popupOrItem, int timeoutMs)
{
    QPointer<QObject> popup = popupOrItem ? popupOf(popupOrItem) : nullptr;
    return popup && QTest::qWaitFor([&] { return !popup || !popup->property("visible").toBool(); }, timeoutMs);
}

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
    // One manager for the whole process, with no proxy, so that a proxy set for the application
    // can't divert this request.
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

bool settled(FakeServer &server, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The count can stand still only if the server leaves quiet()'s own request out of its
        // list.
        const qsizetype before = server.requests().size();
        if (!quiet(server, int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        if (server.requests().size() == before)
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

bool answered(quint64 before, quint64 more, int timeoutMs)
{
    const bool read = QTest::qWaitFor([&] { return Offline::answerCount() >= before + more; }, timeoutMs);
    drained();
    return read;
}

Mark mark(const FakeServer &server) { return Mark {Offline::answerCount(), server.requests().size()}; }

bool everyAnswerRead(const FakeServer &server, Mark since, int timeoutMs)
{
    const bool read = QTest::qWaitFor(
        [&] {
            // Counted afresh at each turn: two requests since the mark need two answers, and a
            // third sent meanwhile raises the goal to three. Without the test for more than 0 the
            // wait would end before anything was sent.
            const qsizetype received = server.requests().size() - since.requests;
            return received > 0 && Offline::answerCount() - since.answers >= quint64(received);
        },
        timeoutMs);
    drained();
    return read;
}

} // namespace Waits
