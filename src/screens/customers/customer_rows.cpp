#include "customer_rows.h"
#include "customer_record.h"
#include "errors.h"

#include <QTextBoundaryFinder>

using CustomerRecords::held;
using CustomerRecords::textOf;

QString CustomerRow::initial(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size()).toUpper();
}

CustomerRow CustomerRow::fromRecord(json::value record)
{
    if (!record.is_object())
        throw AppError(QStringLiteral("Müştərilərin siyahısı oxunmadı"));
    CustomerRow r;
    const json::value *name = held(record, "full_name");
    r.title = name ? textOf(*name) : QStringLiteral("—");
    QStringList parts;
    if (const json::value *fin = held(record, "fin"))
        parts << QStringLiteral("FİN: ") + textOf(*fin);
    if (const json::value *phone = held(record, "phone"))
        parts << textOf(*phone);
    r.subtitle = parts.join(QStringLiteral(" · "));
    const json::value *last = held(record, "last_name");
    r.avatar = initial(last ? textOf(*last) : QString());
    r.blacklisted = Json::isTrue(record, "is_blacklisted");
    if (const json::value *count = held(record, "contracts_count"))
        r.count = textOf(*count);
    r.record = std::move(record);
    return r;
}

QList<CustomerRow> CustomerRow::fromAnswer(json::value answer)
{
    json::value *data = answer.is_object() ? answer.get_object().if_contains("data") : nullptr;
    if (!data || data->is_null())
        return {};
    if (!data->is_array())
        throw AppError(QStringLiteral("Müştərilərin siyahısı oxunmadı"));
    QList<CustomerRow> rows;
    rows.reserve(qsizetype(data->get_array().size()));
    for (json::value &record : data->get_array())
        rows.append(fromRecord(std::move(record)));
    return rows;
}

int CustomerRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

const CustomerRow *CustomerRows::at(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

QVariant CustomerRows::data(const QModelIndex &index, int role) const
{
    const CustomerRow *r = index.isValid() ? at(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return r->title;
    case SubtitleRole:
        return r->subtitle;
    case AvatarRole:
        return r->avatar;
    case CountRole:
        return r->count;
    case BlacklistedRole:
        return r->blacklisted;
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerRows::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {AvatarRole, "avatar"}, {CountRole, "contractCount"},
        {BlacklistedRole, "blacklisted"}};
}

void CustomerRows::setRows(QList<CustomerRow> rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}
