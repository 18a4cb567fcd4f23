/*
 * Packs a customer record into a QVariant and gets it back from one of several shapes, and reads
 * its id and single fields. The field readers build on held, which folds a missing key and a JSON
 * null into one null pointer.
 */
#include "customer_record.h"

#include <QJSValue>
#include <cmath>

namespace CustomerRecords {

QVariant wrap(json::value record) { return QVariant::fromValue(CustomerRecord {std::move(record)}); }

std::optional<json::value> unwrap(const QVariant &v)
{
    if (v.canConvert<CustomerRecord>() && v.typeId() == qMetaTypeId<CustomerRecord>())
        return v.value<CustomerRecord>().value;
    QVariant plain = v;
    // An object from JavaScript becomes a map here and takes the path below; an array or a number
    // fails the map test.
    if (plain.typeId() == qMetaTypeId<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    if (plain.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return Json::fromVariant(plain);
}

std::optional<qint64> savedId(const json::value &record)
{
    const json::value *id = Json::get(record, "id");
    if (!id)
        return std::nullopt;
    if (auto n = Json::integer(record, "id"))
        return n;
    if (id->is_double()) {
        const double d = id->get_double();
        // Below 9e15 a double holds each whole number exactly (up to 2^53, about 9.007e15), so the
        // cast loses nothing: 42.0 gives 42, 42.5 none.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return qint64(d);
    }
    return std::nullopt;
}

const json::value *held(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    return v && !v->is_null() ? v : nullptr;
}

QString textOf(const json::value &v) { return Json::asText(v); }

QString textAt(const json::value &record, std::string_view key)
{
    const json::value *v = held(record, key);
    return v ? textOf(*v) : QString();
}

} // namespace CustomerRecords
