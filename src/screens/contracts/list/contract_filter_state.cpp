/*
 * Turns a filter key into one server request and the answer into cards of ready texts.
 * componentComplete() starts the first load; after it, a changed key loads again. The fetch picks
 * the records the key asks for and hands them to setRows(), which keeps them beside the cards
 * built from them, so that a tap on a card can find its record again. The header's count is worked
 * out from the cards, the answer's total and the opener's count.
 */
#include "contract_filter_state.h"
#include "api.h"
#include "reminder_rows.h"
#include "theme.h"

#include <QUrl>
#include <algorithm>

using namespace ReminderRows;

namespace {

ContractFigure pair(const QString &label, double value) { return {label, money(value)}; }

// Takes its own copy of the number, since remove() edits in place: "L102" gives "102", and a
// number with no capital L comes back as it was.
QString avatarOf(QString number) { return number.remove(QLatin1Char('L')); }

} // namespace

ContractFilterState::ContractFilterState(QObject *parent) : LoadState(parent) { }

void ContractFilterState::setFilterKey(const QString &key)
{
    if (key == m_filterKey)
        return;
    m_filterKey = key;
    Q_EMIT filterChanged();
    // Before componentComplete() the key is only stored, so setting it while the page is being
    // built sends no request of its own.
    if (m_complete)
        reload();
}

void ContractFilterState::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT filterChanged();
}

void ContractFilterState::setOpenerCount(int count)
{
    // Any negative count becomes -1, the value for "not known".
    count = std::max(count, -1);
    if (count == m_openerCount)
        return;
    m_openerCount = count;
    Q_EMIT filterChanged();
    // countText is notified by rowsChanged, not filterChanged, so both signals are needed for the
    // header to follow a new count.
    Q_EMIT rowsChanged();
}

void ContractFilterState::componentComplete()
{
    m_complete = true;
    reload();
}

bool ContractFilterState::isReminder() const
{
    return m_filterKey == QLatin1String("overdue") || m_filterKey == QLatin1String("due_soon");
}

QString ContractFilterState::emptyText() const { return m_title + QStringLiteral(": siyahı boşdur"); }

QString ContractFilterState::countText() const
{
    const qsizetype shown = m_view.size();
    // A full page may be the first of more: the answer's total says how many
    // there are; without one, the opener's count does.
    qint64 whole = shown;
    // With 100 cards and a total of 240 the header names both figures; with a total of 100, or
    // with no total and an opener count of -1, it falls through to the plain "100 müqavilə".
    // Reminders are not requested by page, so theirs is the plain count.
    if (!isReminder() && shown == pageSize)
        whole = m_answerTotal ? *m_answerTotal : qint64(m_openerCount);
    if (whole > shown)
        return QStringLiteral("İlk %1 müqavilə göstərilir (cəmi %2)").arg(shown).arg(whole);
    return QString::number(shown) + QStringLiteral(" müqavilə");
}

QCoro::Task<LoadState::Phase> ContractFilterState::fetch(LoadTicket &ticket)
{
    const bool reminder = isReminder();
    // The key is percent-encoded so that a character such as "&" in it stays part of the filter
    // value and can't start another parameter.
    const QString path = reminder ? QStringLiteral("/reminders?days=30")
                                  : QStringLiteral("/contracts?filter=")
            + QString::fromLatin1(QUrl::toPercentEncoding(m_filterKey)) + QStringLiteral("&per_page=")
            + QString::number(pageSize);
    const Payload answer = co_await ticket(Api::get(path));
    // Set before setRows(), whose rowsChanged makes countText read it. A reminder load clears it,
    // so a total from an earlier filter doesn't linger.
    m_answerTotal = reminder ? std::nullopt : Json::integer(answer.figures(), "total");
    json::array rows;
    const bool overdue = m_filterKey == QLatin1String("overdue");
    for (const json::value &r : dataOf(answer)) {
        if (reminder) {
            checkFigures(r, {"overdue_days", "remaining_debt", "penalty_amount", "current_debt"});
            // Both reminder keys get the same answer and each keeps its half: a record 5 days
            // overdue stays for "overdue" and is skipped for "due_soon", one with 0 days the other
            // way round.
            if ((overdueDays(r) > 0) != overdue)
                continue;
        } else {
            checkFigures(r, {"overdue_days", "credit_amount", "total_paid", "remaining_debt"});
        }
        rows.push_back(r);
    }
    // Read before the move below, after which the array's content can't be relied on.
    const bool none = rows.empty();
    setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

void ContractFilterState::failed(const QString &text)
{
    // Drops the cards of the previous load before the base handles the failure. An old total may
    // remain, but countText() looks at it only when a full page is shown.
    setRows({});
    LoadState::failed(text);
}

void ContractFilterState::setRows(json::array rows)
{
    // Records and cards are rebuilt together, one card per record in the same order; open() relies
    // on this to use a card's position as an index into m_rows.
    m_rows = std::move(rows);
    m_view.clear();
    const bool reminder = isReminder();
    for (const json::value &r : m_rows) {
        const QString number = Json::text(r, "number");
        QString title, phone;
        QList<ContractFigure> pairs;
        if (reminder) {
            title = Json::text(r, "customer");
            if (title.isEmpty())
                title = QStringLiteral("—");
            phone = trimmed(r, "phone");
            pairs.append(pair(QStringLiteral("Borc"), Json::amount(r, "remaining_debt")));
            if (const double penalty = Json::amount(r, "penalty_amount"); penalty > 0)
                pairs.append(pair(QStringLiteral("Cərimə"), penalty));
            // The total is current_debt when the record gives one, a zero included; only when it
            // is absent does remaining_debt stand in.
            const std::optional<double> current = Json::number(r, "current_debt");
            pairs.append(pair(QStringLiteral("Cəmi"), current ? *current : Json::amount(r, "remaining_debt")));
        } else {
            // A null value to read from when the record has no customer. It is a named local
            // because c is a reference and must not outlive what it refers to.
            const json::value none;
            const json::value *customer = Json::get(r, "customer");
            const json::value &c = customer ? *customer : none;
            title = Json::text(c, "full_name");
            if (title.isEmpty())
                title = number;
            phone = trimmed(c, "phone");
            pairs.append(pair(QStringLiteral("Kredit"), Json::amount(r, "credit_amount")));
            pairs.append(pair(QStringLiteral("Ödənilib"), Json::amount(r, "total_paid")));
            pairs.append(pair(QStringLiteral("Qalıq"), Json::amount(r, "remaining_debt")));
        }
        const int days = overdueDays(r);
        m_view.append({
            idOf(r),
            avatarOf(number),
            title,
            phone.isEmpty() ? number : number + QStringLiteral(" · ") + phone,
            std::move(pairs),
            days > 0 ? QString::number(days) + QStringLiteral(" gün") : QString(),
            days > 0 ? QString() : Json::text(r, "next_due"),
        });
    }
    Q_EMIT rowsChanged();
}

void ContractFilterState::open(int index)
{
    // The sign is tested first because the cast would turn a negative index into a huge one. A
    // position past the end, or a record without an integer id, is ignored.
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    if (const std::optional<qint64> id = Json::integer(m_rows[size_t(index)], "id"))
        Q_EMIT openContract(*id);
}
