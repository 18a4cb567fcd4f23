#include "customer_detail_state.h"
#include "api.h"
#include "async.h"
#include "contract_status.h"
#include "customer_record.h"
#include "errors.h"
#include "theme.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

#include <cmath>

using CustomerRecords::held;
using CustomerRecords::textAt;
using CustomerRecords::textOf;

namespace {

QVariantMap labelled(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Whole days, cut toward zero; 0 when absent or not a number.
qint64 daysOf(const json::value &v, std::string_view key)
{
    const double d = Json::amount(v, key);
    if (!std::isfinite(d))
        return 0;
    return qint64(std::trunc(std::clamp(d, -1e15, 1e15)));
}

QString customerPath(qint64 id) { return QStringLiteral("/customers/") + QString::number(id); }

// The object under the answer's `data`, when there is one.
std::optional<json::value> dataObject(const Payload &answer)
{
    if (const json::object *record = answer.record())
        return json::value(*record);
    return std::nullopt;
}

} // namespace

CustomerDetailState::CustomerDetailState(QObject *parent) : LoadState(parent)
{
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &CustomerDetailState::permissionsChanged);
}

void CustomerDetailState::setCustomer(const QVariant &customer)
{
    m_customerVariant = customer;
    setGiven(CustomerRecords::unwrap(customer).value_or(json::value()));
}

void CustomerDetailState::setGiven(json::value record)
{
    m_given = std::move(record);
    m_loaded.reset();
    Q_EMIT customerChanged();
    Q_EMIT permissionsChanged();
    Q_EMIT shownChanged();
    if (id())
        reload();
    else
        setPhase(Shown); // nothing to load: the given record is all there is
}

std::optional<qint64> CustomerDetailState::id() const { return CustomerRecords::savedId(m_given); }

QString CustomerDetailState::title() const
{
    const QString name = textAt(m_given, "full_name");
    return name.isEmpty() ? QStringLiteral("Müştəri") : name;
}

QVariant CustomerDetailState::entityId() const
{
    if (const auto n = id())
        return *n;
    return {};
}

bool CustomerDetailState::canEdit() const { return id() && Permissions::can(PermissionKey::customersCreate); }

QVariantList CustomerDetailState::identityRowsOf(const json::value &c)
{
    const json::value *name = held(c, "full_name");
    QVariantList rows {labelled(QStringLiteral("Ad Soyad"), name ? textOf(*name) : QStringLiteral("—"))};
    static const std::pair<const char *, const char *> optional[]
        = {{"FİN", "fin"}, {"Telefon", "phone"}, {"Ünvan", "address"}};
    for (const auto &[label, key] : optional)
        if (const json::value *v = held(c, key))
            rows.append(labelled(QString::fromUtf8(label), textOf(*v)));
    return rows;
}

QString CustomerDetailState::blacklistTextOf(const json::value &c)
{
    QString text = QStringLiteral("Qara siyahı");
    const QString reason = textAt(c, "blacklist_reason");
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

QString CustomerDetailState::debtTextOf(const json::value &c) { return money(Json::amount(c, "active_debt")); }

QString CustomerDetailState::contractCountTextOf(const json::value &c)
{
    if (const json::value *n = held(c, "contracts_count"))
        return textOf(*n);
    const json::value *list = Json::get(c, "contracts");
    return QString::number(list && list->is_array() ? list->get_array().size() : 0);
}

QVariantMap CustomerDetailState::contractRow(const json::value &contract)
{
    const qint64 days = daysOf(contract, "overdue_days");
    const QString number = textAt(contract, "number");
    QString avatar = number;
    avatar.remove(QLatin1Char('L'));
    QString subtitle = QStringLiteral("Cari borc: ") + money(Json::amount(contract, "current_debt"));
    if (days >= 1)
        subtitle += QStringLiteral(" · ") + QString::number(days) + QStringLiteral(" gün gecikib");
    const ContractStatus status(textAt(contract, "status"), textAt(contract, "status_label"));
    const std::optional<qint64> id = Json::integer(contract, "id");
    return {
        {QStringLiteral("id"), id ? QVariant(*id) : QVariant()},
        {QStringLiteral("opens"), id.has_value()},
        {QStringLiteral("avatar"), avatar},
        {QStringLiteral("title"), number + QStringLiteral(" · ") + money(Json::amount(contract, "credit_amount"))},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("late"), days >= 1},
        {QStringLiteral("status"), status.key()},
        {QStringLiteral("statusText"), status.chipText()},
    };
}

const json::array *CustomerDetailState::contractList() const
{
    const json::value *list = Json::get(shown(), "contracts");
    return list && list->is_array() ? &list->get_array() : nullptr;
}

QVariantList CustomerDetailState::contracts() const
{
    QVariantList out;
    if (const json::array *list = contractList())
        for (const json::value &c : *list)
            out.append(contractRow(c));
    return out;
}

void CustomerDetailState::setLoaded(std::optional<json::value> loaded)
{
    if (!loaded && !m_loaded)
        return;
    m_loaded = std::move(loaded);
    Q_EMIT shownChanged();
}

QCoro::Task<LoadState::Phase> CustomerDetailState::fetch(LoadTicket &ticket)
{
    const qint64 customerId = *id();
    setLoaded(std::nullopt); // the given record until this load answers
    const Payload answer = co_await ticket(Api::get(customerPath(customerId)));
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
    m_editBusy = true;
    Q_EMIT editBusyChanged();
    std::optional<Payload> answer;
    QString failure;
    try {
        answer = co_await ticket(Api::get(customerPath(*customerId)));
    } catch (const Superseded &) {
        co_return;
    } catch (...) {
        failure = currentErrorText();
    }
    m_editBusy = false;
    Q_EMIT editBusyChanged();
    if (!answer) {
        toast(failure, true);
        co_return;
    }
    Q_EMIT openEdit(CustomerRecords::wrap(dataObject(*answer).value_or(m_given)));
}

void CustomerDetailState::openContractAt(int position)
{
    const json::array *list = contractList();
    if (!list || position < 0 || size_t(position) >= list->size())
        return;
    if (const auto contractId = Json::integer((*list)[size_t(position)], "id"))
        Q_EMIT openContract(*contractId);
}
