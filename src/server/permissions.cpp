#include "permissions.h"
#include "session.h"
#include "json_util.h"

#include <QSettings>

namespace {

QList<QPair<QString, bool>> &modules()
{
    static QList<QPair<QString, bool>> m; // only the switches read or set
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
    if (isOwner())
        return true;
    const auto &u = Session::user();
    if (!u)
        return true;
    const json::value *perms = u->if_contains("permissions");
    if (!perms || !perms->is_object())
        return true;
    return Json::isTrue(*perms, key.toStdString());
}

const QList<QPair<QString, bool>> &Permissions::moduleDefaults()
{
    static const QList<QPair<QString, bool>> defaults {{QStringLiteral("kassa"), true},
        {QStringLiteral("deposit"), true}, {QStringLiteral("personal"), true}, {QStringLiteral("treasury"), true}};
    return defaults;
}

bool Permissions::moduleOn(const QString &key)
{
    for (const auto &m : std::as_const(modules()))
        if (m.first == key)
            return m.second;
    for (const auto &d : moduleDefaults())
        if (d.first == key)
            return d.second;
    return true;
}

void Permissions::loadModules()
{
    QSettings s;
    modules().clear();
    for (const auto &d : moduleDefaults()) {
        const QString pref = QStringLiteral("mod_") + d.first;
        modules().append({d.first, s.contains(pref) ? s.value(pref).toBool() : d.second});
    }
    Q_EMIT notifier()->modulesChanged();
}

void Permissions::setModule(const QString &key, bool on)
{
    bool found = false;
    for (auto &m : modules())
        if (m.first == key) {
            m.second = on;
            found = true;
        }
    if (!found)
        modules().append({key, on});
    QSettings s;
    s.setValue(QStringLiteral("mod_") + key, on);
    s.sync();
    Q_EMIT notifier()->modulesChanged();
}

PermissionSignals *Permissions::notifier()
{
    static PermissionSignals *n = new PermissionSignals;
    return n;
}

void Permissions::resetForTesting() { modules().clear(); }
