#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <functional>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"
#include "send_state.h"

// One feature's switch on a role's card: the feature's key, its label and
// whether the role may use it.
struct PermissionSwitch
{
    Q_GADGET
    QML_VALUE_TYPE(permissionSwitch)
    Q_PROPERTY(QString feature MEMBER feature)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool on MEMBER on)

public:
    QString feature;
    QString label;
    bool on = false;

    bool operator==(const PermissionSwitch &) const = default;
};

// One card per role, in the server's order: its badge, scope, whether it may
// be deleted, and one switch per feature.
class RoleRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, ScopeRole, DeletableRole, ConfirmRole, SwitchesRole };

    struct Row
    {
        QString key;
        QString name; // the display name: `name`, else the key
        bool allBranches = false;
        bool system = false;
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    // `switches` answers a row's switches.
    void setRows(QList<Row> rows, std::function<QList<PermissionSwitch>(const QString &key)> switches);
    const Row *at(int row) const;
    void switchesChanged(int row);

protected:
    QVariant value(int position, int role) const override;

private:
    QList<Row> m_rows;
    std::function<QList<PermissionSwitch>(const QString &key)> m_switches;
};

// The role permission table: the features, the roles and which role may use
// which feature, edited here and saved as a whole; roles are added and the
// ones that are not built in deleted. A table that did not load is never
// saved: the whole table replaces the server's.
class PermissionsState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RoleRows *roles READ roles CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    // Starts the first load.
    explicit PermissionsState(QObject *parent = nullptr);

    RoleRows *roles() { return &m_rows; }
    bool saving() const { return m_saveSend->busy(); }
    // Only a table that loaded, and not while a save runs.
    bool canSave() const { return !saving() && phase() == Shown; }

    // Whether the role at this key may use the feature (only true counts).
    bool allowed(const QString &role, const QString &feature) const;
    // The body "Yadda saxla" sends.
    json::object saveBody() const;
    // DELETE's path for a role key: the key is one encoded path segment.
    static QString deletePath(const QString &roleKey);

    // A switch turned: that role's feature takes the new value; the role's
    // entry is made when missing. Nothing is sent.
    Q_INVOKABLE void setAllowed(int row, const QString &feature, bool on);
    // "Yadda saxla".
    Q_INVOKABLE void save();
    // "Yarat" of the add dialog (after it closed): a blank name sends nothing.
    Q_INVOKABLE void addRole(const QString &name, bool allBranches);
    // "Sil" confirmed for the role of this key (the dialog may stay open
    // across a reload that moves the cards). A role built in is never sent;
    // while another addition or deletion is sending, it waits for its turn.
    Q_INVOKABLE void deleteRole(const QString &roleKey);

Q_SIGNALS:
    void savingChanged();
    void canSaveChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // Toggles not saved yet would be put back: a change taken leaves them.
    bool reloadsAfterChange() const override { return false; }
    // A red toast; the page keeps what it held, and the save is refused
    // until a load succeeds.
    void failed(const QString &text) override;

private:
    QList<PermissionSwitch> switchesFor(const QString &roleKey) const;
    void applyTable();
    // One change of the screen and its success toast.
    static QCoro::Task<bool> send(SendState *sender, SendState::Change change, QString success);
    // A role added or deleted, then the roles loaded again.
    QCoro::Task<> changeRole(SendState::Change change, QString success);
    // The first waiting deletion, once no role change is sending.
    void sendNextDeletion();

    json::object m_features, m_roleRecords, m_permissions;
    RoleRows m_rows;
    // The table's save, and the roles' additions and deletions (their dialogs
    // closed before sending): each one at a time.
    SendState *m_saveSend;
    SendState *m_roleSend;
    // Confirmed deletions not sent yet, by role key, in the order confirmed.
    QStringList m_waitingDeletions;
};
