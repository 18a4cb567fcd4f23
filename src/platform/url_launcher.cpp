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
