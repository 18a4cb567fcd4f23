#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "loan_calc.h"

// One figure tile of the calculator's result.
struct CalculatorTile
{
    Q_GADGET
    QML_VALUE_TYPE(calculatorTile)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString label; // "Aylıq ödəniş"
    QString value; // "1250.00 ₼", "12.50%"
    QColor color;  // the value's colour

    bool operator==(const CalculatorTile &other) const = default;
};

// A row of the result's tiles, two of them side by side.
struct CalculatorTileRow
{
    Q_GADGET
    QML_VALUE_TYPE(calculatorTileRow)
    Q_PROPERTY(QList<CalculatorTile> tiles MEMBER tiles)

public:
    QList<CalculatorTile> tiles; // from left to right

    bool operator==(const CalculatorTileRow &other) const = default;
};

// One instalment of the calculator's schedule, as the table shows it.
struct CalculatorScheduleRow
{
    Q_GADGET
    QML_VALUE_TYPE(calculatorScheduleRow)
    Q_PROPERTY(QString n MEMBER n)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString payment MEMBER payment)
    Q_PROPERTY(QString principal MEMBER principal)
    Q_PROPERTY(QString interest MEMBER interest)
    Q_PROPERTY(QString balance MEMBER balance)
    Q_PROPERTY(bool settled MEMBER settled)

public:
    QString n;       // the instalment's number
    QString date;    // its due date, day.month.year
    QString payment; // the amounts with two decimals and a point
    QString principal;
    QString interest;
    QString balance;      // what is owed after it
    bool settled = false; // nothing is owed after it

    bool operator==(const CalculatorScheduleRow &other) const = default;
};

// The loan calculator: eight typed fields, the commission in money or in
// percent, and what LoanMath computes from them. The credit and the amount
// handed out follow each other: while the real-amount field has the focus
// the credit follows it, otherwise it follows the credit. Nothing is sent or
// stored.
class CalculatorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString credit READ credit WRITE setCredit NOTIFY changed)
    Q_PROPERTY(QString rate READ rate WRITE setRate NOTIFY changed)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY changed)
    Q_PROPERTY(QString commission READ commission WRITE setCommission NOTIFY changed)
    Q_PROPERTY(QString appraiserFee READ appraiserFee WRITE setAppraiserFee NOTIFY changed)
    Q_PROPERTY(QString real READ real WRITE setReal NOTIFY changed)
    Q_PROPERTY(QString weight READ weight WRITE setWeight NOTIFY changed)
    Q_PROPERTY(QString pricePerGram READ pricePerGram WRITE setPricePerGram NOTIFY changed)
    // The view tells whether the real-amount field has the keyboard focus.
    Q_PROPERTY(bool realFocused READ realFocused WRITE setRealFocused NOTIFY changed)
    Q_PROPERTY(bool percentMode READ percentMode NOTIFY changed)
    // A percent commission of 100 or more: the field is marked.
    Q_PROPERTY(bool commissionInvalid READ commissionInvalid NOTIFY changed)
    Q_PROPERTY(bool scheduleShown READ scheduleShown NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    // The result's tiles, two to a row; none without a result.
    Q_PROPERTY(QList<CalculatorTileRow> kpiRows READ kpiRows NOTIFY changed)
    Q_PROPERTY(QString scheduleTitle READ scheduleTitle NOTIFY changed)
    Q_PROPERTY(QList<CalculatorScheduleRow> scheduleRows READ scheduleRows NOTIFY changed)

public:
    explicit CalculatorState(QObject *parent = nullptr);

    QString credit() const { return m_credit; }
    QString rate() const { return m_rate; }
    QString term() const { return m_term; }
    QString commission() const { return m_commission; }
    QString appraiserFee() const { return m_fee; }
    QString real() const { return m_real; }
    QString weight() const { return m_weight; }
    QString pricePerGram() const { return m_price; }
    // What the user typed or pasted, each through the field's filter; the
    // credit and the real amount move the other, the rest recompute.
    void setCredit(const QString &text);
    void setRate(const QString &text);
    void setTerm(const QString &text);
    void setCommission(const QString &text);
    void setAppraiserFee(const QString &text);
    void setReal(const QString &text);
    void setWeight(const QString &text);
    void setPricePerGram(const QString &text);

    bool realFocused() const { return m_realFocused; }
    void setRealFocused(bool focused);
    bool percentMode() const { return m_percent; }
    bool commissionInvalid() const;
    bool scheduleShown() const { return m_scheduleShown; }
    bool hasResult() const { return !m_result.isEmpty(); }
    const LoanResult &result() const { return m_result; }

    QList<CalculatorTileRow> kpiRows() const;
    QString scheduleTitle() const;
    QList<CalculatorScheduleRow> scheduleRows() const;

    // The "%" chip: percent mode, then as if a parameter changed.
    Q_INVOKABLE void choosePercent();
    // The "₼" chip: money mode; the tiles follow, the real-amount field waits
    // for the next change of a field.
    Q_INVOKABLE void chooseMoney();
    Q_INVOKABLE void toggleSchedule();
    // "Təmizlə": every field empty, money mode, the schedule folded, no result.
    Q_INVOKABLE void clear();

    // Only the ASCII digits, the point and the comma of a text (a comma
    // reads as a decimal point).
    static QString digitsAndSeparators(const QString &text);

    // The figures of the fields, read as every typed number is: an
    // unreadable or empty number counts as 0, and a term that is not written
    // in digits alone as 0. With a percent commission of 100 or more the
    // amount handed out is 0, never below.
    double creditNumber() const;
    int termNumber() const;
    double commissionAmount() const;
    double netDisbursed() const;
    double pledgeValue() const;

Q_SIGNALS:
    void changed();

private:
    void store(QString &field, const QString &text);
    void onCreditChanged();
    void onParamChanged();
    void onRealChanged();
    void syncReal();
    void recalc();

    QString m_credit, m_rate, m_term, m_commission, m_fee, m_real, m_weight, m_price;
    bool m_realFocused = false;
    bool m_percent = false;
    bool m_scheduleShown = false;
    LoanResult m_result;
};
