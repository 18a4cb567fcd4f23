#pragma once

#include <vector>

#include "period_report.h"

// The settlement of all customers for a period, or one customer's ledger:
// the totals cards, the table with its totals line and, on a ledger, the
// late-fee banner. Tapping a customer's line loads that customer's ledger;
// "Hamısı" returns to all customers with the same period.
class CustomerSettlementState : public PeriodReportState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool customerSelected READ customerSelected NOTIFY selectionChanged)
    // The selected customer's name, or "Bütün müştərilər".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY selectionChanged)
    // "summary" or "ledger" when the report held matches the selection; "" otherwise.
    Q_PROPERTY(QString view READ view NOTIFY reportChanged)
    Q_PROPERTY(QList<ReportCard> cards READ cards NOTIFY reportChanged)
    Q_PROPERTY(QList<ReportColumn> columns READ columns NOTIFY reportChanged)
    // The table's lines; the cells as ReportCell makes them.
    Q_PROPERTY(ReportLines *rows READ rows CONSTANT)
    Q_PROPERTY(QList<ReportCellValue> totals READ totals NOTIFY reportChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY reportChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY reportChanged)
    Q_PROPERTY(QString customerName READ customerName NOTIFY reportChanged)
    Q_PROPERTY(QString customerPhone READ customerPhone NOTIFY reportChanged)
    // "Gecikmə cəriməsi: …" when a late fee is due on the ledger; "" otherwise.
    Q_PROPERTY(QString penaltyText READ penaltyText NOTIFY reportChanged)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)

public:
    // The period from 1 January of this year to now, all customers; the first load starts at once.
    explicit CustomerSettlementState(QObject *parent = nullptr);

    bool customerSelected() const { return m_customerId.has_value(); }
    std::optional<qint64> customerId() const { return m_customerId; }
    QString subtitle() const;
    QString view() const;
    bool hasReport() const override { return PeriodReportState::hasReport(); }
    QList<ReportCard> cards() const { return m_cards; }
    QList<ReportColumn> columns() const { return m_columns; }
    ReportLines *rows() { return &m_rows; }
    QList<ReportCellValue> totals() const { return m_totals; }
    QString emptyText() const { return m_emptyText; }
    QString emptyIcon() const { return m_emptyIcon; }
    QString customerName() const { return m_name; }
    QString customerPhone() const { return m_phone; }
    QString penaltyText() const { return m_penalty; }
    static QColor violet();
    static QColor sky();

    // A line of the all-customers view: its customer's ledger, when the
    // line carries an integer id and a name.
    Q_INVOKABLE void selectCustomer(int row);
    Q_INVOKABLE void clearCustomer();

Q_SIGNALS:
    void selectionChanged();

protected:
    QString path() const override;
    void show(const json::value &report, const QString &request) override;

private:
    void showSummary(const json::value &report);
    void showLedger(const json::value &report);

    std::optional<qint64> m_customerId;
    QString m_customerLabel;
    bool m_ledger = false; // the report held is a ledger
    std::optional<qint64> m_heldCustomer;
    // Of each summary line, its customer's id when it carries one and a name
    // (the name the line shows first, or an empty one that it shows as "—").
    struct LineCustomer
    {
        qint64 id = 0;
        enum Name : quint8 { None, Shown, Empty } name = None;
    };
    std::vector<LineCustomer> m_lineCustomers;
    QList<ReportCard> m_cards;
    QList<ReportColumn> m_columns;
    QList<ReportCellValue> m_totals;
    ReportLines m_rows;
    QString m_emptyText, m_emptyIcon, m_name, m_phone, m_penalty;
};
