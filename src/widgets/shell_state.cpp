/*
 * Puts what Offline and Session report into the texts, the icon and the counts of the shell. The
 * getters keep no copies: a call asks the two sources again, and the constructor joins their
 * signals into changed(), which tells a listener to ask. The actions start tasks that nobody here
 * waits for: a replay of the queue followed by a reload of the pages, or a logout.
 */
#include "shell_state.h"
#include "api.h"
#include "async.h"
#include "load_state.h"
#include "offline.h"
#include "refused_changes.h"
#include "session.h"

ShellState::ShellState(QObject *parent) : QObject(parent)
{
    // One signal is enough for all these sources, since a listener reads the getters anew. A
    // getter that draws on a further source needs that source's signal connected here, or its
    // value goes stale.
    connect(Offline::instance(), &Offline::onlineChanged, this, &ShellState::changed);
    connect(Offline::instance(), &Offline::pendingChanged, this, &ShellState::changed);
    connect(Offline::instance(), &Offline::syncingChanged, this, &ShellState::changed);
    connect(Offline::instance(), &Offline::othersPendingChanged, this, &ShellState::changed);
    connect(Offline::instance(), &Offline::refusedChanged, this, &ShellState::changed);
    connect(Session::notifier(), &SessionSignals::rejectedChanged, this, &ShellState::changed);
}

bool ShellState::sessionRejected() const { return Session::rejected(); }

QString ShellState::sessionText() const
{
    if (!sessionRejected())
        return {};
    QString text = QStringLiteral("Server bu girişi artıq tanımır. Davam etmək üçün yenidən daxil olun.");
    if (pending() > 0)
        text += QStringLiteral(" Gözləyən %1 əməliyyat saxlanılır və girişdən sonra göndəriləcək.").arg(pending());
    return text;
}

void ShellState::signInAgain() { fireAndForget(Api::logout()); }

int ShellState::refused() const { return Offline::refused(); }

QString ShellState::refusedText() const { return RefusedChangesState::countText(refused()); }

QString ShellState::bannerIcon() const
{
    // The order ranks the causes: a rejected session hides being offline, which hides refused
    // changes. Online with 2 pending and 1 refused the icon is still cloud_sync; once pending is 0
    // it becomes sync_problem.
    if (sessionRejected())
        return QStringLiteral("lock");
    if (!online())
        return QStringLiteral("cloud_off");
    if (pending() == 0 && refused() > 0)
        return QStringLiteral("sync_problem");
    return QStringLiteral("cloud_sync");
}

void ShellState::showRefused(QQuickItem *context) { RefusedChangesState::show(context); }

bool ShellState::online() const { return Offline::online(); }
int ShellState::pending() const { return Offline::pending(); }
int ShellState::othersPending() const { return Offline::othersPending(); }
bool ShellState::syncing() const { return Offline::syncing(); }

QString ShellState::bannerText() const
{
    const QString n = QString::number(pending());
    // The session's notice counts them then.
    if (online() && sessionRejected())
        return {};
    // Online with nothing pending there is no text, while offline there is one even at 0.
    if (online())
        return pending() > 0 ? n + QStringLiteral(" əməliyyat sinxron olunur…") : QString();
    if (pending() == 0)
        return QStringLiteral("Oflayn rejim — internet yoxdur");
    return QStringLiteral("Oflayn rejim · ") + n
        + QStringLiteral(" əməliyyat gözləyir (internet gələndə sinxron olunacaq)");
}

QString ShellState::othersText() const
{
    if (othersPending() <= 0)
        return {};
    return QStringLiteral("Başqa istifadəçinin ") + QString::number(othersPending())
        + QStringLiteral(" əməliyyatı gözləyir (o yenidən daxil olanda göndəriləcək)");
}

void ShellState::sync() { fireAndForget(syncAndRenew()); }

QCoro::Task<> ShellState::syncAndRenew()
{
    // The queue first, so that the pages read what it sent; then every page
    // reads again what it shows (the one in sight at once), whatever the
    // replay did.
    std::exception_ptr failure;
    try {
        co_await Api::sync();
    } catch (...) {
        // Kept rather than thrown on at once, so that renewAll() runs after a failed replay too;
        // whoever awaits this task still gets the exception afterwards.
        failure = std::current_exception();
    }
    LoadState::renewAll();
    if (failure)
        std::rethrow_exception(failure);
}
