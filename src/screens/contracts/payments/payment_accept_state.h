#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "json_util.h"
#include "load_state.h"
#include "lifecycle_forms.h"
#include "payment_split.h"
#include "send_state.h"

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

// The live split of what the amount field holds, in the texts the page shows.
struct PaymentSplitView
{
    Q_GADGET
    QML_VALUE_TYPE(paymentSplitView)
    Q_PROPERTY(QString typed MEMBER typed)
    Q_PROPERTY(QString interestLabel MEMBER interestLabel)
    Q_PROPERTY(QString toInterest MEMBER toInterest)
    Q_PROPERTY(bool showPenalty MEMBER showPenalty)
    Q_PROPERTY(QString penaltyLabel MEMBER penaltyLabel)
    Q_PROPERTY(QString toPenalty MEMBER toPenalty)
    Q_PROPERTY(QString toPrincipal MEMBER toPrincipal)
    Q_PROPERTY(bool showOverflow MEMBER showOverflow)
    Q_PROPERTY(QString overflow MEMBER overflow)
    Q_PROPERTY(bool showInterestLeft MEMBER showInterestLeft)
    Q_PROPERTY(QString interestLeft MEMBER interestLeft)
    Q_PROPERTY(bool showPenaltyLeft MEMBER showPenaltyLeft)
    Q_PROPERTY(QString penaltyLeft MEMBER penaltyLeft)
    Q_PROPERTY(QString principalLeft MEMBER principalLeft)

public:
    // The amount as read (0 for one that does not read).
    QString typed;
    // "Faizə (<the next instalment's interest>-dən)" and what goes to it.
    QString interestLabel;
    QString toInterest;
    // The contract has a late fee: its line is shown.
    bool showPenalty = false;
    // "Dəbbəyə (<the fee, none when waived>-dən)" and what goes to it.
    QString penaltyLabel;
    QString toPenalty;
    QString toPrincipal;
    // What is paid beyond the whole debt.
    bool showOverflow = false;
    QString overflow;
    // What stays owed of the interest, of the fee and of the principal.
    bool showInterestLeft = false;
    QString interestLeft;
    bool showPenaltyLeft = false;
    QString penaltyLeft;
    QString principalLeft;

    bool operator==(const PaymentSplitView &other) const = default;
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
    // Set once by the page that opens this one, with the record (`contract`)
    // and the contract page (`opener`, whose toast follows the payment); the
    // sheet is given no id apart.
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY startChanged)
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

    // The fields. The types offered by the drop-down.
    Q_PROPERTY(QList<Choice> types READ types NOTIFY startChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(bool waive READ waive WRITE setWaive NOTIFY waiveChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY noteChanged)

    // The live split of what the amount field holds.
    Q_PROPERTY(PaymentSplitView split READ split NOTIFY splitChanged)

public:
    explicit PaymentAcceptState(QObject *parent = nullptr);

    using ContractForm::setContract;
    // The record from C++ (tests).
    void setContract(const json::value &contract) { setContract(PageRecord(contract)); }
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

    QList<Choice> types() const;
    int typeIndex() const { return m_type; }
    void setTypeIndex(int index);
    QString typeKey() const;
    QString amount() const { return m_amount; }
    void setAmount(const QString &text);
    bool waive() const { return m_waive; }
    // Ticking or unticking the waiver rewrites the amount field.
    void setWaive(bool waive);

    PaymentSplit currentSplit() const;
    PaymentSplitView split() const;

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

    // "Qəbul et": checks, sends, offers the receipt (over the page, or over
    // the contract page under the sheet, which has closed by then), then the
    // page says done().
    Q_INVOKABLE void submit();
    // Answers whether the payment was taken.
    QCoro::Task<bool> send();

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

    QVariant m_contractId;
    PaymentStart m_start;
    bool m_quick = false;
    int m_type = 0;
    QString m_amount;
    bool m_waive = false;
    QString m_note;
};
