/*
 * Fills the sheet's fields from the session user once, lets the view edit them and sends them back
 * with PUT /profile. The setters touch only the members and emit changed(), so nothing leaves the
 * object before save(). save() passes the outcome of check() to refuses() and starts saveTask()
 * only when that lets it through. saveTask() builds the body again from the members, and
 * keepUser() writes the user in the answer to the session before the result goes on to send().
 */
#include "profile_state.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QQuickItem>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "initials.h"
#include "theme.h"
#include "qml_popup.h"
#include "session.h"

namespace {

// A record's value as the text a field shows: a text as it is, a number as
// written, empty when absent.
QString fieldText(const json::object &user, std::string_view key)
{
    const json::value *v = user.if_contains(key);
    if (!v || v->is_null())
        return {};
    if (v->is_string())
        return Json::str(v->get_string());
    if (v->is_double())
        return QString::number(v->get_double(), 'g', QLocale::FloatingPointShortest);
    // Integers end up here as well, written as JSON without quotes, so a phone stored as the
    // number 501234567 shows those digits.
    return Json::write(*v);
}

QCoro::Task<> runSheet(QPointer<QObject> context)
{
    if (!context)
        co_return;
    auto popup = runPopup(context, QStringLiteral("ProfileSheet"), {});
    co_await popup;
}

} // namespace

void showProfileSheet(QObject *owner) { fireAndForget(runSheet(QPointer<QObject>(owner))); }

ProfileState::ProfileState(QObject *parent) : SendState(parent)
{
    // The saving property has changed() as its notify signal, so without this link the view would
    // not see a send begin or end.
    connect(this, &SendState::busyChanged, this, &ProfileState::changed);
    connect(this, &SendState::closeRequested, this, &ProfileState::done);
    const json::object user = Session::user().value_or(json::object());
    m_id = Json::integer(user, "id");
    m_name = fieldText(user, "name");
    m_email = fieldText(user, "email");
    m_phone = fieldText(user, "phone");
    m_role = Json::text(user, "role");
    // Taken from the session's name, not from m_name, and not computed again: the property is
    // constant, so typing a new name leaves the initial as it was.
    m_initial = avatarInitial(Json::text(user, "name"));
    const json::value *branch = user.if_contains("branch");
    const QString branchName = branch && branch->is_object() ? Json::text(*branch, "name") : QString();
    m_branch = branchName.isEmpty() ? QStringLiteral("Bütün filiallar") : branchName;
}

// Equal text returns before the signal, so a field that writes back what it was just given causes
// no further round of updates.
#define SETTER(fn, member)                                                                                             \
    void ProfileState::fn(const QString &v)                                                                            \
    {                                                                                                                  \
        if (member == v)                                                                                               \
            return;                                                                                                    \
        member = v;                                                                                                    \
        Q_EMIT changed();                                                                                              \
    }
SETTER(setName, m_name)
SETTER(setEmail, m_email)
SETTER(setPhone, m_phone)
SETTER(setCurrentPassword, m_currentPassword)
SETTER(setNewPassword, m_newPassword)
#undef SETTER

void ProfileState::setChangePassword(bool v)
{
    if (m_changePassword == v)
        return;
    // The typed passwords stay in their members when the switch goes off; check() and body() skip
    // them then.
    m_changePassword = v;
    Q_EMIT changed();
}

QString ProfileState::roleLabel(const QString &role)
{
    static const QHash<QString, QString> labels {
        {QStringLiteral("admin"), QStringLiteral("Admin")},
        {QStringLiteral("cashier"), QStringLiteral("Operator")},
        {QStringLiteral("appraiser"), QStringLiteral("Zərgər")},
        {QStringLiteral("super_admin"), QStringLiteral("Super Admin")},
        {QStringLiteral("owner"), QStringLiteral("Sahibkar")},
        {QStringLiteral("filial_muduru"), QStringLiteral("Filial müdiri")},
    };
    return labels.value(role, role);
}

QString ProfileState::subtitle() const { return roleLabel(m_role) + QStringLiteral(" · ") + m_branch; }

SendState::Checked ProfileState::check() const
{
    if (m_name.trimmed().isEmpty())
        return Checked::refuse(QStringLiteral("profileName"), QStringLiteral("Ad lazımdır"));
    if (m_email.trimmed().isEmpty())
        return Checked::refuse(QStringLiteral("profileEmail"), QStringLiteral("E-poçt lazımdır"));
    if (m_changePassword && m_currentPassword.isEmpty())
        return Checked::refuse(QStringLiteral("profileCurrentPassword"), QStringLiteral("Cari şifrə lazımdır"));
    // Counts UTF-16 units of the untrimmed text, so spaces count too: "12345" is refused, while
    // "12345 " passes.
    if (m_changePassword && m_newPassword.size() < 6)
        return Checked::refuse(
            QStringLiteral("profileNewPassword"), QStringLiteral("Yeni şifrə ən azı 6 simvol olmalıdır"));
    return body();
}

json::object ProfileState::body() const
{
    json::object b;
    b["name"] = m_name.trimmed().toStdString();
    b["email"] = m_email.trimmed().toStdString();
    b["phone"] = m_phone.trimmed().toStdString();
    // Passwords go out exactly as typed, unlike the trimmed fields, and with the switch off both
    // keys are absent rather than empty.
    if (m_changePassword) {
        b["password"] = m_newPassword.toStdString();
        b["current_password"] = m_currentPassword.toStdString();
    }
    return b;
}

void ProfileState::save()
{
    if (busy())
        return;
    if (refuses(check()))
        return;
    fireAndForget(saveTask());
}

// Static and without access to members, so it does not need the ProfileState to be there when the
// answer comes. The result is handed on unchanged whether or not it held a user.
QCoro::Task<WriteResult> ProfileState::keepUser(QCoro::Task<WriteResult> writing)
{
    WriteResult result = co_await std::move(writing);
    // Stored even when the sheet has gone meanwhile.
    if (const json::value *user = Json::get(result.answer, "user"); user && user->is_object())
        Session::saveUser(user->get_object());
    co_return result;
}

QCoro::Task<bool> ProfileState::saveTask()
{
    // A copy taken before sending: edits made in the sheet during the request do not alter what it
    // carries.
    const json::object sent = body();
    Request request = [this, sent]() {
        return keepUser(write({QStringLiteral("PUT"), QStringLiteral("/profile"), sent, false,
            ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Profilin dəyişdirilməsi")}}));
    };
    Options options;
    // No message: saved, or kept for later while offline, the sheet closes.
    return send(std::move(request), std::move(options));
}
