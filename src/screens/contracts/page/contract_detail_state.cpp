/*
 * Loads one contract and turns its JSON into the rows, texts and actions a page shows, and carries
 * out the page's requests to edit, delete, print or cancel a payment. Setting a new id starts a
 * reload; fetch checks the figures, stores the record with the status and penalty breakdown
 * derived from it, and then emits contractChanged. The getters build their rows from that stored
 * record whenever they are called. Editing and printing the contract or its receipt share one busy
 * flag that refuses a second start, while deletions go through m_send. The static helpers take
 * their JSON as an argument, so they also work on a record that is not loaded here.
 */
#include "contract_detail_state.h"
#include "api.h"
#include "async.h"
#include "json_util.h"
#include "errors.h"
#include "pledge_vocabulary.h"
#include "print_helper.h"
#include "theme.h"
#include "url_launcher.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace {

ContractInfoRow row(const QString &label, const QString &value, bool alert = false) { return {label, value, alert}; }

// Gives null both for an absent key and for a value that is not an array, so callers handle the
// two alike, as an empty list.
const json::array *listAt(const json::value &v, std::string_view key)
{
    const json::value *list = Json::get(v, key);
    return list && list->is_array() ? &list->as_array() : nullptr;
}

// Tests for emptiness without trimming: a text of spaces is shown as it is.
QString orDash(const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; }

// A text of the record, or of a number there as sent; empty when absent.
QString plainText(const json::value &v, std::string_view key)
{
    // Numbers are accepted as well as texts, so a number field sent as 55 reads as "55". Null,
    // booleans, arrays and objects read as empty.
    const json::value *x = Json::get(v, key);
    if (!x || x->is_null())
        return {};
    if (x->is_string())
        return Json::str(x->as_string());
    if (x->is_number())
        return ContractDetailState::asSent(x);
    return {};
}

// The figures the contract screens compute with or show as amounts.
constexpr std::string_view contractFigures[] = {"credit_amount", "real_amount", "monthly_payment", "total_payable",
    "total_paid", "remaining_debt", "current_debt", "penalty_amount", "overdue_days", "term_months", "grace_months",
    "annual_rate", "daily_penalty_rate", "commission", "appraiser_fee"};
// These keys are looked up in each element of the contract's "pledges" list; the two arrays below
// serve "schedules" and "payments" in the same way.
constexpr std::string_view pledgeFigures[]
    = {"price_per_gram", "quantity", "total_weight", "stone_weight", "net_weight", "liquid_price", "market_value"};
constexpr std::string_view scheduleFigures[]
    = {"amount", "principal", "interest_amount", "interest", "remaining_balance", "penalty_days", "penalty_amount"};
constexpr std::string_view paymentFigures[] = {"amount"};

// Taking the array by reference lets the compiler deduce its length, so a key added to a table
// above is checked without another change.
template<size_t N>
void checkNumbers(const json::value &record, const std::string_view (&keys)[N], const QString &prefix)
{
    for (std::string_view key : keys) {
        const json::value *v = Json::get(record, key);
        // An absent or null figure passes, since the screens have a fallback for it. A present
        // value of another type, even the text "12", refuses the whole contract instead of being
        // shown as some wrong amount.
        if (v && !v->is_null() && !v->is_number())
            throw AppError(QStringLiteral("Müqavilə oxunmadı: ") + prefix + Json::str(key));
    }
}

template<size_t N> void checkList(const json::value &contract, std::string_view list, const std::string_view (&keys)[N])
{
    const json::value *v = Json::get(contract, list);
    if (!v || !v->is_array())
        return;
    // The prefix names the list in the error: a bad quantity is reported as "pledges.quantity".
    const QString prefix = Json::str(list) + QLatin1Char('.');
    for (const json::value &e : v->as_array())
        checkNumbers(e, keys, prefix);
}

} // namespace

ContractDetailState::ContractDetailState(QObject *parent) : LoadState(parent), m_send(new SendState(this))
{
    // The opener is set before any deletion can be sent through m_send.
    m_send->setOpener(this);
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &ContractDetailState::permissionsChanged);
    // The offered actions depend on both the permissions and the contract, so either change is
    // passed on as actionsChanged. A new session arrives here through permissionsChanged.
    connect(this, &ContractDetailState::permissionsChanged, this, &ContractDetailState::actionsChanged);
    connect(this, &ContractDetailState::contractChanged, this, &ContractDetailState::actionsChanged);
}

void ContractDetailState::setContractId(const QVariant &id)
{
    // Setting the same id again does not reload. For a new id, listeners hear of it before the
    // load starts.
    if (id == m_contractId)
        return;
    m_contractId = id;
    Q_EMIT contractIdChanged();
    reload();
}

std::optional<qint64> ContractDetailState::id() const { return Json::savedId(m_contractId); }

bool ContractDetailState::canEdit() const { return Permissions::can(PermissionKey::contractsEdit); }
// Deleting is tied to being the owner, not to a permission key as editing and printing are.
bool ContractDetailState::canDelete() const { return Permissions::isOwner(); }
bool ContractDetailState::canPrint() const { return Permissions::can(PermissionKey::documentsPrint); }

QString ContractDetailState::number() const { return Json::text(m_contract, "number"); }
QString ContractDetailState::status() const { return m_status.key(); }

QString ContractDetailState::statusText() const { return m_status.chipText(); }

bool ContractDetailState::paymentsOffered() const
{
    // The status comes from the last load, so a contract closed elsewhere still offers payments
    // until the next one.
    return m_status.isOpen() && Permissions::can(PermissionKey::paymentsAccept);
}

QString ContractDetailState::customerPhone(const json::value &contract)
{
    // Trimmed, so a phone of spaces counts as none. Both the "remind" action and remind() itself
    // rely on this test.
    const json::value *customer = Json::get(contract, "customer");
    return customer ? plainText(*customer, "phone").trimmed() : QString();
}

QStringList ContractDetailState::actionKeys(const json::value &contract)
{
    QStringList keys;
    // The order of the keys is the order of the buttons. An open contract offers payments and
    // approval by permission, while the reminder depends on the phone alone, so a closed contract
    // with a phone still offers it.
    if (ContractStatus::of(contract).isOpen()) {
        if (Permissions::can(PermissionKey::paymentsAccept))
            keys << QStringLiteral("quickPay") << QStringLiteral("fullClose") << QStringLiteral("extend")
                 << QStringLiteral("auction");
        if (Permissions::can(PermissionKey::contractsCreate))
            keys << QStringLiteral("approval");
    }
    if (!customerPhone(contract).isEmpty())
        keys << QStringLiteral("remind");
    return keys;
}

QList<ContractAction> ContractDetailState::actions() const
{
    // Label and icon by key. Each key that actionKeys can give needs an entry here: value() on an
    // unknown key returns an empty pair, and the button would have neither.
    static const QHash<QString, QPair<QString, QString>> looks {
        {QStringLiteral("quickPay"), {QStringLiteral("Aylıq ödəniş"), QStringLiteral("payments")}},
        {QStringLiteral("fullClose"), {QStringLiteral("Tam bağla"), QStringLiteral("check_circle")}},
        {QStringLiteral("extend"), {QStringLiteral("Uzat"), QStringLiteral("update")}},
        {QStringLiteral("auction"), {QStringLiteral("Hərraca çıxar"), QStringLiteral("gavel")}},
        {QStringLiteral("approval"), {QStringLiteral("Müdriyyətə göndər"), QStringLiteral("send")}},
        {QStringLiteral("remind"), {QStringLiteral("WhatsApp xatırlat"), QStringLiteral("chat")}},
    };
    QList<ContractAction> out;
    // Before the first load there is no record, and so no actions.
    if (!m_contract.is_object())
        return out;
    for (const QString &key : actionKeys(m_contract)) {
        const auto look = looks.value(key);
        out.append({key, look.first, look.second});
    }
    return out;
}

QString ContractDetailState::reminderText(const json::value &c)
{
    const json::value *customer = Json::get(c, "customer");
    const QString name = customer ? plainText(*customer, "full_name").trimmed() : QString();
    const double rawDays = Json::amount(c, "overdue_days");
    // The clamp keeps the number within the range of int before the conversion, which would
    // otherwise be undefined for a huge value; a number that is not finite counts as 0. Part days
    // are cut off: 2.9 becomes 2, and 0.5 becomes 0, which reads as not overdue.
    const int days = std::isfinite(rawDays) ? int(std::trunc(std::clamp(rawDays, -1e9, 1e9))) : 0;
    double debt = 0;
    // A current debt that is present wins, even when it is 0; the remaining debt is used just when
    // the current one cannot be read.
    if (auto current = Json::number(c, "current_debt"))
        debt = *current;
    else
        debt = Json::amount(c, "remaining_debt");
    // Not overdue: the message names the contract's end date. Overdue: it names the number of days
    // late.
    const QString due = days <= 0
        ? QStringLiteral("ödəniş tarixi: ") + plainText(c, "end_date")
        : QStringLiteral("ödəniş tarixi ") + QString::number(days) + QStringLiteral(" gün gecikib");
    return QStringLiteral("Hörmətli ") + (name.isEmpty() ? QStringLiteral("müştəri") : name) + QStringLiteral(", ")
        + plainText(c, "number") + QStringLiteral(" saylı rorozuv müqaviləniz üzrə ") + due
        + QStringLiteral(". Ödəniləcək borc: ") + money(debt)
        + QStringLiteral(". Xahiş olunur ödənişi vaxtında həyata keçirəsiniz. Təşəkkürlər.");
}

QString ContractDetailState::reminderLink(const json::value &contract)
{
    return waMeUrl(customerPhone(contract), reminderText(contract));
}

void ContractDetailState::remind()
{
    // Repeats the phone test behind the action, because the contract may have been reloaded since
    // the button was drawn.
    if (customerPhone(m_contract).isEmpty())
        return;
    fireAndForget(openUrl(reminderLink(m_contract), whatsAppMissingText));
}

QString ContractDetailState::realText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // The shortest form that reads back as the same double: 0.5 gives "0.5", while 45.0 gives "45"
    // and gets ".0" below. A text with an exponent, such as "1e+300", is left alone, as ".0" after
    // it would not be a number.
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString ContractDetailState::asSent(const json::value *v)
{
    if (!v || v->is_null())
        return QStringLiteral("0");
    // Whole numbers and reals are kept apart so the text shows how the value was sent: 45 gives
    // "45", 45.0 gives "45.0". The unsigned case covers numbers too large for a signed 64-bit
    // integer.
    if (v->is_int64())
        return QString::number(v->get_int64());
    if (v->is_uint64())
        return QString::number(v->get_uint64());
    if (v->is_double())
        return realText(v->get_double());
    if (v->is_string())
        return Json::str(v->as_string());
    return QStringLiteral("0");
}

QList<ContractInfoRow> ContractDetailState::customerRowsOf(const json::value &c)
{
    const json::value *customer = Json::get(c, "customer");
    // A null value takes the place of a missing customer, so the three rows below are built in
    // either case. The reference bound to it stays valid because both live until the function
    // returns.
    const json::value none;
    const json::value &cu = customer ? *customer : none;
    QList<ContractInfoRow> out {row(QStringLiteral("Müştəri"), orDash(Json::text(cu, "full_name"))),
        row(QStringLiteral("FİN"), orDash(Json::text(cu, "fin"))),
        row(QStringLiteral("Telefon"), orDash(Json::text(cu, "phone")))};
    if (const json::value *branch = Json::get(c, "branch"); branch && branch->is_object()) {
        QStringList parts;
        // Blank parts are skipped before joining, so a branch without an address shows "name ·
        // phone" with no empty gap between the separators.
        for (const char *key : {"name", "address", "phone"}) {
            const QString t = plainText(*branch, key);
            if (!t.trimmed().isEmpty())
                parts << t;
        }
        out.append(row(QStringLiteral("Filial"), parts.join(QStringLiteral(" · "))));
    }
    return out;
}

QList<ContractInfoRow> ContractDetailState::figureRowsOf(const json::value &c)
{
    QList<ContractInfoRow> out;
    // The lambda appends to out, so the order of the calls is the order of the rows on the page.
    auto moneyRow = [&](const char *label, std::string_view key, bool alert = false) {
        out.append(row(QString::fromUtf8(label), money(Json::amount(c, key)), alert));
    };
    moneyRow("Kredit", "credit_amount");
    moneyRow("Aylıq ödəniş", "monthly_payment");
    moneyRow("Ümumi ödəniləcək", "total_payable");
    moneyRow("Ödənilib", "total_paid");
    moneyRow("Qalıq borc", "remaining_debt");
    if (Json::amount(c, "overdue_days") > 0)
        out.append(row(QStringLiteral("Gecikmə"), asSent(Json::get(c, "overdue_days")) + QStringLiteral(" gün"), true));
    // The current debt is listed just beside a penalty; without one, the remaining debt above is
    // the debt shown.
    if (Json::amount(c, "penalty_amount") > 0) {
        moneyRow("Cərimə", "penalty_amount", true);
        moneyRow("Cari borc (+cərimə)", "current_debt", true);
    }
    out.append(row(QStringLiteral("Müddət / Faiz"),
        asSent(Json::get(c, "term_months")) + QStringLiteral(" ay · ") + asSent(Json::get(c, "annual_rate"))
            + QStringLiteral("%")));
    out.append(row(QStringLiteral("Bitmə"), orDash(Json::text(c, "end_date"))));
    const double real = Json::amount(c, "real_amount");
    // The amount really handed out is listed when it differs from the credit: 950 against a credit
    // of 1000 adds the row, 1000 against 1000 does not.
    if (real > 0 && real != Json::amount(c, "credit_amount"))
        moneyRow("Real verilən", "real_amount");
    if (Json::amount(c, "commission") > 0)
        moneyRow("Komissiya", "commission");
    if (Json::amount(c, "appraiser_fee") > 0)
        moneyRow("Zərgər xidməti", "appraiser_fee");
    if (const QString name = Json::text(c, "appraiser_name"); !name.isEmpty())
        out.append(row(QStringLiteral("Zərgər"), name));
    if (Json::amount(c, "daily_penalty_rate") > 0)
        out.append(
            row(QStringLiteral("Gecikmə %/gün"), asSent(Json::get(c, "daily_penalty_rate")) + QStringLiteral("%")));
    if (const QString act = Json::text(c, "act_number"); !act.isEmpty())
        out.append(row(QStringLiteral("Akt nömrəsi"), act));
    return out;
}

namespace {

// The label of a key of one of the pledge tables; a key the table does not
// know shows the server's label for it when there is one, else itself.
QString pledgeLabel(const QList<PledgeVocabulary::Entry> &table, const json::value &p, const char *key,
    const char *serverLabel, const QString &fallback = QString())
{
    // Looks in the table first, so a known key has the same label as on the entry form. The
    // fallback stands in for a key that is missing from the pledge.
    const QString k = Json::text(p, key, fallback);
    for (const PledgeVocabulary::Entry &e : table)
        if (e.key == k)
            return e.label;
    const QString server = Json::text(p, serverLabel);
    return server.trimmed().isEmpty() ? k : server;
}

} // namespace

ContractPledgeRow ContractDetailState::pledgeCard(const json::value &p)
{
    using namespace PledgeVocabulary;
    const QString category = Json::text(p, "category", defaultCategory());
    double value = 0;
    // The liquid price comes first, and one of 0 still counts as present. With neither figure the
    // card shows an amount of 0.
    if (auto liquid = Json::number(p, "liquid_price"))
        value = *liquid;
    else if (auto market = Json::number(p, "market_value"))
        value = *market;

    QString title, detail;
    const bool gold = category == QLatin1String("gold");
    if (gold) {
        title = pledgeLabel(goldItemTypes(), p, "type", "type_label") + QStringLiteral(" · ")
            + pledgeLabel(karats(), p, "karat", "karat_label");
        detail = asSent(Json::get(p, "net_weight")) + QStringLiteral(" q · ") + asSent(Json::get(p, "quantity"))
            + QStringLiteral(" əd.");
        // The quality is added in brackets after "Brilyant", so without the flag a stored quality
        // is not shown.
        if (Json::isTrue(p, "has_brilliant")) {
            detail += QStringLiteral(" · Brilyant");
            const QString quality = Json::text(p, "brilliant_quality");
            if (!quality.trimmed().isEmpty())
                detail += QStringLiteral(" (") + quality + QStringLiteral(")");
        }
        // A condition outside the table is left out, not shown raw.
        const QString condition = Json::text(p, "condition");
        for (const Entry &e : conditions())
            if (e.key == condition)
                detail += QStringLiteral(" · ") + e.label;
    } else {
        title = pledgeLabel(categories(), p, "category", "category_label", defaultCategory());
        QStringList values;
        if (const json::value *attrs = Json::get(p, "attributes"); attrs && attrs->is_object())
            for (const auto &kv : attrs->as_object()) {
                // Texts and numbers are shown; booleans, nulls and nested values become empty and
                // are dropped by the test below. The first four filled values are kept, so blank
                // ones do not use up a place.
                const QString t = kv.value().is_string() ? Json::str(kv.value().as_string())
                    : kv.value().is_number()             ? asSent(&kv.value())
                                                         : QString();
                if (!t.trimmed().isEmpty() && values.size() < 4)
                    values << t;
            }
        detail = values.join(QStringLiteral(" · "));
    }
    // A pledge without an id still gets a card, with an empty id and false beside it.
    const std::optional<qint64> id = Json::integer(p, "id");
    return {id ? QVariant(*id) : QVariant(), id.has_value(), gold, title, detail, money(value)};
}

QList<ContractPledgeRow> ContractDetailState::pledges() const
{
    QList<ContractPledgeRow> out;
    if (const json::array *list = listAt(m_contract, "pledges"))
        for (const json::value &p : *list)
            out.append(pledgeCard(p));
    return out;
}

bool ContractDetailState::hasSchedule() const
{
    const json::array *list = listAt(m_contract, "schedules");
    return list && !list->empty();
}

QList<ContractScheduleRow> ContractDetailState::scheduleRows() const
{
    QList<ContractScheduleRow> out;
    // This guard is what makes the dereference below valid: past it, "schedules" is known to be an
    // array with entries.
    if (!hasSchedule())
        return out;
    const ScheduleTable t = ScheduleTable::from(*Json::get(m_contract, "schedules"), m_contract);
    for (const ScheduleTable::Row &r : t.rows)
        out.append({QStringLiteral("entry"), QString::number(r.position), r.dueDate, money(r.amount),
            money(r.principal), money(r.interest), money(r.balance), r.paid});
    // Summary rows reuse the schedule's columns: the label stands in the date column, and cells
    // not set here stay at their defaults. The label is read as UTF-8 because it holds Azerbaijani
    // letters; the kind is plain ASCII.
    auto summary = [&](const char *kind, const char *label, double amount) {
        ContractScheduleRow m;
        m.kind = QString::fromLatin1(kind);
        m.date = QString::fromUtf8(label);
        m.amount = money(amount);
        return m;
    };
    // The total row is the one summary that also fills the principal and interest columns.
    ContractScheduleRow sum = summary("sum", "CƏMİ", t.sumAmount);
    sum.principal = money(t.sumPrincipal);
    sum.interest = money(t.sumInterest);
    out.append(sum);
    out.append(summary("paid", "Ödənilib", t.totalPaid));
    // The penalty row appears when the table holds a penalty value, so the number of rows after
    // the entries is three or four.
    if (t.penalty)
        out.append(summary("penalty", "Dəbbə pulu", *t.penalty));
    out.append(summary("remaining", "Qalıq borc", t.remaining));
    return out;
}

QString ContractDetailState::breakdownRateText() const
{
    // The rate goes through realText, so a rate of 1 reads "1.0%/gün". Without a breakdown the
    // text is empty.
    return m_breakdown ? QStringLiteral("Gecikən aylar — ") + realText(m_breakdown->dailyRate) + QStringLiteral("%/gün")
                       : QString();
}

QList<ContractBreakdownRow> ContractDetailState::breakdownRows() const
{
    QList<ContractBreakdownRow> out;
    if (!m_breakdown)
        return out;
    for (const PenaltyBreakdown::Row &r : m_breakdown->rows) {
        // Paid is tested first, so a paid month is shown as paid even if it was charged. An unpaid
        // month is late when a fee is charged and a bonus otherwise. The status text below follows
        // the same order and must stay in step.
        const QString kind = r.paid ? QStringLiteral("paid")
            : r.charged()           ? QStringLiteral("late")
                                    : QStringLiteral("bonus");
        const QString status = r.paid ? QStringLiteral("Ödənilib")
            : r.charged()             ? QStringLiteral("Gecikir")
                                      : QStringLiteral("Bonus");
        out.append({QString::number(r.position), r.dueDate, QString::number(r.days), r.charged(), r.paid, status, kind,
            r.charged() ? money(r.fee) : QStringLiteral("—")});
    }
    return out;
}

QString ContractDetailState::breakdownTotal() const { return m_breakdown ? money(m_breakdown->total) : QString(); }

QString ContractDetailState::paymentTypeLabel(const json::value &payment)
{
    const QString label = Json::text(payment, "type_label");
    return label.isEmpty() ? Json::text(payment, "type") : label;
}

ContractPaymentRow ContractDetailState::paymentRow(const json::value &p)
{
    QString date;
    // The first ten characters of an ISO timestamp are its date: "2024-02-29T10:15:00" gives
    // "2024-02-29". A payment without paid_at has an empty date.
    if (const json::value *paid = Json::get(p, "paid_at"); paid && !paid->is_null())
        date = plainText(p, "paid_at").left(10);
    const QString label = paymentTypeLabel(p);
    const QString amount = money(Json::amount(p, "amount"));
    // The values are matched to the row's fields by position. The first tells whether the payment
    // has an id, which paymentPathOf needs to cancel it; the last is the question asked before
    // cancelling.
    return {Json::integer(p, "id").has_value(), label, date, Json::text(p, "notes"), amount,
        label + QStringLiteral(" — ") + amount
            + QStringLiteral("\n\nBu ödəniş silinəcək və məbləğ kassadan geri çıxılacaq. Bu əməliyyat geri "
                             "qaytarıla bilməz.")};
}

QList<ContractPaymentRow> ContractDetailState::payments() const
{
    QList<ContractPaymentRow> out;
    if (const json::array *list = listAt(m_contract, "payments"))
        for (const json::value &p : *list)
            out.append(paymentRow(p));
    return out;
}

QString ContractDetailState::payButtonText() const
{
    // When the contract is overdue the button names the current debt instead of the monthly
    // payment.
    if (Json::amount(m_contract, "overdue_days") > 0)
        return QStringLiteral("Gecikmə var — cari borc: ") + money(Json::amount(m_contract, "current_debt"));
    return QStringLiteral("Aylıq ödəniş: ") + money(Json::amount(m_contract, "monthly_payment"));
}

bool ContractDetailState::canEditPayments() const { return Permissions::can(PermissionKey::paymentsEdit); }

const json::value *ContractDetailState::paymentAt(int index) const
{
    const json::array *list = listAt(m_contract, "payments");
    // The negative test comes before the cast, which would turn -1 into a huge index. The pointer
    // returned points into m_contract and is valid until the next load replaces it, so it must not
    // be kept across a co_await.
    if (!list || index < 0 || size_t(index) >= list->size())
        return nullptr;
    return &(*list)[size_t(index)];
}

std::optional<QString> ContractDetailState::paymentPath(int index) const
{
    const json::value *p = paymentAt(index);
    return p ? paymentPathOf(id(), *p) : std::nullopt;
}

PageRecord ContractDetailState::paymentRecord(int index) const
{
    const json::value *p = paymentAt(index);
    return p ? PageRecord(*p) : PageRecord();
}

std::optional<QString> ContractDetailState::paymentPathOf(std::optional<qint64> contractId, const json::value &payment)
{
    const std::optional<qint64> paymentId = Json::integer(payment, "id");
    // Both ids are required. Contract 7 and payment 12 give "/contracts/7/payments/12".
    if (!contractId || !paymentId)
        return std::nullopt;
    return QStringLiteral("/contracts/") + Envelope::idText(*contractId) + QStringLiteral("/payments/")
        + Envelope::idText(*paymentId);
}

void ContractDetailState::checkFigures(const json::value &contract)
{
    // The contract's own figures are reported without a prefix, those in the lists with the list's
    // name. The first bad one throws, and the rest are not looked at.
    checkNumbers(contract, contractFigures, QString());
    checkList(contract, "pledges", pledgeFigures);
    checkList(contract, "schedules", scheduleFigures);
    checkList(contract, "payments", paymentFigures);
}

ContractDetailState::Document ContractDetailState::receiptDocument(qint64 id)
{
    return {QStringLiteral("qebz-%1.pdf").arg(id), QStringLiteral("Qəbz"),
        QStringLiteral("/contracts/") + Envelope::idText(id) + QStringLiteral("/receipt")};
}

ContractDetailState::Document ContractDetailState::contractDocument(qint64 id)
{
    return {QStringLiteral("muqavile-%1.pdf").arg(id), QStringLiteral("Müqavilə"),
        QStringLiteral("/contracts/") + Envelope::idText(id) + QStringLiteral("/pdf")};
}

ContractDetailState::Document ContractDetailState::paymentReceiptDocument(
    const QString &number, qint64 contractId, qint64 paymentId)
{
    // The number is joined on, not passed through arg(), so a "%1" inside it would not be taken
    // for a placeholder. Number "A-15" and payment 3 give "qebz-A-15-3.pdf".
    return {QStringLiteral("qebz-") + number + QStringLiteral("-%1.pdf").arg(paymentId), QStringLiteral("Qəbz"),
        QStringLiteral("/contracts/") + Envelope::idText(contractId) + QStringLiteral("/payments/")
            + Envelope::idText(paymentId) + QStringLiteral("/receipt")};
}

void ContractDetailState::edit()
{
    // The busy flag is shared with printReceipt and printContract, so none of the three starts
    // while another is running.
    if (m_busy || !id())
        return;
    fireAndForget(editTask());
}

QCoro::Task<> ContractDetailState::editTask()
{
    // Apart from the page's own load: a reload meanwhile does not stop it.
    LoadTicket ticket = m_editLoads.start(this);
    setBusy(true);
    Payload answer;
    QString failure;
    bool ok = false;
    try {
        answer = co_await ticket(Api::get(QStringLiteral("/contracts/") + Envelope::idText(*id())));
        ok = true;
    } catch (const Superseded &) {
        // A superseded load ends without touching the state, the busy flag included.
        co_return;
    } catch (...) {
        // The text is taken inside the handler, while the exception is still the current one, and
        // is shown after the busy flag is cleared.
        failure = currentErrorText();
    }
    setBusy(false);
    const json::object *contract = ok ? answer.record() : nullptr;
    if (!contract) {
        // An answer without a record and a failed request both end here: the first is reported as
        // not found, the second with its own error text.
        toast(ok ? QStringLiteral("Müqavilə tapılmadı") : failure, true);
        co_return;
    }
    // The fresh record goes out with the signal and m_contract is not replaced, so the page keeps
    // what it shows while the editor opens.
    Q_EMIT editReady(PageRecord(*contract));
}

void ContractDetailState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<LoadState::Phase> ContractDetailState::fetch(LoadTicket &ticket)
{
    Payload answer = co_await ticket(Api::get(QStringLiteral("/contracts/") + Envelope::idText(*id())));
    if (!answer.record())
        throw AppError(QStringLiteral("Müqavilə tapılmadı"));
    json::value contract = answer.takeData();
    // Checked before anything is stored: a throw here leaves the earlier contract, status and
    // breakdown together as they were.
    checkFigures(contract);
    m_contract = std::move(contract);
    // Status and breakdown are derived from the stored record and must be set before the signal,
    // because its listeners read them at once.
    m_status = ContractStatus::of(m_contract);
    m_breakdown = PenaltyBreakdown::from(m_contract);
    Q_EMIT contractChanged();
    co_return Shown;
}

void ContractDetailState::remove() { fireAndForget(deleteContract()); }

QCoro::Task<> ContractDetailState::deleteContract()
{
    const std::optional<qint64> contractId = id();
    if (!contractId)
        co_return;
    // The page may be closed while the deletion is under way, and this object with it. The flag
    // tells that after the wait.
    Alive alive(this);
    const QString path = QStringLiteral("/contracts/") + Envelope::idText(*contractId);
    // While offline the deletion is queued and answered with the offline
    // marker: that counts as done too. The page closes instead of loading.
    QCoro::Task<bool> sending
        = m_send->sendDeletion(path, changeAbout(m_contract, QStringLiteral("Müqavilənin silinməsi")),
            {.success = QStringLiteral("Müqavilə silindi")});
    // The wait comes first in the condition, so alive is read after it. deleted() is emitted just
    // when the sending succeeded and this object still exists.
    if (co_await std::move(sending) && alive)
        Q_EMIT deleted();
}

void ContractDetailState::printReceipt()
{
    if (m_busy || !id())
        return;
    fireAndForget(documentFlow(receiptDocument(*id())));
}

void ContractDetailState::printContract()
{
    if (m_busy || !id())
        return;
    fireAndForget(documentFlow(contractDocument(*id())));
}

// The document is taken by value, so the coroutine keeps its own copy and the texts stay valid
// across the wait.
QCoro::Task<> ContractDetailState::documentFlow(Document doc)
{
    setBusy(true);
    Alive alive(this);
    // printOrDownloadPdf reports every outcome itself and never fails.
    const PdfLoader loader = serverPdf(doc.path);
    co_await printOrDownloadPdf(this, doc.fileName, doc.title, loader);
    // After the wait this object may be gone, so the busy flag is cleared only when it is still
    // there.
    if (!alive)
        co_return;
    setBusy(false);
}

bool ContractDetailState::beginPayment()
{
    // A second press while a payment page is opening or open is refused. Whoever gets true must
    // see to it that paymentPageClosed is called, or no further payment page can be opened.
    if (m_paymentOpening)
        return false;
    m_paymentOpening = true;
    return true;
}

void ContractDetailState::paymentPageClosed() { m_paymentOpening = false; }

void ContractDetailState::printPaymentReceipt(int index)
{
    const json::value *p = paymentAt(index);
    const std::optional<qint64> contractId = id();
    const std::optional<qint64> paymentId = p ? Json::integer(*p, "id") : std::nullopt;
    // A row outside the list or a payment without an id does nothing. The busy flag takes no part
    // here, so this can run beside the other documents.
    if (!contractId || !paymentId)
        return;
    const Document doc = paymentReceiptDocument(number(), *contractId, *paymentId);
    fireAndForget(printOrDownloadPdf(this, doc.fileName, doc.title, serverPdf(doc.path)));
}

ChangeAbout ContractDetailState::changeAbout(
    const json::value &contract, QString title, std::optional<double> amount, ChangeAbout::Kind kind)
{
    ChangeAbout about {kind, std::move(title), amount};
    // A number that is not a text is left out of the description instead of being converted.
    if (const json::value *number = Json::get(contract, "number"); number && number->is_string())
        about.contract = Json::str(number->get_string());
    if (const json::value *customer = Json::get(contract, "customer"))
        about.customer = ChangeAbout::nameOf(*customer);
    return about;
}

void ContractDetailState::cancelPayment(int index) { fireAndForget(deletePayment(index)); }

QCoro::Task<> ContractDetailState::deletePayment(int index)
{
    // The path is worked out before the wait, so a reload that reorders the payments meanwhile
    // cannot change which one is cancelled. An unknown row or a missing id sends nothing.
    const std::optional<QString> path = paymentPath(index);
    if (!path)
        co_return;
    // Money goes back out of the cash desk: offline the cancellation is
    // queued and says so (the marker's own message), and the reload shows the
    // contract as last loaded.
    QCoro::Task<bool> sending = m_send->sendDeletion(*path, changeAbout(m_contract, QStringLiteral("Ödənişin ləğvi")),
        {.success = QStringLiteral("Ödəniş ləğv edildi")});
    co_await std::move(sending);
}
