#include "money_text.h"

#include <charconv>
#include <cmath>

namespace {

// Inserts a blank before every complete group of three digits, counted from
// the right, where a digit stands on both sides.
QString groupDigits(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

} // namespace

QString money(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    const bool negative = amount < 0;
    const double a = std::fabs(amount);
    QString whole, cents;
    // A tie at the hundredths is exact only for odd multiples of 1/8 (100/8 = 12.5);
    // those go away from zero. Every other value is rounded exactly to the nearest.
    const double eighths = a * 8.0;
    if (eighths < 9007199254740992.0 && eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0) {
        const qint64 n = qint64(eighths);
        const qint64 c = (25 * n + 1) / 2;
        whole = QString::number(c / 100);
        cents = QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
    } else {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 2);
        const QString fixed = QString::fromLatin1(buf, r.ptr - buf);
        const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
        whole = fixed.left(dot);
        cents = fixed.mid(dot + 1);
    }
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(whole) + QLatin1Char(',') + cents
        + QStringLiteral(" \u20BC");
}

QString money(qint64 amount) { return money(double(amount)); }

QString minusSign() { return QStringLiteral("\u2212"); }

QString signedMoney(double amount)
{
    if (!std::isfinite(amount))
        return money(amount);
    if (amount > 0)
        return QLatin1Char('+') + money(amount);
    if (amount < 0)
        return minusSign() + money(-amount);
    return money(0.0);
}
