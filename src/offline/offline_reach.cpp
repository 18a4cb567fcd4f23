// Offline: whether the server is reachable, and the tries of it while it
// is not (by a timer, a press, or for a request that met a silent server).

#include "offline.h"
#include "async.h"
#include "offline_log.h"
#include "offline_state.h"
#include "transport.h"
#include "session.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

void Offline::setOnline(bool v)
{
    if (state().online == v)
        return;
    state().online = v;
    Q_EMIT instance()->onlineChanged(v);
    // The reads still waiting on the server are answered from the cache
    // now, and sign-out goes on locally.
    if (!v)
        Transport::releaseWaiting();
    followRetry();
}

void Offline::setRetryIntervalsForTesting(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    State &s = state();
    s.firstRetry = first;
    s.longestRetry = longest;
    s.nextRetry = first;
    if (s.retryTimer)
        s.retryTimer->stop();
    followRetry();
}

std::chrono::milliseconds Offline::retryInterval() { return state().nextRetry; }

bool Offline::retryScheduled() { return state().retryTimer && state().retryTimer->isActive(); }

void Offline::followRetry()
{
    State &s = state();
    if (s.online)
        s.nextRetry = s.firstRetry;
    if (!s.retryTimer)
        return;
    // Tried whether or not changes wait, so that the state shown follows the
    // server; only while someone is signed in (the sign-in screen asks the
    // server itself) and once start-up has set the hook.
    const bool wanted = !s.online && !s.syncing && s.hook && Session::token();
    if (!wanted) {
        s.retryTimer->stop();
        return;
    }
    // A try under way sets the next one when it ends.
    if (!s.probing && !s.retryTimer->isActive())
        s.retryTimer->start(s.nextRetry);
}

QCoro::Task<> Offline::tryServer()
{
    if (state().online)
        co_return;
    co_await probe(Try::Press);
}

quint64 Offline::answerCount() { return state().answers; }

void Offline::serverSilent(quint64 answersWhenSent)
{
    State &s = state();
    // An answer since the request left: the server is there, only slow with this one.
    if (!s.online || s.answers != answersWhenSent || s.probing || !s.hook)
        return;
    qCDebug(lcOffline) << "no answer for a while: the server is tried";
    fireAndForget(probe(Try::Silence), lcOffline());
}

QCoro::Task<> Offline::probe(Try kind)
{
    State &s = state();
    // A try under way answers for this one too (and sets the next try).
    if (s.probing)
        co_return;
    if (kind == Try::Timer && (s.syncing || s.online || !s.hook || !Session::token())) {
        followRetry();
        co_return;
    }
    if (kind == Try::Silence && !s.online)
        co_return;
    s.probing = true;
    const quint64 answersBefore = s.answers;
    // Any answer, an error status included, marks the server reachable
    // and so starts the replay. (The token sent may be one the server no
    // longer knows, as after a sign-in made offline: its 401 counts too.)
    const bool reached = co_await Transport::reach(Transport::checkTimeout());
    s.probing = false;
    // An answer to another request meanwhile says as much as one to this.
    if (!reached && s.answers == answersBefore) {
        if (kind == Try::Timer)
            s.nextRetry = std::min(s.nextRetry * 2, s.longestRetry);
        qCDebug(lcOffline) << "the server cannot be reached; next try in" << s.nextRetry.count() << "ms";
        mark(false);
    } else {
        qCDebug(lcOffline) << "the server answers";
    }
    followRetry();
}

void Offline::mark(bool reachable)
{
    if (reachable)
        ++state().answers;
    const bool was = state().online;
    setOnline(reachable);
    if (reachable && !was && state().pending > 0)
        startReplay();
}
