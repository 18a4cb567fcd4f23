#include "startup.h"
#include "api.h"
#include "async.h"
#include "errors.h"
#include "installation.h"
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

QCoro::Task<> Startup::run(std::function<void()> showWindow, std::function<void()> prepareWindow)
{
    QStringList problems;
    // Settings of the installation that were refused: the program goes on
    // with its built-in values and says so, rather than talk in silence to a
    // server other than the one the installer meant.
    if (const QStringList refused = Installation::settings().problems; !refused.isEmpty())
        problems << QStringLiteral("Quraşdırma ayarları qəbul edilmədi:\n") + refused.join(QLatin1Char('\n'))
                + QStringLiteral("\nOnların yerinə proqramın öz standart dəyərləri işlədilir.");

    // The session from the preference store.
    Api::loadToken();

    // The local database, the older preference data, the queue count and the
    // network state. Without a database the program still runs: no cache, no
    // queue, no offline sign-in. While the worker opens the file, this thread
    // prepares the window it will show at the end.
    auto opening = Offline::init();
    if (prepareWindow)
        prepareWindow();
    try {
        co_await opening;
    } catch (...) {
        problems << QStringLiteral("Lokal verilənlər bazası açılmadı: %1\nProqram oflayn keş, "
                                   "növbə və oflayn giriş olmadan işləyir.")
                        .arg(currentErrorText().remove(0, QStringLiteral("Exception: ").size()));
    }
    instance()->m_problem = problems.join(QStringLiteral("\n\n"));

    // From now on a reconnection or the first answer after an outage replays the queue.
    Offline::setSyncHook([] { return Api::sync(); });
    // A change the server refused during a replay has left the queue: say so.
    static bool told = false;
    if (!told) {
        told = true;
        QObject::connect(Offline::instance(), &Offline::changeRejected, instance(),
            [](const QString &, const QString &, const QString &message) { toast(message, true); });
    }
    Api::loadModules();
    co_await appTheme().load();

    if (Api::token()) {
        fireAndForget(Api::refreshMe());
        fireAndForget(Offline::drain());
    }
    showWindow();
}
