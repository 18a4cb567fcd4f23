#pragma once

#include "period_report.h"

// A month's bar of the other-income report.
struct IncomeMonth
{
    Q_GADGET
    QML_VALUE_TYPE(incomeMonth)
    Q_PROPERTY(QString month MEMBER month)
    Q_PROPERTY(qreal share MEMBER share)
    Q_PROPERTY(QString amount MEMBER amount)

public:
    // As the server names it ("2024-03").
    QString month;
    // The bar's length: the month's total over the largest month's, 0..1.
    qreal share = 0;
    QString amount;

    bool operator==(const IncomeMonth &other) const = default;
};

// The other-income report, on the four presets it shares with the late-fee
// report, the period starting on the first day of this month.
class IncomeReportState : public PeriodReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The three totals cards.
    Q_PROPERTY(QList<ReportCard> cards READ cards NOTIFY reportChanged)
    // The monthly bars; empty: no distribution card.
    Q_PROPERTY(QList<IncomeMonth> months READ months NOTIFY reportChanged)
    Q_PROPERTY(QList<ReportColumn> columns READ columns CONSTANT)
    Q_PROPERTY(ReportLines *rows READ rows CONSTANT)
    Q_PROPERTY(QList<ReportCellValue> totals READ totals NOTIFY reportChanged)
    Q_PROPERTY(QColor barFrom READ barFrom CONSTANT)
    Q_PROPERTY(QColor barTo READ barTo CONSTANT)
    Q_PROPERTY(QColor trackColor READ trackColor CONSTANT)

public:
    explicit IncomeReportState(QObject *parent = nullptr);

    QList<ReportCard> cards() const { return m_cards; }
    QList<IncomeMonth> months() const { return m_months; }
    static QList<ReportColumn> columns();
    ReportLines *rows() { return &m_rows; }
    QList<ReportCellValue> totals() const { return m_totals; }
    static QColor barFrom();
    static QColor barTo();
    static QColor trackColor();

    // `count` as the count card shows it: a JSON number cut toward zero, 0 otherwise.
    static qint64 countOf(const json::value &report);

protected:
    QString path() const override;
    void show(const json::value &report, const QString &request) override;

private:
    QList<ReportCard> m_cards;
    QList<IncomeMonth> m_months;
    QList<ReportCellValue> m_totals;
    ReportLines m_rows;
};
