#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "change_about.h"
#include "json_util.h"

// What the list shows of one refused change.
struct RefusedRow
{
    Q_GADGET
    QML_VALUE_TYPE(refusedRow)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QString madeAt MEMBER madeAt)
    Q_PROPERTY(QString reason MEMBER reason)

public:
    qint64 id = 0;  // the stored change's, for its dismissal
    QString title;  // what it was, "Ödəniş"
    QString amount; // the money it moves, "204,77 ₼"; empty when it names none
    // The contract and the customer, "M-1024 · Əli Məmmədov"; empty when it names neither.
    QString subject;
    QString madeAt; // the date and time it was made, "05.03.2024  14:07"; empty when unknown
    // The server's reason, or "Xəta (422)" without one.
    QString reason;

    bool operator==(const RefusedRow &other) const = default;
};
Q_DECLARE_METATYPE(RefusedRow)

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
    Q_PROPERTY(QList<RefusedRow> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY rowsChanged)

public:
    explicit RefusedChangesState(QObject *parent = nullptr);

    QList<RefusedRow> rows() const { return m_rows; }
    bool loading() const { return m_loading; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void dismiss(qint64 id);
    Q_INVOKABLE void dismissAll();
    // The question before a change is taken off the list for good (an id
    // below 0: all of them), naming what goes.
    Q_INVOKABLE QString removeTitle(qint64 id) const;
    Q_INVOKABLE QString removeQuestion(qint64 id) const;

    // What the list shows of one stored refused change.
    static RefusedRow describe(const json::value &change);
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

    QList<RefusedRow> m_rows;
    bool m_loading = true;
    quint64 m_generation = 0;
};
