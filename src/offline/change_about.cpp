#include "change_about.h"
#include "offline.h"

namespace {

// The record of a single read: the map under `data`, or the answer itself.
const json::value *recordOf(const std::optional<json::value> &answer)
{
    if (!answer || !answer->is_object())
        return nullptr;
    if (const json::value *data = Json::get(*answer, "data"); data && data->is_object())
        return data;
    return &*answer;
}

QString nameOf(const json::value &customer)
{
    QString name = Json::text(customer, "full_name").trimmed();
    if (!name.isEmpty())
        return name;
    QStringList parts;
    for (const char *key : {"last_name", "first_name", "middle_name"})
        if (const QString part = Json::text(customer, key).trimmed(); !part.isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char(' '));
}

// The customer's name from the account list of that path (its rows carry
// customer_id and the name as text).
QString nameInAccounts(const std::optional<json::value> &answer, qint64 customer)
{
    if (!answer)
        return {};
    const json::value *rows = answer->is_array() ? &*answer : Json::get(*answer, "data");
    if (!rows || !rows->is_array())
        return {};
    for (const json::value &row : rows->get_array()) {
        if (Json::integer(row, "customer_id") != customer)
            continue;
        const json::value *c = Json::get(row, "customer");
        if (c && c->is_string())
            return Json::str(c->get_string()).trimmed();
        if (c && c->is_object())
            return nameOf(*c);
    }
    return {};
}

} // namespace

std::optional<qint64> ChangeAbout::idAfter(const QString &path, QLatin1String prefix)
{
    if (!path.startsWith(prefix))
        return std::nullopt;
    QStringView rest = QStringView(path).mid(prefix.size());
    qsizetype end = 0;
    while (end < rest.size() && rest[end].isDigit())
        ++end;
    if (end == 0 || (end < rest.size() && rest[end] != QLatin1Char('/') && rest[end] != QLatin1Char('?')))
        return std::nullopt;
    bool ok = false;
    const qint64 id = rest.first(end).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QCoro::Task<json::object> ChangeAbout::lookUp(QString path, json::value body)
{
    json::object about;
    std::optional<qint64> customer;
    // (Every read is awaited through a named task: GCC 12 mishandles
    // temporaries inside a co_await expression.)
    const auto cached = [](QString path) { return Offline::readCache(std::move(path)); };
    if (const auto contract = idAfter(path, QLatin1String("/contracts/"))) {
        QCoro::Task<std::optional<json::value>> reading
            = cached(QStringLiteral("/contracts/") + QString::number(*contract));
        const std::optional<json::value> answer = co_await std::move(reading);
        if (const json::value *c = recordOf(answer)) {
            if (const json::value *number = Json::get(*c, "number"); number && number->is_string())
                about["contract"] = number->get_string();
            if (const json::value *who = Json::get(*c, "customer"); who && who->is_object())
                if (const QString name = nameOf(*who); !name.isEmpty())
                    about["customer"] = name.toStdString();
        }
    } else if (const auto id = idAfter(path, QLatin1String("/customers/"))) {
        customer = id;
    } else if (path == QLatin1String("/customers")) {
        // A new customer: the name typed.
        if (const QString name = nameOf(body); !name.isEmpty())
            about["customer"] = name.toStdString();
    }
    if (!customer && !about.contains("customer"))
        customer = Json::integer(body, "customer_id");
    if (customer && !about.contains("customer")) {
        QString name;
        QCoro::Task<std::optional<json::value>> reading
            = cached(QStringLiteral("/customers/") + QString::number(*customer));
        const std::optional<json::value> record = co_await std::move(reading);
        if (const json::value *c = recordOf(record))
            name = nameOf(*c);
        for (const char *list : {"/deposits", "/personal"}) {
            if (!name.isEmpty())
                break;
            QCoro::Task<std::optional<json::value>> listReading = cached(QString::fromLatin1(list));
            const std::optional<json::value> rows = co_await std::move(listReading);
            name = nameInAccounts(rows, *customer);
        }
        if (!name.isEmpty())
            about["customer"] = name.toStdString();
    }
    co_return about;
}
