#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "color_scheme.h"
#include "toast_queue.h"

class QQmlEngine;
class QJSEngine;

// The free functions of theme.h (and later of the other shared sources) as
// QML sees them: App.money(x), App.statusColor(s), App.waMeUrl(p, m),
// App.openUrl(u), App.toast(text, error), App.printOrDownloadPdf(...),
// App.isWide(width), the colours of the current theme and the light/dark
// switch. A plain facade: everything it does is done by the free functions.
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
    // The colours by brightness.
    Q_PROPERTY(QColor textColor READ textColor NOTIFY themeChanged)
    Q_PROPERTY(QColor subtextColor READ subtextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY themeChanged)

    // Brand and surface colours (Palette in theme.h).
    Q_PROPERTY(QColor brandAmber READ brandAmber CONSTANT)
    Q_PROPERTY(QColor lightAmber READ lightAmber CONSTANT)
    Q_PROPERTY(QColor deepAmber READ deepAmber CONSTANT)
    Q_PROPERTY(QColor successGreen READ successGreen CONSTANT)
    Q_PROPERTY(QColor errorRed READ errorRed CONSTANT)
    Q_PROPERTY(QColor noticeAmber READ noticeAmber CONSTANT)
    Q_PROPERTY(QColor dangerRed READ dangerRed CONSTANT)
    Q_PROPERTY(QColor moneyInGreen READ moneyInGreen NOTIFY themeChanged)
    Q_PROPERTY(QColor moneyOutRed READ moneyOutRed NOTIFY themeChanged)
    Q_PROPERTY(QColor onFilled READ onFilled CONSTANT)
    Q_PROPERTY(QColor darkAmber READ darkAmber CONSTANT)
    Q_PROPERTY(QColor brightGreen READ brightGreen CONSTANT)
    Q_PROPERTY(QColor whatsAppGreen READ whatsAppGreen CONSTANT)
    Q_PROPERTY(QColor darkInk READ darkInk CONSTANT)
    Q_PROPERTY(QColor warmBackground READ warmBackground CONSTANT)
    Q_PROPERTY(QColor darkCardBorder READ darkCardBorder CONSTANT)
    // The toolkit's standard orange and grey (an appraiser's inactive mark and avatar).
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    // The contract page's lifecycle actions: auction, approval, full close, reminder.
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor deepPurple READ deepPurple CONSTANT)
    Q_PROPERTY(QColor closeGreen READ closeGreen CONSTANT)

    // The screens' colours by role (Palette in theme.h); no screen or widget
    // writes a colour of its own.
    Q_PROPERTY(QColor alertRed READ alertRed CONSTANT)
    Q_PROPERTY(QColor warningAmber READ warningAmber CONSTANT)
    Q_PROPERTY(QColor neutralGrey READ neutralGrey CONSTANT)
    Q_PROPERTY(QColor signInRed READ signInRed CONSTANT)
    Q_PROPERTY(QColor viewerBackground READ viewerBackground CONSTANT)
    Q_PROPERTY(QColor viewerHint READ viewerHint CONSTANT)
    Q_PROPERTY(QColor cameraStage READ cameraStage CONSTANT)
    Q_PROPERTY(QColor cameraSpinner READ cameraSpinner CONSTANT)
    Q_PROPERTY(QColor cameraMessage READ cameraMessage CONSTANT)
    Q_PROPERTY(QColor barrier READ barrier CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
    Q_PROPERTY(QColor selectorShadow READ selectorShadow CONSTANT)
    Q_PROPERTY(QColor toastShadow READ toastShadow CONSTANT)
    Q_PROPERTY(QColor indicatorShadow READ indicatorShadow CONSTANT)
    Q_PROPERTY(QColor elevationFar READ elevationFar CONSTANT)
    Q_PROPERTY(QColor elevationNear READ elevationNear CONSTANT)
    Q_PROPERTY(QColor pressShade READ pressShade CONSTANT)
    Q_PROPERTY(QColor navHover READ navHover CONSTANT)
    Q_PROPERTY(QColor removeButtonBorder READ removeButtonBorder CONSTANT)
    Q_PROPERTY(QColor supportSurface READ supportSurface CONSTANT)
    Q_PROPERTY(QColor supportCaption READ supportCaption CONSTANT)
    Q_PROPERTY(QColor supportHint READ supportHint CONSTANT)
    Q_PROPERTY(QColor errorBoxBackground READ errorBoxBackground CONSTANT)
    Q_PROPERTY(QColor lateRowTint READ lateRowTint CONSTANT)
    Q_PROPERTY(QColor debtRowTint READ debtRowTint CONSTANT)
    Q_PROPERTY(QColor lateHeadTint READ lateHeadTint CONSTANT)
    Q_PROPERTY(QColor amberTint READ amberTint CONSTANT)
    Q_PROPERTY(QColor amberBadgeTint READ amberBadgeTint CONSTANT)
    Q_PROPERTY(QColor greyTint READ greyTint CONSTANT)
    Q_PROPERTY(QColor bannerSubtext READ bannerSubtext CONSTANT)
    // The support dialog's close button, hovered and pressed: dark ink lightened.
    Q_PROPERTY(QColor supportCloseHover READ supportCloseHover CONSTANT)
    Q_PROPERTY(QColor supportClosePressed READ supportClosePressed CONSTANT)
    // The same, following the brightness.
    Q_PROPERTY(QColor signInBackground READ signInBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor brandPanelBackground READ brandPanelBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor errorBoxText READ errorBoxText NOTIFY themeChanged)
    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY themeChanged)
    Q_PROPERTY(QColor fieldBorder READ fieldBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor controlBorder READ controlBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY themeChanged)
    Q_PROPERTY(QColor reportLine READ reportLine NOTIFY themeChanged)
    Q_PROPERTY(QColor amberPanelFill READ amberPanelFill NOTIFY themeChanged)
    // The profile avatar: brand amber at 15 % laid over the card, opaque.
    Q_PROPERTY(QColor profileAvatarFill READ profileAvatarFill NOTIFY themeChanged)
    // A hovered day or year of the calendar: the scheme's onSurface at 8 %.
    Q_PROPERTY(QColor cellHover READ cellHover NOTIFY themeChanged)
    Q_PROPERTY(QColor financeGreen READ financeGreen CONSTANT)
    Q_PROPERTY(QColor financeViolet READ financeViolet CONSTANT)
    Q_PROPERTY(QColor financeGrid READ financeGrid NOTIFY themeChanged)
    Q_PROPERTY(QColor photoPlaceholder READ photoPlaceholder NOTIFY themeChanged)
    Q_PROPERTY(QColor tableHeadTint READ tableHeadTint NOTIFY themeChanged)
    Q_PROPERTY(QColor paidRowTint READ paidRowTint NOTIFY themeChanged)
    Q_PROPERTY(QColor paidText READ paidText NOTIFY themeChanged)
    Q_PROPERTY(QColor penaltyText READ penaltyText NOTIFY themeChanged)
    Q_PROPERTY(QColor navChosenBox READ navChosenBox NOTIFY themeChanged)
    Q_PROPERTY(QColor solidButton READ solidButton NOTIFY themeChanged)
    Q_PROPERTY(QColor navChosenIcon READ navChosenIcon NOTIFY themeChanged)
    Q_PROPERTY(QColor navChosenLabel READ navChosenLabel NOTIFY themeChanged)
    Q_PROPERTY(QColor faintText READ faintText NOTIFY themeChanged)
    Q_PROPERTY(QColor formFill READ formFill NOTIFY themeChanged)
    Q_PROPERTY(QColor formBorder READ formBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor choiceBorder READ choiceBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor popupBorder READ popupBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor amberText READ amberText NOTIFY themeChanged)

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
    QColor textColor() const;
    QColor subtextColor() const;
    QColor cardColor() const;
    QColor surfaceColor() const;

    QColor brandAmber() const;
    QColor lightAmber() const;
    QColor deepAmber() const;
    QColor successGreen() const;
    QColor errorRed() const;
    QColor noticeAmber() const;
    QColor dangerRed() const;
    QColor moneyInGreen() const;
    QColor moneyOutRed() const;
    QColor amberText() const;
    QColor onFilled() const;
    QColor darkAmber() const;
    QColor brightGreen() const;
    QColor whatsAppGreen() const;
    QColor darkInk() const;
    QColor warmBackground() const;
    QColor darkCardBorder() const;
    QColor alertRed() const;
    QColor warningAmber() const;
    QColor neutralGrey() const;
    QColor signInRed() const;
    QColor viewerBackground() const;
    QColor viewerHint() const;
    QColor cameraStage() const;
    QColor cameraSpinner() const;
    QColor cameraMessage() const;
    QColor barrier() const;
    QColor cardShadow() const;
    QColor selectorShadow() const;
    QColor toastShadow() const;
    QColor indicatorShadow() const;
    QColor elevationFar() const;
    QColor elevationNear() const;
    QColor pressShade() const;
    QColor navHover() const;
    QColor removeButtonBorder() const;
    QColor supportSurface() const;
    QColor supportCaption() const;
    QColor supportHint() const;
    QColor errorBoxBackground() const;
    QColor lateRowTint() const;
    QColor amberTint() const;
    QColor amberBadgeTint() const;
    QColor greyTint() const;
    QColor bannerSubtext() const;
    QColor supportCloseHover() const;
    QColor supportClosePressed() const;
    QColor debtRowTint() const;
    QColor lateHeadTint() const;
    QColor signInBackground() const;
    QColor brandPanelBackground() const;
    QColor errorBoxText() const;
    QColor fieldFill() const;
    QColor fieldBorder() const;
    QColor controlBorder() const;
    QColor divider() const;
    QColor reportLine() const;
    QColor amberPanelFill() const;
    QColor profileAvatarFill() const;
    QColor cellHover() const;
    QColor financeGreen() const;
    QColor financeViolet() const;
    QColor financeGrid() const;
    QColor photoPlaceholder() const;
    QColor tableHeadTint() const;
    QColor paidRowTint() const;
    QColor paidText() const;
    QColor penaltyText() const;
    QColor navChosenBox() const;
    QColor solidButton() const;
    QColor navChosenIcon() const;
    QColor navChosenLabel() const;
    QColor faintText() const;
    QColor formFill() const;
    QColor formBorder() const;
    QColor choiceBorder() const;
    QColor popupBorder() const;
    QColor orange() const;
    QColor grey() const;
    QColor blue() const;
    QColor deepPurple() const;
    QColor closeGreen() const;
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
    // An undefined width is narrow.
    Q_INVOKABLE bool isWide(const QVariant &width) const;
    Q_INVOKABLE QString waMeUrl(const QString &phone, const QString &message) const;
    // Nothing to await from QML; a link that may not go does nothing.
    Q_INVOKABLE void openUrl(const QString &link) const;
    Q_INVOKABLE void toast(const QString &message, bool error = false) const;
    // printOrDownloadPdf (print_helper.h) with the server document at path
    // (Api::getBytes), e.g. App.printOrDownloadPdf(page, "/contracts/5/pdf",
    // "muqavile-5.pdf", "Müqavilə"). Reports everything itself; nothing to await.
    Q_INVOKABLE void printOrDownloadPdf(
        QQuickItem *context, const QString &path, const QString &fileName, const QString &title) const;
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
