/*
 * Holds the typed e-mail and password and runs one sign-in at a time. submit() starts
 * submitTask(), which raises the loading flag, clears the old message, awaits the login call, then
 * emits signedIn or stores the failure's text. The setters return early on an equal value, so
 * bindings hear only real changes.
 */
#include "login_state.h"
#include "api.h"
#include "async.h"
#include "errors.h"

LoginState::LoginState(QObject *parent) : QObject(parent) { }

void LoginState::setEmail(const QString &v)
{
    if (m_email == v)
        return;
    m_email = v;
    Q_EMIT emailChanged();
}

void LoginState::setPassword(const QString &v)
{
    if (m_password == v)
        return;
    m_password = v;
    Q_EMIT passwordChanged();
}

void LoginState::setLoading(bool v)
{
    if (m_loading == v)
        return;
    m_loading = v;
    Q_EMIT loadingChanged();
}

void LoginState::setErrorText(const QString &v)
{
    if (m_errorText == v)
        return;
    m_errorText = v;
    Q_EMIT errorTextChanged();
}

void LoginState::togglePasswordVisible()
{
    m_passwordVisible = !m_passwordVisible;
    Q_EMIT passwordVisibleChanged();
}

void LoginState::submit()
{
    if (m_loading)
        return;
    fireAndForget(submitTask());
}

QCoro::Task<> LoginState::submitTask()
{
    Alive alive(this);
    setLoading(true);
    setErrorText(QString());
    QString failure;
    bool ok = false;
    try {
        // The e-mail without surrounding blanks, the password exactly as typed.
        co_await Api::login(m_email.trimmed(), m_password);
        ok = true;
    } catch (...) {
        failure = currentErrorText();
    }
    // The page may be gone after the await, so no member may be touched before this check.
    if (!alive)
        co_return;
    if (ok) {
        Q_EMIT signedIn();
    } else {
        // The marker is 11 characters long: "Exception: No network" becomes "No network".
        const qsizetype at = failure.indexOf(QLatin1String("Exception: "));
        if (at >= 0)
            failure.remove(at, 11);
        setErrorText(failure);
    }
    setLoading(false);
}
