#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Sealing of what the program keeps on the disk for the current
// operating-system user: the session token, and everything the local
// database holds about the business (cached answers, queued and refused
// changes, the offline sign-in data). One random 32-byte data key of the
// user seals every value with an authenticated secret box. The key itself is
// kept by the system where it can be:
//   Windows: a file of the data folder holding the key protected by the
//            user's data protection (DPAPI);
//   Linux:   the Secret Service (the desktop's keyring), when one answers;
//            otherwise a file of the data folder that only this user may read.
//
// A sealed value is stored as text that begins with a marker, so that the
// reader can tell it from plain JSON text (which never begins with a letter
// followed by a colon): "vrp1:" and the sealed bytes in base64. Large values
// (cached answers) are sealed in place as bytes after "vrb1:", without a
// second copy of the text, in chunks of sealedChunkSize that are sealed and
// opened on several processors at once.
namespace SecretStore {

inline constexpr QLatin1StringView marker {"vrp1:"};
inline constexpr QLatin1StringView bytesMarker {"vrb1:"};
inline constexpr qsizetype sealedChunkSize = 256 * 1024;

// Where the data key lives.
enum class KeyHome {
    None,          // no key at hand this run (see open())
    SecretService, // the desktop's Secret Service
    KeyFile,       // the user-only key file of the data folder
    Windows,       // the key file protected by Windows' user data protection
};

// Finds the data key where the system keeps it, or makes one: moves the key
// of an older version's key file into the Secret Service when one answers
// (and removes the file), waits for the Secret Service at most
// serviceWait(), and writes one line to the log saying where the key is.
// Later calls answer at once. It may wait on the system: call it once at
// start-up away from the window's thread; every use below opens the key
// itself if nobody did (tests, tools).
//
// Answers KeyHome::None when the key lives in the Secret Service (it held the
// key before) and that does not answer now, or no key can be made: then
// nothing is sealed, opened or overwritten in this run.
KeyHome open();
bool hasKey();
KeyHome keyHome();

// Safe to call from any thread. protect() and seal() throw AppError when
// there is no key.
QString protect(const QByteArray &plain);
// The plain bytes, or nothing when the text is not sealed by us or can no
// longer be opened (another key, a damaged value).
std::optional<QByteArray> unprotect(const QString &stored);
inline bool isProtected(const QString &stored) { return stored.startsWith(marker); }

// The bytes sealed in place: "vrb1:" and the sealed bytes.
QByteArray seal(QByteArray plain);
// A value kept by seal() (or protect()) opened in place; nothing when it no
// longer opens. Bytes that carry neither marker are not ours: nothing.
std::optional<QByteArray> unseal(QByteArray stored);
// Whether bytes carry either marker.
bool isSealed(const QByteArray &stored);

// A name that stands for the text under the data key (a keyed hash,
// "vrk1:" and base64): the same text always gives the same name, and the
// name tells nothing of the text. Throws AppError when there is no key.
QString keyedName(const QString &text);
inline constexpr QLatin1StringView keyedNameMarker {"vrk1:"};

// Where the key file lives (the fallback on Linux; the protected key on
// Windows).
QString keyFilePath();

// What the user is told of the key, once per event.
enum class KeyProblem {
    FileKeptAside, // a key file that could not be read was kept aside (keptAs) and a new key made
    KeyGone,       // the Secret Service no longer holds the key it held: a new key was made
    StoreSilent,   // the Secret Service that holds the key did not answer: nothing opens this run
};
struct KeyNotice
{
    KeyProblem problem;
    QString keptAs; // FileKeptAside: the key file's new name (its full path)
};
// It may be called on any thread; what happened before a listener was set
// is handed to it when it is set.
using KeyNoticeListener = std::function<void(const KeyNotice &)>;
void setKeyNoticeListener(KeyNoticeListener listener);
void reportKeyNotice(const KeyNotice &notice);

// How long open() waits for the Secret Service (a D-Bus activation can take
// 25 seconds to give up).
std::chrono::milliseconds serviceWait();
void setServiceWaitForTesting(std::chrono::milliseconds wait);

// Forgets the key held in memory, so that the next use finds it again (tests).
void forgetKeyForTesting();

} // namespace SecretStore
