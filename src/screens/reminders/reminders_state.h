#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "choice.h"
#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"

// What a reminder card shows, read when the list arrives.
struct ReminderCard
{
    QString title; // the customer, or a dash
    QString number;
    QString dueText; // "3 gün gecikib", or the next due date
    QString debt;
    QString penalty; // empty without a late fee
    bool overdue = false;
    bool hasPhone = false;

    static ReminderCard fromRecord(const json::value &record);
};

// The reminder cards, all of them shown in the order the server sends.
class ReminderCards : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        NumberRole,
        OverdueRole,
        DueTextRole,
        DebtRole,
        PenaltyRole,
        HasPhoneRole,
        RemindTextRole,
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;
    void setRows(QList<ReminderCard> rows);

protected:
    QVariant value(int position, int role) const override;

private:
    QList<ReminderCard> m_rows;
};

// The payment reminders: the contracts overdue or falling due within the
// chosen number of days, as the server picks and counts them, each with a
// WhatsApp reminder to the customer.
class RemindersState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int days READ days NOTIFY daysChanged)
    Q_PROPERTY(QString daysText READ daysText NOTIFY daysChanged)
    // The horizon menu: the number of days (an int), and "3 gün".
    Q_PROPERTY(QList<Choice> dayChoices READ dayChoices CONSTANT)
    Q_PROPERTY(int overdueCount READ overdueCount NOTIFY rowsChanged)
    Q_PROPERTY(int dueSoonCount READ dueSoonCount NOTIFY rowsChanged)
    // The cards: title, number, overdue, dueText, debt, penalty, hasPhone,
    // remindText.
    Q_PROPERTY(ReminderCards *cards READ cards CONSTANT)

public:
    // Starts the first load, for 7 days.
    explicit RemindersState(QObject *parent = nullptr);

    int days() const { return m_days; }
    QString daysText() const;
    QList<Choice> dayChoices() const;
    int overdueCount() const { return m_overdueCount; }
    int dueSoonCount() const { return m_dueSoonCount; }
    ReminderCards *cards() { return &m_cards; }

    // A choice in the horizon menu (3, 7, 14 or 30): sets it and loads again,
    // also when it was chosen already.
    Q_INVOKABLE void chooseDays(int days);
    // "Müqavilə" on the card at this position.
    Q_INVOKABLE void open(int index);
    // The WhatsApp button on the card at this position.
    Q_INVOKABLE void remind(int index);

    // The reminder text for a row.
    static QString message(const json::value &row);
    // The link the WhatsApp button opens; empty without a phone.
    QString reminderLink(int index) const;

Q_SIGNALS:
    void daysChanged();
    void rowsChanged();
    // The view pushes the contract's detail page; the list stays as it is.
    void openContract(qint64 contractId);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    void setRows(json::array rows, int overdue, int dueSoon);

    int m_days = 7;
    json::array m_rows;
    ReminderCards m_cards;
    int m_overdueCount = 0;
    int m_dueSoonCount = 0;
};
