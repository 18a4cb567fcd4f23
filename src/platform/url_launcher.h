#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The links the program gives the system's applications (browser, dialler,
// WhatsApp, PDF viewer): those it builds itself from a phone number, and the
// hand-over. openUrl (theme.h) decides which links may go; this layer only
// hands them over. Tests replace the hand-over to see what would be opened.
namespace UrlLauncher {

// Answers whether the system took the link.
bool open(const QUrl &url);

using Handler = std::function<bool(const QUrl &)>;
// Replaces the hand-over; an empty handler restores the system's.
void setForTesting(Handler handler);

} // namespace UrlLauncher

// The phone number as click-to-chat and telephone links want it: digits only,
// without a leading 00, with 994 in place of a leading 0 or in front of a
// nine-digit number; any other number unchanged.
QString phoneDigits(const QString &phone);
// WhatsApp's click-to-chat link: https://wa.me/<digits>?text=<message as a URL component>.
QString waMeUrl(const QString &phone, const QString &message);
