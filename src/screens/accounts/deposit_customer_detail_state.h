#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"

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

    // [{ number, status, statusLabel, statusColor, creditText, rateText,
    //    termText, monthlyText, datesText (empty: no date line) }]
    Q_PROPERTY(QVariantList contracts READ contracts NOTIFY listsChanged)
    // [{ incoming, title, line, amountText }]
    Q_PROPERTY(QVariantList movements READ movements NOTIFY listsChanged)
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

    QVariantList contracts() const { return m_contracts; }
    QVariantList movements() const { return m_movements; }
    QString contractsTab() const;
    QString movementsTab() const;

    void classBegin() override { }
    // The opener's values are in: the first load, or, without a customer
    // id, the red toast of an unreadable account and nothing to wait for.
    void componentComplete() override;

    // "05.03.2024" for a date or date-time text as written; "—" when
    // absent; any other text unchanged.
    static QString shortDate(const json::value *value);
    static QVariantMap contractRow(const json::value &contract);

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
    QVariantList m_contracts;
    QVariantList m_movements;
};
