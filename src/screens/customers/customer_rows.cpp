/*
 * Turns each listed customer into a compact row and serves the rows to the list view. append puts
 * the display texts into shared pools and keeps only spans, indexes and flag bits in the row;
 * title and subtitle build their strings from these on request. The record is kept as its span in
 * the text given to keepText, so that call comes before append. After finish, setRows moves the
 * whole set into the model.
 */
#include "customer_rows.h"
#include "record_fields.h"
#include "errors.h"
#include "initials.h"

using RecordFields::held;
using RecordFields::textOf;

namespace {

const QString unreadable = QStringLiteral("Müştərilərin siyahısı oxunmadı");

std::string_view utf8(const json::string &s) { return {s.data(), s.size()}; }

} // namespace

QString CustomerRowData::initial(const QString &text) { return avatarInitial(text); }

void CustomerRowData::append(const json::value &record, QByteArrayView text)
{
    // Checked before anything is added, so a bad record leaves no partial row behind.
    if (!record.is_object())
        throw AppError(unreadable);
    // A JSON string goes in as its own UTF-8 bytes; another type, such as a numeric phone, is
    // turned into text first.
    const auto span = [this](const json::value &v) {
        return v.is_string() ? m_texts.addUtf8(utf8(v.get_string())) : m_texts.add(textOf(v));
    };
    Row r;
    // Only a missing or null name lacks the flag: a blank one is kept, and title then shows it
    // instead of the dash.
    if (const json::value *name = held(record, "full_name")) {
        r.name = span(*name);
        r.flags |= Row::HasName;
    }
    // A part of the subtitle that would read as nothing ("FİN: " alone, a
    // separator with nothing after it) is left out.
    const auto filled = [](const json::value *v) { return v && !textOf(*v).trimmed().isEmpty(); };
    if (const json::value *fin = held(record, "fin"); filled(fin)) {
        r.fin = span(*fin);
        r.flags |= Row::HasFin;
    }
    if (const json::value *phone = held(record, "phone"); filled(phone)) {
        r.phone = span(*phone);
        r.flags |= Row::HasPhone;
    }
    const json::value *last = held(record, "last_name");
    r.avatar = m_words.addUtf8(initial(last ? textOf(*last) : QString()).toStdString());
    if (Json::isTrue(record, "is_blacklisted"))
        r.flags |= Row::Blacklisted;
    // Without a held count r.count stays 0, so entry 0 of m_words has to read as the empty text.
    if (const json::value *count = held(record, "contracts_count"))
        r.count = count->is_string() ? m_words.addUtf8(utf8(count->get_string()))
                                     : m_words.addUtf8(textOf(*count).toStdString());
    r.record = m_records.spanOf(text);
    m_rows.append(r);
}

void CustomerRowData::notAList() { throw AppError(unreadable); }

void CustomerRowData::finish()
{
    m_rows.squeeze();
    m_texts.squeeze();
    m_records.squeeze();
}

QString CustomerRowData::title(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    return r.flags & Row::HasName ? m_texts.text(r.name) : QStringLiteral("—");
}

QString CustomerRowData::subtitle(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    QString s;
    if (r.flags & Row::HasFin) {
        s = QStringLiteral("FİN: ");
        s += m_texts.view(r.fin);
    }
    // With only a phone the subtitle is the bare number, and with neither part it is empty.
    if (r.flags & Row::HasPhone) {
        if (r.flags & Row::HasFin)
            s += QStringLiteral(" · ");
        s += m_texts.view(r.phone);
    }
    return s;
}

// ---------------------------------------------------------------- the model

QVariant CustomerRows::value(int position, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return m_all.title(position);
    case SubtitleRole:
        return m_all.subtitle(position);
    case AvatarRole:
        return m_all.avatar(position);
    case CountRole:
        return m_all.count(position);
    case BlacklistedRole:
        return m_all.blacklisted(position);
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerRows::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {AvatarRole, "avatar"}, {CountRole, "contractCount"},
        {BlacklistedRole, "blacklisted"}};
}

void CustomerRows::setRows(CustomerRowData rows)
{
    // The size is an argument, so it is read before the callback can move the rows out.
    replaceAll(rows.size(), [&] { m_all = std::move(rows); });
}
