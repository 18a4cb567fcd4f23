#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "api.h"
#include "json_util.h"
#include "load_state.h"

// The one way a sheet or a dialog sends its change. While the request runs the
// form is busy (its sending button disabled: one press, one request). On
// success the form is asked to close (closeRequested) and then, while the
// screen that opened it still exists, the green toast is shown and that
// screen loads again. A change kept in the offline queue says that it waits,
// in an amber notice, never that it was done. On failure the form is no longer busy and, only while
// it is still open, the red toast shows the failure's text; the form keeps
// its input. The form may be dismissed or destroyed while its request runs:
// the request still completes, a success still reports and reloads the
// opener, a failure is dropped. A form given no opener (a page whose opener
// learns of the change otherwise) shows its success toast while it exists.
//
// A form derives from it (or owns one), sets the opener, and sends through
// send(); the view calls dismissed() when the form closes.
class SendState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the sending forms")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    using QObject::QObject;

    struct Options
    {
        // The green toast; none when empty. A change kept in the offline
        // queue never shows it: it shows the queue's own notice (successText).
        QString success = {};
        bool reload = true; // whether the opener loads again
        // The objectName of the field (or fields) the change is made in: its
        // toasts leave them in sight (toastAbout).
        QString about = {};
        // Whether a form still open after its success (nobody closed it)
        // takes a press again.
        bool readyAgain = false;
        // Runs after the toast and before the reload, while the opener exists
        // (the receipt of a payment). Bind it to a variable, never build it
        // inside a co_await.
        std::function<QCoro::Task<>(WriteResult result)> after = {};
    };

    using Request = std::function<QCoro::Task<WriteResult>()>;

    bool busy() const { return m_busy; }
    bool isOpen() const { return m_open; }

    // The screen whose reload follows a success; its end also ends every
    // visible step (no toast, no reload once it is gone). Without one the
    // form's own end does that.
    void setOpener(LoadState *opener) { m_opener = opener; }
    LoadState *opener() const { return m_opener; }

    // The form was closed (İmtina, a tap outside, a drag, Escape).
    Q_INVOKABLE void dismissed();
    // After this form's change, for a page that is not its opener: the page
    // loads again when the change waits in the offline queue; one the server
    // took has every page that has loaded load again by itself.
    Q_INVOKABLE void reloadAfterChange(LoadState *page);

    // A form that stays open after a success for its next change (a
    // screen's own dialogs, "Yazıb davam") takes a press again.
    void ready() { setBusy(false); }

    // Sends one request, made by `request` only when the form is not busy:
    // a second press while the first runs sends nothing and answers false.
    // Answers whether the server (or the offline queue) took the change.
    QCoro::Task<bool> send(Request request, Options options);

    // A screen's own change (a deletion, a dialog that closed before
    // sending): sent as send() sends, after which the screen takes the next
    // one. The opener is usually the screen itself.
    QCoro::Task<bool> sendAndReady(Request request, Options options);
    // The DELETE of `path`, sent so.
    QCoro::Task<bool> sendDeletion(const QString &path, Options options);

    // What the toast says of a change: the queue's own message (a change
    // that waits, shown as a notice) when it was queued, else `success`.
    static QString successText(const WriteResult &result, const Options &options);

Q_SIGNALS:
    void busyChanged();
    void openChanged();
    // The change was taken: the view closes the form if it is still open.
    void closeRequested();

protected:
    void setBusy(bool busy);

private:
    bool m_busy = false;
    bool m_taken = false; // the last change reached the server (not the queue)
    bool m_open = true;
    QPointer<LoadState> m_opener;
};
