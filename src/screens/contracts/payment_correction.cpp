/*
 * Corrects one payment that the sheet finds by its index in a ContractDetailState. Changing the
 * detail or the index refills the fields and the path; submit() checks the amount and starts
 * send(), which patches the payment. The sheet and the contract page can each go away during the
 * request, so send() follows both separately: the sheet gets busy, saved() and the failure, the
 * page gets the success toast and the reload.
 */
#include "payment_correction.h"
#include "api.h"
#include "async.h"
#include "contract_detail_state.h"
#include "errors.h"
#include "readers.h"
#include "theme.h"

void PaymentCorrectionForm::setDetail(ContractDetailState *detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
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
    // No detail, or no payment at that index, empties the fields and the path, and submit() then
    // does nothing.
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

std::optional<double> PaymentCorrectionForm::readAmount(const QString &text)
{
    // This sheet takes a point only: a comma does not read.
    if (text.contains(QLatin1Char(',')))
        return std::nullopt;
    return Readers::typed(text);
}

PaymentCorrectionForm::Checked PaymentCorrectionForm::check() const
{
    const std::optional<double> amount = readAmount(m_amount);
    // The negated comparison refuses NaN too, besides 0 and negative amounts.
    if (!amount || !(*amount > 0))
        return {std::nullopt, QStringLiteral("Düzgün məbləğ daxil edin")};
    json::object body;
    body["amount"] = *amount;
    body["notes"] = m_note.trimmed().toStdString();
    return {std::move(body), {}};
}

void PaymentCorrectionForm::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PaymentCorrectionForm::submit()
{
    if (m_busy || !m_path)
        return;
    Checked checked = check();
    if (!checked.body) {
        toast(checked.refusal, true);
        return;
    }
    fireAndForget(send(std::move(*checked.body)));
}

QCoro::Task<> PaymentCorrectionForm::send(json::object body)
{
    if (!m_path)
        co_return;
    // The path and the page pointer are copied before the request because the form's members may
    // not be read after it until alive has been tested.
    const QString path = *m_path;
    QPointer<ContractDetailState> detail = m_detail;
    setBusy(true);
    Alive alive(this);
    QString failure;
    bool failed = false;
    try {
        // Offline the correction is queued and answered with the marker: the
        // usual success.
        co_await Api::patch(path, std::move(body));
    } catch (...) {
        // The text is taken inside the handler, while the exception it describes is still the
        // current one.
        failed = true;
        failure = currentErrorText();
    }
    if (failed) {
        // Reported only while the sheet is open.
        if (alive) {
            setBusy(false);
            toast(failure, true);
        }
        co_return;
    }
    if (alive)
        Q_EMIT saved();
    // Tested apart from alive: with the sheet dismissed but the page still there, the success is
    // shown and the payments are reloaded.
    if (detail) {
        toast(QStringLiteral("Ödəniş yeniləndi"));
        detail->reload();
    }
}
