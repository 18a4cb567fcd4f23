#include "payment_accept_state.h"
#include "api.h"
#include "async.h"
#include "json_util.h"
#include "loan_calc.h"
#include "print_helper.h"
#include "readers.h"
#include "theme.h"
#include "permissions.h"

#include <QJSValue>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

struct TypeEntry
{
    const char *key;
    const char *label;
};
constexpr TypeEntry paymentTypes[] = {{"interest", "Aylıq ödəniş"}, {"partial", "Qismən"}, {"full", "Tam bağlama"},
    {"prolongation", "Uzatma"}, {"commission", "Komissiya"}};

double amountOf(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }

QString idText(qint64 id) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::number(id))); }

// A number as the server sent it: an integer without decimals, a real in its
// shortest form.
QString rateText(const json::value *v)
{
    if (!v || v->is_null())
        return QStringLiteral("0");
    if (v->is_int64())
        return QString::number(v->get_int64());
    if (v->is_uint64())
        return QString::number(v->get_uint64());
    if (v->is_double()) {
        QString s = QString::number(v->get_double(), 'g', QLocale::FloatingPointShortest);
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
    s.monthlyPayment = amountOf(c, "monthly_payment");
    s.annualRate = Json::number(c, "annual_rate").value_or(45);
    s.remainingDebt = amountOf(c, "remaining_debt");
    s.penaltyAmount = amountOf(c, "penalty_amount");
    const double days = amountOf(c, "overdue_days");
    s.overdueDays = std::isfinite(days) ? int(std::trunc(std::clamp(days, -1e6, 1e6))) : 0;

    const json::value *next = nullptr;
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
    const json::value none;
    const json::value &entry = next ? *next : none;
    if (auto v = Json::number(entry, "interest_amount"))
        s.nextInterest = LoanMath::r2(*v);
    else if (auto w = Json::number(entry, "interest"))
        s.nextInterest = LoanMath::r2(*w);
    else
        s.nextInterest = LoanMath::r2(s.remainingDebt * s.annualRate / 100 / 12);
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
    return QString::number(LoanMath::r2(monthlyPayment + (waive ? 0 : penaltyAmount)), 'f', 2);
}

PaymentAcceptState::PaymentAcceptState(QObject *parent) : SendState(parent) { }

void PaymentAcceptState::setContractData(const QVariant &data)
{
    // A record that went through QML arrives as a script value.
    m_contractData = data.metaType() == QMetaType::fromType<QJSValue>() ? data.value<QJSValue>().toVariant() : data;
    setContract(Json::fromVariant(m_contractData));
}

void PaymentAcceptState::setContract(const json::value &contract)
{
    m_contract = contract;
    m_start = PaymentStart::from(m_contract);
    m_amount = m_start.proposedAmount(m_waive);
    Q_EMIT startChanged();
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

void PaymentAcceptState::setContractId(const QVariant &id)
{
    m_contractId = id;
    Q_EMIT startChanged();
}

std::optional<qint64> PaymentAcceptState::id() const { return Json::savedId(m_contractId); }

QString PaymentAcceptState::subtitle() const
{
    QString name;
    if (const json::value *customer = Json::get(m_contract, "customer"))
        name = Json::text(*customer, "full_name");
    return Json::text(m_contract, "number") + QStringLiteral(" · ") + name;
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
    if (m_start.overdueDays <= 0)
        return QStringLiteral("none");
    return m_start.overdueDays <= 3 ? QStringLiteral("bonus") : QStringLiteral("late");
}

QString PaymentAcceptState::lateText() const
{
    const QString days = QString::number(m_start.overdueDays);
    if (m_start.overdueDays <= 0)
        return QStringLiteral("Gecikmə yoxdur");
    if (m_start.overdueDays <= 3)
        return days + QStringLiteral(" gün gecikmə — bonus müddətində (3 gün güzəşt). Dəbbə hesablanmır.");
    return days + QStringLiteral(" gün gecikmə — 3 gün bonus müddəti bitib.");
}

QString PaymentAcceptState::lateRateText() const
{
    if (m_start.overdueDays <= 3)
        return {};
    return rateText(Json::get(m_contract, "daily_penalty_rate")) + QStringLiteral("%/gün × ")
        + QString::number(m_start.overdueDays) + QStringLiteral(" gün");
}

QVariantList PaymentAcceptState::types()
{
    QVariantList out;
    for (const TypeEntry &t : paymentTypes)
        out.append(QVariantMap {{QStringLiteral("key"), QString::fromLatin1(t.key)},
            {QStringLiteral("label"), QString::fromUtf8(t.label)}});
    return out;
}

void PaymentAcceptState::setTypeIndex(int index)
{
    if (index < 0 || index >= int(std::size(paymentTypes)) || index == m_type)
        return;
    m_type = index;
    Q_EMIT typeChanged();
}

QString PaymentAcceptState::typeKey() const { return QString::fromLatin1(paymentTypes[m_type].key); }

void PaymentAcceptState::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

void PaymentAcceptState::setWaive(bool waive)
{
    if (waive == m_waive)
        return;
    m_waive = waive;
    Q_EMIT waiveChanged();
    // Whatever was typed is replaced.
    m_amount = m_start.proposedAmount(m_waive);
    Q_EMIT amountChanged();
    Q_EMIT splitChanged();
}

PaymentSplit PaymentAcceptState::currentSplit() const
{
    // The preview of an unreadable amount spends nothing.
    const double typed = Readers::typed(m_amount).value_or(0);
    return distribute(typed, m_waive, m_start.nextInterest, m_start.penaltyAmount, m_start.remainingDebt);
}

QVariantMap PaymentAcceptState::split() const
{
    const PaymentSplit s = currentSplit();
    const double typed = Readers::typed(m_amount).value_or(0);
    const double fee = m_waive ? 0 : m_start.penaltyAmount;
    return {
        {QStringLiteral("typed"), money(typed)},
        {QStringLiteral("interestLabel"),
            QStringLiteral("Faizə (") + money(m_start.nextInterest) + QStringLiteral("-dən)")},
        {QStringLiteral("toInterest"), money(s.toInterest)},
        {QStringLiteral("showPenalty"), m_start.penaltyAmount > 0},
        {QStringLiteral("penaltyLabel"), QStringLiteral("Dəbbəyə (") + money(fee) + QStringLiteral("-dən)")},
        {QStringLiteral("toPenalty"), money(s.toPenalty)},
        {QStringLiteral("toPrincipal"), money(s.toPrincipal)},
        {QStringLiteral("showOverflow"), s.overflow > 0},
        {QStringLiteral("overflow"), money(s.overflow)},
        {QStringLiteral("showInterestLeft"), s.interestLeft > 0},
        {QStringLiteral("interestLeft"), money(s.interestLeft)},
        {QStringLiteral("showPenaltyLeft"), s.penaltyLeft > 0},
        {QStringLiteral("penaltyLeft"), money(s.penaltyLeft)},
        {QStringLiteral("principalLeft"), money(s.principalLeft)},
    };
}

PaymentAcceptState::Checked PaymentAcceptState::check() const
{
    const std::optional<double> amount = Readers::typed(m_amount);
    if (!amount || !(*amount > 0))
        return {std::nullopt, QStringLiteral("Məbləğ daxil edin")};
    json::object body;
    body["type"] = typeKey().toStdString();
    body["amount"] = *amount;
    body["notes"] = m_note.toStdString();
    if (m_waive && m_start.penaltyAmount > 0)
        body["waive_penalty"] = true;
    return {std::move(body), {}};
}

PaymentAcceptState::Outcome PaymentAcceptState::outcomeOf(const WriteResult &result, qint64 contractId, bool mayPrint)
{
    if (result.queued)
        return {result.message, std::nullopt, std::nullopt};
    Outcome o {QStringLiteral("Ödəniş qəbul edildi"), std::nullopt, std::nullopt};
    const json::value *data = Json::get(result.answer, "data");
    const std::optional<qint64> paymentId = data ? Json::integer(*data, "id") : std::nullopt;
    if (paymentId && mayPrint) {
        o.receiptFile = QStringLiteral("qebz-%1.pdf").arg(*paymentId);
        o.receiptPath = QStringLiteral("/contracts/") + idText(contractId) + QStringLiteral("/payments/")
            + idText(*paymentId) + QStringLiteral("/receipt");
    }
    return o;
}

void PaymentAcceptState::submit(QQuickItem *context) { fireAndForget(send(context)); }

QCoro::Task<bool> PaymentAcceptState::send(QQuickItem *context)
{
    const std::optional<qint64> contractId = id();
    if (busy() || !contractId)
        co_return false;
    Checked checked = check();
    if (!checked.body) {
        toast(checked.refusal, true);
        co_return false;
    }
    const QString path = QStringLiteral("/contracts/") + idText(*contractId) + QStringLiteral("/payments");
    const json::object body = std::move(*checked.body);
    Request request = [path, body]() { return Api::post(path, body); };
    Options options;
    options.success = QStringLiteral("Ödəniş qəbul edildi");
    // The receipt opens on the page while it is open; then the page closes.
    QPointer<QQuickItem> where = context;
    QPointer<PaymentAcceptState> self = this;
    const qint64 contract = *contractId;
    options.after = [where, self, contract](WriteResult result) -> QCoro::Task<> {
        if (!self || !self->isOpen())
            co_return;
        const Outcome outcome = outcomeOf(result, contract, Permissions::can(QStringLiteral("documents.print")));
        if (outcome.receiptPath) {
            // printOrDownloadPdf reports every outcome itself and never fails.
            const PdfLoader loader = serverPdf(*outcome.receiptPath);
            co_await printOrDownloadPdf(where, *outcome.receiptFile, QStringLiteral("Qəbz"), loader);
        }
        if (self && self->isOpen())
            Q_EMIT self->done();
    };
    QCoro::Task<bool> sending = SendState::send(std::move(request), std::move(options));
    co_return co_await std::move(sending);
}
