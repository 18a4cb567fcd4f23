/*
 * Reads a record's id from its JSON value: idValue() hands QML the number savedId() finds, else a
 * text id, else an undefined value.
 */
#include "page_record.h"

#include <cmath>

QVariant PageRecord::idValue() const
{
    const json::value *id = Json::get(m_value, "id");
    if (!id)
        return {};
    if (auto n = savedId())
        return QVariant(*n);
    if (id->is_string())
        return Json::str(id->get_string());
    return {};
}

std::optional<qint64> PageRecord::savedId() const
{
    const json::value *id = Json::get(m_value, "id");
    if (!id)
        return std::nullopt;
    if (auto n = Json::integer(m_value, "id"))
        return n;
    if (id->is_double()) {
        const double d = id->get_double();
        // Below 9e15, short of 2^53, a double holds whole numbers exactly: 12.0 gives 12, while
        // 12.5 gives none.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return qint64(d);
    }
    return std::nullopt;
}

PageRecord PageRecord::from(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<PageRecord>())
        return v.value<PageRecord>();
    return {};
}
