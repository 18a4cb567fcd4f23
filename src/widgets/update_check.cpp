/*
 * Finds out whether the update server offers a newer version and shows the offer. A check fetches
 * the manifest, compares its version with the running one and hands the manifest on only when it
 * is newer; the manual and the automatic check then open the dialog through showUpdateDialog. The
 * dialog reads an UpdateOffer made from the manifest, whose download button passes the link to
 * openInstallerLink. Owners are held in a QPointer across the waits, since they may be destroyed
 * meanwhile.
 */
#include "update_check.h"

#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <array>

#include "transport.h"
#include "async.h"
#include "installation.h"
#include "url_launcher.h"
#include "theme.h"
#include "qml_popup.h"
#include "startup_notice.h"

namespace {

// The one place the time-out is stored: timeout() reads it and setTimeoutForTesting() writes it
// through the same reference.
std::chrono::milliseconds &manifestTimeout()
{
    static std::chrono::milliseconds t = UpdateCheck::defaultTimeout;
    return t;
}

// The first three numbers of a version text; a piece keeps its digits only.
std::array<qint64, 3> versionNumbers(const QString &version)
{
    // Missing pieces stay 0, so "v2.4" gives 2, 4, 0.
    std::array<qint64, 3> n {0, 0, 0};
    const QStringList pieces = version.split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        QString digits;
        for (const QChar ch : pieces.at(i))
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                digits += ch;
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok);
        // Without digits, or with more than a qint64 holds, the conversion fails and the piece
        // counts as 0.
        n[size_t(i)] = ok ? v : 0;
    }
    return n;
}

// Any JSON value as its text: a text as it is, a number as written by a person.
QString asText(const json::value *v)
{
    if (!v || v->is_null())
        return {};
    if (v->is_string())
        return Json::str(v->get_string());
    // The shortest digits that read back as the same number, so a version given as the number 2.5
    // becomes "2.5" and compares as 2, 5, 0.
    if (v->is_double())
        return QString::number(v->get_double(), 'g', QLocale::FloatingPointShortest);
    return Json::write(*v);
}

// The manifest is taken by value because the coroutine outlives the call in showUpdateDialog,
// whose reference may point into a caller that has already ended.
QCoro::Task<> runUpdateDialog(QPointer<QObject> context, json::object manifest)
{
    if (!context)
        co_return;
    // Outlives the popup: both go from the event loop, the popup first.
    auto *offer = new UpdateOffer(manifest);
    QVariantMap props;
    props.insert(QStringLiteral("offer"), QVariant::fromValue<QObject *>(offer));
    auto popup = runPopup(context, QStringLiteral("UpdateDialog"), props);
    co_await popup;
    offer->deleteLater();
}

// Whether the owner's window still shows it (its nearest item is visible).
bool shown(const QPointer<QObject> &owner)
{
    // An owner that was destroyed has no host and counts as not shown.
    QQuickItem *host = owner ? popupHost(owner) : nullptr;
    return host && host->isVisible();
}

} // namespace

bool isNewerVersion(const QString &version, const QString &running)
{
    const auto offered = versionNumbers(version);
    const auto current = versionNumbers(running);
    // The first differing number decides, compared as a number and not as text: 2.10.0 is newer
    // than 2.9.5 because 10 > 9. Equal versions fall through to false.
    for (size_t i = 0; i < 3; ++i)
        if (offered[i] != current[i])
            return offered[i] > current[i];
    return false;
}

namespace UpdateCheck {

std::chrono::milliseconds timeout() { return manifestTimeout(); }
void setTimeoutForTesting(std::chrono::milliseconds t) { manifestTimeout() = t; }

QString manifestUrl() { return Installation::settings().updateBaseUrl + QStringLiteral("/downloads/version.json"); }

QString defaultInstallerUrl()
{
    return Installation::value(
        "installer_url", Installation::settings().updateBaseUrl + QStringLiteral("/downloads/VarnelRorozuvSetup.exe"));
}

QString currentVersionMessage()
{
    return QStringLiteral("Ən son versiyadasınız (") + Support::versionText() + QLatin1Char(')');
}

} // namespace UpdateCheck

QCoro::Task<std::optional<json::object>> fetchUpdateManifest()
{
    const QUrl url(UpdateCheck::manifestUrl());
    // Checked before anything is sent; an address that is not acceptable reads as no manifest.
    if (!Installation::acceptableServerUrl(url))
        co_return std::nullopt;
    // None of the request layer's headers: no token, no branch, no content
    // type; the whole request within the check's time, at most its size.
    Transport::Answer answer;
    try {
        // The size limit is 1 << 20, that is 1048576 bytes.
        answer = co_await Transport::fetch(url, UpdateCheck::timeout(), UpdateCheck::maxManifestBytes);
    } catch (const NetworkError &) {
        co_return std::nullopt;
    }
    if (answer.status != 200)
        co_return std::nullopt;
    // UTF-8 whatever character set the answer names.
    try {
        json::value v = Json::parse(answer.body);
        if (!v.is_object())
            co_return std::nullopt;
        co_return std::move(v.get_object());
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<json::object>> checkForUpdate()
{
    std::optional<json::object> manifest;
    // The fetch turns a NetworkError into nothing by itself; any other exception from it ends
    // here, which lets the callers await this without a handler.
    try {
        manifest = co_await fetchUpdateManifest();
    } catch (...) {
        co_return std::nullopt;
    }
    // A manifest without a version reads as 0, 0, 0, which is newer than nothing, so it is dropped
    // here.
    if (!manifest || !isNewerVersion(asText(manifest->if_contains("version"))))
        co_return std::nullopt;
    co_return manifest;
}

QCoro::Task<> manualCheckForUpdate(QObject *owner)
{
    QPointer<QObject> item(owner);
    auto check = checkForUpdate();
    const std::optional<json::object> manifest = co_await check;
    // Tested after the wait, as the window may have closed during it; from here on item is used,
    // not the raw owner pointer.
    if (!shown(item))
        co_return;
    if (manifest)
        showUpdateDialog(item, *manifest);
    else
        toast(UpdateCheck::currentVersionMessage());
}

QCoro::Task<> automaticCheckForUpdate(QObject *owner)
{
    QPointer<QObject> item(owner);
    auto check = checkForUpdate();
    const std::optional<json::object> manifest = co_await check;
    if (!manifest)
        co_return;
    // After the start-up's own message, never over it.
    co_await StartupNotice::cleared();
    // The owner is looked at after the second wait, so this one test covers both.
    if (shown(item))
        showUpdateDialog(item, *manifest);
}

void showUpdateDialog(QObject *owner, const json::object &manifest)
{
    fireAndForget(runUpdateDialog(QPointer<QObject>(owner), manifest));
}

bool openInstallerLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    // The link comes from the manifest, so it is tested again at the moment of opening. One with
    // user information, such as a name before the host, is refused even when its address is
    // acceptable.
    if (!url.isValid() || !Installation::acceptableServerUrl(url) || !url.userInfo().isEmpty())
        return false;
    return UrlLauncher::open(url);
}

UpdateOffer::UpdateOffer(const json::object &manifest, QObject *parent) : QObject(parent)
{
    m_version = asText(manifest.if_contains("version"));
    const json::value *url = manifest.if_contains("url");
    // A JSON null is treated like a missing link; asText would make it an empty text and the
    // default would not be used.
    m_url = url && !url->is_null() ? asText(url) : UpdateCheck::defaultInstallerUrl();
    m_notes = asText(manifest.if_contains("notes"));
    const json::value *mandatory = manifest.if_contains("mandatory");
    // Only the JSON value true makes an update mandatory; the text "true" or the number 1 does
    // not.
    m_mandatory = mandatory && mandatory->is_bool() && mandatory->get_bool();
}

QString UpdateOffer::message() const
{
    return QStringLiteral("Versiya ") + m_version + QStringLiteral(" hazırdır.  (Cari: ") + Support::versionText()
        + QLatin1Char(')');
}

void UpdateOffer::download() const { (void)openInstallerLink(m_url); }
