/*
 * Works out the figures of the recalculation card and words them for display. compute() takes
 * today as an argument and returns a Figures value; update() stores it and raises changed, and the
 * text getters format only that stored copy.
 */
#include "edit_recalc.h"

#include "contract_terms.h"
#include "theme.h"

#include <QLocale>
#include <cmath>

QDate EditRecalc::nextDue(const QDate &firstPaymentDate, int paidCount)
{
    // Moved to day 1 before the months are added, so that no day has to be shortened: 2024-01-31
    // with one payment made gives 2024-02-01.
    const QDate first(firstPaymentDate.year(), firstPaymentDate.month(), 1);
    return first.addMonths(paidCount);
}

EditRecalc::Figures EditRecalc::compute(
    const ContractTerms &terms, const QDate &firstPaymentDate, int paidCount, const QDate &today)
{
    Figures f;
    f.loan = LoanMath::compute(terms.previewTermMonths(), terms.creditAmount(), terms.annualRate());
    f.refused = terms.commissionInvalid();
    f.nextDue = nextDue(firstPaymentDate, paidCount);
    // Counted in calendar days, so that a change of clocks moves nothing.
    const qint64 behind = f.nextDue.daysTo(today);
    // The cap keeps the value within int before the cast.
    f.lateDays = behind > 0 ? int(std::min<qint64>(behind, 1000000)) : 0;
    // Past the grace days the whole delay is charged, not just the excess: with three grace days,
    // 3 days late charge 0 and 4 days late charge 4.
    f.chargedDays = f.lateDays > LoanMath::graceDays ? f.lateDays : 0;
    f.penaltyRate = terms.dailyPenaltyRate();
    // The rate is a percentage per day, and the result is rounded to cents: a credit of 1234 at
    // 0.2 for 7 days gives 17.276, so 17.28.
    f.fee = std::round(terms.creditAmount() * f.penaltyRate / 100 * f.chargedDays * 100) / 100;
    return f;
}

QString EditRecalc::rateText(double rate)
{
    QString s = QString::number(rate, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent, such as 1e-05, is left alone, since ".0" after it would no longer
    // be a number.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

EditRecalc::EditRecalc(QObject *parent) : QObject(parent) { }

void EditRecalc::update(const Figures &figures)
{
    m_figures = figures;
    Q_EMIT changed();
}

// A refusal hides the loan figures only; the delay and fee texts do not look at it.
QString EditRecalc::monthlyText() const
{
    return m_figures.refused ? QStringLiteral("—") : money(m_figures.loan.monthlyPayment);
}
QString EditRecalc::totalText() const
{
    return m_figures.refused ? QStringLiteral("—") : money(m_figures.loan.totalPayment);
}
QString EditRecalc::effectiveText() const
{
    if (m_figures.refused)
        return QStringLiteral("—");
    return QString::number(m_figures.loan.effectiveRate, 'f', 2) + QStringLiteral("%");
}

QString EditRecalc::delayTitle() const
{
    QString s = QStringLiteral("Gecikmə: %1 gün").arg(m_figures.lateDays);
    if (withinBonus())
        s += QStringLiteral(" (bonus müddəti)");
    return s;
}

QString EditRecalc::delayDetail() const
{
    if (withinBonus())
        return QString::number(LoanMath::graceDays) + QStringLiteral(" gün güzəşt — dəbbə hesablanmır");
    return QStringLiteral("Dəbbə pulu: ") + money(m_figures.fee) + QStringLiteral(" (")
        + rateText(m_figures.penaltyRate) + QStringLiteral("%/gün × ") + QString::number(m_figures.chargedDays)
        + QStringLiteral(" gün)");
}

QString EditRecalc::nextDueText() const
{
    return QStringLiteral("Növbəti ödəniş tarixi: ") + m_figures.nextDue.toString(QStringLiteral("dd.MM.yyyy"));
}
