#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "send_state.h"

// Opens the profile sheet for its owner (see runPopup) and returns at once.
void showProfileSheet(QObject *owner);

// The profile sheet's state: the signed-in user's own name, e-mail, phone and
// password. Filled from the session user when it is made (later changes of
// the session do not reach it); save() checks the fields in order and sends
// PUT /profile as SendState sends, and the answer's user replaces the session
// user.
class ProfileState : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(bool changePassword READ changePassword WRITE setChangePassword NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool hasId READ hasId CONSTANT)
    Q_PROPERTY(QVariant userId READ userId CONSTANT)

public:
    explicit ProfileState(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &v);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString phone() const { return m_phone; }
    void setPhone(const QString &v);
    QString currentPassword() const { return m_currentPassword; }
    void setCurrentPassword(const QString &v);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &v);
    bool changePassword() const { return m_changePassword; }
    void setChangePassword(bool v);
    bool saving() const { return busy(); }

    // The first user-perceived character of the name in upper case, or "?".
    QString initial() const { return m_initial; }
    // The role's label, " · " and the branch's name.
    QString subtitle() const;
    bool hasId() const { return m_id.has_value(); }
    QVariant userId() const { return m_id ? QVariant(*m_id) : QVariant(); }

    static QString roleLabel(const QString &role);
    // The body to send, or the first check that fails.
    Checked check() const;
    // What PUT /profile carries: three keys, five with the password switch on.
    json::object body() const;

    // "Yadda saxla".
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveTask();

Q_SIGNALS:
    void changed();
    // Saved (or kept for later while offline): the sheet closes.
    void done();

private:
    // The user of the answer kept, even when the sheet has gone meanwhile.
    static QCoro::Task<WriteResult> keepUser(QCoro::Task<WriteResult> writing);

    std::optional<qint64> m_id;
    QString m_name, m_email, m_phone;
    QString m_currentPassword, m_newPassword;
    bool m_changePassword = false;
    QString m_initial;
    QString m_role;
    QString m_branch;
};
