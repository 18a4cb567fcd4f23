#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"

// A screen of customers' money accounts: every customer's balance with the
// total over all of them, then the latest entries of the account journal,
// read in this order from `<base>` and `<base>/journal`. A failed step shows
// a red toast and keeps what the earlier steps and loads read.
class AccountsState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the account screens' states")
    // [{ customerId, opens, customer, balance, interest, balanceText, rateLine, totalLine }]
    Q_PROPERTY(QVariantList balances READ balances NOTIFY balancesChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY balancesChanged)
    // The first 60: [{ incoming, title, customer, line, amountText, tone }].
    Q_PROPERTY(QVariantList journal READ journal NOTIFY journalChanged)

public:
    QVariantList balances() const { return m_balances; }
    QString totalText() const;
    QVariantList journal() const { return m_journal; }
    double total() const { return m_total; }
    struct Holding
    {
        double balance = 0, interest = 0;
    };
    // A customer's balance and interest as the list shows them (nothing held
    // for a customer it does not list); none before a list was read.
    std::optional<Holding> holdingOf(qint64 customer) const;

Q_SIGNALS:
    void balancesChanged();
    void journalChanged();

protected:
    AccountsState(QString base, QObject *parent);
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;
    // The journal's query, with its "?" (none by default).
    virtual QString journalQuery() const { return {}; }

private:
    QString m_base;
    QVariantList m_balances;
    QVariantList m_journal;
    double m_total = 0;
    bool m_balancesRead = false;
};
