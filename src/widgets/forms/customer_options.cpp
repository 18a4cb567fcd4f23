#include "customer_options.h"

#include "search_fold.h"

QString CustomerOptions::Customer::display() const { return hasFin ? name + QStringLiteral(" — ") + fin : name; }

QString CustomerOptions::key(const QString &text) { return searchFold(text); }

int CustomerOptions::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant CustomerOptions::data(const QModelIndex &index, int role) const
{
    const Customer *c = at(index.row());
    if (!c || index.parent().isValid())
        return {};
    switch (role) {
    case CustomerIdRole:
        return c->id;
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

void CustomerOptions::setCustomers(const json::array &records)
{
    QList<Customer> all;
    all.reserve(qsizetype(records.size()));
    for (const json::value &r : records) {
        const std::optional<qint64> id = Json::integer(r, "id");
        if (!id)
            continue;
        Customer c;
        c.id = *id;
        c.name = textOf(Json::get(r, "full_name"));
        const json::value *fin = Json::get(r, "fin");
        c.hasFin = fin && !fin->is_null();
        c.fin = textOf(fin);
        c.nameKey = key(c.name);
        c.finKey = key(c.fin);
        all.append(std::move(c));
    }
    m_all = std::move(all);
    setQuery(m_query);
}

void CustomerOptions::setQuery(const QString &typed)
{
    m_query = typed;
    const QString q = key(typed); // not trimmed: a blank is looked for too
    QList<int> shown;
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (q.isEmpty() || m_all[i].nameKey.contains(q) || m_all[i].finKey.contains(q))
            shown.append(int(i));
    if (shown == m_shown)
        return;
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    Q_EMIT countChanged();
}

const CustomerOptions::Customer *CustomerOptions::at(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    return &m_all[m_shown[row]];
}
