/*
 * Loads the cash desk's shifts, report and movements and sends its changes. fetch() asks for the
 * three parts one after another and checks their amounts while reading, so the getters can later
 * format the stored JSON without meeting a bad number. Opening, closing and movements share one
 * path: each builds either a refusal or a body and passes it to send(), which works through the
 * child SendState whose signals are forwarded. The movement form keeps a direction and a source
 * that must fit each other.
 */
#include "cash_state.h"

#include <algorithm>
#include <chrono>

#include <QDateTime>
#include <QUrl>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "readers.h"
#include "send_state.h"
#include "theme.h"

namespace {

const QString unreadable = QStringLiteral("Kassa məlumatları oxunmadı");
const QString badAmount = QStringLiteral("Məbləği düzgün daxil edin");

// An amount of a record: absent or null counts as 0; anything but a number
// makes the answer unreadable (a figure shown as 0 in its place would lie).
double amountAt(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    // The key is added to the message, so a failed load tells which figure was bad.
    throw AppError(unreadable + QStringLiteral(": ") + Json::str(key));
}

// Called only for the throw; the values are dropped. A record that has passed can be read with
// amountAt() again without failing.
void checkAmounts(const json::value &record, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys)
        amountAt(record, key);
}

// Keys that are absent pass as 0, so a shift that lacks closing figures is accepted too.
void checkShift(const json::value &shift)
{
    checkAmounts(shift, {"opening_balance", "system_total", "actual_closing", "difference"});
}

// A value shown as text whatever its kind: a text as it is, a number as
// written for a person, absent or null as nothing.
QString asText(const json::value *v) { return v ? Json::asText(*v) : QString(); }

// The fallback stands in for a missing value or one that is not a text; an empty text is returned
// as it is.
QString textOr(const json::value &record, std::string_view key, const QString &fallback)
{
    const json::value *v = Json::get(record, key);
    if (!v || !v->is_string())
        return fallback;
    return Json::str(v->get_string());
}

} // namespace

CashState::CashState(QObject *parent) : LoadState(parent), m_send(new SendState(this)), m_dayTurn(new QTimer(this))
{
    m_dayTurn->setSingleShot(true);
    m_dayTurn->setTimerType(Qt::PreciseTimer); // a coarse timer may come minutes early over hours
    // The timer fires once, so each turn of the day must arm it again, with the wait computed
    // anew. The chosen range stays; what moves with the clock is rangeLastDay().
    connect(m_dayTurn, &QTimer::timeout, this, [this] {
        Q_EMIT rangeChanged();
        watchDayTurn();
    });
    watchDayTurn();
    // The desk itself is the opener of its requests, and the two connections below pass the
    // sender's state on as the desk's own signals.
    m_send->setOpener(this);
    connect(m_send, &SendState::busyChanged, this, &CashState::busyChanged);
    connect(m_send, &SendState::closeRequested, this, &CashState::sent);
    // The range must be set before reload(), because fetch() builds its query from it.
    m_start = m_end = QDate::currentDate();
    reload();
}

// Tells only of a change being sent, not of a load under way.
bool CashState::busy() const { return m_send->busy(); }

// An absent timestamp (a null pointer) and one that formats to nothing both show as a dash.
QString CashState::timeText(const json::value *timestamp)
{
    const QString shown = timestamp ? formatDateTime(*timestamp) : QString();
    return shown.isEmpty() ? QStringLiteral("—") : shown;
}

CashShift CashState::shift() const
{
    if (!hasShift())
        return {};
    return {textOr(m_shift, "user", QStringLiteral("—")), money(amountAt(m_shift, "opening_balance")),
        money(amountAt(m_shift, "system_total")), timeText(Json::get(m_shift, "opened_at"))};
}

QString CashState::expectedText() const
{
    // Without an open shift the expected sum is shown as 0 instead of being left out.
    const double expected = hasShift() ? amountAt(m_shift, "system_total") : 0;
    return QStringLiteral("Sistem üzrə gözlənilən: ") + money(expected);
}

CashReport CashState::report() const
{
    if (!hasReport())
        return {};
    return {money(amountAt(m_report, "opening")), money(amountAt(m_report, "total_in")),
        money(amountAt(m_report, "total_out")), money(amountAt(m_report, "closing"))};
}

QList<CashReportRow> CashState::reportRows() const
{
    QList<CashReportRow> out;
    const json::value *rows = Json::get(m_report, "rows");
    // No report, or a report without a list of rows, gives an empty table.
    if (!rows || !rows->is_array())
        return out;
    for (const auto &row : rows->as_array()) {
        const double in = amountAt(row, "in");
        const double outgoing = amountAt(row, "out");
        // Only a positive amount fills its column: a row with 50 in and 0 out has an empty
        // outgoing text.
        out.append(CashReportRow {textOr(row, "label", QString()), in > 0 ? QStringLiteral("+") + money(in) : QString(),
            outgoing > 0 ? minusSign() + money(outgoing) : QString()});
    }
    return out;
}

void CashMovementRows::append(const json::value &m)
{
    if (!m.is_object())
        throw AppError(unreadable);
    double amount = 0;
    // The amount is read before the limit is tested, so a bad amount beyond the last shown
    // movement is noticed as well.
    m_failure.check([&] { amount = amountAt(m, "amount"); });
    if (m_failure.failed() || m_rows.size() == CashState::shownMovements)
        return;
    // Any direction other than "in", a missing one included, is shown as outgoing.
    const bool incoming = textOr(m, "direction", QString()) == QLatin1String("in");
    QString title = textOr(m, "source_label", QString());
    // Taken through asText() because a reference may be a number: 15 is appended as " · 15", while
    // none leaves the title without a separator.
    const QString reference = asText(Json::get(m, "reference"));
    if (!reference.isEmpty())
        title += QStringLiteral(" · ") + reference;
    // The sign comes from the direction, not from the amount.
    m_rows.append(CashMovementRow {incoming, title,
        textOr(m, "user", QString()) + QStringLiteral(" · ") + CashState::timeText(Json::get(m, "occurred_at")),
        (incoming ? QStringLiteral("+") : minusSign()) + money(amount)});
}

void CashMovementRows::notAList() { throw AppError(unreadable); }

void CashShiftRows::append(const json::value &shift)
{
    if (!shift.is_object())
        throw AppError(unreadable);
    // Each shift is checked, even one that the next test leaves out.
    m_failure.check([&] { checkShift(shift); });
    // Shifts of another status are skipped and do not use up the limit; the open one comes from
    // around().
    if (m_failure.failed() || m_closed.size() == CashState::shownClosedShifts
        || textOr(shift, "status", QString()) != QLatin1String("closed"))
        return;
    const double difference = amountAt(shift, "difference");
    // An exact comparison, and an absent difference reads as 0, so both count as balanced.
    const bool balanced = difference == 0;
    m_closed.append(CashClosedShift {textOr(shift, "user", QStringLiteral("—")),
        CashState::timeText(Json::get(shift, "opened_at")) + QStringLiteral(" → ")
            + CashState::timeText(Json::get(shift, "closed_at")),
        QStringLiteral("Sayım: ") + money(amountAt(shift, "actual_closing")),
        balanced ? QStringLiteral("Fərq yoxdur") : QStringLiteral("Fərq: ") + signedMoney(difference), balanced});
}

void CashShiftRows::notAList() { throw AppError(unreadable); }

// Reads what stands beside the list in the same answer. Without a "current" object m_open is not
// touched.
void CashShiftRows::around(const json::value &answer)
{
    const json::value *current = Json::get(answer, "current");
    if (current && current->is_object()) {
        // Checked before it is stored, because shift() and expectedText() read these amounts
        // later.
        checkShift(*current);
        m_open = *current;
    }
}

QString CashState::rangeText() const { return rangeStart() + QStringLiteral(" → ") + rangeEnd(); }

// Aims at one second past midnight, so the date has surely turned: at 23:59:30 the wait is 31000
// ms. The lower bound keeps the timer from firing in a tight loop should the difference come out
// as 0 or negative.
qint64 CashState::msToNextDay(const QDateTime &now)
{
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 1), now.timeSpec());
    return std::max<qint64>(1000, now.msecsTo(next));
}

void CashState::watchDayTurn()
{
    m_dayTurn->start(std::chrono::milliseconds(msToNextDay(QDateTime::currentDateTime())));
}

QString CashState::rangeLastDay() const
{
    // Adds 24 hours to the present moment and keeps the date: on 3 May at 10:00 this is 4 May.
    return QDateTime::currentDateTime().addSecs(24 * 60 * 60).date().toString(Qt::ISODate);
}

QString CashState::rangeQuery() const
{
    return QStringLiteral("from=") + QString::fromLatin1(QUrl::toPercentEncoding(rangeStart())) + QStringLiteral("&to=")
        + QString::fromLatin1(QUrl::toPercentEncoding(rangeEnd()));
}

void CashState::setRange(const QString &start, const QString &end)
{
    const QDate from = QDate::fromString(start, Qt::ISODate);
    const QDate to = QDate::fromString(end, Qt::ISODate);
    // An unreadable date or an end before the start is ignored without a signal or a load; a
    // single day, with both ends equal, is allowed. Both dates are parsed before either member
    // changes, so the range is never half set.
    if (!from.isValid() || !to.isValid() || to < from)
        return;
    m_start = from;
    m_end = to;
    Q_EMIT rangeChanged();
    reload();
}

QCoro::Task<LoadState::Phase> CashState::fetch(LoadTicket &ticket)
{
    // Each answer replaces its part as soon as it has been read; a failing
    // step leaves the later parts as they were.
    const CashShiftRows shifts = co_await ticket(ListLoad::load<CashShiftRows>(QStringLiteral("/cash/shifts")));
    // Stored before the next request starts, so the shift cards can appear while the report is
    // still on its way.
    m_shift = shifts.open();
    m_closedShifts = shifts.closed();
    Q_EMIT shiftChanged();
    Q_EMIT shiftsChanged();

    // Built once, so the report and the movements are asked for the same range even if setRange()
    // runs between the two awaits.
    const QString query = rangeQuery();
    const Payload summary = co_await ticket(Api::get(QStringLiteral("/cash/summary?") + query));
    const json::value *data = summary.data();
    // Copied, because data points into the answer, which ends with this coroutine. Missing or null
    // data becomes a null value, meaning no report; any other kind that is not an object throws
    // below.
    json::value report = data && data->is_object() ? *data : json::value();
    if (data && !data->is_null() && !data->is_object())
        throw AppError(unreadable);
    // Everything report() and reportRows() will read is checked here, where a throw fails the
    // load, and not later while the view is reading.
    if (report.is_object()) {
        checkAmounts(report, {"opening", "total_in", "total_out", "closing"});
        if (const json::value *rows = Json::get(report, "rows"); rows && !rows->is_null()) {
            if (!rows->is_array())
                throw AppError(unreadable + QStringLiteral(": rows"));
            for (const auto &row : rows->as_array()) {
                if (!row.is_object())
                    throw AppError(unreadable + QStringLiteral(": rows"));
                checkAmounts(row, {"in", "out"});
            }
        }
    }
    m_report = std::move(report);
    Q_EMIT reportChanged();

    m_movements = co_await ticket(ListLoad::load<CashMovementRows>(QStringLiteral("/cash/movements?") + query));
    Q_EMIT movementsChanged();
    // Shown even when there is no shift, report or movement: this screen never answers Empty.
    co_return Shown;
}

// The message goes into a toast and the phase returns to Shown, so the parts already loaded stay
// visible.
void CashState::failed(const QString &text)
{
    toast(text, true);
    setPhase(Shown);
}

void CashState::openShift(const QString &amount)
{
    if (busy())
        return;
    const std::optional<double> opening = Readers::typed(amount);
    // Starts as a refusal tied to its field and is replaced only by a valid amount. Zero is valid,
    // as a desk may open empty; an unreadable or negative text is refused.
    SendState::Checked checked = SendState::Checked::refuse(QStringLiteral("openAmountField"), badAmount);
    if (opening && *opening >= 0)
        checked = json::object {{"opening_balance", *opening}};
    // Called for a refusal too: send() is where it is reported and where it stops.
    fireAndForget(send(QStringLiteral("/cash/shifts/open"), std::move(checked), QStringLiteral("Növbə açıldı"),
        {ChangeAbout::Kind::Other, QStringLiteral("Kassa növbəsinin açılması"), opening}));
}

void CashState::closeShift(const QString &count, const QString &notes)
{
    if (busy())
        return;
    const std::optional<double> counted = Readers::typed(count);
    SendState::Checked checked = SendState::Checked::refuse(QStringLiteral("closeCountField"), badAmount);
    // A count of 0 is accepted, since the desk can be empty at closing.
    if (counted && *counted >= 0) {
        json::object body;
        body["actual_closing"] = *counted;
        body["notes"] = notes.trimmed().toStdString();
        checked = std::move(body);
    }
    fireAndForget(send(QStringLiteral("/cash/shifts/close"), std::move(checked), QStringLiteral("Növbə bağlandı"),
        {ChangeAbout::Kind::Other, QStringLiteral("Kassa növbəsinin bağlanması"), counted}));
}

void CashState::recordMovement(
    const QString &direction, const QString &source, const QString &amount, const QString &notes)
{
    if (busy())
        return;
    const std::optional<double> value = Readers::typed(amount);
    SendState::Checked checked = SendState::Checked::refuse(QStringLiteral("movementAmountField"), badAmount);
    // Unlike the opening and closing sums, a movement must be above 0; its direction is sent in a
    // key of its own.
    if (value && *value > 0) {
        json::object body;
        body["direction"] = direction.toStdString();
        body["source"] = source.toStdString();
        body["amount"] = *value;
        body["notes"] = notes.trimmed().toStdString();
        checked = std::move(body);
    }
    const ChangeAbout about {ChangeAbout::Kind::Other,
        direction == QLatin1String("out") ? QStringLiteral("Kassadan məxaric") : QStringLiteral("Kassaya mədaxil"),
        value};
    // Dated by its first press: a movement kept offline keeps its own moment.
    fireAndForget(
        send(QStringLiteral("/cash/movements"), std::move(checked), QStringLiteral("Qeyd edildi"), about, true));
}

// The parameters are taken by value because the coroutine can outlive the call that started it,
// and references to the caller's temporaries would dangle. Only recordMovement() passes true for
// dated.
QCoro::Task<> CashState::send(QString path, SendState::Checked checked, QString success, ChangeAbout about, bool dated)
{
    if (m_send->refuses(checked))
        co_return;
    // The desk is the form that reports; its open dialog closes on sent().
    SendState::Options options;
    options.success = std::move(success);
    // Kept in the offline queue: say so, not that the desk took it.
    QCoro::Task<bool> sending = m_send->sendAndReady(
        SendState::Change {QStringLiteral("POST"), path, std::move(checked.body), dated, std::move(about)},
        std::move(options));
    // The result is not used: the outcome reaches the desk through the signals connected in the
    // constructor.
    co_await std::move(sending);
}

// ---- the movement dialog

namespace {

// The value is what the form stores as its source, the label what the user sees.
struct Source
{
    const char *value;
    const char *label;
};

// The first entry of each table is the default that setDirection() picks. reset() names
// "other_income" itself, so it has to change along with this first entry.
const Source incomingSources[] = {{"other_income", "Sair gəlir"}, {"adjustment", "Korreksiya"}};
const Source outgoingSources[] = {{"other_expense", "Sair xərc"}, {"adjustment", "Korreksiya"}};

} // namespace

void CashMovementForm::setDirection(const QString &direction)
{
    // Choosing the present direction again keeps the chosen source; an unknown direction is
    // ignored.
    if (direction == m_direction || (direction != QLatin1String("in") && direction != QLatin1String("out")))
        return;
    m_direction = direction;
    // The source must change with the direction: "other_income" is not among the outgoing ones,
    // and sourceIndex() would find nothing.
    m_source
        = QString::fromUtf8(direction == QLatin1String("in") ? incomingSources[0].value : outgoingSources[0].value);
    Q_EMIT changed();
}

// The first value of each entry must be one that setDirection() accepts, or choosing it would do
// nothing.
QList<CashDirection> CashMovementForm::directions() const
{
    return {
        {QStringLiteral("in"), QStringLiteral("Mədaxil"), QStringLiteral("south_west")},
        {QStringLiteral("out"), QStringLiteral("Məxaric"), QStringLiteral("north_east")},
    };
}

QList<Choice> CashMovementForm::sources() const
{
    QList<Choice> out;
    // The choice between the two tables works in a range loop only while both have the same
    // length. With different lengths they would decay to pointers and this would not compile.
    for (const Source &c : m_direction == QLatin1String("in") ? incomingSources : outgoingSources)
        out.append(Choice {QString::fromUtf8(c.value), QString::fromUtf8(c.label)});
    return out;
}

int CashMovementForm::sourceIndex() const
{
    const QList<Choice> list = sources();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].value.toString() == m_source)
            return int(i);
    // Reached when the stored source is not in the list of the present direction.
    return -1;
}

// Sets both members directly, so the source returns to its default even when the direction already
// was "in", where setDirection() would leave it.
void CashMovementForm::reset()
{
    m_direction = QStringLiteral("in");
    m_source = QStringLiteral("other_income");
    Q_EMIT changed();
}

void CashMovementForm::chooseSource(int index)
{
    const QList<Choice> list = sources();
    // The index counts within the present direction's list; -1, meaning no selection, is ignored
    // like any other index outside it.
    if (index < 0 || index >= list.size())
        return;
    m_source = list[index].value.toString();
    Q_EMIT changed();
}
