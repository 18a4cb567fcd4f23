#include "url_launcher.h"

#include <QDesktopServices>

namespace {
UrlLauncher::Handler &replacement()
{
    static UrlLauncher::Handler h;
    return h;
}
} // namespace

namespace UrlLauncher {

bool open(const QUrl &url)
{
    if (replacement())
        return replacement()(url);
    // Windows: ShellExecute; elsewhere the desktop's opener. Both answer
    // false when no application takes the link.
    return QDesktopServices::openUrl(url);
}

void setForTesting(Handler handler) { replacement() = std::move(handler); }

} // namespace UrlLauncher

QString phoneDigits(const QString &phone)
{
    QString d;
    for (const QChar ch : phone)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            d += ch;
    if (d.startsWith(QLatin1String("00")))
        d.remove(0, 2);
    if (!d.startsWith(QLatin1String("994"))) {
        if (d.startsWith(QLatin1Char('0')))
            d = QStringLiteral("994") + d.mid(1);
        else if (d.size() == 9)
            d = QStringLiteral("994") + d;
    }
    return d;
}

QString waMeUrl(const QString &phone, const QString &message)
{
    // RFC 2396's unreserved marks stay as they are, besides letters and digits.
    const QByteArray text = QUrl::toPercentEncoding(message, "!*'()");
    return QStringLiteral("https://wa.me/") + phoneDigits(phone) + QStringLiteral("?text=") + QString::fromLatin1(text);
}
