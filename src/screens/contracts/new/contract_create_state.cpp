#include "contract_create_state.h"

#include "api.h"
#include "offline.h"
#include "branch_choice.h"
#include "async.h"
#include "contract_status.h"
#include "errors.h"
#include "theme.h"
#include "session.h"
#include "permissions.h"

namespace {

// The `data` list of an answer; empty when absent. Anything but a list fails.
json::array listOf(const Payload &answer)
{
    const json::value *data = answer.data();
    if (!data || data->is_null())
        return {};
    if (!data->is_array())
        throw AppError(QStringLiteral("Gözlənilməz cavab"));
    return data->as_array();
}

// A gold price row's karat written as text: a text as it stands, a whole
// number as its digits.
QString karatText(const json::value *v)
{
    if (!v || v->is_null())
        return QStringLiteral("null");
    if (v->is_string())
        return Json::str(v->as_string());
    if (v->is_int64())
        return QString::number(v->get_int64());
    if (v->is_uint64())
        return QString::number(v->get_uint64());
    if (v->is_double()) {
        QString s = QString::number(v->get_double(), 'g', 17);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    if (v->is_bool())
        return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return Json::write(*v);
}

} // namespace

ContractCreateState::ContractCreateState(QObject *parent)
    : LoadState(parent), m_send(new SendState(this)), m_allBranches(Permissions::allBranches())
{
    // The page is the form: it reports while it exists and closes on success.
    connect(m_send, &SendState::busyChanged, this, &ContractCreateState::savingChanged);
    connect(m_send, &SendState::refusalsChanged, this, &ContractCreateState::refusalsChanged);
    connect(m_send, &SendState::closeRequested, this, &ContractCreateState::saved);
    connect(&m_terms, &ContractTerms::changed, this, &ContractCreateState::recalc);
    connect(&m_pledges, &PledgeForms::changed, this, &ContractCreateState::recalc);
    recalc();
    reload();
}

// ---- load

QMap<QString, double> ContractCreateState::readGoldPrices(const json::value &answer, bool *complete)
{
    QMap<QString, double> prices;
    if (complete)
        *complete = true;
    const json::value *data = Envelope::data(answer);
    if (!data || !data->is_array())
        return prices;
    for (const json::value &row : data->as_array()) {
        const json::value *price = Json::get(row, "price_per_gram");
        if (!price || price->is_null())
            continue;
        const std::optional<double> p = Json::asNumber(*price);
        if (!p) {
            if (complete)
                *complete = false;
            break;
        }
        if (!(*p > 0))
            continue;
        prices.insert(karatText(Json::get(row, "karat")), *p);
    }
    return prices;
}

QCoro::Task<LoadState::Phase> ContractCreateState::fetch(LoadTicket &ticket)
{
    // 1. The customers, and the branches for a user who works across them;
    // without them nothing else is loaded.
    try {
        const Payload customers = co_await ticket(Api::get(QStringLiteral("/customers")));
        // And those made offline that wait to be sent, also when the cached
        // list does not hold them.
        json::array madeOffline;
        try {
            madeOffline = co_await ticket(Offline::madeOffline(QStringLiteral("/customers")));
        } catch (const Superseded &) {
            throw;
        } catch (...) {
        }
        m_customerOptions.setCustomers(listOf(customers), madeOffline);
        if (m_allBranches) {
            const Payload branches = co_await ticket(Api::get(QStringLiteral("/branches")));
            // A paused branch takes no new contract.
            m_branches.clear();
            for (json::value &b : listOf(branches))
                if (BranchChoice::offered(b))
                    m_branches.push_back(std::move(b));
            // The frame's branch, when the list offers it.
            m_branchId = Session::branchId();
            if (branchIndex() < 0)
                m_branchId.reset();
            Q_EMIT branchChanged();
        }
    } catch (const Superseded &) {
        throw;
    } catch (...) {
        co_return Shown;
    }

    // 2. The gold prices: what was read before a failure stays.
    try {
        const Payload prices = co_await ticket(Api::get(QStringLiteral("/gold-prices")));
        m_goldPrices = readGoldPrices(prices.whole());
    } catch (const Superseded &) {
        throw;
    } catch (...) {
    }

    // Pledges whose price per gram is still blank take the known price.
    m_pledges.setGoldPrices(m_goldPrices);

    // 3. The appraisers; a failure leaves the list empty.
    try {
        const Payload appraisers = co_await ticket(Api::get(QStringLiteral("/appraisers")));
        m_appraisers.setRecords(listOf(appraisers));
    } catch (const Superseded &) {
        throw;
    } catch (...) {
    }
    co_return Shown;
}

// ---- customer

void ContractCreateState::setCustomerText(const QString &text)
{
    if (text == m_customerText)
        return;
    m_customerText = text;
    m_customerOptions.setQuery(text);
    Q_EMIT customerChanged();
}

void ContractCreateState::chooseCustomer(int row)
{
    const CustomerOptions::Customer *c = m_customerOptions.at(row);
    if (!c)
        return;
    if (!c->madeOffline()) {
        chooseCustomerId(c->id, c->display());
        m_customerName = c->name;
        return;
    }
    // Made offline: no contract of his to warn about yet.
    m_customerText = c->display();
    m_customerName = c->name;
    m_customerTmpId = c->tmpId;
    m_customerOptions.setQuery(m_customerText);
    m_customerId.reset();
    m_openContracts = {};
    m_openContractLoads.supersede();
    Q_EMIT customerChanged();
    Q_EMIT openContractsChanged();
}

QVariant ContractCreateState::customerIdValue() const
{
    if (m_customerId)
        return QVariant(*m_customerId);
    return m_customerTmpId.isEmpty() ? QVariant() : QVariant(m_customerTmpId);
}

void ContractCreateState::chooseCustomerId(qint64 id, const QString &display)
{
    m_customerText = display;
    m_customerName = display;
    m_customerOptions.setQuery(display);
    m_customerId = id;
    m_customerTmpId.clear();
    m_openContracts = {};
    LoadTicket ticket = m_openContractLoads.start(this);
    Q_EMIT customerChanged();
    Q_EMIT openContractsChanged();
    fireAndForget(checkOpenContracts(id, std::move(ticket)));
}

QCoro::Task<> ContractCreateState::checkOpenContracts(qint64 customerId, LoadTicket ticket)
{
    Payload answer;
    try {
        // Only the answer for the latest choice counts.
        answer = co_await ticket(Api::get(QStringLiteral("/contracts")));
    } catch (...) {
        co_return; // no warning, no message
    }
    json::array open;
    if (const json::array *contracts = answer.list())
        for (const json::value &c : *contracts) {
            const json::value *customer = Json::get(c, "customer");
            if (!customer || Json::integer(*customer, "id") != customerId)
                continue;
            if (ContractStatus::of(c).warnsOnNewContract())
                open.push_back(c);
        }
    m_openContracts = std::move(open);
    Q_EMIT openContractsChanged();
}

QString ContractCreateState::openContractsTitle() const
{
    return QStringLiteral("Bu müştərinin %1 aktiv müqaviləsi var").arg(m_openContracts.size());
}

QStringList ContractCreateState::openContractLines() const
{
    QStringList out;
    for (const json::value &c : m_openContracts)
        out << Json::text(c, "number") + QStringLiteral(" · ") + money(Json::number(c, "credit_amount").value_or(0));
    return out;
}

// ---- branch

QList<Choice> ContractCreateState::branchOptions() const
{
    QList<Choice> out;
    for (const json::value &b : m_branches) {
        const std::optional<qint64> id = Json::integer(b, "id");
        out.append({id ? QVariant(*id) : QVariant(), Json::text(b, "name")});
    }
    return out;
}

int ContractCreateState::branchIndex() const
{
    if (!m_branchId)
        return -1;
    for (size_t i = 0; i < m_branches.size(); ++i)
        if (Json::integer(m_branches[i], "id") == m_branchId)
            return int(i);
    return -1;
}

void ContractCreateState::chooseBranch(int index)
{
    if (index < 0 || size_t(index) >= m_branches.size())
        return;
    m_branchId = Json::integer(m_branches[size_t(index)], "id");
    Q_EMIT branchChanged();
}

// ---- act and dates

void ContractCreateState::setAct(const QString &text)
{
    if (text == m_fields.act)
        return;
    m_fields.act = text;
    Q_EMIT actChanged();
}

void ContractCreateState::pickStartDate(const QString &date)
{
    if (m_fields.pickStart(date)) {
        Q_EMIT datesChanged();
        recalc(); // the first payment date may have moved with it
    }
}

void ContractCreateState::pickFirstPaymentDate(const QString &date)
{
    if (m_fields.pickFirstPayment(date)) {
        Q_EMIT datesChanged();
        recalc();
    }
}

// ---- save

std::optional<FieldRefusal> ContractCreateState::check() const
{
    if (!customerChosen())
        return FieldRefusal {QStringLiteral("customerField"), QStringLiteral("Müştəri seçin")};
    if (m_allBranches && !m_branchId)
        return FieldRefusal {QStringLiteral("branchField"), QStringLiteral("Filial seçin")};
    return m_fields.check(m_appraisers.name(), m_terms);
}

json::object ContractCreateState::body() const
{
    json::object o;
    if (!m_customerTmpId.isEmpty() && !m_customerId)
        o["customer_id"] = m_customerTmpId.toStdString();
    else
        o["customer_id"] = m_customerId.value_or(0);
    if (m_branchId)
        o["branch_id"] = *m_branchId;
    m_fields.writeBody(o, m_terms, m_terms.netDisbursed(), m_terms.currency(), m_appraisers.name());
    o["pledges"] = m_pledges.payload();
    return o;
}

void ContractCreateState::save()
{
    if (saving())
        return;
    if (m_send->refuses(check()))
        return;
    fireAndForget(saveTask());
}

QCoro::Task<bool> ContractCreateState::saveTask()
{
    const json::object sent = body();
    SendState::Request request = [this, sent]() { return create(sent); };
    // A contract kept in the offline queue counts as made.
    return m_send->send(std::move(request), {.success = QStringLiteral("Müqavilə yaradıldı")});
}

QCoro::Task<WriteResult> ContractCreateState::create(json::object body)
{
    Alive alive(this);
    ChangeAbout about {ChangeAbout::Kind::NewContract, QStringLiteral("Yeni müqavilə"),
        Json::number(body, "credit_amount"), {}, m_customerName.trimmed()};
    QCoro::Task<WriteResult> writing = m_send->write(
        {QStringLiteral("POST"), QStringLiteral("/contracts"), std::move(body), false, std::move(about)});
    WriteResult result = co_await std::move(writing);
    if (!alive)
        co_return result;
    json::value created;
    if (result.answer.is_object())
        created = Envelope::dataOrWhole(result.answer);
    co_await uploadPhotos(std::move(created));
    co_return result;
}

QCoro::Task<> ContractCreateState::uploadPhotos(json::value created)
{
    Alive alive(this);
    // The created pledges are taken to be in the order sent. A contract made
    // offline has a text id and pledges without ids: nothing is uploaded.
    json::array createdPledges;
    if (const json::value *p = Json::get(created, "pledges"); p && p->is_array())
        createdPledges = p->as_array();
    // Paired before the first upload, so that nothing done meanwhile moves them.
    QList<QPair<QPointer<PledgeForm>, qint64>> pairs;
    for (int i = 0; i < m_pledges.count() && size_t(i) < createdPledges.size(); ++i)
        if (const std::optional<qint64> pledgeId = Json::integer(createdPledges[size_t(i)], "id"))
            pairs.append({m_pledges.at(i), *pledgeId});
    for (const auto &[form, pledgeId] : pairs) {
        if (!alive)
            co_return;
        if (!form || form->photos()->isEmpty())
            continue;
        try {
            co_await form->photos()->flush(QStringLiteral("pledge"), pledgeId);
        } catch (...) {
        }
    }
    if (!alive)
        co_return;
    if (const std::optional<qint64> id = Json::integer(created, "id"); id && !m_contractPhotos.isEmpty()) {
        try {
            co_await m_contractPhotos.flush(QStringLiteral("contract"), *id);
        } catch (...) {
        }
    }
}

void ContractCreateState::recalc()
{
    LivePreview::Inputs in;
    in.termMonths = m_terms.previewTermMonths();
    in.credit = m_terms.creditAmount();
    in.annualRate = m_terms.annualRate();
    // A refused percent gives no commission, nor an amount handed out worked
    // out from it; one the user typed is still shown.
    const bool refused = m_terms.commissionInvalid();
    in.commission = refused ? std::nullopt : std::optional<double>(m_terms.commissionAmount());
    in.handedOut
        = refused && !m_terms.realDriven() ? std::nullopt : std::optional<double>(m_terms.netDisbursed());
    in.pledgeValue = m_pledges.totalValue();
    if (const std::optional<QDate> today = ContractFields::todayForTesting())
        in.start = QDateTime(*today, QTime(0, 0));
    in.firstDue = m_fields.firstPayment;
    m_preview.update(in);
}
