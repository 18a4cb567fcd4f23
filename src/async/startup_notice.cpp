/*
 * Keeps one process-wide flag for an open start-up notice and lets coroutines wait in cleared()
 * until release() drops it.
 */
#include "startup_notice.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>

StartupNotice *StartupNotice::instance()
{
    static StartupNotice *n = [] {
        auto *notice = new StartupNotice;
        if (QCoreApplication::instance())
            notice->setParent(QCoreApplication::instance());
        return notice;
    }();
    return n;
}

void StartupNotice::hold() { instance()->m_held = true; }

void StartupNotice::release()
{
    // The flag is cleared before the signal, so resumed waiters see held() as false; a release
    // without a hold emits nothing.
    if (!std::exchange(instance()->m_held, false))
        return;
    Q_EMIT instance()->released();
}

bool StartupNotice::held() { return instance()->m_held; }

QCoro::Task<> StartupNotice::cleared()
{
    if (!held())
        co_return;
    co_await qCoro(instance(), &StartupNotice::released);
}
