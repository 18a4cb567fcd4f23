// Sign-in and sign-out: online through the server, or, while it cannot be
// reached, offline with the data kept at the last online sign-in on this
// computer; and the refresh of the user and the sync button.
#include "api.h"
#include "envelope.h"
#include "api_log.h"
#include "background.h"
#include "db.h"
#include "offline.h"
#include "offline_log.h"
#include "password_verifier.h"
#include "session.h"
#include "transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

QCoro::Task<QString> Api::hashCredentials(QString email, QString password)
{
    const QByteArray secret = Db::credentialSecret(email, password);
    auto work = runInBackground([secret] { return PasswordVerifier::hash(secret); });
    co_return co_await settle(work);
}

QCoro::Task<> Api::login(QString email, QString password)
{
    json::object body;
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["device_name"] = deviceName;
    QNetworkRequest req(QUrl(Transport::baseUrl() + QStringLiteral("/login")));
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");

    bool unreachable = false;
    Transport::Answer a;
    json::value v;
    bool unreadable = false;
    try {
        a = co_await Transport::send(Transport::network().post(req, Json::writeUtf8(body)), {Transport::timeout()});
        if (a.status == 200)
            v = co_await Transport::decode(a);
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "sign-in did not reach the server, trying the offline sign-in:" << e.message();
        unreachable = true;
    } catch (const FormatError &) {
        unreadable = true;
    }
    if (unreadable)
        throw AppError(Transport::unreadableAnswerMessage
            + QStringLiteral(": giriş alınmadı. Serverin ünvanını yoxlayın "
                             "və ya bir azdan yenidən cəhd edin."));
    if (unreachable) {
        co_await offlineLogin(email, password);
        co_return;
    }
    if (a.status != 200) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }

    const json::value *token = Json::get(v, "token");
    const json::value *user = Json::get(v, "user");
    if (!token || !token->is_string() || !user || !user->is_object())
        throw AppError(QStringLiteral("Serverin cavabı oxunmadı: token və ya istifadəçi yoxdur"));

    const QString tokenText = Json::str(token->get_string());
    Session::set(tokenText, user->get_object());
    Session::setBranchId(std::nullopt);
    // The queue counts this user's changes before a replay may start.
    co_await Offline::followSession();
    Offline::mark(true);
    // The user's changes that waited go now, also when an earlier answer
    // (while nobody was signed in) had marked the server reachable already.
    Offline::replayIfPending();

    // The data for signing in offline next time. Failing to keep it does not
    // undo a sign-in that succeeded.
    try {
        const QString verifier = co_await hashCredentials(email, password);
        co_await Db::saveCredentials(email, verifier, Json::write(*user), tokenText);
    } catch (...) {
        qCDebug(lcDb) << "the offline sign-in data could not be kept:" << currentErrorText();
    }
}

QCoro::Task<> Api::offlineLogin(QString email, QString password)
{
    Offline::mark(false);
    std::optional<json::object> row;
    std::optional<QString> unread;
    try {
        row = co_await Db::verifyCredentials(email, password);
    } catch (const DbError &e) {
        unread = e.words();
    }
    if (unread)
        throw LocalError(QStringLiteral("Server əlçatan deyil, oflayn giriş də mümkün olmadı: %1.").arg(*unread));
    if (!row)
        throw AppError(noConnectionMessage);
    json::value user = Json::parse(Json::text(*row, "user_data"));
    if (!user.is_object())
        throw AppError(QStringLiteral("Saxlanmış istifadəçi məlumatı oxunmadı"));
    Session::set(Json::text(*row, "token"), user.get_object());
    Session::setBranchId(std::nullopt);
    co_await Offline::followSession();
}

QCoro::Task<> Api::logout()
{
    // Sign-out never hangs on the server: after the limit, or once the server
    // counts as unreachable, it goes on locally; while it is known to be
    // unreachable the limit is the quick check's.
    const std::chrono::milliseconds limit = Offline::online() ? Transport::timeout() : Transport::checkTimeout();
    QNetworkReply *reply = Transport::network().post(
        Transport::request(QStringLiteral("/logout"), Transport::headers(true)), QByteArray());
    try {
        co_await Transport::send(reply, {limit, Transport::maxAnswerBytes, true, true});
    } catch (...) {
        qCDebug(lcApi).noquote() << "sign-out was not confirmed by the server:" << currentErrorText();
    }
    Session::setBranchId(std::nullopt);
    Session::set(std::nullopt, std::nullopt);
}

QCoro::Task<> Api::refreshMe()
{
    try {
        const json::value v = co_await Transport::requestJson(QStringLiteral("GET"), QStringLiteral("/me"));
        if (v.is_object()) {
            const json::object *user = Envelope::record(v);
            Session::saveUser(user ? *user : v.get_object());
        }
    } catch (...) {
        // the stored user stays
        qCDebug(lcApi).noquote() << "the user was not refreshed:" << currentErrorText();
    }
}

QCoro::Task<> Api::sync()
{
    // Nothing of this user's to send while the server counts as unreachable:
    // the press tries the server at once rather than at the next try. (With
    // changes waiting, the replay's first change is that try.)
    if (!Offline::online() && Offline::pending() == 0) {
        co_await Offline::tryServer();
        co_return;
    }
    co_await Offline::drain();
}
