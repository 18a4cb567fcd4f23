#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "api.h"
#include "change_about.h"
#include "field_refusal.h"
#include "json_util.h"
#include "load_state.h"

// The base of every form that sends: its check, its change sent with the
// change's own idempotency key, and the outcome.
//
// The check: a form's check() answers the body it sends, or a refusal that
// names its field (the field's objectName); refuses() shows it (the red
// toast, the field kept in sight) and keeps it in `refusals`, which the view
// binds its fields to, until the field is edited or the check passes.
//
// The key: a change keeps the key of its first press until the server has
// answered it with success or refused it (a JSON answer of 400 to 499 other
// than 401, 408 and 429), or it was kept in the offline queue; a press again
// with the same method, path and body sends the same key, so that a change
// the server took while its answer was lost (a 502 or 504 of a gateway, a
// time-out) is not taken twice. A change of any of them is a new change with
// a new key. A dated change carries `occurred_at`, the moment of its first
// press, kept with its key.
//
// The outcome: while the request runs the form is busy (its sending button
// disabled: one press, one request). On success the form is asked to close
// (closeRequested) and then, while the screen that opened it still exists,
// the green toast is shown. A change kept in the offline queue says that it
// waits, in an amber notice, never that it was done. On failure the form is
// no longer busy and, only while it is still open, the red toast shows the
// failure's text; the form keeps its input. The form may be dismissed or
// destroyed while its request runs: the request still completes, a success
// still reports, a failure is dropped. A form given no opener shows its
// success toast while it exists. No form loads a page again: every page that
// has loaded follows a change the server took, and one kept offline that
// changed what the cache shows, by itself (LoadState), once. Each press ends
// in one outcome() (taken, kept in the queue, refused by the check, failed),
// said with its text whether or not a toast shows it.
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
    // What the last check refused, by the objectName of the field: its text
    // (a map, read by the field's name: form.refusals["amountField"]).
    Q_PROPERTY(QVariant refusals READ refusalsValue NOTIFY refusalsChanged)

public:
    using QObject::QObject;

    // What became of a press (outcome()).
    enum class Outcome {
        Taken,   // the server took the change
        Queued,  // kept in the offline queue, to be sent later
        Refused, // the check refused it: nothing was sent
        Failed,  // sent, and refused by the server or not answered
    };
    Q_ENUM(Outcome)

    // A field the check refused (its objectName) and why.
    using Refusal = FieldRefusal;

    // What a form's check answers: the body it sends, or why not: the first
    // refusal (the toast's text and its field) and any further ones.
    struct Checked
    {
        std::optional<json::object> body;
        QString refusal;
        QString field = {};
        QList<Refusal> more = {};

        Checked() = default;
        Checked(json::object sent) : body(std::move(sent)) { }
        Checked(Refusal r) : refusal(std::move(r.text)), field(std::move(r.field)) { }
        static Checked refuse(QString field, QString text) { return Checked(Refusal {field, text}); }
        bool passed() const { return body.has_value(); }
    };

    // One change of the request layer, and what it is in words: its kind,
    // its title, the money it moves, the contract and the customer, as the
    // form names them next to its body. The queue keeps them with it, the
    // list of refused changes and the contract page's waiting list name it
    // by them, and its kind says what the cache shows of it while it waits.
    struct Change
    {
        QString method;
        QString path;
        std::optional<json::object> body = {};
        // Carries occurred_at: the moment of its first press.
        bool dated = false;
        std::optional<ChangeAbout> about = {};
    };

    struct Options
    {
        // The green toast; none when empty. A change kept in the offline
        // queue never shows it: it shows the queue's own notice (successText).
        QString success = {};
        // The objectName of the field (or fields) the change is made in: its
        // toasts leave them in sight (toastAbout).
        QString about = {};
        // Whether a form still open after its success (nobody closed it)
        // takes a press again.
        bool readyAgain = false;
        // Runs after the toast, while the opener exists (the receipt of a
        // payment). Bind it to a variable, never build it
        // inside a co_await.
        std::function<QCoro::Task<>(WriteResult result)> after = {};
    };

    using Request = std::function<QCoro::Task<WriteResult>()>;

    bool busy() const { return m_busy; }
    bool isOpen() const { return m_open; }

    // The screen that opened the form; its end also ends every visible step
    // (no toast once it is gone). Without one the form's own end does that.
    void setOpener(LoadState *opener) { m_opener = opener; }
    LoadState *opener() const { return m_opener; }

    // The form was closed (İmtina, a tap outside, a drag, Escape).
    Q_INVOKABLE void dismissed();

    QVariantMap refusals() const { return m_refusals; }
    QVariant refusalsValue() const { return m_refusals; }
    // Shows what the check refused: the red toast of the first refusal, with
    // its field kept in sight, and every refused field in `refusals`.
    // Answers whether it refused; a check that passed clears them.
    bool refuses(const Checked &checked);
    // The same for a check that answers only its refusal, if any.
    bool refuses(const std::optional<Refusal> &refusal);
    // The field was edited: its refusal goes.
    Q_INVOKABLE void clearRefusal(const QString &field);

    // A form that stays open after a success for its next change (a
    // screen's own dialogs, "Yazıb davam") takes a press again.
    void ready() { setBusy(false); }

    // Sends one request, made by `request` only when the form is not busy:
    // a second press while the first runs sends nothing and answers false.
    // Answers whether the server (or the offline queue) took the change.
    // The request sends its change through write().
    QCoro::Task<bool> send(Request request, Options options);
    // The one change, sent so.
    QCoro::Task<bool> send(Change change, Options options);
    // The change of a check that passed (method, path and `dated` as given,
    // the body the check made); one that refused is shown and sends nothing.
    QCoro::Task<bool> sendChecked(Checked checked, Change change, Options options);

    // The change through the request layer with its kept key (see above).
    QCoro::Task<WriteResult> write(Change change);
    // The key the next press of this change would carry, if one is kept.
    std::optional<QString> keptKey(const Change &change) const;

    // A screen's own change (a deletion, a dialog that closed before
    // sending): sent as send() sends, after which the screen takes the next
    // one. The opener is usually the screen itself.
    QCoro::Task<bool> sendAndReady(Request request, Options options);
    QCoro::Task<bool> sendAndReady(Change change, Options options);
    // The DELETE of `path`, named as `about` says, sent so.
    QCoro::Task<bool> sendDeletion(const QString &path, ChangeAbout about, Options options);

    // What the toast says of a change: the queue's own message (a change
    // that waits, shown as a notice) when it was queued, else `success`.
    static QString successText(const WriteResult &result, const Options &options);
    // A moment as `occurred_at` carries it: local time with its offset from
    // UTC, "2026-12-17T18:49:56+04:00".
    static QString momentText(const QDateTime &moment);

Q_SIGNALS:
    void busyChanged();
    void openChanged();
    void refusalsChanged();
    // The change was taken: the view closes the form if it is still open.
    void closeRequested();
    // What became of a press, with the text its toast shows (the success
    // text, the queue's notice, the refusal or the failure; empty for a
    // change taken without a success text). Said while the form exists,
    // whether or not the toast is shown (none for a failure once the form
    // was closed, none once its opener is gone).
    void outcome(SendState::Outcome kind, const QString &text);

protected:
    void setBusy(bool busy);

private:
    void setRefusals(QVariantMap refusals);
    // The request that sends `change` through write().
    Request requestOf(Change change);
    // The change waits for an answer that says what became of it: its key
    // and moment are kept, for a press again of the same change.
    struct Kept
    {
        QString method, path;
        std::optional<json::object> body;
        bool dated = false;
        QString key;
        QString moment;
    };
    bool sameChange(const Change &change) const;
    void forget(const QString &key);

    bool m_busy = false;
    bool m_open = true;
    QPointer<LoadState> m_opener;
    QVariantMap m_refusals;
    std::optional<Kept> m_kept;
};
