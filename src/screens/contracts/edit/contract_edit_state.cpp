/*
 * Keeps the editable copy of one contract and sends it back. setRecord() spreads the record over
 * the terms, the appraiser choice and the plain fields; edits change only those, while m_record
 * stays as loaded and goes on feeding the read-only cards, the payment count and the request path.
 * A change announced by the terms or by fieldsChanged leads to recompute(), which renews the
 * figures in m_recalc. save() runs the checks first and only then starts saveTask(), which builds
 * the body from the current fields.
 */
#include "contract_edit_state.h"

#include "api.h"
#include "async.h"
#include "contract_detail_state.h"
#include "readers.h"
#include "theme.h"

#include <QLocale>
#include <QUrl>

namespace {

// Treats a JSON null as absent, so that callers test one pointer for both cases.
const json::value *member(const json::value &v, std::string_view key)
{
    const json::value *x = Json::get(v, key);
    return x && !x->is_null() ? x : nullptr;
}

// The fallback stands in for an absent or null value only. A stored empty text comes back empty,
// which is why setRecord() tests the status for blank afterwards.
QString textOr(const json::value &v, std::string_view key, const QString &fallback)
{
    const json::value *x = member(v, key);
    return x ? ContractEditState::valueText(x) : fallback;
}

ContractInfoRow line(const QString &label, const QString &value) { return {label, value, false}; }

} // namespace

ContractEditState::ContractEditState(QObject *parent) : SendState(parent)
{
    // The stored credit drives: it stays as it is until the user types in it
    // or in the amount handed out, which then drives. A switch of the
    // commission's meaning recomputes the amount that follows at once.
    m_terms.setReapplyOnModeSwitch(true);
    m_terms.setDrivenCaptionLead(QStringLiteral("Kredit avtomatik yenilənir"));
    m_appraisers.setDialogProperties({{QStringLiteral("dialogWidth"), 360},
        {QStringLiteral("emptyNameMessage"), QStringLiteral("Ad boş ola bilməz")}});
    connect(&m_terms, &ContractTerms::changed, this, &ContractEditState::recompute);
    connect(this, &ContractEditState::fieldsChanged, this, &ContractEditState::recompute);
    // A change of busy is passed on as fieldsChanged, so it also runs recompute() through the
    // connection above.
    connect(this, &ContractEditState::busyChanged, this, &ContractEditState::fieldsChanged);
    // Gives the card its figures for the form as it stands before a record is set.
    recompute();
}

QString ContractEditState::valueText(const json::value *v) { return v ? Json::asText(*v) : QString(); }

// The day is taken as written, with no conversion to local time: 2024-05-07T23:30:00Z gives 7 May
// in every time zone.
std::optional<QDate> ContractEditState::parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (day.isValid())
        return day;
    // A date-time counts by the day it names.
    const QDateTime moment = QDateTime::fromString(t, Qt::ISODate);
    if (moment.isValid())
        return moment.date();
    return std::nullopt;
}

// ---- the record

void ContractEditState::setRecord(const json::value &record)
{
    // Stored first: if fillStored() raises changed, recompute() runs at once and reads paidCount()
    // from m_record, which must then be the new record.
    m_record = record;
    // Credit, term, rate and the amount handed out stay blank when the record lacks them; the
    // commission, the appraiser fee, the penalty rate and the grace months open as 0.
    m_terms.fillStored({textOr(record, "credit_amount", {}), textOr(record, "term_months", {}),
        textOr(record, "annual_rate", {}), textOr(record, "real_amount", {}),
        textOr(record, "commission", QStringLiteral("0")), textOr(record, "appraiser_fee", QStringLiteral("0")),
        textOr(record, "daily_penalty_rate", QStringLiteral("0")),
        textOr(record, "grace_months", QStringLiteral("0"))});
    m_appraisers.setStoredName(textOr(record, "appraiser_name", {}));
    m_fields.act = textOr(record, "act_number", {});
    m_notes = textOr(record, "notes", {});
    m_status = textOr(record, "status", {});
    // A blank status is sent as the default one.
    if (m_status.trimmed().isEmpty())
        m_status = ContractStatus::keyOf(ContractStatus::Kind::Active);
    m_fields.start = parseDate(textOr(record, "start_date", {})).value_or(ContractFields::today());
    // The start date must be set before this line, because a missing first payment date is derived
    // from it.
    m_fields.firstPayment = parseDate(textOr(record, "first_payment_date", {}))
                                .value_or(ContractFields::firstOfNextMonth(m_fields.start));
    Q_EMIT recordChanged();
    Q_EMIT fieldsChanged();
    // Not awaited: the form is filled already and the list of appraisers arrives later. A new
    // ticket is drawn for each record.
    fireAndForget(loadAppraisers(m_appraiserLoads.start(this)));
}

QCoro::Task<> ContractEditState::loadAppraisers(LoadTicket ticket)
{
    json::array list;
    try {
        // Only the load for the latest record counts.
        const Payload answer = co_await ticket(Api::get(QStringLiteral("/appraisers")));
        const json::value *data = answer.data();
        // Absent or null data counts as an empty list and still reaches setRecords(); data of
        // another type leaves the earlier list in place.
        if (data && data->is_array())
            list = data->as_array();
        else if (data && !data->is_null())
            co_return; // not a list: nothing is offered
    } catch (...) {
        co_return; // no message; the stored name stays
    }
    m_appraisers.setRecords(list);
}

QString ContractEditState::title() const { return QStringLiteral("Düzəliş · ") + textOr(m_record, "number", {}); }

bool ContractEditState::hasPayments() const
{
    const json::value *paid = member(m_record, "total_paid");
    return paid && lenientNumber(*paid) > 0;
}

// Counts the entries of payments, whatever their amounts, so it need not agree with hasPayments(),
// which goes by total_paid. recompute() uses it as the number of months already covered.
int ContractEditState::paidCount() const
{
    const json::value *payments = Json::get(m_record, "payments");
    return payments && payments->is_array() ? int(payments->as_array().size()) : 0;
}

QList<ContractInfoRow> ContractEditState::customerRows() const
{
    const json::value *c = member(m_record, "customer");
    // Stands in for a missing customer, so that the card keeps its three lines, each with a dash.
    const json::value none;
    const json::value &customer = c ? *c : none;
    const QString dash = QStringLiteral("—");
    return {line(QStringLiteral("A.S.A"), textOr(customer, "full_name", dash)),
        line(QStringLiteral("FİN"), textOr(customer, "fin", dash)),
        line(QStringLiteral("Telefon"), textOr(customer, "phone", dash))};
}

bool ContractEditState::showBranch() const
{
    const json::value *b = member(m_record, "branch");
    return b && b->is_object() && !b->as_object().empty();
}

QList<ContractInfoRow> ContractEditState::branchRows() const
{
    if (!showBranch())
        return {};
    // The dereference relies on showBranch(), which has just found a non-empty object under this
    // key.
    const json::value &branch = *member(m_record, "branch");
    QList<ContractInfoRow> out {line(QStringLiteral("Ad"), textOr(branch, "name", QStringLiteral("—")))};
    if (const QString address = textOr(branch, "address", {}); !address.isEmpty())
        out.append(line(QStringLiteral("Ünvan"), address));
    if (const QString phone = textOr(branch, "phone", {}); !phone.isEmpty())
        out.append(line(QStringLiteral("Telefon"), phone));
    return out;
}

QList<EditPledgeRow> ContractEditState::pledgeRows() const
{
    QList<EditPledgeRow> out;
    const json::value *pledges = Json::get(m_record, "pledges");
    if (!pledges || !pledges->is_array())
        return out;
    for (const json::value &p : pledges->as_array()) {
        QString title = textOr(p, "type_label", textOr(p, "type", QStringLiteral("—")));
        if (const json::value *karat = member(p, "karat_label"))
            title += QStringLiteral(" · ") + valueText(karat);
        QString weights;
        const json::value *total = member(p, "total_weight");
        // Zero is recognised in two forms, a number equal to 0 and a value that reads exactly "0";
        // both leave the weights empty. A total of 12.5 with a net weight of 11.8 gives "Ümumi:
        // 12.5 q · Xalis: 11.8 q".
        if (total && !(total->is_number() && Json::asNumber(*total) == 0.0) && valueText(total) != QLatin1String("0"))
            weights = QStringLiteral("Ümumi: ") + valueText(total) + QStringLiteral(" q · Xalis: ")
                + textOr(p, "net_weight", QStringLiteral("—")) + QStringLiteral(" q");
        const json::value *price = member(p, "liquid_price");
        // A missing or null price is shown as an amount of 0, not as a dash.
        out.append({title, weights, money(price ? lenientNumber(*price) : 0.0)});
    }
    return out;
}

// ---- act, notes, status and dates

void ContractEditState::setAct(const QString &text)
{
    if (text == m_fields.act)
        return;
    m_fields.act = text;
    Q_EMIT fieldsChanged();
}

void ContractEditState::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    Q_EMIT fieldsChanged();
}

QList<Choice> ContractEditState::statusOptions() const
{
    QList<Choice> out;
    bool known = false;
    for (const ContractStatus::Choice &s : ContractStatus::formChoices()) {
        known = known || m_status == s.key;
        out.append({s.key, s.label});
    }
    // A status outside the five is offered as it stands, so that the entry
    // shown is the one sent.
    if (!known)
        out.append({m_status, m_status});
    return out;
}

// Must stay in step with statusOptions(): for a status outside the form choices the result is
// all.size(), the very position at which statusOptions() appends that status.
int ContractEditState::statusIndex() const
{
    const QList<ContractStatus::Choice> all = ContractStatus::formChoices();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (m_status == all[i].key)
            return int(i);
    return int(all.size());
}

void ContractEditState::chooseStatus(int index)
{
    // Read before m_status changes, because the extra entry exists only while the current status
    // is an unlisted one. Once a listed status is chosen, the extra entry is no longer offered.
    const QList<Choice> options = statusOptions();
    if (index < 0 || index >= options.size())
        return;
    const QString value = options.at(index).value.toString();
    m_status = value.isEmpty() ? ContractStatus::keyOf(ContractStatus::Kind::Active) : value;
    Q_EMIT fieldsChanged();
}

void ContractEditState::pickStartDate(const QString &date)
{
    if (m_fields.pickStart(date))
        Q_EMIT fieldsChanged();
}

void ContractEditState::pickFirstPaymentDate(const QString &date)
{
    if (m_fields.pickFirstPayment(date))
        Q_EMIT fieldsChanged();
}

void ContractEditState::recompute()
{
    // Today's date is read anew on each call, so the delay moves with the clock only when a change
    // triggers a recompute.
    m_recalc.update(EditRecalc::compute(m_terms, m_fields.firstPayment, paidCount(), ContractFields::today()));
}

// ---- save

std::optional<FieldRefusal> ContractEditState::check() const { return m_fields.check(m_appraisers.name(), m_terms); }

// Does no checking of its own. An amount handed out that is typed but cannot be read becomes 0,
// unlike a blank one.
json::object ContractEditState::body() const
{
    json::object o;
    // A blank amount handed out is sent as null; the currency is not sent.
    json::value real = nullptr;
    if (!m_terms.real().trimmed().isEmpty())
        real = Readers::typed(m_terms.real()).value_or(0);
    m_fields.writeBody(o, m_terms, std::move(real), std::nullopt, m_appraisers.name());
    o["notes"] = m_notes.trimmed().toStdString();
    o["status"] = m_status.toStdString();
    return o;
}

QString ContractEditState::path() const
{
    // The id is percent-encoded so that a character such as a slash stays inside its own path
    // segment.
    return QStringLiteral("/contracts/") + QString::fromLatin1(QUrl::toPercentEncoding(textOr(m_record, "id", {})));
}

void ContractEditState::save()
{
    if (busy())
        return;
    if (refuses(check()))
        return;
    fireAndForget(saveTask());
}

// Makes no check and no busy test here; save() does both before starting it.
QCoro::Task<bool> ContractEditState::saveTask()
{
    const QString to = path();
    // One snapshot serves both the request and the amount described in about, so the two agree
    // even if a field changes while the request is under way.
    const json::object sent = body();
    Options options;
    options.success = QStringLiteral("Müqavilə yeniləndi");
    // The page closes with true and the contract page loads again then.
    ChangeAbout about = ContractDetailState::changeAbout(
        m_record, QStringLiteral("Müqavilənin dəyişdirilməsi"), Json::number(sent, "credit_amount"));
    QCoro::Task<bool> sending
        = send(Change {QStringLiteral("PUT"), to, sent, false, std::move(about)}, std::move(options));
    co_return co_await std::move(sending);
}
