// The demo pawnshop's payments: accepted, corrected and cancelled, each
// spent on the contract by the model (demo_model.cpp): the next instalment's
// interest, the late fees, then the principal of the instalments in order. A
// payment of type `full` covers the remaining principal and the fees and
// closes the contract.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

// Serves two purposes: its keys are the payment types the POST route accepts, and its values are
// the labels stored with a payment. A type added here is accepted at once, so refuseAmount must
// have a limit that suits it; a type it doesn't name falls to the last check there, the debt still
// owed.
const QHash<QString, QString> &typeLabels()
{
    static const QHash<QString, QString> labels {{QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
        {QStringLiteral("partial"), QStringLiteral("Qismən")}, {QStringLiteral("full"), QStringLiteral("Tam bağlama")},
        {QStringLiteral("prolongation"), QStringLiteral("Uzatma")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya")}};
    return labels;
}

// A missing or non-numeric field counts as 0, so a contract without a penalty_amount simply has no
// fee in the sums below.
double cents(double v) { return LoanMath::r2(v); }
double amountOf(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }

// Reads one part of the path as a number. The leading slash makes part 0 empty, so in
// "/x/y/contracts/12/payments/7" index 4 gives 12 and index 6 gives 7. A part that is absent or
// not a whole number gives nullopt, which the callers turn into a 404.
std::optional<qint64> segment(const QString &path, int index)
{
    bool ok = false;
    const qint64 id = path.section(QLatin1Char('/'), index, index).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}


// Gives the array under the key for changing in place, first putting an empty one there if the key
// is missing or holds something else. The reference points into c, so it must not be used after c
// is assigned anew.
json::array &listOf(json::object &c, std::string_view key)
{
    json::value &v = c[key];
    if (!v.is_array())
        v = json::array();
    return v.as_array();
}

} // namespace

// Checks an amount against the contract as it stands and changes nothing; nullopt means it may be
// applied. The limits depend on the type, so a correction must first take the old payment back, or
// that payment would still lower the debt measured here.
std::optional<Reply> DemoServer::refuseAmount(
    const json::object &c, const QString &type, const std::optional<double> &amount, bool waive)
{
    // Tests for a missing amount first, since the rest dereferences it. The rounded value is
    // compared with zero, so a tiny positive amount that rounds to nothing is refused as well.
    if (!amount || !std::isfinite(*amount) || !(cents(*amount) > 0))
        return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
    const double paid = cents(*amount);
    const double fee = waive ? 0 : amountOf(c, "penalty_amount");
    // A close has a lower limit as well as an upper one: it must cover the whole remaining
    // principal and, unless waived, the late fee. With 1000 of principal and a fee of 15 the least
    // is 1015, or 1000 when the fee is waived.
    if (type == QLatin1String("full")) {
        const double least = cents(amountOf(c, "remaining_debt") + fee);
        if (paid < least)
            return validation(QStringLiteral("amount"),
                QStringLiteral("Tam bağlama üçün ən azı %1 ödənilməlidir (qalıq əsas borc və dəbbə).")
                    .arg(moneyText(least)));
        // The interest of a close is at most what the whole life of the loan accrues.
        const QDate start = QDate::fromString(Json::text(c, "start_date"), Qt::ISODate);
        // Days from the start date to today plus 31, and never fewer than 31, which also covers a
        // missing or future start date. A loan begun 10 days ago gets 41 days.
        const double days = double(std::max<qint64>(31, start.isValid() ? start.daysTo(today()) + 31 : 31));
        // Adds simple interest on the remaining principal over those days to what is payable now,
        // with annual_rate in percent. For 1000 at 36.5 over 41 days that is 1000 * 0.365 * 41 /
        // 365 = 41 on top. A waived fee is taken off, so it can't widen the limit.
        const double most = cents(payableNow(c) + (waive ? -amountOf(c, "penalty_amount") : 0)
            + amountOf(c, "remaining_debt") * amountOf(c, "annual_rate") / 100.0 * days / 365.0);
        if (paid > most)
            return validation(QStringLiteral("amount"),
                QStringLiteral("Məbləğ bağlama məbləğindən çox ola bilməz (ən çoxu %1).").arg(moneyText(most)));
        return std::nullopt;
    }
    // These two types are limited by the original credit amount and not by the debt, so they may
    // exceed what is owed now.
    if (type == QLatin1String("prolongation") || type == QLatin1String("commission")) {
        if (paid > cents(amountOf(c, "credit_amount")))
            return validation(QStringLiteral("amount"),
                QStringLiteral("Məbləğ kredit məbləğindən (%1) çox ola bilməz.").arg(moneyText(amountOf(c, "credit_amount"))));
        return std::nullopt;
    }
    // The remaining types, interest and partial, can't exceed what is payable now, less the fee if
    // it is waived.
    const double owed = cents(payableNow(c) - (waive ? amountOf(c, "penalty_amount") : 0));
    if (paid > owed)
        return validation(QStringLiteral("amount"),
            QStringLiteral("Məbləğ müqavilə üzrə qalan borcdan (%1) çox ola bilməz.").arg(moneyText(owed)));
    return std::nullopt;
}

// A closed contract lets only its closing payment be changed, because the other payments were
// settled before it. Cancelling the close comes first; nullopt means the change may go on.
std::optional<Reply> DemoServer::refuseChange(const json::object &c, const json::object &payment)
{
    if (Json::text(c, "status") == QLatin1String("closed") && Json::text(payment, "type") != QLatin1String("full"))
        return message(422, QStringLiteral("Bağlı müqavilənin ödənişinə düzəliş etmək olmaz: əvvəlcə bağlama ödənişini ləğv edin."));
    return std::nullopt;
}

void DemoServer::installPaymentRoutes()
{
    // Looks the staff member's role up in the roles on each call, so a changed permission counts
    // from the next request. An unknown role, or one without permissions, allows nothing. The
    // handlers below keep their own copies of this lambda, since they run after this method has
    // returned.
    const auto allows = [this](const json::object &staff, const char *key) {
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                if (const json::value *p = Json::get(r, "permissions"))
                    return Json::isTrue(*p, key);
        return false;
    };

    // All refusals come before the first change to the contract: permission, contract, status,
    // type, then amount. A refused request therefore leaves no trace and uses up no payment id.
    route(QStringLiteral("POST"), QStringLiteral("/contracts/*/payments"),
        [this, allows](const RecordedRequest &req, json::object &staff) {
            if (!allows(staff, "payments.accept"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            const auto id = segment(req.path, 4);
            json::object *c = id ? find("contracts", *id) : nullptr;
            if (!c)
                return message(404, QStringLiteral("Müqavilə tapılmadı."));
            const QString status = Json::text(*c, "status");
            if (status != QLatin1String("active") && status != QLatin1String("overdue")
                && status != QLatin1String("extended"))
                return message(422, QStringLiteral("Bu müqavilə üçün ödəniş qəbul edilmir."));
            const json::value body = req.json();
            const QString type = Json::text(body, "type");
            if (!typeLabels().contains(type))
                return validation(QStringLiteral("type"), QStringLiteral("Ödəniş növü yanlışdır."));
            const std::optional<double> amount = Json::number(body, "amount");
            const bool waive = Json::isTrue(body, "waive_penalty");
            // Once this passes, amount is known to hold a value, and the dereferences below rely
            // on that.
            if (std::optional<Reply> refused = refuseAmount(*c, type, amount, waive))
                return *refused;
            json::object payment;
            payment["id"] = nextPaymentId();
            payment["type"] = type.toStdString();
            payment["type_label"] = typeLabels().value(type).toStdString();
            payment["amount"] = cents(*amount);
            // Booked when it was made: a payment kept offline keeps its moment.
            const QDateTime paidAt = occurredAt(body);
            payment["paid_at"] = localText(paidAt).toStdString();
            payment["notes"] = Json::text(body, "notes").toStdString();
            payment["user"] = staff.at("name");
            payment["waive_penalty"] = waive;
            // Spends the money on the contract and reports where it went. The "taken" list has to
            // be stored with the payment: the reports read from it how much principal was paid
            // back.
            const json::object spent = applyPayment(*c, type, cents(*amount), waive, paidAt);
            payment["to_debt"] = spent.at("to_debt");
            payment["taken"] = spent.at("taken");
            // Stores a copy, so erasing "taken" from the local object afterwards hides it from the
            // reply only and the stored payment keeps it.
            listOf(*c, "payments").push_back(payment);
            settle(*c);
            payment.erase("taken");
            return ok(payment);
        });

    // A payment's correction and cancellation move the money paid towards
    // the debt by the difference and settle the schedule again.
    // Money a cancelled or lowered payment gives back leaves the drawer from
    // the moment it was paid.
    const auto refuseGivingBack
        = [this](const json::object &c, const json::object &p, double back) -> std::optional<Reply> {
        // A raised or unchanged amount gives nothing back, so the drawer need not be asked.
        if (back <= 0)
            return std::nullopt;
        const QDateTime paid = QDateTime::fromString(Json::text(p, "paid_at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return refuseBeyondDrawer(Json::integer(c, "branch_id").value_or(0), back, paid.isValid() ? paid : QDateTime());
    };
    // Finds the payment named in the path and hands its contract back through c. Null stands for
    // an unknown contract, a bad id or a payment that isn't in that contract, and the callers
    // answer 404 for each. The pointer leads into the contract's own list, so writing through it
    // changes the stored payment.
    const auto paymentOf = [this](const RecordedRequest &req, json::object *&c) -> json::object * {
        const auto id = segment(req.path, 4);
        const auto paymentId = segment(req.path, 6);
        c = id ? find("contracts", *id) : nullptr;
        if (!c || !paymentId)
            return nullptr;
        for (json::value &p : listOf(*c, "payments"))
            if (Json::integer(p, "id") == *paymentId)
                return &p.as_object();
        return nullptr;
    };

    route(QStringLiteral("PATCH"), QStringLiteral("/contracts/*/payments/*"),
        [this, allows, paymentOf, refuseGivingBack](const RecordedRequest &req, json::object &staff) {
            if (!allows(staff, "payments.edit"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            json::object *c = nullptr;
            json::object *p = paymentOf(req, c);
            if (!p)
                return message(404, QStringLiteral("Ödəniş tapılmadı."));
            if (std::optional<Reply> refused = refuseChange(*c, *p))
                return *refused;
            const json::value body = req.json();
            const std::optional<double> amount = Json::number(body, "amount");
            // Asks the drawer about the difference only: lowering 50 to 30 gives back 20, while
            // raising it to 70 gives -20 and passes. A missing or non-finite amount skips this
            // step and is refused by refuseAmount further down.
            if (amount && std::isfinite(*amount))
                if (std::optional<Reply> refused
                    = refuseGivingBack(*c, *p, cents(Json::number(*p, "amount").value_or(0) - *amount)))
                    return *refused;
            // Type and waiver are those the payment was made with; the request can change only the
            // amount and the notes.
            const QString type = Json::text(*p, "type");
            const bool waive = Json::isTrue(*p, "waive_penalty");
            // The correction takes the payment back and spends the new amount
            // instead; a refused amount leaves the contract as it was.
            const json::object before = *c;
            // The old payment must be undone and the schedule settled before the new amount is
            // checked, so that the limits are those of a contract without it. p is still used
            // afterwards, so none of these calls may add to or remove from the payments list.
            takeBack(*c, *p);
            settle(*c);
            // Putting the copy back replaces the whole contract, its payments list included, so p
            // must not be touched after that; the handler only returns.
            if (std::optional<Reply> refused = refuseAmount(*c, type, amount, waive)) {
                *c = before;
                return *refused;
            }
            const json::object spent = applyPayment(*c, type, cents(*amount), waive);
            (*p)["amount"] = cents(*amount);
            (*p)["to_debt"] = spent.at("to_debt");
            (*p)["taken"] = spent.at("taken");
            (*p)["notes"] = Json::text(body, "notes").toStdString();
            settle(*c);
            // Works on a copy, so that leaving "taken" out of the reply doesn't remove it from the
            // stored payment, which a later correction or cancellation takes back.
            json::object shown = *p;
            shown.erase("taken");
            return ok(shown);
        });

    route(QStringLiteral("DELETE"), QStringLiteral("/contracts/*/payments/*"),
        [this, allows, paymentOf, refuseGivingBack](const RecordedRequest &req, json::object &staff) {
            if (!allows(staff, "payments.edit"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            json::object *c = nullptr;
            json::object *p = paymentOf(req, c);
            if (!p)
                return message(404, QStringLiteral("Ödəniş tapılmadı."));
            if (std::optional<Reply> refused = refuseChange(*c, *p))
                return *refused;
            // A cancellation gives back the whole amount, so the drawer is asked about all of it
            // before anything is undone.
            if (std::optional<Reply> refused = refuseGivingBack(*c, *p, Json::number(*p, "amount").value_or(0)))
                return *refused;
            // Must run while the payment is still in the list, since p points to the element
            // erased below.
            takeBack(*c, *p);
            json::array &payments = listOf(*c, "payments");
            // Finds the element by its address rather than its id, so exactly the payment that was
            // taken back is erased. The loop stops at once because erasing makes the iterator
            // invalid.
            for (auto it = payments.begin(); it != payments.end(); ++it)
                if (&it->as_object() == p) {
                    payments.erase(it);
                    break;
                }
            settle(*c);
            return message(200, QStringLiteral("Ödəniş ləğv edildi."));
        });
}

// One more than the highest payment id in all contracts, so an id is unique across contracts and
// not just within one. With no payments at all the first id is 1.
qint64 DemoServer::nextPaymentId()
{
    qint64 top = 0;
    for (const auto &c : collection("contracts"))
        if (const json::value *list = Json::get(c, "payments"); list && list->is_array())
            for (const auto &p : list->as_array())
                top = std::max(top, Json::integer(p, "id").value_or(0));
    return top + 1;
}
