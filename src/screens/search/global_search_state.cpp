/*
 * Searches the server for customers and contracts with the text of the search field and shows the
 * hits as one list with section headers. run() starts a load when the text is not blank, and
 * fetch() then sends both requests, adds the matching customers made offline and hands the rows to
 * the list model. Each row has its display texts made in advance, while a customer's full record
 * is looked up only when the row is opened. The rows point into the kept answer text or the
 * offline array, so the model replaces all three together.
 */
#include "global_search_state.h"

#include <QUrl>
#include <exception>

#include "api.h"
#include "contract_status.h"
#include "record_fields.h"
#include "customer_rows.h"
#include "errors.h"
#include "list_load.h"
#include "offline.h"
#include "search_fold.h"
#include "search_prefs.h"
#include "theme.h"

using RecordFields::held;
using RecordFields::textOf;

namespace {

// A text at a key that counts only when it is a non-empty text.
QString filledText(const json::value &record, std::string_view key)
{
    // A value of another type, such as a number or null, counts as absent, so a numeric phone is
    // neither shown nor searched.
    const json::value *v = Json::get(record, key);
    return v && v->is_string() ? Json::str(v->get_string()) : QString();
}

SearchHitRow header(const QString &title, qsizetype count)
{
    SearchHitRow h;
    h.kind = SearchHitRow::Header;
    h.title = title;
    h.count = QString::number(count);
    return h;
}

} // namespace

SearchHitRow SearchHitRow::customer(const json::value &record)
{
    SearchHitRow r;
    r.kind = Customer;
    const json::value *name = held(record, "full_name");
    r.title = name ? textOf(*name) : QStringLiteral("—");
    const json::value *last = held(record, "last_name");
    const json::value *first = last ? last : name;
    // The avatar prefers the last name and falls back to the full name, while the title uses the
    // full name alone.
    r.avatar = CustomerRowData::initial(first ? textOf(*first) : QString());
    QStringList parts;
    if (const QString fin = filledText(record, "fin"); !fin.isEmpty())
        parts << QStringLiteral("FİN: ") + fin;
    if (const QString phone = filledText(record, "phone"); !phone.isEmpty())
        parts << phone;
    r.subtitle = parts.join(QStringLiteral(" · "));
    return r;
}

SearchHitRow SearchHitRow::contract(const json::value &record)
{
    SearchHitRow r;
    r.kind = Contract;
    const QString number = RecordFields::textAt(record, "number");
    // The copy is needed because remove() changes the string in place and the whole number is
    // still shown below: "L125" gives the avatar "125".
    r.avatar = QString(number).remove(QLatin1Char('L'));
    const json::value *customer = Json::get(record, "customer");
    const QString name = customer ? RecordFields::textAt(*customer, "full_name") : QString();
    // Without a customer name the number becomes the title; the subtitle begins with the number in
    // both cases.
    r.title = name.isEmpty() ? number : name;
    QStringList parts {number};
    if (const QString act = filledText(record, "act_number"); !act.isEmpty())
        parts << QStringLiteral("Akt: ") + act;
    parts << money(Json::number(record, "credit_amount").value_or(0));
    r.subtitle = parts.join(QStringLiteral(" · "));
    const ContractStatus status(RecordFields::textAt(record, "status"), RecordFields::textAt(record, "status_label"));
    r.status = status.key();
    r.statusText = status.chipText();
    // This stays empty when no id can be read, and open() then does nothing for the row.
    r.contractId = Json::integer(record, "id");
    return r;
}

void CustomerHits::append(const json::value &record, QByteArrayView text)
{
    SearchHitRow r = SearchHitRow::customer(record);
    // The row keeps only where its record lies in the kept text, so it can be resolved only
    // through the same ReceivedRecords object, which fetch() passes on to the model.
    r.record = records.spanOf(text);
    rows.append(std::move(r));
}

void CustomerHits::notAList() { throw AppError(QStringLiteral("Axtarışın cavabı oxunmadı")); }

QVariant SearchHitRows::value(int position, int role) const
{
    const SearchHitRow *r = &m_rows.at(position);
    switch (role) {
    case KindRole:
        return r->kind == SearchHitRow::Header  ? QStringLiteral("header")
            : r->kind == SearchHitRow::Customer ? QStringLiteral("customer")
                                                : QStringLiteral("contract");
    case TitleRole:
        return r->title;
    case SubtitleRole:
        return r->subtitle;
    case AvatarRole:
        return r->avatar;
    case CountRole:
        return r->count;
    case StatusRole:
        return r->status;
    case StatusTextRole:
        return r->statusText;
    }
    return {};
}

QHash<int, QByteArray> SearchHitRows::roleNames() const
{
    return {{KindRole, "kind"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {AvatarRole, "avatar"},
        {CountRole, "hitCount"}, {StatusRole, "status"}, {StatusTextRole, "statusText"}};
}

void SearchHitRows::setRows(QList<SearchHitRow> rows, ListLoad::ReceivedRecords customerRecords, json::array madeOffline)
{
    // All three members change inside the one replacement: a row holds a span into the text or an
    // index into the offline array, and with an older text or array it would lead to another
    // record.
    replaceAll(rows.size(), [&] {
        m_rows = std::move(rows);
        m_customerRecords = std::move(customerRecords);
        m_madeOffline = std::move(madeOffline);
    });
}

json::value SearchHitRows::record(const SearchHitRow &hit) const
{
    // An index of 0 or more picks an offline record; the server's hits have -1 and are read from
    // the answer's text through their span.
    if (hit.madeOffline >= 0 && std::size_t(hit.madeOffline) < m_madeOffline.size())
        return m_madeOffline[std::size_t(hit.madeOffline)];
    return m_customerRecords.record(hit.record);
}

const SearchHitRow *SearchHitRows::at(int row) const
{
    // The view's row is first turned into a position in m_rows; a negative position means there is
    // no such row and gives null.
    const int position = positionAt(row);
    return position < 0 ? nullptr : &m_rows.at(position);
}

GlobalSearchState::GlobalSearchState(QObject *parent) : LoadState(parent), m_hint(SearchPrefs::hintText()) { }

void GlobalSearchState::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
}

void GlobalSearchState::setInitialQuery(const QString &text)
{
    // Only the first call counts, even with a blank text, so a later change of the property can't
    // overwrite what the user has typed.
    if (m_initialSet)
        return;
    m_initialSet = true;
    m_initial = text;
    m_query = text;
    Q_EMIT queryChanged();
    run();
}

QString GlobalSearchState::customersPath(const QString &text, const QString &fields)
{
    // Encoding keeps the text inside its parameter: "A&B" becomes "A%26B" instead of starting a
    // new one. The result is plain ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("/customers?q=") + QString::fromLatin1(QUrl::toPercentEncoding(text))
        + QStringLiteral("&fields=") + fields;
}

QString GlobalSearchState::contractsPath(const QString &text, const QString &fields)
{
    return QStringLiteral("/contracts?q=") + QString::fromLatin1(QUrl::toPercentEncoding(text))
        + QStringLiteral("&fields=") + fields + QStringLiteral("&per_page=50");
}

bool GlobalSearchState::finds(const json::value &customer, const QString &text)
{
    const QString q = searchFold(text.trimmed());
    // Every string contains the empty one, so without this check a blank text would find every
    // customer.
    if (q.isEmpty())
        return false;
    for (const char *key : {"full_name", "fin", "phone"})
        if (searchFold(filledText(customer, key)).contains(q))
            return true;
    return false;
}

bool GlobalSearchState::canLoad() const { return !m_query.trimmed().isEmpty(); }

void GlobalSearchState::run()
{
    if (!canLoad())
        return;
    // Once set, the flag stays set, so startedChanged is sent for the first search only.
    if (!m_started) {
        m_started = true;
        Q_EMIT startedChanged();
    }
    reload();
}

QCoro::Task<LoadState::Phase> GlobalSearchState::fetch(LoadTicket &ticket)
{
    // The text is copied before the first wait, because the user can go on typing while the
    // requests run; the offline customers below must be matched with the text that was sent.
    const QString text = m_query.trimmed();
    const QString fields = SearchPrefs::fieldsParam();
    // Both requests are in flight before either is awaited.
    QCoro::Task<CustomerHits> customerRequest = ListLoad::load<CustomerHits>(customersPath(text, fields));
    QCoro::Task<ContractHits> contractRequest = ListLoad::load<ContractHits>(contractsPath(text, fields));
    std::exception_ptr failure;
    CustomerHits customerHits;
    ContractHits contractHits;
    // A failure is held back so that the second request is still awaited and the offline customers
    // are still looked up. The first failure is the one reported. If offline customers match, it
    // is dropped and they are shown with the hits of whichever request succeeded.
    try {
        customerHits = co_await ticket(std::move(customerRequest));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        contractHits = co_await ticket(std::move(contractRequest));
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // The customers made offline that the text finds, which no answer
    // holds until the replay has sent them; first among the customers.
    json::array madeOffline;
    try {
        const json::array records = co_await ticket(Offline::madeOffline(QStringLiteral("/customers")));
        for (const json::value &r : records)
            if (finds(r, text))
                madeOffline.push_back(r);
    } catch (const Superseded &) {
        // This must leave fetch(), or a search that has been overtaken would go on to replace the
        // rows. Other failures here only leave out the offline customers.
        throw;
    } catch (...) {
    }
    // Without the server's answers they are what there is to show.
    if (failure && madeOffline.empty())
        std::rethrow_exception(failure);
    QList<SearchHitRow> offlineRows;
    for (std::size_t i = 0; i < madeOffline.size(); ++i) {
        SearchHitRow r = SearchHitRow::customer(madeOffline[i]);
        // The index stays right because the array goes to setRows() in this same order.
        r.madeOffline = int(i);
        offlineRows.append(std::move(r));
    }
    customerHits.rows = offlineRows + customerHits.rows;

    QList<SearchHitRow> rows;
    // The counts are taken before the lists are moved from and include the offline customers but
    // no headers. Two offline customers, three from the server and four contracts give headers "5"
    // and "4" and a list of eleven rows.
    const int customers = int(customerHits.rows.size());
    const int contracts = int(contractHits.rows.size());
    if (customers) {
        rows.append(header(QStringLiteral("Müştərilər"), customers));
        rows.append(std::move(customerHits.rows));
    }
    if (contracts) {
        rows.append(header(QStringLiteral("Müqavilələr"), contracts));
        rows.append(std::move(contractHits.rows));
    }
    m_rows.setRows(std::move(rows), std::move(customerHits.records), std::move(madeOffline));
    m_customers = customers;
    m_contracts = contracts;
    Q_EMIT resultChanged();
    co_return customers + contracts == 0 ? Empty : Shown;
}

void GlobalSearchState::open(int row)
{
    // Null covers a row outside the list; a header matches neither branch below, so a tap on it
    // does nothing.
    const SearchHitRow *r = m_rows.at(row);
    if (!r)
        return;
    if (r->kind == SearchHitRow::Customer)
        Q_EMIT openCustomer(PageRecord(m_rows.record(*r)));
    else if (r->kind == SearchHitRow::Contract && r->contractId)
        Q_EMIT openContract(*r->contractId);
}
