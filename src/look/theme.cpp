#include "theme.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMetaObject>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QUrl>

#include <charconv>
#include <cmath>

#include "errors.h"
#include "installation.h"
#include "url_launcher.h"
#include "preference_store.h"
#include "toast_queue.h"

namespace {

const QString darkModeKey = QStringLiteral("dark_mode");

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

// Inserts a blank before every complete group of three digits, counted from
// the right, where a digit stands on both sides.
QString groupDigits(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

QSet<QString> &ownFiles()
{
    static QSet<QString> files;
    return files;
}

QString canonicalLocal(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

bool mayHandOver(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("tel")) {
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{1,20}$"));
        return url.host().isEmpty() && number.match(url.path()).hasMatch() && !url.hasQuery() && !url.hasFragment();
    }
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile() || !url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            return false;
        const QString local = url.toLocalFile();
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

AppThemeNotifier &appTheme()
{
    static AppThemeNotifier *instance = new AppThemeNotifier;
    return *instance;
}

void AppThemeNotifier::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
}

QCoro::Task<> AppThemeNotifier::load()
{
    const std::optional<bool> stored = PreferenceStore::boolean(darkModeKey);
    setMode(stored.value_or(false) ? Mode::Dark : Mode::Light);
    co_return;
}

QCoro::Task<> AppThemeNotifier::toggle()
{
    setMode(isDark() ? Mode::Light : Mode::Dark);
    PreferenceStore::setBoolean(darkModeKey, isDark());
    co_return;
}

QColor textColor(bool dark) { return QColor::fromRgba(dark ? Palette::lightText : Palette::darkInk); }
QColor subtextColor(bool dark) { return dark ? QColor::fromRgba(Palette::greyText) : QColor::fromRgbF(0, 0, 0, 0.6f); }
QColor cardColor(bool dark) { return dark ? QColor::fromRgba(Palette::darkCard) : QColor(Qt::white); }
QColor surfaceColor(bool dark) { return QColor::fromRgba(dark ? Palette::darkBackground : Palette::warmBackground); }
QColor textColor() { return textColor(appTheme().isDark()); }
QColor subtextColor() { return subtextColor(appTheme().isDark()); }
QColor cardColor() { return cardColor(appTheme().isDark()); }
QColor surfaceColor() { return surfaceColor(appTheme().isDark()); }

QString money(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    const bool negative = amount < 0;
    const double a = std::fabs(amount);
    QString whole, cents;
    // A tie at the hundredths is exact only for odd multiples of 1/8 (100/8 = 12.5);
    // those go away from zero. Every other value is rounded exactly to the nearest.
    const double eighths = a * 8.0;
    if (eighths < 9007199254740992.0 && eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0) {
        const qint64 n = qint64(eighths);
        const qint64 c = (25 * n + 1) / 2;
        whole = QString::number(c / 100);
        cents = QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
    } else {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 2);
        const QString fixed = QString::fromLatin1(buf, r.ptr - buf);
        const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
        whole = fixed.left(dot);
        cents = fixed.mid(dot + 1);
    }
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(whole) + QLatin1Char(',') + cents
        + QStringLiteral(" \u20BC");
}

QString money(qint64 amount) { return money(double(amount)); }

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

void allowOwnFile(const QString &path) { ownFiles().insert(canonicalLocal(path)); }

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

namespace Support {
QString webName() { return Installation::value("support_web_name", QStringLiteral("varnel-rorozuv.az")); }
QString webUrl() { return Installation::value("support_web_url", QStringLiteral("https://varnel-rorozuv.az")); }
QString phone() { return Installation::value("support_phone", QStringLiteral("+994 12 000 00 00")); }
QString person() { return Installation::value("support_person", QStringLiteral("Dəstək xidməti")); }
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
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        if (id < 0) {
            qWarning("The font %s could not be loaded", file);
            continue;
        }
        for (const QString &f : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(f))
                families << f;
    }
    return families;
}

QString iconFontFamily() { return QStringLiteral("Material Icons"); }

} // namespace Theme
