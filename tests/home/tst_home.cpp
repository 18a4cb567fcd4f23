/*
 * Drives the state objects behind the home frame and the sync banner without loading any QML. A
 * saved user, the module switches and scripted server replies go in; entries, titles, the chosen
 * branch, the pages to be made and the banner texts come out and are compared. Session,
 * Permissions and Offline are shared by the whole process, so the fixture is reset before each
 * test and the user is saved before a state object is built. A switched module reaches the entries
 * at once, while changed rights of the user are seen only at the next selection.
 */
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "home_state.h"
#include "sync_banner_state.h"
#include "test_env.h"
#include "session.h"
#include "permissions.h"
#include "waits.h"

namespace {
// Labels in the order shown, so that one comparison covers both which entries exist and where they
// stand.
QStringList labels(const NavEntryModel *m)
{
    QStringList out;
    for (const auto &e : m->entries())
        out << e.label;
    return out;
}
// Row numbers, in rising order, of the entries whose page has been asked for. The result does not
// tell in which order that happened.
QList<int> madeRows(const NavEntryModel *m)
{
    QList<int> out;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->made(i))
            out << i;
    return out;
}
// One identity per row. The tests compare two such lists: an equal identity means the page is
// kept, a different one that it is made anew.
QStringList identities(const NavEntryModel *m)
{
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->identity(i);
    return out;
}
} // namespace

class HomeTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Qt Test calls this before every test function and also before every data row. Loading the
    // modules again undoes switches made earlier: one row of entriesByRoleAndModules turns "kassa"
    // off, and the cashier row after it expects "Kassa" to be back.
    void init()
    {
        fx.reset();
        Permissions::loadModules();
    }
    void entriesByRoleAndModules_data();
    void entriesByRoleAndModules();
    void titlesAndGreeting_data();
    void titlesAndGreeting();
    void navigation();
    void entriesFollowTheModulesAtOnce();
    void branchesAndPageIdentity();
    void pausedBranchLeavesTheChoiceEverywhere();
    void everyEntryNamesAScreen();
    void pagesMadeOneAfterAnother();
    void signOut();
    void syncBanner_data();
    void syncBanner();
    void pillFollowsTheServer();
};

void HomeTest::entriesByRoleAndModules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("moduleOff");
    QTest::addColumn<QStringList>("expected");
    const QStringList all {"Panel", "Müqavilələr", "Müştərilər", "Kassa", "Depozit", "Şəxsi hesab", "Xatırlatmalar",
        "Kalkulyator", "Hesabatlar", "Xərclər", "Maliyyə", "Zərgərlər", "Filiallar", "İşçilər", "Səlahiyyətlər",
        "Nəzarət", "Tənzimləmələr"};
    // The expected lists are cut from the full one, which keeps its order. Three of the 17 entries
    // are for the owner alone, so another user can see at most 14.
    QStringList noOwner = all;
    noOwner.removeAll("Maliyyə");
    noOwner.removeAll("Filiallar");
    noOwner.removeAll("Səlahiyyətlər");
    QStringList ownerNoTreasury = all;
    ownerNoTreasury.removeAll("Maliyyə");
    QStringList noKassa = noOwner;
    noKassa.removeAll("Kassa");
    QTest::newRow("owner") << R"({"name":"Elvin","abilities":{"is_owner":true,"all_branches":true}})"
                           << "" << all;
    QTest::newRow("owner, finance panel off") << R"({"abilities":{"is_owner":true}})"
                                              << "treasury" << ownerNoTreasury;
    // A user without a permissions map is not limited by it and gets everything but the owner's
    // entries. Once a map exists, as in the rows below, a right it does not name counts as
    // refused.
    QTest::newRow("no permissions map") << R"({"name":"X","abilities":{"is_owner":false}})"
                                        << "" << noOwner;
    QTest::newRow("no permissions map, cash desk off") << R"({"name":"X"})"
                                                       << "kassa" << noKassa;
    QTest::newRow("only contracts.view") << R"({"permissions":{"contracts.view":true}})"
                                         << "" << QStringList {"Panel", "Müqavilələr", "Xatırlatmalar", "Kalkulyator"};
    QTest::newRow("cashier")
        << R"({"permissions":{"contracts.view":true,"contracts.create":true,"customers.view":true,"payments.accept":true}})"
        << "deposit"
        << QStringList {"Panel", "Müqavilələr", "Müştərilər", "Kassa", "Şəxsi hesab", "Xatırlatmalar", "Kalkulyator",
               "Zərgərlər"};
}

void HomeTest::entriesByRoleAndModules()
{
    QFETCH(QString, user);
    QFETCH(QString, moduleOff);
    QFETCH(QStringList, expected);
    Session::saveUser(Json::parse(user).as_object());
    // A row that names no module leaves them all on. The switch is made before HomeState is built,
    // so this covers the first building of the entries and not a later change.
    if (!moduleOff.isEmpty())
        Permissions::setModule(moduleOff, false);
    HomeState home;
    QCOMPARE(labels(home.entries()), expected);
}

void HomeTest::titlesAndGreeting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("initial");
    // The greeting takes the name up to the first blank, so "Elvin Məmmədov" gives "Elvin".
    QTest::newRow("two words") << "Elvin Məmmədov"
                               << "Salam, Elvin!"
                               << "E";
    // Nothing stands before the first blank, so the greeting has no name. The "?" of this row is
    // not compared: titlesAndGreeting expects the blank itself as the initial.
    QTest::newRow("leading blank") << " Elvin"
                                   << "Salam, !"
                                   << "?";
    QTest::newRow("empty") << ""
                           << "Salam, !"
                           << "?";
    // Capitals follow Azerbaijani rules, where "i" becomes the dotted "İ"; the general Unicode
    // rule would give "I".
    QTest::newRow("small letter, Azerbaijani capital") << "ilqar"
                                                       << "Salam, ilqar!"
                                                       << "İ";
    // The mark is a character of its own after the "e". Taking just the first one would drop the
    // accent from the initial.
    QTest::newRow("combining mark stays with its letter")
        << QString::fromUtf8("e\xCC\x81lnur") << QString::fromUtf8("Salam, e\xCC\x81lnur!")
        << QString::fromUtf8("E\xCC\x81");
}

void HomeTest::titlesAndGreeting()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, initial);
    json::object u {{"permissions", json::object {{"settings.manage", true}}}};
    // For the empty row the member is left out altogether, so that row covers a user who has no
    // name.
    if (!name.isEmpty())
        u["name"] = name.toStdString();
    Session::saveUser(u);
    HomeState home;
    QCOMPARE(home.title(), title);
    QCOMPARE(home.subtitle(), QStringLiteral("Bu gün rorozuv fəaliyyətinə baxaq"));
    if (name.startsWith(QLatin1Char(' ')))
        QCOMPARE(home.initial(), QStringLiteral(" ")); // the first character is the blank
    else
        QCOMPARE(home.initial(), initial);
}

void HomeTest::navigation()
{
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true,"settings.manage":true}})").as_object());
    HomeState home;
    QCOMPARE(labels(home.entries()),
        (QStringList {"Panel", "Müqavilələr", "Xatırlatmalar", "Kalkulyator", "Tənzimləmələr"}));
    // Positions count from 0, so 2 is the third entry.
    home.nav(2);
    QCOMPARE(home.title(), QStringLiteral("Xatırlatmalar"));
    home.nav(7); // no such entry
    QCOMPARE(home.currentIndex(), 2);
    home.navByLabel(QStringLiteral("Nəzarət")); // the user has no such entry
    QCOMPARE(home.currentIndex(), 2);
    home.navByLabel(QStringLiteral("Tənzimləmələr"));
    QCOMPARE(home.title(), QStringLiteral("Tənzimləmələr"));
    QCOMPARE(home.subtitle(), QStringLiteral("Filial parametrləri"));
    QVERIFY(
        fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).isEmpty()); // not all branches

    // Fewer entries than the chosen position: the last one shows until another is chosen.
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true}})").as_object());
    // The list is rebuilt from the saved user during the selection. It shrinks from five entries
    // to four, so position 4 is brought down to 3, the calculator. Its title is longer than its
    // label in the menu, so the two cannot be compared with each other.
    home.select(4);
    QCOMPARE(home.currentIndex(), 3);
    QCOMPARE(home.title(), QStringLiteral("Kredit kalkulyatoru"));
}

void HomeTest::entriesFollowTheModulesAtOnce()
{
    // The owner on "Tənzimləmələr" switches the cash desk off: the entry
    // leaves at once, one row only, and the chosen entry stays chosen.
    Session::saveUser(Json::parse(R"({"name":"Elvin","abilities":{"is_owner":true}})").as_object());
    HomeState home;
    home.navByLabel(QStringLiteral("Tənzimləmələr"));
    // The three spies tell a change of single rows from a rebuild. After a model reset a view
    // throws away its delegates, and with them the pages the user has open.
    QSignalSpy resets(home.entries(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(home.entries(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(home.entries(), &QAbstractItemModel::rowsInserted);
    Permissions::setModule(QStringLiteral("kassa"), false);
    QVERIFY(!labels(home.entries()).contains(QStringLiteral("Kassa")));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(home.title(), QStringLiteral("Tənzimləmələr"));
    // The choice follows the entry and not the number: with "Kassa" gone from position 3, the last
    // entry moves from 16 to 15 and currentIndex has to move with it.
    QCOMPARE(home.currentIndex(), int(labels(home.entries()).indexOf(QStringLiteral("Tənzimləmələr"))));
    Permissions::setModule(QStringLiteral("kassa"), true);
    QCOMPARE(inserted.count(), 1);
    // The entry returns to its fixed place and is not added at the end.
    QCOMPARE(labels(home.entries()).indexOf(QStringLiteral("Kassa")), 3);
    QCOMPARE(home.title(), QStringLiteral("Tənzimləmələr"));

    // A selection opens the entry at the place the user picked, though the
    // entries change under it (here the user's rights, seen at the rebuild).
    const int personal = int(labels(home.entries()).indexOf(QStringLiteral("Şəxsi hesab")));
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true,"payments.accept":true}})").as_object());
    // The position, 5 in the owner's list, is read against the entries as they stood before the
    // rebuild. Reading it against the new, shorter list would open another entry or none.
    home.select(personal);
    QCOMPARE(home.title(), QStringLiteral("Şəxsi hesab"));
    QCOMPARE(labels(home.entries()).at(home.currentIndex()), QStringLiteral("Şəxsi hesab"));
}

void HomeTest::branchesAndPageIdentity()
{
    fx.signIn(ApiFixture::user(true, true));
    // The paused branch 3 stands between the two active ones, so that leaving it out also shows
    // that menu positions and branch ids are separate things.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200,
        json::parse(R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":3,"name":"Köhnə","is_active":false},)"
                    R"({"id":2,"name":"Gəncə","is_active":true}]})"));
    HomeState home;
    // The right to all branches is not enough; the selector waits until the list has been read.
    QVERIFY(!home.branchSelectorShown());
    await(home.loadBranches());
    QVERIFY(home.branchSelectorShown());
    QCOMPARE(home.branchLabel(), QStringLiteral("Bütün filiallar"));
    QStringList menu;
    for (const BranchMenuEntry &e : home.branchMenu())
        menu << e.label;
    QCOMPARE(menu, (QStringList {"🏢 Bütün filiallar", "🏬 Mərkəz", "🏬 Gəncə"}));
    // Every branch has no id (chooseBranch reads it as every branch); a
    // branch its integer id.
    QVERIFY(!home.branchMenu().value(0).id.isValid());
    QCOMPARE(home.branchMenu().value(2).id, QVariant(qint64(2)));

    const QStringList before = identities(home.entries());
    // The spies start after the load, so they see only what choosing a branch causes.
    QSignalSpy rows(home.entries(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(home.entries(), &QAbstractItemModel::modelReset);
    home.chooseBranch(2);
    QCOMPARE(Session::branchId(), std::optional<qint64>(2));
    QCOMPARE(home.branchLabel(), QStringLiteral("Gəncə"));
    // The menu reads its entries without their emoji, and marks the one chosen.
    QStringList names, chosen;
    for (const BranchMenuEntry &e : home.branchMenu()) {
        names << e.name;
        if (e.chosen)
            chosen << names.last();
    }
    QCOMPARE(names, (QStringList {"Bütün filiallar", "Mərkəz", "Gəncə"}));
    QCOMPARE(chosen, QStringList {"Gəncə"});
    QCOMPARE(home.branchMenuIndex(), 2);
    const QStringList after = identities(home.entries());
    QCOMPARE(resets.count(), 0); // the pages stay; only the prefixed ones are made anew
    // Checks both directions: the five pages listed must keep their identity and every other page
    // must get a new one. A page wrongly left unchanged would go on showing the data of the former
    // branch.
    for (int i = 0; i < after.size(); ++i) {
        const QString page = home.entries()->entries()[i].page;
        const bool kept
            = QStringList {"CalculatorScreen", "BranchesScreen", "PermissionsScreen", "AuditScreen", "SettingsScreen"}
                  .contains(page);
        QVERIFY2((before[i] == after[i]) == kept, qPrintable(page));
    }
    // One notice per page whose identity changed; the five kept pages cause none.
    QCOMPARE(rows.count(), 12);
    home.chooseBranch(2); // the same again changes nothing
    QCOMPARE(rows.count(), 12);
    // An invalid value clears the branch in the session. The identities return to exactly their
    // former values, so they depend on the choice alone and not on how often it changed.
    home.chooseBranch(QVariant()); // every branch
    QVERIFY(!Session::branchId());
    QCOMPARE(identities(home.entries()), before);
    // The branch list is read again on a selection, not on a change of branch.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).size(), 1);
    home.select(1);
    // The selection starts the request without waiting for it, hence the polling.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).size(), 2);

    // A failed load keeps the list.
    fx.server.stop();
    // The database is closed as well, so that the load cannot be served from there while the
    // server is down.
    await(Db::close());
    // Both outcomes are absorbed, since an exception leaving await would end the test before the
    // check that matters.
    await(home.loadBranches().then([] {}, [](const std::exception &) {}));
    QVERIFY(home.branchSelectorShown());
}

void HomeTest::pausedBranchLeavesTheChoiceEverywhere()
{
    // Gəncə chosen, then paused on "Filiallar": the selector reads the list
    // again at once, and the frame moves to every branch: the label, the
    // branch every request carries and the pages tied to it together.
    fx.signIn(ApiFixture::user(true, true));
    const QString branches = QStringLiteral("/api/v1/branches");
    fx.server.reply(QStringLiteral("GET"), branches, 200,
        json::parse(R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"Gəncə","is_active":true}]})"));
    HomeState home;
    await(home.loadBranches());
    // Taken before a branch is chosen, as the state the frame must return to in full.
    const QStringList everyBranch = identities(home.entries());
    home.chooseBranch(2);
    QCOMPARE(home.branchLabel(), QStringLiteral("Gəncə"));
    QVERIFY(identities(home.entries()) != everyBranch);

    // Replaces the earlier reply for the same path. It has to be in place before the PUT, because
    // that write makes the selector read the list again.
    fx.server.reply(QStringLiteral("GET"), branches, 200,
        json::parse(R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"Gəncə","is_active":false}]})"));
    fx.server.reply(QStringLiteral("PUT"), branches + QStringLiteral("/2"), 200, json::parse(R"({"data":{"id":2}})"));
    await(Api::put(QStringLiteral("/branches/2"), json::object {{"is_active", false}}));
    // The first request came from loadBranches and the second follows from the write alone; the
    // test calls nothing on home in between.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), branches).size(), 2);
    // Polled separately, because the server records a request before its answer has been worked
    // through.
    QTRY_VERIFY(!Session::branchId());
    QCOMPARE(home.branchLabel(), QStringLiteral("Bütün filiallar"));
    QCOMPARE(identities(home.entries()), everyBranch);
    QStringList menu;
    for (const BranchMenuEntry &e : home.branchMenu())
        menu << e.label;
    QCOMPARE(menu, (QStringList {"🏢 Bütün filiallar", "🏬 Mərkəz"}));

    // A branch still offered stays chosen when the list is read again.
    home.chooseBranch(1);
    // The branch is cleared only when the new list no longer offers it. Clearing it on every load
    // would throw the user back to all branches.
    await(home.loadBranches());
    QCOMPARE(Session::branchId(), std::optional<qint64>(1));
    QCOMPARE(home.branchLabel(), QStringLiteral("Mərkəz"));
}

void HomeTest::everyEntryNamesAScreen()
{
    Session::saveUser(Json::parse(R"({"abilities":{"is_owner":true}})").as_object());
    const QList<NavEntry> entries = HomeState::entriesFor();
    QCOMPARE(entries.size(), 17);
    for (const NavEntry &e : entries) {
        // The page name alone does not give the folder. The ContractsScreen check below shows one
        // nested two levels under screens.
        const QUrl url = HomeState::pageSource(e.page);
        QVERIFY2(url.scheme() == QLatin1String("qrc"), qPrintable(e.page));
        QCOMPARE(url.fileName(), e.page + QStringLiteral(".qml"));
        // QFile knows resources by a colon and a path, so "qrc:/qt/qml/…" is looked up as
        // ":/qt/qml/…". This catches a page that is named but not built into the program.
        QVERIFY2(QFile::exists(QLatin1Char(':') + url.path()), qPrintable(url.toString()));
    }
    QVERIFY(HomeState::pageSource(QStringLiteral("NoSuchScreen")).isEmpty());
    HomeState home;
    QCOMPARE(home.entries()->data(home.entries()->index(1), NavEntryModel::PageUrlRole).toUrl(),
        QUrl(QStringLiteral("qrc:/qt/qml/Varnel/screens/contracts/list/ContractsScreen.qml")));
}

void HomeTest::pagesMadeOneAfterAnother()
{
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true,"settings.manage":true}})").as_object());
    HomeState home;
    const NavEntryModel *m = home.entries(); // Panel, Müqavilələr, Xatırlatmalar, Kalkulyator, Tənzimləmələr
    QSignalSpy rows(m, &QAbstractItemModel::dataChanged);
    // Before the first frame only the chosen page, and one the user chooses.
    QCOMPARE(madeRows(m), QList<int> {0});
    home.nav(3);
    QCOMPARE(madeRows(m), (QList<int> {0, 3}));
    home.pageReady(3);
    // A finished page does not start the next one yet; that waits for the first frame, so that the
    // other pages cannot delay it.
    QCOMPARE(madeRows(m), (QList<int> {0, 3}));

    home.firstFrameShown();
    // Work starts at the first row not yet asked for. That is row 1, though row 3 was made earlier
    // by choice.
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 3}));
    home.firstFrameShown(); // once only
    home.pageReady(0);      // not the one being made
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 3}));
    home.pageReady(1);
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 2, 3}));
    // Chosen while being made: it stays the next one waited for.
    home.navByLabel(QStringLiteral("Xatırlatmalar"));
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 2, 3}));
    home.pageReady(2); // the made one is skipped
    // Row 2 is done and row 3 exists already, so row 4 comes next. Had choosing row 2 above made
    // the state stop waiting for it, its pageReady would be ignored and row 4 would never be made.
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 2, 3, 4}));
    home.pageReady(4);
    // With nothing left to make, a repeated report must do no harm.
    home.pageReady(4);
    QCOMPARE(madeRows(m), (QList<int> {0, 1, 2, 3, 4}));
    int madeChanges = 0;
    // The model may send dataChanged for other roles too. The third argument of the signal lists
    // the roles, and only notices that name MadeRole are counted.
    for (const auto &args : rows)
        madeChanges += args.at(2).value<QList<int>>().contains(NavEntryModel::MadeRole);
    // Rows 1 to 4, once each; row 0 was made before the spy existed.
    QCOMPARE(madeChanges, 4); // one notice per page

    // The page waited for leaves with the entries: the next one follows at once.
    Session::saveUser(
        Json::parse(R"({"permissions":{"contracts.view":true,"settings.manage":true,"audit.view":true}})").as_object());
    HomeState other;
    other.firstFrameShown();
    // Reports rows 1 to 3 as ready, which leaves row 4, "Nəzarət", asked for and not yet finished.
    for (int row = 1; row < 4; ++row)
        other.pageReady(row);
    QCOMPARE(labels(other.entries()).at(4), QStringLiteral("Nəzarət"));
    QCOMPARE(madeRows(other.entries()), (QList<int> {0, 1, 2, 3, 4}));
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true,"settings.manage":true}})").as_object());
    // The selection rebuilds the entries without "Nəzarət", so "Tənzimləmələr" moves from row 5 to
    // row 4. No pageReady will come for the page that left; waiting for it would hold up the rest
    // for good.
    other.select(0);
    QCOMPARE(labels(other.entries()).at(4), QStringLiteral("Tənzimləmələr"));
    QCOMPARE(madeRows(other.entries()), (QList<int> {0, 1, 2, 3, 4}));
}

void HomeTest::signOut()
{
    fx.signIn(ApiFixture::user());
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/logout"), 200, json::object {});
    HomeState home;
    QSignalSpy out(&home, &HomeState::loggedOut);
    home.logout();
    // logout returns before the server has answered, so the signal is awaited. The token has to be
    // gone by the time it is seen.
    QTRY_COMPARE(out.count(), 1);
    QVERIFY(!Session::token());
}

// The rows cross reachability with an empty and a filled queue. The pill depends on reachability
// alone, the banner text on both. The badge and the offer to sync need no columns, as the test
// works them out from the two inputs.
void HomeTest::syncBanner_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pill");
    QTest::newRow("reachable, nothing queued") << true << 0 << ""
                                               << "Aktiv";
    QTest::newRow("reachable, 2 queued") << true << 2 << "2 əməliyyat sinxron olunur…"
                                         << "Aktiv";
    QTest::newRow("unreachable, nothing queued") << false << 0 << "Oflayn rejim — internet yoxdur"
                                                 << "Deaktiv";
    QTest::newRow("unreachable, 3 queued")
        << false << 3 << "Oflayn rejim · 3 əməliyyat gözləyir (internet gələndə sinxron olunacaq)"
        << "Deaktiv";
}

void HomeTest::syncBanner()
{
    QFETCH(bool, reachable);
    QFETCH(int, queued);
    QFETCH(QString, text);
    QFETCH(QString, pill);
    fx.signIn(ApiFixture::user()); // the banner counts the signed-in user's changes
    SyncBannerState shell;
    QSignalSpy changes(&shell, &SyncBannerState::changed);
    // Each change is awaited before the next, so the signals are all in when they are counted.
    // Reachability is set last, on a queue that is already complete.
    for (int i = 0; i < queued; ++i)
        await(Offline::enqueue(QueuedChange::fromMap(
            json::object {{"method", "DELETE"}, {"path", "/contracts/1"}, {"body", nullptr}, {"tmp", nullptr}})));
    Offline::mark(reachable);
    QCOMPARE(shell.bannerShown(), !text.isEmpty());
    QCOMPARE(shell.bannerText(), text);
    // With the server unreachable the banner shows but offers no sync, since a press could not
    // send anything.
    QCOMPARE(shell.bannerOffersSync(), reachable && queued > 0);
    QCOMPARE(shell.pillText(), pill);
    QCOMPARE(shell.badgeText(), queued ? QString::number(queued) : QString());
    // One signal per queued change, and one more only if reachability really changed. Three queued
    // and unreachable gives 4; two queued and reachable gives 2, as marking the server reachable
    // again is no change.
    QCOMPARE(changes.count(), queued + (reachable ? 0 : 1));
}

// Signed in, nothing queued, the server gone and back: the pill reads
// "Aktiv" again and the banner goes without a press; the sync button tries
// the server at once.
void HomeTest::pillFollowsTheServer()
{
    using namespace std::chrono_literals;
    fx.signIn(ApiFixture::user());
    // The hook is what a retry runs, so it is set before the server goes away.
    Offline::setSyncHook([] { return Api::sync(); });
    // Short waits let several tries fit into the 3 seconds allowed below.
    Offline::setRetryIntervalsForTesting(50ms, 200ms);
    SyncBannerState shell;
    fx.server.stop();
    Offline::mark(false);
    QCOMPARE(shell.pillText(), QStringLiteral("Deaktiv"));
    QCOMPARE(shell.bannerText(), QStringLiteral("Oflayn rejim — internet yoxdur"));
    // A try has met the server gone (the wait before the next one doubled).
    QTRY_VERIFY(Offline::retryInterval() > 50ms);
    fx.server.restart();
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/me"), 200, json::object {{"data", ApiFixture::user()}});
    QTRY_COMPARE_WITH_TIMEOUT(shell.pillText(), QStringLiteral("Aktiv"), 3000);
    QVERIFY(!shell.bannerShown());

    // The next try is far off: the button does not wait for it.
    Offline::setRetryIntervalsForTesting(1h, 1h);
    // Marked after the intervals are set, so the wait that begins here is the hour and not the
    // earlier 50 ms. A retry by timer therefore cannot be what turns the pill.
    Offline::mark(false);
    QCOMPARE(shell.pillText(), QStringLiteral("Deaktiv"));
    shell.sync();
    // However loaded the machine, far sooner than the hour to the next try.
    QTRY_COMPARE_WITH_TIMEOUT(shell.pillText(), QStringLiteral("Aktiv"), Waits::limitMs);
}

VARNEL_TEST_MAIN(HomeTest)
#include "tst_home.moc"
