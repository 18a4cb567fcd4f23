/*
 * Shows one customer, first from the record the page was given and then from the full record
 * fetched by its id. m_given stays as the fallback, while setLoaded() swaps the fetched record in
 * and out and announces it. A failed load is not shown as an error: the page goes on with the
 * given record. Editing fetches the customer again under a ticket of its own before it asks for
 * the form to open. The static functions turn a JSON record into the rows and texts on display.
 */
#include "customer_detail_state.h"
#include "api.h"
#include "async.h"
#include "contract_status.h"
#include "record_fields.h"
#include "errors.h"
#include "theme.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

#include <cmath>

using RecordFields::held;
using RecordFields::textAt;
using RecordFields::textOf;

namespace {

// Whole days, cut toward zero; 0 when absent or not a number.
qint64 daysOf(const json::value &v, std::string_view key)
{
    const double d = Json::amount(v, key);
    if (!std::isfinite(d))
        return 0;
    // 2.9 gives 2 and -0.5 gives 0. The clamp keeps the value within qint64, since converting a
    // double beyond its range is undefined.
    return qint64(std::trunc(std::clamp(d, -1e15, 1e15)));
}

QString customerPath(qint64 id) { return QStringLiteral("/customers/") + QString::number(id); }

// The object under the answer's `data`, when there is one.
std::optional<json::value> dataObject(const Payload &answer)
{
    // Copies the object, so the result does not depend on the answer staying alive.
    if (const json::object *record = answer.record())
        return json::value(*record);
    return std::nullopt;
}

} // namespace

CustomerDetailState::CustomerDetailState(QObject *parent) : LoadState(parent)
{
    // canEdit() depends on the session's permissions, so a change of session must make the view
    // read it again.
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &CustomerDetailState::permissionsChanged);
}

void CustomerDetailState::setCustomer(const PageRecord &customer)
{
    m_given = customer;
    // Dropped before the signals, so that no handler reads the former customer's record under the
    // new one.
    m_loaded.reset();
    Q_EMIT customerChanged();
    Q_EMIT permissionsChanged();
    Q_EMIT shownChanged();
    if (id())
        reload();
    else
        setPhase(Shown); // nothing to load: the given record is all there is
}

std::optional<qint64> CustomerDetailState::id() const { return m_given.savedId(); }

QString CustomerDetailState::title() const
{
    const QString name = textAt(m_given.value(), "full_name");
    return name.isEmpty() ? QStringLiteral("Müştəri") : name;
}

QVariant CustomerDetailState::entityId() const
{
    if (const auto n = id())
        return *n;
    return {};
}

bool CustomerDetailState::canEdit() const { return id() && Permissions::can(PermissionKey::customersCreate); }

// The name row is always there, with a dash when the record holds none; the other rows appear only
// for a held value.
QList<CustomerIdentityRow> CustomerDetailState::identityRowsOf(const json::value &c)
{
    const json::value *name = held(c, "full_name");
    QList<CustomerIdentityRow> rows {{QStringLiteral("Ad Soyad"), name ? textOf(*name) : QStringLiteral("—")}};
    static const std::pair<const char *, const char *> optional[]
        = {{"FİN", "fin"}, {"Telefon", "phone"}, {"Ünvan", "address"}};
    for (const auto &[label, key] : optional)
        if (const json::value *v = held(c, key))
            rows.append({QString::fromUtf8(label), textOf(*v)});
    return rows;
}

QString CustomerDetailState::blacklistTextOf(const json::value &c)
{
    QString text = QStringLiteral("Qara siyahı");
    const QString reason = textAt(c, "blacklist_reason");
    // A reason of blanks only leaves the heading without a colon.
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

QString CustomerDetailState::debtTextOf(const json::value &c) { return money(Json::amount(c, "active_debt")); }

// The record's own count wins; without it the listed contracts are counted, and a missing list
// gives 0.
QString CustomerDetailState::contractCountTextOf(const json::value &c)
{
    if (const json::value *n = held(c, "contracts_count"))
        return textOf(*n);
    const json::value *list = Json::get(c, "contracts");
    return QString::number(list && list->is_array() ? list->get_array().size() : 0);
}

CustomerContractRow CustomerDetailState::contractRow(const json::value &contract)
{
    const qint64 days = daysOf(contract, "overdue_days");
    const QString number = textAt(contract, "number");
    QString avatar = number;
    // Removes every capital L, not only a leading one: "L125" becomes "125".
    avatar.remove(QLatin1Char('L'));
    QString subtitle = QStringLiteral("Cari borc: ") + money(Json::amount(contract, "current_debt"));
    // Days are already cut to whole ones, so 0.9 shows no delay and 3.7 shows 3.
    if (days >= 1)
        subtitle += QStringLiteral(" · ") + QString::number(days) + QStringLiteral(" gün gecikib");
    const ContractStatus status(textAt(contract, "status"), textAt(contract, "status_label"));
    const std::optional<qint64> id = Json::integer(contract, "id");
    CustomerContractRow row;
    // Without an integer id the row is still listed, but opens is false and openContractAt() does
    // nothing for it.
    row.id = id ? QVariant(*id) : QVariant();
    row.opens = id.has_value();
    row.avatar = avatar;
    row.title = number + QStringLiteral(" · ") + money(Json::amount(contract, "credit_amount"));
    row.subtitle = subtitle;
    row.late = days >= 1;
    row.status = status.key();
    row.statusText = status.chipText();
    return row;
}

// The pointer leads into the shown record, so it must not be kept once setLoaded() has replaced
// that record.
const json::array *CustomerDetailState::contractList() const
{
    const json::value *list = Json::get(shown(), "contracts");
    return list && list->is_array() ? &list->get_array() : nullptr;
}

QList<CustomerContractRow> CustomerDetailState::contracts() const
{
    QList<CustomerContractRow> out;
    if (const json::array *list = contractList())
        for (const json::value &c : *list)
            out.append(contractRow(c));
    return out;
}

void CustomerDetailState::setLoaded(std::optional<json::value> loaded)
{
    // Nothing was loaded and nothing is now, so the shown record is unchanged and no signal is
    // needed.
    if (!loaded && !m_loaded)
        return;
    m_loaded = std::move(loaded);
    Q_EMIT shownChanged();
}

QCoro::Task<LoadState::Phase> CustomerDetailState::fetch(LoadTicket &ticket)
{
    // Needs a customer with an id, which setCustomer() tests before it calls reload().
    const qint64 customerId = *id();
    setLoaded(std::nullopt); // the given record until this load answers
    const Payload answer = co_await ticket(Api::get(customerPath(customerId)));
    // An answer without an object gives nullopt, which keeps the given record on show.
    setLoaded(dataObject(answer));
    co_return Shown;
}

void CustomerDetailState::failed(const QString &)
{
    setLoaded(std::nullopt);
    setPhase(Shown);
}

void CustomerDetailState::edit() { fireAndForget(editTask()); }

QCoro::Task<> CustomerDetailState::editTask()
{
    const std::optional<qint64> customerId = id();
    if (!customerId || m_editBusy)
        co_return;
    // Apart from the page's own load: a reload meanwhile does not stop it.
    LoadTicket ticket = m_editLoads.start(this);
    // Set before the wait, so a second press meanwhile stops at the test above.
    m_editBusy = true;
    Q_EMIT editBusyChanged();
    std::optional<Payload> answer;
    QString failure;
    try {
        answer = co_await ticket(Api::get(customerPath(*customerId)));
    } catch (const Superseded &) {
        co_return;
    } catch (...) {
        // The text is taken inside the handler, while the exception is still current; the toast
        // waits until the busy flag is cleared.
        failure = currentErrorText();
    }
    m_editBusy = false;
    Q_EMIT editBusyChanged();
    if (!answer) {
        toast(failure, true);
        co_return;
    }
    // If the answer holds no object, the form opens with the given record.
    Q_EMIT openEdit(PageRecord(dataObject(*answer).value_or(m_given.value())));
}

// The position is an index into the same list that contracts() shows; filtering or sorting there
// alone would open the wrong contract.
void CustomerDetailState::openContractAt(int position)
{
    const json::array *list = contractList();
    if (!list || position < 0 || size_t(position) >= list->size())
        return;
    if (const auto contractId = Json::integer((*list)[size_t(position)], "id"))
        Q_EMIT openContract(*contractId);
}
