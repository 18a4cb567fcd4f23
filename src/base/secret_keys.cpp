/*
 * Decides whether a key names a secret by searching it for a few fixed words, and applies that
 * decision to whole JSON trees. ASCII keys are compared byte by byte, others through Qt's case
 * folding. holdsSecret() and without() walk maps and lists recursively and ask isSecret() about
 * each key they reach, while textMayHoldSecret() searches raw text without parsing it.
 */
#include "secret_keys.h"

namespace {

// Must stay in lower-case ASCII: containsFolded() folds the searched text but not the word.
const char *const words[] = {"password", "apikey", "secret", "token"};

// Touches A to Z alone and does not depend on the process locale.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool containsFolded(std::string_view text, std::string_view word)
{
    // Ends the search before any index is compared, since a longer word can never fit.
    if (word.size() > text.size())
        return false;
    // Tries each start at which the word still fits: in "Api_Token" the word "token" matches at 4,
    // the last possible start.
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < word.size() && foldAscii(text[at + i]) == word[i])
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

bool isAscii(std::string_view text)
{
    // The cast matters because char may be signed, and bytes from 0x80 up would then be negative.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace SecretKeys {

bool isSecret(std::string_view utf8Key)
{
    // Spares the conversion to QString for plain ASCII keys; both branches use the same words.
    if (isAscii(utf8Key)) {
        for (const char *word : words)
            if (containsFolded(utf8Key, word))
                return true;
        return false;
    }
    return isSecret(QString::fromUtf8(utf8Key.data(), qsizetype(utf8Key.size())));
}

bool isSecret(const QString &key)
{
    for (const char *word : words)
        if (key.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

bool holdsSecret(const json::value &v)
{
    if (v.is_object()) {
        for (const auto &kv : v.get_object()) {
            if (isSecret(std::string_view(kv.key())))
                return true;
            if (holdsSecret(kv.value()))
                return true;
        }
    } else if (v.is_array()) {
        for (const auto &e : v.get_array())
            if (holdsSecret(e))
                return true;
    }
    return false;
}

// A secret entry goes with everything below it, while lists keep their length: [{"token":"x"}]
// becomes [{}]. The copy uses the default memory resource, so it does not depend on the storage of
// v.
json::value without(const json::value &v)
{
    if (v.is_object()) {
        json::object out;
        for (const auto &kv : v.get_object())
            if (!isSecret(std::string_view(kv.key())))
                out[kv.key()] = without(kv.value());
        return out;
    }
    if (v.is_array()) {
        json::array out;
        for (const auto &e : v.get_array())
            out.push_back(without(e));
        return out;
    }
    return v;
}

bool textMayHoldSecret(std::string_view utf8Text)
{
    // Values are searched as well as keys, so a note that merely mentions "token" gives true.
    for (const char *word : words)
        if (containsFolded(utf8Text, word))
            return true;
    // The two letters outside ASCII whose folded case is one of the words'
    // letters: the long s (U+017F) and the Kelvin sign (U+212A).
    return utf8Text.find("\xC5\xBF") != std::string_view::npos
        || utf8Text.find("\xE2\x84\xAA") != std::string_view::npos;
}

} // namespace SecretKeys
