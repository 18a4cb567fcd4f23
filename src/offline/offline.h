#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "json_util.h"

// Keeps the program usable while the server cannot be reached: whether it is
// reachable, the response cache and the change queue over the local
// database, temporary ids for records made offline, and the replay of the
// queue in order once the server answers again. Static members; the one
// instance only carries the observable values' signals.
class QQmlEngine;
class QJSEngine;

class Offline : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)

public:
    static Offline *instance();
    // The QML singleton is the one instance.
    static Offline *create(QQmlEngine *, QJSEngine *);

    static bool online();
    static int pending();
    static bool syncing();

    // Start-up: opens the database, moves older preference data into it,
    // counts the queue and follows the network monitor. A failure to open
    // the database reaches the caller.
    static QCoro::Task<> init();
    static void mark(bool reachable);
    static QCoro::Task<> cache(QString path, json::value value);
    static QCoro::Task<std::optional<json::value>> readCache(QString path);
    // The same entries as JSON text in UTF-8, for answers read without
    // decoding them whole (Api::getText); written as given, without a copy.
    static QCoro::Task<> cacheText(QString path, QByteArray utf8);
    static QCoro::Task<std::optional<QByteArray>> readCacheText(QString path);
    static QCoro::Task<> enqueue(json::object change);
    static QString newTmpId();
    static QCoro::Task<> drain();

    using Hook = std::function<QCoro::Task<>()>;
    static void setSyncHook(Hook hook);
    static bool hasSyncHook();

    // Replaces the learned temporary ids in a path and a body.
    static QString rewritePath(QString path, const QList<QPair<QString, json::value>> &learned);
    static json::value rewriteBody(const json::value &body, const QList<QPair<QString, json::value>> &learned);

    static void resetForTesting();

Q_SIGNALS:
    void onlineChanged(bool online);
    void pendingChanged(int pending);
    void syncingChanged(bool syncing);
    // The server refused a queued change during a replay; it was removed.
    void changeRejected(const QString &method, const QString &path, const QString &message);

private:
    // Private, so that QML takes the one instance through create().
    Offline() = default;
    static QCoro::Task<> migrateFromPrefs();
    static QCoro::Task<> refreshPending();
    static QCoro::Task<> drainQueue();
    static void setOnline(bool v);
    static void setSyncing(bool v);
    static void setPending(int v);
    static void startReplay();
};
