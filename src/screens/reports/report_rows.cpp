/*
 * Packs rows of variants into one column per role, stored by type, and serves them as a list
 * model; the ReportText functions at the end read typed fields from JSON records. setRows() packs
 * all columns first and swaps them in within a model reset, so an error while packing leaves the
 * old rows in place. Both data() and value() check their arguments and then let at() rebuild the
 * variant from its column.
 */
#include "report_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "errors.h"

ReportRows::ReportRows(QList<QByteArray> roles, QObject *parent) : QAbstractListModel(parent), m_roles(std::move(roles))
{ }

int ReportRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    // Undoes the numbering of roleNames(), where role i is Qt::UserRole + 1 + i. Built-in roles
    // such as Qt::DisplayRole come out negative and give no value.
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_count || column < 0 || column >= m_roles.size())
        return {};
    return at(index.row(), column);
}

QHash<int, QByteArray> ReportRows::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles[i]);
    return names;
}

// The storage is chosen for the whole column: a single value of another type, or a single row too
// short, sends the role to the plain list of variants.
ReportRows::Column ReportRows::pack(const QList<QVariantList> &rows, int role)
{
    Column c;
    const auto every = [&](QMetaType type) {
        return std::all_of(rows.cbegin(), rows.cend(), [&](const QVariantList &r) {
            return role < r.size() && r[role].metaType() == type;
        });
    };
    // A text that is no valid UTF-16 (a lone surrogate) would not come
    // back from UTF-8 as it was: such a role keeps its values.
    const auto utf8 = [&] {
        // Indexes without a check, so it may run only after `every` has shown that each row
        // reaches this role.
        return std::all_of(rows.cbegin(), rows.cend(),
            [&](const QVariantList &r) { return r[role].toString().isValidUtf16(); });
    };
    // An empty list would pass every all_of test, so it is kept out of both packed forms.
    if (!rows.isEmpty() && every(QMetaType::fromType<QString>()) && utf8()) {
        c.kind = Column::Texts;
        c.ends.reserve(size_t(rows.size()));
        for (const QVariantList &r : rows) {
            c.text += r[role].toString().toUtf8();
            // Tested before the cast below, which would otherwise cut the offset to 32 bits.
            if (c.text.size() > qsizetype(std::numeric_limits<quint32>::max()))
                throw AppError(QStringLiteral("Siyahı çox böyükdür"));
            // Ends count UTF-8 bytes, not characters: "a", "ə" and "" give 1, 3, 3.
            c.ends.push_back(quint32(c.text.size()));
        }
        c.text.squeeze();
    } else if (!rows.isEmpty() && every(QMetaType::fromType<bool>())) {
        c.kind = Column::Flags;
        c.flags.reserve(size_t(rows.size()));
        for (const QVariantList &r : rows)
            c.flags.push_back(r[role].toBool());
    } else {
        c.values.reserve(rows.size());
        // A row too short for this role gives an invalid variant here.
        for (const QVariantList &r : rows)
            c.values << r.value(role);
    }
    return c;
}

// Row and column must be in range; nothing is checked here.
QVariant ReportRows::at(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    switch (c.kind) {
    case Column::Texts: {
        // A text starts where the one before it ends. With ends 1, 3, 3, row 1 is the two bytes
        // from 1 up to 3, and row 2 is empty.
        const quint32 start = row > 0 ? c.ends[size_t(row) - 1] : 0, end = c.ends[size_t(row)];
        return end > start ? QString::fromUtf8(c.text.constData() + start, end - start) : QString();
    }
    case Column::Flags:
        return bool(c.flags[size_t(row)]);
    case Column::Values:
        return c.values.at(row);
    }
    return {};
}

void ReportRows::setRows(QList<QVariantList> rows)
{
    const bool countChanges = rows.size() != m_count;
    std::vector<Column> columns;
    columns.reserve(size_t(m_roles.size()));
    for (int i = 0; i < m_roles.size(); ++i)
        columns.push_back(pack(rows, i));
    beginResetModel();
    m_columns = std::move(columns);
    m_count = int(rows.size());
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

QVariant ReportRows::value(int row, const QByteArray &role) const
{
    // An unknown role gives -1, which the test below turns into an invalid variant.
    const int column = int(m_roles.indexOf(role));
    if (row < 0 || row >= m_count || column < 0)
        return {};
    return at(row, column);
}

namespace ReportText {

QString of(const json::value &v) { return Json::asText(v); }

QString at(const json::value &record, std::string_view key, const QString &fallback)
{
    const json::value *v = Json::get(record, key);
    // The fallback also replaces a JSON null.
    return v && !v->is_null() ? of(*v) : fallback;
}

double amount(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    // Nothing found or a null counts as 0, but a value that does not read as a number throws, so
    // that it cannot slip into a sum as 0.
    if (!v || v->is_null())
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    throw AppError(QStringLiteral("%1 rəqəm deyil").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

const json::object &object(const json::value &record, std::string_view key)
{
    // Static because the function returns a reference, which must outlive the call when there is
    // no object to refer to.
    static const json::object none;
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return none;
    if (!v->is_object())
        throw AppError(QStringLiteral("%1 obyekt deyil").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return v->get_object();
}

const json::array &objects(const json::value &record, std::string_view key)
{
    static const json::array none;
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return none;
    // Every element must be an object, so callers may use get_object() on each: an empty array
    // passes, while one object followed by a number throws.
    bool fits = v->is_array();
    if (fits)
        for (const json::value &e : v->get_array())
            fits = fits && e.is_object();
    if (!fits)
        throw AppError(QStringLiteral("%1 siyahı deyil").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return v->get_array();
}

} // namespace ReportText
