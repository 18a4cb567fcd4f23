#include "search_fold.h"

QString searchFold(QStringView text)
{
    QString out = text.toString();
    // Before lowering, which would write İ as i with a combining dot above.
    out.replace(QChar(0x0130), QLatin1Char('i'));
    out = std::move(out).toLower();
    out.replace(QChar(0x0131), QLatin1Char('i'));
    // An I or i with the dot above as a mark of its own (a decomposed İ).
    if (out.contains(QChar(0x0307)))
        out.replace(QStringLiteral("i\u0307"), QStringLiteral("i"));
    return out;
}
