#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One answer that a callback (a dialog's button, a QML popup, a platform
// signal) gives and a coroutine awaits. The first finish() counts; later ones
// are ignored. The awaiting coroutine is resumed from the event loop, never
// from inside the code that called finish(), so a popup may destroy itself
// right after answering.
//   PendingResult answer; ...open the popup with it...; QVariant v = co_await answer.wait();
class PendingResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by runPopup: the request of a popup")
public:
    using QObject::QObject;

    Q_INVOKABLE void finish(const QVariant &value = QVariant());
    bool isDone() const { return m_done; }
    QVariant value() const { return m_value; }

    // Completes with the value once finish() has been called. The object must
    // outlive the wait (keep it in the awaiting coroutine's frame).
    QCoro::Task<QVariant> wait();

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
    bool m_delivered = false;
    QVariant m_value;
};
