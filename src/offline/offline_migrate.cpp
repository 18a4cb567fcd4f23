// Offline: the move of the queue and the cache an older version kept in
// the preferences into the database.

#include "offline.h"
#include "db.h"
#include "idempotency_key.h"
#include "offline_log.h"
#include "offline_state.h"

#include <QSettings>
#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

// Each entry leaves the preferences once its move has been tried, whether or not it succeeded, so
// a later start finds nothing to move again.
QCoro::Task<> Offline::migrateFromPrefs()
{
    QSettings prefs;
    const QVariant queue = prefs.value(QStringLiteral("queue"));
    if (queue.typeId() == QMetaType::QString && !queue.toString().isEmpty()) {
        try {
            const json::value list = Json::parse(queue.toString());
            if (list.is_array()) {
                for (const auto &e : list.get_array()) {
                    if (!e.is_object())
                        break;
                    QueuedChange change = QueuedChange::fromMap(e.get_object());
                    if (change.idempotencyKey.isEmpty())
                        change.idempotencyKey = IdempotencyKey::fresh();
                    // Awaited one by one, so the changes enter the queue in the order of the older
                    // list.
                    co_await Db::enqueue(std::move(change));
                }
            }
        } catch (...) {
            // what was moved before the failure stays moved
            qCDebug(lcOffline) << "the older queue could not be moved whole";
        }
        // Also done after a failure: were the list kept, the next start would queue the changes
        // already moved a second time.
        prefs.remove(QStringLiteral("queue"));
    }
    const QStringList keys = prefs.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(QLatin1String("c:")))
            continue;
        const QVariant v = prefs.value(key);
        if (v.typeId() == QMetaType::QString) {
            try {
                // The key loses its two-character prefix: "c:abc" is stored as "abc".
                co_await Db::cacheResponse(key.mid(2), v.toString());
            } catch (...) {
                qCDebug(lcOffline) << "an older cache entry could not be moved";
            }
        }
        prefs.remove(key);
    }
    // Writes the removals out now instead of leaving them to a later moment.
    prefs.sync();
}
