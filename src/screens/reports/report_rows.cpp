#include "report_rows.h"

#include <cmath>

#include "errors.h"

ReportRows::ReportRows(QList<QByteArray> roles, QObject *parent) : QAbstractListModel(parent), m_roles(std::move(roles))
{ }

int ReportRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()].value(column);
}

QHash<int, QByteArray> ReportRows::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles[i]);
    return names;
}

void ReportRows::setRows(QList<QVariantList> rows)
{
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

QVariant ReportRows::value(int row, const QByteArray &role) const
{
    const int column = int(m_roles.indexOf(role));
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows[row].value(column);
}

namespace ReportText {

QString of(const json::value &v) { return Json::asText(v); }

QString at(const json::value &record, std::string_view key, const QString &fallback)
{
    const json::value *v = Json::get(record, key);
    return v && !v->is_null() ? of(*v) : fallback;
}

double amount(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    throw AppError(QStringLiteral("%1 rəqəm deyil").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

const json::object &object(const json::value &record, std::string_view key)
{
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
    bool fits = v->is_array();
    if (fits)
        for (const json::value &e : v->get_array())
            fits = fits && e.is_object();
    if (!fits)
        throw AppError(QStringLiteral("%1 siyahı deyil").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return v->get_array();
}

} // namespace ReportText
