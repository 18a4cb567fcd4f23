// The sealing shared by every system: the data key held in memory, the
// secret box, the keyed names and the notices about the key.
#include "secret_store.h"
#include "errors.h"
#include "secret_store_system.h"

#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <memory>
#include <sodium.h>

Q_LOGGING_CATEGORY(lcKeys, "varnel.keys", QtInfoMsg)

namespace {

using namespace std::chrono_literals;

struct KeyState
{
    bool opened = false;
    QString forFile; // the key file the key was found for (tests move the data folder)
    QByteArray key;
    QByteArray nameKey; // the key of keyedName(), derived from the data key
    SecretStore::KeyHome home = SecretStore::KeyHome::None;
};

QMutex keyMutex;
KeyState keys;
std::atomic<qint64> serviceWaitMs {3000};

// Bytes sealed in place ("vrb1:") are sealed in chunks, so that a large
// cached answer opens on several processors at once: after the marker a
// random nonce prefix, the number of chunks and each chunk's MAC, then the
// sealed text. Chunk i's nonce is the prefix, i and the count: a chunk moved,
// left out or added opens nothing.
constexpr qsizetype chunkSize = SecretStore::sealedChunkSize;
constexpr qsizetype noncePrefixSize = crypto_secretbox_NONCEBYTES - 8;

quint32 chunksOf(qsizetype n) { return quint32(std::max<qsizetype>(1, (n + chunkSize - 1) / chunkSize)); }

qsizetype bytesHeaderSize(quint32 count)
{
    return SecretStore::bytesMarker.size() + noncePrefixSize + 4 + qsizetype(count) * crypto_secretbox_MACBYTES;
}

void writeLe32(unsigned char *at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (unsigned char)(v >> (8 * i));
}

quint32 readLe32(const unsigned char *at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(at[i]) << (8 * i);
    return v;
}

void chunkNonce(unsigned char *nonce, const unsigned char *prefix, quint32 i, quint32 count)
{
    std::memcpy(nonce, prefix, size_t(noncePrefixSize));
    writeLe32(nonce + noncePrefixSize, i);
    writeLe32(nonce + noncePrefixSize + 4, count);
}

// Runs fn for chunks 0 .. count-1, on this thread and on threads of the pool
// that are free: this thread takes chunks too, so it never waits for a pool
// that is busy, only for chunks already begun. True when fn answered true for
// every chunk.
bool forEachChunk(quint32 count, const std::function<bool(quint32)> &fn)
{
    if (count == 1)
        return fn(0);
    struct Shared
    {
        std::function<bool(quint32)> fn;
        quint32 count = 0;
        std::atomic<quint32> next {0};
        std::atomic<bool> ok {true};
        QMutex mutex;
        QWaitCondition finished;
        quint32 done = 0; // under mutex
    };
    const auto shared = std::make_shared<Shared>();
    shared->fn = fn;
    shared->count = count;
    // Takes chunks until none is left. fn is called only for a chunk taken
    // before the last one is done, while the caller still waits.
    const auto work = [](Shared &s) {
        for (quint32 i; (i = s.next.fetch_add(1)) < s.count;) {
            if (!s.fn(i))
                s.ok = false;
            QMutexLocker lock(&s.mutex);
            if (++s.done == s.count)
                s.finished.wakeAll();
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min<int>(int(count) - 1, std::max(0, pool->maxThreadCount() - 1));
    for (int h = 0; h < std::min(helpers, 3); ++h)
        pool->start([shared, work] { work(*shared); });
    work(*shared);
    QMutexLocker lock(&shared->mutex);
    while (shared->done < count)
        shared->finished.wait(&shared->mutex);
    return shared->ok;
}

// Under keyMutex: the state for the current data folder, found now if it was not.
const KeyState &openLocked(std::vector<SecretStore::KeyNotice> &notices)
{
    const QString file = SecretStore::keyFilePath();
    if (keys.opened && keys.forFile == file)
        return keys;
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));
    if (!keys.key.isEmpty())
        sodium_memzero(keys.key.data(), size_t(keys.key.size()));
    keys = KeyState();
    SecretStore::System::FoundKey found = SecretStore::System::findKey(notices);
    keys.opened = true;
    keys.forFile = file;
    keys.home = found.home;
    if (found.key.size() == crypto_secretbox_KEYBYTES) {
        keys.key = found.key;
        keys.nameKey = QByteArray(crypto_generichash_KEYBYTES, Qt::Uninitialized);
        crypto_kdf_derive_from_key(reinterpret_cast<unsigned char *>(keys.nameKey.data()), size_t(keys.nameKey.size()),
            1, "vrnames1", reinterpret_cast<const unsigned char *>(keys.key.constData()));
    } else {
        keys.home = SecretStore::KeyHome::None;
    }
    return keys;
}

// The key (empty when there is none), opened on first use.
QByteArray currentKey(bool names = false)
{
    std::vector<SecretStore::KeyNotice> notices;
    QByteArray key;
    {
        QMutexLocker lock(&keyMutex);
        const KeyState &k = openLocked(notices);
        key = names ? k.nameKey : k.key;
    }
    for (const SecretStore::KeyNotice &n : notices)
        SecretStore::reportKeyNotice(n);
    return key;
}

QByteArray requiredKey(bool names = false)
{
    QByteArray key = currentKey(names);
    if (key.isEmpty())
        throw AppError(QStringLiteral("The data key is not at hand"));
    return key;
}

const unsigned char *bytes(const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); }
unsigned char *bytes(QByteArray &b) { return reinterpret_cast<unsigned char *>(b.data()); }

// The notices told before a listener was there, and the listener.
QMutex noticeMutex;
SecretStore::KeyNoticeListener listener;
std::vector<SecretStore::KeyNotice> undelivered;

} // namespace

namespace SecretStore {

KeyHome open()
{
    currentKey();
    QMutexLocker lock(&keyMutex);
    return keys.home;
}

bool hasKey() { return open() != KeyHome::None; }

KeyHome keyHome() { return open(); }

QString keyFilePath()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/data.key");
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secret.key");
#endif
}

void forgetKeyForTesting()
{
    QMutexLocker lock(&keyMutex);
    if (!keys.key.isEmpty())
        sodium_memzero(keys.key.data(), size_t(keys.key.size()));
    keys = KeyState();
}

std::chrono::milliseconds serviceWait() { return std::chrono::milliseconds(serviceWaitMs.load()); }

void setServiceWaitForTesting(std::chrono::milliseconds wait) { serviceWaitMs = wait.count(); }

QString protect(const QByteArray &plain)
{
    const QByteArray key = requiredKey();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    unsigned char *nonce = bytes(out);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytes(plain), size_t(plain.size()), nonce, bytes(key));
    return QString(marker) + QString::fromLatin1(out.toBase64());
}

std::optional<QByteArray> unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    QByteArray key;
    try {
        key = currentKey();
    } catch (...) {
        return std::nullopt;
    }
    if (!key.isEmpty() && raw.size() >= qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        const unsigned char *nonce = bytes(raw);
        QByteArray plain(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
        if (crypto_secretbox_open_easy(bytes(plain), nonce + crypto_secretbox_NONCEBYTES,
                size_t(raw.size()) - crypto_secretbox_NONCEBYTES, nonce, bytes(key))
            == 0)
            return plain;
    }
    return System::openOlder(raw);
}

QByteArray seal(QByteArray plain)
{
    const QByteArray key = requiredKey();
    const qsizetype n = plain.size();
    const quint32 count = chunksOf(n);
    const qsizetype header = bytesHeaderSize(count);
    // The text moves up by the header's size and is sealed where it lies,
    // chunk by chunk, each chunk's MAC in the header.
    plain.resize(header + n);
    char *at = plain.data();
    std::memmove(at + header, at, size_t(n));
    std::memcpy(at, bytesMarker.data(), size_t(bytesMarker.size()));
    auto *prefix = reinterpret_cast<unsigned char *>(at + bytesMarker.size());
    randombytes_buf(prefix, noncePrefixSize);
    writeLe32(prefix + noncePrefixSize, count);
    auto *macs = prefix + noncePrefixSize + 4;
    auto *text = reinterpret_cast<unsigned char *>(at + header);
    forEachChunk(count, [&](quint32 i) {
        unsigned char nonce[crypto_secretbox_NONCEBYTES];
        chunkNonce(nonce, prefix, i, count);
        const qsizetype from = qsizetype(i) * chunkSize;
        crypto_secretbox_detached(text + from, macs + size_t(i) * crypto_secretbox_MACBYTES, text + from,
            size_t(std::min<qsizetype>(chunkSize, n - from)), nonce, bytes(key));
        return true;
    });
    return plain;
}

bool isSealed(const QByteArray &stored)
{
    return stored.startsWith(QByteArrayView(bytesMarker.data(), bytesMarker.size()))
        || stored.startsWith(QByteArrayView(marker.data(), marker.size()));
}

std::optional<QByteArray> unseal(QByteArray stored)
{
    if (stored.startsWith(QByteArrayView(marker.data(), marker.size())))
        return unprotect(QString::fromLatin1(stored));
    if (!stored.startsWith(QByteArrayView(bytesMarker.data(), bytesMarker.size()))
        || stored.size() < bytesHeaderSize(1))
        return std::nullopt;
    char *at = stored.data();
    const auto *prefix = reinterpret_cast<const unsigned char *>(at + bytesMarker.size());
    const quint32 count = readLe32(prefix + noncePrefixSize);
    // The count is bound into every chunk's nonce: one that does not fit the
    // length (chunks cut off or added) opens nothing.
    if (count < 1 || count > quint32((stored.size() - bytesHeaderSize(1)) / crypto_secretbox_MACBYTES + 1))
        return std::nullopt;
    const qsizetype header = bytesHeaderSize(count);
    if (stored.size() < header || chunksOf(stored.size() - header) != count)
        return std::nullopt;
    QByteArray key;
    try {
        key = currentKey();
    } catch (...) {
        return std::nullopt;
    }
    if (key.isEmpty())
        return std::nullopt;
    const qsizetype n = stored.size() - header;
    const auto *macs = prefix + noncePrefixSize + 4;
    auto *text = reinterpret_cast<unsigned char *>(at + header);
    const bool opened = forEachChunk(count, [&](quint32 i) {
        unsigned char nonce[crypto_secretbox_NONCEBYTES];
        chunkNonce(nonce, prefix, i, count);
        const qsizetype from = qsizetype(i) * chunkSize;
        return crypto_secretbox_open_detached(text + from, text + from, macs + size_t(i) * crypto_secretbox_MACBYTES,
                   size_t(std::min<qsizetype>(chunkSize, n - from)), nonce, bytes(key))
            == 0;
    });
    if (!opened)
        return std::nullopt;
    stored.remove(0, header);
    return stored;
}

QString keyedName(const QString &text)
{
    const QByteArray key = requiredKey(true);
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(24, Qt::Uninitialized);
    crypto_generichash(bytes(out), size_t(out.size()), bytes(utf8), size_t(utf8.size()), bytes(key), size_t(key.size()));
    return QString(keyedNameMarker)
        + QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void setKeyNoticeListener(KeyNoticeListener l)
{
    std::vector<KeyNotice> earlier;
    {
        QMutexLocker lock(&noticeMutex);
        listener = l;
        if (listener)
            earlier.swap(undelivered);
    }
    for (const KeyNotice &n : earlier)
        l(n);
}

void reportKeyNotice(const KeyNotice &notice)
{
    KeyNoticeListener l;
    {
        QMutexLocker lock(&noticeMutex);
        if (!listener) {
            undelivered.push_back(notice);
            return;
        }
        l = listener;
    }
    l(notice);
}

} // namespace SecretStore

namespace SecretStore::System {

QByteArray newKey()
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

} // namespace SecretStore::System
