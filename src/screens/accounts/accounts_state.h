#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "account_records.h"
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
    Q_PROPERTY(QList<AccountBalance> balances READ balances NOTIFY balancesChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY balancesChanged)
    // The first 60 entries.
    Q_PROPERTY(QList<AccountMovement> journal READ journal NOTIFY journalChanged)

public:
    QList<AccountBalance> balances() const { return m_balances; }
    QString totalText() const;
    QList<AccountMovement> journal() const { return m_journal; }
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
    QList<AccountBalance> m_balances;
    QList<AccountMovement> m_journal;
    double m_total = 0;
    bool m_balancesRead = false;
};
