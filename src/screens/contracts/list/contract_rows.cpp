/*
 * Holds the contract list in compact form and serves it to the view by role. ContractRowData takes
 * the records one at a time, checks them and stores their texts apart from the rows, which refer
 * to them; the texts a view needs are put together only when asked for. ContractRows maps roles to
 * those getters and finds the shown row of a contract. Search and status filtering yield positions
 * in the whole data, so the rows and the search keys must stay in step.
 */
#include "contract_rows.h"
#include "contract_status.h"
#include "errors.h"
#include "theme.h"

#include <algorithm>
#include <cmath>

namespace {

const QString unreadable = QStringLiteral("Müqavilələrin siyahısı oxunmadı");

// A view without a copy, usable only while the JSON string lives; the callers pass it straight on
// to be stored.
std::string_view utf8(const json::string &s) { return {s.data(), s.size()}; }

// A figure of the list: a JSON number, or absent (null counts as absent).
// Anything else makes the list unreadable.
const json::value *figure(const json::object &record, std::string_view key)
{
    const json::value *v = record.if_contains(key);
    if (!v || v->is_null())
        return nullptr;
    if (v->is_number())
        return v;
    // The key is added to the message so that it tells which figure was wrong: a credit_amount
    // sent as the text "1200" ends here, not as a zero.
    throw AppError(unreadable + QStringLiteral(": ") + Json::str(key));
}

// A whole number as digits; a real number in its shortest exact decimal form.
QString countText(const json::value &v)
{
    if (v.is_int64())
        return QString::number(v.get_int64());
    if (v.is_uint64())
        return QString::number(v.get_uint64());
    const double d = v.get_double();
    // The bound keeps the cast to qint64 well within range, and infinities and NaN are turned away
    // first. A term of 12.0 is written "12".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

} // namespace

void ContractRowData::append(const json::value &value)
{
    if (!value.is_object())
        throw AppError(unreadable);
    const json::object &record = value.get_object();
    Row r;
    if (const json::value *id = record.if_contains("id")) {
        // The integer reading is tried first; a text is kept as a temporary id only when that
        // gives nothing. An id of another kind sets neither.
        if (auto n = Json::integer(value, "id")) {
            r.id = *n;
            r.idKind = Row::SavedId;
        } else if (id->is_string()) {
            r.idText = m_texts.addUtf8(utf8(id->get_string()));
            r.idKind = Row::TemporaryId;
        }
    }
    // Unlike the figures below, a number of an unexpected kind, such as 12.5, doesn't reject the
    // list; the row just goes without it.
    if (const json::value *n = record.if_contains("number")) {
        if (n->is_string())
            r.number = m_texts.addUtf8(utf8(n->get_string()));
        else if (n->is_int64() || n->is_uint64())
            r.number = m_texts.add(countText(*n));
    }
    if (const json::value *c = Json::get(value, "customer"))
        if (const json::value *name = Json::get(*c, "full_name"); name && name->is_string())
            r.name = m_texts.addUtf8(utf8(name->get_string()));
    // Status and label go to m_words, not m_texts, so that matching() can look a status up once
    // and then compare plain numbers.
    if (const json::value *s = record.if_contains("status"); s && s->is_string())
        r.status = m_words.addUtf8(utf8(s->get_string()));
    if (const json::value *l = record.if_contains("status_label"); l && l->is_string())
        r.label = m_words.addUtf8(utf8(l->get_string()));
    // The unchecked dereference relies on figure() having let through nothing but a JSON number.
    if (const json::value *credit = figure(record, "credit_amount"))
        r.creditAmount = *Json::asNumber(*credit);
    if (const json::value *term = figure(record, "term_months"))
        r.term = m_texts.add(countText(*term));
    // The keys are added only after the figure checks, which may throw. A refused record thus
    // leaves neither keys nor a row, and position i means the same record in m_keys and m_rows.
    m_keys.beginRow();
    m_keys.addKey(m_texts.view(r.name));
    m_keys.addKey(m_texts.view(r.number));
    m_rows.append(r);
}

void ContractRowData::notAList() { throw AppError(unreadable); }

// To be called after the last append(), since it gives up the spare room that further rows would
// use.
void ContractRowData::finish()
{
    m_rows.squeeze();
    m_texts.squeeze();
    m_keys.squeeze();
}

// The type of the result carries meaning: a number for a saved id, a text for a temporary one, an
// invalid variant for none. rowOf() chooses its comparison by it.
QVariant ContractRowData::id(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    switch (r.idKind) {
    case Row::SavedId:
        return QVariant::fromValue(r.id);
    case Row::TemporaryId:
        return m_texts.text(r.idText);
    case Row::NoId:
        break;
    }
    return {};
}

bool ContractRowData::opens(qsizetype i) const { return m_rows.at(i).idKind == Row::SavedId; }

QString ContractRowData::title(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    return m_texts.text(r.name.size ? r.name : r.number);
}

QString ContractRowData::subtitle(qsizetype i) const
{
    static const QString dot = QStringLiteral(" · ");
    const Row &r = m_rows.at(i);
    QString s = m_texts.text(r.number) + dot + money(r.creditAmount);
    // Tests the length of the stored text, not its value, so a term of 0 is still written and only
    // an absent one is left out.
    if (r.term.size)
        s += dot + m_texts.text(r.term) + QStringLiteral(" ay");
    return s;
}

QString ContractRowData::avatar(qsizetype i) const
{
    QString a = number(i);
    a.remove(QLatin1Char('L'));
    return a;
}

QString ContractRowData::chipText(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    return ContractStatus(m_words.at(r.status), m_words.at(r.label)).chipText();
}

// Finds the rows whose name or number fits the search, then narrows them by status; an empty
// status keeps them all. The search goes through SearchIndex::key() before it is looked up.
QList<int> ContractRowData::matching(const QString &search, const QString &status) const
{
    QList<int> kept = m_keys.find(SearchIndex::key(search.trimmed()));
    if (status.isEmpty())
        return kept;
    const qint64 word = m_words.find(status);
    // A status the lookup doesn't know can belong to no row, so the result is empty whatever the
    // search found.
    if (word <= 0)
        return {};
    kept.removeIf([this, word](int i) { return m_rows.at(i).status != quint32(word); });
    return kept;
}

// ---------------------------------------------------------------- the model

QVariant ContractRows::value(int position, int role) const
{
    switch (role) {
    case ContractIdRole:
        return m_all.id(position);
    case NumberRole:
        return m_all.number(position);
    case Qt::DisplayRole:
    case TitleRole:
        return m_all.title(position);
    case SubtitleRole:
        return m_all.subtitle(position);
    case AvatarRole:
        return m_all.avatar(position);
    case StatusRole:
        return m_all.status(position);
    case StatusTextRole:
        return m_all.chipText(position);
    case OpensRole:
        return m_all.opens(position);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContractRows::roleNames() const
{
    return {{ContractIdRole, "contractId"}, {NumberRole, "number"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"},
        {AvatarRole, "avatar"}, {StatusRole, "status"}, {StatusTextRole, "statusText"}, {OpensRole, "opens"}};
}

// Returns the place among the shown rows, not in the whole data: with positions 4, 7 and 9 shown,
// the contract at 7 is row 1. A contract that is filtered out gives -1, like an unknown one.
int ContractRows::rowOf(const QVariant &contractId) const
{
    if (!contractId.isValid() || contractId.isNull())
        return -1;
    bool numeric = false;
    const qint64 wanted = contractId.toLongLong(&numeric);
    const QList<int> &positions = shown();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QVariant id = m_all.id(positions[i]);
        // Rows without an id are passed over; otherwise an empty text as the wanted id would equal
        // their empty one.
        if (id.isNull())
            continue;
        // A saved id is compared as a number, so the text "42" finds 42. The numeric flag matters
        // because a text that isn't a number converts to 0 and would match an id of 0.
        const bool same = id.typeId() == QMetaType::LongLong ? numeric && id.toLongLong() == wanted
                                                             : id.toString() == contractId.toString();
        if (same)
            return int(i);
    }
    return -1;
}

void ContractRows::setRows(ContractRowData rows)
{
    // The size is taken before the call, while rows is still whole; the move happens only when
    // replaceAll() runs the callback.
    replaceAll(rows.size(), [&] { m_all = std::move(rows); });
}
