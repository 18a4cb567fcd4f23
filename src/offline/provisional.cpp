#include "provisional.h"
#include "envelope.h"
#include "secret_keys.h"

#include <QStringList>
#include <QUrl>

namespace Provisional {

json::object record(ChangeAbout::Kind kind, const json::object &body, const QString &tmpId)
{
    json::object r = body;
    r["id"] = tmpId.toStdString();
    r["_offline"] = true;
    // The list shows a customer by the name the server makes of the typed
    // ones; until then, the same name made here.
    if (kind == ChangeAbout::Kind::NewCustomer && !r.contains("full_name"))
        if (const QString name = customerName(r); !name.isEmpty())
            r["full_name"] = name.toStdString();
    // Neither the answer nor the cache keeps a password typed into the form,
    // nor anything else whose key names a secret.
    return SecretKeys::without(r).as_object();
}

json::value answerOf(ChangeAbout::Kind kind, const json::object &record)
{
    return Envelope::answerOf(record, kind == ChangeAbout::Kind::NewStaff);
}

QCoro::Task<> insert(QString path, json::object record, Offline::Scope scope)
{
    std::optional<json::value> cached = co_await Offline::readCache(path, scope);
    if (!cached)
        co_return;
    json::array *target = Envelope::list(*cached);
    if (!target)
        co_return;
    target->insert(target->begin(), json::value(std::move(record)));
    co_await Offline::recache(path, std::move(*cached), scope);
}

QCoro::Task<> update(QString path, json::object typed, Offline::Scope scope)
{
    const json::object changed = SecretKeys::without(typed).as_object();
    const auto merge = [&changed](json::object &record) {
        for (const auto &kv : changed)
            record[kv.key()] = kv.value();
        if (changed.contains("first_name") || changed.contains("last_name") || changed.contains("middle_name"))
            if (const QString name = customerName(record); !name.isEmpty())
                record["full_name"] = name.toStdString();
    };
    // The record's own page, as last read: its record under `data`, or the answer itself.
    if (std::optional<json::value> cached = co_await Offline::readCache(path, scope); cached && cached->is_object()) {
        json::value *data = Envelope::data(*cached);
        json::value &record = data ? *data : *cached;
        if (record.is_object())
            merge(record.get_object());
        co_await Offline::recache(path, std::move(*cached), scope);
    }
    // Its row in the whole list, when the list was read: the same id at the end of the path.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || path.contains(QLatin1Char('?')))
        co_return;
    const QString list = path.left(slash);
    const QString idText = QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
    std::optional<json::value> cached = co_await Offline::readCache(list, scope);
    if (!cached)
        co_return;
    json::array *rows = Envelope::list(*cached);
    if (!rows)
        co_return;
    bool found = false;
    for (json::value &row : *rows) {
        const json::value *id = row.is_object() ? row.get_object().if_contains("id") : nullptr;
        if (!id)
            continue;
        const QString rowId = id->is_string() ? Json::str(id->get_string())
            : id->is_int64()                  ? QString::number(id->get_int64())
            : id->is_uint64()                 ? QString::number(id->get_uint64())
                                              : QString();
        if (rowId == idText) {
            merge(row.get_object());
            found = true;
        }
    }
    if (found)
        co_await Offline::recache(list, std::move(*cached), scope);
}

QString customerName(const json::object &record)
{
    QStringList parts;
    for (const char *key : {"last_name", "first_name", "middle_name"})
        if (const QString t = Json::text(record, key).trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(' '));
}

} // namespace Provisional
