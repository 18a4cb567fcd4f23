#include "sent_moment.h"

namespace SentMoment {

QString placeholder() { return QStringLiteral("<made>"); }

bool madeSince(const QString &text, const QDateTime &from)
{
    // "2026-12-17T18:49:56+04:00", or "...Z" where the offset is none.
    if (text.size() < 20 || text.at(10) != QLatin1Char('T'))
        return false;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid() || moment.offsetFromUtc() != QDateTime::currentDateTime().offsetFromUtc())
        return false;
    // Read to the second: the second it was made in counts.
    return moment >= from.addMSecs(-from.time().msec()) && moment <= QDateTime::currentDateTime();
}

json::value checked(const json::value &body, const QDateTime &from)
{
    if (!body.is_object() || body.as_object().empty())
        return body;
    json::object o = body.as_object();
    auto last = o.end() - 1;
    if (last->key() != "occurred_at" || !last->value().is_string())
        return body;
    if (!madeSince(Json::str(last->value().as_string()), from))
        return body;
    last->value() = placeholder().toStdString();
    return o;
}

} // namespace SentMoment
