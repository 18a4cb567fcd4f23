/*
 * Builds the late-fee report of a chosen period: five totals cards, a table and its totals line.
 * The base class holds the period, asks path() for the request and hands the report's map to
 * show(), which fills all three parts; the base then sends reportChanged.
 */
#include "penalty_report_state.h"

#include "report_rows.h"
#include "theme.h"

using namespace ReportCell;
using PeriodReports::fourPresets;
using PeriodReports::wholeNumber;

PenaltyReportState::PenaltyReportState(QObject *parent)
    : PeriodReportState(fourPresets(), QStringLiteral("month"), parent)
{
    // The base leaves the first load to its subclass, because path() and show() are pure virtual
    // there and this class's versions are in place only from here on.
    reload();
}

QList<ReportColumn> PenaltyReportState::columns()
{
    // The shares add up to 17, so the customer column starts from 3/17 of the width. Number and
    // order must match the cells of each line and of the totals line in show().
    return {column("Müştəri", 3), column("Müqavilə №", 2), column("Günlük %", 1), column("Gecikmə", 1),
        column("İlkin qalıq", 2), column("Hesablanıb", 2), column("Alınıb", 2), column("Silinib", 2),
        column("Son qalıq", 2)};
}

QColor PenaltyReportState::emptyColor() { return faded(Palette::reportGreen, 0.3); }

QString PenaltyReportState::path() const { return QStringLiteral("/reports/penalty") + periodQuery(from(), to()); }

void PenaltyReportState::show(const json::value &report, const QString &)
{
    // Without a totals map this is an empty one, and each card and total shows the amount 0.
    const json::value totals(object(report, "totals"));
    m_cards = {card("İlkin qalıq", Palette::chartIndigo, "history", money(amount(totals, "opening"))),
        card("Hesablanıb", Palette::errorRed, "add_circle", money(amount(totals, "accrued"))),
        card("Alınıb", Palette::successGreen, "check_circle", money(amount(totals, "collected"))),
        card("Silinib", Palette::blueGrey, "remove_circle", money(amount(totals, "written_off"))),
        card("Son qalıq", Palette::dangerRed, "account_balance_wallet", money(amount(totals, "closing")))};

    PackedLines lines;
    // The pointers lead into report and are used only while it is alive; the lines keep built
    // cells instead.
    for (const json::value *r : objects(report, "rows")) {
        const qint64 days = wholeNumber(*r, "overdue_days");
        const double accrued = amount(*r, "accrued"), collected = amount(*r, "collected");
        // A closing balance above 0 gets bold red text and a faint red line; 0 or less gets bold
        // green text and no tint.
        const double closing = amount(*r, "closing");
        lines.add(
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
    m_rows.setLines(std::move(lines));
    // Nine cells again, with empty ones under the number, rate and delay columns, so that each sum
    // stands under its own column.
    m_totals = line({ReportCell::bold(QStringLiteral("CƏMİ")), plain({}), plain({}), plain({}),
        ReportCell::bold(money(amount(totals, "opening"))),
        colored(money(amount(totals, "accrued")), Palette::errorRed, true),
        colored(money(amount(totals, "collected")), Palette::successGreen, true),
        ReportCell::bold(money(amount(totals, "written_off"))),
        colored(money(amount(totals, "closing")), Palette::dangerRed, true)});
}
