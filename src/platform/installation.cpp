/*
 * Keeps one process-wide set of installation settings that starts from compiled-in addresses and
 * is overlaid by a JSON file. load() first judges the file as a whole, then value by value: a file
 * that fails leaves addresses and values as they were, while a refused value only loses its own
 * key. settings() and value() read the same object that load() and setForTesting() write, so they
 * show nothing of the file until load() has run.
 */
#include "installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

// A build made for one pawnshop is given its server's address here
// (-DVARNEL_DEFAULT_API_BASE_URL=...) and needs no file. Without it the
// address below only holds the place: the file beside the program must name
// the server, and a start without one says so.
#ifdef VARNEL_DEFAULT_API_BASE_URL
constexpr bool builtInServer = true;
#else
constexpr bool builtInServer = false;
#define VARNEL_DEFAULT_API_BASE_URL "https://api.varnel-rorozuv.az/api/v1"
#endif
// Where an installed program's administrator puts the settings (the
// Debian package keeps the file there as a conffile).
#if !defined(VARNEL_SYSTEM_SETTINGS_FILE) && !defined(Q_OS_WIN)
#define VARNEL_SYSTEM_SETTINGS_FILE "/etc/varnel-rorozuv/installation.json"
#endif
#ifndef VARNEL_DEFAULT_UPDATE_BASE_URL
#define VARNEL_DEFAULT_UPDATE_BASE_URL "https://downloads.varnel-rorozuv.az"
#endif

namespace {

Installation::Settings &current()
{
    static Installation::Settings s {
        QStringLiteral(VARNEL_DEFAULT_API_BASE_URL), QStringLiteral(VARNEL_DEFAULT_UPDATE_BASE_URL), {}, {}};
    return s;
}

// The text values the program reads from the file.
const char *const textKeys[]
    = {"api_base_url", "update_base_url", "support_web_name", "support_web_url", "support_phone", "support_person",
          "renderer"};

QString trimSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

} // namespace

namespace Installation {

const Settings &settings() { return current(); }

void setForTesting(const Settings &s) { current() = s; }

QString systemFile()
{
#ifdef VARNEL_SYSTEM_SETTINGS_FILE
    return QStringLiteral(VARNEL_SYSTEM_SETTINGS_FILE);
#else
    return {};
#endif
}

QString fileFor(const QString &programDir, const QString &systemFile)
{
    const QString beside = programDir + QStringLiteral("/installation.json");
    // Whatever is there is the file: one that cannot be read is refused, not
    // passed over for another.
    const QFileInfo info(beside);
    // exists() follows a link and is false for one whose target is gone; isSymLink() still sees
    // it, so a broken link beside the program also keeps the system's file from being used.
    if (systemFile.isEmpty() || info.exists() || info.isSymLink())
        return beside;
    return systemFile;
}

QString defaultFile() { return fileFor(QCoreApplication::applicationDirPath(), systemFile()); }

bool acceptableServerUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    // The name is compared as text because QHostAddress reads only literal addresses and looks
    // nothing up.
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress addr(host);
    return !addr.isNull() && addr.isLoopback();
}

QString refusal(const QString &address, const QString &path)
{
    // Strict mode makes a malformed address invalid; the tolerant default would quietly repair it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("ünvan düzgün deyil");
    if (!acceptableServerUrl(url))
        return QStringLiteral("ünvan https olmalıdır (http yalnız bu kompüterin öz ünvanı üçün)");
    if (!url.userInfo().isEmpty() || address.section(QLatin1Char('/'), 2, 2).contains(QLatin1Char('@')))
        return QStringLiteral("ünvanda istifadəçi adı və ya şifrə olmamalıdır");
    if (url.hasQuery())
        return QStringLiteral("ünvanda sorğu hissəsi (?) olmamalıdır");
    if (url.hasFragment())
        return QStringLiteral("ünvanda # hissəsi olmamalıdır");
    // Compared in encoded form, so percent escapes left in the path count as a difference. An
    // empty path argument, as for the update server, lets any path through.
    if (!path.isEmpty() && url.path(QUrl::FullyEncoded) != path)
        return QStringLiteral("ünvanın yolu dəqiq %1 olmalıdır").arg(path);
    return {};
}

QString value(std::string_view key, const QString &fallback)
{
    // A key that is absent or holds something other than text gives the fallback; an empty text in
    // the file is returned as it is.
    const json::value *v = current().values.if_contains(key);
    return v && v->is_string() ? Json::str(v->get_string()) : fallback;
}

QStringList load(const QString &file)
{
    QStringList problems;
    // Every way out of load() goes through here, so the stored problems are replaced each time and
    // never pile up over several loads.
    const auto done = [&problems] {
        current().problems = problems;
        return problems;
    };
    const QFileInfo info(file);
    const QString name = QDir::toNativeSeparators(file);
    if (!info.exists()) {
        if (!builtInServer)
            problems << QStringLiteral("%1 faylı yoxdur: serverin ünvanı verilməyib.").arg(name);
        return done();
    }
    const auto refuseFile = [&](const QString &why) {
        problems << QStringLiteral("%1 faylı oxunmadı: %2.").arg(name, why);
        return done();
    };
    // Nothing but a regular file is opened: a device or a pipe could block
    // the start or never end.
    if (!info.isFile())
        return refuseFile(QStringLiteral("adi fayl deyil"));
    if (info.size() > maxFileBytes)
        return refuseFile(QStringLiteral("fayl çox böyükdür (ən çoxu %1 KB)").arg(maxFileBytes / 1024));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return refuseFile(f.errorString());
    // The file may have grown since its size was taken. Asking for one byte over the limit (65537)
    // shows that without reading the rest.
    QByteArray bytes = f.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        return refuseFile(QStringLiteral("fayl çox böyükdür (ən çoxu %1 KB)").arg(maxFileBytes / 1024));
    // Some editors put a UTF-8 byte order mark in front, which is not part of the JSON text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    json::value doc;
    try {
        doc = Json::parse(bytes);
    } catch (const std::exception &e) {
        return refuseFile(QStringLiteral("JSON deyil (%1)").arg(QString::fromUtf8(e.what())));
    }
    if (!doc.is_object())
        return refuseFile(QStringLiteral("JSON obyekti deyil"));

    Settings &s = current();
    // A copy to strike refused keys from; doc stays whole, so that a key the file lacks can still
    // be told from one that was refused.
    json::object values = doc.get_object();
    // Erasing the key makes value() answer its fallback for it later.
    const auto refuseValue = [&](const char *key, const QString &why) {
        problems << QStringLiteral("%1 qəbul edilmədi: %2.").arg(QLatin1String(key), why);
        values.erase(key);
    };
    // After this loop a key of textKeys still in values is certain to hold text; the steps below
    // rely on it.
    for (const char *key : textKeys)
        if (const json::value *v = values.if_contains(key); v && !v->is_string())
            refuseValue(key, QStringLiteral("mətn olmalıdır"));

    const QString api = trimSlash(Json::text(doc, "api_base_url").trimmed());
    // Asks doc, not values: "api_base_url": 5 was already reported as not being text and must not
    // be reported again as missing.
    if (!doc.get_object().contains("api_base_url") && !builtInServer)
        problems << QStringLiteral("api_base_url verilməyib: serverin ünvanı yoxdur.");
    // The trimmed address goes to apiBaseUrl only when accepted; otherwise the address set before
    // stays in force. The entry in values keeps the file's own spelling.
    if (values.contains("api_base_url")) {
        if (const QString why = refusal(api, QStringLiteral("/api/v1")); why.isEmpty())
            s.apiBaseUrl = api;
        else
            refuseValue("api_base_url", why);
    }
    const QString upd = trimSlash(Json::text(doc, "update_base_url").trimmed());
    if (values.contains("update_base_url")) {
        if (const QString why = refusal(upd); why.isEmpty())
            s.updateBaseUrl = upd;
        else
            refuseValue("update_base_url", why);
    }
    // How the window is drawn (render_choice.h): one of three words.
    if (const json::value *v = values.if_contains("renderer")) {
        // Case and outer blanks are ignored only for this check: " Software " is accepted and
        // stays in values as written, so a reader has to normalise it again.
        const QString mode = Json::str(v->get_string()).trimmed().toLower();
        if (mode != QLatin1String("auto") && mode != QLatin1String("software") && mode != QLatin1String("default"))
            refuseValue("renderer", QStringLiteral("“auto”, “software” və ya “default” olmalıdır"));
    }
    // Reached only when the file was a JSON object. The keys of an earlier load are replaced as a
    // whole, not merged.
    s.values = std::move(values);
    return done();
}

} // namespace Installation
