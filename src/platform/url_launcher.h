#pragma once

#include <QUrl>
#include <functional>

// The hand-over of a link to the system's application (browser, dialler,
// WhatsApp, PDF viewer). openUrl (theme.h) decides which links may go; this
// layer only hands them over. Tests replace it to see what would be opened.
namespace UrlLauncher {

// Answers whether the system took the link.
bool open(const QUrl &url);

using Handler = std::function<bool(const QUrl &)>;
// Replaces the hand-over; an empty handler restores the system's.
void setForTesting(Handler handler);

} // namespace UrlLauncher
