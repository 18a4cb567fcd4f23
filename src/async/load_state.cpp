/*
 * Runs the loads of a state object and turns their outcome into the phase a view shows. reload(),
 * load() and followReplay() all go through run(), which takes a ticket from m_loads, awaits
 * fetch() and ends in setPhase() or failed(). A newer load makes older tickets stale, and a stale
 * load ends without changing the phase.
 */
#include "load_state.h"
#include "async.h"
#include "errors.h"
#include "offline.h"

LoadState::LoadState(QObject *parent) : QObject(parent)
{
    connect(Offline::instance(), &Offline::changesSent, this, &LoadState::followReplay);
}

void LoadState::reload() { fireAndForget(load()); }

QCoro::Task<> LoadState::load() { return run(false); }

void LoadState::followReplay()
{
    if (!m_started || !reloadsAfterReplay())
        return;
    // What is shown stays until the new answer replaces it.
    fireAndForget(run(m_phase == Shown || m_phase == Empty));
}

QCoro::Task<> LoadState::run(bool quiet)
{
    // Refused before a ticket is taken, so a load already running still counts.
    if (!canLoad())
        co_return;
    m_started = true;
    LoadTicket ticket = m_loads.start(this);
    if (showsLoading() && !quiet)
        setPhase(Loading);
    QPointer<LoadState> self(this);
    // Loads may overlap, so loadingChanged goes out only on the steps 0 to 1 and 1 to 0.
    if (++m_running == 1)
        Q_EMIT loadingChanged();
    struct Running
    {
        QPointer<LoadState> self;
        ~Running()
        {
            if (self) {
                if (--self->m_running == 0)
                    Q_EMIT self->loadingChanged();
            }
        }
    } running {self};
    Phase shown = Shown;
    QString failure;
    bool ok = false;
    try {
        shown = co_await fetch(ticket);
        ok = true;
    } catch (const Superseded &) {
        co_return;
    } catch (...) {
        if (!ticket.current())
            co_return;
        // Read inside the handler, because currentErrorText() rethrows the exception being
        // handled.
        failure = currentErrorText();
    }
    if (!ticket.current())
        co_return;
    if (ok)
        setPhase(shown);
    else
        failed(failure);
}

void LoadState::failed(const QString &text) { setPhase(Failed, QStringLiteral("Xəta: ") + text); }

void LoadState::setPhase(Phase phase, const QString &error)
{
    if (phase == m_phase && error == m_error)
        return;
    m_phase = phase;
    m_error = error;
    Q_EMIT phaseChanged();
}
