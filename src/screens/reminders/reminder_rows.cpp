/*
 * Turns loosely typed JSON answers into plain values for the reminder lists. checkFigures() and
 * dataOf() throw AppError on a wrong type, so a caller runs them before reading figures with
 * overdueDays() and count().
 */
#include "reminder_rows.h"
#include "errors.h"

#include <algorithm>
#include <cmath>

namespace ReminderRows {

void checkFigures(const json::value &record, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const json::value *v = Json::get(record, key);
        if (v && !v->is_null() && !v->is_number())
            throw AppError(QStringLiteral("Siyahı oxunmadı: ") + Json::str(key));
    }
}

const json::array &dataOf(const Payload &answer)
{
    // Static so that the returned reference stays valid after the call.
    static const json::array none;
    const json::value *data = answer.data();
    if (!data || data->is_null())
        return none;
    if (!data->is_array())
        throw AppError(QStringLiteral("Siyahı oxunmadı: data"));
    return data->as_array();
}

namespace {
int whole(double v)
{
    // Far beyond any real count of days; keeps the conversion defined.
    constexpr double limit = 1e9;
    // clamp() would let NaN through, and converting that to int is undefined. Finite values go on:
    // 2.9 gives 2, -2.9 gives -2 and 3e12 gives 1000000000.
    if (!std::isfinite(v))
        return 0;
    return int(std::trunc(std::clamp(v, -limit, limit)));
}
} // namespace

int overdueDays(const json::value &record) { return whole(Json::amount(record, "overdue_days")); }

int count(const json::value &answer, std::string_view key) { return whole(Json::amount(answer, key)); }

QString trimmed(const json::value &record, std::string_view key) { return Json::text(record, key).trimmed(); }

QVariant idOf(const json::value &record)
{
    if (const std::optional<qint64> id = Json::integer(record, "id"))
        return QVariant::fromValue(*id);
    return {};
}

} // namespace ReminderRows
