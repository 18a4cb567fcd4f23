/*
 * Backs the page of one customer's deposit account: the header figures, the contracts and the
 * journal. The opener sets the customer, balance and interest first; componentComplete() then
 * closes those setters and starts the load. fetch() requests the lists side by side, builds local
 * rows from the answers and replaces the members at the end, so a failed load leaves the earlier
 * content as it was. m_listsLoaded records whether the lists were ever read, and failed() uses it
 * to choose between the base's failure handling and a toast.
 */
#include "deposit_customer_detail_state.h"

#include <QRegularExpression>
#include <cmath>

#include "account_records.h"
#include "api.h"
#include "contract_status.h"
#include "errors.h"
#include "readers.h"
#include "theme.h"

namespace {

const QString unreadable = QStringLiteral("Hesab məlumatları oxunmadı");

// An absent or null data counts as an empty list. The elements are checked first, so callers can
// read keys from them.
json::array listOf(const Payload &answer)
{
    const json::value *data = answer.data();
    if (!data || data->is_null())
        return {};
    if (!data->is_array())
        throw AppError(unreadable + QStringLiteral(": data"));
    for (const auto &e : data->as_array())
        if (!e.is_object())
            throw AppError(unreadable + QStringLiteral(": data"));
    return data->as_array();
}

double figure(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    throw AppError(unreadable + QStringLiteral(": ") + Json::str(key));
}

} // namespace

DepositCustomerDetailState::DepositCustomerDetailState(QObject *parent) : LoadState(parent) { }

QVariant DepositCustomerDetailState::customerId() const
{
    return m_customer ? QVariant(*m_customer) : QVariant::fromValue(nullptr);
}

void DepositCustomerDetailState::setCustomerId(const QVariant &id)
{
    if (m_complete)
        return;
    bool ok = false;
    const double d = id.toDouble(&ok);
    // The id is read as a double, so 42.0 is taken as 42, while 42.5, NaN and null leave no
    // customer. The bound stays below 2^53 (about 9.007e15), up to which a double holds each
    // integer exactly, so the cast to qint64 loses nothing.
    if (id.isValid() && !id.isNull() && ok && std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
        m_customer = qint64(d);
    else
        m_customer.reset();
    Q_EMIT openerChanged();
}

void DepositCustomerDetailState::setBalance(double v)
{
    if (m_complete)
        return;
    // Infinity and NaN become 0; otherwise they would spread into the sum of totalText().
    m_balance = std::isfinite(v) ? v : 0;
    Q_EMIT openerChanged();
}

void DepositCustomerDetailState::setInterest(double v)
{
    if (m_complete)
        return;
    m_interest = std::isfinite(v) ? v : 0;
    Q_EMIT openerChanged();
}

QString DepositCustomerDetailState::balanceText() const { return money(m_balance); }
QString DepositCustomerDetailState::interestText() const { return money(m_interest); }
QString DepositCustomerDetailState::totalText() const { return money(m_balance + m_interest); }

QString DepositCustomerDetailState::contractsTab() const
{
    return QStringLiteral("Öhdəliklər (") + QString::number(m_contracts.size()) + QStringLiteral(")");
}

QString DepositCustomerDetailState::movementsTab() const
{
    return QStringLiteral("Depozitlər (") + QString::number(m_movements.size()) + QStringLiteral(")");
}

void DepositCustomerDetailState::componentComplete()
{
    if (m_complete)
        return;
    m_complete = true;
    // Without a customer id there is nothing to load: the page says so
    // rather than wait.
    if (!m_customer) {
        failed(unreadable + QStringLiteral(": customer_id"));
        return;
    }
    reload();
}

QString DepositCustomerDetailState::shortDate(const json::value *value)
{
    if (!value || value->is_null())
        return QStringLiteral("—");
    if (!value->is_string())
        return Json::write(*value);
    const QString text = Json::str(value->get_string());
    if (!Readers::isoDateTime(text))
        return text;
    // The date as written, before any time or offset: no shift to local time.
    static const QRegularExpression dashed(QStringLiteral(R"(^\s*([+-]?\d{4,6})-(\d{2})-(\d{2}))"));
    // The undashed form: in "20240305" the year group first takes six digits, then backs off to
    // four so that 03 and 05 fit. The lookahead refuses a run of more than ten digits instead of
    // cutting a date out of its start.
    static const QRegularExpression plain(QStringLiteral(R"(^\s*([+-]?\d{4,6})(\d{2})(\d{2})(?!\d))"));
    QRegularExpressionMatch m = dashed.match(text);
    if (!m.hasMatch())
        m = plain.match(text);
    if (!m.hasMatch())
        return text;
    // "2024-03-05T23:30:00Z" gives "05.03.2024", whatever the local zone.
    return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1);
}

DepositContractRow DepositCustomerDetailState::contractRow(const json::value &c)
{
    // The page names a status itself; the server's label is not shown here.
    const ContractStatus status = ContractStatus::of(c);
    const json::value *start = Json::get(c, "start_date");
    const json::value *end = Json::get(c, "end_date");
    const bool hasStart = start && !start->is_null();
    const bool hasEnd = end && !end->is_null();
    const double term = figure(c, "term_months");
    const json::value *number = Json::get(c, "number");
    DepositContractRow row;
    row.number = number && number->is_string() ? Json::str(number->get_string()) : QStringLiteral("—");
    row.status = status.key();
    row.statusLabel = status.ownLabel();
    row.statusColor = statusColor(status.kind());
    row.creditText = money(figure(c, "credit_amount"));
    // Passing false makes a whole rate keep a decimal: 12 shows as "12.0%", where balanceRow()
    // shows an integer 12 as "12%".
    row.rateText = Accounts::rateText(figure(c, "annual_rate"), false) + QLatin1Char('%');
    // Cut, not rounded: 12.9 gives "12 ay", and an absent term gives "0 ay".
    row.termText = QString::number(qint64(std::trunc(term))) + QStringLiteral(" ay");
    row.monthlyText = money(figure(c, "monthly_payment")) + QStringLiteral("/ay");
    // One date is enough for the line; the other side is then a dash, as in "05.03.2024 — —".
    row.datesText = hasStart || hasEnd ? shortDate(start) + QStringLiteral(" — ") + shortDate(end) : QString();
    return row;
}

QCoro::Task<LoadState::Phase> DepositCustomerDetailState::fetch(LoadTicket &ticket)
{
    const QString id = QString::number(*m_customer);
    // Both go out together; each is awaited to its end before anything counts.
    QCoro::Task<Payload> contractsCall
        = Api::get(QStringLiteral("/contracts?customer_id=") + id + QStringLiteral("&per_page=100"));
    using Journal = Accounts::MovementRows<>;
    QCoro::Task<Journal> journalCall = ListLoad::load<Journal>(QStringLiteral("/deposits/journal?customer_id=") + id);
    // The figures of the header come from the opener at first; every later
    // load (after a receipt made from the page, a pull, a change the server
    // took) reads them with the lists, so that they agree with the journal.
    const bool withFigures = std::exchange(m_loadedOnce, true);
    std::optional<QCoro::Task<Payload>> balancesCall;
    if (withFigures)
        balancesCall.emplace(Api::get(QStringLiteral("/deposits")));
    // A failure is held here until the last call has ended. When several calls fail, the first in
    // the order contracts, journal, balances is the one reported.
    std::exception_ptr failure;
    Payload contractsAnswer;
    Payload balancesAnswer;
    Journal journal;
    try {
        contractsAnswer = co_await std::move(contractsCall);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        journal = co_await std::move(journalCall);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (balancesCall) {
        try {
            balancesAnswer = co_await std::move(*balancesCall);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Checked before the failure, so a load overtaken by a newer one delivers neither its rows nor
    // its error.
    if (!ticket.current())
        throw Superseded {};
    if (failure)
        std::rethrow_exception(failure);

    // Built in a local list: a record with a wrong figure throws here while the members still hold
    // the earlier load.
    QList<DepositContractRow> contracts;
    for (const auto &c : listOf(contractsAnswer))
        contracts.append(contractRow(c));
    std::optional<std::pair<double, double>> figures;
    if (withFigures) {
        // The customer's row; none left means nothing is held any more.
        figures.emplace(0, 0);
        for (const auto &row : listOf(balancesAnswer))
            if (Json::integer(row, "customer_id") == m_customer) {
                figures.emplace(figure(row, "balance"), figure(row, "interest_due"));
                break;
            }
    }
    m_contracts = std::move(contracts);
    m_movements = journal.rows();
    m_listsLoaded = true;
    // The signal is skipped when the server agrees with the header. On the first load figures is
    // empty, which leaves the opener's values standing.
    if (figures && (figures->first != m_balance || figures->second != m_interest)) {
        m_balance = figures->first;
        m_interest = figures->second;
        Q_EMIT openerChanged();
    }
    Q_EMIT listsChanged();
    co_return Shown;
}

void DepositCustomerDetailState::failed(const QString &text)
{
    // Lists never loaded are not empty lists: the page says only that it
    // could not load, and claims no count and no "none".
    if (!m_listsLoaded && m_customer) {
        LoadState::failed(text);
        return;
    }
    // Reached with the lists of an earlier load still in place, or with no customer at all, where
    // m_listsLoaded stays false.
    toast(text, true);
    setPhase(Shown);
}
