#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "customer_options.h"
#include "json_util.h"
#include "load_state.h"
#include "send_state.h"

// The receipt form of a customer's money account: one operation in
// ("Qəbul") or out ("Qaytarma") of the account, for the customer its opener
// names or for one picked from the customer list. Checked, then sent as
// { customer_id, direction, amount, reason, notes } to POST <base> the way
// SendState sends, with occurred_at after them once a day was picked for
// "Tarix" (unpicked, the server dates the operation when it takes it); the
// accounts screen that opened it is the opener.
class AccountReceiptState : public SendState, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the base of the receipt forms' states")

    // What the opener hands over; read once the form is complete.
    Q_PROPERTY(QVariant customerId READ customerId WRITE setCustomerId NOTIFY customerChanged)
    Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY customerChanged)
    Q_PROPERTY(double balance READ balance WRITE setBalance NOTIFY balanceChanged)
    Q_PROPERTY(double interest READ interest WRITE setInterest NOTIFY balanceChanged)
    // The accounts screen whose toast follows a save that closes.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY customerChanged)

    // The opener named no customer: the row offers the picker.
    Q_PROPERTY(bool picking READ picking NOTIFY customerChanged)
    // The customer row's text when not picking: the name, or "—".
    Q_PROPERTY(QString customerText READ customerText NOTIFY customerChanged)
    // The balance row: its label names the account ("Depozit hesabında",
    // "Şəxsi hesabda"); its figure is the opener's balance and interest, or
    // the picked customer's as the opener lists them; positive or not. A
    // withdrawal beyond it is refused before anything is sent.
    Q_PROPERTY(QString balanceLabel READ balanceLabel CONSTANT)
    Q_PROPERTY(QString shownBalanceText READ shownBalanceText NOTIFY balanceChanged)
    Q_PROPERTY(bool balancePositive READ balancePositive NOTIFY balanceChanged)

    // "in" or "out", and what depends on it.
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(bool incoming READ incoming NOTIFY directionChanged)
    Q_PROPERTY(QString chipText READ chipText NOTIFY directionChanged)
    Q_PROPERTY(QColor tone READ tone NOTIFY directionChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY directionChanged)

    // The form's date: "05.03.2024  14:07", and as year-month-day for the picker.
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(QString day READ day NOTIFY dateChanged)
    Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QString lastDay READ lastDay CONSTANT)

    // The picker: a search field whose text narrows the listed customers
    // (name or FİN) to those it offers; picking one puts its name in the field.
    Q_PROPERTY(QString customerQuery READ customerQuery WRITE setCustomerQuery NOTIFY customerChanged)
    Q_PROPERTY(CustomerOptions *customerOptions READ customerOptions CONSTANT)
    Q_PROPERTY(bool customerChosen READ customerChosen NOTIFY customerChanged)
    Q_PROPERTY(bool loadingCustomers READ loadingCustomers NOTIFY customersChanged)

    // The three inputs.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY fieldsChanged)
    Q_PROPERTY(QString basis READ basis WRITE setBasis NOTIFY fieldsChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY fieldsChanged)

    // An operation is on its way: the sending buttons wait.
    Q_PROPERTY(bool saving READ busy NOTIFY busyChanged)

public:
    QVariant customerId() const;
    void setCustomerId(const QVariant &id);
    QString customerName() const { return m_customerName; }
    void setCustomerName(const QString &name);
    double balance() const { return m_balance; }
    void setBalance(double balance);
    double interest() const { return m_interest; }
    void setInterest(double interest);

    bool picking() const { return !m_openedFor.has_value(); }
    QString customerText() const;
    QString shownBalanceText() const;
    bool balancePositive() const { return m_balance + m_interest > 0; }

    QString direction() const { return m_direction; }
    void setDirection(const QString &direction);
    bool incoming() const { return m_direction == QLatin1String("in"); }
    QString chipText() const;
    QColor tone() const;
    virtual QString confirmText() const { return {}; }
    virtual QString balanceLabel() const = 0;

    QString dateText() const;
    QString day() const { return m_date.date().toString(Qt::ISODate); }
    QString firstDay() const { return QStringLiteral("2020-01-01"); }
    QString lastDay() const { return QStringLiteral("2030-01-01"); }
    QDateTime date() const { return m_date; }

    // Every customer the picker can offer, the id as the value and the name
    // as the text (those made offline first, then the server's order), and
    // the chosen one's place in it (-1 for none).
    QList<Choice> customers() const;
    int customerIndex() const;
    QString customerQuery() const { return m_options.query(); }
    // Typing in the picker: a text that is not the chosen customer's name
    // leaves no customer chosen.
    void setCustomerQuery(const QString &typed);
    CustomerOptions *customerOptions() { return &m_options; }
    bool customerChosen() const { return m_chosen.has_value(); }
    bool loadingCustomers() const { return m_loadingCustomers; }
    // The chosen customer's id as it is sent: the server's integer id, or
    // the temporary text id of a customer made offline.
    std::optional<json::value> chosen() const { return m_chosen; }

    QString amount() const { return m_amount; }
    void setAmount(const QString &text);
    QString basis() const { return m_basis; }
    void setBasis(const QString &text);
    QString note() const { return m_note; }
    void setNote(const QString &text);

    bool saving() const { return busy(); }

    void classBegin() override { }
    // The opener's values are in: without a customer the list is fetched.
    void componentComplete() override;

    // The date picker chose a day (year-month-day): that day at 00:00.
    Q_INVOKABLE void pickDate(const QString &day);
    // The picker's option at this row (of those the typed text leaves) was chosen.
    Q_INVOKABLE void chooseCustomer(int row);
    // Checks and sends; with `close` the form closes after the save,
    // otherwise it empties the amount, basis and note and stays open.
    Q_INVOKABLE void save(bool close = true);
    // The checks of the save: the body (without a picked day, no
    // occurred_at: the form dates it when it sends), or the refusal.
    Checked check() const;

    // The body of an operation, keys in the order the server reads them; a
    // valid `when` goes as occurred_at, the local time with its UTC offset
    // ("2024-03-05T00:00:00+04:00").
    static json::object operation(const json::value &customer, const QString &direction, double amount,
        const QString &reason, const QString &notes, const QDateTime &when = {});

Q_SIGNALS:
    void customerChanged();
    void balanceChanged();
    void directionChanged();
    void dateChanged();
    void customersChanged();
    void fieldsChanged();
    // The form is done: true after a save that closes it.
    void closed(bool saved);

protected:
    AccountReceiptState(QString path, QObject *parent);
    virtual QString successText(bool in) const = 0;
    // What the receipt is called where the changes are listed ("Depozitə qəbul").
    virtual QString changeTitle(bool in) const = 0;

private:
    QCoro::Task<> fetchCustomers();
    // The balance row of the picked customer: what the opener's list holds
    // for them; 0 with none picked.
    void showHolding();
    // A withdrawal of this amount is more than the form shows.
    bool beyondBalance(double amount) const;
    QCoro::Task<bool> send(json::object body, bool close);

    QString m_path;
    std::optional<qint64> m_openedFor;
    std::optional<json::value> m_chosen;
    QString m_customerName;
    double m_balance = 0;
    double m_interest = 0;
    QString m_direction = QStringLiteral("in");
    QDateTime m_date;
    bool m_datePicked = false; // the user chose the day: it is sent
    CustomerOptions m_options;
    QString m_chosenName; // the picked customer's name, as the field shows it
    bool m_loadingCustomers = false;
    bool m_complete = false;
    QString m_amount, m_basis, m_note;
    bool m_closeAfter = true; // the save on its way closes the form
};

// "Depozit sənədi": POST /deposits; saves and closes, or saves and goes on.
class DepositReceiptState : public AccountReceiptState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DepositReceiptState(QObject *parent = nullptr);
    QString balanceLabel() const override;

protected:
    QString successText(bool in) const override;
    QString changeTitle(bool in) const override;
};

// "Şəxsi hesab sənədi": POST /personal; always closes after a save.
class PersonalReceiptState : public AccountReceiptState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PersonalReceiptState(QObject *parent = nullptr);
    QString confirmText() const override;
    QString balanceLabel() const override;

protected:
    QString successText(bool in) const override;
    QString changeTitle(bool in) const override;
};
