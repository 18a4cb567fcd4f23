#include "contracts_state.h"
#include "async.h"
#include "contract_status.h"
#include "list_load.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

ContractsState::ContractsState(QObject *parent) : LoadState(parent)
{
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &ContractsState::canCreateChanged);
    connect(this, &LoadState::loadingChanged, this, [this] {
        if (loading() || !m_newestWanted)
            return;
        m_newestWanted = false;
        if (phase() == Shown)
            Q_EMIT newestInView();
    });
    reload();
}

QList<Choice> ContractsState::chips()
{
    // Never a null key: QML compares it with statusFilter.
    QList<Choice> out {{QStringLiteral(""), QStringLiteral("Hamısı")}};
    for (const ContractStatus::Choice &c : ContractStatus::listFilters())
        out.append({c.key, c.label});
    return out;
}

bool ContractsState::canCreate() const { return Permissions::can(PermissionKey::contractsCreate); }

void ContractsState::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT searchChanged();
    refilter();
}

void ContractsState::tapChip(const QString &key)
{
    m_statusFilter = key == m_statusFilter ? QStringLiteral("") : key;
    Q_EMIT statusFilterChanged();
    refilter();
}

void ContractsState::refilter() { m_rows.show(m_rows.all().matching(m_search, m_statusFilter)); }

QCoro::Task<LoadState::Phase> ContractsState::fetch(LoadTicket &ticket)
{
    // The rows are hidden while the list loads: they go at once rather than
    // beside the new ones.
    m_rows.setRows(ContractRowData());
    ContractRowData rows = co_await ticket(ListLoad::load<ContractRowData>(QStringLiteral("/contracts")));
    const bool none = rows.size() == 0;
    m_rows.setRows(std::move(rows));
    refilter();
    co_return none ? Empty : Shown;
}

void ContractsState::failed(const QString &text)
{
    m_rows.setRows(ContractRowData());
    LoadState::failed(text);
}

void ContractsState::open(int row)
{
    const int at = m_rows.positionAt(row);
    if (at >= 0 && m_rows.all().opens(at))
        Q_EMIT openContract(m_rows.all().savedId(at));
}

void ContractsState::newContract() { Q_EMIT openCreate(); }

void ContractsState::createClosed(bool saved)
{
    if (!saved)
        return;
    // The list loads again by itself once it is shown (the change was taken,
    // or kept with the new contract in the cached list); the rows it brings
    // are shown from the top. When that load has already come, now.
    if (outdated() || loading())
        m_newestWanted = true;
    else
        Q_EMIT newestInView();
}
