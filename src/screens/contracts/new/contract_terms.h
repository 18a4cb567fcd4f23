#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "field_refusal.h"
#include "json_util.h"

// The loan terms of a contract form: the credit, term, rate, commission (in
// money or percent), appraiser fee, daily late-fee rate, grace months,
// currency and the amount really handed out, as the user types them.
//
// The credit and the amount handed out follow each other: whichever of the
// two fields the user last typed in drives the other (the focus passing
// through a field changes nothing), and a change of the commission or the
// fee re-applies the rule in that direction. Both forms start with the
// credit driving, so a stored or typed credit stays as it is until the user
// types in the credit or in the amount handed out; the edit form also
// re-applies at a mode switch (reapplyOnModeSwitch). While a percent
// commission is refused, nothing is worked out from it: the field that
// follows is emptied when the synchronisation wrote it, and keeps its text
// when the user typed it or it is stored; the caption names no commission.
class ContractTerms : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the form's state")
    Q_PROPERTY(QString credit READ credit WRITE setCredit NOTIFY changed)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY changed)
    Q_PROPERTY(QString rate READ rate WRITE setRate NOTIFY changed)
    Q_PROPERTY(QString commission READ commission WRITE setCommission NOTIFY changed)
    Q_PROPERTY(QString commissionType READ commissionType WRITE setCommissionType NOTIFY changed)
    Q_PROPERTY(QString appraiserFee READ appraiserFee WRITE setAppraiserFee NOTIFY changed)
    Q_PROPERTY(QString penalty READ penalty WRITE setPenalty NOTIFY changed)
    Q_PROPERTY(QString grace READ grace WRITE setGrace NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString real READ real WRITE setReal NOTIFY changed)
    Q_PROPERTY(bool realDriven READ realDriven NOTIFY changed)
    // What the view shows around the fields.
    Q_PROPERTY(QString commissionLabel READ commissionLabel NOTIFY changed)
    Q_PROPERTY(bool commissionInvalid READ commissionInvalid NOTIFY changed)
    // Under the commission field: why it is marked, or nothing.
    Q_PROPERTY(QString commissionMessage READ commissionMessage NOTIFY changed)
    Q_PROPERTY(bool realNotPositive READ realNotPositive NOTIFY changed)
    Q_PROPERTY(QString realCaption READ realCaption NOTIFY changed)
    // The currency drop-down: the currencies, and the entry shown.
    Q_PROPERTY(QList<Choice> currencyOptions READ currencyOptions CONSTANT)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY changed)

public:
    explicit ContractTerms(QObject *parent = nullptr);

    QString credit() const { return m_credit; }
    QString term() const { return m_term; }
    QString rate() const { return m_rate; }
    QString commission() const { return m_commission; }
    QString commissionType() const { return m_commissionType; }
    QString appraiserFee() const { return m_appraiserFee; }
    QString penalty() const { return m_penalty; }
    QString grace() const { return m_grace; }
    QString currency() const { return m_currency; }
    QString real() const { return m_real; }
    bool realDriven() const { return m_realDriven; }

    // Each setter is the change of one field as the user makes it; the
    // credit, the amount handed out, the commission and the fee run the
    // synchronisation, and typing the credit or the amount handed out makes
    // it the one that drives.
    void setCredit(const QString &text);
    void setTerm(const QString &text);
    void setRate(const QString &text);
    void setCommission(const QString &text);
    // "fixed" or "percent"; anything else is ignored.
    void setCommissionType(const QString &type);
    void setAppraiserFee(const QString &text);
    void setPenalty(const QString &text);
    void setGrace(const QString &text);
    // One of the currencies; an empty choice is "AZN".
    void setCurrency(const QString &currency);
    void setReal(const QString &text);

    // The terms of a stored contract, written as they stand: nothing is
    // synchronised until the user changes a field.
    struct Stored
    {
        QString credit, term, rate, real, commission, appraiserFee, penalty, grace;
    };
    void fillStored(const Stored &stored);

    // Which amount drives at first (the credit unless told).
    void setRealDriven(bool realDriven);
    bool reapplyOnModeSwitch() const { return m_reapplyOnModeSwitch; }
    void setReapplyOnModeSwitch(bool on) { m_reapplyOnModeSwitch = on; }
    // The words that open the caption while the amount handed out drives.
    void setDrivenCaptionLead(const QString &lead);

    QString commissionLabel() const;
    // A percent commission of 100 or more: nothing can be grossed up by it.
    bool commissionInvalid() const;
    QString commissionMessage() const;
    bool realNotPositive() const { return netDisbursed() <= 0; }
    // Empty while the commission is refused.
    QString realCaption() const;
    static QStringList currencies();
    // The currencies as drop-down entries, each its own text.
    static QList<Choice> currencyOptions();
    int currencyIndex() const { return int(currencies().indexOf(m_currency)); }
    Q_INVOKABLE void chooseCurrency(int index);

    // ---- the figures, as the preview and the request read them
    double creditAmount() const;
    double commissionAmount() const;
    double appraiserFeeAmount() const;
    // The amount handed out, 0 when negative.
    double netDisbursed() const;
    // The term for the preview: a whole number, 0 when not one.
    int previewTermMonths() const;
    // The rate: the typed one, 45 when blank.
    double annualRate() const;
    // The rate as sent: the typed number as a real, the whole number 45 when blank.
    json::value annualRateValue() const;
    double dailyPenaltyRate() const;
    // The term as sent; only meaningful once check() has passed.
    int termMonths() const;
    // The grace months as sent: a whole number, 0 when not one.
    qint64 graceMonths() const;

    // The longest term accepted.
    static constexpr int maxTermMonths = 600;
    // Why the terms cannot be sent, in the order checked, or none: a percent
    // commission of 100 or more, no credit above 0, a term outside 1..600, a
    // negative commission, fee or amount handed out; the refusal names the
    // field of the terms block it is about.
    std::optional<FieldRefusal> check() const;

Q_SIGNALS:
    // Any field, the direction or a text derived from them changed.
    void changed();

private:
    void syncRealFromCredit();
    void syncCreditFromReal();
    void reapplySync();
    void notify();
    // Writes a field as the synchronisation does, running its own listener.
    void writeReal(const QString &text);
    void writeCredit(const QString &text);

    QString m_credit;
    QString m_term = QStringLiteral("3");
    QString m_rate = QStringLiteral("45");
    QString m_commission = QStringLiteral("0");
    QString m_commissionType = QStringLiteral("fixed");
    QString m_appraiserFee = QStringLiteral("0");
    QString m_penalty = QStringLiteral("0.20");
    QString m_grace = QStringLiteral("0");
    QString m_currency = QStringLiteral("AZN");
    QString m_real;
    bool m_realDriven = false;
    // The field's text was written by the synchronisation (not typed, not stored).
    bool m_creditWorkedOut = false, m_realWorkedOut = false;
    bool m_syncing = false;
    bool m_reapplyOnModeSwitch = false;
    QString m_drivenCaptionLead;
};
