#include "app_facade.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "async.h"
#include "print_helper.h"
#include "theme.h"

namespace {

QColor rgba(QRgb v) { return QColor::fromRgba(v); }
QColor byBrightness(QRgb light, QRgb dark) { return rgba(appTheme().isDark() ? dark : light); }

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// A colour with opacity laid over another, as Qt.tint does.
QColor over(const QColor &ground, const QColor &top)
{
    const float a = top.alphaF(), rest = 1.0f - a;
    return QColor::fromRgbF(top.redF() * a + ground.redF() * rest, top.greenF() * a + ground.greenF() * rest,
        top.blueF() * a + ground.blueF() * rest, a + rest * ground.alphaF());
}

} // namespace

AppFacade::AppFacade() { connect(&appTheme(), &AppThemeNotifier::changed, this, &AppFacade::themeChanged); }

AppFacade *AppFacade::instance()
{
    static AppFacade *facade = new AppFacade;
    return facade;
}

AppFacade *AppFacade::create(QQmlEngine *, QJSEngine *)
{
    AppFacade *f = instance();
    // One instance for every engine of the process; no engine owns it.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

bool AppFacade::dark() const { return appTheme().isDark(); }
ColorScheme AppFacade::scheme() const { return appTheme().theme().scheme; }
QColor AppFacade::pageBackground() const { return appTheme().theme().pageBackground; }
QColor AppFacade::appBarBackground() const { return appTheme().theme().appBarBackground; }
QColor AppFacade::appBarForeground() const { return appTheme().theme().appBarForeground; }
QColor AppFacade::textColor() const { return ::textColor(); }
QColor AppFacade::subtextColor() const { return ::subtextColor(); }
QColor AppFacade::cardColor() const { return ::cardColor(); }
QColor AppFacade::surfaceColor() const { return ::surfaceColor(); }

QColor AppFacade::brandAmber() const { return rgba(Palette::brandAmber); }
QColor AppFacade::lightAmber() const { return rgba(Palette::lightAmber); }
QColor AppFacade::deepAmber() const { return rgba(Palette::deepAmber); }
QColor AppFacade::successGreen() const { return rgba(Palette::successGreen); }
QColor AppFacade::errorRed() const { return rgba(Palette::errorRed); }
QColor AppFacade::noticeAmber() const { return rgba(Palette::noticeAmber); }
QColor AppFacade::dangerRed() const { return rgba(Palette::dangerRed); }
QColor AppFacade::moneyInGreen() const { return byBrightness(Palette::moneyInGreen, Palette::moneyInGreenDark); }
QColor AppFacade::moneyOutRed() const { return byBrightness(Palette::moneyOutRed, Palette::moneyOutRedDark); }
QColor AppFacade::amberText() const { return byBrightness(Palette::amberTextLight, Palette::amberTextDark); }
QColor AppFacade::onFilled() const { return rgba(Palette::onFilled); }
QColor AppFacade::darkAmber() const { return rgba(Palette::darkAmber); }
QColor AppFacade::brightGreen() const { return rgba(Palette::brightGreen); }
QColor AppFacade::whatsAppGreen() const { return rgba(Palette::whatsAppGreen); }
QColor AppFacade::darkInk() const { return rgba(Palette::darkInk); }
QColor AppFacade::warmBackground() const { return rgba(Palette::warmBackground); }
QColor AppFacade::darkCardBorder() const { return rgba(Palette::darkCardBorder); }
QColor AppFacade::alertRed() const { return rgba(Palette::alertRed); }
QColor AppFacade::warningAmber() const { return rgba(Palette::warningAmber); }
QColor AppFacade::neutralGrey() const { return rgba(Palette::grey); }
QColor AppFacade::signInRed() const { return rgba(Palette::signInRed); }
QColor AppFacade::viewerBackground() const { return rgba(Palette::viewerBackground); }
QColor AppFacade::viewerHint() const { return rgba(Palette::greyText); }
QColor AppFacade::cameraStage() const { return rgba(Palette::cameraStage); }
QColor AppFacade::cameraSpinner() const { return rgba(Palette::cameraSpinner); }
QColor AppFacade::cameraMessage() const { return rgba(Palette::cameraMessage); }
QColor AppFacade::barrier() const { return rgba(Palette::barrier); }
QColor AppFacade::cardShadow() const { return rgba(Palette::cardShadow); }
QColor AppFacade::selectorShadow() const { return rgba(Palette::selectorShadow); }
QColor AppFacade::toastShadow() const { return rgba(Palette::toastShadow); }
QColor AppFacade::elevationFar() const { return rgba(Palette::elevationFar); }
QColor AppFacade::elevationNear() const { return rgba(Palette::elevationNear); }
QColor AppFacade::indicatorShadow() const { return rgba(Palette::indicatorShadow); }
QColor AppFacade::pressShade() const { return rgba(Palette::pressShade); }
QColor AppFacade::navHover() const { return rgba(Palette::navHover); }
QColor AppFacade::removeButtonBorder() const { return rgba(Palette::removeButtonBorder); }
QColor AppFacade::supportSurface() const { return rgba(Palette::supportSurface); }
QColor AppFacade::supportCaption() const { return rgba(Palette::supportCaption); }
QColor AppFacade::supportHint() const { return rgba(Palette::supportHint); }
QColor AppFacade::errorBoxBackground() const { return rgba(Palette::errorBoxBackground); }
QColor AppFacade::lateRowTint() const { return rgba(Palette::lateRowTint); }
QColor AppFacade::debtRowTint() const { return rgba(Palette::debtRowTint); }
QColor AppFacade::lateHeadTint() const { return rgba(Palette::lateHeadTint); }
QColor AppFacade::amberTint() const { return rgba(Palette::amberTint); }
QColor AppFacade::amberBadgeTint() const { return rgba(Palette::amberBadgeTint); }
QColor AppFacade::greyTint() const { return rgba(Palette::greyTint); }
QColor AppFacade::bannerSubtext() const { return rgba(Palette::bannerSubtext); }
QColor AppFacade::supportCloseHover() const { return rgba(Palette::darkInk).lighter(120); }
QColor AppFacade::supportClosePressed() const { return rgba(Palette::darkInk).lighter(140); }
QColor AppFacade::signInBackground() const
{
    return byBrightness(Palette::signInBackgroundLight, Palette::signInBackgroundDark);
}
QColor AppFacade::brandPanelBackground() const
{
    return byBrightness(Palette::brandPanelLight, Palette::brandPanelDark);
}
QColor AppFacade::errorBoxText() const { return byBrightness(Palette::errorBoxTextLight, Palette::errorBoxTextDark); }
QColor AppFacade::fieldFill() const { return byBrightness(Palette::fieldFillLight, Palette::fieldFillDark); }
QColor AppFacade::fieldBorder() const { return byBrightness(Palette::fieldBorderLight, Palette::fieldBorderDark); }
QColor AppFacade::controlBorder() const
{
    return byBrightness(Palette::controlBorderLight, Palette::controlBorderDark);
}
QColor AppFacade::divider() const { return byBrightness(Palette::dividerLight, Palette::dividerDark); }
QColor AppFacade::reportLine() const { return byBrightness(Palette::reportLine, Palette::darkCardBorder); }
QColor AppFacade::amberPanelFill() const
{
    return byBrightness(Palette::amberPanelFillLight, Palette::amberTint);
}
QColor AppFacade::profileAvatarFill() const { return over(::cardColor(), withAlpha(rgba(Palette::brandAmber), 0.15)); }
QColor AppFacade::cellHover() const { return withAlpha(scheme().onSurface, 0.08); }
QColor AppFacade::financeGreen() const { return rgba(Palette::financeGreen); }
QColor AppFacade::financeViolet() const { return rgba(Palette::financeViolet); }
QColor AppFacade::financeGrid() const { return byBrightness(Palette::chartGridLight, Palette::financeGridDark); }
QColor AppFacade::photoPlaceholder() const
{
    return byBrightness(Palette::photoPlaceholderLight, Palette::photoPlaceholderDark);
}
QColor AppFacade::tableHeadTint() const
{
    return byBrightness(Palette::tableHeadTintLight, Palette::tableHeadTintDark);
}
QColor AppFacade::paidRowTint() const { return byBrightness(Palette::paidRowTintLight, Palette::paidRowTintDark); }
QColor AppFacade::paidText() const { return byBrightness(Palette::paidTextLight, Palette::paidTextDark); }
QColor AppFacade::penaltyText() const { return byBrightness(Palette::penaltyTextLight, Palette::penaltyTextDark); }
QColor AppFacade::navChosenBox() const { return byBrightness(Palette::navChosenBoxLight, Palette::navChosenBoxDark); }
QColor AppFacade::solidButton() const { return byBrightness(Palette::solidButtonLight, Palette::solidButtonDark); }
QColor AppFacade::navChosenIcon() const
{
    return byBrightness(Palette::navChosenIconLight, Palette::navChosenIconDark);
}
QColor AppFacade::navChosenLabel() const
{
    return byBrightness(Palette::navChosenLabelLight, Palette::navChosenLabelDark);
}
QColor AppFacade::faintText() const { return byBrightness(Palette::faintTextLight, Palette::faintTextDark); }
QColor AppFacade::formFill() const { return byBrightness(Palette::formFillLight, Palette::formFillDark); }
QColor AppFacade::formBorder() const { return byBrightness(Palette::formBorderLight, Palette::formBorderDark); }
QColor AppFacade::choiceBorder() const { return byBrightness(Palette::choiceBorderLight, Palette::choiceBorderDark); }
QColor AppFacade::popupBorder() const { return byBrightness(Palette::popupBorderLight, Palette::popupBorderDark); }
QColor AppFacade::orange() const { return rgba(Palette::orange); }
QColor AppFacade::grey() const { return rgba(Palette::grey); }
QColor AppFacade::blue() const { return rgba(Palette::blue); }
QColor AppFacade::deepPurple() const { return rgba(Palette::deepPurple); }
QColor AppFacade::closeGreen() const { return rgba(Palette::closeGreen); }
QString AppFacade::iconFont() const { return Theme::iconFontFamily(); }

QString AppFacade::supportWebName() const { return Support::webName(); }
QString AppFacade::supportWebUrl() const { return Support::webUrl(); }
QString AppFacade::supportPhone() const { return Support::phone(); }
QString AppFacade::supportPhoneLink() const { return Support::phoneLink(); }
QString AppFacade::supportPerson() const { return Support::person(); }
QString AppFacade::versionText() const { return Support::versionText(); }

ToastQueue *AppFacade::toasts() const { return ToastQueue::instance(); }

QString AppFacade::money(const QVariant &amount) const
{
    bool ok = false;
    const double v = amount.toDouble(&ok);
    return ::money(ok ? v : 0.0);
}

QColor AppFacade::statusColor(const QVariant &status) const
{
    return ::statusColor(status.typeId() == QMetaType::QString ? status.toString() : QString());
}

QColor AppFacade::tint(const QColor &color, double alpha) const { return withAlpha(color, alpha); }

bool AppFacade::isWide(const QVariant &width) const
{
    bool ok = false;
    const double w = width.toDouble(&ok);
    return ok && ::isWide(w);
}

QString AppFacade::waMeUrl(const QString &phone, const QString &message) const { return ::waMeUrl(phone, message); }

void AppFacade::openUrl(const QString &link) const { fireAndForget(::openUrl(link)); }

void AppFacade::toast(const QString &message, bool error) const { ::toast(message, error); }

void AppFacade::printOrDownloadPdf(
    QQuickItem *context, const QString &path, const QString &fileName, const QString &title) const
{
    fireAndForget(::printOrDownloadPdf(context, fileName, title, serverPdf(path)));
}

void AppFacade::showSupportDialog() { Q_EMIT supportDialogRequested(); }

void AppFacade::toggleTheme() { fireAndForget(appTheme().toggle()); }

void showSupportDialog() { AppFacade::instance()->showSupportDialog(); }
