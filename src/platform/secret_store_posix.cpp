#include "secret_store.h"
#include "errors.h"
#include "private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>
#include <sys/stat.h>

namespace {

QMutex keyMutex;
QByteArray cachedKey;
QString cachedKeyPath;

// Moves an unreadable key file out of the way under a name of its own, so
// that whoever can still open it (a backup restored, permissions repaired)
// keeps what it protected. Answers the new name.
QString keepAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw AppError(QStringLiteral("The key file %1 cannot be read and could not be kept aside").arg(path));
    return target;
}

QByteArray loadOrCreateKey()
{
    QMutexLocker lock(&keyMutex);
    const QString path = SecretStore::keyFilePath();
    if (!cachedKey.isEmpty() && cachedKeyPath == path)
        return cachedKey;
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));

    QString keptAs;
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        QFile f(path);
        const bool opened = f.open(QIODevice::ReadOnly);
        const QByteArray key = opened ? f.read(crypto_secretbox_KEYBYTES + 1) : QByteArray();
        f.close();
        if (opened && key.size() == crypto_secretbox_KEYBYTES) {
            cachedKey = key;
            cachedKeyPath = path;
            return key;
        }
        // A key file that is there but cannot be used is not overwritten.
        keptAs = keepAside(path);
    }

    // No usable key yet: make one, readable by this user only.
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    const mode_t old = ::umask(077);
    QSaveFile out(path);
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(key) == key.size() && out.commit();
    ::umask(old);
    if (!ok)
        throw AppError(QStringLiteral("Could not write the key file %1").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    cachedKey = key;
    cachedKeyPath = path;
    if (!keptAs.isEmpty()) {
        lock.unlock();
        SecretStore::reportKeySetAside(keptAs);
    }
    return key;
}

} // namespace

namespace SecretStore {

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secret.key");
}

void forgetKeyForTesting()
{
    QMutexLocker lock(&keyMutex);
    cachedKey.clear();
    cachedKeyPath.clear();
}

QString protect(const QByteArray &plain)
{
    const QByteArray key = loadOrCreateKey();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()), nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    return QString(marker) + QString::fromLatin1(out.toBase64());
}

std::optional<QByteArray> unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    if (raw.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    QByteArray key;
    try {
        key = loadOrCreateKey();
    } catch (...) {
        return std::nullopt;
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    QByteArray plain(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            size_t(raw.size()) - crypto_secretbox_NONCEBYTES, nonce,
            reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace SecretStore
