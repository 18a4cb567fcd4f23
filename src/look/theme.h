#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "color_scheme.h"
#include "contract_status.h"

// What every screen shares for its look and its texts: the
// colours, the two themes and the light/dark switch, the money format, the
// status colours, the floating message, the width test and the link
// functions. QML reaches all of it through the App singleton (app_facade.h).

// Brand and surface colours, 0xAARRGGBB.
namespace Palette {
constexpr QRgb brandAmber = 0xFFD97706;     // seed of both themes, accents, links, icons
constexpr QRgb lightAmber = 0xFFFBBF24;     // theme button's sun, selected side-panel icon, sync banner
constexpr QRgb deepAmber = 0xFF92400E;      // link text of the support dialog
constexpr QRgb successGreen = 0xFF16A34A;   // toast, statusColor active, reachable
constexpr QRgb errorRed = 0xFFF87171;       // toast, statusColor overdue, unreachable
constexpr QRgb noticeAmber = 0xFFB45309;    // toast of a change kept to be sent later (white text on it)
constexpr QRgb dangerRed = 0xFFDC2626;      // warnings on forms, amounts not above 0, loan-to-value over its limit, the
                                            // delete action, remaining debt, charged late fees
constexpr QRgb moneyInGreen = 0xFF15803D;   // money received: cash report, cash movements, balanced count
constexpr QRgb moneyOutRed = 0xFFDC2626;    // money paid out: cash report, cash movements, count difference
constexpr QRgb darkAmber = 0xFFB45309;      // interest figures, the chosen commission mode of the contract forms
constexpr QRgb brightGreen = 0xFF22C55E;    // light end of the pay button's gradient
constexpr QRgb whatsAppGreen = 0xFF25D366;  // buttons that open a WhatsApp chat
constexpr QRgb onFilled = 0xFFFFFFFF;       // text and icons on filled amber, green and red buttons, both themes
constexpr QRgb darkInk = 0xFF1F2430;        // texts and buttons on light backgrounds
constexpr QRgb warmBackground = 0xFFF1ECE3; // warm light page background
constexpr QRgb darkBackground = 0xFF15181E; // dark page background
constexpr QRgb darkCard = 0xFF1E222A;       // dark card background
constexpr QRgb darkCardBorder = 0xFF2E333D; // dark card border
constexpr QRgb darkAppBar = 0xFF1A1D24;     // dark app bar background
constexpr QRgb lightText = 0xFFE8E4DF;      // light text on dark
constexpr QRgb greyText = 0xFF9CA3AF;       // grey secondary text on dark
// The toolkit's standard colours: the Material palette at shade 500.
constexpr QRgb grey = 0xFF9E9E9E;
constexpr QRgb orange = 0xFFFF9800;
constexpr QRgb blue = 0xFF2196F3;
constexpr QRgb blueGrey = 0xFF607D8B;
constexpr QRgb deepPurple = 0xFF673AB7;
// The contract page's lifecycle actions beside the brand amber and blue.
constexpr QRgb closeGreen = 0xFF388E3C;    // the full close

// The colours the screens use by role. A pair is light / dark; where a
// screen's look fixes only the light colour, the dark one keeps a contrast of
// at least 4.5:1 with the dark background under it.
constexpr QRgb alertRed = 0xFFF87171;           // alert rows of the contract figures
constexpr QRgb warningAmber = 0xFFD97706;       // bonus period of the late-fee breakdown
constexpr QRgb signInRed = 0xFFEF4444;          // sign-in button, focused field, "forgot" link
constexpr QRgb viewerBackground = 0xFF000000;   // the ground of the picture viewers
constexpr QRgb cameraStage = 0xFF111111;        // the camera's picture area
constexpr QRgb cameraSpinner = 0xFFE5E7EB;      // the spinner on the picture area
constexpr QRgb cameraMessage = 0xFFD1D5DB;      // the error text on the picture area
constexpr QRgb barrier = 0x8A000000;            // behind modal dialogs: black at 54 %
constexpr QRgb cardShadow = 0x12000000;         // black at 7 %
constexpr QRgb selectorShadow = 0x0A000000;     // black at 4 %
constexpr QRgb toastShadow = 0x2E000000;        // black at 18 %
constexpr QRgb indicatorShadow = 0x33000000;    // black at 20 %
constexpr QRgb elevationFar = 0x1A000000;       // raised controls without a graphics card: black at 10 %
constexpr QRgb elevationNear = 0x24000000;      // and nearer the control: black at 14 %
constexpr QRgb pressShade = 0xFF000000;         // pressed rows on light grounds (the item sets the opacity)
constexpr QRgb navHover = 0x1A808080;           // a hovered side-panel entry: grey at 10 %
constexpr QRgb removeButtonBorder = 0x14000000; // black at 8 %
constexpr QRgb supportSurface = 0xFFFFFFFF;     // the support dialog, white in both themes
constexpr QRgb supportCaption = 0x94000000;     // captions on the warm ground of the support dialog: black at 58 %
constexpr QRgb supportHint = 0x42000000;        // the open-in-new icon there: black at 26 %
constexpr QRgb errorBoxBackground = 0x1AF87171; // error red at 10 %
constexpr QRgb lateRowTint = 0x0ADC2626;        // danger red at 4 %
constexpr QRgb debtRowTint = 0x0FDC2626;        // danger red at 6 %
constexpr QRgb lateHeadTint = 0x14DC2626;       // danger red at 8 %
constexpr QRgb amberTint = 0x24D97706;          // brand amber at 14 %: counters, avatars, icon tiles, active chips
constexpr QRgb amberBadgeTint = 0x26D97706;     // at 15 %: the full close's pledge numbers, the update icon's tile
constexpr QRgb amberPanelFillLight = 0x14D97706; // at 8 % (14 % in the dark, amberTint): the customer form's
                                                 // instruction box, the attachment tiles
constexpr QRgb bannerSubtext = 0xD9FFFFFF;      // secondary texts on the finance panel's banner: white at 85 %
constexpr QRgb greyTint = 0x2E9E9E9E;           // grey at 18 %: inactive chips
constexpr QRgb appraiserBlue = 0xFF2563EB;      // the appraiser role's avatar and badge on the staff list
// The action badges of the audit log: text on tint (create and update take
// moneyInGreen and darkAmber for their text; delete is the red badge,
// badgeRedText on badgeRedFill).
constexpr QRgb auditCreateTint = 0xFFDCFCE7;
constexpr QRgb auditUpdateTint = 0xFFFEF3C7;
constexpr QRgb auditAuctionText = 0xFF1D4ED8, auditAuctionTint = 0xFFDBEAFE;
constexpr QRgb auditOtherText = 0xFF475569, auditOtherTint = 0xFFE2E8F0; // slate: extend and any other action
constexpr QRgb reportBlue = 0xFF2563EB;         // credit issued and money paid out on the financial report
constexpr QRgb reportTeal = 0xFF0D9488;         // the contract count there
constexpr QRgb reportViolet = 0xFF7C3AED;       // deposits and late fees on the balance and settlement reports
constexpr QRgb reportVioletLight = 0xFFA78BFA;  // the deposits' interest chip
constexpr QRgb reportSky = 0xFF0284C7;          // cash, balances and the ledger's net on those reports
constexpr QRgb reportLightGreen = 0xFF4ADE80;   // the credits' interest chip, the end of the monthly bars
constexpr QRgb reportGreen = 0xFF4CAF50;        // the late-fee report's empty state (Material green 500)
constexpr QRgb reportLine = 0xFFEDE7DC;         // table lines and the hub's divider (darkCardBorder in the dark theme)
constexpr QRgb balanceBannerFrom = 0xFF1E293B, balanceBannerTo = 0xFF334155;  // a balance of 0 or more
constexpr QRgb balanceLossFrom = 0xFF7F1D1D, balanceLossTo = 0xFF991B1B;      // a balance below 0
constexpr QRgb chartIndigo = 0xFF6366F1;        // the payment-type donut, in this order
constexpr QRgb chartBlue = 0xFF3B82F6;
constexpr QRgb chartViolet = 0xFF8B5CF6;
constexpr QRgb chartCyan = 0xFF06B6D4;
constexpr QRgb chartMint = 0xFF34D399;

// The finance panel.
constexpr QRgb financeGreen = 0xFF059669;     // cash, money in, gains, full cover
constexpr QRgb financeGreenDeep = 0xFF047857; // dark end of the net-income banner
constexpr QRgb financeViolet = 0xFF7C3AED;    // interest income, expected profit and depositors
constexpr QRgb financeGridDark = 0x992E333D;  // chart grid: dark card border at 60 % (light: chartGridLight)

// The home page: the passive-credit tile, the coloured metric card's gradient
// (violet, then chartIndigo and chartBlue), the down badge's tint and the
// light chart grid and bar track (darkCardBorder in the dark theme; the
// finance panel's charts share the light grid).
constexpr QRgb passiveSlate = 0xFF64748B;
constexpr QRgb metricViolet = 0xFF7C3AED;
constexpr QRgb badgeDownTint = 0xFFFFE4E6;
constexpr QRgb chartGridLight = 0xFFEDE7DC;
constexpr QRgb badgeRedText = 0xFFB91C1C, badgeRedFill = 0xFFFEE2E2;       // days overdue by interest, audit deletes
constexpr QRgb badgeOrangeText = 0xFFEA580C, badgeOrangeFill = 0xFFFFF7ED; // days overdue by schedule
constexpr QRgb signInBackgroundLight = 0xFFEDEEF1, signInBackgroundDark = 0xFF15181E;
constexpr QRgb brandPanelLight = 0xFF1F2430, brandPanelDark = 0xFF1A1D24;
constexpr QRgb errorBoxTextLight = 0xFFB91C1C, errorBoxTextDark = 0xFFFCA5A5;
constexpr QRgb fieldFillLight = 0x09000000, fieldFillDark = 0x0DFFFFFF;             // black 3.5 % / white 5 %
constexpr QRgb fieldBorderLight = 0x14000000, fieldBorderDark = 0x1AFFFFFF;         // black 8 % / white 10 %
constexpr QRgb controlBorderLight = 0x1F000000, controlBorderDark = darkCardBorder; // black 12 %
constexpr QRgb dividerLight = 0xFFE5E7EB, dividerDark = darkCardBorder;
constexpr QRgb photoPlaceholderLight = 0xFFF3F4F6, photoPlaceholderDark = 0xFF2A2F38;
constexpr QRgb tableHeadTintLight = 0xFFFFF8E1, tableHeadTintDark = 0xFF2A2520;
constexpr QRgb paidRowTintLight = 0xFFE8F5E9, paidRowTintDark = 0xFF1A2E1A;
constexpr QRgb paidTextLight = 0xFF166534, paidTextDark = 0xFF4ADE80;
constexpr QRgb penaltyTextLight = 0xFFC2410C, penaltyTextDark = 0xFFFB923C;
constexpr QRgb navChosenBoxLight = darkInk, navChosenBoxDark = 0xFF5C4218;
// The solid buttons that are dark ink on light grounds (save buttons of the
// sheets, the pages' floating buttons); dark ink would vanish into the dark
// card and page, where they are the brand amber. White labels in both.
constexpr QRgb solidButtonLight = darkInk, solidButtonDark = brandAmber;
constexpr QRgb navChosenIconLight = lightAmber, navChosenIconDark = 0xFFFFFFFF;
constexpr QRgb navChosenLabelLight = darkInk, navChosenLabelDark = 0xFFFFFFFF;
// Amber text on an amber tint (the branch codes, the search's counts, the
// active chips): deep amber on light grounds, light amber on dark ones.
constexpr QRgb amberTextLight = deepAmber, amberTextDark = lightAmber;
// Money in and out on a dark card: the lighter green and red.
constexpr QRgb moneyInGreenDark = 0xFF4ADE80, moneyOutRedDark = 0xFFF87171;
constexpr QRgb formFillLight = 0x0A000000, formFillDark = 0x0DFFFFFF;           // form inputs: black 4 % / white 5 %
constexpr QRgb formBorderLight = 0x1A000000, formBorderDark = 0x1AFFFFFF;       // their border: black / white at 10 %
constexpr QRgb choiceBorderLight = 0x24000000, choiceBorderDark = 0x24FFFFFF;   // an unchosen choice button: at 14 %
constexpr QRgb popupBorderLight = 0x14000000, popupBorderDark = darkCardBorder; // suggestion lists: black 8 %
constexpr QRgb faintTextLight = 0x73000000, faintTextDark = 0x8AFFFFFF;         // black 45 % / white 54 %
} // namespace Palette

// A theme: the generated colour scheme and the values that override it.
struct ThemeData
{
    ColorScheme scheme;
    QColor pageBackground;
    QColor appBarBackground;
    QColor appBarForeground;
};

// Material 3 schemes from the seed 0xFFD97706; surface 0xFFF1ECE3 (light) and
// 0xFF15181E (dark), page backgrounds the same, dark app bars 0xFF1A1D24 on
// 0xFFE8E4DF.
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

// Colours that follow the brightness.
QColor textColor(bool dark);    // 0xFFE8E4DF / 0xFF1F2430
QColor subtextColor(bool dark); // 0xFF9CA3AF / black at 54 %
QColor cardColor(bool dark);    // 0xFF1E222A / white
QColor surfaceColor(bool dark); // 0xFF15181E / 0xFFF1ECE3
// The same for the current mode of appTheme.
QColor textColor();
QColor subtextColor();
QColor cardColor();
QColor surfaceColor();

// The money text: two decimals after a comma, the exact binary value rounded
// to the nearest hundredth with ties away from zero, a blank before each
// complete group of three digits, then " ₼". 1234.5 gives "1 234,50 ₼".
QString money(double amount);
QString money(qint64 amount);
inline QString money(int amount) { return money(qint64(amount)); }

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

// The phone number as click-to-chat and telephone links want it: digits only,
// without a leading 00, with 994 in place of a leading 0 or in front of a
// nine-digit number; any other number unchanged.
QString phoneDigits(const QString &phone);
// WhatsApp's click-to-chat link: https://wa.me/<digits>?text=<message as a URL component>.
QString waMeUrl(const QString &phone, const QString &message);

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
