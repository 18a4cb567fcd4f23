// The demo pawnshop's payments: accepted, corrected and cancelled, each
// settled against the contract's schedule in the simplest way: late fees
// first, then whole instalments in order for as long as the money paid
// towards the debt covers them. A payment of type `full` closes the contract.
#include "demo_server.h"
#include "loan_calc.h"

#include <QDateTime>
#include <algorithm>

namespace {

const QHash<QString, QString> &typeLabels()
{
    static const QHash<QString, QString> labels {{QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
        {QStringLiteral("partial"), QStringLiteral("Qismən")}, {QStringLiteral("full"), QStringLiteral("Tam bağlama")},
        {QStringLiteral("prolongation"), QStringLiteral("Uzatma")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya")}};
    return labels;
}

double cents(double v) { return LoanMath::r2(v); }
double amountOf(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }

std::optional<qint64> segment(const QString &path, int index)
{
    bool ok = false;
    const qint64 id = path.section(QLatin1Char('/'), index, index).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::string now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(); }

json::array &listOf(json::object &c, std::string_view key)
{
    json::value &v = c[key];
    if (!v.is_array())
        v = json::array();
    return v.as_array();
}

void setStatus(json::object &c, const char *status, const char *label)
{
    c["status"] = status;
    c["status_label"] = label;
}

// Marks the instalments that the money paid towards the debt covers, in
// order, and brings the late figures and the status in line.
void resettle(json::object &c)
{
    const double covered = amountOf(c, "total_payable") - amountOf(c, "remaining_debt");
    double cumulative = 0, penalty = 0;
    int overdueDays = 0;
    for (json::value &e : listOf(c, "schedules")) {
        json::object &entry = e.as_object();
        cumulative += amountOf(entry, "amount");
        const bool paid = cumulative <= covered + 0.005;
        if (paid && !Json::isTrue(entry, "is_paid"))
            entry["paid_at"] = now();
        else if (!paid)
            entry["paid_at"] = nullptr;
        entry["is_paid"] = paid;
        if (!paid) {
            penalty += amountOf(entry, "penalty_amount");
            overdueDays = std::max(overdueDays, int(amountOf(entry, "penalty_days")));
        }
    }
    c["penalty_amount"] = cents(penalty);
    c["overdue_days"] = overdueDays;
    c["current_debt"] = cents(amountOf(c, "remaining_debt") + penalty);
    const QString status = Json::text(c, "status");
    if (status == QLatin1String("overdue") && overdueDays == 0)
        setStatus(c, "active", "Aktiv");
    else if (status == QLatin1String("active") && overdueDays > 0)
        setStatus(c, "overdue", "Gecikmiş");
}

// Closes the contract: nothing owed, every instalment paid.
void closeContract(json::object &c)
{
    for (json::value &e : listOf(c, "schedules")) {
        json::object &entry = e.as_object();
        if (!Json::isTrue(entry, "is_paid"))
            entry["paid_at"] = now();
        entry["is_paid"] = true;
    }
    c["remaining_debt"] = 0.0;
    c["penalty_amount"] = 0.0;
    c["current_debt"] = 0.0;
    c["overdue_days"] = 0;
    setStatus(c, "closed", "Bağlı");
}

// Moves the money paid towards the debt by `delta` (negative for money taken back).
void applyToDebt(json::object &c, double delta)
{
    const double payable = amountOf(c, "total_payable");
    c["total_paid"] = cents(std::max(0.0, amountOf(c, "total_paid") + delta));
    c["remaining_debt"] = cents(std::clamp(amountOf(c, "remaining_debt") - delta, 0.0, payable));
}

} // namespace

void DemoServer::installPaymentRoutes()
{
    const auto allows = [this](const json::object &staff, const char *key) {
        for (const auto &r : collection("roles"))
            if (Json::text(r, "key") == Json::text(staff, "role"))
                if (const json::value *p = Json::get(r, "permissions"))
                    return Json::isTrue(*p, key);
        return false;
    };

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
            if (!amount || !(*amount > 0) || *amount > 1e9)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
            const double paid = cents(*amount);

            // Late fees first (written off when asked), then the debt.
            const bool waive = Json::isTrue(body, "waive_penalty");
            double money = paid;
            for (json::value &e : listOf(*c, "schedules")) {
                json::object &entry = e.as_object();
                if (Json::isTrue(entry, "is_paid"))
                    continue;
                const double fee = waive ? 0 : amountOf(entry, "penalty_amount");
                const double take = std::min(money, fee);
                entry["penalty_amount"] = cents(fee - take);
                money = cents(money - take);
            }
            applyToDebt(*c, money);
            c->at("total_paid") = cents(amountOf(*c, "total_paid") + (paid - money));

            json::object payment;
            payment["id"] = nextPaymentId();
            payment["type"] = type.toStdString();
            payment["type_label"] = typeLabels().value(type).toStdString();
            payment["amount"] = paid;
            payment["paid_at"] = now();
            payment["notes"] = Json::text(body, "notes").toStdString();
            payment["to_debt"] = money;
            listOf(*c, "payments").push_back(payment);

            if (type == QLatin1String("full"))
                closeContract(*c);
            else
                resettle(*c);
            return ok(payment);
        });

    // A payment's correction and cancellation move the money paid towards
    // the debt by the difference and settle the schedule again.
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
        [allows, paymentOf](const RecordedRequest &req, json::object &staff) {
            if (!allows(staff, "payments.edit"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            json::object *c = nullptr;
            json::object *p = paymentOf(req, c);
            if (!p)
                return message(404, QStringLiteral("Ödəniş tapılmadı."));
            const json::value body = req.json();
            const std::optional<double> amount = Json::number(body, "amount");
            if (!amount || !(*amount > 0) || *amount > 1e9)
                return validation(QStringLiteral("amount"), QStringLiteral("Məbləğ 0-dan böyük olmalıdır."));
            const double before = amountOf(*p, "amount");
            const double toDebtBefore = Json::number(*p, "to_debt").value_or(before);
            const double toDebt = std::max(0.0, cents(toDebtBefore + cents(*amount) - before));
            applyToDebt(*c, toDebt - toDebtBefore);
            c->at("total_paid")
                = cents(amountOf(*c, "total_paid") + (cents(*amount) - before) - (toDebt - toDebtBefore));
            (*p)["amount"] = cents(*amount);
            (*p)["to_debt"] = toDebt;
            (*p)["notes"] = Json::text(body, "notes").toStdString();
            if (Json::text(*c, "status") != QLatin1String("closed"))
                resettle(*c);
            return ok(*p);
        });

    route(QStringLiteral("DELETE"), QStringLiteral("/contracts/*/payments/*"),
        [allows, paymentOf](const RecordedRequest &req, json::object &staff) {
            if (!allows(staff, "payments.edit"))
                return message(403, QStringLiteral("Bu əməliyyat üçün icazəniz yoxdur."));
            json::object *c = nullptr;
            json::object *p = paymentOf(req, c);
            if (!p)
                return message(404, QStringLiteral("Ödəniş tapılmadı."));
            const double amount = amountOf(*p, "amount");
            const double toDebt = Json::number(*p, "to_debt").value_or(amount);
            applyToDebt(*c, -toDebt);
            c->at("total_paid") = cents(std::max(0.0, amountOf(*c, "total_paid") - (amount - toDebt)));
            const bool wasFull = Json::text(*p, "type") == QLatin1String("full");
            json::array &payments = listOf(*c, "payments");
            for (auto it = payments.begin(); it != payments.end(); ++it)
                if (&it->as_object() == p) {
                    payments.erase(it);
                    break;
                }
            // Taking back the payment that closed the contract opens it again.
            if (wasFull && Json::text(*c, "status") == QLatin1String("closed"))
                setStatus(*c, "active", "Aktiv");
            resettle(*c);
            return message(200, QStringLiteral("Ödəniş ləğv edildi."));
        });
}

qint64 DemoServer::nextPaymentId()
{
    qint64 top = 0;
    for (const auto &c : collection("contracts"))
        if (const json::value *list = Json::get(c, "payments"); list && list->is_array())
            for (const auto &p : list->as_array())
                top = std::max(top, Json::integer(p, "id").value_or(0));
    return top + 1;
}
