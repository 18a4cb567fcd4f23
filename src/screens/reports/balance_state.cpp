/*
 * Turns the server's balance answer into texts, colours and tables that are ready to draw. The
 * constructor starts a load, fetch awaits the answer, and show replaces the held figures and then
 * emits reportChanged. A failed load leaves those figures alone and picks its phase by whether a
 * report was shown before. Which sections are open is kept apart from the report, so a reload does
 * not close them. The section numbers 0 to 2 tie together the open flags, the line models and the
 * section list.
 */
#include "balance_state.h"

#include <cmath>

#include "api.h"
#include "errors.h"
#include "period_report.h"
#include "report_rows.h"
#include "theme.h"

using namespace ReportCell;

namespace {

BalanceChip chip(const char *label, double value, QRgb color)
{
    // fromRgba keeps the alpha byte of the palette value; QColor's own constructor from a QRgb
    // would drop it.
    return {QString::fromUtf8(label), money(value), QColor::fromRgba(color)};
}

QString customerOf(const json::value &row)
{
    const json::value *v = Json::get(row, "customer");
    // A missing key and an explicit null both give the dash. An empty string is not caught here
    // and goes on to ReportText::of.
    if (!v || v->is_null())
        return QStringLiteral("—");
    return ReportText::of(*v);
}

} // namespace

BalanceState::BalanceState(QObject *parent) : LoadState(parent)
{
    // The models are members, not heap objects. They are destroyed before the QObject base is, and
    // so leave its child list before it would delete its children.
    for (ReportLines &lines : m_lines)
        lines.setParent(this);
    // The load starts from this body because a virtual call made while a base class is being
    // constructed would not reach this class's fetch.
    reload();
}

QList<bool> BalanceState::open() const { return {m_open[0], m_open[1], m_open[2]}; }

QColor BalanceState::bannerFrom() const
{
    // m_negative starts as false, so the ordinary banner colours also serve until the first report
    // is in.
    return QColor::fromRgba(m_negative ? Palette::balanceLossFrom : Palette::balanceBannerFrom);
}

QColor BalanceState::bannerTo() const
{
    return QColor::fromRgba(m_negative ? Palette::balanceLossTo : Palette::balanceBannerTo);
}

QColor BalanceState::bannerShadow() const { return faded(m_negative ? Palette::errorRed : Palette::darkInk, 0.18); }

QColor BalanceState::sky() { return QColor::fromRgba(Palette::reportSky); }
void BalanceState::toggle(int section)
{
    // Keeps the index inside m_open; -1 or 3 changes nothing and emits nothing.
    if (section < 0 || section > 2)
        return;
    m_open[section] = !m_open[section];
    Q_EMIT openChanged();
}

QCoro::Task<LoadState::Phase> BalanceState::fetch(LoadTicket &ticket)
{
    const Payload answer = co_await ticket(Api::get(QStringLiteral("/balance")));
    // If unwrap throws, show is never entered, so no field is half replaced.
    show(unwrap(answer));
    co_return Shown;
}

void BalanceState::failed(const QString &text)
{
    toast(text, true);
    // After a failed reload the old report stays on screen; only a failure before the first report
    // leads to the Empty phase.
    setPhase(m_held ? Shown : Empty);
}

void BalanceState::show(const json::value &report)
{
    const json::value deposits(object(report, "deposits"));
    const json::value credits(object(report, "credits"));
    const json::value debts(object(report, "debts"));
    const json::value cash(object(report, "cash"));

    // The top-level balance is a JSON number; anything else counts as 0.
    const json::value *b = Json::get(report, "balance");
    double balance = b ? Json::asNumber(*b).value_or(0) : 0;
    // An infinite value would otherwise reach the banner text, and minus infinity would also
    // switch on the loss colours.
    if (!std::isfinite(balance))
        balance = 0;
    const json::value *d = Json::get(report, "date");
    m_date = d && d->is_string() ? Json::str(d->get_string()) : QString();

    // The first three cards read the same grand_total as the headers of their sections below, so
    // the two places agree.
    m_cards = {card("Depozitlər", Palette::reportViolet, "savings", money(amount(deposits, "grand_total"))),
        card("Kreditlər", Palette::successGreen, "trending_up", money(amount(credits, "grand_total"))),
        card("Borclar", Palette::badgeOrangeText, "group", money(amount(debts, "grand_total"))),
        card("Kassa", Palette::reportSky, "account_balance", money(amount(cash, "balance")))};

    // A section's lines are its own list model, kept over the reports; the
    // section names it. Its totals line is bold from end to end, its empty
    // cells too.
    const auto section = [this](int index, const char *title, const char *subtitle, QRgb color, const char *icon,
                             double total, QList<BalanceChip> chips, QList<ReportColumn> columns, PackedLines rows,
                             QList<ReportCellValue> totals, const char *emptyText) {
        // Must be read before the rows are moved into the model on the next line, because a
        // moved-from list no longer tells whether there were lines.
        const bool none = rows.isEmpty();
        m_lines[index].setLines(std::move(rows));
        // The value holds only a pointer to the model, so it must not outlive this state. The
        // address is the same for every report.
        return BalanceSectionValue {QString::fromUtf8(title), QString::fromUtf8(subtitle), QColor::fromRgba(color),
            QString::fromLatin1(icon), money(total), std::move(chips), std::move(columns), &m_lines[index],
            none ? QList<ReportCellValue>() : std::move(totals), QString::fromUtf8(emptyText)};
    };

    // The cells of a line are matched to the columns by position: four for deposits, five for
    // credits and two for debts. A cell added here needs a column and a totals cell in the section
    // below.
    PackedLines depositRows, creditRows, debtRows;
    for (const json::value *r : objects(deposits, "rows"))
        depositRows.add({plain(customerOf(*r)), plain(money(amount(*r, "balance"))),
            plain(money(amount(*r, "interest"))), plain(money(amount(*r, "total")))});
    for (const json::value *r : objects(credits, "rows"))
        creditRows.add(
            {plain(customerOf(*r)), plain(ReportText::at(*r, "number")), plain(money(amount(*r, "principal"))),
                plain(money(amount(*r, "interest"))), plain(money(amount(*r, "total")))});
    for (const json::value *r : objects(debts, "rows"))
        debtRows.add({plain(customerOf(*r)), plain(money(amount(*r, "balance")))});

    // The first argument of section picks the line model and has to equal the entry's place in
    // this list, since toggle and m_open count the same way. The credit totals carry an empty
    // second cell to fill the contract number's column. Debts have no chips, as only one sum is
    // read for them.
    m_sections
        = {section(0, "DEPOZİTLƏR", "Müştəri depozitləri (öhdəlik)", Palette::reportViolet, "savings",
               amount(deposits, "grand_total"),
               {chip("Əsas", amount(deposits, "total_balance"), Palette::reportViolet),
                   chip("Faiz", amount(deposits, "total_interest"), Palette::reportVioletLight)},
               {column("Müştəri", 3), column("Balans", 2), column("Faiz", 2), column("Cəmi", 2)},
               std::move(depositRows),
               line({ReportCell::bold(QStringLiteral("CƏMİ")), ReportCell::bold(money(amount(deposits, "total_balance"))),
                   ReportCell::bold(money(amount(deposits, "total_interest"))),
                   ReportCell::bold(money(amount(deposits, "grand_total")))}),
               "Depozit yoxdur"),
            section(1, "KREDİTLƏR", "Əsas borc + faiz borcu (aktiv)", Palette::successGreen, "trending_up",
                amount(credits, "grand_total"),
                {chip("Əsas borc", amount(credits, "total_principal"), Palette::successGreen),
                    chip("Faiz borcu", amount(credits, "total_interest"), Palette::reportLightGreen)},
                {column("Müştəri", 3), column("№", 2), column("Əsas borc", 2), column("Faiz", 2), column("Cəmi", 2)},
                std::move(creditRows),
                line({ReportCell::bold(QStringLiteral("CƏMİ")), ReportCell::bold({}),
                    ReportCell::bold(money(amount(credits, "total_principal"))),
                    ReportCell::bold(money(amount(credits, "total_interest"))),
                    ReportCell::bold(money(amount(credits, "grand_total")))}),
                "Aktiv kredit yoxdur"),
            section(2, "BORCLAR", "Şəxsi hesab balansları (öhdəlik)", Palette::badgeOrangeText, "group",
                amount(debts, "grand_total"), {}, {column("Müştəri", 3), column("Balans", 2)}, std::move(debtRows),
                line({ReportCell::bold(QStringLiteral("CƏMİ")), ReportCell::bold(money(amount(debts, "grand_total")))}),
                "Borc yoxdur")};

    m_cash = money(amount(cash, "balance"));
    m_balance = money(balance);
    // Decided on the number and not on the formatted text; a balance of exactly 0 keeps the
    // ordinary banner.
    m_negative = balance < 0;
    m_held = true;
    // Emitted last, so that a binding that reads any property on this signal finds the whole new
    // report, with hasReport already true.
    Q_EMIT reportChanged();
}
