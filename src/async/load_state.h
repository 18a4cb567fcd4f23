#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>

class QQuickItem;
#include <optional>
#include <utility>

// Thrown out of a load that no longer counts: its object is gone, or a newer
// load started. LoadState::load() swallows it; nothing else should see it.
struct Superseded
{ };

// One load of one object. Every await of the load goes through it:
//   json::value v = co_await ticket(Api::get(path));
// and returns only while the load still counts; otherwise the load ends
// there, without touching its object again (the failure of a superseded
// request is dropped the same way).
class LoadTicket
{
public:
    LoadTicket(QObject *owner, const int *generation)
        : m_owner(owner), m_generation(generation), m_mine(*generation) { }

    // The object is alive and no newer load started.
    bool current() const { return !m_owner.isNull() && *m_generation == m_mine; }

    template<typename T> QCoro::Task<T> operator()(QCoro::Task<T> task)
    {
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(task);
            } catch (...) {
                if (!current())
                    throw Superseded {};
                throw;
            }
            if (!current())
                throw Superseded {};
        } else {
            std::exception_ptr error;
            std::optional<T> value;
            try {
                value.emplace(co_await std::move(task));
            } catch (...) {
                error = std::current_exception();
            }
            if (!current())
                throw Superseded {};
            if (error)
                std::rethrow_exception(error);
            co_return std::move(*value);
        }
    }

private:
    QPointer<QObject> m_owner;
    const int *m_generation; // valid while m_owner lives
    int m_mine;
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
    LoadTicket start(QObject *owner)
    {
        ++m_generation;
        return LoadTicket(owner, &m_generation);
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
// the failure's text, unless the subclass handles it in failed().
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
    // Whether a change the server took loads this state again; a form whose
    // load would put back what the user has typed since answers false.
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

    Phase m_phase = Loading;
    QString m_error;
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
