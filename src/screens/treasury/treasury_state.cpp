/*
 * Loads the finance panel's figures and turns them into ready-made texts, colours and fractions
 * for three tabs. Choosing a period sets the dates, rebuilds the view and starts a load. fetch()
 * then sends eight requests together, waits for all of them, and replaces the stored figures and
 * items only when every answer has been read. rebuild() passes those members to buildView(), whose
 * tab builders are free functions that work from their arguments alone. The view is a snapshot
 * with the period's label written into its texts, so rebuild() has to follow a change of figures,
 * items or period.
 */
#include "treasury_state.h"

#include <QColor>
#include <QUrlQuery>
#include <cmath>
#include <exception>
#include <optional>

#include "api.h"
#include "errors.h"
#include "json_util.h"
#include "list_load.h"
#include "readers.h"
#include "theme.h"

namespace {

// Holds the one clock shared by all instances. It is returned by reference so that
// setTodayForTesting() can replace it, and an empty function means the system's date.
std::function<QDate()> &todayClock()
{
    static std::function<QDate()> today;
    return today;
}

QDate today() { return todayClock() ? todayClock()() : QDate::currentDate(); }

// One request's outcome, kept so that all of them end before any is used.
struct Answered
{
    json::value answer;
    // Null when the request succeeded; otherwise `answer` stays a null value and must not be read.
    std::exception_ptr error;
};

// Turns a thrown error into a value, so that awaiting one failed request does not leave fetch()
// while others are still running. The task is taken by value because the coroutine must own it
// across its suspension.
QCoro::Task<Answered> answered(QCoro::Task<json::value> request)
{
    Answered out;
    try {
        out.answer = co_await std::move(request);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// A read of the request layer, kept whole: the panel reads each answer's
// envelope itself (FinanceMath).
QCoro::Task<Answered> answered(QCoro::Task<Payload> request)
{
    Answered out;
    try {
        Payload answer = co_await std::move(request);
        out.answer = answer.takeWhole();
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// A percentage as the panel shows it: a point, no grouping, a fixed number
// of decimals, halves away from zero.
QString fixed(double x, int decimals)
{
    // Infinity and NaN become a bare "0", without the decimals asked for.
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // With one decimal, 12.25 is scaled to 122.5, rounded to 123 and shown as "12.3"; -12.25 gives
    // "-12.3".
    const double scale = std::pow(10.0, decimals);
    double r = std::round(x * scale) / scale;
    // Negative zero also compares equal to 0, so this drops its sign: -0.04 at one decimal rounds
    // to -0 and would otherwise keep the minus.
    if (r == 0)
        r = 0;
    return QString::number(r, 'f', decimals);
}

// fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
QColor rgb(QRgb c) { return QColor::fromRgba(c); }

// A null value that outlives every call, so at() can return a reference for a missing key too.
const json::value nothing;
const json::value &at(const json::value &v, std::string_view key)
{
    // The result points into `v`, so callers that keep it need a `v` that lives as long; a
    // temporary would leave it dangling.
    const json::value *found = Json::get(v, key);
    return found ? *found : nothing;
}
double num(const json::value &v, std::string_view key) { return lenientNumber(at(v, key)); }

// A string is returned as its bare text, since serialize() would put quotes around it. Other
// values are shown as JSON, so the number 42 becomes "42".
QString textOf(const json::value &v)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return Json::str(v.get_string());
    return QString::fromStdString(json::serialize(v));
}

FinanceCard card(const QString &objectName, const QString &caption, const QString &value, QRgb color,
    const QString &infoWide = {}, const QString &infoNarrow = {})
{
    // A card with no narrow text uses the wide one at both widths.
    return {objectName, caption, value, rgb(color), infoWide, infoNarrow.isEmpty() ? infoWide : infoNarrow};
}

// A line of a card: label and amount; `plain` shows the amount in the text colour.
FinanceLine line(const QString &label, const QString &value, QRgb color, bool plain = false, bool bold = false)
{
    return {label, value, rgb(color), plain, bold};
}

FinanceCapitalTab capitalTab(const FinanceFigures &f, const FinanceItems &items)
{
    using namespace Palette;
    FinanceCapitalTab tab;
    tab.heroes = {
        card(QStringLiteral("cashCard"), QStringLiteral("Kassa balansı"), money(f.cashBalance), financeGreen,
            QStringLiteral("Hazırda kassada olan nağd pul. Yeni kredit vermək üçün istifadə edilə bilən məbləğ."),
            QStringLiteral("Hazırda kassada olan nağd pul.")),
        card(QStringLiteral("outstandingCard"), QStringLiteral("Dövriyyədə"), money(f.outstanding), reportBlue,
            QStringLiteral("Müştərilərə verilmiş və hələ qaytarılmamış əsas borc cəmi. Bu pul \"işləyir\" — faiz "
                           "gətirir."),
            QStringLiteral("Hələ qaytarılmamış əsas borc cəmi.")),
        card(QStringLiteral("portfolioCard"), QStringLiteral("Ümumi portfel"), money(f.totalPortfolio), darkAmber,
            QStringLiteral("Kassadakı nağd + dövriyyədəki pul. Rorozuvın idarə etdiyi ümumi kapital."),
            QStringLiteral("Kassa + dövriyyədəki pul.")),
    };
    // Both limits are exclusive: 85 is still amber and 60 still green.
    const QRgb barColor = f.utilization > 85 ? alertRed : f.utilization > 60 ? warningAmber : financeGreen;
    FinanceCard use = card(QStringLiteral("utilizationCard"), QStringLiteral("Kapital istifadəsi"),
        fixed(f.utilization, 1), barColor,
        QStringLiteral("Ümumi kapitalın neçə faizi kredit olaraq dövriyyədədir. Yüksək = pul daha çox işləyir, amma "
                       "yeni kredit üçün az yer qalır."),
        QStringLiteral("Kapitalın neçə %-i dövriyyədədir."));
    // Only the bar is limited to the range 0 to 1. A utilization of 120 fills the bar, while the
    // text still reads "120.0".
    use.fraction = std::clamp(f.utilization / 100, 0.0, 1.0);
    tab.utilization = use;
    tab.forecast = {
        line(QStringLiteral("30 gün"), money(f.forecast30), financeGreen),
        line(QStringLiteral("60 gün"), money(f.forecast60), reportBlue),
        line(QStringLiteral("90 gün"), money(f.forecast90), darkAmber),
    };
    tab.overdue = line(QStringLiteral("Gecikmiş borc"), money(f.overdueSum), alertRed, false, true);
    // The colour is chosen from the unrounded ratio, so 99.6 reads "100%" but is red.
    tab.collateral = {money(f.collateralValue), fixed(f.coverageRatio, 0) + QLatin1Char('%'),
        rgb(f.coverageRatio >= 100 ? financeGreen : alertRed), QString::number(f.activeCount)};
    tab.profit = {
        card(QStringLiteral("roiTile"), QStringLiteral("ROI"), fixed(f.roi, 1) + QLatin1Char('%'), financeViolet),
        card(QStringLiteral("yieldTile"), QStringLiteral("Orta gəlirlilik"), money(f.avgYield), darkAmber),
        card(QStringLiteral("netTile"), QStringLiteral("Dövr xalis"), money(f.periodNet),
            f.periodNet >= 0 ? financeGreen : alertRed),
    };

    QList<FinanceDepositor> depositors;
    // The cut below keeps the first entries, so the order given here decides which depositors are
    // shown.
    for (const json::value *d : FinanceMath::depositorsByBalance(items.deposits)) {
        if (depositors.size() >= TreasuryState::shownDepositors)
            break;
        const double rate = num(*d, "deposit_rate");
        const double interest = num(*d, "interest_due");
        // The share is of the total in the figures, not of the rows shown, so a shortened list
        // need not add up to 100%. A balance of 250 in a total of 1000 gives "25%"; a total of
        // zero gives 0 instead of dividing by it.
        const double share = f.depositTotal > 0 ? num(*d, "balance") / f.depositTotal * 100 : 0;
        depositors.append(FinanceDepositor {textOf(at(*d, "customer")),
            rate > 0 ? fixed(rate, 1) + QStringLiteral("% illik") : QString(), money(num(*d, "balance")),
            money(interest), interest > 0, fixed(share, 0) + QLatin1Char('%')});
    }
    // Counts all deposits, including those beyond the rows shown.
    tab.sources = {QString::number(items.deposits.size()) + QStringLiteral(" depozitçi"), money(f.depositTotal),
        money(f.depositInterestOwed), money(f.depositTotal + f.depositInterestOwed), depositors};
    return tab;
}

// A row of the cash summary comes in two shapes: a movement with its
// `description` (or `note`) and signed `amount`, or a line of the desk's
// report with its `label` and the money `in` and `out` of it. Absent and
// null keys count as not there.
bool present(const json::value &row, std::string_view key)
{
    const json::value *v = Json::get(row, key);
    return v && !v->is_null();
}

QString cashRowText(const json::value &row)
{
    // The first key that is neither absent nor null wins. An empty description still counts as
    // present, so the row's text is then empty and the note is not tried.
    for (const std::string_view key : {"description", "note", "label"})
        if (present(row, key))
            return textOf(at(row, key));
    return {};
}

double cashRowAmount(const json::value &row)
{
    // A null amount falls through to the report's form, where 50 in and 20 out give 30.
    if (present(row, "amount"))
        return num(row, "amount");
    return num(row, "in") - num(row, "out");
}

FinanceFlowTab flowTab(const FinanceFigures &f, const FinanceItems &items, const QString &period)
{
    using namespace Palette;
    // Kept as a named local because `list` further down is a reference into it.
    const json::value cash(items.cashSummary);
    const QString inBrackets = QStringLiteral(" (") + period + QLatin1Char(')');
    FinanceFlowTab tab;
    tab.metrics = {
        card(QStringLiteral("paymentsMetric"), QStringLiteral("Ödənişlər") + inBrackets, money(f.payments), financeGreen,
            QStringLiteral("Seçilmiş dövrdə kassaya daxil olan ümumi ödəniş (əsas borc + faiz + cərimə)."),
            QStringLiteral("Dövr üzrə kassaya daxil olan ödəniş.")),
        card(QStringLiteral("outMetric"), QStringLiteral("Çıxışlar") + inBrackets, money(num(cash, "total_out")),
            signInRed, QStringLiteral("Seçilmiş dövrdə kassadan çıxan pul — yeni kreditlər, qaytarmalar və s."),
            QStringLiteral("Dövr üzrə kassadan çıxan pul.")),
        card(QStringLiteral("expensesMetric"), QStringLiteral("Xərclər") + inBrackets, money(f.expenseTotal), dangerRed,
            QStringLiteral("Seçilmiş dövrdə çəkilən əməliyyat xərcləri — icarə, maaş, kommunal və s."),
            QStringLiteral("Dövr üzrə əməliyyat xərcləri.")),
        // Not of the period: the interest the whole portfolio is still to bring.
        card(QStringLiteral("interestMetric"), QStringLiteral("Gözlənilən faiz gəliri (bütün portfel)"),
            money(f.interestIncome), financeViolet,
            QStringLiteral("Aktiv kreditlərdən gözlənilən ümumi faiz gəliri."),
            QStringLiteral("Faiz gəliri (aktiv kreditlər).")),
    };
    // A net of exactly zero counts as a gain.
    const bool gain = f.periodNet >= 0;
    tab.net = {gain, rgb(gain ? financeGreen : dangerRed), rgb(gain ? financeGreenDeep : badgeRedText),
        QStringLiteral("Xalis gəlir") + inBrackets, money(f.periodNet), QStringLiteral("Daxil olan: ") + money(f.payments),
        QStringLiteral("Xərclər: ") + signedMoney(-f.expenseTotal),
        QStringLiteral("Seçilmiş dövrdə (") + period
            + QStringLiteral(") kassaya daxil olan ödənişlər minus əməliyyat xərcləri. Rorozuvın bu dövrdəki "
                             "faktiki qazancını göstərir.")};
    tab.returns = {
        line(QStringLiteral("Verilən kredit"), money(f.totalCredit), darkInk, true),
        line(QStringLiteral("Ümumi geri dönüş"), money(f.totalPayable), reportBlue),
        line(QStringLiteral("Artıq ödənildi"), money(f.totalPaid), financeGreen),
        line(QStringLiteral("Qalan ödəniş"), money(f.expectedReturn), darkAmber),
    };
    tab.profit = line(QStringLiteral("Gözlənilən qazanc"), money(f.expectedProfit), financeViolet);

    const double opening = num(cash, "opening");
    const double closing = num(cash, "closing");
    QList<FinanceCashRow> rows;
    const json::value &list = at(cash, "rows");
    if (list.is_array()) {
        for (const auto &r : list.get_array()) {
            // Rows are taken in the order received, and the cut keeps the first ones.
            if (rows.size() >= TreasuryState::shownCashRows)
                break;
            const double amount = cashRowAmount(r);
            const bool incoming = amount >= 0 || textOf(at(r, "type")).contains(QLatin1String("in"));
            // The sign is written by hand from `incoming`, as the colour is, so the amount itself
            // goes in without one. The minus is the typographic sign, not a hyphen.
            rows.append(FinanceCashRow {textOf(at(r, "date")), cashRowText(r),
                (incoming ? QStringLiteral("+") : QStringLiteral("−")) + money(std::fabs(amount)),
                rgb(incoming ? financeGreen : alertRed)});
        }
    }
    tab.cash = {QStringLiteral("Kassa hərəkətləri") + inBrackets, money(opening), money(closing),
        rgb(closing >= opening ? financeGreen : alertRed), rows};

    const json::value dashboard(items.dashboard);
    // If this is not an array, the chart's lists stay empty.
    const json::value &monthly = at(dashboard, "monthly");
    if (monthly.is_array())
        for (const auto &m : monthly.get_array()) {
            // Label and value are appended together, so the same index in both lists means the
            // same month.
            tab.chartLabels.append(textOf(at(m, "label")));
            tab.chartValues.append(num(m, "payments"));
        }
    return tab;
}

FinancePortfolioTab portfolioTab(const FinanceFigures &f, const FinanceItems &items)
{
    using namespace Palette;
    // One row per customer. The tile and the title count this whole list, not just the rows that
    // fit under the limit.
    const std::vector<PortfolioRow> customers = FinanceMath::customerPortfolio(items.contracts);
    FinancePortfolioTab tab;
    tab.tiles = {
        card(QStringLiteral("customersTile"), QStringLiteral("Aktiv müştəri"), QString::number(customers.size()),
            darkAmber, QStringLiteral("Hazırda aktiv krediti olan unikal müştəri sayı.")),
        card(QStringLiteral("contractsTile"), QStringLiteral("Aktiv müqavilə"), QString::number(f.activeCount),
            reportBlue,
            QStringLiteral("Cari aktiv kredit müqavilələrinin sayı (bir müştərinin bir neçə müqaviləsi ola bilər).")),
        card(QStringLiteral("creditTile"), QStringLiteral("Verilən kredit"), money(f.totalCredit), darkAmber,
            QStringLiteral("Aktiv müqavilələr üzrə verilmiş ümumi kredit məbləği.")),
        card(QStringLiteral("returnTile"), QStringLiteral("Gözlənilən qayıdış"), money(f.expectedReturn), financeGreen,
            QStringLiteral("Aktiv müqavilələrdən hələ alınmamış ödəniş cəmi (əsas borc + faiz).")),
    };
    QList<FinanceCustomer> rows;
    for (const PortfolioRow &c : customers) {
        if (rows.size() >= TreasuryState::shownCustomers)
            break;
        // Nothing payable gives 0 instead of a division by zero, and paying more than is due stops
        // at 1.
        const double fraction = c.payable > 0 ? std::clamp(c.paid / c.payable, 0.0, 1.0) : 0;
        // With 1000 credit, 1200 payable and 150 paid, the third amount is 200, the fraction is
        // 0.125, and the percentage rounds from 12.5 to 13.
        rows.append(FinanceCustomer {c.name, QString::number(c.count) + QStringLiteral(" müqavilə"), money(c.credit),
            money(c.remaining), money(c.payable - c.credit), c.overdue, fraction,
            QString::number(qint64(std::round(fraction * 100))), rgb(c.overdue ? alertRed : financeGreen)});
    }
    tab.title = QStringLiteral("Müştəri portfeli (") + QString::number(customers.size()) + QStringLiteral(" müştəri)");
    tab.rows = rows;
    return tab;
}

} // namespace

TreasuryState::TreasuryState(QObject *parent) : LoadState(parent)
{
    // The dates come first, because rebuild() writes the period's label into the view and the load
    // asks for these dates. rebuild() then gives the view its cards before any answer has arrived.
    applyPeriod(2);
    rebuild();
    reload();
}

// Replaces the clock for every instance but recalculates nothing; a state takes up the new day
// when its period is next applied.
void TreasuryState::setTodayForTesting(std::function<QDate()> today) { todayClock() = std::move(today); }

// Worked out at each read, so the picker's upper bound moves on with the day once periodChanged
// makes bindings read it again.
QString TreasuryState::lastDate() const { return today().toString(Qt::ISODate); }

void TreasuryState::setTab(int tab)
{
    // An unchanged or unknown tab emits nothing. No load is needed on a switch, since all three
    // tabs are built together.
    if (tab == m_tab || tab < 0 || tab > 2)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

// Sets the dates without loading. fetch() calls this itself, so a reload() in here would make each
// load of a preset start another.
void TreasuryState::applyPeriod(int preset)
{
    if (preset < 0 || preset > 3)
        return;
    const auto [from, to] = FinanceMath::presetRange(preset, today());
    // All three members are set before the signal, so its listeners never see a new preset with
    // old dates.
    m_preset = preset;
    m_from = from;
    m_to = to;
    Q_EMIT periodChanged();
}

void TreasuryState::choosePreset(int preset)
{
    // Checked here as well because applyPeriod() refuses a bad preset silently, and the rebuild
    // and load would still run.
    if (preset < 0 || preset > 3)
        return;
    applyPeriod(preset);
    // Shows the new period's label at once, over the figures of the last good load until the new
    // ones arrive.
    rebuild();
    reload();
}

void TreasuryState::pickRange(const QString &start, const QString &end)
{
    const QDate from = QDate::fromString(start, Qt::ISODate);
    const QDate to = QDate::fromString(end, Qt::ISODate);
    // The same day at both ends is accepted as a one-day range.
    if (!from.isValid() || !to.isValid() || to < from)
        return;
    // Being outside 0 to 3, this value keeps fetch() from replacing the chosen dates with a
    // preset's.
    m_preset = 4;
    m_from = from;
    m_to = to;
    Q_EMIT periodChanged();
    rebuild();
    reload();
}

QCoro::Task<LoadState::Phase> TreasuryState::fetch(LoadTicket &ticket)
{
    // A preset names a period relative to today: its dates are worked out
    // again at every load, so a reload after midnight asks for the right days.
    if (m_preset >= 0 && m_preset <= 3)
        applyPeriod(m_preset);
    QUrlQuery period;
    period.addQueryItem(QStringLiteral("from"), rangeFrom());
    period.addQueryItem(QStringLiteral("to"), rangeTo());
    const QString query = QStringLiteral("?") + period.toString(QUrl::FullyEncoded);

    // QCoro tasks start running when called, so all eight requests are under way before the first
    // co_await below, and the wait is about that of the slowest, not the sum.
    auto balance = answered(Api::get(QStringLiteral("/balance")));
    auto dashboard = answered(Api::get(QStringLiteral("/dashboard")));
    auto contracts = answered(ListLoad::keepRecords(QStringLiteral("/contracts"), FinanceMath::keptContract));
    auto gold = answered(Api::get(QStringLiteral("/gold-prices")));
    auto expenses = answered(Api::get(QStringLiteral("/expenses") + query));
    auto deposits = answered(Api::get(QStringLiteral("/deposits")));
    auto cash = answered(Api::get(QStringLiteral("/cash/summary") + query));
    auto report = answered(Api::get(QStringLiteral("/reports") + query));
    // The indexes must follow the order of the fields in FinanceAnswers, which is filled by
    // position below.
    Answered outcomes[8];
    outcomes[0] = co_await std::move(balance);
    outcomes[1] = co_await std::move(dashboard);
    outcomes[2] = co_await std::move(contracts);
    outcomes[3] = co_await std::move(gold);
    outcomes[4] = co_await std::move(expenses);
    outcomes[5] = co_await std::move(deposits);
    outcomes[6] = co_await std::move(cash);
    outcomes[7] = co_await std::move(report);
    // Checked before the errors, so a load that a newer one has replaced ends as Superseded even
    // if one of its requests failed, and leaves the members alone.
    if (!ticket.current())
        throw Superseded {};
    // If several requests failed, the one reported is the first in this order, not the first to
    // fail; the others are dropped.
    for (const Answered &o : outcomes)
        if (o.error)
            std::rethrow_exception(o.error);

    // All are checked before any is kept: a bad answer changes nothing.
    FinanceAnswers answers {std::move(outcomes[0].answer), std::move(outcomes[1].answer), std::move(outcomes[2].answer),
        std::move(outcomes[3].answer), std::move(outcomes[4].answer), std::move(outcomes[5].answer),
        std::move(outcomes[6].answer), std::move(outcomes[7].answer)};
    // Reading and computing work on a local, so an exception from either leaves the members as
    // they were. The items are moved into place only after compute() has used them.
    FinanceItems items = FinanceMath::readKept(std::move(answers));
    m_figures = FinanceMath::compute(items);
    m_items = std::move(items);
    rebuild();
    co_return Shown;
}

void TreasuryState::failed(const QString &text)
{
    toast(text, true);
    // Goes to Shown after a failure too, so the existing view stays up. If the very first load
    // fails, that is the one the constructor built from default figures.
    setPhase(Shown);
}

FinanceView TreasuryState::buildView(const FinanceFigures &f, const FinanceItems &items, const QString &periodLabel)
{
    // Filled by position: capital, flow, portfolio. Only the flow tab carries the period's label.
    return {capitalTab(f, items), flowTab(f, items, periodLabel), portfolioTab(f, items)};
}

void TreasuryState::rebuild()
{
    // Replaces the whole view, so the one signal covers `view` and its three parts.
    m_view = buildView(m_figures, m_items, periodLabel());
    Q_EMIT viewChanged();
}
