/*
 * Reads a whole number from a JSON value of whatever type, giving 0 when none can be read, so a
 * caller cannot tell a failure from a real zero. of() deals with a text that starts with k or K
 * and passes everything else to wholeNumber(), which takes numbers directly and parses texts with
 * trimmed() and digitsOf().
 */
#include "fineness.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

std::string_view trimmed(json::string_view s)
{
    // Borrows the JSON string's characters, so the result must not outlive the value.
    std::string_view t(s.data(), s.size());
    // The cast matters: isspace() is undefined for a negative char, which a UTF-8 byte above 127
    // can be.
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    return t;
}

// Digits only, in the base; no value when empty, another character or too large.
std::optional<qint64> digitsOf(std::string_view t, int base)
{
    if (t.empty())
        return std::nullopt;
    qint64 n = 0;
    for (const char c : t) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // Tested by division before multiplying, since signed overflow is undefined.
        if (n > (std::numeric_limits<qint64>::max() - d) / base)
            return std::nullopt;
        n = n * base + d;
    }
    return n;
}

} // namespace

namespace Fineness {

qint64 wholeNumber(const json::value &v)
{
    if (v.is_int64())
        return v.get_int64();
    if (v.is_uint64())
        return qint64(v.get_uint64());
    if (v.is_double()) {
        const double d = std::trunc(v.get_double());
        // The bound lies just under qint64's maximum, beyond which the cast would be undefined;
        // 585.9 gives 585.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
    }
    // Any other value's text ("null", "true", a printed list or map) holds no
    // whole number; only a text can.
    if (!v.is_string())
        return 0;
    std::string_view t = trimmed(v.get_string());
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    // The sign is already gone, so "-0x10" reads as -16; a bare "0x" leaves no digits and gives 0.
    if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    const std::optional<qint64> n = digitsOf(t, base);
    // Negating cannot overflow, because digitsOf() never returns a negative number.
    return n ? (negative ? -*n : *n) : 0;
}

qint64 of(const json::value &v)
{
    if (v.is_string()) {
        const std::string_view t = trimmed(v.get_string());
        // "K585" gives 585. Only decimal digits may follow the letter, so "k 585" and "k-5" give
        // 0.
        if (t.size() > 1 && (t.front() == 'k' || t.front() == 'K'))
            return digitsOf(t.substr(1), 10).value_or(0);
    }
    return wholeNumber(v);
}

qint64 of(const QString &karat) { return of(json::value(json::string(karat.toStdString()))); }

} // namespace Fineness
