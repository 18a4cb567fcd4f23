#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "json_util.h"

// Tells listeners (the QML facade, the home frame, the offline queue) that
// the session or the chosen branch changed.
class SessionSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void sessionChanged();
    void branchChanged();
    // The server answered the session's token with 401, or the session
    // changed since (see Session::rejected()).
    void rejectedChanged();
};

// Who is signed in: the session token and the user's record as the server
// sent them, kept in the preference store (the token protected by the secret
// store) so that the next start is still signed in, and the branch chosen for
// this run (sent with every request). Only static members.
class Session
{
public:
    Session() = delete;

    static const std::optional<QString> &token();
    static const std::optional<json::object> &user();
    static std::optional<qint64> branchId();
    static void setBranchId(std::optional<qint64> id);

    // Signs in as `user` with `token` and keeps both; no token signs out and
    // forgets both.
    static void set(std::optional<QString> token, std::optional<json::object> user);
    // The user's record anew (the refresh at start-up, a saved profile).
    static void saveUser(const json::object &user);
    // Reads the kept session (start-up): a token that no longer unprotects,
    // or a user record that does not read, counts as none.
    static void load();

    // The server no longer knows the session's token: an authenticated
    // request was answered 401 by the server (a JSON answer of its own).
    // The session and the queue are kept (the server may know the user
    // again after a sign-in); until then the shell says so once, and the
    // pages and toasts do not repeat it. Cleared by every sign-in, sign-out
    // and start-up.
    static bool rejected();
    // The server's words for it ("Unauthenticated."), as its 401 said.
    static QString rejectedMessage();
    static void markRejected(const QString &message);
    // What a page whose load failed for it shows.
    static QString rejectedText();

    static SessionSignals *notifier();

    // Forgets the session held in memory (what is kept stays kept).
    static void resetForTesting();
    // Holds `user` (and a token) in memory only, as a test of what a form
    // checks and sends needs it: nothing kept, nobody told.
    static void setUserForTesting(std::optional<json::object> user);
};
