/*
 * Offers the late-fee report to QML as cards, columns, lines and totals, on top of the period and
 * loading of PeriodReportState. Creating an object starts its first load. The rows pointer stays
 * the same for the object's life, while cards and totals are read anew on the base's
 * reportChanged.
 */
#pragma once

#include "period_report.h"

// The late-fee report, on the four presets of the other-income report.
class PenaltyReportState : public PeriodReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The five totals cards.
    Q_PROPERTY(QList<ReportCard> cards READ cards NOTIFY reportChanged)
    Q_PROPERTY(QList<ReportColumn> columns READ columns CONSTANT)
    Q_PROPERTY(ReportLines *rows READ rows CONSTANT)
    Q_PROPERTY(QList<ReportCellValue> totals READ totals NOTIFY reportChanged)
    Q_PROPERTY(QColor emptyColor READ emptyColor CONSTANT)

public:
    explicit PenaltyReportState(QObject *parent = nullptr);

    QList<ReportCard> cards() const { return m_cards; }
    static QList<ReportColumn> columns();
    ReportLines *rows() { return &m_rows; }
    QList<ReportCellValue> totals() const { return m_totals; }
    static QColor emptyColor();

protected:
    QString path() const override;
    void show(const json::value &report, const QString &request) override;

private:
    QList<ReportCard> m_cards;
    QList<ReportCellValue> m_totals;
    ReportLines m_rows;
};
