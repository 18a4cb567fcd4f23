/*
 * Converts between JSON text, Boost.JSON values and Qt types, and reads single fields out of
 * records. Text enters through parse() and leaves through writeUtf8(); both run allFinite() over
 * the whole tree, so an infinity or NaN crosses neither way. The field readers share one path:
 * get() finds the key and a small helper (textOf, numberOf, integerOf, trueAt) judges what was
 * found, so maps and general values follow the same rules. toVariant() and fromVariant() carry
 * whole trees to and from the views. No state is kept between calls.
 */
#include "json_util.h"
#include "errors.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Json {

// Walks the tree with an explicit stack of pointers into root, so root must stay unchanged during
// the walk. For [1, {"a": ∞}] the array pushes both elements, the map is popped first, pushes its
// value, and that value ends the walk with false.
bool allFinite(const json::value &root)
{
    // Without recursion: a value built in code has no depth limit.
    std::vector<const json::value *> todo {&root};
    while (!todo.empty()) {
        const json::value *v = todo.back();
        todo.pop_back();
        switch (v->kind()) {
        case json::kind::double_:
            if (!std::isfinite(v->get_double()))
                return false;
            break;
        case json::kind::array:
            for (const json::value &e : v->get_array())
                todo.push_back(&e);
            break;
        case json::kind::object:
            for (const auto &kv : v->get_object())
                todo.push_back(&kv.value());
            break;
        // Integers, texts, booleans and null cannot be infinite or NaN.
        default:
            break;
        }
    }
    return true;
}

// An empty storage_ptr stands for the library's default memory resource.
json::value parse(const QByteArray &utf8) { return parse(utf8, json::storage_ptr()); }

// The returned tree goes on using `storage` for its memory, so a resource passed by plain pointer
// must outlive the tree.
json::value parse(const QByteArray &utf8, json::storage_ptr storage)
{
    boost::system::error_code ec;
    // With an error code passed, a syntax error is reported in ec rather than thrown, which lets
    // it be turned into a FormatError below.
    json::value v = json::parse(sv(utf8), ec, std::move(storage));
    // The second argument tells a text that ended too early, such as {"a":1 without its closing
    // brace, from one that is wrong where it stands.
    if (ec)
        throw FormatError(
            QStringLiteral("FormatException: ") + QString::fromStdString(ec.message()), ec == json::error::incomplete);
    // The parser reports no error for such a number, so the finished tree has to be searched for
    // it.
    if (!allFinite(v))
        throw FormatError(QStringLiteral("FormatException: a number is out of range"), false);
    return v;
}

json::value parse(const QString &text) { return parse(text.toUtf8()); }

QByteArray writeUtf8(const json::value &v)
{
    // Checked before the first byte is written, so a refused value leaves no half-made text
    // behind.
    if (!allFinite(v))
        throw AppError(QStringLiteral("Yanlış ədəd (sonsuz və ya NaN): məlumat göndərilmədi və saxlanılmadı"));
    // Written straight into the array: a large answer kept in the cache is
    // not held twice on its way there.
    json::serializer sr;
    // The serializer keeps only a pointer to v, so v must not change until done() is true.
    sr.reset(&v);
    QByteArray out;
    qsizetype used = 0;
    while (!sr.done()) {
        // At least 4096 bytes are free before each read, and doubling keeps the number of
        // reallocations low. A text of 10000 bytes takes the array through 4096, 8192 and 16384
        // and is cut to 10000 at the end.
        if (out.size() - used < 4096)
            out.resize(std::max<qsizetype>(out.size() * 2, 4096));
        // The address is taken afresh in each round because resize() may have moved the bytes;
        // read() answers with the part it really filled.
        used += qsizetype(sr.read(out.data() + used, size_t(out.size() - used)).size());
    }
    out.truncate(used);
    // Gives back the spare room left by the doubling, which could be about half of the array.
    out.squeeze();
    return out;
}

QString write(const json::value &v) { return QString::fromUtf8(writeUtf8(v)); }

const json::value *get(const json::value &v, std::string_view key)
{
    // A list, a text or null in place of a record therefore looks to the readers like a record
    // without the key.
    if (!v.is_object())
        return nullptr;
    return v.get_object().if_contains(key);
}

const json::value *get(const json::object &o, std::string_view key) { return o.if_contains(key); }

// Integers beyond 2^53 lose digits here: 9007199254740993 becomes 9007199254740992. Ids go through
// integerOf() instead, which stays in whole numbers.
std::optional<double> asNumber(const json::value &v)
{
    if (v.is_int64())
        return double(v.get_int64());
    if (v.is_uint64())
        return double(v.get_uint64());
    if (v.is_double())
        return v.get_double();
    return std::nullopt;
}

namespace {

// What the readers of a key make of the value found there (nullptr: absent).
QString textOf(const json::value *x, const QString &fallback)
{
    // An empty text is still a text and is returned as it is; the fallback does not replace it.
    if (!x || !x->is_string())
        return fallback;
    return str(x->get_string());
}

std::optional<double> numberOf(const json::value *x) { return x ? asNumber(*x) : std::nullopt; }

std::optional<qint64> integerOf(const json::value *x)
{
    if (!x)
        return std::nullopt;
    if (x->is_int64())
        return x->get_int64();
    // An unsigned value is taken only while it fits the signed type: 5 held as uint64 gives 5,
    // while 18446744073709551615 gives none instead of turning into -1.
    if (x->is_uint64() && x->get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(x->get_uint64());
    return std::nullopt;
}

// Only the JSON boolean counts; 1 and "true" give false.
bool trueAt(const json::value *x) { return x && x->is_bool() && x->get_bool(); }

} // namespace

QString text(const json::value &v, std::string_view key, const QString &fallback)
{
    return textOf(get(v, key), fallback);
}
QString text(const json::object &o, std::string_view key, const QString &fallback)
{
    return textOf(get(o, key), fallback);
}
std::optional<double> number(const json::value &v, std::string_view key) { return numberOf(get(v, key)); }
std::optional<double> number(const json::object &o, std::string_view key) { return numberOf(get(o, key)); }

// Use number() where an absent amount must be told from a real 0.
double amount(const json::value &v, std::string_view key) { return number(v, key).value_or(0); }

std::optional<qint64> integer(const json::value &v, std::string_view key) { return integerOf(get(v, key)); }
std::optional<qint64> integer(const json::object &o, std::string_view key) { return integerOf(get(o, key)); }
bool isTrue(const json::value &v, std::string_view key) { return trueAt(get(v, key)); }
bool isTrue(const json::object &o, std::string_view key) { return trueAt(get(o, key)); }

QVariant toVariant(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::null:
        return {};
    case json::kind::bool_:
        return v.get_bool();
    // The cast fixes the variant's type as LongLong even where std::int64_t is a plain long;
    // savedId() chooses by that type.
    case json::kind::int64:
        return qint64(v.get_int64());
    case json::kind::uint64:
        return quint64(v.get_uint64());
    case json::kind::double_:
        return v.get_double();
    case json::kind::string:
        return str(v.get_string());
    case json::kind::array: {
        QVariantList list;
        list.reserve(qsizetype(v.get_array().size()));
        for (const auto &e : v.get_array())
            list.append(toVariant(e));
        return list;
    }
    case json::kind::object: {
        // QVariantMap sorts by key, so the record's own key order is lost: {"b":1,"a":2} comes
        // back from fromVariant() with a first.
        QVariantMap map;
        for (const auto &kv : v.get_object())
            map.insert(str(kv.key()), toVariant(kv.value()));
        return map;
    }
    }
    return {};
}

std::optional<qint64> savedId(const QVariant &id)
{
    switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return id.toLongLong();
    case QMetaType::Double: {
        const double d = id.toDouble();
        // 12.0 gives 12 and 12.5 gives none. The limit stays below 2^53 (about 9.007e15), up to
        // which a double holds every whole number exactly.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

json::value fromVariant(const QVariant &v)
{
    // The counterpart of toVariant(), which turns null into an invalid variant.
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return json::string(v.toString().toStdString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        json::array a;
        for (const QVariant &e : v.toList())
            a.push_back(fromVariant(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        json::object o;
        // Kept in a local because toMap() returns a copy; begin() and end() must come from the
        // same one.
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            o[it.key().toStdString()] = fromVariant(it.value());
        return o;
    }
    default:
        // Catches other list types Qt can convert. A byte array is kept out so that it becomes a
        // text below rather than a list.
        if (v.canConvert<QVariantList>() && v.typeId() != QMetaType::QByteArray) {
            json::array a;
            for (const QVariant &e : v.value<QVariantList>())
                a.push_back(fromVariant(e));
            return a;
        }
        return json::string(v.toString().toStdString());
    }
}

QString asText(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::null:
        return {};
    case json::kind::string:
        return Json::str(v.get_string());
    case json::kind::int64:
        return QString::number(v.get_int64());
    case json::kind::uint64:
        return QString::number(v.get_uint64());
    case json::kind::double_: {
        const double d = v.get_double();
        // Without this branch 1000000.0 could come out in exponent form; here it gives "1000000".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case json::kind::bool_:
        return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // A list or map holding an infinity or NaN makes write() throw an AppError, so this
        // function can throw too.
        return Json::write(v);
    }
}

} // namespace Json
