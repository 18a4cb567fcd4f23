/*
 * Loads the staff accounts into list rows and runs the sheet that creates or edits one of them.
 * StaffState::fetch() turns the answer into rows, each holding its whole record; editSheet()
 * copies that record into a new StaffSheet, waits for gather() and only then hands the form over
 * in sheetReady(). In the sheet, m_id decides between creating and editing, while the role, the
 * branch and the gathered role list together decide which branch is shown and sent. Saving goes
 * from check() through send() to store(), which writes the account first because its images need
 * the account's id. The coroutines test Alive after a wait before touching members again, since
 * their object may be gone by then.
 */
#include "staff_state.h"

#include <algorithm>

#include "api.h"
#include "branch_choice.h"
#include "async.h"
#include "attachments.h"
#include "errors.h"
#include "initials.h"
#include "theme.h"
#include "session.h"
#include "permissions.h"

namespace {

const QString unreadable = QStringLiteral("İşçilərin siyahısı oxunmadı");

// A value that is there: absent and null count alike.
const json::value *held(const json::value &v, std::string_view key)
{
    // The pointer leads into the value passed in, so it must not outlive that value.
    const json::value *x = Json::get(v, key);
    return x && !x->is_null() ? x : nullptr;
}

// The signed-in user's own branch (`branch` of the session user).
const json::value *ownBranch()
{
    // The result points into the session's user and holds only until that user is replaced:
    // callers read it at once and do not keep it across a co_await.
    const std::optional<json::object> &user = Session::user();
    if (!user)
        return nullptr;
    const json::value *b = user->if_contains("branch");
    return b && b->is_object() ? b : nullptr;
}

// The account is the signed-in user's own.
bool signedInAs(const json::value &account)
{
    const std::optional<json::object> &user = Session::user();
    if (!user)
        return false;
    const std::optional<qint64> own = Json::integer(*user, "id");
    // Testing `own` first matters: two missing ids are two empty optionals, which compare equal,
    // and would make an account without an id pass for the user's own.
    return own && own == Json::integer(account, "id");
}

} // namespace

// Stands in where the server gives no name: for the list's badge without a role_name, and in the
// sheet for a role that is not among the gathered ones.
QString StaffRoles::label(const QString &key)
{
    if (key == QLatin1String("admin"))
        return QStringLiteral("Filiallar Rəhbəri");
    if (key == QLatin1String("cashier"))
        return QStringLiteral("Operator");
    if (key == QLatin1String("appraiser"))
        return QStringLiteral("Zərgər");
    if (key == QLatin1String("owner"))
        return QStringLiteral("Sahibkar");
    if (key == QLatin1String("filial_muduru"))
        return QStringLiteral("Filial müdiri");
    return key;
}

QColor StaffRoles::color(const QString &key)
{
    if (key == QLatin1String("admin"))
        return QColor::fromRgba(Palette::brandAmber);
    if (key == QLatin1String("cashier"))
        return QColor::fromRgba(Palette::successGreen);
    if (key == QLatin1String("appraiser"))
        return QColor::fromRgba(Palette::appraiserBlue);
    return QColor::fromRgba(Palette::grey);
}

// One record that is not a map throws and so fails the whole load; other oddities inside a record
// only lead to fallback texts.
StaffRow StaffRow::fromRecord(const json::value &record)
{
    if (!record.is_object())
        throw AppError(unreadable);
    StaffRow r;
    const json::value *name = held(record, "name");
    r.name = name && name->is_string() ? Json::str(name->get_string()) : QString();
    r.avatar = avatarInitial(r.name);
    const QString branch = Json::text(record, "branch_name");
    // The fallback depends on branch_name being absent or null, not on its text being empty: a
    // null gives "Bütün filiallar" after the dot, an empty string leaves that place blank.
    r.subtitle = Json::text(record, "email") + QStringLiteral(" · ")
        + (held(record, "branch_name") ? branch : QStringLiteral("Bütün filiallar"));
    const QString role = Json::text(record, "role");
    const QString roleName = Json::text(record, "role_name");
    r.badge = !roleName.isEmpty() ? roleName : StaffRoles::label(role);
    r.roleColor = StaffRoles::color(role);
    r.inactive = !Json::isTrue(record, "is_active");
    // The whole record is kept, as the sheet needs fields the card does not show, such as phone,
    // branch_id and id.
    r.record = record;
    return r;
}

QVariant StaffRows::value(int position, int role) const
{
    // `position` is an index into m_rows and must be in range; at() is the one that takes a row of
    // the list and converts it with positionAt().
    const StaffRow *r = &m_rows.at(position);
    switch (role) {
    case AvatarRole:
        return r->avatar;
    case NameRole:
        return r->name;
    case SubtitleRole:
        return r->subtitle;
    case BadgeRole:
        return r->badge;
    case RoleColorRole:
        return r->roleColor;
    case InactiveRole:
        return r->inactive;
    }
    return {};
}

QHash<int, QByteArray> StaffRows::roleNames() const
{
    return {{AvatarRole, "avatar"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}, {BadgeRole, "badge"},
        {RoleColorRole, "roleColor"}, {InactiveRole, "inactive"}};
}

void StaffRows::setRows(QList<StaffRow> rows)
{
    // The size is read before the lambda runs, because the lambda moves the rows away.
    replaceAll(rows.size(), [&] { m_rows = std::move(rows); });
}

const StaffRow *StaffRows::at(int row) const
{
    const int position = positionAt(row);
    return position < 0 ? nullptr : &m_rows.at(position);
}

// ---- the list

StaffState::StaffState(QObject *parent) : LoadState(parent) { reload(); }

// The rows are built in a local list and handed to the model only when every record was read, so
// an unreadable answer leaves the earlier rows in place.
QCoro::Task<LoadState::Phase> StaffState::fetch(LoadTicket &ticket)
{
    const Payload answer = co_await ticket(Api::get(QStringLiteral("/staff")));
    // The answer is a bare list of accounts, without the envelope.
    if (!answer.whole().is_array())
        throw AppError(unreadable);
    QList<StaffRow> rows;
    rows.reserve(qsizetype(answer.whole().get_array().size()));
    for (const json::value &record : answer.whole().get_array())
        rows.append(StaffRow::fromRecord(record));
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

void StaffState::editSheet(int row)
{
    if (m_opening)
        return;
    // A copy, not a pointer into the model: the list may load again and replace its rows while the
    // sheet is still gathering. It stays empty for a row outside the list, which opens the sheet
    // for a new account.
    std::optional<json::value> record;
    if (const StaffRow *r = m_rows.at(row))
        record = r->record;
    fireAndForget(openSheet(std::move(record)));
}

QCoro::Task<> StaffState::openSheet(std::optional<json::value> record)
{
    m_opening = true;
    // The form is a child of this list, so it goes with it; the QPointer turns null if the form is
    // deleted by itself during the wait, and then no signal is sent.
    QPointer<StaffSheet> form = new StaffSheet(std::move(record), this);
    Alive alive(this);
    co_await form->gather();
    if (!alive)
        co_return;
    m_opening = false;
    if (form)
        Q_EMIT sheetReady(form);
}

// ---- the sheet

StaffSheet::StaffSheet(std::optional<json::value> record, QObject *parent)
    : SendState(parent), m_images(new AttachmentsController(this))
{
    setOpener(qobject_cast<StaffState *>(parent));
    connect(this, &SendState::closeRequested, this, &StaffSheet::finished);
    if (!record) {
        // The owner starts without a branch and check() refuses the save until one is picked,
        // unless the role covers every branch; anyone else starts with their own branch.
        m_role = QStringLiteral("cashier");
        if (!Permissions::isOwner())
            if (const json::value *b = ownBranch())
                m_branch = Json::integer(*b, "id");
        return;
    }
    const json::value &r = *record;
    if (const json::value *id = held(r, "id"); id && (id->is_int64() || id->is_uint64() || id->is_string()))
        m_id = *id;
    else
        m_id = json::value(nullptr);
    m_name = Json::text(r, "name");
    m_email = Json::text(r, "email");
    m_phone = Json::text(r, "phone");
    m_role = Json::text(r, "role");
    m_accountRole = m_role;
    m_branch = Json::integer(r, "branch_id");
    // Taken before the fallback below fills m_branch with the user's own branch: keptBranch() must
    // see what the account really had, including no branch.
    m_accountBranch = m_branch;
    m_branchName = Json::text(r, "branch_name");
    m_ownAccount = signedInAs(r);
    if (!m_branch && !Permissions::isOwner())
        if (const json::value *b = ownBranch())
            m_branch = Json::integer(*b, "id");
    const json::value *active = held(r, "is_active");
    // Only an explicit false switches the account off; an absent, null or non-boolean value opens
    // as active.
    m_active = !active || !active->is_bool() || active->get_bool();
}

StaffSheet::~StaffSheet() { clearPassword(); }

QString StaffSheet::title() const
{
    return editing() ? QStringLiteral("İşçini redaktə et") : QStringLiteral("Yeni işçi");
}

QString StaffSheet::buttonText() const
{
    return editing() ? QStringLiteral("Yadda saxla") : QStringLiteral("Əlavə et");
}

QString StaffSheet::passwordLabel() const
{
    return editing() ? QStringLiteral("Yeni parol (boş = dəyişmir)") : QStringLiteral("Parol");
}

QCoro::Task<> StaffSheet::gather()
{
    Alive alive(this);
    // Admin is there from the start, so it is offered even if /roles cannot be read. When the
    // answer lists it, its entry replaces this one in place, which keeps admin first whatever the
    // answer's order.
    m_roles = {{QStringLiteral("admin"), QStringLiteral("Filiallar Rəhbəri"), true}};
    m_branches.clear();
    try {
        const Payload branches = co_await Api::get(QStringLiteral("/branches"));
        if (!alive)
            co_return;
        if (const json::array *list = branches.list())
            for (const json::value &b : *list)
                if (BranchChoice::offered(b))
                    m_branches.append({*Json::integer(b, "id"), Json::text(b, "name")});
        // The roles come without the envelope.
        const Payload roles = co_await Api::get(QStringLiteral("/roles"));
        if (!alive)
            co_return;
        if (const json::value *map = Json::get(roles.whole(), "roles"); map && map->is_object())
            for (const auto &kv : map->get_object()) {
                OfferedRole role {
                    Json::str(kv.key()), Json::text(kv.value(), "name"), Json::isTrue(kv.value(), "all_branches")};
                if (role.key == QLatin1String("admin"))
                    m_roles.first() = role;
                else
                    m_roles.append(role);
            }
    } catch (...) {
        // Silent: the sheet opens with what was gathered.
    }
    if (!alive)
        co_return;
    // Copied before the all-branch roles are dropped, so that the account's own role can still be
    // found with its name and its all-branch mark.
    const QList<OfferedRole> known = m_roles;
    if (!Permissions::isOwner())
        m_roles.removeIf([](const OfferedRole &r) { return r.allBranches; });
    if (editing() && !m_role.isEmpty() && !offered(m_role)) {
        // The account's own role, which this user may not give (one that
        // covers every branch, for anyone but the owner) or /roles does not
        // list: it stays the account's, first in the dropdown, and is sent
        // as it is until another role is picked. A role nobody lists covers
        // every branch when the account has none.
        const auto listed
            = std::find_if(known.cbegin(), known.cend(), [this](const OfferedRole &r) { return r.key == m_role; });
        if (listed != known.cend())
            m_roles.prepend(*listed);
        else
            m_roles.prepend({m_role, StaffRoles::label(m_role), !m_accountBranch});
    }
    Q_EMIT changed();
}

const StaffSheet::OfferedRole *StaffSheet::offered(const QString &key) const
{
    for (const OfferedRole &r : m_roles)
        if (r.key == key)
            return &r;
    return nullptr;
}

bool StaffSheet::allBranchRole() const
{
    // A role that is not in m_roles counts as one that needs a branch. That is why gather() puts
    // the edited account's role back into the list: otherwise a user who may not give it could not
    // save the account without a branch.
    const OfferedRole *r = offered(m_role);
    return r && r->allBranches;
}

QList<Choice> StaffSheet::roles() const
{
    QList<Choice> out;
    for (const OfferedRole &r : m_roles)
        out.append(Choice {r.key, r.name.isEmpty() ? r.key : r.name});
    return out;
}

int StaffSheet::roleIndex() const
{
    // With admin and cashier offered, a new account gives 1. If /roles failed, the owner has admin
    // alone and the result is -1, although m_role is still cashier and is what a save would send.
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        if (m_roles[i].key == m_role)
            return int(i);
    // A new account starts as cashier even when no such role is offered: nothing is shown.
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        if (m_roles[i].key == QLatin1String("cashier"))
            return int(i);
    return -1;
}

QString StaffSheet::roleText() const
{
    const OfferedRole *r = offered(m_role);
    if (!r)
        return StaffRoles::label(m_role);
    return r->name.isEmpty() ? r->key : r->name;
}

std::optional<qint64> StaffSheet::keptBranch() const
{
    // An account of a role of every branch that has a branch of its own
    // keeps it while it keeps its role: a save that touched neither changes
    // neither.
    if (!editing() || m_role != m_accountRole || !allBranchRole())
        return std::nullopt;
    // Example: an all-branch account with branch 4 yields 4, so 4 is shown and sent. Picking
    // another role yields none; picking the first role again yields 4 once more, even if
    // pickRole() has emptied m_branch, because the listed branch is held apart. An account listed
    // without a branch yields none as well.
    return m_accountBranch;
}

QString StaffSheet::branchMode() const
{
    // Must come before the all-branch test, since a kept branch exists only for such a role and
    // would otherwise be shown as "all" while a branch is sent.
    if (keptBranch())
        return QStringLiteral("own");
    // A role of every branch is sent without one, whoever edits it.
    if (allBranchRole())
        return QStringLiteral("all");
    return Permissions::isOwner() ? QStringLiteral("pick") : QStringLiteral("own");
}

QList<Choice> StaffSheet::branches() const
{
    QList<Choice> out;
    for (const Branch &b : m_branches)
        out.append(Choice {b.id, b.name});
    return out;
}

int StaffSheet::branchIndex() const
{
    if (m_branch)
        for (qsizetype i = 0; i < m_branches.size(); ++i)
            if (m_branches[i].id == *m_branch)
                return int(i);
    return -1;
}

QString StaffSheet::branchText() const
{
    const std::optional<qint64> kept = keptBranch();
    // The same precedence as in check(), so the name shown belongs to the branch that is sent.
    const std::optional<qint64> branch = kept ? kept : m_branch;
    const json::value *own = ownBranch();
    if (!branch || (own && Json::integer(*own, "id") == branch)) {
        if (own)
            if (const json::value *name = held(*own, "name"); name && name->is_string())
                return Json::str(name->get_string());
        return QStringLiteral("Öz filialınız");
    }
    // The account's own branch, which is the one sent.
    for (const Branch &b : m_branches)
        if (b.id == *branch)
            return b.name;
    // Reached when the branch is neither the user's own nor among the gathered ones, for example
    // because /branches failed: the name from the account's record is used.
    return m_branchName.isEmpty() ? QStringLiteral("—") : m_branchName;
}

QVariant StaffSheet::imageOwner() const
{
    // While images are being collected no owner is given even though the account has an id, so the
    // field stays with the images not yet uploaded.
    if (m_collecting || !m_id || !m_id->is_int64())
        return {};
    return QVariant::fromValue(m_id->get_int64());
}

bool StaffSheet::showImages() const
{
    // An account made offline has no server id yet: its images wait until
    // the list is loaded from the server again.
    return !m_id || m_collecting || m_id->is_int64();
}

void StaffSheet::pickRole(int index)
{
    // Nobody changes their own role.
    if (m_ownAccount || index < 0 || index >= m_roles.size())
        return;
    m_role = m_roles[index].key;
    // The owner's branch dropdown starts empty after a role of every branch;
    // anyone else's branch is their own and stays.
    if (m_roles[index].allBranches && Permissions::isOwner())
        m_branch.reset();
    Q_EMIT changed();
}

void StaffSheet::pickBranch(int index)
{
    if (index < 0 || index >= m_branches.size())
        return;
    m_branch = m_branches[index].id;
    Q_EMIT changed();
}

void StaffSheet::setPassword(const QString &password)
{
    clearPassword();
    m_password = password;
}

void StaffSheet::clearPassword()
{
    // Overwritten before the memory goes back.
    m_password.fill(QChar(0));
    m_password.clear();
}

SendState::Checked StaffSheet::check() const
{
    // The checks and the body both rest on this, so a role of every branch passes without a branch
    // and then sends null, unless a kept branch comes first.
    const bool everyBranch = allBranchRole();
    if (m_name.trimmed().isEmpty())
        return Checked::refuse(QStringLiteral("nameField"), QStringLiteral("Ad lazımdır"));
    if (!everyBranch && !m_branch)
        return Checked::refuse(QStringLiteral("branchBox"), QStringLiteral("Bu rol üçün filial seçilməlidir"));
    if (!editing() && m_email.trimmed().isEmpty())
        return Checked::refuse(QStringLiteral("emailField"), QStringLiteral("E-poçt lazımdır"));
    // Counted as typed, without trimming: 5 characters are refused and 6 pass. When editing, an
    // empty password is accepted and its key is left out of the body below.
    if (!editing() && m_password.size() < 6)
        return Checked::refuse(QStringLiteral("passwordField"), QStringLiteral("Parol ən azı 6 simvol"));
    json::object body;
    body["name"] = m_name.trimmed().toStdString();
    body["email"] = m_email.trimmed().toStdString();
    body["phone"] = m_phone.trimmed().toStdString();
    body["role"] = m_role.toStdString();
    if (const std::optional<qint64> kept = keptBranch())
        body["branch_id"] = *kept;
    else if (everyBranch || !m_branch)
        body["branch_id"] = nullptr;
    else
        body["branch_id"] = *m_branch;
    body["is_active"] = m_active;
    if (!m_password.isEmpty())
        body["password"] = m_password.toStdString();
    return body;
}

void StaffSheet::save()
{
    if (busy())
        return;
    Checked c = check();
    if (refuses(c))
        return;
    fireAndForget(send(std::move(*c.body)));
}

QCoro::Task<> StaffSheet::send(json::object body)
{
    Alive alive(this);
    // Fixed before the request starts: store() sets m_id once the account is created, which turns
    // editing() true midway, yet the method and the success text must stay those of this save.
    const bool editingNow = editing();
    Request request = [this, body, editingNow]() { return store(body, editingNow); };
    m_running = true;
    QCoro::Task<bool> sending = SendState::send(std::move(request),
        {.success = editingNow ? QStringLiteral("Yeniləndi") : QStringLiteral("İşçi əlavə edildi"),
            .readyAgain = true});
    co_await std::move(sending);
    if (!alive)
        co_return;
    // Either this or release() deletes the form, whichever comes last: a sheet closed during a
    // save goes here, one closed afterwards goes in release().
    m_running = false;
    // A released sheet goes.
    if (!isOpen())
        deleteLater();
}

QCoro::Task<WriteResult> StaffSheet::store(json::object body, bool editingNow)
{
    Alive alive(this);
    WriteResult result;
    // Set only when this call's POST returned an id, so that the handler below can tell an account
    // that was created but whose images failed from one that was never created.
    bool created = false;
    try {
        if (editingNow) {
            const QString path = QStringLiteral("/staff/") + Envelope::idText(*m_id);
            QCoro::Task<WriteResult> writing = write({QStringLiteral("PATCH"), path, std::move(body), false,
                ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("İşçinin məlumatlarının dəyişdirilməsi")}});
            result = co_await std::move(writing);
        } else {
            QCoro::Task<WriteResult> writing = write({QStringLiteral("POST"), QStringLiteral("/staff"), std::move(body),
                false, ChangeAbout {ChangeAbout::Kind::NewStaff, QStringLiteral("Yeni işçi")}});
            result = co_await std::move(writing);
            if (!alive)
                co_return result;
            if (const json::value *id = Envelope::createdId(result.answer)) {
                m_id = *id;
                created = true;
            }
        }
        if (!alive)
            co_return result;
        // The images of a new account, or those left over when its first
        // upload failed; an account made offline (a text id) keeps none.
        if ((!editingNow || m_collecting) && m_id && m_id->is_int64() && !m_images->isEmpty())
            co_await m_images->flush(QStringLiteral("user"), m_id->get_int64());
    } catch (...) {
        if (alive && created) {
            // The account exists: the sheet goes on editing it, so that the
            // button cannot create it a second time.
            m_collecting = !m_images->isEmpty();
            clearPassword();
            Q_EMIT passwordCleared();
            Q_EMIT modeChanged();
            // The list shows it: the server took the account, so the list
            // loads again by itself.
        }
        // Thrown on so that the caller still ends this save as failed, even though the account now
        // exists.
        throw;
    }
    if (!alive)
        co_return result;
    clearPassword();
    if (!m_collecting || m_images->isEmpty())
        m_collecting = false;
    co_return result;
}

void StaffSheet::release()
{
    dismissed();
    // A running save still uses this object, so deleting is then left to the end of send().
    if (!m_running)
        deleteLater();
}
