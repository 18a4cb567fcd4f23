#include "offline_marker.h"

std::optional<QString> offlineMarkerText(const json::value &answer)
{
    if (!Json::isTrue(answer, "_offline"))
        return std::nullopt;
    const QString message = Json::text(answer, "message");
    if (!message.isEmpty())
        return message;
    return QStringLiteral("Oflayn — internet gələndə sinxron olunacaq");
}
