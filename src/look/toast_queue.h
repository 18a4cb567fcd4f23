#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The queue behind toast(): one floating message at a time, each shown for
// four seconds, the next one after the earlier has gone. The view
// (widgets/ToastHost.qml, hosted by the root window) only shows `text` in
// green, red or, for a notice, amber while `showing` is true.
class ToastQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The one queue is App.toasts")
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    // Neither a success nor a failure: a change kept to be sent later.
    Q_PROPERTY(bool notice READ notice NOTIFY changed)

public:
    struct Message
    {
        QString text;
        bool error = false;
        // The objectName of the field (or group of fields) the message is
        // about, which the toast then leaves in sight; empty for none.
        QString field;
        bool notice = false;
        bool operator==(const Message &) const = default;
    };

    static ToastQueue *instance();

    // A failure to reach the server (errors.h: isConnectionFailureText) is
    // told once until the server answers again (the sync banner says the
    // rest), not once per page, as when the pages made anew on a change of
    // branch while offline fail one after another. So is a failure for a
    // session the server no longer knows, until the session changes (the
    // shell's notice says the rest).
    void post(const QString &text, bool error, const QString &field = {});
    void postNotice(const QString &text, const QString &field = {});

    bool showing() const { return m_showing; }
    QString text() const { return m_current.text; }
    bool error() const { return m_current.error; }
    bool notice() const { return m_current.notice; }
    QString field() const { return m_current.field; }
    // How far above the window's foot the view puts a toast of this size so
    // that it covers no button of the host's window, nor the focused field or
    // the field it is about (toast_placement.h).
    Q_INVOKABLE qreal footGap(QQuickItem *host, qreal width, qreal height) const;

    // Waiting behind the one shown.
    QList<Message> waiting() const { return m_waiting; }
    // Every message posted in this process, oldest first (the last 200), for tests.
    QList<Message> posted() const { return m_posted; }

    // Display time and the pause for the view's exit animation.
    static constexpr int displayMs = 4000;
    static constexpr int gapMs = 250;
    void setTimingForTesting(int displayMs, int gapMs);
    // Drops what is shown, waiting and recorded.
    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    ToastQueue();
    void append(Message m);
    void showNext();
    void hide();
    // Once the server answers again, what waits of its connection failures
    // no longer holds: it is dropped.
    void dropConnectionFailures();

    Message m_current;
    bool m_showing = false;
    QList<Message> m_waiting;
    QList<Message> m_posted;
    QTimer m_display;
    QTimer m_gap;
    // A connection failure was queued since the server last answered.
    bool m_connectionTold = false;
    // A failure for a session the server no longer knows was queued since
    // it was found out (Session::rejected()).
    bool m_rejectionTold = false;
};
