#pragma once

// What the parts of Offline share: the one state of the process, and the
// count of waiting changes the preference store keeps. Included by the
// offline*.cpp files only.

#include "offline.h"
#include "transport.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QTimer>
#include <chrono>

namespace offline_detail {

using namespace std::chrono_literals;

struct State
{
    bool online = true;
    int pending = 0;
    int othersPending = 0;
    int refused = 0;
    bool syncing = false;
    Offline::Hook hook;
    quint64 tmpCounter = 0;
    bool watching = false;
    // Temporary ids whose server ids a replay of this run learned, in the
    // order learned. Changes queued later in the run get the server's ids.
    QList<QPair<QString, json::value>> learned;
    // A change was queued while a replay ran (one waiting behind a record
    // made offline): the replay goes round once more to send it.
    bool queuedDuringReplay = false;
    // The tries of the server while changes wait (see followRetry()).
    QTimer *retryTimer = nullptr;
    std::chrono::milliseconds firstRetry = 10s;
    std::chrono::milliseconds longestRetry = 60s;
    std::chrono::milliseconds nextRetry = 10s;
    bool probing = false;
    quint64 answers = 0;
    // Changes the server has taken whose rows could not be removed (a full
    // disk, a read-only file): never sent again by this process nor counted
    // as waiting; their removal is tried again at each replay. Row id to owner.
    QHash<qint64, QString> delivered;
    // How often a count of the queue was set: a recount whose answers came
    // while another count was set (a replay's removal) counted a queue that
    // has changed since.
    quint64 countsSet = 0;
    // The number of changes waiting (of every user) last handed to the
    // preference store (see WaitingCount); -1 before the first.
    qint64 waitingAsked = -1;
    // A lower count is handed over after a while: a replay lowers it with
    // every change it sends. A higher one at once, unless one was handed
    // over less than waitingSpacing ago (changes queued one after another):
    // then at the end of it.
    QTimer *waitingTimer = nullptr;
    std::chrono::milliseconds waitingGather = 200ms;
    std::chrono::steady_clock::time_point waitingHandedAt {};

    // From the first use of the offline layer on, it learns of the server's
    // answers through the transport and is asked when a request meets a
    // silent server.
    State()
    {
        Transport::setWatch({[] { Offline::mark(true); }, [] { return Offline::answerCount(); },
            [](quint64 answersWhenSent) { Offline::serverSilent(answersWhenSent); }});
    }
};

inline State &state()
{
    static State s;
    return s;
}

// Hands how many changes wait (of every user) to the preference store
// (see offline.cpp): a higher count at once, a lower one after a while.
void rememberWaiting(qint64 n);

} // namespace offline_detail
