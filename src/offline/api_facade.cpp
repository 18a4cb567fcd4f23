/*
 * Gives QML one object whose bindings hang on one counter: a session, branch or module signal runs
 * bump(), and the getters and gates then ask Session and Permissions afresh, since no copy of
 * their answers is held here.
 */
#include "api_facade.h"
#include "api.h"
#include "async.h"
#include "offline_log.h"
#include "session.h"
#include "permissions.h"

#include <QQmlEngine>

ApiFacade::ApiFacade()
{
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &ApiFacade::bump);
    connect(Session::notifier(), &SessionSignals::branchChanged, this, &ApiFacade::bump);
    connect(Permissions::notifier(), &PermissionSignals::modulesChanged, this, &ApiFacade::bump);
}

ApiFacade *ApiFacade::instance()
{
    static ApiFacade *f = new ApiFacade;
    return f;
}

ApiFacade *ApiFacade::create(QQmlEngine *, QJSEngine *)
{
    ApiFacade *f = instance();
    // The object is a static that instance() also hands to C++ code, so the QML engine must not
    // delete it; another engine would be given the same one.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

void ApiFacade::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

bool ApiFacade::signedIn() const { return Session::token().has_value(); }

QVariant ApiFacade::branchId() const
{
    const auto id = Session::branchId();
    return id ? QVariant(*id) : QVariant();
}

bool ApiFacade::can(const QString &key) const { return Permissions::can(key); }
bool ApiFacade::isOwner() const { return Permissions::isOwner(); }
bool ApiFacade::allBranches() const { return Permissions::allBranches(); }
bool ApiFacade::moduleOn(const QString &key) const { return Permissions::moduleOn(key); }

void ApiFacade::sync() { fireAndForget(Api::sync(), lcOffline()); }
