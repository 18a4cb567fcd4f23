/*
 * Loads the contract list from the server and shows the rows that pass the current search text and
 * status chip. fetch() hands the full row set to m_rows, and refilter() then tells it which
 * indexes to show, so a new search or chip narrows the loaded rows without another request. The
 * search and the chip are kept across a reload and applied again to the new rows.
 */
#include "contracts_state.h"
#include "api.h"
#include "async.h"

ContractsState::ContractsState(QObject *parent) : LoadState(parent)
{
    connect(Api::notifier(), &ApiSignals::sessionChanged, this, &ContractsState::canCreateChanged);
    reload();
}

QVariantList ContractsState::chips() const
{
    static const std::pair<const char *, const char *> table[]
        = {{"", "Hamısı"}, {"active", "Aktiv"}, {"overdue", "Gecikmiş"}, {"pending", "Gözləyən"}, {"closed", "Bağlı"}};
    QVariantList out;
    for (const auto &[key, label] : table)
        out.append(QVariantMap {
            {QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

bool ContractsState::canCreate() const { return Api::can(QStringLiteral("contracts.create")); }

// Returns indexes into rows, in their order. An empty search or status lets each row pass; when
// both are set, a row must meet both.
QList<int> ContractsState::applyFilters(const QList<ContractRow> &rows, const QString &search, const QString &status)
{
    const QString q = ContractRow::searchKey(search.trimmed());
    QList<int> kept;
    kept.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ContractRow &r = rows.at(i);
        if (!q.isEmpty() && !r.nameKey.contains(q) && !r.numberKey.contains(q))
            continue;
        if (!status.isEmpty() && r.status != status)
            continue;
        kept.append(int(i));
    }
    return kept;
}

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
    // A second tap on the chosen chip clears the filter: with "active" set, tapping "active"
    // leaves the empty key, which is also the key of the first chip.
    m_statusFilter = key == m_statusFilter ? QStringLiteral("") : key;
    Q_EMIT statusFilterChanged();
    refilter();
}

void ContractsState::refilter() { m_rows.show(applyFilters(m_rows.all(), m_search, m_statusFilter)); }

QCoro::Task<LoadState::Phase> ContractsState::fetch(LoadTicket &ticket)
{
    const json::value answer = co_await ticket(Api::get(QStringLiteral("/contracts")));
    QList<ContractRow> rows = ContractRow::fromAnswer(answer);
    // Read before rows is moved away. It goes by the server's answer, so a search that matches
    // nothing still ends as Shown, not Empty.
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    refilter();
    co_return none ? Empty : Shown;
}

void ContractsState::failed(const QString &text)
{
    // Drops the rows of the last good load, so that they do not outlive a failed reload.
    m_rows.setRows({});
    LoadState::failed(text);
}

void ContractsState::open(int row)
{
    const ContractRow *r = m_rows.at(row);
    if (r && r->opens())
        Q_EMIT openContract(r->id.toLongLong());
}

void ContractsState::detailClosed() { reload(); }

void ContractsState::newContract() { Q_EMIT openCreate(); }

void ContractsState::createClosed(bool saved)
{
    if (saved)
        reload();
}
