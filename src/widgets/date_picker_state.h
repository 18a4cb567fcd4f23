#pragma once

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Azerbaijani names of months and days, and the date texts the pickers show.
namespace AzDates {
QString monthName(int month);       // "yanvar" .. "dekabr"
QString monthTitle(int month);      // "Yanvar" .. "Dekabr"
QString weekdayName(int dayOfWeek); // 1 = "Bazar ertəsi" .. 7 = "Bazar"
QStringList weekdayShortNames();    // Monday first: "B.e.", "Ç.a.", "Ç.", "C.a.", "C.", "Ş.", "B."
QString shortDate(const QDate &d);  // "05.03.2024"
QString longDate(const QDate &d);   // "5 mart 2024"
} // namespace AzDates

// One cell of a month's grid of days: a day of the month, or a blank before
// or after it (day 0, every other field empty or false).
struct CalendarDay
{
    Q_GADGET
    QML_VALUE_TYPE(calendarDay)
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(bool inMonth MEMBER inMonth)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool today MEMBER today)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool inRange MEMBER inRange)
    Q_PROPERTY(bool rangeStart MEMBER rangeStart)
    Q_PROPERTY(bool rangeEnd MEMBER rangeEnd)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool focusStop MEMBER focusStop)

public:
    int day = 0;       // 1 .. 31; 0 for a blank
    QString date;      // ISO, "2024-03-05"
    bool inMonth = false;
    bool enabled = false; // between the first and the last allowed date
    bool today = false;
    // The single choice, or the first or the last day of a range.
    bool selected = false;
    bool inRange = false; // within a finished range, its ends included
    bool rangeStart = false;
    bool rangeEnd = false;
    // What a screen reader reads: the date as the program writes it, "5 mart 2024".
    QString name;
    // The one day of the month that Tab reaches and the keys move from (focusDate).
    bool focusStop = false;

    bool operator==(const CalendarDay &other) const = default;
};
Q_DECLARE_METATYPE(CalendarDay)

// One year of the pickers' year grid.
struct CalendarYear
{
    Q_GADGET
    QML_VALUE_TYPE(calendarYear)
    Q_PROPERTY(int year MEMBER year)
    Q_PROPERTY(bool shown MEMBER shown)

public:
    int year = 0;
    bool shown = false; // the year of the month shown

    bool operator==(const CalendarYear &other) const = default;
};
Q_DECLARE_METATYPE(CalendarYear)

// The state of the date picker and of the date-range picker
// (widgets/DatePickerDialog.qml, widgets/DateRangePickerDialog.qml; the header
// lies in src/ because Qt 6.4's type registrations include it by its bare name): the month
// shown, its days as cells, the choice and the first and last allowed dates.
// Dates travel as ISO texts (2024-03-05), the form in which they are sent;
// an empty text is no date.
class DatePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool range READ range WRITE setRange NOTIFY changed)
    Q_PROPERTY(QString firstDate READ firstDate WRITE setFirstDate NOTIFY changed)
    Q_PROPERTY(QString lastDate READ lastDate WRITE setLastDate NOTIFY changed)
    Q_PROPERTY(QString today READ today WRITE setToday NOTIFY changed)
    // The choice: the date (single), or the first and the last day (range).
    Q_PROPERTY(QString selectedDate READ selectedDate NOTIFY changed)
    Q_PROPERTY(QString rangeStart READ rangeStart NOTIFY changed)
    Q_PROPERTY(QString rangeEnd READ rangeEnd NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    // The month shown.
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY changed)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY changed)
    // One cell per day of the month shown, Monday first, whole weeks.
    Q_PROPERTY(QList<CalendarDay> days READ days NOTIFY changed)
    // The day the keys are on in the month shown: the one last moved to or
    // picked, else the choice, else today, else the first allowed day of the
    // month; empty when no day of the month may be chosen.
    Q_PROPERTY(QString focusDate READ focusDate NOTIFY changed)
    // The years that can be chosen.
    Q_PROPERTY(QList<CalendarYear> years READ years NOTIFY changed)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    // "5 mart 2024" for the single choice; "05.03.2024 – 12.03.2024" for a range.
    Q_PROPERTY(QString headline READ headline NOTIFY changed)

public:
    explicit DatePickerState(QObject *parent = nullptr);

    bool range() const { return m_range; }
    void setRange(bool r);
    QString firstDate() const { return iso(m_first); }
    void setFirstDate(const QString &d);
    QString lastDate() const { return iso(m_last); }
    void setLastDate(const QString &d);
    QString today() const { return iso(m_today); }
    void setToday(const QString &d);

    QString selectedDate() const { return iso(m_selected); }
    QString rangeStart() const { return iso(m_start); }
    QString rangeEnd() const { return iso(m_end); }
    bool complete() const { return m_range ? (m_start.isValid() && m_end.isValid()) : m_selected.isValid(); }

    int year() const { return m_shown.year(); }
    int month() const { return m_shown.month(); }
    QString monthTitle() const;
    bool canShowPrevious() const;
    bool canShowNext() const;
    QList<CalendarDay> days() const;
    QList<CalendarYear> years() const;
    QStringList weekdayNames() const { return AzDates::weekdayShortNames(); }
    QString headline() const;
    QString focusDate() const { return iso(focusDay()); }

    // Starts a choice: the single date, or the first and last day of a range.
    // A date outside the allowed ones is not chosen. Shows the month of the
    // choice, or of today (brought inside the allowed dates).
    Q_INVOKABLE void begin(const QString &first = {}, const QString &second = {});
    Q_INVOKABLE void showPrevious();
    Q_INVOKABLE void showNext();
    Q_INVOKABLE void showYear(int year);
    // A tap on a day. Range: the first tap (or one after a finished range,
    // or one before the start) sets the start, the next one the end.
    Q_INVOKABLE void pick(const QString &date);
    Q_INVOKABLE bool allowed(const QString &date) const;
    // A key on the days: Left and Right a day back or on, Up and Down a week,
    // Page Up and Page Down a month (the same day, or the month's last), the
    // month shown following; never past the allowed dates. The single
    // picker's choice moves with it; the range picker's waits for Space or
    // Return on the day (pick). False for any other key.
    Q_INVOKABLE bool moveByKey(int key, int modifiers);

    Q_INVOKABLE static QString shortDate(const QString &date);
    Q_INVOKABLE static QString longDate(const QString &date);

Q_SIGNALS:
    void changed();

private:
    static QString iso(const QDate &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
    static QDate parse(const QString &s) { return QDate::fromString(s, Qt::ISODate); }
    bool allowedDate(const QDate &d) const;
    void show(const QDate &anyDayOfMonth);
    QDate clampToAllowed(const QDate &d) const;
    QDate focusDay() const;
    bool shownAndAllowed(const QDate &d) const;

    bool m_range = false;
    QDate m_first, m_last, m_today;
    QDate m_selected, m_start, m_end;
    QDate m_shown; // the first day of the month shown
    QDate m_focus; // the day last moved to by the keys or picked
};
