/*
 * Turns customer records from JSON into a list model filtered by the typed text. setCustomers()
 * builds m_all and works out each record's search keys once; setQuery() compares them with the
 * query's key and fills m_shown with positions in m_all. Rows, count and at() go by m_shown, so a
 * row number is not an index into all().
 */
#include "customer_options.h"

#include "search_fold.h"

#include <QSet>

QString CustomerOptions::Customer::display() const { return hasFin ? name + QStringLiteral(" — ") + fin : name; }

QString CustomerOptions::key(const QString &text) { return searchFold(text); }

// The JSON type follows tmpId: a string for a customer made offline, whose id stays 0, otherwise
// the integer.
json::value CustomerOptions::Customer::sentId() const
{
    return madeOffline() ? json::value(tmpId.toStdString()) : json::value(id);
}

QVariant CustomerOptions::Customer::idValue() const { return madeOffline() ? QVariant(tmpId) : QVariant(id); }

int CustomerOptions::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant CustomerOptions::data(const QModelIndex &index, int role) const
{
    const Customer *c = at(index.row());
    // An invalid index has row -1, for which at() gives null, so it ends here too.
    if (!c || index.parent().isValid())
        return {};
    switch (role) {
    case CustomerIdRole:
        return c->idValue();
    case NameRole:
    case Qt::DisplayRole:
        return c->name;
    case FinRole:
        return c->fin;
    case HasFinRole:
        return c->hasFin;
    case DisplayRole:
        return c->display();
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerOptions::roleNames() const
{
    return {{CustomerIdRole, "customerId"}, {NameRole, "name"}, {FinRole, "fin"}, {HasFinRole, "hasFin"},
        {DisplayRole, "display"}};
}

namespace {

// A record's value written as text: a text as it stands, a number as its digits.
QString textOf(const json::value *v) { return v ? Json::asText(*v) : QString(); }

} // namespace

void CustomerOptions::setCustomers(const json::array &records, const json::array &madeOffline)
{
    QList<Customer> all;
    all.reserve(qsizetype(records.size() + madeOffline.size()));
    QSet<QString> offlineIds;
    // Appends one record or drops it. An integer id is enough by itself; a text id must be
    // non-empty and come with `_offline` true.
    const auto add = [&](const json::value &r) {
        Customer c;
        if (const std::optional<qint64> id = Json::integer(r, "id")) {
            c.id = *id;
        } else {
            // A text id is the temporary one of a record made offline.
            const json::value *text = Json::get(r, "id");
            const json::value *offline = Json::get(r, "_offline");
            if (!text || !text->is_string() || text->get_string().empty() || !offline || !offline->is_bool()
                || !offline->get_bool())
                return;
            c.tmpId = Json::str(text->get_string());
            // The first record with a temporary id stays and later ones are skipped; integer ids
            // are not compared.
            if (offlineIds.contains(c.tmpId))
                return;
            offlineIds.insert(c.tmpId);
        }
        c.name = textOf(Json::get(r, "full_name"));
        const json::value *fin = Json::get(r, "fin");
        // An empty text still counts as present; a missing or null value does not.
        c.hasFin = fin && !fin->is_null();
        c.fin = textOf(fin);
        c.nameKey = key(c.name);
        c.finKey = key(c.fin);
        all.append(std::move(c));
    };
    // Those the list does not hold first, as the cached list puts them.
    QSet<QString> listed;
    // Collects the text ids alone, as entries made offline are matched by them. With records 7 and
    // "t1" and offline entries "t1" and "t2", the order becomes "t2", 7, "t1".
    for (const json::value &r : records)
        if (const json::value *id = Json::get(r, "id"); id && id->is_string())
            listed.insert(Json::str(id->get_string()));
    for (const json::value &r : madeOffline)
        if (const json::value *id = Json::get(r, "id");
            !id || !id->is_string() || !listed.contains(Json::str(id->get_string())))
            add(r);
    for (const json::value &r : records)
        add(r);
    m_all = std::move(all);
    // The positions in m_shown belong to the former list, so the kept query is run again over the
    // new one.
    setQuery(m_query);
}

void CustomerOptions::setQuery(const QString &typed)
{
    m_query = typed;
    const QString q = key(typed); // not trimmed: a blank is looked for too
    QList<int> shown;
    // Going upwards keeps the order of m_all. Both sides went through key(), so plain contains()
    // is enough.
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (q.isEmpty() || m_all[i].nameKey.contains(q) || m_all[i].finKey.contains(q))
            shown.append(int(i));
    if (shown == m_shown)
        return;
    // m_shown changes between these two calls, as views read the rows anew once the reset ends.
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    Q_EMIT countChanged();
}

// The pointer leads into m_all, so it must not be kept past the next setCustomers().
const CustomerOptions::Customer *CustomerOptions::at(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    return &m_all[m_shown[row]];
}
