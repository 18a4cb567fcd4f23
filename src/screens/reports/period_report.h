#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "envelope.h"
#include "json_util.h"
#include "load_state.h"
#include "report_lines.h"
#include "report_period.h"
#include "report_shapes.h"

// The pieces of the report tables: a cell in the text colour, bold, in a
// colour of its own (and bold), in the secondary-text colour, or with a
// coloured dot before the text. A table's lines are PackedLines; its totals
// line a list of cells.
namespace ReportCell {

ReportCellValue plain(const QString &text);
ReportCellValue bold(const QString &text);
ReportCellValue colored(const QString &text, QRgb color, bool bold = false);
ReportCellValue muted(const QString &text);
ReportCellValue dotted(const QString &text, QRgb dot);
// A column of a table: its title and its share of the line's width.
ReportColumn column(const char *title, int share);
// A totals card.
ReportCard card(const char *caption, QRgb color, const char *icon, const QString &value);
// A line of cells as the table's totals line reads it.
QList<ReportCellValue> line(std::initializer_list<ReportCellValue> cells);
// A colour at a share of its opacity (0..1).
QColor faded(QRgb color, double opacity);

// A figure of these reports: read leniently, 0 when absent or unreadable.
double amount(const json::value &record, std::string_view key);
// The map at a key, an empty one for anything else.
const json::object &object(const json::value &record, std::string_view key);
// The maps of the list at a key, in order; anything else that stands in the
// list is skipped, and a key that holds no list gives none.
QList<const json::value *> objects(const json::value &record, std::string_view key);
// A text at a key as the reports show it; the fallback when absent, null or empty.
QString text(const json::value &record, std::string_view key, const QString &fallback = {});
// The report of an answer: the map under `data` when the answer has one,
// otherwise the whole answer; AppError when either is no map.
const json::value &unwrap(const Payload &answer);

} // namespace ReportCell

// A report of a chosen period: the presets, the two date buttons and the
// load of one path with `from` and `to`. A newer load wins over an older
// answer; a failed load shows a red toast and keeps the report held before.
class PeriodReportState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the period reports")
    Q_PROPERTY(QString fromText READ fromText NOTIFY periodChanged)
    Q_PROPERTY(QString toText READ toText NOTIFY periodChanged)
    Q_PROPERTY(QString firstDate READ firstDate CONSTANT)
    Q_PROPERTY(QString lastDate READ lastDate CONSTANT)
    // The preset buttons in order.
    Q_PROPERTY(QList<ReportPreset> presets READ presets CONSTANT)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)

public:
    QDateTime from() const { return m_period.from(); }
    QDateTime to() const { return m_period.to(); }
    QString fromText() const;
    QString toText() const;
    QString firstDate() const { return QStringLiteral("2020-01-01"); }
    QString lastDate() const { return QStringLiteral("2100-01-01"); }
    QList<ReportPreset> presets() const { return m_presets; }
    virtual bool hasReport() const { return m_held; }

    // "?from=2024-03-05&to=2024-03-31".
    static QString periodQuery(const QDateTime &from, const QDateTime &to);

    // A preset button: only the page's own presets.
    Q_INVOKABLE void quick(const QString &key);
    Q_INVOKABLE void pickFrom(const QString &date) { m_period.pickFrom(date); }
    Q_INVOKABLE void pickTo(const QString &date) { m_period.pickTo(date); }

Q_SIGNALS:
    void periodChanged();
    void reportChanged();

protected:
    // presets: [key, label] pairs in order; start: the preset of the period
    // the page starts with (up to now). The subclass starts the first load.
    PeriodReportState(QList<std::pair<QString, QString>> presets, const QString &start, QObject *parent);

    // The path and query of the report of the period held now.
    virtual QString path() const = 0;
    // Reads the report (throws AppError when a part has the wrong shape)
    // and shows it; `request` is the path it answered.
    virtual void show(const json::value &report, const QString &request) = 0;

    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    QList<ReportPreset> m_presets;
    ReportPeriod m_period;
    bool m_held = false;
};

// What the other-income and late-fee reports share.
namespace PeriodReports {

// Their four presets: today, the week, the month and the year.
QList<std::pair<QString, QString>> fourPresets();
// A whole number sent as a JSON number, cut toward zero; 0 for anything else.
qint64 wholeNumber(const json::value &record, std::string_view key);

} // namespace PeriodReports
