#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"
#include "report_period.h"
#include "report_rows.h"
#include "report_shapes.h"

// A line of a donut's legend.
struct DonutLegendLine
{
    Q_GADGET
    QML_VALUE_TYPE(donutLegendLine)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString share MEMBER share)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString label;
    // "67%".
    QString share;
    // Its section's colour.
    QColor color;

    bool operator==(const DonutLegendLine &other) const = default;
};

// A donut card of the financial report as its view draws it.
struct ReportDonut
{
    Q_GADGET
    QML_VALUE_TYPE(reportDonut)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool empty MEMBER empty)
    Q_PROPERTY(QString center MEMBER center)
    Q_PROPERTY(QString centerLabel MEMBER centerLabel)
    Q_PROPERTY(QList<qreal> values MEMBER values)
    Q_PROPERTY(QList<QColor> colors MEMBER colors)
    Q_PROPERTY(QList<DonutLegendLine> legend MEMBER legend)

public:
    QString title;
    // "Məlumat yoxdur" in place of the ring and its legend.
    bool empty = true;
    // The largest item's share and label, in the ring's hole.
    QString center;
    QString centerLabel;
    // The ring's sections, as the chart item takes them: their values
    // (none below 0) and colours.
    QList<qreal> values;
    QList<QColor> colors;
    QList<DonutLegendLine> legend;

    bool operator==(const ReportDonut &other) const = default;
};

// The profit-and-loss card of the financial report.
struct ReportFinance
{
    Q_GADGET
    QML_VALUE_TYPE(reportFinance)
    Q_PROPERTY(bool rising MEMBER rising)
    Q_PROPERTY(QString profit MEMBER profit)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QList<ReportAmount> rows MEMBER rows)
    Q_PROPERTY(QList<ReportAmount> categories MEMBER categories)

public:
    // A profit (0 included) rather than a loss: green and rising.
    bool rising = true;
    // The net profit as it is shown.
    QString profit;
    QString subtitle;
    // The lines under the profit, each with its tone.
    QList<ReportAmount> rows;
    // The expenses by category: "Kirayə · 2" and its sum.
    QList<ReportAmount> categories;

    bool operator==(const ReportFinance &other) const = default;
};

// A ring chart's figures: one section per item, the centre's share and label
// and the legend's lines.
struct Donut
{
    struct Item
    {
        QString label;
        double value = 0;
    };
    bool empty = true;        // "Məlumat yoxdur" in place of the ring
    QList<QColor> colors;     // by the item's position, the palette repeated
    QString centerShare;      // "66%": the largest value × 100 ÷ total, cut toward zero
    QString centerLabel;      // that item's label
    QStringList legendShares; // "67%": each value's share, rounded half away from zero

    // The last of several equally largest items is the one the centre names.
    static Donut of(const QList<Item> &items, const QList<QRgb> &palette);
    // The card of these items under its title, for the view.
    ReportDonut card(const QString &title, const QList<Item> &items) const;
};

// The financial report of a period: the server's figures, two donuts, the
// profit-and-loss card, the journal of the period's operations and the PDF
// of the same report. Loads when created and whenever the period changes; a
// failed load keeps the report held before.
class ReportsState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fromText READ fromText NOTIFY periodChanged)
    Q_PROPERTY(QString toText READ toText NOTIFY periodChanged)
    Q_PROPERTY(QString firstDate READ firstDate CONSTANT)
    Q_PROPERTY(QString lastDate READ lastDate CONSTANT)
    // The chips in order.
    Q_PROPERTY(QList<ReportPreset> presets READ presets CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY exportChanged)
    // The four tiles (no icons).
    Q_PROPERTY(QList<ReportCard> kpis READ kpis NOTIFY reportChanged)
    Q_PROPERTY(ReportDonut statusDonut READ statusDonut NOTIFY reportChanged)
    Q_PROPERTY(ReportDonut typeDonut READ typeDonut NOTIFY reportChanged)
    // Whether the report has a finance part (the profit-and-loss card).
    Q_PROPERTY(bool showsFinance READ showsFinance NOTIFY reportChanged)
    Q_PROPERTY(ReportFinance finance READ finance NOTIFY reportChanged)
    Q_PROPERTY(QString operationsHeading READ operationsHeading NOTIFY reportChanged)
    // Roles: incoming, customer, detail, amount.
    Q_PROPERTY(ReportRows *operations READ operations CONSTANT)
    // The arrow of money paid out (blue).
    Q_PROPERTY(QColor outgoingColor READ outgoingColor CONSTANT)

public:
    // The period from the first day of this month to now; the first load starts at once.
    explicit ReportsState(QObject *parent = nullptr);

    QDateTime from() const { return m_period.from(); }
    QDateTime to() const { return m_period.to(); }
    QString fromText() const { return dateForm(from()); }
    QString toText() const { return dateForm(to()); }
    QString firstDate() const { return QStringLiteral("2020-01-01"); }
    QString lastDate() const { return QStringLiteral("2100-01-01"); }
    static QList<ReportPreset> presets();
    bool exporting() const { return m_exporting; }
    bool canExport() const;
    bool hasReport() const { return m_hasReport; }
    QList<ReportCard> kpis() const { return m_kpis; }
    ReportDonut statusDonut() const { return m_statusDonut; }
    ReportDonut typeDonut() const { return m_typeDonut; }
    bool showsFinance() const { return m_finance.has_value(); }
    ReportFinance finance() const { return m_finance.value_or(ReportFinance()); }
    QString operationsHeading() const { return m_operationsHeading; }
    ReportRows *operations() { return &m_operations; }
    static QColor outgoingColor();

    // The local calendar day of a moment as the page sends and shows it: 2024-03-05.
    static QString dateForm(const QDateTime &moment);
    // The start of a preset's period at the moment `now`; none for another key.
    static std::optional<QDateTime> presetFrom(const QString &key, const QDateTime &now);
    // The report of a period and its PDF, path and query.
    static QString reportPath(const QDateTime &from, const QDateTime &to);
    static QString pdfPath(const QDateTime &from, const QDateTime &to);

    // A chip: the preset's period up to now, then a load.
    Q_INVOKABLE void quick(const QString &key) { m_period.preset(key); }
    // A day chosen in the picker (2024-03-05) for one end of the period, then a load.
    Q_INVOKABLE void pickFrom(const QString &date) { m_period.pickFrom(date); }
    Q_INVOKABLE void pickTo(const QString &date) { m_period.pickTo(date); }
    // "PDF ixrac": the PDF of the report shown, through the choice sheet
    // (over this page's window, going with the page).
    Q_INVOKABLE void exportPdf();

Q_SIGNALS:
    void periodChanged();
    void exportChanged();
    void reportChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // The red toast; the report held before stays.
    void failed(const QString &text) override;

private:
    void periodSet();
    struct View; // what the view shows of one report
    static View read(const json::value &report);
    void apply(View view);
    QCoro::Task<> exportFlow(QDateTime from, QDateTime to);
    void setExporting(bool on);

    ReportPeriod m_period;
    // The period of the report held: the one the export asks for.
    QDateTime m_reportFrom, m_reportTo;
    bool m_hasReport = false;
    bool m_exporting = false;
    QList<ReportCard> m_kpis;
    ReportDonut m_statusDonut, m_typeDonut;
    std::optional<ReportFinance> m_finance;
    QString m_operationsHeading;
    ReportRows m_operations;
};
