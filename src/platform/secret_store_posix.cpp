// Where the data key lives elsewhere than Windows: the Secret Service when
// one answers, otherwise the user-only key file secret.key of the data folder.
#include "errors.h"
#include "private_files.h"
#include "keyring.h"
#include "secret_store_system.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The preference that remembers where the key was last found, so that a
// Secret Service that does not answer one day is not taken for one that
// never held the key (a new key then would leave the data unreadable).
const QString homeKey = QStringLiteral("data_key_home");
const QString inService = QStringLiteral("secret-service");
const QString inFile = QStringLiteral("file");

// How long the system's own prompt to unlock the keyring may wait for the user.
constexpr auto unlockWait = 120s;

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")); }

// Moves a key file that is not used out of the way under a name of its own,
// so that whoever can still use it (a backup restored, permissions repaired)
// keeps what it sealed. Answers the new name.
QString keepAside(const QString &path)
{
    const QString at = stamp();
    QString target = path + QStringLiteral(".unreadable-") + at;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + at + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw AppError(QStringLiteral("The key file %1 cannot be read and could not be kept aside").arg(path));
    return target;
}

struct FileKey
{
    bool there = false;
    QByteArray key; // empty when the file is there but holds no key
};

FileKey readKeyFile(const QString &path)
{
    FileKey out;
    const QFileInfo existing(path);
    if (!existing.exists() && !existing.isSymLink())
        return out;
    out.there = true;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == crypto_secretbox_KEYBYTES)
            out.key = key;
    }
    return out;
}

void writeKeyFile(const QString &path, const QByteArray &key)
{
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    const mode_t old = ::umask(077);
    QSaveFile out(path);
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(key) == key.size() && out.commit();
    ::umask(old);
    if (!ok)
        throw AppError(QStringLiteral("Could not write the key file %1").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The key file goes once the Secret Service holds its key: overwritten
// first, so that its blocks do not keep the key on the disk.
void removeKeyFile(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        const QByteArray zeros(f.size(), '\0');
        f.write(zeros);
        f.flush();
        ::fsync(f.handle());
        f.close();
    }
    if (!QFile::remove(path))
        qCWarning(lcKeys) << "the key file" << path << "could not be removed";
}

void remember(const QString &home)
{
    QSettings prefs;
    if (prefs.value(homeKey).toString() != home) {
        prefs.setValue(homeKey, home);
        prefs.sync();
    }
}

} // namespace

namespace SecretStore::System {

FoundKey findKey(std::vector<KeyNotice> &notices)
{
    const QString path = keyFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    const auto now = std::chrono::steady_clock::now();
    const Keyring::Deadline by = now + serviceWait();
    const Keyring::Deadline unlockBy = now + std::max<std::chrono::milliseconds>(serviceWait(), unlockWait);
    const bool heldByService = QSettings().value(homeKey).toString() == inService;

    FileKey file = readKeyFile(path);
    if (file.there && file.key.isEmpty()) {
        // A key file that is there but cannot be used is not overwritten.
        notices.push_back({KeyProblem::FileKeptAside, keepAside(path)});
        file = FileKey();
    }

    Keyring::Answer answer = Keyring::find(folder, by, unlockBy);
    if (answer.kind == Keyring::Answer::Found) {
        if (file.there) {
            if (file.key == answer.key)
                removeKeyFile(path); // moved in by an earlier start that could not remove it
            else
                notices.push_back({KeyProblem::FileKeptAside, keepAside(path)});
        }
        remember(inService);
        qCInfo(lcKeys) << "the data key is kept in the Secret Service";
        return {answer.key, KeyHome::SecretService};
    }

    if (answer.kind == Keyring::Answer::Missing || answer.kind == Keyring::Answer::Unusable) {
        QString why;
        if (answer.kind == Keyring::Answer::Unusable) {
            // Kept under another name in the keyring, never overwritten.
            if (!Keyring::setAside(folder, stamp(), by, why)) {
                qCWarning(lcKeys) << "the Secret Service holds no usable data key, and it could not be set aside:" << why;
                notices.push_back({KeyProblem::StoreSilent, {}});
                return {};
            }
        }
        const bool moving = !file.key.isEmpty();
        if (!moving && (heldByService || answer.kind == Keyring::Answer::Unusable))
            notices.push_back({KeyProblem::KeyGone, {}});
        const QByteArray key = moving ? file.key : newKey();
        if (Keyring::store(folder, key, by, why)) {
            // Read back before the file goes: the sealed token must not be lost.
            const Keyring::Answer back = Keyring::find(folder, by, by);
            if (back.kind == Keyring::Answer::Found && back.key == key) {
                if (moving)
                    removeKeyFile(path);
                remember(inService);
                qCInfo(lcKeys).noquote() << (moving ? "the data key was moved from the key file into the Secret Service"
                                                    : "the data key is kept in the Secret Service");
                return {key, KeyHome::SecretService};
            }
            why = back.why.isEmpty() ? QStringLiteral("the key stored could not be read back") : back.why;
        }
        if (!moving)
            writeKeyFile(path, key);
        remember(inFile);
        qCInfo(lcKeys).noquote() << "the data key is kept in the key file" << path
                                 << "(the Secret Service did not take it:" << why + QLatin1Char(')');
        return {key, KeyHome::KeyFile};
    }

    // No Secret Service answered.
    if (!file.key.isEmpty()) {
        remember(inFile);
        qCInfo(lcKeys).noquote() << "the data key is kept in the key file" << path
                                 << "(no Secret Service answered:" << answer.why + QLatin1Char(')');
        return {file.key, KeyHome::KeyFile};
    }
    if (heldByService) {
        qCWarning(lcKeys).noquote() << "the data key is kept in the Secret Service, which did not answer:" << answer.why
                                    << "- nothing sealed is opened in this run";
        notices.push_back({KeyProblem::StoreSilent, {}});
        return {};
    }
    const QByteArray key = newKey();
    writeKeyFile(path, key);
    remember(inFile);
    qCInfo(lcKeys).noquote() << "the data key is kept in the key file" << path
                             << "(no Secret Service answered:" << answer.why + QLatin1Char(')');
    return {key, KeyHome::KeyFile};
}

std::optional<QByteArray> openOlder(const QByteArray &) { return std::nullopt; }

} // namespace SecretStore::System
