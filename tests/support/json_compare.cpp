/*
 * Compares JSON as parsed values and, when asked, by key order too. mismatch() returns the text of
 * the failure, and an empty text means a match.
 */
#include "json_compare.h"

namespace JsonCompare {

namespace {

// The keys of every object in the value, depth first, each with its path.
void keyOrder(const json::value &v, const QString &at, QStringList &out)
{
    // For {"a":[{"b":1}]} the list becomes ".a", ".a[0].b"; plain values add nothing.
    if (v.is_object()) {
        for (const auto &kv : v.get_object()) {
            const QString path = at + QLatin1Char('.') + Json::str(kv.key());
            out << path;
            keyOrder(kv.value(), path, out);
        }
    } else if (v.is_array()) {
        const json::array &a = v.get_array();
        for (std::size_t i = 0; i < a.size(); ++i)
            keyOrder(a[i], at + QStringLiteral("[%1]").arg(i), out);
    }
}

} // namespace

QString mismatch(const json::value &actual, const QString &expected, bool keysInOrder)
{
    json::value want;
    try {
        want = Json::parse(expected);
    } catch (...) {
        // Bad expected text becomes a readable failure instead of an exception leaving the test.
        return QStringLiteral("the expected JSON does not parse: ") + expected;
    }
    if (actual != want)
        return QStringLiteral("actual:   ") + Json::write(actual) + QStringLiteral("\nexpected: ") + Json::write(want);
    // Reached only when the values are equal, so both lists hold the same keys and can differ only
    // in order.
    if (keysInOrder) {
        QStringList got, wanted;
        keyOrder(actual, QString(), got);
        keyOrder(want, QString(), wanted);
        if (got != wanted)
            return QStringLiteral("keys in another order:\nactual:   ") + got.join(QLatin1Char(' '))
                + QStringLiteral("\nexpected: ") + wanted.join(QLatin1Char(' '));
    }
    return {};
}

} // namespace JsonCompare
