#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "change_about.h"
#include "json_util.h"

class QObject;

// The list of the signed-in user's changes that the server refused during a
// replay (Offline::refusedChanges), opened from the sync banner: each named
// in words (what it was, the amount, the contract or customer, when it was
// made) with the server's reason, until the user dismisses it. A change is
// named in the words it was made with (ChangeAbout), which the contract
// page's list of waiting changes shows too.
class RefusedChangesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // One map per change: id, title, amount (money text or empty), subject
    // (contract and customer, or empty), madeAt (date and time, or empty),
    // reason.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY rowsChanged)

public:
    explicit RefusedChangesState(QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    bool loading() const { return m_loading; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void dismiss(qint64 id);
    Q_INVOKABLE void dismissAll();
    // The question before a change is taken off the list for good (an id
    // below 0: all of them), naming what goes.
    Q_INVOKABLE QString removeTitle(qint64 id) const;
    Q_INVOKABLE QString removeQuestion(qint64 id) const;

    // What the list shows of one stored refused change.
    static QVariantMap describe(const json::value &change);
    // The amount that a change moves, as money ("204,77 ₼"); empty when it
    // names none.
    static QString amountText(const ChangeAbout &about);
    // The banner's line: "2 əməliyyat qəbul edilmədi"; empty for none.
    static QString countText(int refused);

    // Opens the list for its owner (see runPopup).
    static void show(QObject *owner);

Q_SIGNALS:
    void rowsChanged();

private:
    QCoro::Task<> load();
    QCoro::Task<> forget(std::optional<qint64> id);

    QVariantList m_rows;
    bool m_loading = true;
    quint64 m_generation = 0;
};
