#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"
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

// The payment acceptance page: the plan of the next instalment, the live
// split of the typed amount, the waiver, the payment type, the note and the
// one request that records the payment, sent as SendState sends. The page
// stays busy through the receipt and closes on done().
class PaymentAcceptState : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    // Set once by the page that opens this one.
    Q_PROPERTY(QVariant contractData READ contractData WRITE setContractData NOTIFY startChanged)
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY startChanged)
    // The contract page, whose toast and reload follow the payment.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY startChanged)

    Q_PROPERTY(QString subtitle READ subtitle NOTIFY startChanged)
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

    // The fields.
    Q_PROPERTY(QVariantList types READ types CONSTANT)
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
    std::optional<qint64> id() const;

    const PaymentStart &start() const { return m_start; }
    QString subtitle() const;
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

    static QVariantList types();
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

    // The body "Qəbul et" sends, or the refusal's text when the amount does
    // not read or is not above 0.
    struct Checked
    {
        std::optional<json::object> body;
        QString refusal;
    };
    Checked check() const;

    // What the page offers after the answer: the marker's message for a
    // payment kept offline (and no receipt), else "Ödəniş qəbul edildi" and,
    // for a user who may print and a payment id that is a JSON integer, the
    // receipt's file name and path.
    struct Outcome
    {
        QString message;
        std::optional<QString> receiptFile, receiptPath;
    };
    static Outcome outcomeOf(const WriteResult &result, qint64 contractId, bool mayPrint);

    // "Qəbul et": checks, sends, offers the receipt, then says done().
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
    // The payment was recorded and its receipt flow ended, while the page
    // is open: the page closes.
    void done();

private:
    QVariant m_contractData;
    QVariant m_contractId;
    json::value m_contract;
    PaymentStart m_start;
    int m_type = 0;
    QString m_amount;
    bool m_waive = false;
    QString m_note;
};
