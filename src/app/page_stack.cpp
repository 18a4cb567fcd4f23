#include "page_stack.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "focus_return.h"

PageStack::PageStack()
{
    // A page that never shows its field stops being waited for.
    m_waitLimit.setSingleShot(true);
    m_waitLimit.setInterval(10000);
    connect(&m_waitLimit, &QTimer::timeout, this, &PageStack::stopWaiting);
}

PageStack *PageStack::instance()
{
    static PageStack *p = new PageStack;
    return p;
}

PageStack *PageStack::create(QQmlEngine *, QJSEngine *)
{
    PageStack *p = instance();
    QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    return p;
}

bool PageStack::isBackKey(int key, int modifiers) const
{
    const auto mods = Qt::KeyboardModifiers(modifiers)
        & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key == Qt::Key_Escape && mods == Qt::NoModifier) || (key == Qt::Key_Left && mods == Qt::AltModifier)
        || key == Qt::Key_Back;
}

namespace {

// Whether a popup other than a tooltip is open over the window (a menu, the
// options of a field, a dialog, a sheet): the key is then the popup's, even
// when the focus stayed in the page's field, and the page stays.
bool popupOpen(QQuickWindow *window)
{
    QQuickItem *root = window ? window->contentItem() : nullptr;
    while (root && root->parentItem())
        root = root->parentItem();
    if (!root)
        return false;
    for (QQuickItem *layer : root->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *shown : layer->childItems()) {
            QObject *popup = shown->parent();
            if (shown->isVisible() && popup && popup->inherits("QQuickPopup") && !popup->inherits("QQuickToolTip"))
                return true;
        }
    }
    return false;
}

} // namespace

bool PageStack::back(QQuickItem *page) const
{
    if (!page || popupOpen(page->window()))
        return false;
    // The header's arrow first: a page's own content may hold other pages' arrows.
    QObject *button = nullptr;
    if (auto *header = page->property("header").value<QQuickItem *>())
        button = header->findChild<QObject *>(QStringLiteral("backButton"));
    if (!button)
        button = page->findChild<QObject *>(QStringLiteral("backButton"));
    auto *item = qobject_cast<QQuickItem *>(button);
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    return QMetaObject::invokeMethod(item, "clicked");
}

bool PageStack::holdsFocus(QQuickItem *item) const
{
    if (!item || !item->window())
        return false;
    for (QQuickItem *i = item->window()->activeFocusItem(); i; i = i->parentItem())
        if (i == item)
            return true;
    return false;
}

namespace {

bool isField(const QQuickItem *item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool();
}

// A key that types a letter (not one of a shortcut, nor one that moves).
// Whether a control of the page has the focus (the page focused one of its
// own), not the page itself.
bool controlFocused(const QQuickItem *page)
{
    const QQuickItem *focus = page && page->window() ? page->window()->activeFocusItem() : nullptr;
    return focus && focus != page && page->isAncestorOf(focus) && (focus->activeFocusOnTab() || isField(focus));
}

// A modifier pressed on its own, on the way to the key it modifies.
bool modifierKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

bool typesText(const QKeyEvent &key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint()
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

QQuickItem *PageStack::firstField(QQuickItem *page, bool *decided)
{
    if (decided)
        *decided = false;
    if (!page || !page->window())
        return nullptr;
    const auto *header = page->property("header").value<QQuickItem *>();
    QQuickItem *item = page;
    for (int guard = 0; guard < 10000; ++guard) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == page || !page->isAncestorOf(item))
            return nullptr;
        if ((header && header->isAncestorOf(item)) || !item->isVisible() || !item->isEnabled())
            continue;
        if (decided)
            *decided = true;
        return isField(item) ? item : nullptr;
    }
    return nullptr;
}

void PageStack::follow(QQuickItem *stackView)
{
    if (stackView == m_view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    stopWaiting();
    m_pages.clear();
    m_view = stackView;
    m_window = nullptr;
    if (!m_view)
        return;
    const auto watch = [this](QQuickWindow *window) {
        if (m_window) {
            m_window->removeEventFilter(this);
            disconnect(m_window, &QQuickWindow::activeFocusItemChanged, this, &PageStack::noteFocus);
        }
        m_window = window;
        if (m_window) {
            m_window->installEventFilter(this);
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &PageStack::noteFocus);
        }
    };
    watch(stackView->window());
    connect(m_view, SIGNAL(currentItemChanged()), this, SLOT(currentChanged()));
    connect(m_view, &QQuickItem::windowChanged, this, watch);
    currentChanged();
}

void PageStack::currentChanged()
{
    if (!m_view)
        return;
    auto *page = m_view->property("currentItem").value<QQuickItem *>();
    const int depth = m_view->property("depth").toInt();
    if (!page)
        return;
    m_pages.removeIf([](const Shown &s) { return !s.page; });
    // Shown again: the pages over it went.
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].page == page) {
            const Shown shown = m_pages[i];
            m_pages.resize(i + 1);
            m_pages[i].focus = nullptr;
            if (m_waiting && m_waiting != page)
                stopWaiting();
            restore(shown);
            // Noted at once: given back to a control that had kept it, the
            // focus does not move, and nothing else would note it.
            noteFocus();
            return;
        }
    }
    // Pushed over the page below, or the stack replaced: what had the focus
    // on the page below last (noted as it moved: the stack has given it to
    // the new page already) is where it comes back.
    while (!m_pages.isEmpty() && m_pages.size() >= depth)
        m_pages.removeLast();
    m_pages.append(Shown {page, nullptr, false});
    stopWaiting();
    if (depth > 1)
        enter(page);
}

void PageStack::noteFocus()
{
    QQuickItem *focus = m_window ? m_window->activeFocusItem() : nullptr;
    if (!focus && m_window) {
        // Lost with the control that had it (a popup's opener that went):
        // the page shown takes it again, once what is on its way settles.
        QMetaObject::invokeMethod(this, &PageStack::keepFocus, Qt::QueuedConnection);
        return;
    }
    if (!focus || m_pages.isEmpty())
        return;
    Shown &top = m_pages.last();
    if (top.page && focus != top.page && top.page->isAncestorOf(focus)) {
        top.focus = focus;
        top.visual = focus->property("visualFocus").toBool();
    }
}

void PageStack::keepFocus()
{
    if (!m_window || m_window->activeFocusItem() || QGuiApplication::focusWindow() != m_window || popupOpen(m_window))
        return;
    m_pages.removeIf([](const Shown &s) { return !s.page; });
    if (!m_pages.isEmpty())
        restore(m_pages.last());
}

void PageStack::restore(const Shown &shown)
{
    QQuickItem *focus = shown.focus;
    if (focus && focus->isVisible() && focus->isEnabled() && shown.page && shown.page->isAncestorOf(focus)) {
        FocusReturn::giveBack(focus, shown.visual);
        return;
    }
    if (shown.page && !holdsFocus(shown.page))
        shown.page->forceActiveFocus();
}

void PageStack::enter(QQuickItem *page)
{
    if (!page || controlFocused(page))
        return;
    bool decided = false;
    if (QQuickItem *field = firstField(page, &decided)) {
        field->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    page->forceActiveFocus();
    if (decided || !m_window)
        return;
    m_waiting = page;
    m_typed.clear();
    // Each frame may be the one that shows the field.
    m_frames = connect(m_window, &QQuickWindow::frameSwapped, this, &PageStack::retryWaiting, Qt::QueuedConnection);
    m_waitLimit.start();
}

void PageStack::retryWaiting()
{
    QPointer<QQuickItem> page = m_waiting;
    if (!page || !m_window) {
        stopWaiting();
        return;
    }
    QQuickItem *to = nullptr;
    QQuickItem *focus = m_window->activeFocusItem();
    if (focus && page->isAncestorOf(focus) && isField(focus)) {
        to = focus; // the page focused a field of its own
    } else if (!holdsFocus(page)) {
        stopWaiting(); // the focus went elsewhere
        return;
    } else {
        bool decided = false;
        to = firstField(page, &decided);
        if (!to && !decided)
            return; // still loading
    }
    std::vector<std::unique_ptr<QKeyEvent>> typed = std::move(m_typed);
    stopWaiting();
    if (!to)
        return;
    if (to != focus)
        to->forceActiveFocus(Qt::OtherFocusReason);
    for (const auto &key : typed) {
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        QCoreApplication::sendEvent(m_window, &release);
    }
}

void PageStack::stopWaiting()
{
    m_waiting = nullptr;
    m_typed.clear();
    disconnect(m_frames);
    m_waitLimit.stop();
}

// While a pushed page waits for its field, the letters typed are kept for it;
// any other key or a press of the pointer ends the wait.
bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_waiting)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        stopWaiting();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QQuickItem *focus = m_window->activeFocusItem();
        if (typesText(*key) && holdsFocus(m_waiting) && !(focus && isField(focus))) {
            m_typed.push_back(std::make_unique<QKeyEvent>(
                QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat()));
            return true;
        }
        if (!typesText(*key) && !modifierKey(*key))
            stopWaiting();
    }
    return false;
}
