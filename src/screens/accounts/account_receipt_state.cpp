#include "account_receipt_state.h"

#include "accounts_state.h"
#include "api.h"
#include "async.h"
#include "errors.h"
#include "list_load.h"
#include "offline.h"
#include "readers.h"
#include "theme.h"

#include <cmath>

namespace {

// An integer id handed over from QML (a whole JS number), or none.
std::optional<qint64> idOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// The customer list of the picker, read when the list arrives (see
// ListLoad): the records kept as they are for CustomerOptions, which offers
// those with an integer id and those made offline (a temporary text id).
struct CustomerRecords
{
    json::array records;

    void append(const json::value &c) { records.push_back(c); }
    // A list of another shape leaves the picker as it was.
    [[noreturn]] static void notAList() { throw AppError(QString()); }
    void finish() { }
};

} // namespace

AccountReceiptState::AccountReceiptState(QString path, QObject *parent)
    : SendState(parent), m_path(std::move(path)), m_date(QDateTime::currentDateTime())
{
    connect(this, &SendState::closeRequested, this, [this] {
        if (m_closeAfter)
            Q_EMIT closed(true);
    });
}

QVariant AccountReceiptState::customerId() const
{
    return m_chosen ? Json::toVariant(*m_chosen) : QVariant::fromValue(nullptr);
}

void AccountReceiptState::setCustomerId(const QVariant &id)
{
    if (m_complete)
        return;
    m_openedFor = idOf(id);
    m_chosen.reset();
    if (m_openedFor)
        m_chosen = json::value(*m_openedFor);
    Q_EMIT customerChanged();
}

void AccountReceiptState::setCustomerName(const QString &name)
{
    if (name == m_customerName)
        return;
    m_customerName = name;
    Q_EMIT customerChanged();
}

void AccountReceiptState::setBalance(double balance)
{
    if (m_complete || balance == m_balance)
        return;
    m_balance = std::isfinite(balance) ? balance : 0;
    Q_EMIT balanceChanged();
}

void AccountReceiptState::setInterest(double interest)
{
    if (m_complete || interest == m_interest)
        return;
    m_interest = std::isfinite(interest) ? interest : 0;
    Q_EMIT balanceChanged();
}

QString AccountReceiptState::customerText() const
{
    return m_customerName.isEmpty() ? QStringLiteral("—") : m_customerName;
}

QString AccountReceiptState::shownBalanceText() const { return money(m_balance + m_interest); }

void AccountReceiptState::setDirection(const QString &direction)
{
    if (direction == m_direction || (direction != QLatin1String("in") && direction != QLatin1String("out")))
        return;
    m_direction = direction;
    Q_EMIT directionChanged();
}

QString AccountReceiptState::chipText() const
{
    return incoming() ? QStringLiteral("QƏBUL") : QStringLiteral("QAYTARMA");
}

QColor AccountReceiptState::tone() const
{
    return QColor::fromRgba(incoming() ? Palette::successGreen : Palette::dangerRed);
}

QString AccountReceiptState::dateText() const { return m_date.toString(QStringLiteral("dd.MM.yyyy  HH:mm")); }

QList<Choice> AccountReceiptState::customers() const
{
    QList<Choice> out;
    out.reserve(m_options.all().size());
    for (const CustomerOptions::Customer &c : m_options.all())
        out.append(Choice {c.idValue(), c.name});
    return out;
}

int AccountReceiptState::customerIndex() const
{
    if (!m_chosen || !picking())
        return -1;
    const QList<CustomerOptions::Customer> &all = m_options.all();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).sentId() == *m_chosen)
            return int(i);
    return -1;
}

void AccountReceiptState::setCustomerQuery(const QString &typed)
{
    if (!picking() || typed == m_options.query())
        return;
    m_options.setQuery(typed);
    if (m_chosen && typed != m_chosenName) {
        m_chosen.reset();
        showHolding();
    }
    Q_EMIT customerChanged();
}

void AccountReceiptState::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    Q_EMIT fieldsChanged();
}

void AccountReceiptState::setBasis(const QString &text)
{
    if (text == m_basis)
        return;
    m_basis = text;
    Q_EMIT fieldsChanged();
}

void AccountReceiptState::setNote(const QString &text)
{
    if (text == m_note)
        return;
    m_note = text;
    Q_EMIT fieldsChanged();
}

void AccountReceiptState::componentComplete()
{
    if (m_complete)
        return;
    m_complete = true;
    if (picking())
        fireAndForget(fetchCustomers());
}

QCoro::Task<> AccountReceiptState::fetchCustomers()
{
    m_loadingCustomers = true;
    Q_EMIT customersChanged();
    Alive alive(this);
    std::optional<CustomerRecords> read;
    try {
        read = co_await ListLoad::load<CustomerRecords>(QStringLiteral("/customers"));
    } catch (...) {
        // A failed list leaves the picker as it was, without a message.
    }
    // Those made offline are offered whether or not the list was read (a
    // list never read online has no cached copy to hold them).
    json::array madeOffline;
    try {
        madeOffline = co_await Offline::madeOffline(QStringLiteral("/customers"));
    } catch (...) {
    }
    if (!alive)
        co_return;
    if (read || !madeOffline.empty())
        m_options.setCustomers(read ? read->records : json::array(), madeOffline);
    m_loadingCustomers = false;
    Q_EMIT customersChanged();
    Q_EMIT customerChanged(); // the chosen one's place
}

void AccountReceiptState::pickDate(const QString &day)
{
    const QDate d = QDate::fromString(day, Qt::ISODate);
    if (!d.isValid())
        return;
    m_date = QDateTime(d, QTime(0, 0));
    m_datePicked = true;
    Q_EMIT dateChanged();
}

void AccountReceiptState::chooseCustomer(int row)
{
    const CustomerOptions::Customer *c = picking() ? m_options.at(row) : nullptr;
    if (!c)
        return;
    // Read before the query changes the rows.
    const json::value id = c->sentId();
    m_chosenName = c->name;
    m_options.setQuery(m_chosenName);
    m_chosen = id;
    showHolding();
    Q_EMIT customerChanged();
}

void AccountReceiptState::showHolding()
{
    // The accounts screen's list holds what the customer has in the
    // account, as loaded, online or from the cache.
    AccountsState::Holding held;
    // (A customer made offline has nothing there yet.)
    if (m_chosen && m_chosen->is_int64())
        if (const auto *list = qobject_cast<const AccountsState *>(opener()))
            held = list->holdingOf(m_chosen->get_int64()).value_or(AccountsState::Holding {});
    m_balance = held.balance;
    m_interest = held.interest;
    Q_EMIT balanceChanged();
}

bool AccountReceiptState::beyondBalance(double amount) const
{
    // In cents, as the balance is kept.
    return std::llround(amount * 100) > std::llround((m_balance + m_interest) * 100);
}

json::object AccountReceiptState::operation(const json::value &customer, const QString &direction, double amount,
    const QString &reason, const QString &notes, const QDateTime &when)
{
    json::object body;
    body["customer_id"] = customer;
    body["direction"] = direction.toStdString();
    body["amount"] = amount; // a real: 150 goes as 150.0
    body["reason"] = reason.trimmed().toStdString();
    body["notes"] = notes.trimmed().toStdString();
    if (when.isValid())
        body["occurred_at"] = momentText(when).toStdString();
    return body;
}

SendState::Checked AccountReceiptState::check() const
{
    if (!m_chosen)
        return Checked::refuse(QStringLiteral("customerPicker"), QStringLiteral("Müştəri seçin"));
    // An amount that does not read counts as 0, and nothing is sent for it.
    const double amount = Readers::typed(m_amount).value_or(0);
    if (!(amount > 0))
        return Checked::refuse(QStringLiteral("amountField"), QStringLiteral("Məbləğ daxil edin"));
    // More than the form shows the account holding is not paid out, online
    // or offline: the server's own words, and nothing is sent or queued.
    if (!incoming() && beyondBalance(amount))
        return Checked::refuse(QStringLiteral("amountField"), QStringLiteral("Balansda kifayət qədər vəsait yoxdur."));
    return operation(*m_chosen, m_direction, amount, m_basis, m_note, m_datePicked ? m_date : QDateTime());
}

void AccountReceiptState::save(bool close)
{
    if (busy())
        return;
    Checked checked = check();
    if (refuses(checked))
        return;
    fireAndForget(send(std::move(*checked.body), close));
}

QCoro::Task<bool> AccountReceiptState::send(json::object body, bool close)
{
    Options options;
    options.success = successText(incoming());
    // Kept in the offline queue: say so, not that the account took it.
    m_closeAfter = close;
    QPointer<AccountReceiptState> self = this;
    // Without a picked date, dated by the moment it was made: a receipt kept
    // offline and sent after midnight keeps its own day.
    ChangeAbout about;
    about.title = changeTitle(incoming());
    about.amount = Json::number(body, "amount");
    about.customer = m_customerName;
    QCoro::Task<bool> sending = SendState::send(
        Change {QStringLiteral("POST"), m_path, body, !m_datePicked, std::move(about)}, std::move(options));
    const bool sent = co_await std::move(sending);
    if (!sent || close || !self)
        co_return sent;
    // The next operation, for the same customer, direction and date, from
    // the balance this one leaves.
    const double amount = Json::number(body, "amount").value_or(0);
    self->m_balance += self->incoming() ? amount : -amount;
    Q_EMIT self->balanceChanged();
    self->m_amount.clear();
    self->m_basis.clear();
    self->m_note.clear();
    Q_EMIT self->fieldsChanged();
    self->ready();
    co_return true;
}

DepositReceiptState::DepositReceiptState(QObject *parent) : AccountReceiptState(QStringLiteral("/deposits"), parent) { }

QString DepositReceiptState::balanceLabel() const { return QStringLiteral("Depozit hesabında"); }

QString DepositReceiptState::changeTitle(bool in) const
{
    return in ? QStringLiteral("Depozitə qəbul") : QStringLiteral("Depozitdən qaytarma");
}

QString DepositReceiptState::successText(bool in) const
{
    return in ? QStringLiteral("Depozitə qəbul edildi") : QStringLiteral("Depozitdən qaytarıldı");
}

PersonalReceiptState::PersonalReceiptState(QObject *parent) : AccountReceiptState(QStringLiteral("/personal"), parent)
{ }

QString PersonalReceiptState::confirmText() const
{
    return incoming() ? QStringLiteral("Qəbul et") : QStringLiteral("Qaytarma et");
}

QString PersonalReceiptState::balanceLabel() const { return QStringLiteral("Şəxsi hesabda"); }

QString PersonalReceiptState::changeTitle(bool in) const
{
    return in ? QStringLiteral("Şəxsi hesaba qəbul") : QStringLiteral("Şəxsi hesabdan qaytarma");
}

QString PersonalReceiptState::successText(bool in) const
{
    return in ? QStringLiteral("Şəxsi hesaba qəbul edildi") : QStringLiteral("Şəxsi hesabdan qaytarıldı");
}
