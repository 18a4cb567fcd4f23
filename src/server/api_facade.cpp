/*
 * Exposes the state of Api to QML through one process-wide object. Each getter asks Api at the
 * moment of the call and keeps no copy. The signals connected in the constructor all lead to
 * bump(), which raises a counter and emits revisionChanged, so one notification stands for a
 * change in any of the values.
 */
#include "api_facade.h"
#include "api.h"
#include "async.h"

#include <QQmlEngine>

ApiFacade::ApiFacade()
{
    connect(Api::notifier(), &ApiSignals::sessionChanged, this, &ApiFacade::bump);
    connect(Api::notifier(), &ApiSignals::branchChanged, this, &ApiFacade::bump);
    connect(Api::notifier(), &ApiSignals::modulesChanged, this, &ApiFacade::bump);
}

ApiFacade *ApiFacade::instance()
{
    static ApiFacade *f = new ApiFacade;
    return f;
}

ApiFacade *ApiFacade::create(QQmlEngine *, QJSEngine *)
{
    ApiFacade *f = instance();
    // Without this the QML engine could delete the object, while instance() would go on handing
    // out its pointer.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

void ApiFacade::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

QVariantMap ApiFacade::user() const
{
    const auto &u = Api::user();
    return u ? Json::toVariant(*u).toMap() : QVariantMap();
}

bool ApiFacade::signedIn() const { return Api::token().has_value(); }

QVariant ApiFacade::branchId() const
{
    const auto id = Api::branchId();
    return id ? QVariant(*id) : QVariant();
}

bool ApiFacade::can(const QString &key) const { return Api::can(key); }
bool ApiFacade::isOwner() const { return Api::isOwner(); }
bool ApiFacade::allBranches() const { return Api::allBranches(); }
bool ApiFacade::moduleOn(const QString &key) const { return Api::moduleOn(key); }

void ApiFacade::sync() { fireAndForget(Api::sync()); }
