/*
 * Loads the customers that match the search text and passes taps on to the view as signals. fetch
 * fills the rows and tells Empty from Shown.
 */
#include "customers_state.h"
#include "list_load.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

#include <QUrl>

CustomersState::CustomersState(QObject *parent) : LoadState(parent)
{
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &CustomersState::canCreateChanged);
    reload();
}

void CustomersState::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT searchChanged();
}

bool CustomersState::canCreate() const { return Permissions::can(PermissionKey::customersCreate); }

QString CustomersState::pathFor(const QString &search)
{
    const QString q = search.trimmed();
    if (q.isEmpty())
        return QStringLiteral("/customers");
    // Encoding keeps a typed "&" inside the value: "a & b" is sent as q=a%20%26%20b.
    return QStringLiteral("/customers?q=") + QString::fromLatin1(QUrl::toPercentEncoding(q));
}

QCoro::Task<LoadState::Phase> CustomersState::fetch(LoadTicket &ticket)
{
    CustomerRowData rows = co_await ticket(ListLoad::load<CustomerRowData>(pathFor(m_search)));
    // Taken before the move below, after which rows can no longer be asked for its size.
    const bool none = rows.size() == 0;
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

void CustomersState::failed(const QString &text)
{
    // Drops the rows of the previous answer, so they don't stand as the result of a failed search.
    m_rows.setRows(CustomerRowData());
    LoadState::failed(text);
}

void CustomersState::open(int row)
{
    const int at = m_rows.positionAt(row);
    if (at >= 0)
        Q_EMIT openCustomer(PageRecord(m_rows.all().record(at)));
}

void CustomersState::newCustomer() { Q_EMIT openCreate(); }
