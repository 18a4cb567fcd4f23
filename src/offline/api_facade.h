#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Api as QML sees it: whether someone is signed in, the chosen branch and the gates.
// `revision` changes whenever the session, the branch or the module switches
// do, so that bindings which call the gates are evaluated again.
class ApiFacade : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Api)
    QML_SINGLETON
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY revisionChanged)
    Q_PROPERTY(QVariant branchId READ branchId NOTIFY revisionChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static ApiFacade *create(QQmlEngine *, QJSEngine *);
    static ApiFacade *instance();

    bool signedIn() const;
    QVariant branchId() const;
    int revision() const { return m_revision; }

    Q_INVOKABLE bool can(const QString &key) const;
    Q_INVOKABLE bool isOwner() const;
    Q_INVOKABLE bool allBranches() const;
    Q_INVOKABLE bool moduleOn(const QString &key) const;
    // Replays the offline queue (the sync buttons); nothing to await from QML.
    Q_INVOKABLE void sync();

Q_SIGNALS:
    void revisionChanged();

private:
    ApiFacade();
    void bump();
    int m_revision = 0;
};
