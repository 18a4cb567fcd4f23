#pragma once

#include <QString>
#include <optional>

// What a customer's identity and phone fields may hold. Each answers the
// refusal's words for a text that is not one, nothing for one that is, or
// for an empty text (none of them is required).
namespace CustomerRules {

// A FİN: 7 Latin letters and digits, read in capitals ("5ab12c7" is
// "5AB12C7").
std::optional<QString> finRefusal(const QString &text);
// A document's series: Latin letters, read in capitals ("aze" is "AZE").
std::optional<QString> seriesRefusal(const QString &text);
// A document's number: digits.
std::optional<QString> documentNumberRefusal(const QString &text);
// A phone: digits, at most one "+" and only before them, spaces, brackets
// and hyphens ("+994 (50) 123-45-67"); at least one digit.
std::optional<QString> phoneRefusal(const QString &text);

} // namespace CustomerRules
