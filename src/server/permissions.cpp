/*
 * Answers what the signed-in user may do from the record Session holds, and which modules show
 * from one SwitchSet shared by the whole process. The user's record is read anew at each call, so
 * nothing here needs refreshing when the session changes. The module switches stand at their
 * defaults until loadModules() runs.
 */
#include "permissions.h"
#include "permission_keys.h"
#include "errors.h"
#include "json_util.h"
#include "preference_store.h"
#include "session.h"
#include "switch_set.h"

namespace {

SwitchSet &modules()
{
    static SwitchSet m(QStringLiteral("mod_"), Permissions::moduleDefaults(), true);
    return m;
}

} // namespace

bool Permissions::isOwner()
{
    const auto &u = Session::user();
    if (!u)
        return false;
    const json::value *ab = u->if_contains("abilities");
    return ab && Json::isTrue(*ab, "is_owner");
}

bool Permissions::allBranches()
{
    const auto &u = Session::user();
    if (!u)
        return false;
    const json::value *ab = u->if_contains("abilities");
    return ab && Json::isTrue(*ab, "all_branches");
}

bool Permissions::can(const QString &key)
{
    // Asked first, so an owner passes even where the permissions map would refuse the key.
    if (isOwner())
        return true;
    const auto &u = Session::user();
    if (!u)
        return true;
    const json::value *perms = u->if_contains("permissions");
    if (!perms || !perms->is_object())
        return true;
    // The only line that can refuse: it is reached with a user who is no owner and whose
    // permissions are a map.
    return Json::isTrue(*perms, key.toStdString());
}

const QList<QPair<QString, bool>> &Permissions::moduleDefaults()
{
    static const QList<QPair<QString, bool>> defaults {{ModuleKey::cashDesk, true}, {ModuleKey::deposits, true},
        {ModuleKey::personalAccounts, true}, {ModuleKey::treasury, true}};
    return defaults;
}

bool Permissions::moduleOn(const QString &key) { return modules().isOn(key); }

void Permissions::loadModules()
{
    modules().load();
    Q_EMIT notifier()->modulesChanged();
}

void Permissions::setModule(const QString &key, bool on)
{
    // Memory comes first, because store() writes what isOn() answers at that moment.
    modules().set(key, on);
    // Stored at once; a switch that cannot be stored still holds for this run.
    try {
        modules().store(key);
    } catch (const AppError &e) {
        qCDebug(lcPrefs).noquote() << "the module switch" << key << "was not stored:" << e.message();
    }
    // Reached after a failed write too, since the switch in memory has been set either way.
    Q_EMIT notifier()->modulesChanged();
}

PermissionSignals *Permissions::notifier()
{
    static PermissionSignals *n = new PermissionSignals;
    return n;
}

void Permissions::resetForTesting() { modules().reset(); }
