#pragma once

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

// Pages pushed over the current one (the contract detail, full-page forms),
// shown by the root window's page stack: `Pages.push(component, properties)`.
// The stack it follows (`Pages.follow(stackView)`) keeps the keyboard's
// focus where the user works: a page pushed takes it (see enter()), and a
// page shown again when the one over it goes gets it back on the control
// that had it when that one was pushed (the row that opened a contract, with
// its ring when it had come by keyboard), or takes it itself. Nor is the
// focus ever left nowhere while the window is the active one and no popup
// is open (the control that had it went, as the sign-in field under the
// update dialog): the page shown takes it back.
class PageStack : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON

public:
    static PageStack *instance();
    static PageStack *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void push(QObject *component, const QVariantMap &properties = {})
    {
        Q_EMIT pushRequested(component, properties);
    }
    Q_INVOKABLE void pop() { Q_EMIT popRequested(); }

    // Escape, Alt+Left and the Back key on a full page.
    Q_INVOKABLE bool isBackKey(int key, int modifiers) const;
    // Leaves the page as its back arrow does (the header's "backButton",
    // which says what closing means for that page); false when it has none
    // that can be pressed now.
    Q_INVOKABLE bool back(QQuickItem *page) const;
    // Whether the window's focus lies inside the item.
    Q_INVOKABLE bool holdsFocus(QQuickItem *item) const;

    // The root window's stack view, followed from now on.
    Q_INVOKABLE void follow(QQuickItem *stackView);
    // Gives a page that does not hold the focus yet the focus: a form (a
    // page whose first Tab stop below its header is a text field) on that
    // field, so that typing at once lands there; any other page itself, so
    // that the first Tab goes into it. A page that shows nothing Tab stops
    // at yet (it is loading) is given its field once it shows one, and the
    // letters typed meanwhile are typed into it then.
    Q_INVOKABLE void enter(QQuickItem *page);
    // The page's first field, as enter() finds it; null when it has none.
    // `decided` is false while the page shows no Tab stop below its header.
    static QQuickItem *firstField(QQuickItem *page, bool *decided = nullptr);

Q_SIGNALS:
    void pushRequested(QObject *component, const QVariantMap &properties);
    void popRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void currentChanged();
    void noteFocus();
    void keepFocus();

private:
    // Private, so that QML takes the one instance through create().
    PageStack();

    struct Shown
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> focus; // what had the focus on it last
        bool visual = false;
    };

    void restore(const Shown &shown);
    void retryWaiting();
    void stopWaiting();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QList<Shown> m_pages;                            // the stack's pages, the first first
    QPointer<QQuickItem> m_waiting;                  // a page pushed before its field showed
    std::vector<std::unique_ptr<QKeyEvent>> m_typed; // the letters typed meanwhile
    QMetaObject::Connection m_frames;
    QTimer m_waitLimit;
};
