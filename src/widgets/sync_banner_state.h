#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sync banner's state: what it shows of the connection and the queue,
// which the connection indicator shows too, following Offline by itself. The
// count is the signed-in user's changes only; the banner also says how many
// of other users wait on this computer for them, without what they are.
class SyncBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(int pending READ pending NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(bool bannerOffersSync READ bannerOffersSync NOTIFY changed)
    // The banner's line for other users' changes, or empty.
    Q_PROPERTY(int othersPending READ othersPending NOTIFY changed)
    Q_PROPERTY(QString othersText READ othersText NOTIFY changed)
    // The changes the server refused (the user's, kept until dismissed): the
    // banner's line for them, or empty; the list opens with showRefused().
    Q_PROPERTY(int refused READ refused NOTIFY changed)
    Q_PROPERTY(QString refusedText READ refusedText NOTIFY changed)
    // The strip in the colour of a failure (offline, or only refused changes
    // to tell) and its icon.
    Q_PROPERTY(bool bannerAlarm READ bannerAlarm NOTIFY changed)
    Q_PROPERTY(QString bannerIcon READ bannerIcon NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    // The server no longer knows the session (Session::rejected()): the
    // banner's lasting notice with the way to sign in again, the queue kept.
    Q_PROPERTY(bool sessionRejected READ sessionRejected NOTIFY changed)
    Q_PROPERTY(QString sessionText READ sessionText NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)

public:
    explicit SyncBannerState(QObject *parent = nullptr);

    bool online() const;
    int pending() const;
    bool syncing() const;
    int othersPending() const;
    int refused() const;
    bool bannerShown() const
    {
        return !online() || pending() > 0 || othersPending() > 0 || refused() > 0 || sessionRejected();
    }
    QString refusedText() const;
    bool bannerAlarm() const { return !online() || sessionRejected() || (pending() == 0 && refused() > 0); }
    QString bannerIcon() const;
    QString bannerText() const;
    QString othersText() const;
    // (Not while the server refuses the session: the queue goes after the
    // sign-in.)
    bool bannerOffersSync() const { return online() && pending() > 0 && !sessionRejected(); }
    bool sessionRejected() const;
    QString sessionText() const;
    QString pillText() const { return online() ? QStringLiteral("Aktiv") : QStringLiteral("Deaktiv"); }
    QString badgeText() const { return pending() > 0 ? QString::number(pending()) : QString(); }

    // "Məlumatları sinxronla" and "İndi sinxronla": the queue is sent, and
    // the pages load again what they show.
    Q_INVOKABLE void sync();
    // Opens the list of refused changes over the banner's window.
    Q_INVOKABLE void showRefused();
    // "Yenidən daxil ol": signs out, keeping the queue, for the sign-in
    // screen (the root window shows it once nobody is signed in).
    Q_INVOKABLE void signInAgain();
    // The same, to its end.
    static QCoro::Task<> syncAndRenew();

Q_SIGNALS:
    void changed();
};
