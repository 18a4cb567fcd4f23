#include "credentials_store.h"
#include "db.h"
#include "db_statements.h"
#include "db_worker.h"
#include "errors.h"
#include "offline_log.h"
#include "password_verifier.h"

using namespace DbInternal;

QCoro::Task<> CredentialsStore::saveCredentials(QString email, QString verifier, QString userJson, QString token)
{
    if (!Db::isOpen())
        co_return;
    // Sealed on the worker: the token, the verifier (which would otherwise
    // let anyone who copies the file try passwords at leisure) and the user.
    auto work = post<void>([email, verifier, userJson, token] {
        if (!handle)
            return;
        const QString sealedVerifier = sealedText(verifier);
        const QString sealedUser = sealedText(userJson);
        const QString sealedToken = sealedText(token);
        DurableWrite durable;
        Stmt s("INSERT OR REPLACE INTO credentials (email, password_hash, user_data, token) VALUES (?, ?, ?, ?)");
        s.bind(1, email);
        s.bind(2, sealedVerifier);
        s.bind(3, sealedUser);
        s.bind(4, sealedToken);
        s.run();
    });
    co_await work;
}

QCoro::Task<std::optional<json::object>> CredentialsStore::verifyCredentials(QString email, QString password)
{
    // Opened on the worker; a value that no longer opens is none.
    struct Row
    {
        QString email;
        std::optional<QString> hash, user, token;
    };
    auto work = post<std::optional<Row>>([email]() -> std::optional<Row> {
        if (!handle)
            return std::nullopt;
        Stmt s("SELECT email, password_hash, user_data, token FROM credentials WHERE email = ? LIMIT 1");
        s.bind(1, email);
        if (!s.step())
            return std::nullopt;
        return Row {s.text(0), openedText(s.text(1)), openedText(s.text(2)), openedText(s.text(3))};
    });
    const std::optional<Row> row = co_await work;
    if (!row)
        co_return std::nullopt;

    if (!row->hash) {
        // The key that sealed it is gone: there is nothing to check the
        // password against until the next online sign-in.
        qCDebug(lcDb) << "the stored verifier cannot be opened";
        co_return std::nullopt;
    }
    const QString hash = *row->hash;
    const QByteArray secret = Db::credentialSecret(email, password);
    auto check = runInBackground([hash, secret] { return PasswordVerifier::verify(hash, secret); });
    const bool ok = co_await settle(check);
    if (!ok)
        co_return std::nullopt;

    if (!row->user || !row->token)
        throw DbError(QStringLiteral("DatabaseException(a sealed value could not be opened)"));
    Json::parse(*row->user); // a damaged user record fails the read
    json::object out;
    out["email"] = row->email.toStdString();
    out["password_hash"] = hash.toStdString();
    out["user_data"] = row->user->toStdString();
    out["token"] = row->token->toStdString();
    co_return out;
}
