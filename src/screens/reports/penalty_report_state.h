#pragma once

#include "period_report.h"

// The late-fee report, on the four presets of the other-income report.
class PenaltyReportState : public PeriodReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The five totals cards.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
    Q_PROPERTY(QVariantList columns READ columns CONSTANT)
    Q_PROPERTY(ReportLines *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList totals READ totals NOTIFY reportChanged)
    Q_PROPERTY(QColor emptyColor READ emptyColor CONSTANT)

public:
    explicit PenaltyReportState(QObject *parent = nullptr);

    QVariantList cards() const { return m_cards; }
    static QVariantList columns();
    ReportLines *rows() { return &m_rows; }
    QVariantList totals() const { return m_totals; }
    static QColor emptyColor();

protected:
    QString path() const override;
    void show(const json::value &report, const QString &request) override;

private:
    QVariantList m_cards, m_totals;
    ReportLines m_rows;
};
