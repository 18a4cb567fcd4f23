/*
 * Turns the income answer for the chosen period into cards, monthly bars and a table of receipts.
 * The constructor starts the load, path builds the request from the current period, and show
 * replaces everything the last answer left. The total and the count come from the report's own
 * fields and are not summed up from the receipts.
 */
#include "income_report_state.h"

#include "report_rows.h"
#include "theme.h"

using namespace ReportCell;
using PeriodReports::fourPresets;
using PeriodReports::wholeNumber;

IncomeReportState::IncomeReportState(QObject *parent)
    : PeriodReportState(fourPresets(), QStringLiteral("month"), parent)
{
    reload();
}

QList<ReportColumn> IncomeReportState::columns()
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
    // The average is taken only from a count of 1 or more, which avoids a division by 0: a total
    // of 100 over 4 gives 25, over 0 it gives 0.
    m_cards = {card("Ümumi gəlir", Palette::successGreen, "account_balance_wallet", money(total)),
        card("Əməliyyat sayı", Palette::reportSky, "receipt", QString::number(count)),
        card("Orta məbləğ", Palette::reportViolet, "analytics", money(count >= 1 ? total / double(count) : 0.0))};

    const QList<const json::value *> months = objects(report, "by_month");
    // Starting at 0 means that months which are all 0 or negative leave no scale, and their shares
    // become 0 without a division. Totals of 300, 150 and -50 give shares of 1, 0.5 and 0.
    double largest = 0;
    for (const json::value *m : months)
        largest = std::max(largest, amount(*m, "total"));
    m_months.clear();
    for (const json::value *m : months) {
        const double sum = amount(*m, "total");
        // A month below 0 draws no bar.
        const double share = largest > 0 ? std::clamp(sum / largest, 0.0, 1.0) : 0.0;
        m_months << IncomeMonth {ReportText::at(*m, "month"), share, money(sum)};
    }

    PackedLines lines;
    const QList<const json::value *> receipts = objects(report, "rows");
    const QString dash = QStringLiteral("—");
    for (const json::value *r : receipts)
        lines.add(
            {plain(text(*r, "date", dash)), colored(money(amount(*r, "amount")), Palette::successGreen, true),
                plain(text(*r, "reference", dash)), plain(text(*r, "notes", dash)), plain(text(*r, "user", dash))});
    m_rows.setLines(std::move(lines));
    // Five cells for the five columns; the number of operations sits under the third and counts
    // the lines drawn.
    m_totals = line({ReportCell::bold(QStringLiteral("CƏMİ")), colored(money(total), Palette::successGreen, true),
        plain(QStringLiteral("%1 əməliyyat").arg(receipts.size())), plain({}), plain({})});
}
