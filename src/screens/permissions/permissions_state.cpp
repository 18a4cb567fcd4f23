/*
 * Loads the features, roles and permissions of one answer, shows each role as a row of switches,
 * and sends edits back. Switch changes touch only the held permissions map until save() sends it
 * whole, while adding and deleting roles go out at once and are followed by a reload. Saving and
 * role changes have separate senders, so neither waits for the other here. Deletions queue up
 * behind whatever role change is running.
 */
#include "permissions_state.h"

#include <QUrl>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "theme.h"

namespace {

// An ordered copy of the map at a key; absent (or null) gives an empty map.
json::object mapAt(const json::value &answer, std::string_view key)
{
    // Absent and null count as empty, but a value of another kind, such as a list, throws, which
    // ends the load in fetch() before any member is replaced.
    const json::value *v = Json::get(answer, key);
    if (!v || v->is_null())
        return {};
    if (!v->is_object())
        throw AppError(QStringLiteral("İcazələr oxunmadı"));
    return v->get_object();
}

// A feature's label: a text as it comes, anything else in its text form.
QString labelOf(const json::value &v) { return v.is_string() ? Json::str(v.get_string()) : Json::write(v); }

} // namespace

QVariant RoleRows::value(int position, int role) const
{
    const Row *r = &m_rows.at(position);
    switch (role) {
    case KeyRole:
        return r->key;
    case NameRole:
        return r->name;
    case ScopeRole:
        return r->allBranches ? QStringLiteral("Bütün filiallar") : QStringLiteral("Filiala bağlı");
    case DeletableRole:
        return !r->system;
    case ConfirmRole:
        return QLatin1Char('"') + r->name + QStringLiteral("\" silinsin?");
    case SwitchesRole:
        // The list is built on every read instead of being stored in the row, so it reflects the
        // permissions as they are now. Before the first setRows() the function is empty and
        // calling it would throw, hence the empty list.
        return m_switches ? QVariant::fromValue(m_switches(r->key)) : QVariant::fromValue(QList<PermissionSwitch>());
    }
    return {};
}

QHash<int, QByteArray> RoleRows::roleNames() const
{
    return {{KeyRole, "roleKey"}, {NameRole, "name"}, {ScopeRole, "scope"}, {DeletableRole, "deletable"},
        {ConfirmRole, "confirmTitle"}, {SwitchesRole, "switches"}};
}

void RoleRows::setRows(QList<Row> rows, std::function<QList<PermissionSwitch>(const QString &)> switches)
{
    // The size is read while rows is still full; the lambda empties it by moving it into the
    // model. Rows and their switch function change together, so a view never reads new rows
    // through an old function.
    replaceAll(rows.size(), [&] {
        m_rows = std::move(rows);
        m_switches = std::move(switches);
    });
}

const RoleRows::Row *RoleRows::at(int row) const
{
    const int position = positionAt(row);
    return position < 0 ? nullptr : &m_rows.at(position);
}

// Tells the views to read one row's switches again, leaving its other roles alone. A row that
// doesn't exist is ignored.
void RoleRows::switchesChanged(int row)
{
    if (at(row))
        Q_EMIT dataChanged(index(row), index(row), {SwitchesRole});
}

// ---- the screen

PermissionsState::PermissionsState(QObject *parent)
    : LoadState(parent), m_saveSend(new SendState(this)), m_roleSend(new SendState(this))
{
    m_saveSend->setOpener(this);
    m_roleSend->setOpener(this);
    connect(m_saveSend, &SendState::busyChanged, this, &PermissionsState::savingChanged);
    // Queued: the change that just ended finishes its own steps first.
    connect(m_roleSend, &SendState::busyChanged, this, &PermissionsState::sendNextDeletion, Qt::QueuedConnection);
    connect(this, &LoadState::phaseChanged, this, &PermissionsState::canSaveChanged);
    connect(this, &PermissionsState::savingChanged, this, &PermissionsState::canSaveChanged);
    reload();
}

// A role without an entry, or an entry without the feature, counts as not allowed, so the map
// needn't name every pair.
bool PermissionsState::allowed(const QString &role, const QString &feature) const
{
    const json::value *entry = m_permissions.if_contains(role.toStdString());
    return entry && Json::isTrue(*entry, feature.toStdString());
}

json::object PermissionsState::saveBody() const
{
    json::object body;
    body["permissions"] = m_permissions;
    return body;
}

// The key is encoded so that it stays one path segment: "a/b" gives "/roles/a%2Fb". The encoded
// text is plain ASCII, so the Latin-1 conversion loses nothing.
QString PermissionsState::deletePath(const QString &roleKey)
{
    return QStringLiteral("/roles/") + QString::fromLatin1(QUrl::toPercentEncoding(roleKey));
}

// Walks the features, not the role's own permissions, so every role gets the same switches in the
// same order, with those missing from its entry turned off.
QList<PermissionSwitch> PermissionsState::switchesFor(const QString &roleKey) const
{
    QList<PermissionSwitch> out;
    out.reserve(qsizetype(m_features.size()));
    for (const auto &f : m_features) {
        const QString key = Json::str(f.key());
        out.append(PermissionSwitch {key, labelOf(f.value()), allowed(roleKey, key)});
    }
    return out;
}

void PermissionsState::applyTable()
{
    QList<RoleRows::Row> rows;
    for (const auto &r : m_roleRecords) {
        RoleRows::Row row;
        row.key = Json::str(r.key());
        // A record without a name shows its key instead.
        row.name = Json::text(r.value(), "name", row.key);
        row.allBranches = Json::isTrue(r.value(), "all_branches");
        row.system = Json::isTrue(r.value(), "is_system");
        rows.append(row);
    }
    // The function looks the permissions up by role key when called, so setAllowed() can change a
    // switch without rebuilding the rows.
    m_rows.setRows(std::move(rows), [this](const QString &key) { return switchesFor(key); });
}

QCoro::Task<LoadState::Phase> PermissionsState::fetch(LoadTicket &ticket)
{
    // The whole answer, without the envelope.
    const Payload answer = co_await ticket(Api::get(QStringLiteral("/permissions")));
    // All three maps are read into locals first. If one throws, the members still hold the
    // previous table as a matching set, rather than new features beside old roles.
    json::object features = mapAt(answer.whole(), "features");
    json::object roles = mapAt(answer.whole(), "roles");
    json::object permissions = mapAt(answer.whole(), "permissions");
    m_features = std::move(features);
    m_roleRecords = std::move(roles);
    m_permissions = std::move(permissions);
    applyTable();
    co_return Shown;
}

void PermissionsState::failed(const QString &text)
{
    toast(text, true);
    LoadState::failed(text);
}

void PermissionsState::setAllowed(int row, const QString &feature, bool on)
{
    // An unknown row or feature is dropped here, before the lookup below could add an entry for
    // it.
    const RoleRows::Row *r = m_rows.at(row);
    if (!r || !m_features.contains(feature.toStdString()))
        return;
    // Indexing creates a null entry for a role that has none, and the next step turns it into an
    // object. Switching "x" on for such a role thus goes from nothing to {"x": true}.
    json::value &entry = m_permissions[r->key.toStdString()];
    if (!entry.is_object())
        entry = json::object();
    entry.as_object()[feature.toStdString()] = on;
    m_rows.switchesChanged(row);
}

void PermissionsState::save()
{
    if (saving())
        return;
    if (phase() != Shown) {
        // The table did not load: saving it would overwrite every role's
        // permissions with what happens to be held here.
        toast(QStringLiteral("İcazələr yüklənmədi — əvvəlcə yenidən yükləyin"), true);
        return;
    }
    // A copy of the table as it stands now, so switches changed while the request runs don't alter
    // what is sent.
    const json::object body = saveBody();
    fireAndForget(send(m_saveSend,
        {QStringLiteral("PUT"), QStringLiteral("/permissions"), body, false,
            ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("İcazələrin dəyişdirilməsi")}},
        QStringLiteral("İcazələr yadda saxlanıldı")));
}

QCoro::Task<bool> PermissionsState::send(SendState *sender, SendState::Change change, QString success)
{
    SendState::Options options;
    options.success = std::move(success);
    // A change kept in the offline queue reports as done.
    return sender->sendAndReady(std::move(change), std::move(options));
}

void PermissionsState::addRole(const QString &name, bool allBranches)
{
    // A name made only of blanks is ignored, and " Kassir " is sent as "Kassir".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    json::object body;
    body["name"] = trimmed.toStdString();
    body["all_branches"] = allBranches;
    fireAndForget(changeRole({QStringLiteral("POST"), QStringLiteral("/roles"), body, false,
                                 ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Yeni səlahiyyət növü")}},
        QStringLiteral("Səlahiyyət növü yaradıldı")));
}

QCoro::Task<> PermissionsState::changeRole(SendState::Change change, QString success)
{
    // The page can be destroyed while the request runs; the guarded pointer turns null then and
    // the reload is skipped. A change that wasn't done doesn't reload either.
    QPointer<PermissionsState> self(this);
    QCoro::Task<bool> sent = send(m_roleSend, std::move(change), std::move(success));
    const bool done = co_await std::move(sent);
    // The page does not follow changes by itself (its toggles): it loads
    // the roles again after its own change, taken or queued.
    if (done && self)
        self->reload();
}

void PermissionsState::deleteRole(const QString &roleKey)
{
    // Only a role in the loaded table that isn't a system role can be deleted, the same rule that
    // DeletableRole shows.
    const json::value *record = m_roleRecords.if_contains(roleKey.toStdString());
    if (!record || Json::isTrue(*record, "is_system"))
        return;
    // A second request for a role still waiting adds nothing, so it is sent once.
    if (!m_waitingDeletions.contains(roleKey))
        m_waitingDeletions.append(roleKey);
    sendNextDeletion();
}

// Sends the oldest waiting deletion, one at a time. It runs after deleteRole() and on each busy
// change of the role sender, including the one when a send starts, so it returns while busy. With
// A and B waiting, A goes out first, and B follows once the sender is free again.
void PermissionsState::sendNextDeletion()
{
    if (m_roleSend->busy() || m_waitingDeletions.isEmpty())
        return;
    const QString key = m_waitingDeletions.takeFirst();
    fireAndForget(changeRole({QStringLiteral("DELETE"), deletePath(key), {}, false,
                                 ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Silinmə")}},
        QStringLiteral("Silindi")));
}
