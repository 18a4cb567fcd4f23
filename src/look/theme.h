#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "color_scheme.h"
#include "contract_status.h"
#include "money_text.h"
#include "palette.h"

// What every screen shares for its look: the two themes and the light/dark
// switch, the colours by brightness, the status colours, the floating
// message, the width test, the hand-over of links and the support contacts.
// The colours themselves are the palette (palette.h); the money text
// (money_text.h) comes with this header, since nearly every screen that
// includes it shows amounts. QML reaches all of it through the App singleton
// (app_facade.h).

// A theme: the generated colour scheme and the values that override it.
struct ThemeData
{
    ColorScheme scheme;
    QColor pageBackground;
    QColor appBarBackground;
    QColor appBarForeground;
};

// Material 3 schemes from the seed Palette::brandAmber; the surface and the
// page background warmBackground (light) and darkBackground (dark), the dark
// app bar darkAppBar under lightText.
const ThemeData &lightTheme();
const ThemeData &darkTheme();

// The light/dark switch (`appTheme`). Starts light; load() reads `dark_mode`
// from the preference store, toggle() flips the mode, tells the listeners at
// once and then writes `dark_mode`.
class AppThemeNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)

public:
    enum class Mode { Light, Dark };
    Q_ENUM(Mode)

    Mode mode() const { return m_mode; }
    bool isDark() const { return m_mode == Mode::Dark; }
    const ThemeData &theme() const { return isDark() ? darkTheme() : lightTheme(); }

    // True stored under dark_mode gives dark; false, nothing or any other value light.
    QCoro::Task<> load();
    // A failed write fails the task; the mode stays switched for this run.
    QCoro::Task<> toggle();
    // Sets the mode for this run only, without storing it (tools and tests).
    void setMode(Mode mode);

Q_SIGNALS:
    void changed();

private:
    friend AppThemeNotifier &appTheme();
    AppThemeNotifier() = default;
    Mode m_mode = Mode::Light;
};

// The one process-wide instance.
AppThemeNotifier &appTheme();

// The palette's colours by brightness (Palette::textColor, ...) in the dark
// theme or the light one.
QColor textColor(bool dark);
QColor subtextColor(bool dark);
QColor cardColor(bool dark);
QColor surfaceColor(bool dark);
// The same for the current mode of appTheme.
QColor textColor();
QColor subtextColor();
QColor cardColor();
QColor surfaceColor();

// The colour of the keyboard's focus ring round a control drawn in `fill`:
// the brand amber, or, round a control filled in amber or a colour near it
// (a chosen chip, a filled amber button), the text colour, which stands out
// from it and from the page in both themes.
QColor focusRingColor(const QColor &fill, bool dark);

// The colour of a contract status, chosen by its kind: green, red, orange,
// grey, blue, and blue-grey for any other status or none.
QColor statusColor(ContractStatus::Kind kind);
// The colour of a status key as sent (an absent status is a null text).
QColor statusColor(const QString &status);

// True when the window is at least 820 logical pixels wide; NaN is narrow.
bool isWide(double width);
constexpr double wideWidth = 820.0;

// Shows a floating message (plain text) at the foot of the window: green, or
// red when error is true; four seconds; one after another. Returns at once.
void toast(const QString &message, bool error = false);
// A message about a field, named by its objectName: the toast leaves it in sight.
void toastAbout(const QString &field, const QString &message, bool error = true);
// A notice (amber): what happened is neither a success nor a failure, such as
// a change kept to be sent once the server answers.
void toastNotice(const QString &message, const QString &field = {});

// Hands a link to the system (browser, dialler, WhatsApp, PDF viewer). Only
// https links with a host, tel links of digits, and local files that this
// program wrote itself (see allowOwnFile) are handed over; anything else does
// nothing. A text that is no valid URI fails with a format error.
QCoro::Task<> openUrl(const QString &link);
// The same for a link the program built itself, e.g. QUrl::fromLocalFile(path)
// (a path with blanks is no valid link text until it is percent-encoded).
QCoro::Task<> openUrl(const QUrl &url);
// The same, saying `nothingOpens` in a toast when no application took the link.
QCoro::Task<> openUrl(const QString &link, const QString &nothingOpens);
// What the WhatsApp reminders say when nothing opens their link.
inline const QString whatsAppMissingText = QStringLiteral("WhatsApp açılmadı — müştəriyə özünüz yazın");
// Marks a local file that the program wrote (a PDF to show) as one openUrl may open.
void allowOwnFile(const QString &path);

// Opens the support dialog of the root window and returns at once.
void showSupportDialog();

// The support contacts: settings of the installation (installation.json keys
// support_web_name, support_web_url, support_phone, support_person).
namespace Support {
QString webName();
QString webUrl();
QString phone();
QString person();
QString phoneLink();   // tel:+<international digits>
QString versionText(); // "v2.4.0"
} // namespace Support

namespace Theme {
// Loads the fonts shipped in assets/ (Roboto, with the manat sign and the
// Azerbaijani letters, and the Material icon font). Call once after the
// application object exists and before the first QML engine loads the
// Material style, which picks Roboto when it is there. Answers the families.
QStringList installFonts();
// The family of the Material icon font: a Text in it shows the icon whose
// name it holds ("person", "phone_in_talk").
QString iconFontFamily();
} // namespace Theme
