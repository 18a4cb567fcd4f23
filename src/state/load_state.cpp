#include "load_state.h"
#include "async.h"
#include "errors.h"
#include "offline.h"
#include "api.h"
#include "session.h"

#include <QQuickItem>

LoadRenewals *LoadRenewals::instance()
{
    static LoadRenewals *r = new LoadRenewals;
    return r;
}

LoadState::LoadState(QObject *parent) : QObject(parent)
{
    connect(Offline::instance(), &Offline::changesSent, this, &LoadState::outdate);
    connect(Api::notifier(), &ApiSignals::changeTaken, this, &LoadState::outdate);
    connect(Api::notifier(), &ApiSignals::cacheChanged, this, &LoadState::outdate);
    connect(LoadRenewals::instance(), &LoadRenewals::renewAll, this, &LoadState::outdate);
    connect(Offline::instance(), &Offline::onlineChanged, this, &LoadState::followOnline);
}

void LoadState::reload() { fireAndForget(load()); }

QCoro::Task<> LoadState::load() { return run(false); }

void LoadState::renewAll() { Q_EMIT LoadRenewals::instance()->renewAll(); }

void LoadState::outdate()
{
    if (!m_started || !reloadsAfterChange())
        return;
    m_outdated = true;
    queueRenewal();
}

void LoadState::followOnline(bool online)
{
    // Shown from the cache, or failed, while the server was away. A load on
    // its way ends after this answer, and its own outcome counts.
    if (online && m_withoutServer && m_running == 0)
        outdate();
}

// Once the signals of this turn are in (a change and the replay it started,
// the sync button after its replay), so that they make one load.
void LoadState::queueRenewal()
{
    if (m_renewalQueued)
        return;
    m_renewalQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_renewalQueued = false;
            renew();
        },
        Qt::QueuedConnection);
}

void LoadState::renew()
{
    // A load that started since (the page's own reload) has it already.
    if (!m_outdated)
        return;
    if (!inSight())
        return; // when it is shown again
    // What is shown stays until the new answer replaces it.
    fireAndForget(run(m_phase == Shown || m_phase == Empty));
}

QQuickItem *LoadState::view()
{
    // A state made in QML belongs to the item it is declared in.
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    return nullptr;
}

bool LoadState::inSight()
{
    QQuickItem *item = view();
    if (!item)
        return true; // no page: nothing to wait for
    if (!m_watching) {
        m_watching = true;
        connect(item, &QQuickItem::visibleChanged, this, [this] {
            if (m_outdated)
                queueRenewal();
        });
    }
    // Visible with every item above it: the page of the chosen entry, the
    // page on top of the stack.
    return item->isVisible();
}

QCoro::Task<> LoadState::run(bool quiet)
{
    if (!canLoad())
        co_return;
    m_started = true;
    // What this load reads is as new as anything the state waited for.
    m_outdated = false;
    const auto note = std::make_shared<CacheNote>();
    LoadTicket ticket = m_loads.start(this, note);
    if (showsLoading() && !quiet)
        setPhase(Loading);
    QPointer<LoadState> self(this);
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
        // Its first steps run with its note current, as the later ones do
        // (LoadTicket::Awaiting).
        std::optional<QCoro::Task<Phase>> fetching;
        {
            CacheNote::Current noted(note);
            fetching.emplace(fetch(ticket));
        }
        shown = co_await std::move(*fetching);
        ok = true;
    } catch (const Superseded &) {
        co_return;
    } catch (const ApiError &e) {
        if (!ticket.current())
            co_return;
        // The server no longer knows the session: the shell says so once,
        // with the way to sign in again; the page only points there.
        failure = e.status() == 401 && Session::rejected() ? Session::rejectedText() : currentErrorText();
    } catch (...) {
        if (!ticket.current())
            co_return;
        failure = currentErrorText();
    }
    if (!ticket.current())
        co_return;
    m_withoutServer = !Offline::online();
    if (ok) {
        setCachedAt(note->used() ? note->oldest() : std::nullopt);
        setPhase(shown);
    } else if (!quiet) {
        setCachedAt(std::nullopt);
        failed(failure);
    }
    // A renewal that failed leaves what was shown; the next change, or the
    // server's return, tries again.
}

QString LoadState::cachedAtText() const { return m_cachedAt ? cachedAtText(*m_cachedAt) : QString(); }

QString LoadState::cachedAtText(const QDateTime &storedAt)
{
    return storedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" tarixli məlumat");
}

void LoadState::setCachedAt(std::optional<QDateTime> at)
{
    if (at == m_cachedAt)
        return;
    m_cachedAt = at;
    Q_EMIT cachedAtChanged();
}

void LoadState::failed(const QString &text)
{
    setPhase(Failed, text == Session::rejectedText() ? text : QStringLiteral("Xəta: ") + text);
}

void LoadState::setPhase(Phase phase, const QString &error)
{
    if (phase == m_phase && error == m_error)
        return;
    m_phase = phase;
    m_error = error;
    Q_EMIT phaseChanged();
}
