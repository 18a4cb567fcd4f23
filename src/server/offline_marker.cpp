#include "offline_marker.h"

std::optional<QString> offlineMarkerText(const json::value &answer)
{
    // A record made offline (a customer) comes back under `data`, marked there.
    const json::value *data = Json::get(answer, "data");
    if (!Json::isTrue(answer, "_offline") && !(data && Json::isTrue(*data, "_offline")))
        return std::nullopt;
    const QString message = Json::text(answer, "message");
    if (!message.isEmpty())
        return message;
    return QStringLiteral("Oflayn — internet gələndə sinxron olunacaq");
}
