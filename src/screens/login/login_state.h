#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-in page's state: what was typed, whether a sign-in runs, and the
// message of the last one that failed.
class LoginState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool passwordVisible READ passwordVisible NOTIFY passwordVisibleChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit LoginState(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    bool loading() const { return m_loading; }
    bool passwordVisible() const { return m_passwordVisible; }
    QString errorText() const { return m_errorText; }

    // The sign-in button and Enter in the password field.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void togglePasswordVisible();
    // The brand panel stands beside the form from this width on.
    Q_INVOKABLE static bool twoPanels(qreal width) { return width >= 860; }

    QCoro::Task<> submitTask();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void loadingChanged();
    void passwordVisibleChanged();
    void errorTextChanged();
    // The sign-in succeeded while the page was shown: the home frame takes its place.
    void signedIn();

private:
    void setLoading(bool v);
    void setErrorText(const QString &v);

    QString m_email;
    QString m_password;
    bool m_loading = false;
    bool m_passwordVisible = false;
    QString m_errorText;
};
