// Reports of key files kept aside, shared by every system's protection.
#include "secret_store.h"

#include <QMutex>
#include <QStringList>

namespace {
QMutex noticeMutex;
SecretStore::KeySetAsideListener listener;
// Names reported while no listener was set, oldest first, held until a listener takes them.
QStringList undelivered;
} // namespace

namespace SecretStore {

void setKeySetAsideListener(KeySetAsideListener l)
{
    QStringList earlier;
    {
        QMutexLocker lock(&noticeMutex);
        listener = l;
        if (listener)
            earlier.swap(undelivered);
    }
    // Delivered after the lock is released: QMutex is not recursive, so a listener that calls back
    // into reportKeySetAside would deadlock under it.
    for (const QString &kept : std::as_const(earlier))
        l(kept);
}

void reportKeySetAside(const QString &keptAs)
{
    KeySetAsideListener l;
    {
        QMutexLocker lock(&noticeMutex);
        if (!listener) {
            undelivered.append(keptAs);
            return;
        }
        l = listener;
    }
    l(keptAs);
}

} // namespace SecretStore
