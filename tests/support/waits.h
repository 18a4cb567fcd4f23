#pragma once

#include <QString>
#include <QtTest>

class FakeServer;
class QQuickItem;
class QQuickWindow;

// Waits on a state, never for a fixed time: each answers whether the state
// came before its limit, long enough for a loaded machine.
namespace Waits {

inline constexpr int limitMs = 20000;

// Until the server has received at least `count` requests of the method
// and path (FakeServer's patterns).
bool forRequests(const FakeServer &server, const QString &method, const QString &path, qsizetype count = 1,
    int timeoutMs = limitMs);
// Until the window has drawn a frame begun after this call: whatever was
// changed before it is polished, laid out and drawn, and the animations'
// next step taken.
bool nextFrame(QQuickWindow *window, int timeoutMs = limitMs);
// The item's window's next frame (the item polished and laid out).
bool polished(QQuickItem *item, int timeoutMs = limitMs);
// Until the window's picture stops changing: three frames in a row drawn
// alike (every easing of a colour, a border or a shadow over; a caret's
// blink aside, which leaves frames alike between its turns).
bool still(QQuickWindow *window, int timeoutMs = limitMs);
// Until the popup that holds the item (or the popup itself) is fully open
// (`opened`: shown and its opening transition over), or fully closed (not
// visible: its closing transition over).
bool opened(QObject *popupOrItem, int timeoutMs = limitMs);
bool closed(QObject *popupOrItem, int timeoutMs = limitMs);
// Every event posted until now, and those they post in turn, handled (a
// reply already read, a queued call, a deferred deletion): what follows a
// state at once has happened. For checks that something does NOT follow.
void drained();
// The event loop drained, then a request of the test's own answered by the
// server, then the loop drained again: what the program sent or started at
// once before it has reached the server by now, and what followed its
// answers at once has happened. For checks that nothing was sent, nothing
// loaded again, nothing shown. A server that is not listening: drained().
bool quiet(FakeServer &server, int timeoutMs = limitMs);
// quiet() again and again until a round brings the server no new request:
// loads that follow one another's answers (a page's last ones) have all
// been sent and answered.
bool settled(FakeServer &server, int timeoutMs = limitMs);
// Until the program has read `more` answers of the server beyond the
// `before` it had read (Offline::answerCount() taken before), and what
// follows them at once has happened: a late answer that is dropped has
// been read and dropped.
bool answered(quint64 before, quint64 more = 1, int timeoutMs = limitMs);
// A mark of what the server has received and the program has read, taken
// before the test lets something run; everyAnswerRead() then waits until
// the server has received one request at least since, and the program has
// read an answer to every one of them (a load that ends after its state
// went away has ended).
struct Mark
{
    quint64 answers;
    qsizetype requests;
};
Mark mark(const FakeServer &server);
bool everyAnswerRead(const FakeServer &server, Mark since, int timeoutMs = limitMs);

} // namespace Waits
