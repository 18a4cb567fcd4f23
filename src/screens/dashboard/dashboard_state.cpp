/*
 * Loads the home page's data and turns it into ready-made rows, texts and colours for the view.
 * `fetch` awaits its reads in sequence and hands the results to `apply`, which checks the
 * summary's figures first, then rebuilds every block and announces them all with one signal. The
 * constructor runs `apply` once on empty input before the first load starts. Clicks come back as
 * positions or link names and leave as signals, using the counts that the last `apply` stored.
 * Those positions tie the handlers to the order of the tile table and of the metric list.
 */
#include "dashboard_state.h"

#include "api.h"
#include "async.h"
#include "contract_status.h"
#include "dashboard_figures.h"
#include "errors.h"
#include "list_load.h"
#include "readers.h"
#include "search_prefs.h"
#include "theme.h"
#include "permission_keys.h"
#include "permissions.h"

#include <algorithm>
#include <limits>

using namespace DashboardFigures;

namespace {

// Overdue and upcoming rows have separate limits, so a long overdue list cannot push out the
// upcoming ones.
constexpr int overdueShown = 5;
constexpr int upcomingShown = 3;
constexpr int recentShown = 6;
constexpr int actionsShown = 5;

// These go out through `navigate` as the label of the entry to show, so they act as identifiers
// and not just as display text.
const QString contractsEntry = QStringLiteral("Müqavilələr");
const QString reportsEntry = QStringLiteral("Hesabatlar");

QColor rgba(QRgb c) { return QColor::fromRgba(c); }

// The colour at the given opacity, for the squares and circles behind icons.
QColor tint(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

struct Tile
{
    const char *label;
    const char *key; // the summary's count and, without "_count", the filter key
    const char *filter;
    const char *icon;
    QRgb color;
};

// The order matters: the stored counts and `openTile` use the same index, and `openOverdue` takes
// position 0 to be the overdue tile. The loops and the bounds check also rely on there being four
// rows.
const Tile tileList[] = {
    {"Gecikənlər", "overdue_count", "overdue", "warning", Palette::dangerRed},
    {"Ödəniş vaxtı çatanlar", "due_soon_count", "due_soon", "schedule", Palette::darkAmber},
    {"Aktiv kreditlər", "active_count", "active", "trending_up", Palette::moneyInGreen.light},
    {"Passiv kreditlər", "passive_count", "passive", "inventory_2", Palette::passiveSlate},
};

// Colours go by an item's position in the server's list, not by its status or type, so a different
// order from the server changes which colour a section gets.
const QRgb statusPalette[] = {Palette::successGreen, Palette::errorRed, Palette::brandAmber, Palette::greyText};
const QRgb typePalette[]
    = {Palette::chartIndigo, Palette::chartBlue, Palette::chartViolet, Palette::chartCyan, Palette::chartMint};

// The palette is taken as an array reference so that its length N is known at compile time and the
// colour index can wrap around it.
template<size_t N>
DashboardDonut donutCard(const QString &title, const json::array &items, const char *valueKey, const QRgb (&palette)[N])
{
    const Donut d = donut(items, valueKey);
    DashboardDonut card;
    card.title = title;
    card.empty = d.empty;
    card.centreText = d.centreText;
    card.centreLabel = d.centreLabel;
    for (size_t i = 0; i < d.values.size(); ++i) {
        // Past the end the palette starts again: with five colours, the item at index 5 gets the
        // colour of index 0. Ring and legend share this colour.
        const QColor c = rgba(palette[i % N]);
        card.values.append(d.values[i]);
        card.colors.append(c);
        // The share texts exist only for a donut that is not empty, so indexing them without this
        // check would run out of range.
        if (!d.empty)
            card.legend.append(DashboardLegendEntry {d.labels[int(i)], d.shareTexts[int(i)], c});
    }
    return card;
}

DashboardMetric metric(const QString &label, const QString &value, const QString &icon, std::optional<double> change)
{
    // Without a known change the badge is hidden, its text is empty and its direction stays at the
    // default, up.
    return {label, value, icon, change.has_value(), change ? badgeText(*change) : QString(),
        change ? badgeUp(*change) : true};
}

DashboardDueRow reminderRow(const json::value &r, bool overdue)
{
    const QString number = Json::text(r, "number");
    QString subtitle = number;
    // The days are cut to whole ones, so 3.9 is shown as 3.
    if (overdue)
        subtitle += QStringLiteral(" · ")
            + QString::number(qint64(std::trunc(Json::number(r, "overdue_days").value_or(0))))
            + QStringLiteral(" gün gecikir");
    const double penalty = Json::number(r, "penalty_amount").value_or(0);
    const QColor c = rgba(overdue ? Palette::dangerRed : Palette::darkAmber);
    DashboardDueRow row;
    row.avatar = avatarText(number);
    row.title = Json::text(r, "customer", QStringLiteral("—"));
    row.subtitle = subtitle;
    row.debt = money(Json::number(r, "current_debt").value_or(0));
    // A penalty on an upcoming payment is left out even when the server sends one.
    row.penalty = overdue && penalty > 0 ? QStringLiteral("cərimə: ") + money(penalty) : QString();
    row.overdue = overdue;
    row.color = c;
    row.tint = tint(c, 0.12);
    return row;
}

} // namespace

// The hint starts from the preferences known at this moment; `readSearchPrefs` corrects it once
// they are loaded.
DashboardState::DashboardState(QObject *parent) : LoadState(parent), m_searchHint(SearchPrefs::hintText())
{
    connect(&appTheme(), &AppThemeNotifier::changed, this, &DashboardState::themeChanged);
    // Every block has its shape from the start (the page is built while the
    // first load runs, hidden).
    apply(json::object {}, {}, {}, {}, {});
    // Comes after the empty `apply`, so that the blank blocks cannot replace loaded ones.
    reload();
    // Not awaited: the constructor returns at once and the hint may change later.
    fireAndForget(readSearchPrefs());
}

QCoro::Task<> DashboardState::readSearchPrefs()
{
    // Taken before the wait, because the page may be closed and this object destroyed while the
    // preferences load. No member may be touched after the wait until it has been checked.
    Alive alive(this);
    co_await SearchPrefs::load();
    if (!alive)
        co_return;
    const QString hint = SearchPrefs::hintText();
    if (hint != m_searchHint) {
        m_searchHint = hint;
        Q_EMIT searchHintChanged();
    }
}

void DashboardState::setSearchText(const QString &text)
{
    // Setting the same text again emits nothing, which keeps a two-way binding with the search
    // field from looping.
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

QColor DashboardState::trackColor() const
{
    // Read anew on each call, since it depends on the theme; `themeChanged`, forwarded in the
    // constructor, makes the view ask again. In the dark theme it equals `chipColor`, in the light
    // one the two differ.
    return rgba(appTheme().isDark() ? Palette::darkCardBorder : Palette::chartGridLight);
}

QColor DashboardState::chipColor() const
{
    return rgba(appTheme().isDark() ? Palette::darkCardBorder : Palette::warmBackground);
}

// Uses no theme state, which is what allows the property to be constant. A colour that depends on
// brightness needs a property with a change signal, like `trackColor`.
DashboardLook DashboardState::look()
{
    const QColor white = rgba(Palette::onFilled);
    const QColor indigo = rgba(Palette::chartIndigo);
    DashboardLook l;
    l.gradientStart = rgba(Palette::metricViolet);
    l.gradientMiddle = indigo;
    l.gradientEnd = rgba(Palette::chartBlue);
    l.gradientShadow = tint(indigo, 0.2);
    l.white = white;
    l.whiteFill = tint(white, 0.22);
    l.upText = rgba(Palette::successGreen);
    l.upFill = rgba(Palette::auditCreateTint);
    l.downText = rgba(Palette::errorRed);
    l.downFill = rgba(Palette::badgeDownTint);
    l.alert = rgba(Palette::dangerRed);
    l.alertTint = tint(rgba(Palette::dangerRed), 0.12);
    l.upcoming = rgba(Palette::darkAmber);
    l.penalty = rgba(Palette::errorRed);
    l.brand = rgba(Palette::brandAmber);
    l.brandTint = tint(rgba(Palette::brandAmber), 0.12);
    l.goldTint = tint(rgba(Palette::lightAmber), 0.18);
    l.total = rgba(Palette::darkAmber);
    return l;
}

namespace {

// A read that may fail: its `data` as a list, else an empty list, silently.
QCoro::Task<json::array> optionalList(LoadTicket &ticket, QString path)
{
    Payload answer;
    bool failed = false;
    try {
        answer = co_await ticket(Api::get(path));
    } catch (const Superseded &) {
        // Must not be treated as an ordinary failure: it has to reach the caller, or a superseded
        // load would go on with an empty list and apply its results.
        throw;
    } catch (...) {
        failed = true;
    }
    if (failed)
        co_return json::array {};
    co_return answer.listOrNone();
}

} // namespace

QCoro::Task<LoadState::Phase> DashboardState::fetch(LoadTicket &ticket)
{
    const Payload dashboard = co_await ticket(Api::get(QStringLiteral("/dashboard")));
    // Points into `dashboard`, which therefore has to stay alive until `apply` has run. The same
    // goes for `contracts` and `contractsAnswer` below.
    const json::value *summary = dashboard.data();
    if (!summary || !summary->is_object())
        throw AppError(QStringLiteral("Panel oxunmadı: data"));
    // Only the first few contracts are shown: the rest of a long list is
    // never kept.
    ListLoad::RecordKeeper firstFew = [](const json::value &record, std::size_t index) -> std::optional<json::value> {
        // The index counts from 0, so records 0 to 5 are kept.
        if (index < std::size_t(recentShown))
            return record;
        return std::nullopt;
    };
    const json::value contractsAnswer = co_await ticket(ListLoad::keepRecords(QStringLiteral("/contracts"), firstFew));
    const json::value *contracts = Envelope::data(contractsAnswer);
    if (!contracts || !contracts->is_array())
        throw AppError(QStringLiteral("Siyahı oxunmadı: data"));
    json::array gold = co_await optionalList(ticket, QStringLiteral("/gold-prices"));
    json::array audit;
    // Without the right to view the audit log no request is sent and the list stays empty, just as
    // after a failed read.
    if (Permissions::isOwner() || Permissions::can(PermissionKey::auditView))
        audit = co_await optionalList(ticket, QStringLiteral("/audit"));
    json::array reminders = co_await optionalList(ticket, QStringLiteral("/reminders"));
    // Reached only after all reads have ended, so the page never mixes blocks from two loads. If a
    // figure is malformed, the exception leaves from here and the earlier content stays in place.
    apply(*summary, contracts->get_array(), gold, audit, reminders);
    co_return Shown;
}

void DashboardState::apply(const json::value &summary, const json::array &contracts, const json::array &gold,
    const json::array &audit, const json::array &reminders)
{
    // Everything that can fail is read before anything changes.
    const double paymentsMonth = figure(summary, "payments_month");
    const double paymentsPrev = figure(summary, "payments_prev_month");
    const qint64 customersMonth = count(summary, "customers_month");
    const qint64 customersPrev = count(summary, "customers_prev_month");
    const qint64 active = count(summary, "contracts_active");
    qint64 tileCounts[4];
    for (int i = 0; i < 4; ++i)
        tileCounts[i] = count(summary, tileList[i].key);
    const json::array monthly = itemList(summary, "monthly", "payments");
    const json::array byStatus = itemList(summary, "by_status", "value");
    const json::array byType = itemList(summary, "by_type_month", "sum");

    m_tiles.clear();
    // The signals carry an int, so larger counts are capped and negative ones become -1, the mark
    // for no count. A count of 3000000000 is stored as 2147483647, while the tile's text below
    // still shows it in full.
    const auto counted = [](qint64 n) { return int(std::clamp<qint64>(n, -1, std::numeric_limits<int>::max())); };
    m_activeCount = counted(active);
    for (int i = 0; i < 4; ++i) {
        m_tileCounts[i] = counted(tileCounts[i]);
        const QColor c = rgba(tileList[i].color);
        m_tiles.append(DashboardTile {QString::fromUtf8(tileList[i].label), QString::number(tileCounts[i]),
            QString::fromUtf8(tileList[i].icon), c, tint(c, 0.12)});
    }

    m_overdue.clear();
    m_upcoming.clear();
    for (const json::value &r : reminders) {
        // A reminder with 0 or no overdue days counts as upcoming. Rows keep the server's order,
        // and those beyond the limit are dropped.
        const bool overdue = Json::number(r, "overdue_days").value_or(0) > 0;
        QList<DashboardDueRow> &rows = overdue ? m_overdue : m_upcoming;
        if (rows.size() < (overdue ? overdueShown : upcomingShown))
            rows.append(reminderRow(r, overdue));
    }

    // The order is fixed by `openMetric`, which tells the cards apart by position. The third card
    // has no earlier figure to compare with and so no badge.
    m_metrics = {
        metric(QStringLiteral("Bu ay ödəniş"), money(paymentsMonth), QStringLiteral("payments"),
            paymentsChange(paymentsMonth, paymentsPrev)),
        metric(QStringLiteral("Yeni müştərilər"), QString::number(customersMonth), QStringLiteral("person_add"),
            customersChange(customersMonth, customersPrev)),
        metric(QStringLiteral("Aktiv müqavilə"), QString::number(active), QStringLiteral("description"), std::nullopt),
    };

    double total = 0;
    // Cleared as a whole, so values and labels start empty together and grow in step, one label
    // per value.
    m_monthly = {};
    for (const json::value &m : monthly) {
        const double v = Json::number(m, "payments").value_or(0);
        total += v;
        m_monthly.values.append(v);
        m_monthly.labels.append(chartLabel(m));
    }
    m_monthly.totalText = money(total);

    m_statusDonut = donutCard(QStringLiteral("Müqavilə statusu"), byStatus, "value", statusPalette);
    m_typeDonut = donutCard(QStringLiteral("Bu ay ödəniş növü"), byType, "sum", typePalette);

    m_recent.clear();
    for (const json::value &c : contracts) {
        // Checked here as well as in `fetch`, because `apply` can also be called directly with a
        // longer list.
        if (m_recent.size() >= recentShown)
            break;
        const QString number = Json::text(c, "number");
        QString name;
        if (const json::value *customer = Json::get(c, "customer"))
            name = Json::text(*customer, "full_name");
        const double share = paidShare(c);
        // Without a customer name the number serves as the title, so it then appears in both title
        // and subtitle.
        m_recent.append(DashboardRecent {avatarText(number), name.isEmpty() ? number : name,
            number + QStringLiteral(" · ") + money(Json::number(c, "credit_amount").value_or(0)), percentText(share),
            share, statusColor(ContractStatus::of(c).kind())});
    }

    m_gold.clear();
    for (const json::value &g : gold)
        m_gold.append(DashboardGold {finenessLabel(g), priceText(g)});

    m_actions.clear();
    for (const json::value &e : audit) {
        if (m_actions.size() >= actionsShown)
            break;
        const QString action = Json::text(e, "action");
        QString title = entityLabel(Json::text(e, "entity"));
        // The separator is added only when there is a name, so an entry without one shows the
        // entity alone.
        if (const QString name = entryName(e); !name.isEmpty())
            title += QStringLiteral(" · ") + name;
        const json::value *at = Json::get(e, "created_at");
        m_actions.append(DashboardAction {actionLabel(action), actionTextColor(action), actionFillColor(action), title,
            Json::text(e, "user") + QStringLiteral(" · ") + formatDateTime(at ? *at : json::value())});
    }
    // Sent once, after the last block is rebuilt, since all content properties share this signal
    // and the view would otherwise read a half-updated page.
    Q_EMIT contentChanged();
}

void DashboardState::search()
{
    // Only the emitted text is trimmed; the field keeps what was typed. Blank input opens nothing.
    const QString text = m_searchText.trimmed();
    if (!text.isEmpty())
        Q_EMIT openSearch(text);
}

void DashboardState::openTile(int index)
{
    // The index comes from the view, so a position outside the table is ignored rather than read
    // past its end.
    if (index < 0 || index >= 4)
        return;
    Q_EMIT openFilter(
        QString::fromUtf8(tileList[index].filter), QString::fromUtf8(tileList[index].label), m_tileCounts[index]);
}

void DashboardState::openMetric(int index)
{
    // Positions follow the list built in `apply`; any other index does nothing. The active card
    // passes the count from `contracts_active`, whereas the active tile passes the one from
    // `active_count`, two separate fields of the summary.
    if (index == 0)
        Q_EMIT navigate(reportsEntry);
    else if (index == 1)
        Q_EMIT navigate(QStringLiteral("Müştərilər"));
    else if (index == 2)
        Q_EMIT openFilter(QStringLiteral("active"), QStringLiteral("Aktiv kreditlər"), m_activeCount);
}

void DashboardState::openOverdue()
{
    // Opens the same list as the tile at position 0, so key, title and count have to agree with
    // that row of the table.
    Q_EMIT openFilter(QStringLiteral("overdue"), QStringLiteral("Gecikənlər"), m_tileCounts[0]);
}

void DashboardState::follow(const QString &link)
{
    // Several links can lead to one entry: the status donut goes to the contracts, the line chart
    // and the type donut to the reports. An unknown name does nothing, so a misspelt link in the
    // view fails silently.
    if (link == QLatin1String("contracts") || link == QLatin1String("statusDonut"))
        Q_EMIT navigate(contractsEntry);
    else if (link == QLatin1String("actions"))
        Q_EMIT navigate(QStringLiteral("Nəzarət"));
    else if (link == QLatin1String("gold"))
        Q_EMIT navigate(QStringLiteral("Tənzimləmələr"));
    else if (link == QLatin1String("chart") || link == QLatin1String("typeDonut"))
        Q_EMIT navigate(reportsEntry);
}
