#pragma once

#include <QColor>

// The program's colours, each written once.
//
// The colours the screens read by name are the table VARNEL_PALETTE below,
// each with its light and its dark value side by side. Every line of it
// becomes Palette::<name>: a QRgb (0xAARRGGBB) where the colour is the same in
// both themes, a Shade of the two values where it is not; the App facade
// makes its QML properties (App.<name>) from the same table, and the tests
// walk it through Palette::entries. Above the table stand the colours that the
// C++ states hand a view by value (charts, badges, report lines), the same in
// both themes, and the few that the table's colours are made of.

// A colour's value in the light theme and in the dark one.
struct Shade
{
    QRgb light;
    QRgb dark;
    constexpr QRgb in(bool darkTheme) const { return darkTheme ? dark : light; }
};

namespace Palette {

// The grounds and texts of the dark theme.
constexpr QRgb darkBackground = 0xFF15181E; // dark page background
constexpr QRgb darkCard = 0xFF1E222A;       // dark card background
constexpr QRgb darkAppBar = 0xFF1A1D24;     // dark app bar background
constexpr QRgb lightText = 0xFFE8E4DF;      // light text on dark
constexpr QRgb greyText = 0xFF9CA3AF;       // grey secondary text on dark

// The colours the states hand a view.
constexpr QRgb blueGrey = 0xFF607D8B;      // Material blue grey 500: a status statusColor does not know
constexpr QRgb appraiserBlue = 0xFF2563EB; // the appraiser role's avatar and badge on the staff list
// The action badges of the audit log: text on tint (create and update take
// moneyInGreen's and darkAmber's light values for their text; delete is the
// red badge, badgeRedText on badgeRedFill).
constexpr QRgb auditCreateTint = 0xFFDCFCE7;
constexpr QRgb auditUpdateTint = 0xFFFEF3C7;
constexpr QRgb auditAuctionText = 0xFF1D4ED8, auditAuctionTint = 0xFFDBEAFE;
constexpr QRgb auditOtherText = 0xFF475569, auditOtherTint = 0xFFE2E8F0; // slate: extend and any other action
constexpr QRgb reportBlue = 0xFF2563EB;        // credit issued and money paid out on the financial report
constexpr QRgb reportTeal = 0xFF0D9488;        // the contract count there
constexpr QRgb reportViolet = 0xFF7C3AED;      // deposits and late fees on the balance and settlement reports
constexpr QRgb reportVioletLight = 0xFFA78BFA; // the deposits' interest chip
constexpr QRgb reportSky = 0xFF0284C7;         // cash, balances and the ledger's net on those reports
constexpr QRgb reportLightGreen = 0xFF4ADE80;  // the credits' interest chip, the end of the monthly bars
constexpr QRgb reportGreen = 0xFF4CAF50;       // the late-fee report's empty state (Material green 500)
constexpr QRgb balanceBannerFrom = 0xFF1E293B, balanceBannerTo = 0xFF334155; // a balance of 0 or more
constexpr QRgb balanceLossFrom = 0xFF7F1D1D, balanceLossTo = 0xFF991B1B;     // a balance below 0
// The payment-type donut, in this order.
constexpr QRgb chartIndigo = 0xFF6366F1;
constexpr QRgb chartBlue = 0xFF3B82F6;
constexpr QRgb chartViolet = 0xFF8B5CF6;
constexpr QRgb chartCyan = 0xFF06B6D4;
constexpr QRgb chartMint = 0xFF34D399;
constexpr QRgb financeGreenDeep = 0xFF047857; // dark end of the finance panel's net-income banner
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

} // namespace Palette

// The palette that the screens read by name (App.brandAmber, App.divider),
// one line a colour:
//   SAME(name, value)        the same in both themes
//   PAIR(name, light, dark)  its value in the light theme, then in the dark one
// Values are 0xAARRGGBB or a colour named before them (here or above, in
// namespace Palette). Nothing else lists these colours: Palette::<name> below
// and the App facade's properties are made from this table. Where a screen's
// look fixes only the light colour, the dark one keeps a contrast of at least
// 4.5:1 with the dark background under it.
#define VARNEL_PALETTE(SAME, PAIR)                                                                                     \
    /* Brand and surface colours. */                                                                                   \
    SAME(brandAmber, 0xFFD97706)   /* seed of both themes, accents, links, icons */                                    \
    SAME(lightAmber, 0xFFFBBF24)   /* theme button's sun, selected side-panel icon, sync banner */                     \
    SAME(deepAmber, 0xFF92400E)    /* link text of the support dialog */                                               \
    SAME(successGreen, 0xFF16A34A) /* toast, statusColor active, reachable */                                          \
    SAME(errorRed, 0xFFF87171)     /* toast, statusColor overdue, unreachable */                                       \
    SAME(noticeAmber, 0xFFB45309)  /* toast of a change kept to be sent later (white text on it) */                    \
    /* Warnings on forms, amounts not above 0, loan-to-value over its limit, the delete action, */                     \
    /* remaining debt, charged late fees. */                                                                           \
    SAME(dangerRed, 0xFFDC2626)                                                                                        \
    SAME(darkAmber, 0xFFB45309)      /* interest figures, the chosen commission mode of the contract forms */          \
    SAME(brightGreen, 0xFF22C55E)    /* light end of the pay button's gradient */                                      \
    SAME(whatsAppGreen, 0xFF25D366)  /* buttons that open a WhatsApp chat */                                           \
    SAME(onFilled, 0xFFFFFFFF)       /* text and icons on filled amber, green and red buttons */                       \
    SAME(darkInk, 0xFF1F2430)        /* texts and buttons on light backgrounds */                                      \
    SAME(warmBackground, 0xFFF1ECE3) /* warm light page background */                                                  \
    SAME(darkCardBorder, 0xFF2E333D) /* dark card border */                                                            \
    /* Money received (cash report, cash movements, balanced count) and paid out */                                    \
    /* (count difference); on a dark card the lighter green and red. */                                                \
    PAIR(moneyInGreen, 0xFF15803D, 0xFF4ADE80)                                                                         \
    PAIR(moneyOutRed, 0xFFDC2626, 0xFFF87171)                                                                          \
    /* The same on a customer's account page, whose look fixes their light */                                          \
    /* green and red; in the dark the cards' lighter ones. */                                                          \
    PAIR(accountInGreen, successGreen, 0xFF4ADE80)                                                                     \
    PAIR(accountOutRed, dangerRed, 0xFFF87171)                                                                         \
    /* Amber text on an amber tint (the branch codes, the search's counts, the */                                      \
    /* active chips): deep amber on light grounds, light amber on dark ones. */                                        \
    PAIR(amberText, deepAmber, lightAmber)                                                                             \
    /* The colours by brightness. */                                                                                   \
    PAIR(textColor, darkInk, lightText)                                                                                \
    PAIR(subtextColor, 0x99000000, greyText) /* black at 60 % (4.5:1 on the warm page) */                              \
    PAIR(cardColor, 0xFFFFFFFF, darkCard)                                                                              \
    PAIR(surfaceColor, warmBackground, darkBackground)                                                                 \
    /* The toolkit's standard colours, the Material palette at shade 500: a closed */                                  \
    /* contract, an inactive appraiser's avatar, an unpaid instalment, a missing */                                    \
    /* photo, an empty report (grey); an extended contract (orange); and the */                                        \
    /* contract page's lifecycle actions (auction, approval, reminder). */                                             \
    SAME(grey, 0xFF9E9E9E)                                                                                             \
    SAME(orange, 0xFFFF9800)                                                                                           \
    SAME(blue, 0xFF2196F3)                                                                                             \
    SAME(deepPurple, 0xFF673AB7)                                                                                       \
    SAME(closeGreen, 0xFF388E3C) /* the full close, beside the brand amber and blue */                                 \
    /* The screens' colours by role; no screen or widget writes a colour of its own. */                                \
    SAME(alertRed, 0xFFF87171)           /* alert rows of the contract figures */                                      \
    SAME(warningAmber, 0xFFD97706)       /* bonus period of the late-fee breakdown */                                  \
    SAME(signInRed, 0xFFEF4444)          /* sign-in button, focused field, "forgot" link */                            \
    SAME(viewerBackground, 0xFF000000)   /* the ground of the picture viewers */                                       \
    SAME(viewerHint, greyText)           /* the hints on it */                                                         \
    SAME(cameraStage, 0xFF111111)        /* the camera's picture area */                                               \
    SAME(cameraSpinner, 0xFFE5E7EB)      /* the spinner on the picture area */                                         \
    SAME(cameraMessage, 0xFFD1D5DB)      /* the error text on the picture area */                                      \
    SAME(barrier, 0x8A000000)            /* behind modal dialogs: black at 54 % */                                     \
    SAME(cardShadow, 0x12000000)         /* black at 7 % */                                                            \
    SAME(selectorShadow, 0x0A000000)     /* black at 4 % */                                                            \
    SAME(toastShadow, 0x2E000000)        /* black at 18 % */                                                           \
    SAME(indicatorShadow, 0x33000000)    /* black at 20 % */                                                           \
    SAME(elevationFar, 0x1A000000)       /* raised controls without a graphics card: black at 10 % */                  \
    SAME(elevationNear, 0x24000000)      /* and nearer the control: black at 14 % */                                   \
    SAME(pressShade, 0xFF000000)         /* pressed rows on light grounds (the item sets the opacity) */               \
    SAME(navHover, 0x1A808080)           /* a hovered side-panel entry: grey at 10 % */                                \
    SAME(removeButtonBorder, 0x14000000) /* black at 8 % */                                                            \
    SAME(supportSurface, 0xFFFFFFFF)     /* the support dialog, white in both themes */                                \
    SAME(supportCaption, 0x94000000)     /* captions on the warm ground of the support dialog: black at 58 % */        \
    SAME(supportHint, 0x42000000)        /* the open-in-new icon there: black at 26 % */                               \
    SAME(errorBoxBackground, 0x1AF87171) /* error red at 10 % */                                                       \
    SAME(lateRowTint, 0x0ADC2626)        /* danger red at 4 % */                                                       \
    SAME(debtRowTint, 0x0FDC2626)        /* danger red at 6 % */                                                       \
    SAME(lateHeadTint, 0x14DC2626)       /* danger red at 8 % */                                                       \
    SAME(amberTint, 0x24D97706)          /* brand amber at 14 %: counters, avatars, icon tiles, active chips */        \
    SAME(amberBadgeTint, 0x26D97706)     /* at 15 %: the full close's pledge numbers, the update icon's tile */        \
    SAME(greyTint, 0x2E9E9E9E)           /* grey at 18 %: inactive chips */                                            \
    SAME(bannerSubtext, 0xD9FFFFFF)      /* secondary texts on the finance panel's banner: white at 85 % */            \
    PAIR(signInBackground, 0xFFEDEEF1, 0xFF15181E)                                                                     \
    PAIR(brandPanelBackground, 0xFF1F2430, 0xFF1A1D24)                                                                 \
    PAIR(errorBoxText, 0xFFB91C1C, 0xFFFCA5A5)                                                                         \
    PAIR(fieldFill, 0x09000000, 0x0DFFFFFF)         /* black 3.5 % / white 5 % */                                      \
    PAIR(fieldBorder, 0x14000000, 0x1AFFFFFF)       /* black 8 % / white 10 % */                                       \
    PAIR(controlBorder, 0x1F000000, darkCardBorder) /* black 12 % */                                                   \
    PAIR(divider, 0xFFE5E7EB, darkCardBorder)                                                                          \
    PAIR(reportLine, 0xFFEDE7DC, darkCardBorder) /* table lines and the hub's divider */                               \
    /* Brand amber at 8 % (at 14 % in the dark): the customer form's instruction */                                    \
    /* box, the attachment tiles. */                                                                                   \
    PAIR(amberPanelFill, 0x14D97706, amberTint)                                                                        \
    PAIR(photoPlaceholder, 0xFFF3F4F6, 0xFF2A2F38)                                                                     \
    PAIR(tableHeadTint, 0xFFFFF8E1, 0xFF2A2520)                                                                        \
    PAIR(paidRowTint, 0xFFE8F5E9, 0xFF1A2E1A)                                                                          \
    PAIR(paidText, 0xFF166534, 0xFF4ADE80)                                                                             \
    PAIR(penaltyText, 0xFFC2410C, 0xFFFB923C)                                                                          \
    /* The side panel's chosen entry. */                                                                               \
    PAIR(navChosenBox, darkInk, 0xFF5C4218)                                                                            \
    PAIR(navChosenIcon, lightAmber, 0xFFFFFFFF)                                                                        \
    PAIR(navChosenLabel, darkInk, 0xFFFFFFFF)                                                                          \
    /* The solid buttons that are dark ink on light grounds (save buttons of the */                                    \
    /* sheets, the pages' floating buttons); dark ink would vanish into the dark */                                    \
    /* card and page, where they are the brand amber. White labels in both. */                                         \
    PAIR(solidButton, darkInk, brandAmber)                                                                             \
    PAIR(faintText, 0x73000000, 0x8AFFFFFF)       /* black 45 % / white 54 % */                                        \
    PAIR(formFill, 0x0A000000, 0x0DFFFFFF)        /* form inputs: black 4 % / white 5 % */                             \
    PAIR(formBorder, 0x1A000000, 0x1AFFFFFF)      /* their border: black / white at 10 % */                            \
    PAIR(choiceBorder, 0x24000000, 0x24FFFFFF)    /* an unchosen choice button: at 14 % */                             \
    PAIR(popupBorder, 0x14000000, darkCardBorder) /* suggestion lists: black 8 % */                                    \
    /* The finance panel. */                                                                                           \
    SAME(financeGreen, 0xFF059669)                /* cash, money in, gains, full cover */                              \
    SAME(financeViolet, 0xFF7C3AED)               /* interest income, expected profit and depositors */                \
    PAIR(financeGrid, chartGridLight, 0x992E333D) /* chart grid; in the dark the dark card border at 60 % */

namespace Palette {

// The table: Palette::brandAmber, Palette::divider, ...
#define VARNEL_PALETTE_CONSTANT(name, value) inline constexpr QRgb name = value;
#define VARNEL_PALETTE_SHADE(name, light, dark) inline constexpr Shade name {light, dark};
VARNEL_PALETTE(VARNEL_PALETTE_CONSTANT, VARNEL_PALETTE_SHADE)
#undef VARNEL_PALETTE_CONSTANT
#undef VARNEL_PALETTE_SHADE

// The table's colours by name, in its order.
struct Entry
{
    const char *name;
    Shade shade;
    bool same; // written with one value for both themes
};
#define VARNEL_PALETTE_ENTRY_CONSTANT(name, value) Entry {#name, {name, name}, true},
#define VARNEL_PALETTE_ENTRY_SHADE(name, light, dark) Entry {#name, name, false},
inline constexpr Entry entries[] = {VARNEL_PALETTE(VARNEL_PALETTE_ENTRY_CONSTANT, VARNEL_PALETTE_ENTRY_SHADE)};
#undef VARNEL_PALETTE_ENTRY_CONSTANT
#undef VARNEL_PALETTE_ENTRY_SHADE

} // namespace Palette
