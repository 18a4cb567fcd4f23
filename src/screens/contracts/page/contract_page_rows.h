#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rows the contract page hands its parts, each as its delegate reads it
// (modelData.<field>). The edit form's read-only cards use the first too.

// A line of the customer card or the figures card.
struct ContractInfoRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractInfoRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool alert MEMBER alert)

public:
    QString label;
    QString value;
    // Shown in red and bold (a delay, a late fee).
    bool alert = false;

    bool operator==(const ContractInfoRow &other) const = default;
};

// One pledge's card.
struct ContractPledgeRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractPledgeRow)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(bool hasId MEMBER hasId)
    Q_PROPERTY(bool gold MEMBER gold)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString value MEMBER value)

public:
    // The pledge's server id (an integer), undefined when it has none yet.
    QVariant id;
    bool hasId = false;
    bool gold = false;
    QString title;
    // The weights, count and marks of gold; up to four attributes otherwise.
    QString detail;
    // Its value as money.
    QString value;

    bool operator==(const ContractPledgeRow &other) const = default;
};

// A line of the payment schedule: an instalment, or one of the summary lines
// under them.
struct ContractScheduleRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractScheduleRow)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString n MEMBER n)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString principal MEMBER principal)
    Q_PROPERTY(QString interest MEMBER interest)
    Q_PROPERTY(QString balance MEMBER balance)
    Q_PROPERTY(bool paid MEMBER paid)

public:
    // "entry" for an instalment; "sum", "paid", "penalty" or "remaining".
    QString kind;
    // The instalment's number (empty on a summary line).
    QString n;
    // The due date, or the summary line's title.
    QString date;
    QString amount;
    QString principal;
    QString interest;
    QString balance;
    // The instalment is paid (never on a summary line).
    bool paid = false;

    bool operator==(const ContractScheduleRow &other) const = default;
};

// A month of the late-fee breakdown.
struct ContractBreakdownRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractBreakdownRow)
    Q_PROPERTY(QString month MEMBER month)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString days MEMBER days)
    Q_PROPERTY(bool charged MEMBER charged)
    Q_PROPERTY(bool paid MEMBER paid)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusKind MEMBER statusKind)
    Q_PROPERTY(QString fee MEMBER fee)

public:
    QString month;
    QString date;
    // The days late.
    QString days;
    // A fee is charged for the month.
    bool charged = false;
    bool paid = false;
    QString status;
    // "paid", "bonus" or "late".
    QString statusKind;
    // The fee as money, "—" when none is charged.
    QString fee;

    bool operator==(const ContractBreakdownRow &other) const = default;
};

// A payment of the payments list, in the server's order.
struct ContractPaymentRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractPaymentRow)
    Q_PROPERTY(bool hasId MEMBER hasId)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString confirmText MEMBER confirmText)

public:
    // Its id is a JSON integer: it has a receipt, and can be corrected or cancelled.
    bool hasId = false;
    QString typeLabel;
    // The day it was paid, empty when unknown.
    QString date;
    QString notes;
    QString amount;
    // The question the cancellation asks.
    QString confirmText;

    bool operator==(const ContractPaymentRow &other) const = default;
};

// A button of the action card.
struct ContractAction
{
    Q_GADGET
    QML_VALUE_TYPE(contractAction)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)

public:
    // "quickPay", "fullClose", "extend", "auction", "approval" or "remind".
    QString key;
    QString label;
    // The icon's name.
    QString icon;

    bool operator==(const ContractAction &other) const = default;
};
