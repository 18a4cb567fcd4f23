#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The period of a report page: its two ends and the changes the preset
// chips and the two date pickers make. Each change that takes tells the
// page (which then says periodChanged and loads again); one that does not
// read changes nothing.
class ReportPeriod
{
public:
    // From the start of the preset `start` up to now (now alone for a key
    // that names no preset).
    ReportPeriod(const QString &start, std::function<void()> changed);

    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }

    // A chip: the preset's period up to now.
    void preset(const QString &key);
    // A day chosen in a picker (2024-03-05) for one end, at midnight.
    void pickFrom(const QString &date);
    void pickTo(const QString &date);

private:
    void set(const QDateTime &from, const QDateTime &to);

    QDateTime m_from, m_to;
    std::function<void()> m_changed;
};
