#include "customers_state.h"
#include "api.h"
#include "customer_record.h"

#include <QUrl>

CustomersState::CustomersState(QObject *parent) : LoadState(parent)
{
    connect(Api::notifier(), &ApiSignals::sessionChanged, this, &CustomersState::canCreateChanged);
    reload();
}

void CustomersState::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT searchChanged();
}

bool CustomersState::canCreate() const { return Api::can(QStringLiteral("customers.create")); }

QString CustomersState::pathFor(const QString &search)
{
    const QString q = search.trimmed();
    if (q.isEmpty())
        return QStringLiteral("/customers");
    return QStringLiteral("/customers?q=") + QString::fromLatin1(QUrl::toPercentEncoding(q));
}

QCoro::Task<LoadState::Phase> CustomersState::fetch(LoadTicket &ticket)
{
    json::value answer = co_await ticket(Api::get(pathFor(m_search)));
    QList<CustomerRow> rows = CustomerRow::fromAnswer(std::move(answer));
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

void CustomersState::failed(const QString &text)
{
    m_rows.setRows({});
    LoadState::failed(text);
}

void CustomersState::open(int row)
{
    if (const CustomerRow *r = m_rows.at(row))
        Q_EMIT openCustomer(CustomerRecords::wrap(r->record));
}

void CustomersState::newCustomer() { Q_EMIT openCreate(); }

void CustomersState::createClosed(bool saved)
{
    if (saved)
        reload();
}
