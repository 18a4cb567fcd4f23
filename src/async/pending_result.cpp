#include "pending_result.h"

void PendingResult::finish(const QVariant &value)
{
    if (m_done)
        return;
    m_done = true;
    m_value = value;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_delivered = true;
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

QCoro::Task<QVariant> PendingResult::wait()
{
    if (!m_delivered)
        co_await qCoro(this, &PendingResult::finished);
    co_return QVariant(m_value); // a copy: QCoro moves from an lvalue it is given
}
