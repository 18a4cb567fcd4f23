#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"
#include "page_record.h"
#include "send_state.h"

// The correction sheet of one payment while it is open: its amount and note,
// the check and the one PATCH, sent as SendState sends (the contract page
// shows the success even when the sheet was dismissed meanwhile, and follows
// the change by itself; a failure is reported only while the sheet is open).
class PaymentCorrectionForm : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    // The contract as the page loaded it, and the payment of it.
    Q_PROPERTY(PageRecord contract READ contract WRITE setContract NOTIFY changed)
    Q_PROPERTY(PageRecord payment READ payment WRITE setPayment NOTIFY changed)
    // The contract page that opened the sheet: its toast and reload follow
    // the correction.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)

public:
    explicit PaymentCorrectionForm(QObject *parent = nullptr);

    PageRecord contract() const { return m_contract; }
    void setContract(const PageRecord &contract);
    PageRecord payment() const { return m_payment; }
    void setPayment(const PageRecord &payment);
    void setOpener(LoadState *opener);
    QString subtitle() const { return m_subtitle; }
    // Where the PATCH goes: the payment of the contract's saved id, when the
    // payment's id is a JSON integer.
    std::optional<QString> path() const { return m_path; }

    // The amount as typed, read as every amount field reads it.
    static std::optional<double> readAmount(const QString &text);

    // The body "Yadda saxla" sends, or the refusal of the amount.
    Checked check() const;

    // "Yadda saxla": checks, sends, and on success says saved().
    Q_INVOKABLE void submit();
    // Answers whether the correction was taken.
    QCoro::Task<bool> send();

Q_SIGNALS:
    void changed();
    // The correction was recorded: the sheet closes (closeRequested).
    void saved();

private:
    void fill();

    PageRecord m_contract, m_payment;
    QString m_subtitle, m_amount, m_note;
    std::optional<QString> m_path; // only for a payment with an integer id
};
