#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "async.h"
#include "background.h"
#include "cache_note.h"

class QQuickItem;

// Thrown out of a load that no longer counts: its object is gone, or a newer
// load started. LoadState::load() swallows it; nothing else should see it.
struct Superseded
{ };

// One load of one object. Every await of the load goes through it:
//   json::value v = co_await ticket(Api::get(path));
// and returns only while the load still counts; otherwise the load ends
// there, without touching its object again (the failure of a superseded
// request is dropped the same way). The load's code between two awaits runs
// with the load's cache note current (see CacheNote), so that the reads it
// starts mark it when the cache answers them.
class LoadTicket
{
public:
    LoadTicket(QObject *owner, const int *generation, std::shared_ptr<CacheNote> note = {})
        : m_owner(owner), m_generation(generation), m_mine(*generation), m_note(std::move(note))
    { }

    // The object is alive and no newer load started.
    bool current() const { return !m_owner.isNull() && *m_generation == m_mine; }

    template<typename T> class Awaiting;
    template<typename T> Awaiting<T> operator()(QCoro::Task<T> task) { return Awaiting<T>(*this, std::move(task)); }

private:
    QPointer<QObject> m_owner;
    const int *m_generation; // valid while m_owner lives
    int m_mine;
    std::shared_ptr<CacheNote> m_note;
};

// The await of one task of a load: the load goes on, with its note current,
// once the task has ended, and only while it still counts.
template<typename T> class LoadTicket::Awaiting
{
public:
    Awaiting(const LoadTicket &ticket, QCoro::Task<T> task)
        : m_ticket(ticket), m_task(std::move(task)), m_shared(std::make_shared<Shared>())
    { }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiter)
    {
        m_shared->waiter = waiter;
        m_shared->suspending = true;
        fireAndForget(follow(m_shared, std::move(m_task), m_ticket.m_note));
        m_shared->suspending = false;
        // Ended already: the load goes on at once, its note still current.
        return !m_shared->done;
    }
    T await_resume()
    {
        if (!m_ticket.current())
            throw Superseded {};
        if (m_shared->out.error)
            std::rethrow_exception(m_shared->out.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_shared->out.value);
    }

private:
    struct Shared
    {
        Outcome<T> out;
        std::coroutine_handle<> waiter;
        bool suspending = false;
        bool done = false;
    };

    static QCoro::Task<> follow(std::shared_ptr<Shared> shared, QCoro::Task<T> task, std::shared_ptr<CacheNote> note)
    {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                shared->out.value.emplace(co_await std::move(task));
        } catch (...) {
            shared->out.error = std::current_exception();
        }
        shared->done = true;
        if (shared->suspending)
            co_return;
        // The load's code runs until its next await inside this call.
        CacheNote::Current noted(std::move(note));
        shared->waiter.resume();
    }

    LoadTicket m_ticket;
    QCoro::Task<T> m_task;
    std::shared_ptr<Shared> m_shared;
};

// The loads of one kind: each start() makes the ticket of a new load, and
// every older one of the same kind no longer counts. LoadState keeps one for
// its own load; a state with a second load of its own beside it (a list
// reloaded on a choice) keeps another, as a member, so that the loads do not
// supersede each other:
//   fireAndForget(loadOptions(m_optionLoads.start(this)));
// A coroutine that drops its failures catches Superseded with them.
class LoadSeries
{
public:
    LoadTicket start(QObject *owner, std::shared_ptr<CacheNote> note = {})
    {
        ++m_generation;
        return LoadTicket(owner, &m_generation, std::move(note));
    }
    // The load running now no longer counts; none starts.
    void supersede() { ++m_generation; }

private:
    int m_generation = 0;
};

// The base of every state class built on loads: the phase and error text
// a view shows, reload(), and "a newer load wins". A subclass implements
// fetch(): it awaits its requests through the ticket, applies what it read
// and answers the phase to show. A failure becomes Failed with "Xəta: " and
// the failure's text, unless the subclass handles it in failed(); one of a
// session the server no longer knows (Session::rejected()) with
// Session::rejectedText() alone, the shell telling the rest.
//
// Once it has loaded, a state loads again by itself when what it shows may
// be out of date: the server took a change (one sent online, through the
// request layer, or a replay of the offline queue that sent changes), a
// change kept in the offline queue changed what the cache shows, the
// user asked for fresh data (the sync button), or the server answers again
// after its last load was answered without it (from the cache, or failed).
// The state in sight loads at once, one that is not (a page of another
// entry, a page under a full page) when it is next shown; signals that come
// together make one load. While something is shown that load keeps it in
// place, without the progress indicator, until the new answer replaces it;
// when it fails, what was shown stays. A state that holds what the user
// typed over its load answers false to reloadsAfterChange().
class LoadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the screens' state classes")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString error READ error NOTIFY phaseChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // What is shown was read from the response cache (the server could not
    // be reached): "17.12.2026 18:40 tarixli məlumat", when the oldest of
    // those answers was stored; empty for what the server answered.
    Q_PROPERTY(QString cachedAtText READ cachedAtText NOTIFY cachedAtChanged)

public:
    enum Phase {
        Loading, // a load runs
        Failed,  // the load failed: error holds "Xəta: " and the failure's text
        Empty,   // the server listed nothing at all
        Shown,   // what was loaded is shown (filters may still leave no row)
    };
    Q_ENUM(Phase)

    explicit LoadState(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString error() const { return m_error; }
    bool loading() const { return m_running > 0; }
    std::optional<QDateTime> cachedAt() const { return m_cachedAt; }
    QString cachedAtText() const;
    static QString cachedAtText(const QDateTime &storedAt);

    // Starts a load; one still running no longer counts.
    Q_INVOKABLE void reload();
    // A load to its end (tests and callers that wait for it).
    QCoro::Task<> load();

    // Every state that has loaded loads again, as after a change the server
    // took: the ones in sight at once, the others when next shown.
    static void renewAll();
    // Whether this state waits to load again (a change came while it was not in sight).
    Q_INVOKABLE bool outdated() const { return m_outdated; }

Q_SIGNALS:
    void phaseChanged();
    // A load started or ended (whether or not it shows the indicator).
    void loadingChanged();
    void cachedAtChanged();

protected:
    // One load's work; every await goes through the ticket.
    virtual QCoro::Task<Phase> fetch(LoadTicket &ticket) = 0;
    // What a failed load shows; `text` is the failure's text form. The
    // default clears nothing and shows the error page.
    virtual void failed(const QString &text);
    // Whether a load may start at all (a record without a server id has
    // nothing to load).
    virtual bool canLoad() const { return true; }
    // Whether a load shows the progress indicator (phase Loading) while it
    // runs; a screen that keeps its rows over a reload answers false once
    // something is shown.
    virtual bool showsLoading() const { return true; }
    // Whether this state loads again by itself once started: after a change
    // the server took or the cache shows, when the server answers again
    // after showing it from the cache, and on a sync; a form whose load
    // would put back what the user has typed since answers false.
    virtual bool reloadsAfterChange() const { return true; }

    void setPhase(Phase phase, const QString &error = {});

private:
    QCoro::Task<> run(bool quiet);
    // What is shown may be out of date: load again, now or when next shown.
    void outdate();
    void followOnline(bool online);
    void queueRenewal();
    void renew();
    // The item the state belongs to (the page that made it), or none.
    QQuickItem *view();
    bool inSight();

    void setCachedAt(std::optional<QDateTime> at);

    Phase m_phase = Loading;
    QString m_error;
    std::optional<QDateTime> m_cachedAt; // what is shown came from the cache, stored then
    LoadSeries m_loads;
    int m_running = 0;
    bool m_started = false;     // a load has started: there is something to renew
    bool m_outdated = false;    // to load again once in sight
    bool m_renewalQueued = false;
    bool m_withoutServer = false; // the last load ended while the server could not be reached
    bool m_watching = false;    // following the view's visibility
};

// Carries LoadState::renewAll() to every state.
class LoadRenewals : public QObject
{
    Q_OBJECT
public:
    static LoadRenewals *instance();
Q_SIGNALS:
    void renewAll();
};
