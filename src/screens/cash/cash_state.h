#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "choice.h"
#include "json_util.h"
#include "list_load.h"
#include "load_state.h"
#include "send_state.h"

class SendState;

// The open shift's lines, as money and time texts.
struct CashShift
{
    Q_GADGET
    QML_VALUE_TYPE(cashShift)
    Q_PROPERTY(QString operatorName MEMBER operatorName)
    Q_PROPERTY(QString opening MEMBER opening)
    Q_PROPERTY(QString system MEMBER system)
    Q_PROPERTY(QString opened MEMBER opened)

public:
    QString operatorName; // who opened it, "—" when not named
    QString opening;      // the cash it opened with
    QString system;       // the cash the system expects now
    QString opened;       // when it was opened

    bool operator==(const CashShift &) const = default;
};

// The cash report's totals of the range, as money texts.
struct CashReport
{
    Q_GADGET
    QML_VALUE_TYPE(cashReport)
    Q_PROPERTY(QString opening MEMBER opening)
    Q_PROPERTY(QString totalIn MEMBER totalIn)
    Q_PROPERTY(QString totalOut MEMBER totalOut)
    Q_PROPERTY(QString closing MEMBER closing)

public:
    QString opening;
    QString totalIn;
    QString totalOut;
    QString closing;

    bool operator==(const CashReport &) const = default;
};

// A line of the cash report.
struct CashReportRow
{
    Q_GADGET
    QML_VALUE_TYPE(cashReportRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString inText MEMBER inText)
    Q_PROPERTY(QString outText MEMBER outText)

public:
    QString label;
    QString inText;  // "+" and the money in; empty when none came in
    QString outText; // "−" and the money out; empty when none went out

    bool operator==(const CashReportRow &) const = default;
};

// A movement of the range.
struct CashMovementRow
{
    Q_GADGET
    QML_VALUE_TYPE(cashMovementRow)
    Q_PROPERTY(bool incoming MEMBER incoming)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString amountText MEMBER amountText)

public:
    bool incoming = false; // into the desk, else out of it
    QString title;         // the source and the reference
    QString subtitle;      // who and when
    QString amountText;    // signed money

    bool operator==(const CashMovementRow &) const = default;
};

// A closed shift.
struct CashClosedShift
{
    Q_GADGET
    QML_VALUE_TYPE(cashClosedShift)
    Q_PROPERTY(QString user MEMBER user)
    Q_PROPERTY(QString period MEMBER period)
    Q_PROPERTY(QString countText MEMBER countText)
    Q_PROPERTY(QString differenceText MEMBER differenceText)
    Q_PROPERTY(bool balanced MEMBER balanced)

public:
    QString user;           // "—" when not named
    QString period;         // opened → closed
    QString countText;      // "Sayım: " and the counted cash
    QString differenceText; // "Fərq yoxdur", or "Fərq: " and the signed difference
    bool balanced = false;  // the count met the system's figure

    bool operator==(const CashClosedShift &) const = default;
};

// A segment of the movement dialog's direction.
struct CashDirection
{
    Q_GADGET
    QML_VALUE_TYPE(cashDirection)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)

public:
    QString value; // "in" or "out"
    QString label;
    QString icon;

    bool operator==(const CashDirection &) const = default;
};

// The movements of the desk's range as it shows them, read when the list
// arrives (see ListLoad): every movement is checked, the first
// CashState::shownMovements are kept as their rows.
// The shifts the desk reads at first, as it shows them (see ListLoad): the
// open shift under the answer's `current`, and the first
// CashState::shownClosedShifts closed ones of the list as their rows; every
// listed shift is checked.
class CashShiftRows
{
public:
    // Throws AppError when the shift is not a map; one whose figures are
    // anything but numbers fails the list in finish(), after the open shift
    // was checked, unless a later one is not a map.
    void append(const json::value &record);
    [[noreturn]] static void notAList();
    void around(const json::value &answer);
    void finish() { m_failure.rethrow(); }

    const json::value &open() const { return m_open; } // the open shift, or null
    const QList<CashClosedShift> &closed() const { return m_closed; }

private:
    json::value m_open;
    QList<CashClosedShift> m_closed;
    ListLoad::LaterFailure m_failure;
};

class CashMovementRows
{
public:
    // Throws AppError when the movement is not a map; one whose amount is
    // anything but a number fails the list in finish(), unless a later one
    // is not a map.
    void append(const json::value &record);
    [[noreturn]] static void notAList();
    void finish() { m_failure.rethrow(); }

    const QList<CashMovementRow> &rows() const { return m_rows; }

private:
    QList<CashMovementRow> m_rows;
    ListLoad::LaterFailure m_failure;
};

// The cash desk of the branch in scope: the open shift, the cash report, the
// movements of a date range and the last closed shifts, read in this order;
// and the three changes of the desk (open a shift, close it with a count,
// record a movement), each checked, then sent through one SendState whose
// opener is the desk: one change at a time, reported and followed by a load.
// The dialog that asked stays open with what was typed until the change is
// taken (sent()); a refused amount or a failed send leaves it open.
// The server computes every total; this class reads and formats them.
class CashState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    // A change is on its way: the dialogs' sending buttons wait for it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

    Q_PROPERTY(bool hasShift READ hasShift NOTIFY shiftChanged)
    // The open shift's lines; all empty without one.
    Q_PROPERTY(CashShift shift READ shift NOTIFY shiftChanged)
    // The close dialog's line: "Sistem üzrə gözlənilən: " and the expected cash.
    Q_PROPERTY(QString expectedText READ expectedText NOTIFY shiftChanged)

    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    // The report's totals; all empty without a report.
    Q_PROPERTY(CashReport report READ report NOTIFY reportChanged)
    Q_PROPERTY(QList<CashReportRow> reportRows READ reportRows NOTIFY reportChanged)

    // The first 50.
    Q_PROPERTY(QList<CashMovementRow> movements READ movements NOTIFY movementsChanged)
    // The first 8 closed.
    Q_PROPERTY(QList<CashClosedShift> closedShifts READ closedShifts NOTIFY shiftsChanged)

    // The range as year-month-day, and the range picker's bounds.
    Q_PROPERTY(QString rangeStart READ rangeStart NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeEnd READ rangeEnd NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeFirstDay READ rangeFirstDay CONSTANT)
    Q_PROPERTY(QString rangeLastDay READ rangeLastDay NOTIFY rangeChanged)

public:
    // Starts the first load; the range is today.
    explicit CashState(QObject *parent = nullptr);

    static constexpr int shownMovements = 50;
    static constexpr int shownClosedShifts = 8;

    bool busy() const;
    bool hasShift() const { return m_shift.is_object(); }
    CashShift shift() const;
    QString expectedText() const;
    bool hasReport() const { return m_report.is_object(); }
    CashReport report() const;
    QList<CashReportRow> reportRows() const;
    QList<CashMovementRow> movements() const { return m_movements.rows(); }
    QList<CashClosedShift> closedShifts() const { return m_closedShifts; }

    QString rangeStart() const { return m_start.toString(Qt::ISODate); }
    QString rangeEnd() const { return m_end.toString(Qt::ISODate); }
    QString rangeText() const;
    QString rangeFirstDay() const { return QStringLiteral("2024-01-01"); }
    // Tomorrow (now plus 24 hours); read again once a day has turned.
    QString rangeLastDay() const;
    // How long from `now` until the next local day has begun (a second into
    // it, so that the new day is read).
    static qint64 msToNextDay(const QDateTime &now);

    // A timestamp as the desk shows it: day.month hour:minute in local time,
    // "—" when absent or unreadable.
    static QString timeText(const json::value *timestamp);

    // A range chosen in the picker (year-month-day texts): becomes the range
    // and loads again. A range that does not read, or runs backwards, changes nothing.
    Q_INVOKABLE void setRange(const QString &start, const QString &end);
    // "Aç": the cash found in the drawer. Empty, unreadable or negative
    // amounts are refused; 0 is a valid opening.
    Q_INVOKABLE void openShift(const QString &amount);
    // "Bağla": the counted cash (0 is a valid count) and the note.
    Q_INVOKABLE void closeShift(const QString &count, const QString &notes);
    // "Qeyd et": a movement in or out; its amount must be above 0.
    Q_INVOKABLE void recordMovement(
        const QString &direction, const QString &source, const QString &amount, const QString &notes);

Q_SIGNALS:
    void busyChanged();
    void shiftChanged();
    void shiftsChanged();
    void reportChanged();
    void movementsChanged();
    void rangeChanged();
    // The change was taken (or queued): the dialog that asked for it closes.
    void sent();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // A failed step: the red toast; what was read before it stays shown.
    void failed(const QString &text) override;

private:
    // The checked change as a POST of the desk (dated: with the moment it was made).
    QCoro::Task<> send(
        QString path, SendState::Checked checked, QString success, ChangeAbout about, bool dated = false);
    QString rangeQuery() const;
    // At each turn of the day the range's bounds are read again, so a desk
    // left open past midnight offers the new tomorrow.
    void watchDayTurn();

    SendState *m_send;
    QTimer *m_dayTurn;
    QDate m_start, m_end;
    json::value m_shift; // the open shift, or null
    QList<CashClosedShift> m_closedShifts;
    json::value m_report; // the cash report, or null
    CashMovementRows m_movements;
};

// The movement dialog's choices while it is open: the direction, and the
// source that belongs to it. Changing the direction puts back that
// direction's first source.
class CashMovementForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    // The two segments.
    Q_PROPERTY(QList<CashDirection> directions READ directions CONSTANT)
    // The direction's sources (their values are texts), and the chosen one's place.
    Q_PROPERTY(QList<Choice> sources READ sources NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)

public:
    using QObject::QObject;

    QString direction() const { return m_direction; }
    void setDirection(const QString &direction);
    QString source() const { return m_source; }
    QList<CashDirection> directions() const;
    QList<Choice> sources() const;
    int sourceIndex() const;

    // The dialog opens: "in" with "other_income".
    Q_INVOKABLE void reset();
    // An entry of the dropdown was chosen.
    Q_INVOKABLE void chooseSource(int index);

Q_SIGNALS:
    void changed();

private:
    QString m_direction = QStringLiteral("in");
    QString m_source = QStringLiteral("other_income");
};
