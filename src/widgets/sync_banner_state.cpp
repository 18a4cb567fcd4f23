/*
 * Supplies the sync banner with its lines, icon and actions, read live from Offline and Session.
 * Any change in either arrives as the single changed() signal, on which the QML properties are
 * read again, so nothing is cached here that could disagree with the queue. The banner's lines are
 * independent of each other: the session, the user's own queue, other users' changes and refused
 * ones each have a text that is empty when there is nothing to tell.
 */
#include "sync_banner_state.h"
#include "api.h"
#include "async.h"
#include "load_state.h"
#include "offline.h"
#include "refused_changes.h"
#include "session.h"

SyncBannerState::SyncBannerState(QObject *parent) : QObject(parent)
{
    // The properties in the header all notify through changed(), so a property fed by a new source
    // stays stale in QML until that source is connected here as well.
    connect(Offline::instance(), &Offline::onlineChanged, this, &SyncBannerState::changed);
    connect(Offline::instance(), &Offline::pendingChanged, this, &SyncBannerState::changed);
    connect(Offline::instance(), &Offline::syncingChanged, this, &SyncBannerState::changed);
    connect(Offline::instance(), &Offline::othersPendingChanged, this, &SyncBannerState::changed);
    connect(Offline::instance(), &Offline::refusedChanged, this, &SyncBannerState::changed);
    connect(Session::notifier(), &SessionSignals::rejectedChanged, this, &SyncBannerState::changed);
}

bool SyncBannerState::sessionRejected() const { return Session::rejected(); }

QString SyncBannerState::sessionText() const
{
    if (!sessionRejected())
        return {};
    QString text = QStringLiteral("Server bu girişi artıq tanımır. Davam etmək üçün yenidən daxil olun.");
    if (pending() > 0)
        text += QStringLiteral(" Gözləyən %1 əməliyyat saxlanılır və girişdən sonra göndəriləcək.").arg(pending());
    return text;
}

void SyncBannerState::signInAgain() { fireAndForget(Api::logout()); }

int SyncBannerState::refused() const { return Offline::refused(); }

QString SyncBannerState::refusedText() const { return RefusedChangesState::countText(refused()); }

QString SyncBannerState::bannerIcon() const
{
    // The three early cases are exactly those in which bannerAlarm() is true, and cloud_sync is
    // left for the rest. A change to the conditions here belongs there too, or the colour and the
    // icon contradict each other.
    if (sessionRejected())
        return QStringLiteral("lock");
    if (!online())
        return QStringLiteral("cloud_off");
    if (pending() == 0 && refused() > 0)
        return QStringLiteral("sync_problem");
    return QStringLiteral("cloud_sync");
}

// Passes itself as the context, so QML calls this without naming an item.
void SyncBannerState::showRefused() { RefusedChangesState::show(this); }

bool SyncBannerState::online() const { return Offline::online(); }
int SyncBannerState::pending() const { return Offline::pending(); }
int SyncBannerState::othersPending() const { return Offline::othersPending(); }
bool SyncBannerState::syncing() const { return Offline::syncing(); }

QString SyncBannerState::bannerText() const
{
    const QString n = QString::number(pending());
    // The session's notice counts them then.
    if (online() && sessionRejected())
        return {};
    // An empty text does not mean a hidden banner: online with 0 pending and 1 change of another
    // user, bannerShown() is true and othersText() alone fills it.
    if (online())
        return pending() > 0 ? n + QStringLiteral(" əməliyyat sinxron olunur…") : QString();
    if (pending() == 0)
        return QStringLiteral("Oflayn rejim — internet yoxdur");
    return QStringLiteral("Oflayn rejim · ") + n
        + QStringLiteral(" əməliyyat gözləyir (internet gələndə sinxron olunacaq)");
}

QString SyncBannerState::othersText() const
{
    if (othersPending() <= 0)
        return {};
    return QStringLiteral("Başqa istifadəçinin ") + QString::number(othersPending())
        + QStringLiteral(" əməliyyatı gözləyir (o yenidən daxil olanda göndəriləcək)");
}

void SyncBannerState::sync() { fireAndForget(syncAndRenew()); }

QCoro::Task<> SyncBannerState::syncAndRenew()
{
    // The queue first, so that the pages read what it sent; then every page
    // reads again what it shows (the one in sight at once), whatever the
    // replay did.
    std::exception_ptr failure;
    try {
        co_await Api::sync();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success and on failure alike, because the handler above stores the exception
    // instead of letting it leave; it is thrown again only after the pages were told to reload.
    LoadState::renewAll();
    if (failure)
        std::rethrow_exception(failure);
}
