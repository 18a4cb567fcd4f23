#pragma once

#include "period_report.h"

// The other-income report, on the four presets it shares with the late-fee
// report, the period starting on the first day of this month.
class IncomeReportState : public PeriodReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The three totals cards: [{ caption, color, icon, value }].
    Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
    // The monthly bars: [{ month, share (0..1), amount }]; empty: no distribution card.
    Q_PROPERTY(QVariantList months READ months NOTIFY reportChanged)
    Q_PROPERTY(QVariantList columns READ columns CONSTANT)
    Q_PROPERTY(ReportLines *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList totals READ totals NOTIFY reportChanged)
    Q_PROPERTY(QColor barFrom READ barFrom CONSTANT)
    Q_PROPERTY(QColor barTo READ barTo CONSTANT)
    Q_PROPERTY(QColor trackColor READ trackColor CONSTANT)

public:
    explicit IncomeReportState(QObject *parent = nullptr);

    QVariantList cards() const { return m_cards; }
    QVariantList months() const { return m_months; }
    static QVariantList columns();
    ReportLines *rows() { return &m_rows; }
    QVariantList totals() const { return m_totals; }
    static QColor barFrom();
    static QColor barTo();
    static QColor trackColor();

    // `count` as the count card shows it: a JSON number cut toward zero, 0 otherwise.
    static qint64 countOf(const json::value &report);

protected:
    QString path() const override;
    void show(const json::value &report, const QString &request) override;

private:
    QVariantList m_cards, m_months, m_totals;
    ReportLines m_rows;
};
