/*
 * Holds the two ends of a report's period; later changes go through set(), which stores both ends
 * before it calls m_changed, so the callback already reads the new period.
 */
#include "report_period.h"

#include <optional>

#include "reports_state.h"

namespace {

std::optional<QDateTime> pickedDay(const QString &date)
{
    const QDate d = QDate::fromString(date, Qt::ISODate);
    // A text that is no ISO date ends here, and the pick is dropped without calling m_changed.
    if (!d.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(0, 0));
}

} // namespace

ReportPeriod::ReportPeriod(const QString &start, std::function<void()> changed)
    : m_to(QDateTime::currentDateTime()), m_changed(std::move(changed))
{
    // Assigned directly, not through set(), so the callback does not run during construction.
    m_from = ReportsState::presetFrom(start, m_to).value_or(m_to);
}

void ReportPeriod::preset(const QString &key)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (const std::optional<QDateTime> from = ReportsState::presetFrom(key, now))
        set(*from, now);
}

void ReportPeriod::pickFrom(const QString &date)
{
    if (const std::optional<QDateTime> day = pickedDay(date))
        set(*day, m_to);
}

void ReportPeriod::pickTo(const QString &date)
{
    if (const std::optional<QDateTime> day = pickedDay(date))
        set(m_from, *day);
}

void ReportPeriod::set(const QDateTime &from, const QDateTime &to)
{
    m_from = from;
    m_to = to;
    m_changed();
}
