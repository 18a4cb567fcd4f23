/*
 * Lets the personal accounts' journal follow one customer: a tapped row or a reset changes the
 * held id, announces it and loads again, and journalQuery() turns the id into the request's query.
 */
#include "personal_state.h"

PersonalState::PersonalState(QObject *parent) : AccountsState(QStringLiteral("/personal"), parent) { reload(); }

QVariant PersonalState::filter() const { return m_filter ? QVariant(*m_filter) : QVariant::fromValue(nullptr); }

void PersonalState::toggleFilter(int row)
{
    if (row < 0 || row >= balances().size())
        return;
    const QVariant id = balances().at(row).customerId;
    if (!id.isValid() || id.isNull())
        return;
    const qint64 customer = id.toLongLong();
    // An empty optional never equals a number, so with no filter set a tap sets one.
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
