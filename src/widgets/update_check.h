#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

#include "json_util.h"

class QObject;

// The check for a newer installer: a small JSON manifest on the update server
// (its address is a setting of the installation) names the version offered,
// the installer's link, release notes and whether the update is mandatory.
// The program downloads and runs nothing itself; the link goes to the browser.

// True when `version` is newer than the running one: its first three
// dot-separated pieces, each read from its digits alone (0 when missing or
// empty), compared in order with those of the running version; further
// pieces are ignored.
bool isNewerVersion(const QString &version, const QString &running = QStringLiteral(VARNEL_VERSION));

// The manifest as the update server answers it, or nothing: only the status
// 200 counts, its bytes are read as UTF-8 JSON and must hold an object. Any
// failure (no connection, the time-out, a transport error, a decoding error)
// gives nothing. Sent without the request layer's headers.
QCoro::Task<std::optional<json::object>> fetchUpdateManifest();
// The manifest when it announces a newer version, else nothing; never throws.
QCoro::Task<std::optional<json::object>> checkForUpdate();
// The check on request: the update dialog when a newer version exists, else
// (also when the manifest cannot be fetched) the message that this version is
// current; nothing when the owner has gone meanwhile or is not shown.
QCoro::Task<> manualCheckForUpdate(QObject *owner);
// The check after the home frame's first frame: the dialog only when a newer
// version exists and the owner is still shown; nothing else, ever.
QCoro::Task<> automaticCheckForUpdate(QObject *owner);
// Opens the update dialog for its owner (see runPopup); does not wait for it.
void showUpdateDialog(QObject *owner, const json::object &manifest);
// The installer's link goes to the system only when it is https, or http to
// this computer; answers whether it was handed over.
bool openInstallerLink(const QString &link);

namespace UpdateCheck {
constexpr std::chrono::milliseconds defaultTimeout {8000};
// The whole wait for the manifest; tests shorten it.
std::chrono::milliseconds timeout();
void setTimeoutForTesting(std::chrono::milliseconds t);
// Larger manifests are refused (read as none).
constexpr qint64 maxManifestBytes = 1 << 20;
QString manifestUrl();
// The installation's installer link, used when the manifest names none.
QString defaultInstallerUrl();
QString currentVersionMessage();
} // namespace UpdateCheck

// What the update dialog shows of one manifest, and its download button.
class UpdateOffer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showUpdateDialog")
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(bool hasNotes READ hasNotes CONSTANT)
    Q_PROPERTY(bool mandatory READ mandatory CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)

public:
    explicit UpdateOffer(const json::object &manifest, QObject *parent = nullptr);

    QString version() const { return m_version; }
    // "Versiya 2.5.0 hazırdır.  (Cari: v2.4.0)"
    QString message() const;
    QString notes() const { return m_notes; }
    bool hasNotes() const { return !m_notes.trimmed().isEmpty(); }
    bool mandatory() const { return m_mandatory; }
    QString url() const { return m_url; }

    // "Yüklə": hands the installer link to the browser (when it may go).
    Q_INVOKABLE void download() const;

private:
    QString m_version;
    QString m_notes;
    bool m_mandatory = false;
    QString m_url;
};
