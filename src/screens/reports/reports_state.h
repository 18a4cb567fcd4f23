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

class QQuickItem;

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
    // For the view: { empty, center, centerLabel, sections: [{ value, color }],
    // legend: [{ label, share, color }] }.
    QVariantMap toVariant(const QList<Item> &items) const;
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
    // The chips in order: [{ key, label }].
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY exportChanged)
    // [{ caption, value, color }] of the four tiles.
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY reportChanged)
    Q_PROPERTY(QVariantMap statusDonut READ statusDonut NOTIFY reportChanged)
    Q_PROPERTY(QVariantMap typeDonut READ typeDonut NOTIFY reportChanged)
    Q_PROPERTY(bool showsFinance READ showsFinance NOTIFY reportChanged)
    // { rising, profit, rows: [{ label, amount, tone }], categories: [{ label, amount }] };
    // a tone is "good" (green), "bad" (light red) or "muted" (secondary text).
    Q_PROPERTY(QVariantMap finance READ finance NOTIFY reportChanged)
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
    static QVariantList presets();
    bool exporting() const { return m_exporting; }
    bool canExport() const;
    bool hasReport() const { return m_hasReport; }
    QVariantList kpis() const { return m_kpis; }
    QVariantMap statusDonut() const { return m_statusDonut; }
    QVariantMap typeDonut() const { return m_typeDonut; }
    bool showsFinance() const { return !m_finance.isEmpty(); }
    QVariantMap finance() const { return m_finance; }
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
    // "PDF ixrac": the PDF of the report shown, through the choice sheet.
    Q_INVOKABLE void exportPdf(QQuickItem *context);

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
    QCoro::Task<> exportFlow(QQuickItem *context, QDateTime from, QDateTime to);
    void setExporting(bool on);

    ReportPeriod m_period;
    // The period of the report held: the one the export asks for.
    QDateTime m_reportFrom, m_reportTo;
    bool m_hasReport = false;
    bool m_exporting = false;
    QVariantList m_kpis;
    QVariantMap m_statusDonut, m_typeDonut, m_finance;
    QString m_operationsHeading;
    ReportRows m_operations;
};
