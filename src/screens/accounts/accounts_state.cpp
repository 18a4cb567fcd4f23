/*
 * Loads the balances at m_base and then the journal below it, keeps them for the page, and answers
 * from the loaded list what a customer holds.
 */
#include "accounts_state.h"

#include "account_records.h"
#include "api.h"
#include "theme.h"

AccountsState::AccountsState(QString base, QObject *parent) : LoadState(parent), m_base(std::move(base)) { }

QString AccountsState::totalText() const { return money(m_total); }

std::optional<AccountsState::Holding> AccountsState::holdingOf(qint64 customer) const
{
    // Tells "not known yet" apart from the zeros returned below for a customer missing from a list
    // that was read.
    if (!m_balancesRead)
        return std::nullopt;
    for (const AccountBalance &r : m_balances)
        if (!r.customerId.isNull() && r.customerId.toLongLong() == customer)
            return Holding {r.balance, r.interest};
    return Holding {};
}

QCoro::Task<LoadState::Phase> AccountsState::fetch(LoadTicket &ticket)
{
    // Each answer replaces its part once read: a failing journal leaves the
    // new balances beside the journal of the load before.
    const Accounts::BalanceRows balances = co_await ticket(ListLoad::load<Accounts::BalanceRows>(m_base));
    m_balances = balances.rows();
    m_total = balances.total();
    // Set before the signal, so a slot that calls holdingOf() gets the new figures.
    m_balancesRead = true;
    Q_EMIT balancesChanged();

    using Journal = Accounts::MovementRows<Accounts::shownJournalEntries>;
    const Journal journal
        = co_await ticket(ListLoad::load<Journal>(m_base + QStringLiteral("/journal") + journalQuery()));
    m_journal = journal.rows();
    Q_EMIT journalChanged();
    co_return Shown;
}

void AccountsState::failed(const QString &text)
{
    toast(text, true);
    setPhase(Shown);
}
