#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"
#include "send_state.h"

class AttachmentsController;

// The texts and colours of staff roles.
namespace StaffRoles {
// The list's label of a role key: "Filiallar Rəhbəri", "Operator", ...; any
// other key unchanged.
QString label(const QString &key);
// admin amber, cashier green, appraiser blue, every other role grey.
QColor color(const QString &key);
} // namespace StaffRoles

// What a card shows of one staff account, and the record its sheet starts from.
struct StaffRow
{
    QString avatar;   // the first grapheme of the name, upper-cased; "?" without a name
    QString name;     // the name in bold
    QString subtitle; // e-mail · branch name (or "Bütün filiallar")
    QString badge;    // role_name, else the role's label, else the key
    QColor roleColor;
    bool inactive = false; // is_active is not true
    json::value record;

    // Throws AppError when the record is not a map.
    static StaffRow fromRecord(const json::value &record);
};

class StaffRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { AvatarRole = Qt::UserRole + 1, NameRole, SubtitleRole, BadgeRole, RoleColorRole, InactiveRole };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<StaffRow> rows);
    const StaffRow *at(int row) const;

protected:
    QVariant value(int position, int role) const override;

private:
    QList<StaffRow> m_rows;
};

class StaffSheet;

// The staff accounts the server lists for the chosen branch, and the opening
// of the edit sheet.
class StaffState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffRows *rows READ rows CONSTANT)

public:
    // Starts the first load.
    explicit StaffState(QObject *parent = nullptr);

    StaffRows *rows() { return &m_rows; }

    // Opens the sheet for the listed account at this position, or for a new
    // account when the position is outside the list (-1): gathers the
    // branches and roles, then hands the sheet's form over in sheetReady().
    // Ignored while an opening still gathers.
    Q_INVOKABLE void editSheet(int row = -1);

Q_SIGNALS:
    void sheetReady(StaffSheet *form);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;

private:
    QCoro::Task<> openSheet(std::optional<json::value> record);

    StaffRows m_rows;
    bool m_opening = false;
};

// The edit sheet's state for one opening: its inputs, the offered roles and
// branches, the checks and the one request. Made by StaffState (its parent),
// so that a save still running when the sheet is dragged away ends with the
// message and the new load of the list: the list is its SendState opener.
class StaffSheet : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by StaffState.editSheet")
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY modeChanged)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY modeChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY changed)
    // The roles offered (the value a role key, the text its name, else the
    // key) in the dropdown's order, and the item shown.
    Q_PROPERTY(QList<Choice> roles READ roles NOTIFY changed)
    Q_PROPERTY(int roleIndex READ roleIndex NOTIFY changed)
    // The signed-in user's own account: its role is shown, not offered.
    Q_PROPERTY(bool roleFixed READ roleFixed NOTIFY modeChanged)
    Q_PROPERTY(QString roleText READ roleText NOTIFY changed)
    // "all" (a read-only "Bütün filiallar": a role of every branch), "pick"
    // (the owner's dropdown of active branches) or "own" (read-only: the
    // user's own branch, or the account's).
    Q_PROPERTY(QString branchMode READ branchMode NOTIFY changed)
    // The owner's dropdown: the active branches (the value a branch id).
    Q_PROPERTY(QList<Choice> branches READ branches NOTIFY changed)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY changed)
    // The read-only branch of "own": the name of the branch sent (the
    // user's own for an account without one).
    Q_PROPERTY(QString branchText READ branchText NOTIFY changed)
    // The attachments field: an integer account id (stored images), or
    // null while the images are collected in `images`.
    Q_PROPERTY(QVariant imageOwner READ imageOwner NOTIFY modeChanged)
    Q_PROPERTY(bool showImages READ showImages NOTIFY modeChanged)
    Q_PROPERTY(AttachmentsController *images READ images CONSTANT)
    Q_PROPERTY(bool saving READ busy NOTIFY busyChanged)

public:
    // `record` is the account being edited; none for a new one.
    explicit StaffSheet(std::optional<json::value> record, QObject *parent = nullptr);
    ~StaffSheet() override;

    bool editing() const { return m_id.has_value(); }
    QString title() const;
    QString buttonText() const;
    QString passwordLabel() const;
    QList<Choice> roles() const;
    int roleIndex() const;
    bool roleFixed() const { return m_ownAccount; }
    // The name of the role sent.
    QString roleText() const;
    QString branchMode() const;
    QList<Choice> branches() const;
    int branchIndex() const;
    QString branchText() const;
    QVariant imageOwner() const;
    bool showImages() const;
    AttachmentsController *images() { return m_images; }
    bool saving() const { return busy(); }

    QString roleKey() const { return m_role; }
    std::optional<qint64> branchId() const { return m_branch; }

    // Reads /branches (the active ones) and then /roles; a failure ends the
    // gathering silently with what was read so far. Drops the all-branch
    // roles for anyone but the owner.
    QCoro::Task<> gather();

    // The role at a dropdown position: sets the role, and clears the owner's
    // branch for a role that covers all branches. Nothing for the user's own
    // account.
    Q_INVOKABLE void pickRole(int index);
    Q_INVOKABLE void pickBranch(int index);
    // The masked field's text; kept only in memory and never shown back.
    Q_INVOKABLE void setPassword(const QString &password);

    // The checks in order: the first refusal, or the body to send.
    Checked check() const;

    // The main button: checks, then PATCH or POST (and the new account's images).
    Q_INVOKABLE void save();
    // The sheet closed: the form goes once no save runs.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void changed();
    void modeChanged();
    // The save went through: the sheet closes.
    void finished();
    // The typed password no longer counts (the account it created exists).
    void passwordCleared();

private:
    struct OfferedRole
    {
        QString key;
        QString name;
        bool allBranches = false;
    };
    struct Branch
    {
        qint64 id = 0;
        QString name;
    };

    QCoro::Task<> send(json::object body);
    // The request of the main button: the account, then its images.
    QCoro::Task<WriteResult> store(json::object body, bool editingNow);
    const OfferedRole *offered(const QString &key) const;
    bool allBranchRole() const;
    // The branch an account of a role of every branch has and keeps, shown
    // and sent while its role stays; none otherwise.
    std::optional<qint64> keptBranch() const;
    void clearPassword();

    std::optional<json::value> m_id; // the account's id (an integer, or a temporary text)
    QString m_name, m_email, m_phone, m_password;
    QString m_role;
    std::optional<qint64> m_branch;
    QString m_accountRole;                 // the account's role and branch as listed
    std::optional<qint64> m_accountBranch;
    bool m_ownAccount = false;    // the signed-in user's own
    QString m_branchName; // the account's branch_name, as listed
    bool m_active = true;
    // A save runs: a released sheet goes once it ends.
    bool m_running = false;
    // Edited after its creation, with images still to be uploaded.
    bool m_collecting = false;
    QList<OfferedRole> m_roles;
    QList<Branch> m_branches;
    AttachmentsController *m_images;
};
