/*
 * Passes calls and property reads from QML on to the theme, the support contacts, the toasts and
 * the free helper functions, and keeps no state of its own. A theme change arrives as one signal
 * and is relayed as themeChanged, at which bindings read the getters again. Helpers that share a
 * name with a method are called with a leading "::", as the plain name would find the method
 * itself.
 */
#include "app_facade.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "async.h"
#include "money_text.h"
#include "print_helper.h"
#include "server_pdf.h"
#include "theme.h"
#include "url_launcher.h"

namespace {

// Replaces the colour's own opacity instead of multiplying by it; values outside 0 to 1 are
// clamped, so 1.5 gives an opaque colour.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// A colour with opacity laid over another, as Qt.tint does.
QColor over(const QColor &ground, const QColor &top)
{
    // With a top at 0.15, each channel is 0.15 of the top plus 0.85 of the ground. Over an opaque
    // ground the alpha is 0.15 + 0.85 = 1, so the result is opaque too.
    const float a = top.alphaF(), rest = 1.0f - a;
    return QColor::fromRgbF(top.redF() * a + ground.redF() * rest, top.greenF() * a + ground.greenF() * rest,
        top.blueF() * a + ground.blueF() * rest, a + rest * ground.alphaF());
}

} // namespace

AppFacade::AppFacade() { connect(&appTheme(), &AppThemeNotifier::changed, this, &AppFacade::themeChanged); }

AppFacade *AppFacade::instance()
{
    // Created on first use and never deleted, so the pointer holds until the process ends.
    static AppFacade *facade = new AppFacade;
    return facade;
}

AppFacade *AppFacade::create(QQmlEngine *, QJSEngine *)
{
    // Hands QML the same object that C++ callers get from instance(), so a signal emitted from
    // either side reaches the same listeners.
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
QColor AppFacade::supportCloseHover() const { return QColor::fromRgba(Palette::darkInk).lighter(120); }
QColor AppFacade::supportClosePressed() const { return QColor::fromRgba(Palette::darkInk).lighter(140); }
QColor AppFacade::profileAvatarFill() const
{
    return over(::cardColor(), withAlpha(QColor::fromRgba(Palette::brandAmber), 0.15));
}
QColor AppFacade::cellHover() const { return withAlpha(scheme().onSurface, 0.08); }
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
    // Text that reads as a number is accepted: "12.5" gives "12,50 ₼", "abc" gives "0,00 ₼". A NaN
    // does convert, so it is passed on and shown as "—".
    bool ok = false;
    const double v = amount.toDouble(&ok);
    return ::money(ok ? v : 0.0);
}

QColor AppFacade::statusColor(const QVariant &status) const
{
    // The type is checked, not convertibility: a number would convert to text, but is treated like
    // an absent status.
    return ::statusColor(status.typeId() == QMetaType::QString ? status.toString() : QString());
}

QColor AppFacade::tint(const QColor &color, double alpha) const { return withAlpha(color, alpha); }

QColor AppFacade::focusRingColor(const QColor &fill, bool dark) const { return ::focusRingColor(fill, dark); }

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
    QObject *owner, const QString &path, const QString &fileName, const QString &title) const
{
    // The helper takes the file name and title before the document, unlike the order of the
    // parameters here.
    fireAndForget(::printOrDownloadPdf(owner, fileName, title, serverPdf(path)));
}

void AppFacade::showSupportDialog() { Q_EMIT supportDialogRequested(); }

void AppFacade::toggleTheme() { fireAndForget(appTheme().toggle()); }

// Lets C++ code ask for the dialog without holding the facade; the request still goes out as the
// facade's signal.
void showSupportDialog() { AppFacade::instance()->showSupportDialog(); }
