/*
 * Keeps a calendar's state as a handful of QDates and works out its texts, day cells and year list
 * afresh on every read. Dates come in as ISO text, pass through parse(), and reach the choice only
 * if allowedDate() accepts them. Moves between months go through show(), which keeps m_shown on
 * the first day of a month within the limits and emits changed(). Since that signal makes bindings
 * read again at once, the methods store their new values before emitting it or calling show().
 */
#include "date_picker_state.h"

namespace AzDates {

QString monthName(int month)
{
    static const char *const names[] = {"yanvar", "fevral", "mart", "aprel", "may", "iyun", "iyul", "avqust",
        "sentyabr", "oktyabr", "noyabr", "dekabr"};
    // Months count from 1 and the table from 0, so 3 reads names[2], "mart". Month 0, which an
    // invalid QDate reports, gives an empty string.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString monthTitle(int month)
{
    // Written out: the capital of the Azerbaijani "i" is "İ", which no
    // locale-blind upper-casing gives.
    static const char *const names[] = {"Yanvar", "Fevral", "Mart", "Aprel", "May", "İyun", "İyul", "Avqust",
        "Sentyabr", "Oktyabr", "Noyabr", "Dekabr"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString weekdayName(int dayOfWeek)
{
    static const char *const names[]
        = {"Bazar ertəsi", "Çərşənbə axşamı", "Çərşənbə", "Cümə axşamı", "Cümə", "Şənbə", "Bazar"};
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(names[dayOfWeek - 1]) : QString();
}

QStringList weekdayShortNames()
{
    // The order must match the columns of days(), where column 0 is Monday.
    return {QStringLiteral("B.e."), QStringLiteral("Ç.a."), QStringLiteral("Ç."), QStringLiteral("C.a."),
        QStringLiteral("C."), QStringLiteral("Ş."), QStringLiteral("B.")};
}

QString shortDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QString longDate(const QDate &d)
{
    return d.isValid() ? QStringLiteral("%1 %2 %3").arg(d.day()).arg(monthName(d.month())).arg(d.year()) : QString();
}

} // namespace AzDates

DatePickerState::DatePickerState(QObject *parent) : QObject(parent), m_today(QDate::currentDate()) { show(m_today); }

// Changes which fields count as the choice, m_selected or m_start and m_end; their values stay as
// they are until begin() or a later choice.
void DatePickerState::setRange(bool r)
{
    if (m_range == r)
        return;
    m_range = r;
    Q_EMIT changed();
}

void DatePickerState::setFirstDate(const QString &d)
{
    m_first = parse(d);
    // Showing the same month again brings it inside the new limit and emits changed(). Text that
    // does not parse leaves m_first null, which lifts the limit.
    show(m_shown);
}

void DatePickerState::setLastDate(const QString &d)
{
    m_last = parse(d);
    show(m_shown);
}

void DatePickerState::setToday(const QString &d)
{
    const QDate t = parse(d);
    // Empty or unreadable text falls back to the system's date, so m_today stays valid for show()
    // and years() to lean on.
    m_today = t.isValid() ? t : QDate::currentDate();
    Q_EMIT changed();
}

bool DatePickerState::allowedDate(const QDate &d) const
{
    // Both limits are inclusive, and a null limit leaves its side open.
    return d.isValid() && (!m_first.isValid() || d >= m_first) && (!m_last.isValid() || d <= m_last);
}

bool DatePickerState::allowed(const QString &date) const { return allowedDate(parse(date)); }

QDate DatePickerState::clampToAllowed(const QDate &d) const
{
    if (m_first.isValid() && d < m_first)
        return m_first;
    if (m_last.isValid() && d > m_last)
        return m_last;
    return d;
}

void DatePickerState::show(const QDate &anyDay)
{
    QDate d = anyDay.isValid() ? anyDay : m_today;
    // Day 1 matters to the callers: days() takes the weekday of m_shown as the grid's offset,
    // focusDay() scans forward from it, and addMonths() never has to shorten it.
    d = QDate(d.year(), d.month(), 1);
    // Never a month wholly outside the allowed dates.
    if (m_first.isValid() && d < QDate(m_first.year(), m_first.month(), 1))
        d = QDate(m_first.year(), m_first.month(), 1);
    if (m_last.isValid() && d > QDate(m_last.year(), m_last.month(), 1))
        d = QDate(m_last.year(), m_last.month(), 1);
    m_shown = d;
    Q_EMIT changed();
}

void DatePickerState::begin(const QString &first, const QString &second)
{
    const QDate a = parse(first), b = parse(second);
    // Clearing m_focus too lets focusDay() fall through to the new choice instead of a day left
    // from the last use.
    m_selected = m_start = m_end = m_focus = QDate();
    if (m_range) {
        if (allowedDate(a)) {
            m_start = a;
            // An end that is not allowed or lies before the start is dropped while the start
            // stays, leaving a range half chosen.
            if (allowedDate(b) && b >= a)
                m_end = b;
        }
        show(m_start.isValid() ? m_start : clampToAllowed(m_today));
    } else {
        if (allowedDate(a))
            m_selected = a;
        show(m_selected.isValid() ? m_selected : clampToAllowed(m_today));
    }
}

QString DatePickerState::monthTitle() const
{
    return AzDates::monthTitle(m_shown.month()) + QLatin1Char(' ') + QString::number(m_shown.year());
}

bool DatePickerState::canShowPrevious() const
{
    return !m_first.isValid() || m_shown > QDate(m_first.year(), m_first.month(), 1);
}

bool DatePickerState::canShowNext() const
{
    // Compares month starts: with a last date of 15 March, 1 March is still before the 15th, yet
    // there is no later month to show.
    return !m_last.isValid() || m_shown < QDate(m_last.year(), m_last.month(), 1);
}

void DatePickerState::showPrevious()
{
    if (canShowPrevious())
        show(m_shown.addMonths(-1));
}

void DatePickerState::showNext()
{
    if (canShowNext())
        show(m_shown.addMonths(1));
}

// Keeps the month where the limits permit: with a first date of 15 March 2024, going from January
// 2025 to 2024 lands on March.
void DatePickerState::showYear(int year) { show(QDate(year, m_shown.month(), 1)); }

void DatePickerState::pick(const QString &date)
{
    const QDate d = parse(date);
    if (!allowedDate(d))
        return;
    m_focus = d;
    if (!m_range) {
        // Taps on 5, 12, 8 and 3 give start 5, range 5 to 12, new start 8, new start 3. A second
        // tap on the start itself makes a range of one day.
        m_selected = d;
    } else if (!m_start.isValid() || m_end.isValid() || d < m_start) {
        m_start = d;
        m_end = QDate();
    } else {
        m_end = d;
    }
    Q_EMIT changed();
}

QList<CalendarDay> DatePickerState::days() const
{
    QList<CalendarDay> cells;
    const int lead = m_shown.dayOfWeek() - 1; // Monday first
    const int count = m_shown.daysInMonth();
    // Rounds up to whole weeks. March 2024 starts on a Friday: lead 4, 31 days, (4 + 31 + 6) / 7 =
    // 5 weeks, 35 cells, with day 1 at index 4.
    const int total = ((lead + count + 6) / 7) * 7;
    const QDate focus = focusDay();
    for (int i = 0; i < total; ++i) {
        const int day = i - lead + 1;
        CalendarDay c; // a blank
        if (day >= 1 && day <= count) {
            const QDate d(m_shown.year(), m_shown.month(), day);
            const bool isStart = m_range && d == m_start;
            const bool isEnd = m_range && d == m_end;
            c.day = day;
            c.date = iso(d);
            c.inMonth = true;
            c.enabled = allowedDate(d);
            c.today = d == m_today;
            c.selected = m_range ? (isStart || isEnd) : d == m_selected;
            c.inRange = m_range && m_start.isValid() && m_end.isValid() && d >= m_start && d <= m_end;
            c.rangeStart = isStart;
            c.rangeEnd = isEnd;
            c.name = AzDates::longDate(d);
            // A null focus equals no real day, so a month without an allowed day has no focus
            // stop.
            c.focusStop = d == focus;
        }
        cells.append(c);
    }
    return cells;
}

bool DatePickerState::shownAndAllowed(const QDate &d) const
{
    return allowedDate(d) && d.year() == m_shown.year() && d.month() == m_shown.month();
}

QDate DatePickerState::focusDay() const
{
    // Candidates in order of preference; null dates and days of other months fail
    // shownAndAllowed(), so a focus left in another month is passed over.
    for (const QDate &d : {m_focus, m_range ? m_start : m_selected, m_today})
        if (shownAndAllowed(d))
            return d;
    for (QDate d = m_shown; d.month() == m_shown.month(); d = d.addDays(1))
        if (allowedDate(d))
            return d;
    return {};
}

bool DatePickerState::moveByKey(int key, int modifiers)
{
    // The keypad's arrows carry KeypadModifier, so it is ignored; with Shift, Ctrl or another
    // modifier the key is left to others.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const QDate from = focusDay();
    QDate to;
    switch (key) {
    case Qt::Key_Left:
        to = from.addDays(-1);
        break;
    case Qt::Key_Right:
        to = from.addDays(1);
        break;
    case Qt::Key_Up:
        to = from.addDays(-7);
        break;
    case Qt::Key_Down:
        to = from.addDays(7);
        break;
    case Qt::Key_PageUp:
        to = from.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        to = from.addMonths(1);
        break;
    default:
        return false;
    }
    // Must come before the clamp: a null date sorts below valid ones, so clampToAllowed() would
    // turn it into m_first.
    if (!from.isValid())
        return true; // no day to move from in this month
    // With a last date of 10 March, Down from the 5th aims at the 12th and stops on the 10th. At
    // the limit itself nothing moves, but the key still counts as handled.
    to = clampToAllowed(to);
    if (to == from)
        return true;
    m_focus = to;
    if (!m_range)
        m_selected = to;
    show(to); // tells of the change
    return true;
}

QList<CalendarYear> DatePickerState::years() const
{
    // An open side reaches 50 years from today: with today in 2024 and no limits, 1974 to 2074.
    const int from = m_first.isValid() ? m_first.year() : m_today.year() - 50;
    const int to = m_last.isValid() ? m_last.year() : m_today.year() + 50;
    QList<CalendarYear> list;
    for (int y = from; y <= to; ++y)
        list.append(CalendarYear {y, y == m_shown.year()});
    return list;
}

QString DatePickerState::headline() const
{
    if (!m_range)
        return m_selected.isValid() ? AzDates::longDate(m_selected) : QStringLiteral("Tarix");
    // Each missing end shows its own placeholder, so after the first tap the text reads
    // "05.03.2024 – Bitmə tarixi".
    const QString a = m_start.isValid() ? AzDates::shortDate(m_start) : QStringLiteral("Başlama tarixi");
    const QString b = m_end.isValid() ? AzDates::shortDate(m_end) : QStringLiteral("Bitmə tarixi");
    return a + QStringLiteral(" – ") + b;
}

QString DatePickerState::shortDate(const QString &date) { return AzDates::shortDate(parse(date)); }
QString DatePickerState::longDate(const QString &date) { return AzDates::longDate(parse(date)); }
