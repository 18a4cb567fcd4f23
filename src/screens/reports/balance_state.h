#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"
#include "report_lines.h"
#include "report_shapes.h"

// A chip of a closed balance section: a part of its total.
struct BalanceChip
{
    Q_GADGET
    QML_VALUE_TYPE(balanceChip)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString label;
    QString value;
    QColor color;

    bool operator==(const BalanceChip &other) const = default;
};

// A section of the balance report: its header, its chips while closed and
// its table while open.
struct BalanceSectionValue
{
    Q_GADGET
    QML_VALUE_TYPE(balanceSection)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString total MEMBER total)
    Q_PROPERTY(QList<BalanceChip> chips MEMBER chips)
    Q_PROPERTY(QList<ReportColumn> columns MEMBER columns)
    Q_PROPERTY(ReportLines *lines MEMBER lines)
    Q_PROPERTY(QList<ReportCellValue> totals MEMBER totals)
    Q_PROPERTY(QString emptyText MEMBER emptyText)

public:
    QString title;
    QString subtitle;
    // The icon's, the total's and the chips' tone.
    QColor color;
    QString icon;
    // The section's total as it is shown.
    QString total;
    QList<BalanceChip> chips;
    QList<ReportColumn> columns;
    // The section's lines: a list model of the state, kept over the reports.
    ReportLines *lines = nullptr;
    // The totals line; none when the section has no lines.
    QList<ReportCellValue> totals;
    // What an open section without lines says.
    QString emptyText;

    bool operator==(const BalanceSectionValue &other) const = default;
};

// The balance of the business: deposits and personal-account debts owed to
// customers, the credits customers owe, the cash at hand and the balance the
// server computes from them. Loads when created and on request; a failed
// load shows a red toast and keeps the figures and the open sections.
class BalanceState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    Q_PROPERTY(QString date READ date NOTIFY reportChanged)
    // The four summary cards.
    Q_PROPERTY(QList<ReportCard> cards READ cards NOTIFY reportChanged)
    // The three sections: deposits, credits and debts.
    Q_PROPERTY(QList<BalanceSectionValue> sections READ sections NOTIFY reportChanged)
    // Whether each section is open, in the order of `sections`.
    Q_PROPERTY(QList<bool> open READ open NOTIFY openChanged)
    Q_PROPERTY(QString cash READ cash NOTIFY reportChanged)
    Q_PROPERTY(QString balance READ balance NOTIFY reportChanged)
    Q_PROPERTY(bool negative READ negative NOTIFY reportChanged)
    // The banner's gradient and shadow, by the balance's sign.
    Q_PROPERTY(QColor bannerFrom READ bannerFrom NOTIFY reportChanged)
    Q_PROPERTY(QColor bannerTo READ bannerTo NOTIFY reportChanged)
    Q_PROPERTY(QColor bannerShadow READ bannerShadow NOTIFY reportChanged)
    Q_PROPERTY(QColor sky READ sky CONSTANT)

public:
    // The first load starts at once.
    explicit BalanceState(QObject *parent = nullptr);

    bool hasReport() const { return m_held; }
    QString date() const { return m_date; }
    QList<ReportCard> cards() const { return m_cards; }
    QList<BalanceSectionValue> sections() const { return m_sections; }
    QList<bool> open() const;
    QString cash() const { return m_cash; }
    QString balance() const { return m_balance; }
    bool negative() const { return m_negative; }
    QColor bannerFrom() const;
    QColor bannerTo() const;
    QColor bannerShadow() const;
    static QColor sky();

    // Tapping a section's header.
    Q_INVOKABLE void toggle(int section);

Q_SIGNALS:
    void reportChanged();
    void openChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    void show(const json::value &report);

    bool m_held = false;
    bool m_open[3] = {false, false, false};
    QString m_date, m_cash, m_balance;
    bool m_negative = false;
    QList<ReportCard> m_cards;
    QList<BalanceSectionValue> m_sections;
    ReportLines m_lines[3]; // the lines of each section
};
