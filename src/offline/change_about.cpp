/*
 * Puts a change into words and a kind, and carries these to and from JSON. of() starts from the
 * stored `about` and, when that is not named, calls words(), which runs kindOf(), titleOf() and
 * amountOf() on the method, path and body. Kind and title are found by separate tests, so a new
 * path may need an entry in both. toJson() and fromJson() share the table of kind texts: changing
 * a text there would leave rows already stored with the old one unrecognised.
 */
#include "change_about.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <utility>

namespace {

// The kinds as the queue's `about` keeps them.
constexpr std::array<std::pair<ChangeAbout::Kind, const char *>, 5> kindKeys {{
    {ChangeAbout::Kind::NewCustomer, "new_customer"},
    {ChangeAbout::Kind::NewContract, "new_contract"},
    {ChangeAbout::Kind::NewStaff, "new_staff"},
    {ChangeAbout::Kind::CustomerEdit, "customer_edit"},
    {ChangeAbout::Kind::TakesMoney, "takes_money"},
}};

// ---- for older rows: their words, made from their paths

// A path of a record: "/contracts/12" and what follows it.
bool underRecord(const QString &path, const char *collection, const QString &tail = {})
{
    // Each pair of collection and tail is compiled once and kept for later calls. The pattern is
    // anchored at both ends and the id may not hold a slash: "contracts" with the tail "/payments"
    // fits /contracts/12/payments, but neither /contracts/12 nor /contracts/12/payments/5.
    static QHash<QString, QRegularExpression> patterns;
    const QString key = QLatin1String(collection) + QLatin1Char('|') + tail;
    auto it = patterns.find(key);
    if (it == patterns.end())
        it = patterns.insert(key,
            QRegularExpression(
                QStringLiteral("^/%1/[^/?]+%2(\\?.*)?$")
                    .arg(QRegularExpression::escape(QLatin1String(collection)), QRegularExpression::escape(tail))));
    return it->match(path).hasMatch();
}

// The path without its query.
QString bare(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q);
}

QString paymentTitle(const json::value &body)
{
    // The match is exact, and a type not listed here still gets the general payment title.
    const QString type = Json::text(body, "type");
    if (type == QLatin1String("interest"))
        return QStringLiteral("Aylıq ödəniş");
    if (type == QLatin1String("partial"))
        return QStringLiteral("Qismən ödəniş");
    if (type == QLatin1String("full"))
        return QStringLiteral("Tam bağlama");
    if (type == QLatin1String("prolongation"))
        return QStringLiteral("Uzatma ödənişi");
    if (type == QLatin1String("commission"))
        return QStringLiteral("Komissiya ödənişi");
    return QStringLiteral("Ödəniş");
}

// Only the exact text "out" counts as outgoing; any other direction is taken as incoming.
bool incoming(const json::value &body) { return Json::text(body, "direction") != QLatin1String("out"); }

// The first test that fits both path and method gives the title. A path that fits with another
// method falls through to the later tests, down to the two general titles at the end, so the
// result is never empty.
QString titleOf(const QString &method, const QString &fullPath, const json::value &body)
{
    const QString path = bare(fullPath);
    const bool post = method == QLatin1String("POST");
    const bool del = method == QLatin1String("DELETE");
    const bool edit = method == QLatin1String("PUT") || method == QLatin1String("PATCH");

    if (underRecord(path, "contracts", QStringLiteral("/payments")) && post)
        return paymentTitle(body);
    // One payment of a contract has an id after the tail, which underRecord() cannot express,
    // hence a pattern of its own. Methods other than DELETE, PUT and PATCH go on to the general
    // title.
    if (path.contains(QRegularExpression(QStringLiteral("^/contracts/[^/]+/payments/[^/]+$")))) {
        if (del)
            return QStringLiteral("Ödənişin ləğvi");
        if (edit)
            return QStringLiteral("Ödənişin düzəlişi");
    }
    if (underRecord(path, "contracts", QStringLiteral("/extend")) && post)
        return QStringLiteral("Müqavilənin uzadılması");
    if (underRecord(path, "contracts", QStringLiteral("/auction")) && post)
        return QStringLiteral("Hərraca çıxarılma");
    if (path == QLatin1String("/contracts") && post)
        return QStringLiteral("Yeni müqavilə");
    // With no tail only the record itself fits, such as /contracts/12; its sub-paths do not come
    // in here.
    if (underRecord(path, "contracts")) {
        if (del)
            return QStringLiteral("Müqavilənin silinməsi");
        if (edit)
            return QStringLiteral("Müqavilənin dəyişdirilməsi");
    }
    if (path == QLatin1String("/customers") && post)
        return QStringLiteral("Yeni müştəri");
    if (underRecord(path, "customers")) {
        if (del)
            return QStringLiteral("Müştərinin silinməsi");
        if (edit)
            return QStringLiteral("Müştəri məlumatlarının dəyişdirilməsi");
    }
    if (path == QLatin1String("/deposits") && post)
        return incoming(body) ? QStringLiteral("Depozitə qəbul") : QStringLiteral("Depozitdən qaytarma");
    if (path == QLatin1String("/personal") && post)
        return incoming(body) ? QStringLiteral("Şəxsi hesaba qəbul") : QStringLiteral("Şəxsi hesabdan qaytarma");
    if (path == QLatin1String("/cash/movements") && post)
        return incoming(body) ? QStringLiteral("Kassaya mədaxil") : QStringLiteral("Kassadan məxaric");
    // The method is not looked at for this path, nor for the others below that are compared
    // without one.
    if (path == QLatin1String("/cash/shifts/open"))
        return QStringLiteral("Kassa növbəsinin açılması");
    if (path == QLatin1String("/cash/shifts/close"))
        return QStringLiteral("Kassa növbəsinin bağlanması");
    if (path == QLatin1String("/expenses") && post)
        return QStringLiteral("Xərc");
    if (underRecord(path, "expenses") && del)
        return QStringLiteral("Xərcin silinməsi");
    if (path == QLatin1String("/approvals"))
        return QStringLiteral("Təsdiq sorğusu");
    if (path == QLatin1String("/appraisers") && post)
        return QStringLiteral("Yeni zərgər");
    if (underRecord(path, "appraisers"))
        return del ? QStringLiteral("Zərgərin silinməsi") : QStringLiteral("Zərgərin məlumatlarının dəyişdirilməsi");
    if (path == QLatin1String("/staff") && post)
        return QStringLiteral("Yeni işçi");
    if (underRecord(path, "staff"))
        return del ? QStringLiteral("İşçinin silinməsi") : QStringLiteral("İşçinin məlumatlarının dəyişdirilməsi");
    if (path == QLatin1String("/branches") && post)
        return QStringLiteral("Yeni filial");
    if (underRecord(path, "branches"))
        return QStringLiteral("Filialın dəyişdirilməsi");
    if (path == QLatin1String("/roles") && post)
        return QStringLiteral("Yeni səlahiyyət növü");
    if (path == QLatin1String("/permissions"))
        return QStringLiteral("İcazələrin dəyişdirilməsi");
    if (path == QLatin1String("/settings"))
        return QStringLiteral("Tənzimləmələrin dəyişdirilməsi");
    if (path == QLatin1String("/gold-prices"))
        return QStringLiteral("Qızıl qiymətləri");
    if (path == QLatin1String("/profile"))
        return QStringLiteral("Profilin dəyişdirilməsi");
    // Reached by a deletion whose path has no title above; it must stay after all the specific
    // tests, or it would hide their titles.
    if (del)
        return QStringLiteral("Silinmə");
    return QStringLiteral("Dəyişiklik");
}

// Unlike titleOf(), this sees the path with its query. The kinds that make a record need the bare
// collection path, while the money pattern also allows a query after it.
ChangeAbout::Kind kindOf(const QString &method, const QString &path)
{
    using Kind = ChangeAbout::Kind;
    if (method == QLatin1String("POST")) {
        if (path == QLatin1String("/customers"))
            return Kind::NewCustomer;
        if (path == QLatin1String("/contracts"))
            return Kind::NewContract;
        if (path == QLatin1String("/staff"))
            return Kind::NewStaff;
        // Covers new payments, extensions and auctions of one contract. A path that goes on after
        // these words, such as /contracts/12/payments/5, does not fit and ends as Other.
        static const QRegularExpression money(QStringLiteral("^/contracts/[^/?]+/(payments|extend|auction)(\\?.*)?$"));
        if (money.match(path).hasMatch())
            return Kind::TakesMoney;
    }
    static const QString customer = QStringLiteral("/customers/");
    // Exactly one part must follow the prefix: /customers/7 fits, while /customers/ (nothing after
    // it), /customers/7/x and /customers/7?a=1 do not. PATCH is not counted as a customer edit
    // here.
    if (method == QLatin1String("PUT") && path.startsWith(customer) && path.size() > customer.size()
        && !path.mid(customer.size()).contains(QLatin1Char('/')) && !path.contains(QLatin1Char('?')))
        return Kind::CustomerEdit;
    return Kind::Other;
}

// The amount that the change moves, when it names one.
std::optional<double> amountOf(const json::value &body)
{
    // The order is the priority: a body with both "fee" 5 and "amount" 100 gives 100. The test is
    // for a number being there, not for its value, so an amount of 0 is taken and ends the search.
    for (const char *key : {"amount", "sale_amount", "fee", "credit_amount", "opening_balance", "actual_closing"})
        if (const std::optional<double> v = Json::number(body, key))
            return v;
    return std::nullopt;
}

} // namespace

QString ChangeAbout::nameOf(const json::value &person)
{
    // A full name that is blank after trimming counts as missing. The name is then joined from
    // last, first and middle name, leaving out blank parts so that no double spaces appear; with
    // none of them the result is empty.
    QString name = Json::text(person, "full_name").trimmed();
    if (!name.isEmpty())
        return name;
    QStringList parts;
    for (const char *key : {"last_name", "first_name", "middle_name"})
        if (const QString part = Json::text(person, key).trimmed(); !part.isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char(' '));
}

bool ChangeAbout::makesRecord() const
{
    return kind == Kind::NewCustomer || kind == Kind::NewContract || kind == Kind::NewStaff;
}

json::object ChangeAbout::toJson() const
{
    // Only what is known is written: empty texts and a missing amount get no key, while an amount
    // of 0 is kept. A kind outside the table, such as Other, writes no "kind" at all.
    json::object o;
    for (const auto &[k, key] : kindKeys)
        if (k == kind)
            o["kind"] = key;
    if (!title.isEmpty())
        o["title"] = title.toStdString();
    if (amount)
        o["amount"] = *amount;
    if (!contract.isEmpty())
        o["contract"] = contract.toStdString();
    if (!customer.isEmpty())
        o["customer"] = customer.toStdString();
    return o;
}

ChangeAbout ChangeAbout::fromJson(const json::value &about)
{
    ChangeAbout a;
    // A kind text that is missing or not in the table leaves the kind that a new ChangeAbout
    // starts with.
    const QString kind = Json::text(about, "kind");
    for (const auto &[k, key] : kindKeys)
        if (kind == QLatin1String(key))
            a.kind = k;
    a.title = Json::text(about, "title");
    a.amount = Json::number(about, "amount");
    a.contract = Json::text(about, "contract");
    a.customer = Json::text(about, "customer");
    return a;
}

ChangeAbout ChangeAbout::of(const json::value &change)
{
    // Body and `about` go on as pointers, since either may be missing from the change; the other
    // of() puts a null value in place of a null pointer.
    return of(Json::text(change, "method"), Json::text(change, "path"), Json::get(change, "body"),
        Json::get(change, "about"));
}

// A named `about` is returned whole and the path is not looked at. Otherwise kind, title and
// amount all come from words(), replacing any that were stored.
ChangeAbout ChangeAbout::of(
    const QString &method, const QString &path, const json::value *body, const json::value *about)
{
    ChangeAbout a = fromJson(about ? *about : json::value());
    if (a.named())
        return a;
    // Named by its path, as before; the contract and the customer kept beside it stay.
    ChangeAbout older = words(method, path, body ? *body : json::value());
    older.contract = a.contract;
    older.customer = a.customer;
    return older;
}

// For example, POST /contracts/12/payments with type "partial" and amount 50 gives TakesMoney,
// "Qismən ödəniş" and 50. Contract and customer are not derived here, not even from the id in the
// path; of() adds them from the stored `about`.
ChangeAbout ChangeAbout::words(const QString &method, const QString &path, const json::value &body)
{
    ChangeAbout a;
    a.kind = kindOf(method, path);
    a.title = titleOf(method, path, body);
    a.amount = amountOf(body);
    return a;
}
