#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "send_state.h"

class ContractDetailState;

// The correction sheet of one payment while it is open: its amount and note,
// the check and the one PATCH, sent as SendState sends (the contract page
// shows the success even when the sheet was dismissed meanwhile, and follows
// the change by itself; a failure is reported only while the sheet is open).
class PaymentCorrectionForm : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    // The contract page that opened the sheet, and the payment's row index.
    Q_PROPERTY(ContractDetailState *detail READ detail WRITE setDetail NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)

public:
    explicit PaymentCorrectionForm(QObject *parent = nullptr);

    ContractDetailState *detail() const { return m_detail; }
    void setDetail(ContractDetailState *detail);
    int index() const { return m_index; }
    void setIndex(int index);
    QString subtitle() const { return m_subtitle; }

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

    QPointer<ContractDetailState> m_detail;
    int m_index = -1;
    QString m_subtitle, m_amount, m_note;
    std::optional<QString> m_path; // only for a payment with an integer id
};
