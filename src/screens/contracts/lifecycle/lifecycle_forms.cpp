/*
 * Backs the forms that extend, auction, send for approval and fully close a contract. For
 * extension, auction and close, check() turns the typed text into a request body or a refusal tied
 * to a field, send() adds the description and the success message, and postChecked() posts the
 * result under the contract's own path. Approval has no check() and posts to a shared path with
 * the contract's id in the body. Setting a contract runs fill() before contractChanged is raised,
 * so that listeners find the form already filled for the new record.
 */
#include "lifecycle_forms.h"

#include "api.h"
#include "async.h"
#include "contract_detail_state.h"
#include "full_close.h"
#include "readers.h"
#include "theme.h"

#include <cmath>

namespace {

const QString noAmount = QStringLiteral("Məbləğ daxil edin");

// A number goes through asSent(), so that a field which may hold a number or a text can be shown
// either way.
QString textOf(const json::value &v, std::string_view key)
{
    const json::value *x = Json::get(v, key);
    if (x && x->is_number())
        return ContractDetailState::asSent(x);
    return Json::text(v, key);
}

QString customerName(const json::value &contract)
{
    const json::value *customer = Json::get(contract, "customer");
    return customer ? textOf(*customer, "full_name") : QString();
}

// Cuts the fraction toward zero: 4.9 gives 4 and -0.5 gives 0. The clamp and the test for a finite
// number come before the cast, because casting a value outside the range of int is undefined.
int wholeDays(const json::value &v, std::string_view key)
{
    const double raw = Json::amount(v, key);
    return std::isfinite(raw) ? int(std::trunc(std::clamp(raw, -1e9, 1e9))) : 0;
}

// An optional amount field: empty is 0; anything typed must read and not be
// negative.
std::optional<double> optionalAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> v = ContractForm::typedAmount(text);
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

CloseSummaryRow summaryRow(const QString &label, const QString &value, const char *kind)
{
    return {label, value, QString::fromLatin1(kind)};
}

Choice option(const char *value, const char *text) { return {QString::fromUtf8(value), QString::fromUtf8(text)}; }

} // namespace

// ---- what the forms share

void ContractForm::setContract(const PageRecord &contract)
{
    // Both the record and its id must be unchanged to stop here. Setting the same contract again
    // then does not run fill() over what the user has entered since.
    if (contract.value() == m_record && contract.savedId() == m_recordId)
        return;
    m_record = contract.value();
    m_recordId = contract.savedId();
    fill();
    Q_EMIT contractChanged();
}

void ContractForm::setOpener(LoadState *opener)
{
    // Qualified because the parameter hides the member function of the same name.
    if (opener == SendState::opener())
        return;
    SendState::setOpener(opener);
    Q_EMIT openerChanged();
}

// Unlike setContract(), this refills the form even for an equal record, and it sets m_givenId as
// well.
void ContractForm::setRecord(json::value record, std::optional<qint64> id)
{
    m_record = std::move(record);
    m_recordId = m_givenId = id;
    fill();
    Q_EMIT contractChanged();
}

void ContractForm::setGivenId(std::optional<qint64> id)
{
    m_givenId = id;
    fill();
    Q_EMIT contractChanged();
}

QString ContractForm::subtitle() const
{
    return textOf(m_record, "number") + QStringLiteral(" · ") + customerName(m_record);
}

std::optional<double> ContractForm::typedAmount(const QString &text) { return Readers::typed(text); }

std::optional<QString> ContractForm::contractPath() const
{
    // Without an id there is no path, and postChecked() then ends with false.
    const std::optional<qint64> id = recordId();
    if (!id)
        return std::nullopt;
    return QStringLiteral("/contracts/") + Envelope::idText(*id);
}

ChangeAbout ContractForm::aboutThis(QString title, std::optional<double> amount, ChangeAbout::Kind kind) const
{
    return ContractDetailState::changeAbout(m_record, std::move(title), amount, kind);
}

// A refused check has no body, so the description carries no amount instead of a 0.
std::optional<double> ContractForm::amountIn(const Checked &checked, std::string_view key)
{
    return checked.body ? Json::number(*checked.body, key) : std::nullopt;
}

QCoro::Task<bool> ContractForm::postChecked(
    QString tail, Checked checked, Options options, ChangeAbout about, bool dated)
{
    const std::optional<QString> path = contractPath();
    // A busy form or a contract without an id ends here with false and sends nothing. A refusal
    // held in checked is not looked at here; it goes on to sendChecked().
    if (busy() || !path)
        co_return false;
    QCoro::Task<bool> sending = sendChecked(
        std::move(checked), {QStringLiteral("POST"), *path + tail, {}, dated, std::move(about)}, std::move(options));
    co_return co_await std::move(sending);
}

// ---- extension

SendState::Checked ExtensionForm::check() const
{
    bool ok = false;
    // ok turns false for an empty text, a fraction such as "2.5" and a number too large for int,
    // so these are refused along with 0 and negative counts.
    const int months = m_months.trimmed().toInt(&ok);
    if (!ok || months <= 0)
        return Checked::refuse(QStringLiteral("extendMonths"), QStringLiteral("Ay sayını daxil edin"));
    const std::optional<double> fee = optionalAmount(m_fee);
    if (!fee)
        return Checked::refuse(QStringLiteral("extendFee"), noAmount);
    json::object body;
    // Stored as a signed integer, the kind that as_int64() in send() insists on; another kind
    // would make it throw.
    body["months"] = months;
    body["fee"] = *fee;
    body["notes"] = m_notes.trimmed().toStdString();
    return body;
}

void ExtensionForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> ExtensionForm::send()
{
    Checked checked = check();
    Options options;
    // Only a passed check has a body to read the months from. With 3 months the message reads
    // "Müqavilə +3 ay uzadıldı".
    if (checked.body)
        options.success = QStringLiteral("Müqavilə +") + QString::number(checked.body->at("months").as_int64())
            + QStringLiteral(" ay uzadıldı");
    // The fee must be read from checked before the call below moves it away. The auction and close
    // forms keep the same order.
    ChangeAbout about
        = aboutThis(QStringLiteral("Müqavilənin uzadılması"), amountIn(checked, "fee"), ChangeAbout::Kind::TakesMoney);
    QCoro::Task<bool> sending
        = postChecked(QStringLiteral("/extend"), std::move(checked), std::move(options), std::move(about));
    co_return co_await std::move(sending);
}

// ---- auction

SendState::Checked AuctionForm::check() const
{
    // An empty sale amount is accepted and sent as 0; a negative or unreadable one is refused.
    const std::optional<double> sale = optionalAmount(m_sale);
    if (!sale)
        return Checked::refuse(QStringLiteral("auctionSale"), noAmount);
    json::object body;
    body["sale_amount"] = *sale;
    body["notes"] = m_notes.trimmed().toStdString();
    return body;
}

void AuctionForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> AuctionForm::send()
{
    Options options;
    options.success = QStringLiteral("Hərraca çıxarıldı");
    Checked checked = check();
    ChangeAbout about = aboutThis(
        QStringLiteral("Hərraca çıxarılma"), amountIn(checked, "sale_amount"), ChangeAbout::Kind::TakesMoney);
    QCoro::Task<bool> sending
        = postChecked(QStringLiteral("/auction"), std::move(checked), std::move(options), std::move(about));
    co_return co_await std::move(sending);
}

// ---- approval

QString ApprovalForm::summary() const
{
    return textOf(record(), "number") + QStringLiteral(" — ") + customerName(record()) + QStringLiteral("\nKredit: ")
        + money(Json::amount(record(), "credit_amount"));
}

void ApprovalForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> ApprovalForm::send()
{
    // Taken from the record itself, not through recordId() as contractPath() does. A record
    // without an integer id sends nothing.
    const std::optional<qint64> id = Json::integer(record(), "id");
    if (busy() || !id)
        co_return false;
    const QString trimmed = m_note.trimmed();
    // A note of blanks counts as no note at all, so approvalBody() gets an empty optional and not
    // an empty text.
    const std::optional<QString> note = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    Options options;
    options.success = QStringLiteral("Müdriyyətə göndərildi");
    // The base class is named because this form's own send() hides the one it inherits.
    QCoro::Task<bool> sending
        = SendState::send(Change {QStringLiteral("POST"), QStringLiteral("/approvals"), Api::approvalBody(*id, note),
                              false, aboutThis(QStringLiteral("Təsdiq sorğusu"))},
            std::move(options));
    co_return co_await std::move(sending);
}

// ---- full close

FullCloseForm::Figures FullCloseForm::figuresOf(const json::value &c, const QDateTime &now)
{
    Figures f;
    f.credit = Json::amount(c, "credit_amount");
    // The default applies only when no rate can be read. A stored 0 is a value of its own and
    // accrues no interest.
    f.rate = Json::number(c, "annual_rate").value_or(FullClose::defaultAnnualRate);
    f.remaining = Json::amount(c, "remaining_debt");
    f.currentDebt = Json::amount(c, "current_debt");
    f.penalty = Json::amount(c, "penalty_amount");
    f.overdueDays = wholeDays(c, "overdue_days");
    const json::value *cur = Json::get(c, "currency");
    f.currency = cur && cur->is_string() ? Json::str(cur->get_string()) : QStringLiteral("AZN");
    // A record that is not an object is read as an empty contract, whose base date is today.
    const QDate base = FullClose::baseDate(c.is_object() ? c.get_object() : json::object(), now);
    f.days = FullClose::dayCount(base, now);
    // Each step needs the one before it. At 45 percent on a remaining 2000, the daily interest is
    // 2.4658 and 10 days accrue 24.66.
    f.daily = FullClose::dailyInterest(f.rate, f.remaining);
    f.accrued = FullClose::accruedInterest(f.daily, f.days);
    return f;
}

// Puts the form back to its opening state for the given moment: first close mode, nothing handed
// over, nothing waived and no note. Edits made afterwards reuse these figures and do not count the
// days again.
void FullCloseForm::fillAt(const QDateTime &now)
{
    m_figures = figuresOf(record(), now);
    m_modeIndex = 0;
    m_handedOver = false;
    m_waived = false;
    m_note.clear();
    // Comes after m_figures and m_waived are set, because total() reads both; a waiver left over
    // from before would take the fee out of the proposed cash.
    m_cash = QString::number(total(), 'f', 2);
    Q_EMIT changed();
    Q_EMIT contractChanged();
}

QList<Choice> FullCloseForm::closeModes() const
{
    // The order is part of the meaning: check() takes index 0 as the pledge being returned, so a
    // new mode must not be put first.
    return {option("return", "Girov qaytarılmaqla"), option("no_return", "Girov qaytarılmadan")};
}

// Worked out on each call, so it follows the waiver. With 2000 remaining, 24.66 accrued and a fee
// of 15 it gives 2039.66, or 2024.66 once the fee is waived. The current debt from the record
// plays no part in it.
double FullCloseForm::total() const
{
    return FullClose::closingTotal(m_figures.remaining, m_figures.accrued, m_figures.penalty, m_waived);
}

void FullCloseForm::setWaived(bool waived)
{
    // Every change writes the new total into the cash field, over whatever
    // was typed there.
    m_waived = waived;
    m_cash = QString::number(total(), 'f', 2);
    Q_EMIT changed();
}

QString FullCloseForm::interestNotice() const
{
    // Only the text drops the decimals of the rate; the interest was computed with the full value.
    return QStringLiteral("Son ödənişdən bu günə qədər keçən ") + QString::number(m_figures.days)
        + QStringLiteral(" günün faizi hesablanır (") + QString::number(m_figures.rate, 'f', 0)
        + QStringLiteral("% illik / 365 gün).");
}

QList<CloseSummaryRow> FullCloseForm::summaryRows() const
{
    const Figures &f = m_figures;
    QList<CloseSummaryRow> rows;
    rows << summaryRow(
        QStringLiteral("Kredit məbləği (ilkin)"), money(f.credit) + QStringLiteral(" · ") + f.currency, "plain");
    rows << summaryRow({}, {}, "divider");
    rows << summaryRow(
        QString::number(f.days) + QStringLiteral(" gün faizi (") + money(f.daily) + QStringLiteral("/gün)"),
        money(f.accrued), "interest");
    rows << summaryRow(QStringLiteral("Əsas məbləğ (qalıq)"), money(f.remaining), "plain");
    // The fee is listed even when it is waived; of these rows, only the total reflects the waiver.
    rows << summaryRow(QStringLiteral("Dəbbə pulu (") + QString::number(f.overdueDays) + QStringLiteral(" gün)"),
        money(f.penalty), f.penalty > 0 ? "penalty" : "plain");
    rows << summaryRow({}, {}, "divider");
    rows << summaryRow(QStringLiteral("Tam bağlama məbləği"), money(total()), "total");
    return rows;
}

QList<ClosePledgeRow> FullCloseForm::pledgeRows() const
{
    QList<ClosePledgeRow> rows;
    const json::value *list = Json::get(record(), "pledges");
    if (!list || !list->is_array())
        return rows;
    int n = 0;
    for (const json::value &p : list->as_array()) {
        QString title = textOf(p, "type_label");
        // Tests for an empty text and not only a missing key, so a blank label also gives way to
        // the type and then to the dash. The karat below follows the same pattern.
        if (title.isEmpty())
            title = textOf(p, "type");
        if (title.isEmpty())
            title = QStringLiteral("—");
        QString karat = textOf(p, "karat_label");
        if (karat.isEmpty())
            karat = textOf(p, "karat");
        if (!karat.isEmpty())
            title += QStringLiteral(" · ") + karat;
        QString net = textOf(p, "net_weight");
        const json::value *q = Json::get(p, "quantity");
        // An absent or null quantity counts as one piece; a stored value is shown as it is, even
        // 0.
        const QString quantity = q && !q->is_null() ? textOf(p, "quantity") : QStringLiteral("1");
        rows.append({QString::number(++n), title,
            QStringLiteral("Xalis: ") + (net.isEmpty() ? QStringLiteral("—") : net) + QStringLiteral(" q · Sayı: ")
                + quantity,
            money(Json::amount(p, "liquid_price"))});
    }
    return rows;
}

QString FullCloseForm::debtNotice() const
{
    return QStringLiteral("Cari borc: ") + money(m_figures.currentDebt)
        + QStringLiteral(" · Bağlamadan sonra müqavilə statusu \"Bağlı\" olacaq.");
}

SendState::Checked FullCloseForm::check() const
{
    // A close of 0 would end the contract for nothing: the amount must read
    // and be above 0, whatever the proposed total.
    const std::optional<double> amount = typedAmount(m_cash);
    // Written as a negated comparison so that a value that is not a number is refused too, since
    // it compares false with 0.
    if (!amount || !(*amount > 0))
        return Checked::refuse(QStringLiteral("closeCash"), noAmount);
    json::object body;
    body["type"] = "full";
    // The typed cash is sent, not total(). The field starts out equal to the total, but the user
    // may change it, and no match between the two is required here.
    body["amount"] = *amount;
    body["notes"] = FullClose::notes(m_note, m_modeIndex == 0, m_handedOver).toStdString();
    // Sent only when there is a fee to waive; otherwise the key is left out, not sent as false.
    if (m_waived && m_figures.penalty > 0)
        body["waive_penalty"] = true;
    return body;
}

void FullCloseForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> FullCloseForm::send()
{
    Options options;
    options.success = QStringLiteral("Müqavilə bağlandı");
    // Checked once, so that the amount described and the amount sent come from the same body.
    Checked checked = check();
    ChangeAbout about
        = aboutThis(QStringLiteral("Tam bağlama"), amountIn(checked, "amount"), ChangeAbout::Kind::TakesMoney);
    // Dated by its first press: a close kept offline keeps its own moment.
    QCoro::Task<bool> sending
        = postChecked(QStringLiteral("/payments"), std::move(checked), std::move(options), std::move(about), true);
    co_return co_await std::move(sending);
}
