/*
 * Supplies the program's look and the helpers its screens share: themes, colours, toasts, link
 * opening, support details and fonts. The light and dark themes are built once and stay fixed; the
 * current mode lives in the single AppThemeNotifier, which emits a signal on a change and stores
 * the user's toggle. The colour functions without a dark argument read that mode at the moment of
 * the call. Links pass through mayHandOver before UrlLauncher sees them, and local files pass only
 * if allowOwnFile has entered them in the shared set first.
 */
#include "theme.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMetaObject>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QUrl>
#include <cmath>

#include "errors.h"
#include "installation.h"
#include "url_launcher.h"
#include "preference_store.h"
#include "toast_queue.h"

namespace {

// load() and toggle() share this key; changing it would make the program miss the mode users have
// already stored.
const QString darkModeKey = QStringLiteral("dark_mode");

// The scheme is derived from the seed colour first and its surface overwritten afterwards. In the
// light branch the order matters: the app bar copies scheme.surface, so it must be read after the
// warm background has been put there.
ThemeData makeTheme(bool dark)
{
    ThemeData t;
    t.scheme = ColorScheme::fromSeed(Palette::brandAmber, dark);
    if (dark) {
        t.scheme.surface = QColor::fromRgba(Palette::darkBackground);
        t.pageBackground = QColor::fromRgba(Palette::darkBackground);
        t.appBarBackground = QColor::fromRgba(Palette::darkAppBar);
        t.appBarForeground = QColor::fromRgba(Palette::lightText);
    } else {
        t.scheme.surface = QColor::fromRgba(Palette::warmBackground);
        t.pageBackground = QColor::fromRgba(Palette::warmBackground);
        t.appBarBackground = t.scheme.surface;
        t.appBarForeground = t.scheme.onSurface;
    }
    return t;
}

// Paths that mayHandOver accepts for file links, held in the form canonicalLocal gives. Entries
// are not removed, so a permission lasts until the program ends.
QSet<QString> &ownFiles()
{
    static QSet<QString> files;
    return files;
}

// Brings different spellings of one file to a single string, so that set lookups match.
// canonicalFilePath() resolves links and "..", but is empty for a file that does not exist; the
// fallback then only tidies the absolute path and leaves links unresolved.
QString canonicalLocal(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// An allow list: a scheme not named here, plain http included, is refused.
bool mayHandOver(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("tel")) {
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{1,20}$"));
        // The number must sit in the path, alone. "tel:+994120000000" passes; "tel:*100#" fails,
        // as the star is no digit and "#" opens a fragment.
        return url.host().isEmpty() && number.match(url.path()).hasMatch() && !url.hasQuery() && !url.hasFragment();
    }
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile() || !url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            return false;
        const QString local = url.toLocalFile();
        // The file must exist at this moment and be a regular file; a folder is refused even if
        // its path was entered.
        return QFileInfo(local).isFile() && ownFiles().contains(canonicalLocal(local));
    }
    return false;
}

} // namespace

const ThemeData &lightTheme()
{
    static const ThemeData t = makeTheme(false);
    return t;
}

const ThemeData &darkTheme()
{
    static const ThemeData t = makeTheme(true);
    return t;
}

// Created on first use and not deleted here, so the reference stays valid even while static
// objects are destroyed at exit.
AppThemeNotifier &appTheme()
{
    static AppThemeNotifier *instance = new AppThemeNotifier;
    return *instance;
}

void AppThemeNotifier::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    // Set before the signal, so that a slot reading the mode sees the new one. Setting the current
    // mode again emits nothing.
    m_mode = mode;
    Q_EMIT changed();
}

QCoro::Task<> AppThemeNotifier::load()
{
    const std::optional<bool> stored = PreferenceStore::boolean(darkModeKey);
    // With no stored preference the mode is light.
    setMode(stored.value_or(false) ? Mode::Dark : Mode::Light);
    co_return;
}

QCoro::Task<> AppThemeNotifier::toggle()
{
    setMode(isDark() ? Mode::Light : Mode::Dark);
    // isDark() already reflects the line above: toggling from light stores true.
    PreferenceStore::setBoolean(darkModeKey, isDark());
    co_return;
}

QColor textColor(bool dark) { return QColor::fromRgba(Palette::textColor.in(dark)); }
QColor subtextColor(bool dark) { return QColor::fromRgba(Palette::subtextColor.in(dark)); }
QColor cardColor(bool dark) { return QColor::fromRgba(Palette::cardColor.in(dark)); }
QColor surfaceColor(bool dark) { return QColor::fromRgba(Palette::surfaceColor.in(dark)); }
QColor textColor() { return textColor(appTheme().isDark()); }

// Picks a ring that stays visible against the control's fill: amber by default, the text colour
// where the fill is too close to amber.
QColor focusRingColor(const QColor &fill, bool dark)
{
    const QColor amber = QColor::fromRgba(Palette::brandAmber);
    // A fill that is mostly see-through shows the page, which the amber stands out from.
    if (!fill.isValid() || fill.alphaF() < 0.5)
        return amber;
    const double dr = fill.red() - amber.red(), dg = fill.green() - amber.green(), db = fill.blue() - amber.blue();
    constexpr double near = 110; // the brand and the dark amber lie within it, white and the cards far beyond
    // Straight-line distance in RGB. Differences of 60 in each channel give about 104, below 110,
    // so the text colour is used; differences of 70 give about 121, so amber stays.
    return std::sqrt(dr * dr + dg * dg + db * db) < near ? textColor(dark) : amber;
}
QColor subtextColor() { return subtextColor(appTheme().isDark()); }
QColor cardColor() { return cardColor(appTheme().isDark()); }
QColor surfaceColor() { return surfaceColor(appTheme().isDark()); }

QColor statusColor(ContractStatus::Kind kind)
{
    switch (kind) {
    case ContractStatus::Kind::Active:
        return QColor::fromRgba(Palette::successGreen);
    case ContractStatus::Kind::Overdue:
        return QColor::fromRgba(Palette::errorRed);
    case ContractStatus::Kind::Closed:
        return QColor::fromRgba(Palette::grey);
    case ContractStatus::Kind::Extended:
        return QColor::fromRgba(Palette::orange);
    case ContractStatus::Kind::Auctioned:
        return QColor::fromRgba(Palette::blue);
    case ContractStatus::Kind::Other:
        break;
    }
    // Reached for Other, and for a value outside the listed kinds.
    return QColor::fromRgba(Palette::blueGrey);
}

QColor statusColor(const QString &status) { return statusColor(ContractStatus::kindOf(status)); }

bool isWide(double width) { return width >= wideWidth; } // false for NaN

void toast(const QString &message, bool error) { ToastQueue::instance()->post(message, error); }
void toastAbout(const QString &field, const QString &message, bool error)
{
    ToastQueue::instance()->post(message, error, field);
}
void toastNotice(const QString &message, const QString &field) { ToastQueue::instance()->postNotice(message, field); }

// An empty link is ignored and a malformed one throws, while a well-formed link that mayHandOver
// refuses ends silently in the overload below.
QCoro::Task<> openUrl(const QString &link)
{
    if (link.isEmpty())
        co_return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        throw AppError(QStringLiteral("FormatException: ") + url.errorString());
    co_await openUrl(url);
}

QCoro::Task<> openUrl(const QUrl &url)
{
    if (!url.isValid() || !mayHandOver(url))
        co_return;
    // Whether some application took it is not reported.
    (void)UrlLauncher::open(url);
}

// Unlike the other overloads, tells the user when no application takes the link. A refusal by
// mayHandOver still shows nothing.
QCoro::Task<> openUrl(const QString &link, const QString &nothingOpens)
{
    if (link.isEmpty())
        co_return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        throw AppError(QStringLiteral("FormatException: ") + url.errorString());
    if (!mayHandOver(url))
        co_return;
    if (!UrlLauncher::open(url))
        toast(nothingOpens, true);
}

// Call this once the file exists, so that its links are resolved here just as they will be when
// mayHandOver looks it up.
void allowOwnFile(const QString &path) { ownFiles().insert(canonicalLocal(path)); }

namespace Support {
QString webName() { return Installation::value("support_web_name", QStringLiteral("varnel-rorozuv.az")); }
QString webUrl() { return Installation::value("support_web_url", QStringLiteral("https://varnel-rorozuv.az")); }
QString phone() { return Installation::value("support_phone", QStringLiteral("+994 12 000 00 00")); }
QString person() { return Installation::value("support_person", QStringLiteral("Dəstək xidməti")); }
// mayHandOver accepts this link only with 1 to 20 digits after the plus.
QString phoneLink() { return QStringLiteral("tel:+") + phoneDigits(phone()); }
QString versionText() { return QStringLiteral("v") + QStringLiteral(VARNEL_VERSION); }
} // namespace Support

namespace Theme {

QStringList installFonts()
{
    static QStringList families;
    static bool done = false;
    if (done)
        return families;
    // Set before loading, so a font that fails is not tried again by later calls.
    done = true;
    static const char *const files[] = {
        ":/assets/Roboto-Regular.ttf",
        ":/assets/Roboto-Italic.ttf",
        ":/assets/Roboto-Medium.ttf",
        ":/assets/Roboto-Bold.ttf",
        ":/assets/Roboto-Black.ttf",
        ":/assets/MaterialIcons-Regular.ttf",
    };
    for (const char *file : files) {
        // Added from the program's own bytes where they are stored as they
        // are, so that neither the font database nor the font engine holds a
        // copy of them (by file name each would read the whole file).
        const QResource resource(QString::fromLatin1(file));
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
            : resource.uncompressedData();
        // Missing or empty data takes the same path as a font the database rejects: a warning,
        // then the next file.
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        if (id < 0) {
            qWarning("The font %s could not be loaded", file);
            continue;
        }
        // Several files can belong to one family, so each name is listed once, in loading order.
        for (const QString &f : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(f))
                families << f;
    }
    return families;
}

// A fixed name, returned whether or not installFonts managed to load the icon font.
QString iconFontFamily() { return QStringLiteral("Material Icons"); }

} // namespace Theme
