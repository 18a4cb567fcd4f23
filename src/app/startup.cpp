#include "startup.h"
#include "api.h"
#include "async.h"
#include "errors.h"
#include "offline.h"
#include "theme.h"

#include <QQmlEngine>

Startup *Startup::instance()
{
    static Startup *s = new Startup;
    return s;
}

Startup *Startup::create(QQmlEngine *, QJSEngine *)
{
    Startup *s = instance();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

QCoro::Task<> Startup::run(std::function<void()> showWindow)
{
    // The session from the preference store.
    Api::loadToken();

    // The local database, the older preference data, the queue count and the
    // network state. Without a database the program still runs: no cache, no
    // queue, no offline sign-in.
    try {
        co_await Offline::init();
    } catch (...) {
        instance()->m_problem = QStringLiteral("Lokal verilənlər bazası açılmadı: %1\nProqram oflayn keş, "
                                               "növbə və oflayn giriş olmadan işləyir.")
                                    .arg(currentErrorText().remove(0, QStringLiteral("Exception: ").size()));
    }

    // From now on a reconnection or the first answer after an outage replays the queue.
    Offline::setSyncHook([] { return Api::sync(); });
    Api::loadModules();
    co_await appTheme().load();

    if (Api::token()) {
        fireAndForget(Api::refreshMe());
        fireAndForget(Offline::drain());
    }
    showWindow();
}
