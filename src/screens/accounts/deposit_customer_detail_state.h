#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "account_records.h"
#include "json_util.h"
#include "load_state.h"

// One of the customer's contracts as the deposit account page shows it.
struct DepositContractRow
{
    Q_GADGET
    QML_VALUE_TYPE(depositContractRow)
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    Q_PROPERTY(QColor statusColor MEMBER statusColor)
    Q_PROPERTY(QString creditText MEMBER creditText)
    Q_PROPERTY(QString rateText MEMBER rateText)
    Q_PROPERTY(QString termText MEMBER termText)
    Q_PROPERTY(QString monthlyText MEMBER monthlyText)
    Q_PROPERTY(QString datesText MEMBER datesText)

public:
    QString number;      // "—" without a text
    QString status;      // the status key
    QString statusLabel; // the page's own name of it
    QColor statusColor;
    QString creditText;
    QString rateText;    // "24%"
    QString termText;    // "12 ay"
    QString monthlyText; // "<money>/ay"
    QString datesText;   // "<start> — <end>"; empty: no date line

    bool operator==(const DepositContractRow &) const = default;
};
Q_DECLARE_METATYPE(DepositContractRow)

// One customer's deposit account: the figures its opener handed over (read
// again with every later load, so that they follow a receipt made from the
// page), the customer's contracts and the account's movements, asked at
// once. A failure changes neither list and shows a red toast; before the
// lists were ever loaded it leaves the page Failed, with the failure in
// place of the lists.
class DepositCustomerDetailState : public LoadState, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QVariant customerId READ customerId WRITE setCustomerId NOTIFY openerChanged)
    Q_PROPERTY(double balance READ balance WRITE setBalance NOTIFY openerChanged)
    Q_PROPERTY(double interest READ interest WRITE setInterest NOTIFY openerChanged)

    // The header band: "Balans", "Faiz borcu" (only with interest above 0)
    // and "Cəmi borcumuz".
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY openerChanged)
    Q_PROPERTY(bool hasInterest READ hasInterest NOTIFY openerChanged)
    Q_PROPERTY(QString interestText READ interestText NOTIFY openerChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY openerChanged)

    Q_PROPERTY(QList<DepositContractRow> contracts READ contracts NOTIFY listsChanged)
    Q_PROPERTY(QList<AccountMovement> movements READ movements NOTIFY listsChanged)
    Q_PROPERTY(QString contractsTab READ contractsTab NOTIFY listsChanged)
    Q_PROPERTY(QString movementsTab READ movementsTab NOTIFY listsChanged)

public:
    explicit DepositCustomerDetailState(QObject *parent = nullptr);

    QVariant customerId() const;
    void setCustomerId(const QVariant &id);
    double balance() const { return m_balance; }
    void setBalance(double v);
    double interest() const { return m_interest; }
    void setInterest(double v);

    QString balanceText() const;
    bool hasInterest() const { return m_interest > 0; }
    QString interestText() const;
    QString totalText() const;

    QList<DepositContractRow> contracts() const { return m_contracts; }
    QList<AccountMovement> movements() const { return m_movements; }
    QString contractsTab() const;
    QString movementsTab() const;

    void classBegin() override { }
    // The opener's values are in: the first load, or, without a customer
    // id, the red toast of an unreadable account and nothing to wait for.
    void componentComplete() override;

    // "05.03.2024" for a date or date-time text as written; "—" when
    // absent; any other text unchanged.
    static QString shortDate(const json::value *value);
    static DepositContractRow contractRow(const json::value &contract);

Q_SIGNALS:
    void openerChanged();
    void listsChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;
    bool canLoad() const override { return m_complete && m_customer.has_value(); }

private:
    std::optional<qint64> m_customer;
    // The lists have been loaded once for this customer.
    bool m_listsLoaded = false;
    double m_balance = 0;
    double m_interest = 0;
    bool m_complete = false;
    bool m_loadedOnce = false; // a load has started: the next ones read the figures
    QList<DepositContractRow> m_contracts;
    QList<AccountMovement> m_movements;
};
