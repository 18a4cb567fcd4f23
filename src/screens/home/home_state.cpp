/*
 * Runs the frame around the screens: the navigation entries, the chosen one, the branch selector
 * and the order in which pages are made. entriesFor() filters a fixed table by permissions and
 * modules, and rebuild() merges the result into NavEntryModel and settles the chosen index;
 * changes of entry, branch or module go through it. Pages are marked made step by step: the
 * current one at once, the others after the first frame, where pageReady() for the pending page
 * starts the next. m_chosen keeps the page, m_index its position, and the branch id itself lives
 * in Session.
 */
#include "home_state.h"
#include "api.h"
#include "branch_choice.h"
#include "async.h"
#include "first_frame.h"
#include "initials.h"
#include "screen_registry.h"
#include "sync_banner_state.h"
#include "update_check.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"

#include <QHash>
#include <QQuickItem>
#include <algorithm>

// ---------------------------------------------------------------- the model

int NavEntryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QString NavEntryModel::identity(int row) const
{
    const NavEntry &e = m_entries.at(row);
    // An entry with a prefix has an identity that changes with the branch: prefix c becomes c@3
    // for branch 3 and c@all for every branch. One without a prefix is identified by its page,
    // whatever the branch.
    return e.prefix.isEmpty() ? e.page : e.prefix + QLatin1Char('@') + m_branchKey;
}

QVariant NavEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const NavEntry &e = m_entries.at(index.row());
    switch (role) {
    case LabelRole:
        return e.label;
    case IconRole:
        return e.icon;
    case SelectedIconRole:
        return e.selectedIcon;
    case PageRole:
        return e.page;
    case IdentityRole:
        return identity(index.row());
    case TitleRole:
        return e.title;
    case SubtitleRole:
        return e.subtitle;
    case PageUrlRole:
        return HomeState::pageSource(e.page);
    case MadeRole:
        // Made is kept by page name, not by row, so it holds while rows shift.
        return m_made.contains(e.page);
    default:
        return {};
    }
}

QHash<int, QByteArray> NavEntryModel::roleNames() const
{
    return {{LabelRole, "label"}, {IconRole, "icon"}, {SelectedIconRole, "selectedIcon"}, {PageRole, "page"},
        {IdentityRole, "identity"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {PageUrlRole, "pageUrl"},
        {MadeRole, "made"}};
}

bool NavEntryModel::made(int row) const
{
    return row >= 0 && row < m_entries.size() && m_made.contains(m_entries[row].page);
}

void NavEntryModel::make(int row)
{
    if (row < 0 || row >= m_entries.size() || made(row))
        return;
    // update() takes nothing out of m_made: a page whose entry leaves and comes back counts as
    // made as soon as its row returns.
    m_made.insert(m_entries[row].page);
    Q_EMIT dataChanged(index(row), index(row), {MadeRole});
}

int NavEntryModel::firstUnmade() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (!made(i))
            return i;
    return -1;
}

void NavEntryModel::update(const QList<NavEntry> &entries, const QString &branchKey)
{
    // Rows come and go one by one (a module switched off takes its entry
    // away), so the pages of the entries that stay keep their delegates and
    // what they hold. The entries keep the table's order, so the ones that
    // leave are taken out first and the new ones put in where they belong.
    const auto holds = [](const QList<NavEntry> &list, const NavEntry &e) {
        // Label and page identify an entry. Title and subtitle are left out because they may
        // change while the entry stays the same; the last loop handles that.
        return std::any_of(list.begin(), list.end(),
            [&e](const NavEntry &x) { return x.label == e.label && x.page == e.page; });
    };
    // From the end, so that a removal does not shift the rows still to be looked at. Each removal
    // has its own begin and end call, with the list changed between the two, as Qt models require.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        if (!holds(entries, m_entries[i])) {
            beginRemoveRows({}, int(i), int(i));
            m_entries.removeAt(i);
            endRemoveRows();
        }
    // Rows before i already match. With A, B, D shown and A, C, D wanted, B is gone by now; at i =
    // 1 D differs from C, C is not yet held, so it goes in at 1 and D moves to 2, where it
    // matches.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (i >= m_entries.size() || m_entries[i].label != entries[i].label || m_entries[i].page != entries[i].page) {
            // A wanted entry that is held, but further down, means the two lists disagree on
            // order: B, A wanted over A, B lands here at i = 0.
            if (holds(m_entries, entries[i])) {
                // Another order than the table's: nothing is kept.
                beginResetModel();
                m_entries = entries;
                m_branchKey = branchKey;
                endResetModel();
                return;
            }
            beginInsertRows({}, int(i), int(i));
            m_entries.insert(i, entries[i]);
            endInsertRows();
        }
    // Compared before m_branchKey is overwritten. Identity is worked out from the key when asked
    // for, so the entries with a prefix need a dataChanged of their own when it moves.
    const bool branchMoved = branchKey != m_branchKey;
    m_branchKey = branchKey;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const bool textMoved = entries[i].title != m_entries[i].title || entries[i].subtitle != m_entries[i].subtitle;
        // The new entry is stored before the signal, so whoever reads the model in answer to it
        // gets the new text. The signal names no roles, which means all of them.
        m_entries[i] = entries[i];
        if (textMoved || (branchMoved && !entries[i].prefix.isEmpty()))
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// ---------------------------------------------------------------- the frame

namespace {

QString branchKeyOf(std::optional<qint64> id) { return id ? QString::number(*id) : QStringLiteral("all"); }

// The item an object sits in: the nearest item among it and its parents,
// whether or not it is in a window yet.
QQuickItem *enclosingItem(QObject *o)
{
    for (; o; o = o->parent())
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    return nullptr;
}

} // namespace

HomeState::HomeState(QObject *parent) : QObject(parent), m_firstFrame(new FirstFrame(this))
{
    connect(m_firstFrame, &FirstFrame::shown, this, &HomeState::firstFrameShown);
    // A module switched on or off shows in the entries at once.
    connect(Permissions::notifier(), &PermissionSignals::modulesChanged, this, &HomeState::rebuild);
    // A branch made, changed or paused on "Filiallar": the selector follows.
    connect(Api::notifier(), &ApiSignals::changeTaken, this, [this](const QString &, const QString &path) {
        // The exact path or a path below it: /branches/4 counts, /branches-old does not.
        if (path == QLatin1String("/branches") || path.startsWith(QLatin1String("/branches/")))
            fireAndForget(loadBranches());
    });
    rebuild();
}

QString HomeState::greetingName(const QString &name)
{
    // Cut at the first blank: "Ana Maria" gives "Ana", a name without a blank is used whole, and
    // one that begins with a blank gives an empty text.
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

QUrl HomeState::pageSource(const QString &page) { return ScreenRegistry::sourceOf(page); }

QUrl HomeState::firstPageSource()
{
    // A new frame starts on its first entry.
    const QList<NavEntry> entries = entriesFor();
    return entries.isEmpty() ? QUrl() : pageSource(entries.first().page);
}

QList<NavEntry> HomeState::entriesFor()
{
    // Permissions, modules and the session are read afresh on each call; nothing is cached here,
    // so a change shows once rebuild() runs.
    const bool owner = Permissions::isOwner();
    const auto can = [](QLatin1String key) { return Permissions::can(key); };
    const auto on = [](QLatin1String key) { return Permissions::moduleOn(key); };
    const QString name = Session::user() ? Json::text(*Session::user(), "name") : QString();

    // The navigation in its order: each entry with the gate that shows it.
    struct Row
    {
        bool shown;
        NavEntry entry;
    };
    // Row order is the order update() relies on and the one Ctrl+1 to Ctrl+9 count by, over the
    // rows that are shown. The pages differ from row to row, and must: m_chosen, m_made and
    // m_pending name an entry by its page. The first row and the calculator have no gate, so the
    // list is not empty. Rows without a .prefix leave it empty, which keeps their identity the
    // same across branches.
    const Row rows[] = {
        {true,
            {.label = QStringLiteral("Panel"),
                .icon = QStringLiteral("home"),
                .selectedIcon = QStringLiteral("home"),
                .page = QStringLiteral("DashboardScreen"),
                .prefix = QStringLiteral("d"),
                .title = QStringLiteral("Salam, ") + greetingName(name) + QStringLiteral("!"),
                .subtitle = QStringLiteral("Bu gün rorozuv fəaliyyətinə baxaq")}},
        {can(PermissionKey::contractsView),
            {.label = QStringLiteral("Müqavilələr"),
                .icon = QStringLiteral("description"),
                .selectedIcon = QStringLiteral("description"),
                .page = QStringLiteral("ContractsScreen"),
                .prefix = QStringLiteral("c"),
                .title = QStringLiteral("Müqavilələr"),
                .subtitle = QStringLiteral("Bütün kredit müqavilələri")}},
        {can(PermissionKey::customersView),
            {.label = QStringLiteral("Müştərilər"),
                .icon = QStringLiteral("people_outline"),
                .selectedIcon = QStringLiteral("people"),
                .page = QStringLiteral("CustomersScreen"),
                .prefix = QStringLiteral("u"),
                .title = QStringLiteral("Müştərilər"),
                .subtitle = QStringLiteral("Müştəri bazası")}},
        {can(PermissionKey::paymentsAccept) && on(ModuleKey::cashDesk),
            {.label = QStringLiteral("Kassa"),
                .icon = QStringLiteral("point_of_sale"),
                .selectedIcon = QStringLiteral("point_of_sale"),
                .page = QStringLiteral("CashScreen"),
                .prefix = QStringLiteral("cash"),
                .title = QStringLiteral("Kassa"),
                .subtitle = QStringLiteral("Növbə, nağd hərəkətlər və kassa hesabatı")}},
        {can(PermissionKey::paymentsAccept) && on(ModuleKey::deposits),
            {.label = QStringLiteral("Depozit"),
                .icon = QStringLiteral("savings"),
                .selectedIcon = QStringLiteral("savings"),
                .page = QStringLiteral("DepositsScreen"),
                .prefix = QStringLiteral("dep"),
                .title = QStringLiteral("Depozit"),
                .subtitle = QStringLiteral("Müştəri depozitləri — qəbul, qaytarma, jurnal")}},
        {can(PermissionKey::paymentsAccept) && on(ModuleKey::personalAccounts),
            {.label = QStringLiteral("Şəxsi hesab"),
                .icon = QStringLiteral("account_balance_wallet"),
                .selectedIcon = QStringLiteral("wallet"),
                .page = QStringLiteral("PersonalScreen"),
                .prefix = QStringLiteral("per"),
                .title = QStringLiteral("Şəxsi hesab"),
                .subtitle = QStringLiteral("Müştəri avans balansı — qəbul və qaytarma")}},
        {can(PermissionKey::contractsView),
            {.label = QStringLiteral("Xatırlatmalar"),
                .icon = QStringLiteral("notifications_none"),
                .selectedIcon = QStringLiteral("notifications_active"),
                .page = QStringLiteral("RemindersScreen"),
                .prefix = QStringLiteral("rem"),
                .title = QStringLiteral("Xatırlatmalar"),
                .subtitle = QStringLiteral("Ödəniş yaxınlaşan və gecikmiş müqavilələr")}},
        {true,
            {.label = QStringLiteral("Kalkulyator"),
                .icon = QStringLiteral("calculate"),
                .selectedIcon = QStringLiteral("calculate"),
                .page = QStringLiteral("CalculatorScreen"),
                .title = QStringLiteral("Kredit kalkulyatoru"),
                .subtitle = QStringLiteral("Sürətli kredit hesablaması")}},
        {can(PermissionKey::reportsView),
            {.label = QStringLiteral("Hesabatlar"),
                .icon = QStringLiteral("insert_chart_outlined"),
                .selectedIcon = QStringLiteral("bar_chart"),
                .page = QStringLiteral("ReportsHubScreen"),
                .prefix = QStringLiteral("rh"),
                .title = QStringLiteral("Hesabatlar"),
                .subtitle = QStringLiteral("Bütün maliyyə hesabatları")}},
        {owner || can(PermissionKey::expensesManage),
            {.label = QStringLiteral("Xərclər"),
                .icon = QStringLiteral("account_balance_wallet"),
                .selectedIcon = QStringLiteral("account_balance_wallet"),
                .page = QStringLiteral("ExpensesScreen"),
                .prefix = QStringLiteral("exp"),
                .title = QStringLiteral("Xərclər"),
                .subtitle = QStringLiteral("Əməliyyat xərcləri (mənfəət hesabatda)")}},
        {owner && on(ModuleKey::treasury),
            {.label = QStringLiteral("Maliyyə"),
                .icon = QStringLiteral("insights"),
                .selectedIcon = QStringLiteral("insights"),
                .page = QStringLiteral("TreasuryScreen"),
                .prefix = QStringLiteral("tr"),
                .title = QStringLiteral("Maliyyə paneli"),
                .subtitle = QStringLiteral("Kapital, pul axını, rentabellik və müştəri portfeli")}},
        {can(PermissionKey::contractsCreate),
            {.label = QStringLiteral("Zərgərlər"),
                .icon = QStringLiteral("diamond"),
                .selectedIcon = QStringLiteral("diamond"),
                .page = QStringLiteral("AppraisersScreen"),
                .prefix = QStringLiteral("app"),
                .title = QStringLiteral("Zərgərlər"),
                .subtitle = QStringLiteral("Qiymətləndiricilər siyahısı — müqavilə çapında görünür")}},
        {owner,
            {.label = QStringLiteral("Filiallar"),
                .icon = QStringLiteral("store_mall_directory"),
                .selectedIcon = QStringLiteral("store_mall_directory"),
                .page = QStringLiteral("BranchesScreen"),
                .title = QStringLiteral("Filiallar"),
                .subtitle = QStringLiteral("Filialları yarat və idarə et")}},
        {owner || can(PermissionKey::staffManage),
            {.label = QStringLiteral("İşçilər"),
                .icon = QStringLiteral("badge"),
                .selectedIcon = QStringLiteral("badge"),
                .page = QStringLiteral("StaffScreen"),
                .prefix = QStringLiteral("s"),
                .title = QStringLiteral("İşçilər"),
                .subtitle = owner ? QStringLiteral("İşçi hesabları") : QStringLiteral("Öz filialına heyət")}},
        {owner,
            {.label = QStringLiteral("Səlahiyyətlər"),
                .icon = QStringLiteral("shield"),
                .selectedIcon = QStringLiteral("shield"),
                .page = QStringLiteral("PermissionsScreen"),
                .title = QStringLiteral("Səlahiyyətlər"),
                .subtitle = QStringLiteral("Rol icazələrini idarə et")}},
        {owner || can(PermissionKey::auditView),
            {.label = QStringLiteral("Nəzarət"),
                .icon = QStringLiteral("fact_check"),
                .selectedIcon = QStringLiteral("fact_check"),
                .page = QStringLiteral("AuditScreen"),
                .title = QStringLiteral("Hərəkət jurnalı"),
                .subtitle = QStringLiteral("Bütün əməliyyatlara nəzarət (audit)")}},
        {owner || can(PermissionKey::settingsManage),
            {.label = QStringLiteral("Tənzimləmələr"),
                .icon = QStringLiteral("settings"),
                .selectedIcon = QStringLiteral("settings"),
                .page = QStringLiteral("SettingsScreen"),
                .title = QStringLiteral("Tənzimləmələr"),
                .subtitle = owner ? QStringLiteral("Şirkət parametrləri") : QStringLiteral("Filial parametrləri")}},
    };

    QList<NavEntry> e;
    for (const Row &row : rows)
        if (row.shown)
            e.append(row.entry);
    return e;
}

void HomeState::rebuild()
{
    // The model must be current first: the index search, the making of pages and the pending check
    // below all read it.
    m_model.update(entriesFor(), branchKeyOf(Session::branchId()));
    // The chosen entry stays chosen where the entries before it come or go.
    const QList<NavEntry> &now = m_model.entries();
    // If the chosen page has left, no row matches and m_index keeps its number; currentIndex()
    // then clamps it to the rows there are. With index 5 and four entries left, the current one is
    // 3.
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now[i].page == m_chosen)
            m_index = int(i);
    // The current page is made at once, without waiting for the first frame or for the pending
    // page.
    if (m_model.rowCount() > 0)
        m_model.make(currentIndex());
    // The page being made may have left with the entries: the next one follows.
    bool pendingPresent = false;
    for (const NavEntry &e : m_model.entries())
        pendingPresent = pendingPresent || e.page == m_pending;
    // Also reached when nothing was pending, so an entry added later, once all the others were
    // made, starts the chain again. While the pending page is still listed, its pageReady()
    // carries the chain on.
    if (m_pagesFollow && !pendingPresent)
        makeNextPage();
    Q_EMIT changed();
}

void HomeState::makePagesAfterFirstFrame()
{
    // The parent must already be set, since the search for an item starts there. Without an item
    // around it, nothing is watched and the other pages are not started from here.
    if (QQuickItem *view = enclosingItem(parent()))
        m_firstFrame->setItem(view);
}

void HomeState::firstFrameShown()
{
    // The first call wins: a repeated signal neither restarts the chain nor checks for an update
    // again.
    if (m_pagesFollow)
        return;
    m_pagesFollow = true;
    makeNextPage();
    fireAndForget(automaticCheckForUpdate(this));
}

void HomeState::pageReady(int position)
{
    if (position < 0 || position >= m_model.rowCount() || m_pending.isEmpty())
        return;
    // A page the user opened out of turn may report too. Only the pending one moves the chain,
    // which keeps background pages to one at a time.
    if (m_model.entries().at(position).page != m_pending)
        return;
    m_pending.clear();
    makeNextPage();
}

void HomeState::makeNextPage()
{
    if (!m_pagesFollow)
        return;
    const int row = m_model.firstUnmade();
    if (row < 0) {
        m_pending.clear();
        return;
    }
    // m_pending is set before make(), because make() signals the change and a page that reports
    // ready during that signal must already be the pending one.
    m_pending = m_model.entries().at(row).page;
    m_model.make(row);
}

int HomeState::currentIndex() const
{
    const int n = m_model.rowCount();
    // The stored index may be negative or past the end; it is clamped on reading. With no rows the
    // upper bound becomes 0 instead of -1, as std::clamp needs bounds in order.
    return std::clamp(m_index, 0, std::max(0, n - 1));
}

QString HomeState::title() const
{
    const auto &e = m_model.entries();
    return e.isEmpty() ? QString() : e.at(currentIndex()).title;
}

QString HomeState::subtitle() const
{
    const auto &e = m_model.entries();
    return e.isEmpty() ? QString() : e.at(currentIndex()).subtitle;
}

QString HomeState::userName() const { return Session::user() ? Json::text(*Session::user(), "name") : QString(); }

QString HomeState::initial() const { return avatarInitial(userName()); }

bool HomeState::branchSelectorShown() const { return Permissions::allBranches() && !m_branches.empty(); }

QString HomeState::branchLabel() const
{
    const auto id = Session::branchId();
    if (id)
        for (const auto &b : m_branches)
            if (BranchChoice::offered(b) && Json::integer(b, "id") == id)
                return Json::text(b, "name");
    return QStringLiteral("Bütün filiallar");
}

QList<BranchMenuEntry> HomeState::branchMenu() const
{
    const auto chosen = Session::branchId();
    QList<BranchMenuEntry> menu;
    // No id becomes an empty QVariant, which chooseBranch() reads as every branch. Chosen compares
    // two optionals, so the first entry is chosen exactly when the session holds no branch.
    const auto entry = [&](const std::optional<qint64> &id, const QString &emoji, const QString &name) {
        menu.append(BranchMenuEntry {id ? QVariant(*id) : QVariant(), emoji + QLatin1Char(' ') + name, name, id == chosen});
    };
    entry(std::nullopt, QStringLiteral("🏢"), QStringLiteral("Bütün filiallar"));
    for (const auto &b : m_branches) {
        if (!BranchChoice::offered(b))
            continue;
        // A record without an integer id is skipped: entered without an id, it would act as a
        // second choice of every branch.
        if (const auto id = Json::integer(b, "id"))
            entry(id, QStringLiteral("🏬"), Json::text(b, "name"));
    }
    return menu;
}

int HomeState::branchMenuIndex() const
{
    const QList<BranchMenuEntry> menu = branchMenu();
    for (qsizetype i = 0; i < menu.size(); ++i)
        if (menu.at(i).chosen)
            return int(i);
    return 0; // a branch no longer listed: every branch, first
}

bool HomeState::canCreateContract() const { return Permissions::can(PermissionKey::contractsCreate); }

void HomeState::start() { fireAndForget(loadBranches()); }

void HomeState::select(int position)
{
    // The entry at that position as the user sees it now: the rebuild may
    // move it, and it is the one that opens.
    const QList<NavEntry> &shown = m_model.entries();
    // Out of range, m_chosen becomes empty, no entry matches it in rebuild(), and currentIndex()
    // clamps the number.
    m_chosen = position >= 0 && position < shown.size() ? shown[position].page : QString();
    m_index = position;
    rebuild();
    fireAndForget(loadBranches());
}

void HomeState::nav(int position)
{
    if (position >= 0 && position < m_model.rowCount())
        select(position);
}

void HomeState::navByLabel(const QString &label)
{
    const auto &e = m_model.entries();
    for (qsizetype i = 0; i < e.size(); ++i) {
        // The first match wins, and a label not in the list changes nothing. The branch list is
        // not loaded again here, unlike in select().
        if (e[i].label == label) {
            m_chosen = e[i].page;
            m_index = int(i);
            rebuild();
            return;
        }
    }
}

void HomeState::chooseBranch(const QVariant &id)
{
    std::optional<qint64> next;
    if (id.isValid() && !id.isNull())
        next = id.toLongLong();
    // Choosing the same branch again ends here, so the pages are not told of a change that did not
    // happen.
    if (next == Session::branchId())
        return;
    // The session moves first, because rebuild() takes the branch key from it; with the new key
    // the entries that have a prefix change identity.
    Session::setBranchId(next);
    rebuild();
}

QCoro::Task<> HomeState::loadBranches()
{
    // Users tied to their branch get no list, so m_branches stays as it is and the selector stays
    // hidden.
    if (!Permissions::allBranches())
        co_return;
    Alive alive(this);
    const Payload answer = co_await Api::get(QStringLiteral("/branches"));
    if (!alive)
        co_return;
    const json::value *data = answer.data();
    if (!data)
        m_branches.clear();
    else if (data->is_array())
        m_branches = data->get_array();
    else
        co_return; // not a list: the previous list stays
    // The chosen branch is no longer among the choices (it was paused): the
    // selector and every page move to every branch together, rather than the
    // selector naming "Bütün filiallar" while the pages read the gone branch.
    if (Session::branchId() && !isChoice(*Session::branchId())) {
        // A branch is set and the new choice is none, so chooseBranch() does not stop at its
        // equality test and runs rebuild() itself; hence the return.
        chooseBranch(QVariant());
        co_return;
    }
    rebuild();
}

bool HomeState::isChoice(qint64 id) const
{
    for (const auto &b : m_branches)
        if (BranchChoice::offered(b) && Json::integer(b, "id") == id)
            return true;
    return false;
}

void HomeState::logout() { fireAndForget(logoutTask()); }

QCoro::Task<> HomeState::logoutTask()
{
    Alive alive(this);
    co_await Api::logout();
    if (alive)
        Q_EMIT loggedOut();
}

void HomeState::syncNow() { fireAndForget(SyncBannerState::syncAndRenew()); }

bool HomeState::handleKey(int key, int modifiers)
{
    // Only these four modifiers are compared. The keypad flag is masked off, so Ctrl+3 on the
    // number pad works like Ctrl+3 on the main row.
    const auto mods = Qt::KeyboardModifiers(modifiers)
        & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        nav(0);
        Q_EMIT pageFocusWanted();
        return true;
    }
    if (mods != Qt::ControlModifier)
        return false;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Ctrl+1 gives position 0 and Ctrl+9 position 8. A digit with no entry behind it does
        // nothing, but the key still counts as handled.
        const int position = key - Qt::Key_1;
        if (position < m_model.rowCount()) {
            nav(position);
            Q_EMIT pageFocusWanted();
        }
        return true;
    }
    if (key == Qt::Key_N) {
        // Without the permission the key still counts as handled; the request just is not
        // signalled.
        if (canCreateContract())
            Q_EMIT newContractRequested();
        return true;
    }
    return false;
}
