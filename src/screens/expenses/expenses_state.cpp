/*
 * Shows the expenses of a date range, deletes them, and builds and sends a new one. ExpensesState
 * sets the range, then reload() runs fetch(), which asks for that range and turns the answer into
 * ExpenseRow lines for the ExpenseRows model. Deletions go through a SendState of their own, so
 * they have a busy state apart from loading. ExpenseForm holds the fields of a new expense;
 * check() turns them into a request body or a refusal, and send() passes either on to SendState.
 */
#include "expenses_state.h"

#include <QUrl>

#include "api.h"
#include "branch_choice.h"
#include "async.h"
#include "errors.h"
#include "expense_categories.h"
#include "readers.h"
#include "theme.h"
#include "session.h"
#include "permissions.h"

namespace {

const QString unreadable = QStringLiteral("Xərclərin siyahısı oxunmadı");

// An amount: absent or null counts as 0; anything but a number makes the
// answer unreadable.
double amountAt(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    throw AppError(unreadable + QStringLiteral(": ") + Json::str(key));
}

// A text that counts when it is not blank; absent and other kinds are blank.
QString shownText(const json::value &record, std::string_view key)
{
    const QString t = Json::text(record, key);
    // Trimming serves the test alone: a text with blanks around it comes back with those blanks,
    // one of blanks only comes back empty.
    return t.trimmed().isEmpty() ? QString() : t;
}

using ExpenseCategories::Category;
const std::span<const Category> categoryTable = ExpenseCategories::all();
const int categoryCount = int(categoryTable.size());

QString dayQuery(const QDate &from, const QDate &to)
{
    return QStringLiteral("from=") + QString::fromLatin1(QUrl::toPercentEncoding(from.toString(Qt::ISODate)))
        + QStringLiteral("&to=") + QString::fromLatin1(QUrl::toPercentEncoding(to.toString(Qt::ISODate)));
}

} // namespace

// ---- one line

ExpenseRow ExpenseRow::fromRecord(const json::value &record)
{
    ExpenseRow row;
    row.id = Json::integer(record, "id");
    // A bad amount throws out of fetch() too, so one such record refuses the whole answer rather
    // than dropping a line.
    const double amount = amountAt(record, "amount");
    QString label = Json::text(record, "category_label");
    if (label.isEmpty())
        label = Json::text(record, "category");
    // Label Rent, payee Owner and code A7 give "Rent → Owner  [A7]"; without payee and code the
    // title is just Rent.
    row.title = label;
    if (const QString payee = shownText(record, "payee"); !payee.isEmpty())
        row.title += QStringLiteral(" → ") + payee;
    if (const QString code = shownText(record, "code"); !code.isEmpty())
        row.title += QStringLiteral("  [") + code + QLatin1Char(']');
    QStringList parts;
    for (const std::string_view key : {"spent_at", "note", "created_by"})
        if (const QString t = shownText(record, key); !t.isEmpty())
            parts << t;
    row.detail = parts.join(QStringLiteral(" · "));
    row.amountText = money(amount);
    // The question is built from the bare label, not from the title, so payee and code stay out of
    // it.
    row.confirmText = label + QStringLiteral(" · ") + money(amount) + QStringLiteral(" silinsin?");
    return row;
}

QVariant ExpenseRows::value(int position, int role) const
{
    const ExpenseRow &r = m_rows.at(position);
    switch (role) {
    case ExpenseIdRole:
        return r.id ? QVariant(*r.id) : QVariant();
    case CanDeleteRole:
        return r.id.has_value();
    case TitleRole:
        return r.title;
    case DetailRole:
        return r.detail;
    case AmountRole:
        return r.amountText;
    case ConfirmRole:
        return r.confirmText;
    }
    return {};
}

QHash<int, QByteArray> ExpenseRows::roleNames() const
{
    return {{ExpenseIdRole, "expenseId"}, {CanDeleteRole, "canDelete"}, {TitleRole, "title"}, {DetailRole, "detail"},
        {AmountRole, "amountText"}, {ConfirmRole, "confirmText"}};
}

void ExpenseRows::setRows(QList<ExpenseRow> rows)
{
    // The new count is worked out before replaceAll runs the callback, since the move leaves rows
    // without its contents.
    replaceAll(rows.size(), [&] { m_rows = std::move(rows); });
}

// ---- the screen

ExpensesState::ExpensesState(QObject *parent) : LoadState(parent), m_send(new SendState(this))
{
    m_send->setOpener(this);
    connect(m_send, &SendState::busyChanged, this, &ExpensesState::busyChanged);
    // The key is one quickRange() knows, so the result can be dereferenced. Both days must be set
    // before reload(), as fetch() builds its query from them.
    const auto month = quickRange(QStringLiteral("month"), QDateTime::currentDateTime());
    m_start = month->first;
    m_end = month->second;
    reload();
    if (Permissions::allBranches())
        fireAndForget(loadBranches());
}

QString ExpensesState::totalText() const { return money(m_total); }

QList<Choice> ExpensesState::quickPeriods() const
{
    return {
        {QStringLiteral("month"), QStringLiteral("Bu ay")},
        {QStringLiteral("week"), QStringLiteral("Həftə")},
        {QStringLiteral("year"), QStringLiteral("İl")},
    };
}

std::optional<std::pair<QDate, QDate>> ExpensesState::quickRange(const QString &key, const QDateTime &now)
{
    const QDate today = now.date();
    if (key == QLatin1String("month"))
        return std::pair {QDate(today.year(), today.month(), 1), today};
    // Seven times 24 hours back, with today included: on the 15th at noon the range is the 8th to
    // the 15th, eight calendar days.
    if (key == QLatin1String("week"))
        return std::pair {now.addSecs(-7 * 24 * 60 * 60).date(), today};
    if (key == QLatin1String("year"))
        return std::pair {QDate(today.year(), 1, 1), today};
    return std::nullopt;
}

void ExpensesState::quick(const QString &key)
{
    const auto range = quickRange(key, QDateTime::currentDateTime());
    if (!range)
        return;
    m_start = range->first;
    m_end = range->second;
    Q_EMIT rangeChanged();
    reload();
}

QCoro::Task<LoadState::Phase> ExpensesState::fetch(LoadTicket &ticket)
{
    const Payload answer = co_await ticket(Api::get(QStringLiteral("/expenses?") + dayQuery(m_start, m_end)));
    if (!answer.isMap())
        throw AppError(unreadable);
    // The total and the rows are read into locals first. Anything unreadable throws before m_total
    // and m_rows change, so the shown total and lines stay those of one answer.
    const double total = amountAt(answer.figures(), "total");
    QList<ExpenseRow> rows;
    // Absent or null data is a period without expenses and gives an empty list; data of another
    // kind than an array is refused.
    if (const json::value *data = answer.data(); data && !data->is_null()) {
        if (!data->is_array())
            throw AppError(unreadable);
        for (const auto &e : data->as_array()) {
            if (!e.is_object())
                throw AppError(unreadable);
            rows.append(ExpenseRow::fromRecord(e));
        }
    }
    m_total = total;
    m_rows.setRows(std::move(rows));
    Q_EMIT resultChanged();
    co_return Shown;
}

void ExpensesState::failed(const QString &text)
{
    toast(text, true);
    setPhase(Shown);
}

QCoro::Task<> ExpensesState::loadBranches()
{
    // The request may outlast the screen. Until the check below, the code works on locals only, so
    // no member is touched after the object is gone.
    Alive alive(this);
    // The add sheet does without the list when it cannot be had.
    QList<Choice> list;
    try {
        const Payload answer = co_await Api::get(QStringLiteral("/branches"));
        if (const json::array *branches = answer.list())
            for (const auto &b : *branches) {
                // A paused branch takes no new expense.
                if (!BranchChoice::offered(b))
                    continue;
                const std::optional<qint64> id = Json::integer(b, "id");
                list.append(Choice {*id, Json::text(b, "name")});
            }
    } catch (...) {
        co_return;
    }
    if (!alive)
        co_return;
    m_branches = std::move(list);
    Q_EMIT branchesChanged();
}

void ExpensesState::remove(qint64 id)
{
    if (busy())
        return;
    // Kept in the offline queue: say so, not that the expense went.
    fireAndForget(m_send->sendDeletion(QStringLiteral("/expenses/") + QString::number(id),
        {ChangeAbout::Kind::Other, QStringLiteral("Xərcin silinməsi")}, {.success = QStringLiteral("Silindi")}));
}

// ---- the add sheet

ExpenseForm::ExpenseForm(QObject *parent) : SendState(parent), m_date(QDate::currentDate()), m_branch(Session::branchId())
{
    connect(this, &SendState::closeRequested, this, &ExpenseForm::saved);
}

QList<Choice> ExpenseForm::categories()
{
    QList<Choice> out;
    // One choice for each table row, in table order, because setCategoryIndex() and category() use
    // the dropdown's index directly on the table.
    for (const Category &c : categoryTable)
        out.append(Choice {QString::fromUtf8(c.code), QString::fromUtf8(c.label)});
    return out;
}

void ExpenseForm::setCategoryIndex(int index)
{
    if (index < 0 || index >= categoryCount || index == m_category)
        return;
    m_category = index;
    Q_EMIT changed();
}

QString ExpenseForm::category() const { return QString::fromUtf8(categoryTable[m_category].code); }

void ExpenseForm::setDate(const QString &date)
{
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (!d.isValid() || d == m_date)
        return;
    m_date = d;
    Q_EMIT changed();
}

void ExpenseForm::setBranches(const QList<Choice> &branches)
{
    if (branches == m_branches)
        return;
    m_branches = branches;
    Q_EMIT changed();
}

bool ExpenseForm::showBranch() const { return Permissions::allBranches() && !m_branches.isEmpty(); }

int ExpenseForm::branchIndex() const
{
    if (!m_branch)
        return -1;
    // The chosen branch comes from the session at first and may not be in the list; the answer is
    // then -1, while check() still sends the id.
    for (qsizetype i = 0; i < m_branches.size(); ++i)
        if (m_branches[i].value.toLongLong() == *m_branch)
            return int(i);
    return -1;
}

void ExpenseForm::setBranchIndex(int index)
{
    if (index < 0 || index >= m_branches.size())
        return;
    m_branch = m_branches[index].value.toLongLong();
    Q_EMIT changed();
}

SendState::Checked ExpenseForm::check() const
{
    // A text that gives no number is refused in the same way as 0 or a negative amount.
    const std::optional<double> amount = Readers::typed(m_amount);
    if (!amount || *amount <= 0)
        return Checked::refuse(QStringLiteral("amountField"), QStringLiteral("Məbləği daxil edin"));
    // Asked only of users who work across branches; for the others a missing branch leaves
    // branch_id out of the body.
    if (Permissions::allBranches() && !m_branch)
        return Checked::refuse(QStringLiteral("branchField"), QStringLiteral("Filial seçin"));
    json::object body;
    body["category"] = category().toStdString();
    body["amount"] = *amount;
    body["note"] = m_note.trimmed().toStdString();
    body["spent_at"] = date().toStdString();
    // Payee and code are left out when blank, while the note is sent even when empty.
    if (const QString payee = m_payee.trimmed(); !payee.isEmpty())
        body["payee"] = payee.toStdString();
    if (const QString code = m_code.trimmed(); !code.isEmpty())
        body["code"] = code.toStdString();
    if (m_branch)
        body["branch_id"] = *m_branch;
    return body;
}

void ExpenseForm::submit() { fireAndForget(send()); }

QCoro::Task<bool> ExpenseForm::send()
{
    // A second press while the first request runs ends here and sends nothing.
    if (busy())
        co_return false;
    Options options;
    options.success = QStringLiteral("Xərc əlavə edildi");
    // Kept in the offline queue: say so, not that the expense was recorded.
    // A form that nobody closed after its success takes the next expense.
    options.readyAgain = true;
    // Dated by its first press: an expense kept offline keeps its own moment.
    Checked checked = check();
    // The amount is read out of the body here, before sendChecked takes checked by move. A refused
    // form has no body, so the amount stays empty; the refusal itself still goes to sendChecked.
    ChangeAbout about {ChangeAbout::Kind::Other, QStringLiteral("Xərc"),
        checked.body ? Json::number(*checked.body, "amount") : std::nullopt};
    QCoro::Task<bool> sending = sendChecked(std::move(checked),
        {QStringLiteral("POST"), QStringLiteral("/expenses"), {}, true, std::move(about)}, std::move(options));
    co_return co_await std::move(sending);
}
