/*
 * Supplies the cell builders and lenient JSON readers of the period reports, and the base class
 * that loads such a report. A change of period signals periodChanged and reloads; fetch() then
 * requests the subclass's path(), unwraps the answer and passes it to the subclass's show(). A
 * report counts as held only after show() returns, and failed() chooses the phase by that.
 */
#include "period_report.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "errors.h"
#include "readers.h"
#include "report_rows.h"
#include "reports_state.h"
#include "theme.h"

namespace ReportCell {

ReportCellValue plain(const QString &text) { return {text}; }

ReportCellValue bold(const QString &text) { return {text, true}; }

ReportCellValue colored(const QString &text, QRgb color, bool isBold)
{
    return {text, isBold, false, QColor::fromRgba(color)};
}

ReportCellValue muted(const QString &text) { return {text, false, true}; }

ReportCellValue dotted(const QString &text, QRgb dot) { return {text, false, false, {}, QColor::fromRgba(dot)}; }

// Titles are UTF-8 literals with letters outside Latin-1, such as "Müştəri"; card() reads its
// caption the same way.
ReportColumn column(const char *title, int share) { return {QString::fromUtf8(title), share}; }

ReportCard card(const char *caption, QRgb color, const char *icon, const QString &value)
{
    return {QString::fromUtf8(caption), QColor::fromRgba(color), QString::fromLatin1(icon), value};
}

QList<ReportCellValue> line(std::initializer_list<ReportCellValue> cells) { return QList<ReportCellValue>(cells); }

QColor faded(QRgb color, double opacity)
{
    QColor c = QColor::fromRgba(color);
    // Sets the alpha outright: 0.3 gives 30 percent whatever alpha the colour had.
    c.setAlphaF(float(opacity));
    return c;
}

double amount(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    return v ? lenientNumber(*v) : 0;
}

const json::object &object(const json::value &record, std::string_view key)
{
    // Static, so that the reference returned for a missing or wrong value stays valid after the
    // call.
    static const json::object none;
    const json::value *v = Json::get(record, key);
    return v && v->is_object() ? v->get_object() : none;
}

QList<const json::value *> objects(const json::value &record, std::string_view key)
{
    // The pointers lead into record, so it must outlive the list and stay unchanged meanwhile.
    QList<const json::value *> out;
    const json::value *v = Json::get(record, key);
    if (v && v->is_array())
        for (const json::value &e : v->get_array())
            if (e.is_object())
                out << &e;
    return out;
}

QString text(const json::value &record, std::string_view key, const QString &fallback)
{
    const QString t = ReportText::at(record, key);
    return t.isEmpty() ? fallback : t;
}

const json::value &unwrap(const Payload &answer)
{
    // Throwing here keeps show() from running, so a wrong answer does not replace the report on
    // screen.
    if (!answer.isMap() || !answer.dataOrWhole().is_object())
        throw AppError(QStringLiteral("Hesabatın cavabı obyekt deyil"));
    return answer.dataOrWhole();
}

} // namespace ReportCell

PeriodReportState::PeriodReportState(QList<std::pair<QString, QString>> presets, const QString &start, QObject *parent)
    : LoadState(parent), m_period(start, [this] {
          Q_EMIT periodChanged();
          reload();
      })
{
    for (const auto &[key, label] : presets)
        m_presets << ReportPreset {key, label};
}

QString PeriodReportState::fromText() const { return ReportsState::dateForm(from()); }
QString PeriodReportState::toText() const { return ReportsState::dateForm(to()); }
QString PeriodReportState::periodQuery(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("?from=") + QString::fromLatin1(QUrl::toPercentEncoding(ReportsState::dateForm(from)))
        + QStringLiteral("&to=") + QString::fromLatin1(QUrl::toPercentEncoding(ReportsState::dateForm(to)));
}

void PeriodReportState::quick(const QString &key)
{
    // A key outside the page's own presets is ignored and the period stays as it was.
    if (std::any_of(m_presets.cbegin(), m_presets.cend(), [&key](const ReportPreset &p) { return p.key == key; }))
        m_period.preset(key);
}

QCoro::Task<LoadState::Phase> PeriodReportState::fetch(LoadTicket &ticket)
{
    // Taken before the wait, since the period may change meanwhile; show() gets the path that was
    // really asked.
    const QString request = path();
    const Payload answer = co_await ticket(Api::get(request));
    show(ReportCell::unwrap(answer), request);
    // Set after show(), which may throw: a first report that cannot be read does not count as
    // held.
    m_held = true;
    Q_EMIT reportChanged();
    co_return Shown;
}

void PeriodReportState::failed(const QString &text)
{
    toast(text, true);
    // With a report on screen the page returns to it; without one it shows as empty rather than
    // failed.
    setPhase(hasReport() ? Shown : Empty);
}

// ---------------------------------------------------------- PeriodReports

namespace PeriodReports {

QList<std::pair<QString, QString>> fourPresets()
{
    return {{QStringLiteral("today"), QStringLiteral("Bu gün")}, {QStringLiteral("week"), QStringLiteral("Həftə")},
        {QStringLiteral("month"), QStringLiteral("Ay")}, {QStringLiteral("year"), QStringLiteral("İl")}};
}

qint64 wholeNumber(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v)
        return 0;
    if (v->is_int64())
        return v->get_int64();
    // An unsigned value above the signed range is held at INT64_MAX instead of turning negative.
    if (v->is_uint64())
        return qint64(std::min<std::uint64_t>(v->get_uint64(), std::uint64_t(INT64_MAX)));
    // The bound lies below 2^63, about 9.22e18, so the cast cannot overflow. 3.7 gives 3 and -2.7
    // gives -2; infinities and NaN give 0.
    if (v->is_double() && std::isfinite(v->get_double()) && std::fabs(v->get_double()) < 9e18)
        return qint64(std::trunc(v->get_double()));
    return 0;
}

} // namespace PeriodReports
