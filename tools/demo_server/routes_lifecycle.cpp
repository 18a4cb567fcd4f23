// The demo pawnshop's lifecycle changes of a contract: the extension (the
// open instalments folded into a schedule of more months, status extended,
// the fee recorded as a payment; demo_model.cpp)
// and the auction (status auctioned). Full closes are payments of type
// `full` (routes_payments.cpp); approval requests live in demo_server.cpp.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDate>
#include <QDateTime>

namespace {

// Position 0 is the empty text before the leading slash, so the id is expected after two prefix
// parts and `contracts`: `/a/b/contracts/7/extend` gives 7. A prefix of another length would break
// this.
std::optional<qint64> contractSegment(const QString &path)
{
    bool ok = false;
    const qint64 id = path.section(QLatin1Char('/'), 4, 4).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool isOpen(const json::object &c)
{
    const QString s = Json::text(c, "status");
    return s == QLatin1String("active") || s == QLatin1String("overdue") || s == QLatin1String("extended");
}


// Gives the list under a key, replacing a missing or non-array value with an empty array. The
// reference points into the contract, so use it before adding further keys, which may move its
// storage.
json::array &listOf(json::object &c, std::string_view key)
{
    json::value &v = c[key];
    if (!v.is_array())
        v = json::array();
    return v.as_array();
}

} // namespace

void DemoServer::installLifecycleRoutes()
{
    const auto allows = [this](const json::object &staff, const char *key) {
        // The user's role is looked up by key at each request. A role that isn't found, or has no
        // permissions, is refused.
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                if (const json::value *p = Json::get(r, "permissions"))
                    return Json::isTrue(*p, key);
        return false;
    };
    // The shared gate of both routes: a returned reply means refusal, and nothing means `c` points
    // to an open contract that the handler may change in place. Permission is checked before the
    // lookup, so a user without it gets 403 whether or not the contract exists.
    const auto openContract
        = [this, allows](const RecordedRequest &req, json::object &staff, json::object *&c) -> std::optional<Reply> {
        if (!allows(staff, "payments.accept"))
            return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
        const auto id = contractSegment(req.path);
        c = id ? find("contracts", *id) : nullptr;
        if (!c)
            return message(404, QStringLiteral("Müqavilə tapılmadı."));
        if (!isOpen(*c))
            return message(422, QStringLiteral("Bu müqavilə bağlıdır."));
        return std::nullopt;
    };

    route(QStringLiteral("POST"), QStringLiteral("/contracts/*/extend"),
        [this, openContract](const RecordedRequest &req, json::object &staff) {
            json::object *c = nullptr;
            if (std::optional<Reply> refused = openContract(req, staff, c))
                return *refused;
            const json::value body = req.json();
            const std::optional<qint64> months = Json::integer(body, "months");
            // The upper bound also makes the later narrowing to int lossless.
            if (!months || *months < 1 || *months > 120)
                return validation(QStringLiteral("months"), QStringLiteral("Ay sayı 1-dən az ola bilməz."));
            const double fee = Json::number(body, "fee").value_or(0);
            // Written as a negation so that NaN is refused too; `fee < 0` would let it through.
            if (!(fee >= 0))
                return validation(QStringLiteral("fee"), QStringLiteral("Uzatma haqqı mənfi ola bilməz."));
            if (fee > Json::number(*c, "credit_amount").value_or(0))
                return validation(QStringLiteral("fee"), QStringLiteral("Uzatma haqqı kredit məbləğindən çox ola bilməz."));
            // The contract is changed in place with no way back, so every check has to come before
            // this call.
            extendContract(*c, int(*months));
            if (fee > 0) {
                // The fee counts as money taken in, but `to_debt` is zero because none of it goes
                // towards the debt. The dashboard adds it to the month's payments under
                // `type_label`. An extension without a fee leaves no payment.
                json::object payment {{"id", nextPaymentId()}, {"type", "prolongation"}, {"type_label", "Uzatma"},
                    {"amount", LoanMath::r2(fee)}, {"paid_at", nowText().toStdString()},
                    {"notes", Json::text(body, "notes").toStdString()}, {"to_debt", 0.0}, {"user", staff.at("name")}};
                listOf(*c, "payments").push_back(payment);
            }
            // Settling comes after the new schedule and the fee are in place, and before the
            // contract is shown in the reply.
            settle(*c);
            return ok(shownContract(*c));
        });

    route(QStringLiteral("POST"), QStringLiteral("/contracts/*/auction"),
        [this, openContract](const RecordedRequest &req, json::object &staff) {
            json::object *c = nullptr;
            if (std::optional<Reply> refused = openContract(req, staff, c))
                return *refused;
            const json::value body = req.json();
            // A missing sale amount counts as 0 and is accepted, so an auction can be recorded
            // without one.
            const double sale = Json::number(body, "sale_amount").value_or(0);
            if (!(sale >= 0))
                return validation(QStringLiteral("sale_amount"), QStringLiteral("Satış məbləği mənfi ola bilməz."));
            if (sale > 1e9)
                return validation(QStringLiteral("sale_amount"), QStringLiteral("Satış məbləği çox böyükdür."));
            (*c)["status"] = "auctioned";
            (*c)["status_label"] = "Hərrac";
            (*c)["auctioned_at"] = nowText().toStdString();
            (*c)["sale_amount"] = LoanMath::r2(sale);
            (*c)["auction_notes"] = Json::text(body, "notes").toStdString();
            // The status just written is not among those `isOpen` accepts, so a second auction or
            // a later extension is answered with 422.
            settle(*c);
            return ok(shownContract(*c));
        });
}
