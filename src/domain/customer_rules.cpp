/*
 * Checks typed identity and phone texts character by character, each function trimming its input
 * first and returning either a message to show or nothing. The normalised text is not handed back,
 * so a caller that stores it has to trim and capitalise it itself.
 */
#include "customer_rules.h"

namespace CustomerRules {

namespace {

// Accepts capitals only, so callers convert to upper case first; a letter such as Ə is refused.
bool latinLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString badPhone()
{
    return QStringLiteral(
        "Telefon nömrəsi yalnız rəqəmlərdən ibarətdir (əvvəldə +, boşluq, mötərizə və defis ola bilər)");
}

} // namespace

std::optional<QString> finRefusal(const QString &text)
{
    const QString fin = text.trimmed().toUpper();
    if (fin.isEmpty())
        return std::nullopt;
    // The length is taken after trimming, so outer spaces do not count, but an inner one fails the
    // loop below.
    bool ok = fin.size() == 7;
    for (QChar c : fin)
        ok = ok && (latinLetter(c) || digit(c));
    if (ok)
        return std::nullopt;
    return QStringLiteral("FİN 7 simvoldur: latın hərfləri və rəqəmlər");
}

std::optional<QString> seriesRefusal(const QString &text)
{
    const QString series = text.trimmed().toUpper();
    // An empty text never enters the loop and so passes; "AZ E" is refused for its inner space.
    for (QChar c : series)
        if (!latinLetter(c))
            return QStringLiteral("Ş/V seriyası yalnız latın hərflərindən ibarətdir");
    return std::nullopt;
}

std::optional<QString> documentNumberRefusal(const QString &text)
{
    for (QChar c : text.trimmed())
        if (!digit(c))
            return QStringLiteral("Ş/V nömrəsi yalnız rəqəmlərdən ibarətdir");
    return std::nullopt;
}

std::optional<QString> phoneRefusal(const QString &text)
{
    const QString phone = text.trimmed();
    if (phone.isEmpty())
        return std::nullopt;
    bool ok = false; // a digit seen
    for (qsizetype i = 0; i < phone.size(); ++i) {
        const QChar c = phone.at(i);
        if (digit(c)) {
            ok = true;
            continue;
        }
        // The index is that of the trimmed text: " +994" passes, but "(+994" is refused because
        // the plus comes second.
        const bool leadingPlus = c == QLatin1Char('+') && i == 0;
        const bool mark
            = c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('-');
        if (!leadingPlus && !mark)
            return badPhone();
    }
    // Catches texts made of marks alone, such as "+" or "( )".
    if (!ok)
        return badPhone();
    return std::nullopt;
}

} // namespace CustomerRules
