/*
 * Turns a contracts answer into checked, ready-formatted rows and serves them to a view through a
 * list model whose filter changes without a reset. Reading is all or nothing: one bad record or
 * figure throws and no rows come back. The model keeps the loaded rows in m_all and shows them
 * through positions in m_visible. While show() runs, the view is m_visible followed by the
 * unwalked part of m_tail, so count() and at() read both. setRows() comes first, since positions
 * given to show() refer to its rows.
 */
#include "contract_rows.h"
#include "errors.h"
#include "theme.h"

#include <algorithm>
#include <cmath>

namespace {

const QString unreadable = QStringLiteral("Müqavilələrin siyahısı oxunmadı");

// A figure of the list: a JSON number, or absent (null counts as absent).
// Anything else makes the list unreadable.
std::optional<double> figure(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return std::nullopt;
    // A number sent as 0 is a value here, distinct from an absent one; fromRecord() relies on that
    // for the term.
    if (auto n = Json::asNumber(*v))
        return n;
    throw AppError(unreadable + QStringLiteral(": ") + Json::str(key));
}

// A whole number as digits; a real number in its shortest exact decimal form.
QString countText(const json::value &v)
{
    // Integers are printed from their own type, because a double holds whole numbers exactly only
    // up to 2^53.
    if (v.is_int64())
        return QString::number(v.get_int64());
    if (v.is_uint64())
        return QString::number(v.get_uint64());
    // The value must already be known to be a number: fromRecord() runs figure() first, and
    // textOf() passes integers only.
    const double d = v.get_double();
    // A term sent as 12.0 reads "12". The bound keeps the cast to qint64 in range and rules out
    // rounded digits.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

// Lenient, unlike figure(): a real number, boolean, null or container gives an empty text and does
// not fail the list.
QString textOf(const json::value *v)
{
    if (!v)
        return {};
    if (v->is_string())
        return Json::str(v->get_string());
    if (v->is_int64() || v->is_uint64())
        return countText(*v);
    return {};
}

} // namespace

QString ContractRow::searchKey(const QString &text)
{
    QString key = text;
    // Has to happen before toLower(), which would turn this one letter into two characters.
    key.replace(QChar(0x0130), QLatin1Char('i'));
    return key.toLower();
}

ContractRow ContractRow::fromRecord(const json::value &record)
{
    if (!record.is_object())
        throw AppError(unreadable);
    ContractRow r;
    // The stored type carries meaning: opens() and rowOf() tell a saved contract by its LongLong.
    // An id that is neither integer nor text stays an invalid QVariant.
    if (const json::value *id = Json::get(record, "id")) {
        if (auto n = Json::integer(record, "id"))
            r.id = *n;
        else if (id->is_string())
            r.id = Json::str(id->get_string());
    }
    r.number = textOf(Json::get(record, "number"));
    if (const json::value *c = Json::get(record, "customer"))
        r.name = Json::text(*c, "full_name");
    r.status = Json::text(record, "status");
    r.statusLabel = Json::text(record, "status_label");
    // An absent amount becomes 0 and is still shown as money, whereas an absent term stays empty
    // and subtitle() drops it.
    r.creditAmount = figure(record, "credit_amount").value_or(0);
    if (figure(record, "term_months"))
        r.term = countText(*Json::get(record, "term_months"));
    r.nameKey = searchKey(r.name);
    r.numberKey = searchKey(r.number);
    return r;
}

QList<ContractRow> ContractRow::fromAnswer(const json::value &answer)
{
    const json::value *data = Json::get(answer, "data");
    if (!data || data->is_null())
        return {};
    if (!data->is_array())
        throw AppError(unreadable);
    QList<ContractRow> rows;
    rows.reserve(qsizetype(data->get_array().size()));
    for (const json::value &record : data->get_array())
        rows.append(fromRecord(record));
    return rows;
}

QString ContractRow::title() const { return name.isEmpty() ? number : name; }

QString ContractRow::subtitle() const
{
    static const QString dot = QStringLiteral(" · ");
    QString s = number + dot + money(creditAmount);
    if (!term.isEmpty())
        s += dot + term + QStringLiteral(" ay");
    return s;
}

QString ContractRow::avatar() const
{
    QString a = number;
    a.remove(QLatin1Char('L'));
    return a;
}

QString ContractRow::chipText() const { return statusLabel.isEmpty() ? status : statusLabel; }

bool ContractRow::opens() const { return id.typeId() == QMetaType::LongLong; }

// ---------------------------------------------------------------- the model

int ContractRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

// Outside show() m_tail is empty and m_tailFrom is 0, so this is just the size of m_visible.
int ContractRows::count() const { return int(m_visible.size() + (m_tail.size() - m_tailFrom)); }

const ContractRow *ContractRows::at(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    const int head = int(m_visible.size());
    // With 2 rows in m_visible and m_tailFrom at 3, view row 4 is m_tail[5].
    return &m_all.at(row < head ? m_visible.at(row) : m_tail.at(m_tailFrom + (row - head)));
}

QVariant ContractRows::data(const QModelIndex &index, int role) const
{
    const ContractRow *r = index.isValid() ? at(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case ContractIdRole:
        return r->id;
    case NumberRole:
        return r->number;
    case Qt::DisplayRole:
    case TitleRole:
        return r->title();
    case SubtitleRole:
        return r->subtitle();
    case AvatarRole:
        return r->avatar();
    case StatusRole:
        return r->status;
    case StatusTextRole:
        return r->chipText();
    case OpensRole:
        return r->opens();
    default:
        return {};
    }
}

// Replaces the base class's names, so data() answers Qt::DisplayRole but no name leads to it.
QHash<int, QByteArray> ContractRows::roleNames() const
{
    return {{ContractIdRole, "contractId"}, {NumberRole, "number"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"},
        {AvatarRole, "avatar"}, {StatusRole, "status"}, {StatusTextRole, "statusText"}, {OpensRole, "opens"}};
}

int ContractRows::rowOf(const QVariant &contractId) const
{
    if (!contractId.isValid() || contractId.isNull())
        return -1;
    bool numeric = false;
    // The id may come back as a number or as digits: both 7 and "7" find the saved contract 7.
    // Text ids are compared as text.
    const qint64 wanted = contractId.toLongLong(&numeric);
    for (qsizetype i = 0; i < m_visible.size(); ++i) {
        const QVariant &id = m_all[m_visible[i]].id;
        // A row without an id can never be found again.
        if (id.isNull())
            continue;
        const bool same = id.typeId() == QMetaType::LongLong ? numeric && id.toLongLong() == wanted
                                                             : id.toString() == contractId.toString();
        if (same)
            return int(i);
    }
    return -1;
}

void ContractRows::setRows(QList<ContractRow> rows)
{
    const int before = count();
    beginResetModel();
    m_all = std::move(rows);
    // Every position in ascending order, the starting order that show() depends on.
    m_visible.resize(m_all.size());
    for (qsizetype i = 0; i < m_visible.size(); ++i)
        m_visible[i] = int(i);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

void ContractRows::show(const QList<int> &next)
{
    // Also covers a caller passing shown() itself, which the move below would otherwise empty.
    if (next == m_visible)
        return;
    const int before = count();

    // Both lists ascend through the same rows, so one walk finds the runs of
    // rows to remove (shown, no longer kept) and to insert (kept, not shown).
    // Meanwhile the view is the part of the new list built so far followed by
    // what is left of the old one, so each run costs only its own length.
    m_tail = std::move(m_visible);
    m_tailFrom = 0;
    m_visible = QList<int>();
    m_visible.reserve(next.size());
    const QList<int> &old = m_tail;
    qsizetype j = 0;
    // From 0,1,2,5 to 1,2,3: view row 0 is removed, 1 and 2 stay, 3 is inserted at view row 2,
    // then 5 is removed at view row 3.
    while (m_tailFrom < old.size() || j < next.size()) {
        const qsizetype i = m_tailFrom;
        if (i < old.size() && j < next.size() && old[i] == next[j]) {
            m_visible.append(old[i]); // stays where it is
            ++m_tailFrom, ++j;
            continue;
        }
        // Everything before this view row is final, so each run starts here.
        const int at = int(m_visible.size());
        if (j >= next.size() || (i < old.size() && old[i] < next[j])) {
            qsizetype k = i;
            while (k < old.size() && (j >= next.size() || old[k] < next[j]))
                ++k;
            beginRemoveRows({}, at, at + int(k - i) - 1);
            // Advancing past the run is the removal itself: count() drops by k - i between the
            // begin and end calls, as the model contract requires.
            m_tailFrom = k;
            endRemoveRows();
        } else {
            qsizetype k = j;
            // The run stops at the next old row still to be walked, which keeps the view
            // ascending.
            while (k < next.size() && (i >= old.size() || next[k] < old[i]))
                ++k;
            beginInsertRows({}, at, at + int(k - j) - 1);
            m_visible.append(next.mid(j, k - j));
            endInsertRows();
            j = k;
        }
    }
    // The walk has used up the old list, so clearing it leaves count() unchanged.
    m_tail.clear();
    m_tailFrom = 0;
    if (count() != before)
        Q_EMIT countChanged();
}
