#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"
#include "lifecycle_forms.h"
#include "payment_split.h"
#include "send_state.h"

class QQuickItem;

// What the acceptance page starts from, read once from the contract record.
struct PaymentStart
{
    double monthlyPayment = 0;
    double annualRate = 45;
    double remainingDebt = 0;
    double penaltyAmount = 0;
    int overdueDays = 0;
    QString nextDueDate = QStringLiteral("—");
    double nextInterest = 0;  // in cents
    double nextPrincipal = 0; // in cents, never below 0

    static PaymentStart from(const json::value &contract);
    // The amount the field opens with: monthly payment plus the late fee
    // (none when waived), in cents, with two decimals after a point.
    QString proposedAmount(bool waive) const;
};

// The payment of a contract, one form for both ways to it: the acceptance
// page (the plan of the next instalment, the live split of the typed amount,
// the waiver, every payment type and the note) and the contract page's quick
// payment sheet (`quick`: the monthly and the partial payment, the amount
// without the late fee, the schedule's and the late fee's notices). One
// request records the payment, sent as SendState sends, and the receipt is
// offered to a user who may print. The page stays busy through the receipt
// and closes on done(); the sheet closes on closeRequested.
class PaymentAcceptState : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    // Set once by the page that opens this one (the sheet is given `detail`).
    Q_PROPERTY(QVariant contractData READ contractData WRITE setContractData NOTIFY startChanged)
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY startChanged)
    // The contract page, whose toast follows the payment.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY startChanged)
    // The quick payment sheet's form.
    Q_PROPERTY(bool quick READ quick WRITE setQuick NOTIFY startChanged)

    // The plan column.
    Q_PROPERTY(QString nextDueDate READ nextDueDate NOTIFY startChanged)
    Q_PROPERTY(QString remainingDebtText READ remainingDebtText NOTIFY startChanged)
    Q_PROPERTY(QString nextInterestText READ nextInterestText NOTIFY startChanged)
    Q_PROPERTY(QString nextPrincipalText READ nextPrincipalText NOTIFY startChanged)
    Q_PROPERTY(QString monthlyText READ monthlyText NOTIFY startChanged)
    // The late-fee card and the status box.
    Q_PROPERTY(bool showLateCard READ showLateCard NOTIFY startChanged)
    Q_PROPERTY(QString overdueDaysText READ overdueDaysText NOTIFY startChanged)
    Q_PROPERTY(QString penaltyText READ penaltyText NOTIFY startChanged)
    Q_PROPERTY(bool hasPenalty READ hasPenalty NOTIFY startChanged)
    // "none", "bonus" or "late"
    Q_PROPERTY(QString lateKind READ lateKind NOTIFY startChanged)
    Q_PROPERTY(QString lateText READ lateText NOTIFY startChanged)
    Q_PROPERTY(QString lateRateText READ lateRateText NOTIFY startChanged)
    // The sheet's notices: the schedule's monthly payment, and the late fee
    // (empty when there is none to show).
    Q_PROPERTY(QString scheduleNotice READ scheduleNotice NOTIFY startChanged)
    Q_PROPERTY(QString lateNotice READ lateNotice NOTIFY startChanged)

    // The fields. The types offered: [{ value, text }] of the drop-down.
    Q_PROPERTY(QVariantList types READ types NOTIFY startChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(bool waive READ waive WRITE setWaive NOTIFY waiveChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY noteChanged)

    // The live split of what the amount field holds:
    // { typed, interestLabel, toInterest, showPenalty, penaltyLabel, toPenalty,
    //   toPrincipal, showOverflow, overflow, showInterestLeft, interestLeft,
    //   showPenaltyLeft, penaltyLeft, principalLeft }
    Q_PROPERTY(QVariantMap split READ split NOTIFY splitChanged)

public:
    explicit PaymentAcceptState(QObject *parent = nullptr);

    QVariant contractData() const { return m_contractData; }
    void setContractData(const QVariant &data);
    // The same from C++ (tests), keeping the record's numbers as they are.
    void setContract(const json::value &contract);
    QVariant contractId() const { return m_contractId; }
    void setContractId(const QVariant &id);
    std::optional<qint64> id() const { return recordId(); }
    bool quick() const { return m_quick; }
    void setQuick(bool quick);

    const PaymentStart &start() const { return m_start; }
    QString nextDueDate() const { return m_start.nextDueDate; }
    QString remainingDebtText() const;
    QString nextInterestText() const;
    QString nextPrincipalText() const;
    QString monthlyText() const;
    bool showLateCard() const { return m_start.overdueDays > 0 || m_start.penaltyAmount > 0; }
    QString overdueDaysText() const;
    QString penaltyText() const;
    bool hasPenalty() const { return m_start.penaltyAmount > 0; }
    QString lateKind() const;
    QString lateText() const;
    QString lateRateText() const;
    QString scheduleNotice() const;
    QString lateNotice() const;

    QVariantList types() const;
    int typeIndex() const { return m_type; }
    void setTypeIndex(int index);
    QString typeKey() const;
    QString amount() const { return m_amount; }
    void setAmount(const QString &text);
    bool waive() const { return m_waive; }
    // Ticking or unticking the waiver rewrites the amount field.
    void setWaive(bool waive);

    PaymentSplit currentSplit() const;
    QVariantMap split() const;

    // The two columns stand side by side from this window width on.
    static constexpr int sideBySideWidth = 900;
    Q_INVOKABLE static bool sideBySide(qreal width) { return width >= sideBySideWidth; }

    // The body "Qəbul et" sends, or the refusal of the amount when it does
    // not read or is not above 0.
    Checked check() const;

    // What the form offers after the answer: the marker's message for a
    // payment kept offline (and no receipt), else "Ödəniş qəbul edildi" and,
    // for a user who may print and a payment id that is a JSON integer, the
    // receipt's file name and path.
    struct Outcome
    {
        QString message;
        std::optional<QString> receiptFile, receiptPath;
    };
    static Outcome outcomeOf(const WriteResult &result, qint64 contractId, bool mayPrint);

    // "Qəbul et": checks, sends, offers the receipt where `context` is (the
    // page, or the contract page under the sheet), then the page says done().
    Q_INVOKABLE void submit(QQuickItem *context);
    // Answers whether the payment was taken.
    QCoro::Task<bool> send(QQuickItem *context);

Q_SIGNALS:
    void startChanged();
    void typeChanged();
    void amountChanged();
    void waiveChanged();
    void noteChanged();
    void splitChanged();
    // The page's payment was recorded and its receipt flow ended, while the
    // page is open: the page closes.
    void done();

protected:
    void fill() override;

private:
    // The amount the field opens with: the sheet's monthly payment, the
    // page's with the late fee (none when waived).
    QString openingAmount() const;
    int typeCount() const;
    // The objectName of the amount field: the sheet's or the page's.
    QString amountFieldName() const;

    QVariant m_contractData;
    QVariant m_contractId;
    PaymentStart m_start;
    bool m_quick = false;
    int m_type = 0;
    QString m_amount;
    bool m_waive = false;
    QString m_note;
};
