/*
 * Loads the payment reminders for the chosen number of days and offers, for each, opening the
 * contract or a WhatsApp text. Choosing a horizon starts a reload; fetch() checks the answer, and
 * setRows() keeps the raw records and builds one display card from each. The cards feed the view,
 * while open(), remind() and reminderLink() go back to the raw record at the same position, so
 * both lists must keep the same order and length. A failed load empties both.
 */
#include "reminders_state.h"
#include "api.h"
#include "async.h"
#include "reminder_rows.h"
#include "theme.h"
#include "url_launcher.h"

using namespace ReminderRows;

namespace {

constexpr int dayChoiceList[] = {3, 7, 14, 30};

QString orDash(const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; }

QString dayText(int days) { return QString::number(days) + QStringLiteral(" gün"); }

} // namespace

ReminderCard ReminderCard::fromRecord(const json::value &r)
{
    ReminderCard c;
    const int d = overdueDays(r);
    // Follows the truncated count: 0.8 days overdue reads as 0, so the card shows a due date
    // instead.
    c.overdue = d > 0;
    if (c.overdue) {
        c.dueText = QString::number(d) + QStringLiteral(" gün gecikib");
    } else {
        // next_due wins, then end_date, then a dash, so the label is not left with nothing after
        // it.
        QString date = Json::text(r, "next_due");
        if (date.isEmpty())
            date = Json::text(r, "end_date");
        c.dueText = QStringLiteral("ödəniş: ") + orDash(date);
    }
    const double penalty = Json::amount(r, "penalty_amount");
    c.title = orDash(Json::text(r, "customer"));
    c.number = Json::text(r, "number");
    c.debt = money(Json::amount(r, "current_debt"));
    if (penalty > 0)
        c.penalty = QStringLiteral("cərimə ") + money(penalty);
    // The same trimmed test as in reminderLink(), so a phone made of blanks shows as missing and
    // yields no link either.
    c.hasPhone = !trimmed(r, "phone").isEmpty();
    return c;
}

QHash<int, QByteArray> ReminderCards::roleNames() const
{
    return {{TitleRole, "title"}, {NumberRole, "number"}, {OverdueRole, "overdue"}, {DueTextRole, "dueText"},
        {DebtRole, "debt"}, {PenaltyRole, "penalty"}, {HasPhoneRole, "hasPhone"}, {RemindTextRole, "remindText"}};
}

void ReminderCards::setRows(QList<ReminderCard> rows)
{
    replaceAll(rows.size(), [&] { m_rows = std::move(rows); });
}

QVariant ReminderCards::value(int position, int role) const
{
    const ReminderCard &c = m_rows.at(position);
    switch (role) {
    case TitleRole:
        return c.title;
    case NumberRole:
        return c.number;
    case OverdueRole:
        return c.overdue;
    case DueTextRole:
        return c.dueText;
    case DebtRole:
        return c.debt;
    case PenaltyRole:
        return c.penalty;
    case HasPhoneRole:
        return c.hasPhone;
    case RemindTextRole:
        return c.hasPhone ? QStringLiteral("WhatsApp xatırlat") : QStringLiteral("Nömrə yoxdur");
    }
    return {};
}

// The members have their defaults by now, so the first request asks for days=7. During
// construction a virtual call reaches this class's fetch(), not that of a class derived from it.
RemindersState::RemindersState(QObject *parent) : LoadState(parent) { reload(); }

QString RemindersState::daysText() const { return dayText(m_days); }

QList<Choice> RemindersState::dayChoices() const
{
    QList<Choice> out;
    for (int d : dayChoiceList)
        out.append(Choice {d, dayText(d)});
    return out;
}

void RemindersState::chooseDays(int days)
{
    if (std::find(std::begin(dayChoiceList), std::end(dayChoiceList), days) == std::end(dayChoiceList))
        return;
    if (days != m_days) {
        // Set before reload(), because fetch() builds its path from m_days.
        m_days = days;
        Q_EMIT daysChanged();
    }
    reload();
}

QCoro::Task<LoadState::Phase> RemindersState::fetch(LoadTicket &ticket)
{
    const QString path = QStringLiteral("/reminders?days=") + QString::number(m_days);
    const Payload answer = co_await ticket(Api::get(path));
    // A copy, so the records can be moved into m_rows once the checks have passed. One bad figure
    // in any row throws before setRows(), so the list is not replaced by part of an answer.
    json::array rows = dataOf(answer);
    checkFigures(answer.figures(), {"overdue_count", "due_soon_count"});
    for (const json::value &r : rows)
        checkFigures(r, {"overdue_days", "current_debt", "penalty_amount"});
    setRows(std::move(rows), count(answer.figures(), "overdue_count"), count(answer.figures(), "due_soon_count"));
    co_return Shown;
}

void RemindersState::failed(const QString &text)
{
    // Cleared first, so that no cards or counts of an earlier horizon remain after the failure.
    setRows({}, 0, 0);
    LoadState::failed(text);
}

void RemindersState::setRows(json::array rows, int overdue, int dueSoon)
{
    m_rows = std::move(rows);
    m_overdueCount = overdue;
    m_dueSoonCount = dueSoon;
    QList<ReminderCard> cards;
    cards.reserve(qsizetype(m_rows.size()));
    for (const json::value &r : m_rows)
        cards.append(ReminderCard::fromRecord(r));
    m_cards.setRows(std::move(cards));
    // Emitted last, once records, counts and cards agree, since the count properties are read
    // again on it.
    Q_EMIT rowsChanged();
}

QString RemindersState::message(const json::value &row)
{
    QString name = trimmed(row, "customer");
    if (name.isEmpty())
        name = QStringLiteral("müştəri");
    const int d = overdueDays(row);
    QString due;
    // Covers a missing count too, since that reads as 0; next_due is then added in brackets if
    // present. With overdue_days 5 the other branch gives "ödəniş tarixi 5 gün gecikib".
    if (d < 1) {
        due = QStringLiteral("ödəniş tarixi yaxınlaşır");
        if (const QString next = Json::text(row, "next_due"); !next.isEmpty())
            due += QStringLiteral(" (") + next + QLatin1Char(')');
    } else {
        due = QStringLiteral("ödəniş tarixi ") + QString::number(d) + QStringLiteral(" gün gecikib");
    }
    return QStringLiteral("Hörmətli ") + name + QStringLiteral(", ") + Json::text(row, "number")
        + QStringLiteral(" saylı rorozuv müqaviləniz üzrə ") + due + QStringLiteral(". Ödəniləcək borc: ")
        + money(Json::amount(row, "current_debt"))
        + QStringLiteral(". Xahiş olunur ödənişi vaxtında həyata keçirəsiniz. Təşəkkürlər.");
}

QString RemindersState::reminderLink(int index) const
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return {};
    const json::value &row = m_rows[size_t(index)];
    const QString phone = trimmed(row, "phone");
    if (phone.isEmpty())
        return {};
    return waMeUrl(phone, message(row));
}

void RemindersState::open(int index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    // A record without an integer id opens nothing.
    if (const std::optional<qint64> id = Json::integer(m_rows[size_t(index)], "id"))
        Q_EMIT openContract(*id);
}

void RemindersState::remind(int index)
{
    // Empty for a position out of range as well as for a missing phone, so both cases end here.
    const QString link = reminderLink(index);
    if (!link.isEmpty())
        fireAndForget(openUrl(link, whatsAppMissingText));
}
