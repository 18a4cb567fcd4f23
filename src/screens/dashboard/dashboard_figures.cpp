/*
 * Turns fields of the server's JSON into the numbers, texts and colours that the home page shows.
 * Reading happens at two levels of strictness. The summary's figures go through `figure`, on which
 * `count` and `itemList` build, and a malformed one throws and so ends the load. The formatting
 * helpers instead fall back to 0, a dash or an empty text, so they can run on records that nobody
 * checked before. No function keeps state, so they can be called in any order.
 */
#include "dashboard_figures.h"

#include <cmath>

#include "audit_words.h"
#include "errors.h"
#include "pledge_vocabulary.h"
#include "readers.h"
#include "theme.h"

namespace DashboardFigures {

namespace {

// Marked noreturn because `figure` ends with a call to it and has no value to return there. The
// key in the message tells which field was malformed.
[[noreturn]] void unreadable(std::string_view key)
{
    throw AppError(QStringLiteral("Panel oxunmadı: ") + Json::str(key));
}

} // namespace

double figure(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    // A number that is not finite counts as malformed too, so callers can add and divide the
    // result without checking for NaN.
    if (const std::optional<double> n = Json::asNumber(*v); n && std::isfinite(*n))
        return *n;
    unreadable(key);
}

qint64 count(const json::value &record, std::string_view key)
{
    const double v = figure(record, key);
    // The bound lies just below 2^53 (about 9.007e15), up to which a double holds every whole
    // number exactly. It also keeps the cast to qint64 in range.
    if (std::fabs(v) >= 9.0e15)
        unreadable(key);
    return qint64(std::trunc(v));
}

json::array itemList(const json::value &summary, std::string_view key, std::string_view valueKey)
{
    const json::value *v = Json::get(summary, key);
    if (!v || v->is_null())
        return {};
    if (!v->is_array())
        unreadable(key);
    for (const json::value &item : v->get_array()) {
        if (!item.is_object())
            unreadable(key);
        // Called only for its exception: the value is dropped here and read again when the list is
        // used. An item without the figure passes, since absent counts as 0.
        figure(item, valueKey);
    }
    return v->get_array();
}

std::optional<double> paymentsChange(double month, double previousMonth)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative amounts.
    // With 1200 after 1000 the result is 20, with 750 after 1000 it is -25.
    if (!(previousMonth > 0))
        return std::nullopt;
    return (month - previousMonth) / previousMonth * 100.0;
}

std::optional<double> customersChange(qint64 month, qint64 previousMonth)
{
    if (previousMonth < 1)
        return std::nullopt;
    // Converted to double before dividing, since whole-number division would lose the fraction: 3
    // after 4 gives -25, not 0.
    return (double(month) - double(previousMonth)) / double(previousMonth) * 100.0;
}

// The sign is dropped here, so the direction has to be shown through `badgeUp`.
QString badgeText(double change) { return QString::number(std::fabs(change), 'f', 1) + QLatin1Char('%'); }

// Accepts a null pointer, so the result of a lookup can be passed on unchecked.
QString textForm(const json::value *v)
{
    // Lists and records have no text of their own here.
    if (!v || v->is_array() || v->is_object())
        return {};
    return Json::asText(*v);
}

QString chartLabel(const json::value &entry)
{
    const json::value *v = Json::get(entry, "label");
    // Only values stored as a real are cut here (3.7 gives "3"); integers and texts go on to
    // `textForm`.
    if (v && v->is_double() && std::isfinite(v->get_double()))
        return QString::number(qint64(std::trunc(v->get_double())));
    return textForm(v);
}

// Values, labels and share texts are parallel lists in the order of the items, so one index fits
// all three. An item without a usable value keeps its place as 0.
Donut donut(const json::array &items, std::string_view valueKey)
{
    Donut d;
    for (const json::value &item : items) {
        const double v = Json::number(item, valueKey).value_or(0);
        d.values.push_back(std::isfinite(v) ? v : 0);
        d.total += d.values.back();
        d.labels.append(textForm(Json::get(item, "label")));
    }
    // Leaving here avoids dividing by a total of 0. Values and labels are filled by then, but
    // `largest` stays -1 and there are no share texts, so callers must check `empty` before
    // indexing those.
    d.empty = d.values.empty() || !(d.total != 0);
    if (d.empty)
        return d;
    // Pairwise in list order: the earlier item stays only when strictly greater.
    d.largest = 0;
    for (int i = 1; i < int(d.values.size()); ++i)
        if (!(d.values[size_t(d.largest)] > d.values[size_t(i)]))
            d.largest = i;
    // Cut here but rounded in the share texts below, so the two can differ for the same item:
    // values 1 and 2 give 66.67, shown as "66%" in the centre and "67%" in the legend.
    const double centre = d.values[size_t(d.largest)] * 100.0 / d.total;
    d.centreText = QString::number(qint64(std::trunc(centre))) + QLatin1Char('%');
    d.centreLabel = d.labels[d.largest];
    for (double v : d.values)
        d.shareTexts.append(QString::number(qint64(std::round(v / d.total * 100.0))) + QLatin1Char('%'));
    return d;
}

double paidShare(const json::value &contract)
{
    const double payable = Json::number(contract, "total_payable").value_or(0);
    const double paid = Json::number(contract, "total_paid").value_or(0);
    if (!(payable > 0) || !std::isfinite(payable) || !std::isfinite(paid))
        return 0;
    // A contract paid beyond its payable sum stays at 1, so a bar drawn from the share cannot run
    // past its end. 250 paid of 1000 gives 0.25.
    return std::clamp(paid / payable, 0.0, 1.0);
}

QString percentText(double share) { return QString::number(qint64(std::round(share * 100.0))) + QLatin1Char('%'); }

QString avatarText(const QString &number)
{
    // Removes every capital "L" wherever it stands, not just a leading one: "L0012" becomes
    // "0012". A small "l" stays.
    QString out = number;
    out.remove(QLatin1Char('L'));
    return out;
}

QString finenessLabel(const json::value &goldPrice)
{
    // A karat sent as text is looked up in the pledge vocabulary; one sent as a number is shown as
    // it is.
    const json::value *karat = Json::get(goldPrice, "karat");
    if (karat && karat->is_string())
        return PledgeVocabulary::karatLabel(Json::str(karat->get_string()));
    return textForm(karat);
}

QString priceText(const json::value &goldPrice)
{
    const std::optional<double> price = Json::number(goldPrice, "price_per_gram");
    // A missing or unusable price becomes a dash, while the currency and the unit still follow it.
    const QString shown = price && std::isfinite(*price) ? QString::number(*price, 'f', 2) : QStringLiteral("—");
    return shown + QLatin1Char(' ') + Json::text(goldPrice, "currency") + QStringLiteral("/q");
}

QString actionLabel(const QString &action) { return AuditWords::actionDone(action); }

// An action other than these three gets the neutral colour. `actionFillColor` makes the same
// distinction, so a new action needs a branch in both to get a matching chip.
QColor actionTextColor(const QString &action)
{
    if (action == QLatin1String("create"))
        return QColor::fromRgba(Palette::moneyInGreen.light);
    if (action == QLatin1String("update"))
        return QColor::fromRgba(Palette::darkAmber);
    if (action == QLatin1String("delete"))
        return QColor::fromRgba(Palette::badgeRedText);
    return QColor::fromRgba(Palette::auditOtherText);
}

QColor actionFillColor(const QString &action)
{
    if (action == QLatin1String("create"))
        return QColor::fromRgba(Palette::auditCreateTint);
    if (action == QLatin1String("update"))
        return QColor::fromRgba(Palette::auditUpdateTint);
    if (action == QLatin1String("delete"))
        return QColor::fromRgba(Palette::badgeRedFill);
    return QColor::fromRgba(Palette::auditOtherTint);
}

QString entityLabel(const QString &entity) { return AuditWords::entityLabel(entity); }

QString entryName(const json::value &entry)
{
    const json::value *data = Json::get(entry, "data");
    if (!data)
        return {};
    // The number wins over the name, and a null number counts as missing. A number that is a list
    // or a record yields an empty text without the name being tried.
    if (const json::value *n = Json::get(*data, "number"); n && !n->is_null())
        return textForm(n);
    if (const json::value *n = Json::get(*data, "name"); n && !n->is_null())
        return textForm(n);
    return {};
}

} // namespace DashboardFigures
