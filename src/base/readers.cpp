#include "readers.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace {

// The largest magnitude whose count of cents still fits a signed 64-bit integer.
constexpr double kMaxAmount = 9.2e16;

bool finiteInRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxAmount; }

// Optional sign, digits with an optional point and digits (or a point and
// digits), optional exponent; nothing else.
const QRegularExpression &decimalLiteral()
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?$)"));
    return re;
}

// A whole part written in groups of three digits after a first group of one
// to three, each after a blank or a no-break space (as money() writes it),
// then an optional point and decimals.
const QRegularExpression &groupedLiteral()
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d{1,3}(?:[ \x{00A0}]\d{3})+(?:\.\d*)?$)"));
    return re;
}

std::optional<double> readLiteral(const QString &trimmed)
{
    if (!decimalLiteral().match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(trimmed, &ok);
    // QLocale refuses a literal beyond the range of a double.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

namespace Readers {

std::optional<double> typed(const QString &text)
{
    QString t = text.trimmed();
    // The manat sign after the number, as money() writes it.
    if (t.endsWith(QChar(0x20BC)))
        t = t.chopped(1).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (groupedLiteral().match(t).hasMatch()) {
        t.remove(QLatin1Char(' '));
        t.remove(QChar(0x00A0));
    }
    const std::optional<double> v = readLiteral(t);
    if (!v || !finiteInRange(*v))
        return std::nullopt;
    return *v == 0 ? 0.0 : *v; // never -0
}

} // namespace Readers

double lenientNumber(const boost::json::value &v)
{
    double out = 0;
    if (v.is_int64())
        out = double(v.get_int64());
    else if (v.is_uint64())
        out = double(v.get_uint64());
    else if (v.is_double())
        out = v.get_double();
    else if (v.is_string()) {
        const auto &s = v.get_string();
        out = readLiteral(QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed()).value_or(0);
    }
    return std::isfinite(out) ? out : 0;
}

namespace Readers {

std::optional<QDateTime> isoDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    QDateTime moment;
    if (m.captured(8).isEmpty()) {
        moment = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offset = 0;
        if (!m.captured(9).isEmpty()) {
            const int oh = m.captured(10).toInt();
            const int om = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
            if (oh > 23 || om > 59)
                return std::nullopt;
            offset = (oh * 3600 + om * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        }
        moment = QDateTime(date, time, Qt::UTC).addSecs(-offset);
    }
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

} // namespace Readers

QString formatDateTime(const boost::json::value &v)
{
    if (!v.is_string())
        return {};
    const auto &s = v.get_string();
    const std::optional<QDateTime> moment = Readers::isoDateTime(QString::fromUtf8(s.data(), qsizetype(s.size())));
    if (!moment)
        return {};
    return moment->toLocalTime().toString(QStringLiteral("dd.MM HH:mm"));
}
