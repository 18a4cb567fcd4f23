// Where the data key lives on Windows: the file data.key of the data folder,
// holding the key protected by the user's data protection (DPAPI), which
// only this Windows account can open.
#include "errors.h"
#include "private_files.h"
#include "secret_store_system.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <windows.h>
#include <dpapi.h>

namespace {

std::optional<QByteArray> unprotectBlob(const QByteArray &blob)
{
    // DATA_BLOB takes a writable pointer, so a copy is used and the caller's bytes stay untouched.
    QByteArray raw = blob;
    DATA_BLOB in {DWORD(raw.size()), reinterpret_cast<BYTE *>(raw.data())};
    DATA_BLOB out {};
    // With UI forbidden, the call fails instead of prompting; damaged bytes end as nullopt.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    QByteArray plain(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    // This buffer holds the plain bytes: they are copied out first, then wiped, since LocalFree
    // does not promise to clear memory.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

QByteArray protectBlob(const QByteArray &plain)
{
    DATA_BLOB in {DWORD(plain.size()), reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out {};
    if (!CryptProtectData(&in, L"Varnel Rorozuv", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw AppError(QStringLiteral("The data key could not be protected"));
    const QByteArray bytes(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    LocalFree(out.pbData);
    return bytes;
}

QString keepAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // Files set aside within the same second share a stamp: the second gets the suffix -2, the
    // next -3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw AppError(QStringLiteral("The key file %1 cannot be read and could not be kept aside").arg(path));
    return target;
}

} // namespace

namespace SecretStore::System {

// An existing file is either opened or moved away before a new key is made; if the move fails,
// keepAside throws and no new key is written.
FoundKey findKey(std::vector<KeyNotice> &notices)
{
    const QString path = keyFilePath();
    if (QFileInfo::exists(path)) {
        QFile f(path);
        std::optional<QByteArray> key;
        if (f.open(QIODevice::ReadOnly))
            key = unprotectBlob(f.readAll());
        // Closed before keepAside may rename it, as Windows refuses to rename a file held open
        // without delete sharing.
        f.close();
        // A blob that opens but does not hold exactly 32 bytes is treated like one that does not
        // open.
        if (key && key->size() == 32) {
            qCInfo(lcKeys) << "the data key is protected by Windows' user data protection";
            return {*key, KeyHome::Windows};
        }
        // Another account's, or damaged: kept, never overwritten.
        notices.push_back({KeyProblem::FileKeptAside, keepAside(path)});
    }
    const QByteArray key = newKey();
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    const QByteArray blob = protectBlob(key);
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write leaves
    // no partial key file under path.
    if (!out.open(QIODevice::WriteOnly) || out.write(blob) != blob.size() || !out.commit())
        throw AppError(QStringLiteral("Could not write the key file %1").arg(path));
    qCInfo(lcKeys) << "the data key is protected by Windows' user data protection";
    return {key, KeyHome::Windows};
}

// An earlier version protected each secret with the data protection itself.
std::optional<QByteArray> openOlder(const QByteArray &raw) { return unprotectBlob(raw); }

} // namespace SecretStore::System
