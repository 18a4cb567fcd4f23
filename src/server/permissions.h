#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Tells listeners (the QML facade, the settings page) that the module
// switches changed.
class PermissionSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void modulesChanged();
};

// The gates that shape the interface: what the signed-in user may do (from
// the user's record: the owner's and all-branches abilities, the permission
// keys) and which modules this computer shows (switches kept in the
// preferences, each with its default). Plain tests; only static members.
class Permissions
{
public:
    Permissions() = delete;

    static bool isOwner();
    static bool allBranches();
    // The owner may do everything; without a user, or a user record without
    // permissions, everything is allowed (the server decides).
    static bool can(const QString &key);

    // A module switched on; a module of no known name is on.
    static bool moduleOn(const QString &key);
    // Reads every module's switch from the preferences (start-up).
    static void loadModules();
    // Sets a module's switch and stores it at once (a failure to store it is
    // logged under varnel.prefs; the switch holds for this run).
    static void setModule(const QString &key, bool on);
    // The modules and their defaults, in their order.
    static const QList<QPair<QString, bool>> &moduleDefaults();

    static PermissionSignals *notifier();

    // Forgets the switches read or set (each is its default again; what is
    // stored stays).
    static void resetForTesting();
};
