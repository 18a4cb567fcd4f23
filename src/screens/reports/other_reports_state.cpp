/*
 * Prepares two period reports, other income and late fees, which share their presets and the
 * reading of whole numbers. Each constructor starts a load, path turns the chosen period into a
 * request, and show rebuilds the cards, rows and totals from the answer. Rows are appended to
 * lists that outlive a report, so each show clears them before it fills them. The columns are
 * fixed, and every line and totals line has to follow their order.
 */
#include "other_reports_state.h"

#include <algorithm>
#include <cmath>

#include "report_rows.h"
#include "theme.h"

using namespace ReportCell;

namespace {

// Pairs of a key and the label to show. Both constructors below name "month" as the starting
// choice, so that key has to stay in the list.
QList<std::pair<QString, QString>> fourPresets()
{
    return {{QStringLiteral("today"), QStringLiteral("Bu gün")}, {QStringLiteral("week"), QStringLiteral("Həftə")},
        {QStringLiteral("month"), QStringLiteral("Ay")}, {QStringLiteral("year"), QStringLiteral("İl")}};
}

// A whole number sent as a JSON number, cut toward zero; 0 for anything else.
qint64 wholeNumber(const json::value &record, std::string_view key)
{
    // Each kind of JSON number needs its own branch, because the getters do not convert between
    // kinds.
    const json::value *v = Json::get(record, key);
    if (!v)
        return 0;
    if (v->is_int64())
        return v->get_int64();
    // The parser uses the unsigned kind only for numbers too large for int64, so the value is
    // capped at INT64_MAX instead of wrapping to a negative one.
    if (v->is_uint64())
        return qint64(std::min<std::uint64_t>(v->get_uint64(), std::uint64_t(INT64_MAX)));
    // Converting a double outside the range of qint64 is undefined, and the limit of 9e18 lies
    // just below that range's end, about 9.22e18. So 3.9 gives 3 and -3.9 gives -3, while 1e19
    // written as a double gives 0.
    if (v->is_double() && std::isfinite(v->get_double()) && std::fabs(v->get_double()) < 9e18)
        return qint64(std::trunc(v->get_double()));
    return 0;
}

} // namespace

// ------------------------------------------------------- IncomeReportState

IncomeReportState::IncomeReportState(QObject *parent)
    : PeriodReportState(fourPresets(), QStringLiteral("month"), parent)
{
    // path and show are overrides of this class, so the load has to wait until the base class is
    // constructed.
    reload();
}

QVariantList IncomeReportState::columns()
{
    return {column("Tarix", 2), column("Məbləğ", 2), column("Təyinat", 3), column("Qeyd", 3), column("İstifadəçi", 2)};
}

QColor IncomeReportState::barFrom() { return QColor::fromRgba(Palette::successGreen); }
QColor IncomeReportState::barTo() { return QColor::fromRgba(Palette::reportLightGreen); }
QColor IncomeReportState::trackColor() { return faded(Palette::grey, 0.08); }

qint64 IncomeReportState::countOf(const json::value &report) { return wholeNumber(report, "count"); }

QString IncomeReportState::path() const { return QStringLiteral("/reports/income") + periodQuery(from(), to()); }

void IncomeReportState::show(const json::value &report, const QString &)
{
    const double total = amount(report, "total");
    const qint64 count = countOf(report);
    // A count below 1 shows an average of 0 instead of dividing by it; 90 over 3 operations shows
    // 30.
    m_cards = {card("Ümumi gəlir", Palette::successGreen, "account_balance_wallet", money(total)),
        card("Əməliyyat sayı", Palette::reportSky, "receipt", QString::number(count)),
        card("Orta məbləğ", Palette::reportViolet, "analytics", money(count >= 1 ? total / double(count) : 0.0))};

    const QList<const json::value *> months = objects(report, "by_month");
    // The scale for all bars, so it needs a full pass before the first share is worked out. With
    // months of 200 and 50 the shares are 1 and 0.25; without a month above 0 every share is 0.
    double largest = 0;
    for (const json::value *m : months)
        largest = std::max(largest, amount(*m, "total"));
    m_months.clear();
    for (const json::value *m : months) {
        const double sum = amount(*m, "total");
        // A month below 0 draws no bar.
        const double share = largest > 0 ? std::clamp(sum / largest, 0.0, 1.0) : 0.0;
        m_months << QVariantMap {{QStringLiteral("month"), ReportText::at(*m, "month")},
            {QStringLiteral("share"), share}, {QStringLiteral("amount"), money(sum)}};
    }

    // The rows are appended one by one, so lines of the previous period would stay if the list
    // were not emptied first.
    m_rows.clear();
    const QList<const json::value *> receipts = objects(report, "rows");
    const QString dash = QStringLiteral("—");
    for (const json::value *r : receipts)
        m_rows << line(
            {plain(text(*r, "date", dash)), colored(money(amount(*r, "amount")), Palette::successGreen, true),
                plain(text(*r, "reference", dash)), plain(text(*r, "notes", dash)), plain(text(*r, "user", dash))});
    // The count is of the receipts listed, which is a separate figure from the count on the card.
    // The two empty cells fill the notes and user columns.
    m_totals = {ReportCell::bold(QStringLiteral("CƏMİ")), colored(money(total), Palette::successGreen, true),
        plain(QStringLiteral("%1 əməliyyat").arg(receipts.size())), plain({}), plain({})};
}

// ------------------------------------------------------ PenaltyReportState

PenaltyReportState::PenaltyReportState(QObject *parent)
    : PeriodReportState(fourPresets(), QStringLiteral("month"), parent)
{
    reload();
}

QVariantList PenaltyReportState::columns()
{
    // Nine columns, matched by position to the nine cells of each line and of the totals in show;
    // the numbers are passed along with the titles, so a new column means a change in all three
    // places.
    return {column("Müştəri", 3), column("Müqavilə №", 2), column("Günlük %", 1), column("Gecikmə", 1),
        column("İlkin qalıq", 2), column("Hesablanıb", 2), column("Alınıb", 2), column("Silinib", 2),
        column("Son qalıq", 2)};
}

QColor PenaltyReportState::emptyColor() { return faded(Palette::reportGreen, 0.3); }

QString PenaltyReportState::path() const { return QStringLiteral("/reports/penalty") + periodQuery(from(), to()); }

void PenaltyReportState::show(const json::value &report, const QString &)
{
    const json::value totals(object(report, "totals"));
    // The cards and the totals line read the same fields of the server's totals, so they agree
    // with each other whatever the rows add up to.
    m_cards = {card("İlkin qalıq", Palette::chartIndigo, "history", money(amount(totals, "opening"))),
        card("Hesablanıb", Palette::errorRed, "add_circle", money(amount(totals, "accrued"))),
        card("Alınıb", Palette::successGreen, "check_circle", money(amount(totals, "collected"))),
        card("Silinib", Palette::blueGrey, "remove_circle", money(amount(totals, "written_off"))),
        card("Son qalıq", Palette::dangerRed, "account_balance_wallet", money(amount(totals, "closing")))};

    m_rows.clear();
    for (const json::value *r : objects(report, "rows")) {
        // Cut to whole days: 12.7 shows as "12 gün" in red, while 0 or a negative number is shown
        // in the plain tone.
        const qint64 days = wholeNumber(*r, "overdue_days");
        const double accrued = amount(*r, "accrued"), collected = amount(*r, "collected");
        const double closing = amount(*r, "closing");
        // A closing balance above 0 marks the line twice, with a red figure and a faint red
        // background. At 0 or below the figure is green and there is no background. The
        // std::optional around the colour is needed to give both branches of the conditional a
        // common type. A missing daily rate reads as "0%".
        m_rows << line(
            {ReportCell::bold(text(*r, "customer", QStringLiteral("—"))), plain(ReportText::at(*r, "number")),
                plain(ReportText::at(*r, "daily_rate", QStringLiteral("0")) + QLatin1Char('%')),
                days > 0 ? colored(QStringLiteral("%1 gün").arg(days), Palette::errorRed)
                         : plain(QStringLiteral("%1 gün").arg(days)),
                plain(money(amount(*r, "opening"))),
                accrued > 0 ? colored(money(accrued), Palette::errorRed) : plain(money(accrued)),
                collected > 0 ? colored(money(collected), Palette::successGreen) : plain(money(collected)),
                plain(money(amount(*r, "written_off"))),
                colored(money(closing), closing > 0 ? Palette::dangerRed : Palette::successGreen, true)},
            closing > 0 ? std::optional(faded(Palette::errorRed, 0.03)) : std::nullopt);
    }
    // The three empty cells skip the contract number, the rate and the days, which have no sum.
    // Unlike in the lines above, the colours here do not depend on the amounts.
    m_totals = {ReportCell::bold(QStringLiteral("CƏMİ")), plain({}), plain({}), plain({}),
        ReportCell::bold(money(amount(totals, "opening"))),
        colored(money(amount(totals, "accrued")), Palette::errorRed, true),
        colored(money(amount(totals, "collected")), Palette::successGreen, true),
        ReportCell::bold(money(amount(totals, "written_off"))),
        colored(money(amount(totals, "closing")), Palette::dangerRed, true)};
}
