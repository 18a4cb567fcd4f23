/*
 * Holds the session in one process-wide State and mirrors the token and the user to QSettings; the
 * branch and the rejected mark live in memory alone. load() fills the state from the store, set()
 * replaces token and user, and saveUser() replaces the user only. Each changes the state before it
 * signals, so a listener reads the new values.
 */
#include "session.h"
#include "api_log.h"
#include "errors.h"
#include "secret_store.h"

#include <QSettings>

namespace {

struct State
{
    std::optional<QString> token;
    std::optional<json::object> user;
    std::optional<qint64> branchId;
    // While this is false, rejectedMessage is empty: the two are set and cleared together.
    bool rejected = false;
    QString rejectedMessage;
};

State &state()
{
    static State s;
    return s;
}

// Every new session (or none) starts as one the server knows.
void clearRejected()
{
    State &st = state();
    // An ordinary sign-in, with nothing rejected before it, sends no rejectedChanged().
    if (!st.rejected)
        return;
    st.rejected = false;
    st.rejectedMessage.clear();
    Q_EMIT Session::notifier()->rejectedChanged();
}

const QString tokenKey = QStringLiteral("token");
const QString userKey = QStringLiteral("user");

} // namespace

const std::optional<QString> &Session::token() { return state().token; }
const std::optional<json::object> &Session::user() { return state().user; }
std::optional<qint64> Session::branchId() { return state().branchId; }

void Session::setBranchId(std::optional<qint64> id)
{
    // Choosing the branch already held sends no signal; two empty choices compare equal as well.
    if (state().branchId == id)
        return;
    state().branchId = id;
    Q_EMIT notifier()->branchChanged();
}

void Session::set(std::optional<QString> token, std::optional<json::object> user)
{
    state().token = token;
    state().user = user;
    QSettings s;
    if (!token) {
        s.remove(tokenKey);
        s.remove(userKey);
    } else {
        try {
            s.setValue(tokenKey, SecretStore::protect(token->toUtf8()));
        } catch (const AppError &) {
            // No data key this run: the session lasts until the program closes.
            qCDebug(lcApi) << "the session token is not stored: there is no data key";
            // Removes an earlier session's token, which the next start would otherwise load beside
            // the new user.
            s.remove(tokenKey);
        }
        if (user)
            s.setValue(userKey, Json::write(*user));
        else
            s.remove(userKey);
    }
    s.sync();
    // Comes after the new token is in place, so a listener to rejectedChanged() already finds it.
    clearRejected();
    Q_EMIT notifier()->sessionChanged();
}

bool Session::rejected() { return state().rejected; }
QString Session::rejectedMessage() { return state().rejectedMessage; }

QString Session::rejectedText() { return QStringLiteral("Server bu girişi artıq tanımır: yenidən daxil olun."); }

void Session::markRejected(const QString &message)
{
    State &st = state();
    // The first rejection wins: several requests under way may each bring a 401, but one message
    // is kept and one signal sent. Without a token there is no session to reject.
    if (st.rejected || !st.token)
        return;
    st.rejected = true;
    st.rejectedMessage = message;
    qCDebug(lcApi).noquote() << "the server no longer knows the session";
    Q_EMIT notifier()->rejectedChanged();
}

void Session::saveUser(const json::object &user)
{
    state().user = user;
    QSettings s;
    s.setValue(userKey, Json::write(user));
    s.sync();
    Q_EMIT notifier()->sessionChanged();
}

void Session::load()
{
    QSettings s;
    // Emptied first, so a stored value that does not read leaves nothing of the earlier session
    // behind. The branch stays as it is.
    state().token.reset();
    state().user.reset();
    const QString stored = s.value(tokenKey).toString();
    // A token that can no longer be unprotected (or was never protected)
    // counts as no token.
    if (const auto plain = SecretStore::unprotect(stored); plain && !plain->isEmpty())
        state().token = QString::fromUtf8(*plain);
    const QVariant user = s.value(userKey);
    // The user is stored as JSON text, so a missing value, which has another type, is skipped
    // without a parse error.
    if (user.typeId() == QMetaType::QString) {
        try {
            json::value v = Json::parse(user.toString());
            // JSON that parses but is no object, such as a list, leaves the user empty without a
            // log line.
            if (v.is_object())
                state().user = std::move(v.get_object());
        } catch (...) {
            qCDebug(lcApi).noquote() << "the stored user could not be read:" << currentErrorText();
        }
    }
    clearRejected();
    Q_EMIT notifier()->sessionChanged();
}

SessionSignals *Session::notifier()
{
    static SessionSignals *n = new SessionSignals;
    return n;
}

void Session::resetForTesting() { state() = State(); }

void Session::setUserForTesting(std::optional<json::object> user)
{
    state().token = user ? std::optional<QString>(QStringLiteral("tok-test")) : std::nullopt;
    state().user = std::move(user);
}
