#include "contracts_state.h"
#include "api.h"
#include "async.h"

ContractsState::ContractsState(QObject *parent) : QObject(parent)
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
    m_statusFilter = key == m_statusFilter ? QStringLiteral("") : key;
    Q_EMIT statusFilterChanged();
    refilter();
}

void ContractsState::refilter() { m_rows.show(applyFilters(m_rows.all(), m_search, m_statusFilter)); }

void ContractsState::setPhase(Phase phase, const QString &error)
{
    if (phase == m_phase && error == m_error)
        return;
    m_phase = phase;
    m_error = error;
    Q_EMIT phaseChanged();
}

void ContractsState::reload() { fireAndForget(load()); }

QCoro::Task<> ContractsState::load()
{
    const int generation = ++m_generation;
    setPhase(Loading);
    Alive alive(this);
    QList<ContractRow> rows;
    bool failed = false;
    QString failure;
    try {
        const json::value answer = co_await Api::get(QStringLiteral("/contracts"));
        if (!alive || generation != m_generation)
            co_return;
        rows = ContractRow::fromAnswer(answer);
    } catch (...) {
        failed = true;
        failure = currentErrorText();
    }
    if (!alive || generation != m_generation)
        co_return;
    if (failed) {
        m_rows.setRows({});
        setPhase(Failed, QStringLiteral("Xəta: ") + failure);
        co_return;
    }
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    refilter();
    setPhase(none ? Empty : Shown);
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
