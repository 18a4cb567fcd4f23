/*
 * Loads an account screen in two requests, the balances with their total and then the movement
 * journal, and publishes each part as soon as it has been read. DepositsState and PersonalState
 * run the same load on different base paths; PersonalState also narrows the journal to one
 * customer, by adding to the journal's query and loading again.
 */
#include "accounts_state.h"

#include "account_records.h"
#include "api.h"
#include "theme.h"

AccountsState::AccountsState(QString base, QObject *parent) : LoadState(parent), m_base(std::move(base)) { }

QString AccountsState::totalText() const { return money(m_total); }

void AccountsState::receiptClosed(bool saved)
{
    if (saved)
        reload();
}

QCoro::Task<LoadState::Phase> AccountsState::fetch(LoadTicket &ticket)
{
    // Each answer replaces its part once read: a failing journal leaves the
    // new balances beside the journal of the load before.
    const Accounts::BalanceRows balances = co_await ticket(ListLoad::load<Accounts::BalanceRows>(m_base));
    m_balances = balances.rows();
    m_total = balances.total();
    Q_EMIT balancesChanged();

    using Journal = Accounts::MovementRows<Accounts::Tones::Journal, Accounts::shownJournalEntries>;
    const Journal journal
        = co_await ticket(ListLoad::load<Journal>(m_base + QStringLiteral("/journal") + journalQuery()));
    m_journal = journal.rows();
    Q_EMIT journalChanged();
    co_return Shown;
}

void AccountsState::failed(const QString &text)
{
    toast(text, true);
    // Back to Shown after an error, so the screen keeps whatever parts were read so far.
    setPhase(Shown);
}

DepositsState::DepositsState(QObject *parent) : AccountsState(QStringLiteral("/deposits"), parent) { reload(); }

PersonalState::PersonalState(QObject *parent) : AccountsState(QStringLiteral("/personal"), parent) { reload(); }

// An empty QVariant would reach QML as undefined; wrapping nullptr makes it null.
QVariant PersonalState::filter() const { return m_filter ? QVariant(*m_filter) : QVariant::fromValue(nullptr); }

void PersonalState::toggleFilter(int row)
{
    if (row < 0 || row >= balances().size())
        return;
    const QVariant id = balances().at(row).toMap().value(QStringLiteral("customerId"));
    if (!id.isValid() || id.isNull())
        return;
    const qint64 customer = id.toLongLong();
    // An empty filter equals no id, so the first call sets it. Two calls for customer 7 set 7,
    // then clear it.
    if (m_filter == customer)
        m_filter.reset();
    else
        m_filter = customer;
    Q_EMIT filterChanged();
    reload();
}

void PersonalState::clearFilter()
{
    if (!m_filter)
        return;
    m_filter.reset();
    Q_EMIT filterChanged();
    reload();
}

QString PersonalState::journalQuery() const
{
    return m_filter ? QStringLiteral("?customer_id=") + QString::number(*m_filter) : QString();
}
