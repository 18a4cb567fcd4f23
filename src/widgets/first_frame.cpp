#include "first_frame.h"

#include <QQuickWindow>

void FirstFrame::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    QObject::disconnect(m_windowWatch);
    QObject::disconnect(m_frameWatch);
    m_item = item;
    Q_EMIT itemChanged();
    if (!item || m_done)
        return;
    m_windowWatch = connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) { watch(window); });
    watch(item->window());
}

void FirstFrame::watch(QQuickWindow *window)
{
    QObject::disconnect(m_frameWatch);
    if (!window || m_done)
        return;
    // Queued: the frame may be handed over on the render thread, and the
    // work it starts belongs to this one.
    m_frameWatch = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_done)
                return;
            m_done = true;
            QObject::disconnect(m_windowWatch);
            QObject::disconnect(m_frameWatch);
            Q_EMIT shown();
        },
        Qt::QueuedConnection);
    // An item that draws nothing of its own may not make the window draw.
    window->update();
}
