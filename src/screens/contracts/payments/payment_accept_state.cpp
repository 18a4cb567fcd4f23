/*
 * Drives both ways of taking a payment, the full page and the quick sheet, from one contract
 * record. fill() condenses the record into m_start and opens the amount field; the texts, the
 * late-fee notices and the live split are computed from m_start and the current fields on each
 * read, so the setters only have to store a value and signal it. send() takes the body from
 * check(), posts it with a follow-up step, and that step offers the receipt and, for the page,
 * ends with done().
 */
#include "payment_accept_state.h"
#include "api.h"
#include "async.h"
#include "json_util.h"
#include "loan_calc.h"
#include "payment_types.h"
#include "print_helper.h"
#include "readers.h"
#include "theme.h"
#include "permission_keys.h"
#include "permissions.h"

#include <algorithm>
#include <cmath>

namespace {

// A number as the server sent it: an integer without decimals, a real in its
// shortest form.
QString rateText(const json::value *v)
{
    // A missing or null rate shows as 0, as does one that is no number.
    if (!v || v->is_null())
        return QStringLiteral("0");
    if (v->is_int64())
        return QString::number(v->get_int64());
    if (v->is_uint64())
        return QString::number(v->get_uint64());
    if (v->is_double()) {
        QString s = QString::number(v->get_double(), 'g', QLocale::FloatingPointShortest);
        // The shortest form of 1.0 is "1", so the decimals are put back to give "1.0"; 0.5 and
        // forms with an exponent stay as they are.
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    return QStringLiteral("0");
}

} // namespace

PaymentStart PaymentStart::from(const json::value &c)
{
    PaymentStart s;
    s.monthlyPayment = Json::amount(c, "monthly_payment");
    s.annualRate = Json::number(c, "annual_rate").value_or(45);
    s.remainingDebt = Json::amount(c, "remaining_debt");
    s.penaltyAmount = Json::amount(c, "penalty_amount");
    const double days = Json::amount(c, "overdue_days");
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    // 3.7 days become 3; NaN and infinity become 0.
    s.overdueDays = std::isfinite(days) ? int(std::trunc(std::clamp(days, -1e6, 1e6))) : 0;

    const json::value *next = nullptr;
    // The first entry not marked paid counts as the next instalment. Dates are not compared, so
    // the order of the list decides.
    if (const json::value *list = Json::get(c, "schedules"); list && list->is_array())
        for (const json::value &e : list->as_array())
            if (!Json::isTrue(e, "is_paid")) {
                next = &e;
                break;
            }
    if (next) {
        const QString due = Json::text(*next, "due_date");
        if (!due.isEmpty())
            s.nextDueDate = due;
    }
    // With no unpaid entry a null value takes its place, and the lookups below go on to their
    // computed values.
    const json::value none;
    const json::value &entry = next ? *next : none;
    // The schedule's own interest comes first, under either key. Otherwise it is one month's share
    // of the yearly rate on the debt: 1000 at 45 percent gives 1000 * 45 / 100 / 12 = 37.50.
    if (auto v = Json::number(entry, "interest_amount"))
        s.nextInterest = LoanMath::r2(*v);
    else if (auto w = Json::number(entry, "interest"))
        s.nextInterest = LoanMath::r2(*w);
    else
        s.nextInterest = LoanMath::r2(s.remainingDebt * s.annualRate / 100 / 12);
    // Must follow the interest, which the fallback subtracts: 204.77 monthly less 37.50 interest
    // leaves 167.27.
    if (auto p = Json::number(entry, "principal"))
        s.nextPrincipal = LoanMath::r2(*p);
    else
        s.nextPrincipal = LoanMath::r2(s.monthlyPayment - s.nextInterest);
    if (!(s.nextPrincipal > 0))
        s.nextPrincipal = 0; // a monthly payment below the interest leaves no principal part
    return s;
}

QString PaymentStart::proposedAmount(bool waive) const
{
    // A monthly payment of 100 with a fee of 5 gives "105.00", or "100.00" when waived.
    return QString::number(LoanMath::r2(monthlyPayment + (waive ? 0 : penaltyAmount)), 'f', 2);
}

PaymentAcceptState::PaymentAcceptState(QObject *parent) : ContractForm(parent) { }

void PaymentAcceptState::setContractId(const QVariant &id)
{
    m_contractId = id;
    setGivenId(Json::savedId(id));
}

void PaymentAcceptState::setQuick(bool quick)
{
    if (quick == m_quick)
        return;
    // The mode decides both the opening amount and the number of types, so the form is filled anew
    // and a typed amount is lost.
    m_quick = quick;
    fill();
}

void PaymentAcceptState::fill()
{
    m_start = PaymentStart::from(record());
    // A type picked on the page may lie beyond the sheet's shorter list; it falls back to the
    // first. All fields are set before the first signal, so no handler sees a half-filled form.
    if (m_type >= typeCount())
        m_type = 0;
    m_amount = openingAmount();
    Q_EMIT startChanged();
    Q_EMIT typeChanged();
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

QString PaymentAcceptState::amountFieldName() const
{
    return m_quick ? QStringLiteral("quickAmount") : QStringLiteral("amountField");
}

QString PaymentAcceptState::openingAmount() const
{
    if (m_quick)
        return QString::number(LoanMath::r2(m_start.monthlyPayment), 'f', 2);
    return m_start.proposedAmount(m_waive);
}

QString PaymentAcceptState::remainingDebtText() const { return money(m_start.remainingDebt); }
QString PaymentAcceptState::nextInterestText() const { return money(m_start.nextInterest); }
QString PaymentAcceptState::nextPrincipalText() const { return money(m_start.nextPrincipal); }
QString PaymentAcceptState::monthlyText() const { return money(m_start.monthlyPayment); }
QString PaymentAcceptState::overdueDaysText() const
{
    return QString::number(m_start.overdueDays) + QStringLiteral(" gün");
}
QString PaymentAcceptState::penaltyText() const { return money(m_start.penaltyAmount); }

QString PaymentAcceptState::lateKind() const
{
    // The last day of grace still counts as "bonus"; one day more is "late". lateText() and
    // lateRateText() draw the same line and must move with this one.
    if (m_start.overdueDays <= 0)
        return QStringLiteral("none");
    return m_start.overdueDays <= LoanMath::graceDays ? QStringLiteral("bonus") : QStringLiteral("late");
}

QString PaymentAcceptState::lateText() const
{
    const QString days = QString::number(m_start.overdueDays);
    const QString grace = QString::number(LoanMath::graceDays);
    if (m_start.overdueDays <= 0)
        return QStringLiteral("Gecikmə yoxdur");
    if (m_start.overdueDays <= LoanMath::graceDays)
        return days + QStringLiteral(" gün gecikmə — bonus müddətində (") + grace
            + QStringLiteral(" gün güzəşt). Dəbbə hesablanmır.");
    return days + QStringLiteral(" gün gecikmə — ") + grace + QStringLiteral(" gün bonus müddəti bitib.");
}

QString PaymentAcceptState::lateRateText() const
{
    if (m_start.overdueDays <= LoanMath::graceDays)
        return {};
    return rateText(Json::get(record(), "daily_penalty_rate")) + QStringLiteral("%/gün × ")
        + QString::number(m_start.overdueDays) + QStringLiteral(" gün");
}

QString PaymentAcceptState::scheduleNotice() const
{
    return QStringLiteral("Qrafikdəki aylıq ödəniş: ") + money(m_start.monthlyPayment)
        + QStringLiteral(". Məbləği dəyişib artıq ödəniş kimi qəbul edə bilərsiniz.");
}

QString PaymentAcceptState::lateNotice() const
{
    // Needs both late days and a fee, unlike showLateCard(), which is satisfied by either.
    if (!(m_start.overdueDays > 0) || !(m_start.penaltyAmount > 0))
        return {};
    return QStringLiteral("Gecikmə var — cərimə: ") + money(m_start.penaltyAmount);
}

// The sheet offers the first quickCount entries of the full list, so m_type means the same entry
// in both modes. Reordering PaymentType::all() changes what the sheet offers.
int PaymentAcceptState::typeCount() const { return m_quick ? PaymentType::quickCount : int(PaymentType::all().size()); }

QList<Choice> PaymentAcceptState::types() const
{
    QList<Choice> out;
    const QList<PaymentType> &all = PaymentType::all();
    for (int i = 0; i < typeCount(); ++i)
        out.append({all[i].key, all[i].label});
    return out;
}

void PaymentAcceptState::setTypeIndex(int index)
{
    // Also drops the -1 a drop-down reports when nothing is selected. typeKey() and send() index
    // the list with m_type unchecked and rely on this and on fill().
    if (index < 0 || index >= typeCount() || index == m_type)
        return;
    m_type = index;
    Q_EMIT typeChanged();
}

QString PaymentAcceptState::typeKey() const { return PaymentType::all()[m_type].key; }

void PaymentAcceptState::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    // The refusal check() gave goes by the same field name, so it is withdrawn as soon as the text
    // changes.
    clearRefusal(amountFieldName());
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

void PaymentAcceptState::setWaive(bool waive)
{
    if (waive == m_waive)
        return;
    // Set before openingAmount() runs, which reads it to leave the fee in or out.
    m_waive = waive;
    Q_EMIT waiveChanged();
    // Whatever was typed is replaced.
    m_amount = openingAmount();
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

PaymentSplit PaymentAcceptState::currentSplit() const
{
    // The preview of an unreadable amount spends nothing.
    const double typed = Readers::typed(m_amount).value_or(0);
    return distribute(typed, m_waive, m_start.nextInterest, m_start.penaltyAmount, m_start.remainingDebt);
}

PaymentSplitView PaymentAcceptState::split() const
{
    const PaymentSplit s = currentSplit();
    const double typed = Readers::typed(m_amount).value_or(0);
    // A waived fee shows as 0 in the label, while showPenalty below goes by the contract's own
    // fee, so the line stays visible.
    const double fee = m_waive ? 0 : m_start.penaltyAmount;
    PaymentSplitView v;
    v.typed = money(typed);
    v.interestLabel = QStringLiteral("Faizə (") + money(m_start.nextInterest) + QStringLiteral("-dən)");
    v.toInterest = money(s.toInterest);
    v.showPenalty = m_start.penaltyAmount > 0;
    v.penaltyLabel = QStringLiteral("Dəbbəyə (") + money(fee) + QStringLiteral("-dən)");
    v.toPenalty = money(s.toPenalty);
    v.toPrincipal = money(s.toPrincipal);
    v.showOverflow = s.overflow > 0;
    v.overflow = money(s.overflow);
    v.showInterestLeft = s.interestLeft > 0;
    v.interestLeft = money(s.interestLeft);
    v.showPenaltyLeft = s.penaltyLeft > 0;
    v.penaltyLeft = money(s.penaltyLeft);
    v.principalLeft = money(s.principalLeft);
    return v;
}

SendState::Checked PaymentAcceptState::check() const
{
    const std::optional<double> amount = Readers::typed(m_amount);
    // The negated comparison turns away NaN as well as 0 and negative amounts.
    if (!amount || !(*amount > 0))
        return Checked::refuse(amountFieldName(), QStringLiteral("Məbləğ daxil edin"));
    json::object body;
    body["type"] = typeKey().toStdString();
    body["amount"] = *amount;
    // The sheet takes no note and no waiver.
    if (m_quick)
        return body;
    body["notes"] = m_note.toStdString();
    // A ticked waiver is sent only when there is a fee to waive.
    if (m_waive && m_start.penaltyAmount > 0)
        body["waive_penalty"] = true;
    return body;
}

PaymentAcceptState::Outcome PaymentAcceptState::outcomeOf(const WriteResult &result, qint64 contractId, bool mayPrint)
{
    // A queued payment has no id from the server yet, so there is no receipt to point to.
    if (result.queued)
        return {result.message, std::nullopt, std::nullopt};
    Outcome o {QStringLiteral("Ödəniş qəbul edildi"), std::nullopt, std::nullopt};
    const json::object *payment = Envelope::record(result.answer);
    const std::optional<qint64> paymentId = payment ? Json::integer(*payment, "id") : std::nullopt;
    // File name and path are set together or not at all; send() tests only the path before it uses
    // both. Payment 34 gives "qebz-34.pdf".
    if (paymentId && mayPrint) {
        o.receiptFile = QStringLiteral("qebz-%1.pdf").arg(*paymentId);
        o.receiptPath = QStringLiteral("/contracts/") + Envelope::idText(contractId) + QStringLiteral("/payments/")
            + Envelope::idText(*paymentId) + QStringLiteral("/receipt");
    }
    return o;
}

void PaymentAcceptState::submit() { fireAndForget(send()); }

QCoro::Task<bool> PaymentAcceptState::send()
{
    const std::optional<qint64> contractId = id();
    if (busy() || !contractId)
        co_return false;
    Options options;
    options.success = QStringLiteral("Ödəniş qəbul edildi");
    // The receipt opens over the page while it is open, then the page
    // closes. The sheet has closed by then: its receipt opens over the
    // contract page under it, and goes with that page.
    QPointer<QObject> where = m_quick ? static_cast<QObject *>(opener()) : this;
    // The follow-up runs after the answer, when the form or its opener may be gone. Both are
    // therefore held as QPointer, and the id and the mode are copied. The coroutine reads these
    // captures from the closure, which has to live until its task ends.
    QPointer<PaymentAcceptState> self = this;
    const qint64 contract = *contractId;
    const bool sheet = m_quick;
    options.after = [where, self, contract, sheet](WriteResult result) -> QCoro::Task<> {
        // A page closed meanwhile gets neither receipt nor done(); the sheet goes on, since it is
        // expected to be closed by now.
        if (!sheet && (!self || !self->isOpen()))
            co_return;
        const Outcome outcome = outcomeOf(result, contract, Permissions::can(PermissionKey::documentsPrint));
        // For the sheet the receipt needs the opener to be still there, as it opens over that
        // page.
        if (outcome.receiptPath && (where || !sheet)) {
            // printOrDownloadPdf reports every outcome itself and never fails.
            const PdfLoader loader = serverPdf(*outcome.receiptPath);
            co_await printOrDownloadPdf(where, *outcome.receiptFile, QStringLiteral("Qəbz"), loader);
        }
        // Tested again because the page can be closed or destroyed while the receipt is being
        // handled.
        if (!sheet && self && self->isOpen())
            Q_EMIT self->done();
    };
    Checked checked = check();
    // Built before checked is moved into postChecked() below, since the amount is read from its
    // body.
    ChangeAbout about
        = aboutThis(PaymentType::all()[m_type].change, amountIn(checked, "amount"), ChangeAbout::Kind::TakesMoney);
    // Dated by its first press: a payment kept offline keeps its own moment.
    QCoro::Task<bool> sending
        = postChecked(QStringLiteral("/payments"), std::move(checked), std::move(options), std::move(about), true);
    co_return co_await std::move(sending);
}
