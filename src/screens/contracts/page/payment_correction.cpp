/*
 * Fills the correction sheet from a contract and payment record, checks the typed amount and hands
 * one PATCH to SendState. Setting either record runs fill() again, so they may arrive in either
 * order, but a refill replaces whatever was typed. send() builds on what fill() left: without
 * m_path nothing goes out.
 */
#include "payment_correction.h"
#include "api.h"
#include "async.h"
#include "contract_detail_state.h"
#include "readers.h"
#include "theme.h"

PaymentCorrectionForm::PaymentCorrectionForm(QObject *parent) : SendState(parent)
{
    // saved() has no other source here: it follows the close that SendState asks for.
    connect(this, &SendState::closeRequested, this, &PaymentCorrectionForm::saved);
}

void PaymentCorrectionForm::setContract(const PageRecord &contract)
{
    if (contract == m_contract)
        return;
    m_contract = contract;
    fill();
}

void PaymentCorrectionForm::setPayment(const PageRecord &payment)
{
    if (payment == m_payment)
        return;
    m_payment = payment;
    fill();
}

void PaymentCorrectionForm::setOpener(LoadState *opener)
{
    if (opener == SendState::opener())
        return;
    SendState::setOpener(opener);
    Q_EMIT changed();
}

void PaymentCorrectionForm::fill()
{
    // Without a payment the fields and the path are emptied together, so no path of an earlier
    // payment remains to send to.
    const json::value *p = m_payment.valid() ? &m_payment.value() : nullptr;
    if (!p) {
        m_subtitle.clear();
        m_amount.clear();
        m_note.clear();
        m_path.reset();
    } else {
        m_subtitle = ContractDetailState::paymentTypeLabel(*p) + QStringLiteral(" · ")
            + Json::text(m_contract.value(), "number");
        // The amount as it came from the server: 150, 150.5, 150.0.
        m_amount = ContractDetailState::asSent(Json::get(*p, "amount"));
        m_note = Json::text(*p, "notes");
        m_path = ContractDetailState::paymentPathOf(m_contract.savedId(), *p);
    }
    Q_EMIT changed();
}

std::optional<double> PaymentCorrectionForm::readAmount(const QString &text) { return Readers::typed(text); }

SendState::Checked PaymentCorrectionForm::check() const
{
    const std::optional<double> amount = readAmount(m_amount);
    // Written as a negated comparison so that NaN is refused along with 0 and negative amounts.
    if (!amount || !(*amount > 0))
        return Checked::refuse(QStringLiteral("correctionAmount"), QStringLiteral("Düzgün məbləğ daxil edin"));
    json::object body;
    body["amount"] = *amount;
    body["notes"] = m_note.trimmed().toStdString();
    return body;
}

void PaymentCorrectionForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> PaymentCorrectionForm::send()
{
    if (busy() || !m_path)
        co_return false;
    Options options;
    options.success = QStringLiteral("Ödəniş yeniləndi");
    Checked checked = check();
    Change change {QStringLiteral("PATCH"), *m_path};
    // The amount is read out of checked here because checked is moved away below. A refused check
    // has no body, so the change then carries no amount, and the refusal itself still travels on
    // to sendChecked().
    change.about = ContractDetailState::changeAbout(m_contract.value(),
        QStringLiteral("Ödənişin düzəlişi"), checked.body ? Json::number(*checked.body, "amount") : std::nullopt);
    // The amount of a payment changes: a queued correction says so.
    QCoro::Task<bool> sending = sendChecked(std::move(checked), std::move(change), std::move(options));
    co_return co_await std::move(sending);
}
