#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "loan_calc.h"

class ContractTerms;

// The card "Yenidən hesablama" of the contract edit form: the instalment,
// the total and the effective rate recomputed from the typed credit, term and
// rate, and, when the next instalment lies behind today, its days of delay
// with the late fee they bring (no fee for a delay of up to three days). It
// informs only; the server keeps its own schedule and fees.
class EditRecalc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the edit form's state")
    Q_PROPERTY(QString monthlyText READ monthlyText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString effectiveText READ effectiveText NOTIFY changed)
    // The delay box: shown for a delay of a day or more, amber within the
    // bonus days, red once a fee is charged.
    Q_PROPERTY(bool late READ late NOTIFY changed)
    Q_PROPERTY(bool withinBonus READ withinBonus NOTIFY changed)
    Q_PROPERTY(QString delayTitle READ delayTitle NOTIFY changed)
    Q_PROPERTY(QString delayDetail READ delayDetail NOTIFY changed)
    Q_PROPERTY(QString nextDueText READ nextDueText NOTIFY changed)

public:
    struct Figures
    {
        LoanResult loan;
        QDate nextDue;
        int lateDays = 0;
        int chargedDays = 0;
        double penaltyRate = 0;
        double fee = 0;
        // A percent commission is refused: the terms make no contract, and
        // the instalment, the total and the rate read "—".
        bool refused = false;
    };

    // The instalment taken to be due next: the first day of the month that
    // lies `paidCount` months after the month of the first payment date.
    static QDate nextDue(const QDate &firstPaymentDate, int paidCount);
    static Figures compute(
        const ContractTerms &terms, const QDate &firstPaymentDate, int paidCount, const QDate &today);
    // A rate as the real number it is, with at least one decimal (0.2, 1.0).
    static QString rateText(double rate);

    explicit EditRecalc(QObject *parent = nullptr);

    void update(const Figures &figures);
    const Figures &figures() const { return m_figures; }

    QString monthlyText() const;
    QString totalText() const;
    QString effectiveText() const;
    bool late() const { return m_figures.lateDays > 0; }
    bool withinBonus() const { return late() && m_figures.chargedDays == 0; }
    QString delayTitle() const;
    QString delayDetail() const;
    QString nextDueText() const;

Q_SIGNALS:
    void changed();

private:
    Figures m_figures;
};
