#include "payment_correction.h"
#include "api.h"
#include "async.h"
#include "contract_detail_state.h"
#include "readers.h"
#include "theme.h"

PaymentCorrectionForm::PaymentCorrectionForm(QObject *parent) : SendState(parent)
{
    connect(this, &SendState::closeRequested, this, &PaymentCorrectionForm::saved);
}

void PaymentCorrectionForm::setDetail(ContractDetailState *detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    setOpener(detail);
    fill();
}

void PaymentCorrectionForm::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    fill();
}

void PaymentCorrectionForm::fill()
{
    const json::value *p = m_detail ? m_detail->paymentAt(m_index) : nullptr;
    if (!p) {
        m_subtitle.clear();
        m_amount.clear();
        m_note.clear();
        m_path.reset();
    } else {
        m_subtitle = ContractDetailState::paymentTypeLabel(*p) + QStringLiteral(" · ") + m_detail->number();
        // The amount as it came from the server: 150, 150.5, 150.0.
        m_amount = ContractDetailState::asSent(Json::get(*p, "amount"));
        m_note = Json::text(*p, "notes");
        m_path = m_detail->paymentPath(m_index);
    }
    Q_EMIT changed();
}

std::optional<double> PaymentCorrectionForm::readAmount(const QString &text) { return Readers::typed(text); }

SendState::Checked PaymentCorrectionForm::check() const
{
    const std::optional<double> amount = readAmount(m_amount);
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
    change.about = ContractDetailState::changeAbout(m_detail ? m_detail->record() : json::value(),
        QStringLiteral("Ödənişin düzəlişi"), checked.body ? Json::number(*checked.body, "amount") : std::nullopt);
    // The amount of a payment changes: a queued correction says so.
    QCoro::Task<bool> sending = sendChecked(std::move(checked), std::move(change), std::move(options));
    co_return co_await std::move(sending);
}
