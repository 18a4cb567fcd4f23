#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "color_scheme.h"
#include "palette.h"
#include "toast_queue.h"

class QQmlEngine;
class QJSEngine;

// A palette colour as a property of App, and its getter: the current theme's value.
#define VARNEL_APP_COLOUR_CONSTANT(name, value) Q_PROPERTY(QColor name READ name CONSTANT)
#define VARNEL_APP_COLOUR_SHADE(name, light, dark) Q_PROPERTY(QColor name READ name NOTIFY themeChanged)
#define VARNEL_APP_READ_CONSTANT(name, value)                                                                          \
    QColor name() const { return QColor::fromRgba(Palette::name); }
#define VARNEL_APP_READ_SHADE(name, light, dark_)                                                                      \
    QColor name() const { return QColor::fromRgba(Palette::name.in(dark())); }

// What QML reaches of the look and the shared helpers, as App: the palette
// (App.brandAmber, App.divider: palette.h), the light/dark switch and the
// current theme, App.money(x) (money_text.h), App.statusColor(s),
// App.tint(c, a), App.isWide(width), App.waMeUrl(p, m) (url_launcher.h),
// App.openUrl(u), App.toast(text, error), App.printOrDownloadPdf(...)
// (print_helper.h, server_pdf.h), the icon font and the support contacts. A
// plain facade: each of them is done where it is named.
class AppFacade : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

    // The light/dark switch (appTheme) and the current theme.
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(ColorScheme scheme READ scheme NOTIFY themeChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY themeChanged)

    // The palette (VARNEL_PALETTE, palette.h), every colour by its name. One
    // that differs between the themes tells themeChanged; one the same in both
    // is constant.
    VARNEL_PALETTE(VARNEL_APP_COLOUR_CONSTANT, VARNEL_APP_COLOUR_SHADE)

    // Colours worked out from others: the support dialog's close button,
    // hovered and pressed (dark ink lightened); the profile avatar (brand amber
    // at 15 % laid over the card, opaque); a hovered day or year of the
    // calendar (the scheme's onSurface at 8 %).
    Q_PROPERTY(QColor supportCloseHover READ supportCloseHover CONSTANT)
    Q_PROPERTY(QColor supportClosePressed READ supportClosePressed CONSTANT)
    Q_PROPERTY(QColor profileAvatarFill READ profileAvatarFill NOTIFY themeChanged)
    Q_PROPERTY(QColor cellHover READ cellHover NOTIFY themeChanged)

    // The Material icon font: Text { font.family: App.iconFont; text: "person" }.
    Q_PROPERTY(QString iconFont READ iconFont CONSTANT)

    // The support contacts (settings of the installation) and the version text.
    Q_PROPERTY(QString supportWebName READ supportWebName CONSTANT)
    Q_PROPERTY(QString supportWebUrl READ supportWebUrl CONSTANT)
    Q_PROPERTY(QString supportPhone READ supportPhone CONSTANT)
    Q_PROPERTY(QString supportPhoneLink READ supportPhoneLink CONSTANT)
    Q_PROPERTY(QString supportPerson READ supportPerson CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

    // The floating messages; the root window's ToastHost shows them.
    Q_PROPERTY(ToastQueue *toasts READ toasts CONSTANT)

public:
    static AppFacade *create(QQmlEngine *, QJSEngine *);
    static AppFacade *instance();

    bool dark() const;
    ColorScheme scheme() const;
    QColor pageBackground() const;
    QColor appBarBackground() const;
    QColor appBarForeground() const;

    VARNEL_PALETTE(VARNEL_APP_READ_CONSTANT, VARNEL_APP_READ_SHADE)
    QColor supportCloseHover() const;
    QColor supportClosePressed() const;
    QColor profileAvatarFill() const;
    QColor cellHover() const;

    QString iconFont() const;

    QString supportWebName() const;
    QString supportWebUrl() const;
    QString supportPhone() const;
    QString supportPhoneLink() const;
    QString supportPerson() const;
    QString versionText() const;

    ToastQueue *toasts() const;

    // An absent or unreadable amount counts as zero.
    Q_INVOKABLE QString money(const QVariant &amount) const;
    // An absent status (undefined, null) is blue-grey like any unknown one.
    Q_INVOKABLE QColor statusColor(const QVariant &status) const;
    // A palette colour at this opacity (0 to 1; its own opacity is replaced):
    // the one-off tints of a role, or of a colour a state hands the view, e.g.
    // App.tint(card.tone, 0.12). A tint that recurs is a role of its own.
    Q_INVOKABLE QColor tint(const QColor &color, double alpha) const;
    // The focus ring's colour round a control drawn in `fill` (theme.h);
    // `dark` is App.dark, so that a binding follows the theme.
    Q_INVOKABLE QColor focusRingColor(const QColor &fill, bool dark) const;
    // An undefined width is narrow.
    Q_INVOKABLE bool isWide(const QVariant &width) const;
    Q_INVOKABLE QString waMeUrl(const QString &phone, const QString &message) const;
    // Nothing to await from QML; a link that may not go does nothing.
    Q_INVOKABLE void openUrl(const QString &link) const;
    Q_INVOKABLE void toast(const QString &message, bool error = false) const;
    // printOrDownloadPdf (print_helper.h) with the server document at path
    // (serverPdf, server_pdf.h), e.g. App.printOrDownloadPdf(page, "/contracts/5/pdf",
    // "muqavile-5.pdf", "Müqavilə"). Reports everything itself; nothing to await.
    Q_INVOKABLE void printOrDownloadPdf(
        QObject *owner, const QString &path, const QString &fileName, const QString &title) const;
    Q_INVOKABLE void showSupportDialog();
    // The theme button: flips the mode at once and stores it.
    Q_INVOKABLE void toggleTheme();

Q_SIGNALS:
    void themeChanged();
    // Asks the root window to open its support dialog.
    void supportDialogRequested();

private:
    AppFacade();
};
