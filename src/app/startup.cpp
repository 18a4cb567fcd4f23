#include "startup.h"
#include "api.h"
#include "async.h"
#include "background.h"
#include "db.h"
#include "errors.h"
#include "installation.h"
#include "offline.h"
#include "print_helper.h"
#include "theme.h"
#include "secret_store.h"
#include "startup_notice.h"
#include "refused_changes.h"
#include "session.h"
#include "permissions.h"

#include <QDir>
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
    // What went wrong in the steps below, said in one dialog when the window is up.
    const auto addProblem = [](const QString &text) {
        Startup *s = instance();
        s->m_problem = s->m_problem.isEmpty() ? text : s->m_problem + QStringLiteral("\n\n") + text;
    };
    instance()->m_problem.clear();
    StartupNotice::release();
    // Settings of the installation that were refused: the program goes on
    // with its built-in values and says so, rather than talk in silence to a
    // server other than the one the installer meant.
    if (const QStringList refused = Installation::settings().problems; !refused.isEmpty())
        addProblem(QStringLiteral("Quraşdırma ayarları qəbul edilmədi:\n") + refused.join(QLatin1Char('\n'))
            + QStringLiteral("\nOnların yerinə proqramın öz standart dəyərləri işlədilir."));

    // Copies of documents handed to a viewer that the last run left behind.
    PdfFiles::removeViewerCopies();
    // What became of the data key (a key file that could not be read kept
    // aside and a new key made, a key the Secret Service no longer holds, a
    // Secret Service that does not answer): the user hears of it, in the
    // start-up problem while the window is not up yet, as a red message
    // afterwards.
    instance()->m_windowShown = false;
    SecretStore::setKeyNoticeListener([](const SecretStore::KeyNotice &notice) {
        QMetaObject::invokeMethod(instance(), [notice] {
            const QString text = Startup::keyNoticeText(notice);
            if (instance()->m_windowShown) {
                toast(text, true);
            } else {
                Startup *s = instance();
                s->m_problem = s->m_problem.isEmpty() ? text : s->m_problem + QStringLiteral("\n\n") + text;
            }
        });
    });

    // The data key, found where the system keeps it (or made) on the pool:
    // a Secret Service that D-Bus is still starting must not hold up this
    // thread. The session's token is sealed with it.
    {
        auto keying = runInBackground([] { return SecretStore::open(); });
        try {
            co_await settle(keying);
        } catch (...) {
            // No key could be made: the database says why below.
        }
    }

    // The session from the preference store.
    Session::load();

    // The local database, the older preference data, the queue count and the
    // network state. Without a database the program still runs: no cache, no
    // queue, no offline sign-in. While the worker opens the file, this thread
    // prepares the window it will show at the end.
    // How many changes waited when the queue last changed: said, should the
    // database turn out damaged (the opening writes the count anew).
    const std::optional<int> waitedBefore = Offline::waitingWhenLastChanged();
    auto opening = Offline::init();
    if (prepareWindow)
        prepareWindow();
    try {
        co_await opening;
    } catch (const DbError &e) {
        // Without the data key the notice of the key has said why.
        if (SecretStore::hasKey())
            addProblem(databaseNotOpenedText(e.words()));
    } catch (...) {
        addProblem(databaseNotOpenedText(currentErrorText().remove(0, QStringLiteral("Exception: ").size())));
    }
    if (const QString kept = Db::damagedFileKeptAs(); !kept.isEmpty()) {
        // The changes that waited in it, named where the file still reads.
        QStringList named;
        try {
            auto reading = Db::changesKeptAside(kept);
            for (const json::value &change : co_await reading)
                named.append(changeLine(change));
        } catch (...) {
            // the count alone
        }
        std::optional<int> waited = waitedBefore;
        if (waited || !named.isEmpty())
            waited = std::max(waited.value_or(0), int(named.size()));
        addProblem(damagedDatabaseText(kept, waited, named));
    }

    // From now on a reconnection or the first answer after an outage replays the queue.
    Offline::setSyncHook([] { return Api::sync(); });
    // A change the server refused during a replay has left the queue: say so.
    static bool told = false;
    if (!told) {
        told = true;
        QObject::connect(Offline::instance(), &Offline::changeRejected, instance(),
            [](const QString &, const QString &, const QString &message) { toast(message, true); });
        // A change the server took whose row stayed in the queue: it was sent, once.
        QObject::connect(Offline::instance(), &Offline::sentChangeNotRemoved, instance(), [](const QString &why) {
            toast(sentNotRemovedText(why), true);
        });
        // A queued change that could not be read has been set aside: said once, when it is found.
        QObject::connect(Offline::instance(), &Offline::changeSetAside, instance(),
            [](qint64) { toast(QStringLiteral("Bir dəyişiklik oxunmadı və göndərilmədi"), true); });
    }
    Permissions::loadModules();
    co_await appTheme().load();

    if (Session::token()) {
        fireAndForget(Api::refreshMe());
        fireAndForget(Offline::drain());
    }
    // The dialog that says so comes first: the update check waits for it.
    if (!instance()->m_problem.isEmpty())
        StartupNotice::hold();
    instance()->m_windowShown = true;
    showWindow();
}

QString Startup::databaseNotOpenedText(const QString &why)
{
    return QStringLiteral("Lokal verilənlər bazası açılmadı: %1.\nProqram oflayn keş, növbə və oflayn giriş olmadan işləyir.")
        .arg(why);
}

QString Startup::damagedDatabaseText(const QString &keptAs, std::optional<int> waited, const QStringList &named)
{
    QString text = QStringLiteral("Lokal verilənlər bazasının faylı zədələnmişdi. O, \"%1\" adı ilə saxlanıldı və "
                                  "yeni baza yaradıldı. ")
                       .arg(QDir::toNativeSeparators(keptAs));
    if (!waited) {
        text += QStringLiteral("Köhnə faylda göndərilməyi gözləyən dəyişikliklər varsa, onlar serverə göndərilmədi: "
                               "onları yenidən daxil edin.");
    } else if (*waited == 0) {
        text += QStringLiteral("Köhnə faylda göndərilməyi gözləyən dəyişiklik yox idi.");
    } else {
        text += QStringLiteral("Köhnə faylda göndərilməyi gözləyən %1 dəyişiklik serverə göndərilmədi: onları yenidən "
                               "daxil edin.")
                    .arg(*waited);
        for (const QString &line : named)
            text += QStringLiteral("\n• ") + line;
        if (named.size() < *waited)
            text += QStringLiteral("\n• %1 dəyişiklik faylda oxunmadı").arg(*waited - named.size());
    }
    return text + QStringLiteral(" Keşlənmiş məlumatlar və oflayn giriş internet olanda yenidən yığılır.");
}

QString Startup::changeLine(const json::value &change)
{
    const RefusedRow row = RefusedChangesState::describe(change);
    QStringList parts {row.title};
    for (const QString &part : {row.amount, row.subject})
        if (!part.isEmpty())
            parts.append(part);
    QString line = parts.join(QStringLiteral(" · "));
    if (!row.madeAt.isEmpty())
        line += QStringLiteral(" (") + row.madeAt.simplified() + QLatin1Char(')');
    return line;
}

void Startup::problemClosed() { StartupNotice::release(); }

QString Startup::sentNotRemovedText(const QString &why)
{
    return QStringLiteral("Dəyişiklik serverə göndərildi, amma lokal növbədən silinmədi: %1. "
                          "O, bir daha göndərilməyəcək.")
        .arg(why);
}

QString Startup::keySetAsideText(const QString &keptAs)
{
    return QStringLiteral("Məxfi açar faylı oxunmadı. Köhnə fayl \"%1\" adı ilə saxlanıldı və yeni açar yaradıldı. "
                          "Köhnə açarla qorunan məlumatlar (sessiya, oflayn giriş, keş və göndərilməyi gözləyən "
                          "dəyişikliklər) artıq açılmır: internet olanda yenidən daxil olun.")
        .arg(QDir::toNativeSeparators(keptAs));
}

QString Startup::keyNoticeText(const SecretStore::KeyNotice &notice)
{
    switch (notice.problem) {
    case SecretStore::KeyProblem::FileKeptAside:
        return keySetAsideText(notice.keptAs);
    case SecretStore::KeyProblem::KeyGone:
        return QStringLiteral("Lokal məlumatları qoruyan açar sistemin açar saxlancında (Secret Service) artıq yoxdur; "
                              "yeni açar yaradıldı. Köhnə açarla qorunan məlumatlar (sessiya, oflayn giriş, keş və "
                              "göndərilməyi gözləyən dəyişikliklər) artıq açılmır: internet olanda yenidən daxil olun.");
    case SecretStore::KeyProblem::StoreSilent:
        break;
    }
    return QStringLiteral("Lokal məlumatları qoruyan açar sistemin açar saxlancındadır (Secret Service), o isə cavab "
                          "vermədi. Lokal məlumatlar bu dəfə açılmadı və heç nə dəyişdirilmədi: proqram oflayn keş, "
                          "növbə və oflayn giriş olmadan işləyir, sessiya yalnız proqram bağlanana qədər qalır. Açar "
                          "saxlancı işə düşəndən sonra proqramı yenidən açın.");
}
