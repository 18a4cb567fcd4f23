// The demo pawnshop's global search: GET /customers and GET /contracts with
// `q` and `fields` (the comma-joined services switched on: name, fin, phone,
// number, act) answer the customers, respectively the contracts, that match
// the text in one of those services. The list routes hand such requests here.
#include "demo_server.h"

#include <QSet>
#include <algorithm>

namespace {

QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar ch : text)
        if (ch.isDigit())
            out += ch;
    return out;
}

struct Search
{
    QString q;
    QSet<QString> fields;

    bool contains(const QString &hay) const { return !hay.isEmpty() && DemoServer::searchFolded(hay).contains(q); }
    bool phoneContains(const QString &hay) const { return DemoServer::phoneMatches(hay, q); }

    // The customer's own services: name, FİN, telephone (any of the phones).
    bool customerHit(const json::value &c) const
    {
        if (fields.contains(QStringLiteral("name")) && contains(Json::text(c, "full_name")))
            return true;
        if (fields.contains(QStringLiteral("fin")) && contains(Json::text(c, "fin")))
            return true;
        if (fields.contains(QStringLiteral("phone"))) {
            QStringList phones {Json::text(c, "phone")};
            if (const json::value *list = Json::get(c, "phones"); list && list->is_array())
                for (const auto &p : list->as_array())
                    if (p.is_string())
                        phones << Json::str(p.get_string());
            for (const QString &p : phones)
                if (phoneContains(p))
                    return true;
        }
        return false;
    }

    bool contractHit(const json::value &contract, const json::value *customer) const
    {
        if (fields.contains(QStringLiteral("number")) && contains(Json::text(contract, "number")))
            return true;
        if (fields.contains(QStringLiteral("act")) && contains(Json::text(contract, "act_number")))
            return true;
        return customer && customerHit(*customer);
    }
};

} // namespace

QString DemoServer::searchFolded(QString text)
{
    // Azerbaijani has a dotted and a dotless i, and staff type either (and
    // either case) for both: the four are one letter here.
    for (QChar &ch : text)
        if (ch == QChar(0x0130) || ch == QChar(0x0131) || ch == QLatin1Char('I'))
            ch = QLatin1Char('i');
    return text.toLower();
}

bool DemoServer::phoneMatches(const QString &phone, const QString &typed)
{
    static const QString allowed = QStringLiteral("0123456789 +-()");
    if (typed.trimmed().isEmpty()
        || std::any_of(typed.begin(), typed.end(), [](QChar ch) { return !allowed.contains(ch); }))
        return false;
    const QString digits = digitsOf(typed);
    if (digits.isEmpty())
        return false;
    const QString stored = digitsOf(phone);
    if (stored.contains(digits))
        return true;
    // The local form (a leading 0 for the country code), typed or stored, is
    // the start of the number.
    const auto international
        = [](const QString &d) { return d.startsWith(QLatin1Char('0')) ? QStringLiteral("994") + d.mid(1) : d; };
    return digits.startsWith(QLatin1Char('0')) ? international(stored).startsWith(international(digits))
                                               : international(stored).contains(digits);
}

std::optional<Reply> DemoServer::searchReply(const RecordedRequest &req, json::object &staff, bool contracts)
{
    const bool searching = std::any_of(
        req.query.begin(), req.query.end(), [](const auto &kv) { return kv.first == QLatin1String("fields"); });
    if (!searching)
        return std::nullopt;
    Search s;
    s.q = searchFolded(req.queryValue(QStringLiteral("q")).trimmed());
    for (const QString &f : req.queryValue(QStringLiteral("fields")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.fields.insert(f.trimmed());

    // A user tied to one branch searches that branch; one who works across
    // branches the chosen one, or all of them.
    std::optional<qint64> branch;
    bool across = false;
    for (const auto &r : collection("roles"))
        if (Json::text(r, "key") == Json::text(staff, "role"))
            across = Json::isTrue(r, "all_branches");
    if (!across) {
        branch = Json::integer(staff, "branch_id").value_or(0);
    } else if (req.hasHeader("X-Branch-Id")) {
        bool ok = false;
        const qint64 id = req.header("X-Branch-Id").trimmed().toLongLong(&ok);
        branch = ok ? id : -1;
    }

    json::array out;
    if (s.q.isEmpty() || s.fields.isEmpty())
        return ok(out, json::object {{"total", 0}});
    if (!contracts) {
        for (const auto &c : collection("customers"))
            if ((!branch || Json::integer(c, "branch_id") == *branch) && s.customerHit(c))
                out.push_back(c);
    } else {
        bool fine = false;
        const qint64 perPage = req.queryValue(QStringLiteral("per_page")).toLongLong(&fine);
        const qint64 limit = fine && perPage > 0 ? perPage : 20;
        for (const auto &c : collection("contracts")) {
            if (qint64(out.size()) >= limit)
                break;
            if (branch && Json::integer(c, "branch_id") != *branch)
                continue;
            const json::object *customer = find("customers", Json::integer(c, "customer_id").value_or(0));
            const json::value owner = customer ? json::value(*customer) : json::value();
            if (s.contractHit(c, customer ? &owner : nullptr))
                out.push_back(listedContract(c.as_object()));
        }
    }
    json::object beside;
    beside["total"] = out.size();
    return ok(out, beside);
}
