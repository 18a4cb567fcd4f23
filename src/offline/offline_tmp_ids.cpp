// Offline: temporary ids of records made offline, and the server's ids
// learned for them put in their place in paths and bodies.

#include "offline.h"
#include "envelope.h"
#include "offline_state.h"

#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

namespace {

// Wall-clock time. newTmpId() needs it because its counter starts at zero in each process: the
// time keeps the ids of two runs apart.
qint64 microsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Matches the whole text, not a part of it; the first pair with that id wins. The pointer leads
// into the given list and holds only as long as that list is unchanged.
const json::value *learnedId(const QString &text, const QList<QPair<QString, json::value>> &learned)
{
    for (const auto &l : learned)
        if (l.first == text)
            return &l.second;
    return nullptr;
}

// Replaces only the texts standing directly in the list; maps and lists inside it are copied as
// they are. holdsTmpId() looks at lists in the same way, so a change here belongs there too.
json::value rewriteList(const json::array &list, const QList<QPair<QString, json::value>> &learned)
{
    json::array out;
    out.reserve(list.size());
    for (const auto &e : list) {
        const json::value *id = e.is_string() ? learnedId(Json::str(e.get_string()), learned) : nullptr;
        out.push_back(id ? *id : e);
    }
    return out;
}

json::value rewriteMap(const json::object &map, const QList<QPair<QString, json::value>> &learned)
{
    json::object out;
    out.reserve(map.size());
    for (const auto &kv : map) {
        const json::value &v = kv.value();
        if (v.is_string()) {
            const json::value *id = learnedId(Json::str(v.get_string()), learned);
            // The learned value goes in with its own JSON type: where the server gave the number
            // 42, the text "tmp1_5" becomes a number, not "42".
            out[kv.key()] = id ? *id : v;
        } else if (v.is_object()) {
            out[kv.key()] = rewriteMap(v.get_object(), learned);
        } else if (v.is_array()) {
            out[kv.key()] = rewriteList(v.get_array(), learned);
        } else {
            out[kv.key()] = v;
        }
    }
    return out;
}

// A temporary id as newTmpId() makes it: "tmp", digits, "_", digits.
bool isTmpId(QStringView text)
{
    if (!text.startsWith(QLatin1String("tmp")))
        return false;
    const qsizetype bar = text.indexOf(QLatin1Char('_'));
    // Digits are needed on both sides of the bar: "tmp_5" (bar at 3), "tmp12_" (bar at the end)
    // and "tmp12" (no bar, -1) all fail. A second bar fails below, as it is no digit.
    if (bar <= 3 || bar == text.size() - 1)
        return false;
    for (qsizetype i = 3; i < text.size(); ++i)
        if (i != bar && !text[i].isDigit())
            return false;
    return true;
}

bool holdsTmpId(const json::value &v)
{
    if (v.is_string())
        return isTmpId(Json::str(v.get_string()));
    if (v.is_object()) {
        for (const auto &kv : v.get_object())
            if (holdsTmpId(kv.value()))
                return true;
    } else if (v.is_array()) {
        // As the replay replaces them: the texts of a list, not its maps.
        for (const auto &e : v.get_array())
            if (e.is_string() && isTmpId(Json::str(e.get_string())))
                return true;
    }
    return false;
}

} // namespace

bool Offline::namesTmpId(const QString &path, const json::value *body)
{
    // Only the part before the question mark is split into segments, and a segment has to be a
    // temporary id as a whole.
    const QStringView bare = QStringView(path).left(path.indexOf(QLatin1Char('?')) < 0 ? path.size() : path.indexOf(QLatin1Char('?')));
    for (const QStringView segment : bare.split(QLatin1Char('/')))
        if (isTmpId(segment))
            return true;
    return body && holdsTmpId(*body);
}

QList<QPair<QString, json::value>> Offline::learnedIds() { return state().learned; }

QString Offline::newTmpId()
{
    ++state().tmpCounter;
    return QStringLiteral("tmp") + QString::number(state().tmpCounter) + QLatin1Char('_')
        + QString::number(microsSinceEpoch());
}

// Works on the path as plain text, so an id is replaced wherever it stands, in the query too.
QString Offline::rewritePath(QString path, const QList<QPair<QString, json::value>> &learned)
{
    for (const auto &l : learned)
        path.replace(l.first, Envelope::idText(l.second));
    return path;
}

json::value Offline::rewriteBody(const json::value &body, const QList<QPair<QString, json::value>> &learned)
{
    // With nothing learned yet the body needs no walk through its maps and lists.
    if (learned.isEmpty())
        return body;
    if (body.is_object())
        return rewriteMap(body.get_object(), learned);
    if (body.is_array())
        return rewriteList(body.get_array(), learned);
    return body;
}
