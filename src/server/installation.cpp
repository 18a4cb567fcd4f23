/*
 * Keeps the installation's settings in one static object that starts from the compile-time
 * defaults. load() replaces parts of it from a JSON file and returns the problems as text, and
 * setForTesting() replaces it whole. settings() returns a reference to that same object, so a
 * reference kept by a caller shows later changes.
 */
#include "installation.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>

#ifndef VARNEL_DEFAULT_API_BASE_URL
#define VARNEL_DEFAULT_API_BASE_URL "https://api.varnel-rorozuv.az/api/v1"
#endif
#ifndef VARNEL_DEFAULT_UPDATE_BASE_URL
#define VARNEL_DEFAULT_UPDATE_BASE_URL "https://downloads.varnel-rorozuv.az"
#endif

namespace {

Installation::Settings &current()
{
    static Installation::Settings s {
        QStringLiteral(VARNEL_DEFAULT_API_BASE_URL), QStringLiteral(VARNEL_DEFAULT_UPDATE_BASE_URL), {}};
    return s;
}

QString trimSlash(QString s)
{
    // Takes off repeated slashes too, so a base URL ending in "/api/v1//" still passes the suffix
    // test in load() and is stored without them.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

} // namespace

namespace Installation {

const Settings &settings() { return current(); }

void setForTesting(const Settings &s) { current() = s; }

QString defaultFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/installation.json"); }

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
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress addr(host);
    // A host that is not an IP literal gives a null address and is refused; no name lookup is
    // made.
    return !addr.isNull() && addr.isLoopback();
}

QString value(std::string_view key, const QString &fallback)
{
    // A key that holds something other than a string, such as a number, gives the fallback as
    // well.
    const json::value *v = current().values.if_contains(key);
    return v && v->is_string() ? Json::str(v->get_string()) : fallback;
}

QStringList load(const QString &file)
{
    QStringList problems;
    QFile f(file);
    // An absent file is no problem: the settings stay as they are and the list is empty.
    if (!f.exists())
        return problems;
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1 cannot be read").arg(file);
        return problems;
    }
    json::value doc;
    try {
        doc = Json::parse(f.readAll());
    } catch (const std::exception &) {
        problems << QStringLiteral("%1 is not JSON").arg(file);
        return problems;
    }
    if (!doc.is_object()) {
        problems << QStringLiteral("%1 does not hold an object").arg(file);
        return problems;
    }
    Settings &s = current();
    // Reached only once the file has proved to be a JSON object, so the early returns above change
    // nothing. The values are kept as written, while the two base URLs change only after their own
    // checks below.
    s.values = doc.get_object();
    const QString api = trimSlash(Json::text(doc, "api_base_url"));
    if (!api.isEmpty()) {
        if (acceptableServerUrl(QUrl(api)) && api.endsWith(QLatin1String("/api/v1")))
            s.apiBaseUrl = api;
        else
            problems << QStringLiteral("api_base_url must be https (or http to this computer) and end in /api/v1");
    }
    const QString upd = trimSlash(Json::text(doc, "update_base_url"));
    // Each address is judged separately: a refused one keeps its current value and does not stop
    // the other from being taken.
    if (!upd.isEmpty()) {
        if (acceptableServerUrl(QUrl(upd)))
            s.updateBaseUrl = upd;
        else
            problems << QStringLiteral("update_base_url must be https (or http to this computer)");
    }
    return problems;
}

} // namespace Installation
