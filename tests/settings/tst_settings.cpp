// The settings screen: what a load of a scope shows, the body of a save in
// both scopes, the save refused after a failed load, the switches kept on
// this computer, the gold prices, the API keys at rest, and the screen
// against the fake server.
#include <QFile>
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "preference_store.h"
#include "qml_harness.h"
#include "settings_state.h"
#include "search_prefs.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "permissions.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// The answer is registered under the full path with its prefix, while the offline queue writes the
// same call as "/settings", so the two spellings can't be exchanged between the checks.
const QString settingsPath = QStringLiteral("/api/v1/settings");
const QString goldPath = QStringLiteral("/api/v1/gold-prices");

// The flags as a row of 1 and 0, in the order in which they are sent.
QString flagRow(const SettingsState &s)
{
    // branchAnswer gives 1011010: callmebot_enabled on, notify_new_contract off, notify_payment
    // and notify_new_customer on, notify_daily_report off, notify_overdue on, notify_due_soon off.
    // The row follows flagTable, so a flag added or moved there changes the expected rows of
    // load_data and of the scope test too.
    QString out;
    for (const auto &f : SettingsState::flagTable())
        out += s.flag(QLatin1String(f.key)) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Joins the ids in the order of the list, without sorting, so a comparison with "3,1" also checks
// that the order of the answer was kept. An empty list gives an empty text.
QString idsOf(const QList<qint64> &ids)
{
    QStringList out;
    for (const qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// Runs the event loop until the load has ended. That says nothing about its outcome: a failed load
// ends too, so a test that cares checks loadFailed() afterwards.
void waitLoaded(SettingsState &s) { QTRY_VERIFY(!s.loading()); }

// SQLite in WAL mode keeps freshly committed pages in the "-wal" file until a checkpoint moves
// them. A search of the main file alone could miss a key that was just written, so both are read.
// A file that can't be opened adds nothing, which is why the caller first checks that the result
// isn't empty.
QByteArray rawDatabaseBytes()
{
    QByteArray all;
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile f(Db::filePath() + suffix);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// Holds all seven flags as text, a rate as text next to one as a number (0.5, which the screen
// shows and sends back as "0.5"), and a second API key whose phone is empty. It has no
// callmebot_branches, which reads as all branches notifying.
const char *branchAnswer = R"({"branches":[{"id":1,"name":"Mərkəz filialı"},{"id":2,"name":"Gəncə filialı"}],
  "branch_id":1,"data":{"rorozuv_name":"Mərkəz","rorozuv_voen":"1403958271","rorozuv_phone":"+994 12 555 10 01",
  "rorozuv_address":"Bakı","annual_rate":"36","daily_penalty_rate":0.5,"callmebot_phone_1":"+994501112233",
  "callmebot_apikey_1":"KEY-ONE-771","callmebot_phone_2":"","callmebot_apikey_2":"KEY-TWO-772",
  "callmebot_enabled":"1","notify_new_contract":"0","notify_payment":"1","notify_new_customer":"1",
  "notify_daily_report":"0","notify_overdue":"1","notify_due_soon":"0"}})";

// The list " 3, x,0 ,1,3" reads as 3,1: blanks are trimmed, x is no number, 0 is no branch to
// notify, and the second 3 is a duplicate. No flag is present, so they take their start values,
// 0111111. The branch with id 0 is listed to show that it isn't offered a second time beside the
// general entry.
const char *generalAnswer = R"({"branches":[{"id":0,"name":"Ümumi"},{"id":1,"name":"Mərkəz filialı"},
  {"id":2,"name":"Gəncə filialı"},{"id":3,"name":"Sumqayıt filialı"}],"branch_id":0,
  "data":{"rorozuv_name":"Baş ofis","annual_rate":"30","callmebot_phone_1":"+994559998877",
  "callmebot_apikey_1":"OWNER-KEY","callmebot_branches":" 3, x,0 ,1,3"}})";

} // namespace

// SettingsState starts its load when it is built, so each test signs in, picks the branch and sets
// up the server's answers first and builds the state last. The fixture is shared by the tests and
// is brought back to its start by init().
class SettingsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Answers /settings by the asked scope: none, or the scope's number.
    void serveScopes(QHash<QString, QByteArray> answers)
    {
        // The handler runs long after this function has returned, so it holds its own copy of the
        // answers. A scope that isn't in the map, or whose answer is empty, gets a 500; that is
        // how a test asks for a failed load.
        fx.server.handle(QStringLiteral("GET"), settingsPath, [answers](const RecordedRequest &req) {
            const QString scope = req.queryValue(QStringLiteral("branch_id"));
            const QByteArray answer = answers.value(scope.isEmpty() ? QStringLiteral("none") : scope);
            if (answer.isEmpty())
                return Reply::json(500, json::object {{"message", "Server xətası"}});
            return Reply::json(200, Json::parse(answer));
        });
        // The save is accepted whatever its scope, so a test must look at branch_id in the
        // recorded request itself. After clearRoutes() this route is gone as well, and another
        // call of serveScopes brings back both.
        fx.server.reply(QStringLiteral("PUT"), settingsPath, 200, json::object {{"message", "ok"}});
    }
    void serveGold(const char *answer) { fx.server.reply(QStringLiteral("GET"), goldPath, 200, Json::parse(answer)); }
    // Reads the server's record anew at each call. Saves add up within a test: after a second save
    // the first is still at index 0 and the new one is last.
    QList<RecordedRequest> puts() const { return fx.server.requests(QStringLiteral("PUT"), settingsPath); }

private Q_SLOTS:
    void init()
    {
        // The reset comes before serveGold because it drops the routes. The search switches and
        // the toasts live outside the fixture and would otherwise carry over from the test before.
        fx.reset();
        SearchPrefs::resetForTesting();
        ToastQueue::instance()->resetForTesting();
        // The state also asks for the gold prices when it is built, so tests about other things
        // need a valid, empty answer here.
        serveGold(R"({"data":[]})");
    }

    void load_data();
    void load();
    void bodyInOrder_data();
    void bodyInOrder();
    void failedLoadRefusesSave_data();
    void failedLoadRefusesSave();
    void flagsNotCarriedAcrossScopes();
    void scopeCardAndModulesByRole();
    void searchSwitches();
    void moduleSwitches();
    void failedSaveKeepsTheInputs();
    void goldLoad_data();
    void goldLoad();
    void goldSave_data();
    void goldSave();
    void goldNeedsItsPermission();
    void apiKeysAreProtectedAtRest();
    void screenMainPath();
    void screenNarrowAfterFailedLoad();
};

void SettingsTest::load_data()
{
    // The rows below give the answer of the server and the branch chosen in the frame, then what
    // the state must show for that pair.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("selected");  // the frame's branch; -1 none
    QTest::addColumn<int>("scope");     // -1 none
    QTest::addColumn<QString>("name");  // rorozuv_name
    QTest::addColumn<QString>("rate");  // daily_penalty_rate
    QTest::addColumn<QString>("flags"); // in the order sent
    QTest::addColumn<bool>("all");      // all branches notify
    QTest::addColumn<QString>("notifying");

    QTest::newRow("branch, every key") << QByteArray(branchAnswer) << 1 << 1 << "Mərkəz"
                                       << "0.5"
                                       << "1011010" << true << "";
    // Only the text "1" is on: the number 1, true, "0" and "" are off; a
    // missing flag takes its start value.
    QTest::newRow("flags of every kind") << QByteArray(
        R"({"branch_id":2,"data":{"callmebot_enabled":1,"notify_new_contract":true,
           "notify_payment":"","notify_new_customer":"1","notify_overdue":"0"}})")
                                         << -1 << 2 << ""
                                         << ""
                                         << "0001101" << true << "";
    // With nothing sent, callmebot_enabled starts off and the six notify flags start on, hence
    // 0111111.
    QTest::newRow("no data, no scope anywhere") << QByteArray(R"({"branches":[]})") << -1 << -1 << ""
                                                << ""
                                                << "0111111" << true << "";
    // The branch chosen in the frame, 3, wins over the 7 in the answer. Numbers in text fields are
    // shown as text: 45 as "45" and 1.25 as "1.25".
    QTest::newRow("the frame's branch is kept")
        << QByteArray(R"({"branch_id":7,"data":{"rorozuv_name":45,"daily_penalty_rate":1.25}})") << 3 << 3 << "45"
        << "1.25"
        << "0111111" << true << "";
    QTest::newRow("general, a list with blanks, junk and 0") << QByteArray(generalAnswer) << 0 << 0 << "Baş ofis"
                                                             << ""
                                                             << "0111111" << false << "3,1";
    QTest::newRow("general, empty list is all")
        << QByteArray(R"({"branch_id":0,"data":{"callmebot_branches":""}})") << 0 << 0 << ""
        << ""
        << "0111111" << true << "";
}

void SettingsTest::load()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, selected);
    fx.signIn(ApiFixture::user(true, true));
    // With -1 no branch is chosen: the request goes without branch_id and the scope is taken from
    // the answer, 2 in the second row. 0 is a choice of its own, the general scope, so it can't
    // stand for none.
    if (selected >= 0)
        Session::setBranchId(selected);
    // A plain reply ignores the query, unlike serveScopes. A wrong branch_id would still get this
    // answer, so the query is compared separately below.
    fx.server.reply(QStringLiteral("GET"), settingsPath, 200, Json::parse(answer));
    SettingsState s;
    waitLoaded(s);

    // Exactly one request: building the state loads once, and taking the scope from the answer
    // must not start a second load.
    const auto sent = fx.server.requests(QStringLiteral("GET"), settingsPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].queryValue(QStringLiteral("branch_id")), selected >= 0 ? QString::number(selected) : QString());
    QFETCH(int, scope);
    QCOMPARE(s.scope(), scope >= 0 ? std::optional<qint64>(scope) : std::nullopt);
    QTEST(s.field(QStringLiteral("rorozuv_name")), "name");
    QTEST(s.field(QStringLiteral("daily_penalty_rate")), "rate");
    // For the row with flags of every kind: number 1 is off, true is off, "" is off, "1" is on,
    // notify_daily_report is missing and so on, "0" is off, and notify_due_soon is missing and so
    // on. That makes 0001101.
    QTEST(flagRow(s), "flags");
    QTEST(s.allBranchesNotify(), "all");
    QTEST(idsOf(s.notifyingBranches()), "notifying");
    QVERIFY(!s.loadFailed());
    QCOMPARE(s.phase(), LoadState::Shown);
}

void SettingsTest::bodyInOrder_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("body");

    // The expected body is compared as text, so the order of the keys counts as well as the
    // values. The number 0.5 of the answer goes back as the text "0.5", and there is no
    // callmebot_branches in a branch's body.
    QTest::newRow("branch")
        << 1 << QByteArray(branchAnswer)
        << R"({"rorozuv_name":"Mərkəz","rorozuv_voen":"1403958271","rorozuv_phone":"+994 12 555 10 01",)"
           R"("rorozuv_address":"Bakı","annual_rate":"36","daily_penalty_rate":"0.5",)"
           R"("callmebot_phone_1":"+994501112233","callmebot_apikey_1":"KEY-ONE-771",)"
           R"("callmebot_phone_2":"","callmebot_apikey_2":"KEY-TWO-772","callmebot_enabled":"1",)"
           R"("notify_new_contract":"0","notify_payment":"1","notify_new_customer":"1",)"
           R"("notify_daily_report":"0","notify_overdue":"1","notify_due_soon":"0"})";
    // The six branch keys go as loaded, and the list without blanks.
    QTest::newRow("general")
        << 0 << QByteArray(generalAnswer)
        << R"({"rorozuv_name":"Baş ofis","rorozuv_voen":"","rorozuv_phone":"","rorozuv_address":"",)"
           R"("annual_rate":"30","daily_penalty_rate":"","callmebot_phone_1":"+994559998877",)"
           R"("callmebot_apikey_1":"OWNER-KEY","callmebot_phone_2":"","callmebot_apikey_2":"",)"
           R"("callmebot_enabled":"0","notify_new_contract":"1","notify_payment":"1",)"
           R"("notify_new_customer":"1","notify_daily_report":"1","notify_overdue":"1",)"
           R"("notify_due_soon":"1","callmebot_branches":"3,1"})";
}

void SettingsTest::bodyInOrder()
{
    QFETCH(int, scope);
    QFETCH(QByteArray, answer);
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(scope);
    // The answer is given just for this scope. A load that asked for another one would get a 500,
    // and the save below would then be refused.
    serveScopes({{QString::number(scope), answer}});
    SettingsState s;
    waitLoaded(s);
    await(s.saveSettings());
    QCOMPARE(puts().size(), 1);
    QCOMPARE(puts()[0].queryValue(QStringLiteral("branch_id")), QString::number(scope));
    // Json::write keeps the order of the keys, so this comparison fails if a field moves, even
    // when each value is right.
    QTEST(Json::write(puts()[0].json()), "body");
    QCOMPARE(Toasts::last(), SettingsState::savedText);
    QVERIFY(!Toasts::lastIsError());
    QVERIFY(!s.saving());

    // Typed texts go as typed; the switches and the branch list as set.
    s.setField(QStringLiteral("callmebot_phone_2"), QStringLiteral(" +994 70 000 "));
    s.setFlag(QStringLiteral("notify_payment"), false);
    // The loaded list is 3,1. Taking 3 away leaves 1 and ticking 2 adds it at the end, so "1,2" is
    // sent. The list keeps the order of ticking and isn't sorted: the screen test, which leaves 3
    // ticked, ends with "3,1,2".
    if (scope == 0) {
        s.setBranchTicked(3, false);
        s.setBranchTicked(2, true);
    }
    await(s.saveSettings());
    const json::value second = puts().last().json();
    QCOMPARE(Json::text(second, "callmebot_phone_2"), QStringLiteral(" +994 70 000 "));
    QCOMPARE(Json::text(second, "notify_payment"), QStringLiteral("0"));
    if (scope == 0) {
        QCOMPARE(Json::text(second, "callmebot_branches"), QStringLiteral("1,2"));
        // Off with nothing ticked sends an empty list; on sends "all".
        s.setBranchTicked(1, false);
        s.setBranchTicked(2, false);
        await(s.saveSettings());
        QCOMPARE(Json::text(puts().last().json(), "callmebot_branches"), QString());
        // "all" is sent as a word and not as a list of the present ids, so it doesn't depend on
        // which branches were listed at the time.
        s.setAllBranchesNotify(true);
        await(s.saveSettings());
        QCOMPARE(Json::text(puts().last().json(), "callmebot_branches"), QStringLiteral("all"));
    } else {
        // The key must be absent, not merely empty: for a branch the list of notified branches
        // isn't part of the save.
        QVERIFY(!Json::get(second, "callmebot_branches"));
    }
}

void SettingsTest::failedLoadRefusesSave_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: the server fails
    // serveScopes turns the empty answer into a 500.
    QTest::newRow("server error") << QByteArray();
    // This row and the next come with status 200 and are valid JSON. They count as failed loads
    // because of their shape, so a check of the status alone wouldn't be enough.
    QTest::newRow("data is no map") << QByteArray(R"({"branch_id":1,"data":["x"]})");
    QTest::newRow("answer is no map") << QByteArray(R"([1,2])");
}

void SettingsTest::failedLoadRefusesSave()
{
    QFETCH(QByteArray, answer);
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(1);
    serveScopes({{QStringLiteral("1"), answer}});
    SettingsState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), LoadState::Shown); // no error page: the page with its values
    QVERIFY(s.loadFailed());
    QVERIFY(ToastQueue::instance()->posted().isEmpty()); // the failed load itself says nothing

    // A save sends each field, filled or not. After a failed load the fields hold blanks and start
    // values, and sending them would overwrite what the server has, so the save ends with an error
    // toast before any request.
    await(s.saveSettings());
    QVERIFY(puts().isEmpty());
    QCOMPARE(Toasts::last(), SettingsState::notLoadedText);
    QVERIFY(Toasts::lastIsError());

    // Loading again (the page's button) and succeeding lets the save go.
    fx.server.clearRoutes();
    // The routes were cleared, so this call also restores the one for the save. Without it the PUT
    // below would find no answer.
    serveScopes({{QStringLiteral("1"), branchAnswer}});
    await(s.load());
    QVERIFY(!s.loadFailed());
    await(s.saveSettings());
    QCOMPARE(puts().size(), 1);
    // The key comes from the second load, which shows that the save sends the loaded values and
    // not the blanks of the failed one.
    QCOMPARE(Json::text(puts()[0].json(), "callmebot_apikey_1"), QStringLiteral("KEY-ONE-771"));
}

void SettingsTest::flagsNotCarriedAcrossScopes()
{
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(1);
    serveScopes({{QStringLiteral("1"), branchAnswer},
        {QStringLiteral("2"), R"({"branch_id":2,"data":{"rorozuv_name":"Gəncə","notify_payment":"0"}})"}});
    SettingsState s;
    waitLoaded(s);
    QCOMPARE(flagRow(s), QStringLiteral("1011010"));
    // A change left unsaved on purpose: it must be gone after the switch to the other branch,
    // where notify_overdue is expected on again.
    s.setFlag(QStringLiteral("notify_overdue"), false);

    // Gəncə's answer lacks every flag but one: they take their start values.
    const QList<Choice> entries = s.scopeEntries();
    // The general entry takes position 0 and the first branch position 1, so branch 2 is at
    // position 2. Position and id are the same number here.
    QCOMPARE(entries[2].value.toLongLong(), 2);
    s.chooseScope(2);
    // The state must be loading as soon as the scope is chosen. Otherwise waitLoaded would return
    // at once and the checks below would see the old branch's values.
    QCOMPARE(s.phase(), LoadState::Loading);
    waitLoaded(s);
    QCOMPARE(s.scope(), std::optional<qint64>(2));
    QCOMPARE(s.field(QStringLiteral("callmebot_apikey_1")), QString()); // not Mərkəz's key
    // Seven flags in sending order: callmebot_enabled takes its start value 0, notify_payment is
    // "0" in the answer, and the other five start at 1, so the row is 0101111.
    QCOMPARE(flagRow(s), QStringLiteral("0101111"));
    // This save is the reason for the test: flags or API keys left over from the first branch
    // would be written into the second one under branch_id=2.
    await(s.saveSettings());
    QCOMPARE(puts().size(), 1);
    QCOMPARE(puts()[0].queryValue(QStringLiteral("branch_id")), QStringLiteral("2"));
    const json::value body = puts()[0].json();
    QCOMPARE(Json::text(body, "callmebot_enabled"), QStringLiteral("0"));
    QCOMPARE(Json::text(body, "notify_daily_report"), QStringLiteral("1"));
    QCOMPARE(Json::text(body, "callmebot_apikey_2"), QString());
}

void SettingsTest::scopeCardAndModulesByRole()
{
    // The owner: the general entry first, id 0 never offered.
    fx.signIn(ApiFixture::user(true, true));
    // The answer served for branch 2 is the general one, used for its longer list of branches. Its
    // own branch_id of 0 must not move the scope away from 2.
    Session::setBranchId(2);
    serveScopes({{QStringLiteral("2"), generalAnswer}});
    {
        // This state lives in a block of its own so that it is gone before the fixture is reset
        // for the second user.
        SettingsState s;
        waitLoaded(s);
        QVERIFY(s.scopeCardShown());
        QVERIFY(s.modulesShown());
        QStringList texts;
        for (const Choice &e : s.scopeEntries())
            texts << e.text;
        QCOMPARE(texts,
            QStringList({SettingsState::generalEntry, QStringLiteral("Mərkəz filialı"), QStringLiteral("Gəncə filialı"),
                QStringLiteral("Sumqayıt filialı")}));
        // The position counts the general entry: it is 0, the first branch 1 and the second branch
        // 2.
        QCOMPARE(s.scopeIndex(), 2);
        QVERIFY(!s.generalScope());
        // Branch 0 is no branch to tick; the ticks follow the listed ids.
        QCOMPARE(s.notifyBranches(),
            (QList<NotifyBranch> {{1, QStringLiteral("Mərkəz filialı"), true},
                {2, QStringLiteral("Gəncə filialı"), false}, {3, QStringLiteral("Sumqayıt filialı"), true}}));
    }

    // Not the owner, one branch listed: neither the card nor the modules.
    fx.reset();
    fx.signIn(ApiFixture::user(false, false));
    // The reset just before dropped the gold route that init() had set.
    serveGold(R"({"data":[]})");
    // No branch is chosen and branch_id is null, so the scope stays empty. With one branch listed
    // there is also nothing to choose between, and the card stays hidden.
    serveScopes({{QStringLiteral("none"), R"({"branches":[{"id":1,"name":"Mərkəz filialı"}],"branch_id":null,
        "data":{}})"}});
    SettingsState s;
    waitLoaded(s);
    QVERIFY(!s.scopeCardShown());
    QVERIFY(!s.modulesShown());
    QCOMPARE(s.scope(), std::nullopt);
    QVERIFY(!s.generalScope());
    QCOMPARE(s.scopeIndex(), -1);
    // No scope anywhere: the save goes without branch_id.
    await(s.saveSettings());
    QCOMPARE(puts().size(), 1);
    QVERIFY(puts()[0].query.isEmpty());
    const json::value saved = puts()[0].json();
    QVERIFY(!Json::get(saved, "callmebot_branches"));
    // A module switch of someone else than the owner changes nothing.
    s.setModule(QStringLiteral("kassa"), false);
    // The call is ignored without a message, so the check is made on Permissions, which holds the
    // value in force.
    QVERIFY(Permissions::moduleOn(QStringLiteral("kassa")));
}

void SettingsTest::searchSwitches()
{
    // Must be stored before the state is built, as the state reads it on its own after that.
    PreferenceStore::setBoolean(QStringLiteral("search_fin"), false);
    fx.signIn(ApiFixture::user(true, true));
    serveScopes({{QStringLiteral("none"), R"({"branch_id":1,"data":{}})"}});
    SettingsState s;
    // Asks the state for its list at each call, so that the waiting check below can see the stored
    // value arrive.
    const auto onOf = [&s](const QString &key) {
        for (const SettingSwitch &v : s.searchServices())
            if (v.key == key)
                return v.on;
        return false;
    };
    QTRY_VERIFY(!onOf(QStringLiteral("fin"))); // the stored switch, once loaded
    waitLoaded(s);
    QStringList labels;
    for (const SettingSwitch &v : s.searchServices())
        labels << v.label;
    QCOMPARE(labels,
        QStringList({QStringLiteral("Ad Soyad"), QStringLiteral("FİN"), QStringLiteral("Telefon nömrəsi"),
            QStringLiteral("Müqavilə nömrəsi"), QStringLiteral("Akt nömrəsi")}));

    s.setSearchService(QStringLiteral("phone"), false);
    QVERIFY(!onOf(QStringLiteral("phone")));
    // fin is off from the stored switch and phone from the line above, which leaves three of the
    // five fields.
    QCOMPARE(SearchPrefs::fieldsParam(), QStringLiteral("name,number,act"));
    // Storing the switch takes a moment, while the search itself follows it at once. So this check
    // waits and the one before it doesn't.
    QTRY_COMPARE(PreferenceStore::boolean(QStringLiteral("search_phone")), std::optional<bool>(false));
    // Not part of the save, and nothing went to the server.
    QTRY_COMPARE(fx.server.requests().size(), 2); // the settings and the gold prices
    await(s.saveSettings());
    const json::value saved = puts()[0].json();
    QVERIFY(!Json::get(saved, "search_phone"));
}

void SettingsTest::moduleSwitches()
{
    fx.signIn(ApiFixture::user(true, true));
    serveScopes({{QStringLiteral("none"), R"({"branch_id":1,"data":{}})"}});
    SettingsState s;
    waitLoaded(s);
    QStringList keys;
    for (const SettingSwitch &v : s.modules()) {
        keys << v.key;
        QVERIFY(v.on);
    }
    QCOMPARE(keys,
        QStringList({QStringLiteral("kassa"), QStringLiteral("deposit"), QStringLiteral("personal"),
            QStringLiteral("treasury")}));
    QSignalSpy changed(&s, &SettingsState::modulesChanged);
    // Clears the record of the load, so that the empty list at the end shows that the switch
    // itself sent nothing.
    fx.server.clearRequests();
    s.setModule(QStringLiteral("deposit"), false);
    QVERIFY(!Permissions::moduleOn(QStringLiteral("deposit")));
    // The number of signals isn't fixed, just that the screen is told at least once.
    QVERIFY(changed.size() >= 1);
    // Position 1 is deposit in the order checked above.
    QVERIFY(!s.modules()[1].on);
    QCOMPARE(PreferenceStore::boolean(QStringLiteral("mod_deposit")), std::optional<bool>(false));
    QVERIFY(fx.server.requests().isEmpty());
}

void SettingsTest::failedSaveKeepsTheInputs()
{
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(1);
    // serveScopes isn't used here because it would accept the save, and this test needs it
    // refused.
    fx.server.reply(QStringLiteral("GET"), settingsPath, 200, Json::parse(branchAnswer));
    fx.server.reply(QStringLiteral("PUT"), settingsPath, 422, json::object {{"message", "VÖEN yanlışdır."}});
    SettingsState s;
    waitLoaded(s);
    s.setField(QStringLiteral("rorozuv_voen"), QStringLiteral("12"));
    // save() starts the request and returns without waiting, so the second call meets a save under
    // way and must be dropped. saving() has to be true already at that point, before the event
    // loop has run.
    s.save();
    s.save(); // one press, one request
    QVERIFY(s.saving());
    QTRY_VERIFY(!s.saving());
    QCOMPARE(puts().size(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: VÖEN yanlışdır."));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(s.field(QStringLiteral("rorozuv_voen")), QStringLiteral("12"));
    // One GET in all, the first load. Another one would replace the typed "12" with the stored
    // number while the user is still correcting it.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), settingsPath).size(), 1); // nothing reloads
}

void SettingsTest::goldLoad_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("inputs"); // 999, 750, 585, 375
    QTest::addColumn<QString>("currency");

    // A price that comes as text is shown as it came, with its comma, and 106 gets no decimals.
    QTest::newRow("four rows") << QByteArray(R"({"data":[{"karat":999,"price_per_gram":142.5,"currency":"AZN"},
        {"karat":750,"price_per_gram":106,"currency":"AZN"},{"karat":585,"price_per_gram":"83,3","currency":"AZN"},
        {"karat":375,"price_per_gram":53.4,"currency":"AZN"}]})")
                               << QStringList({"142.5", "106", "83,3", "53.4"}) << "AZN";
    // A row whose karat isn't one of the four is skipped as a whole: its currency isn't taken
    // either, so USD, the start value, stays.
    QTest::newRow("916 and no karat change nothing")
        << QByteArray(R"({"data":[{"karat":916,"price_per_gram":1,"currency":"EUR"},
        {"price_per_gram":2,"currency":"TRY"}]})")
        << QStringList({"", "", "", ""}) << "USD";
    // The rows are read in order: 585.0 sets 80 and EUR, 999 sets 140 and has no currency to
    // change, and the second 585 replaces 80 with 81 and EUR with GBP.
    QTest::newRow("585.0 fills 585, the last currency wins")
        << QByteArray(R"({"data":[{"karat":585.0,"price_per_gram":80,"currency":"EUR"},
        {"karat":999,"price_per_gram":140},{"karat":585,"price_per_gram":81,"currency":"GBP"}]})")
        << QStringList({"140", "", "81", ""}) << "GBP";
    // The text "750" is read as a number and filled. "abc" ends the reading there: what came
    // before stays, and the later row for 375 changes neither its field nor the currency.
    QTest::newRow("a text karat that is no number stops the reading")
        << QByteArray(R"({"data":[{"karat":"750","price_per_gram":100,"currency":"AZN"},
        {"karat":"abc","price_per_gram":1,"currency":"EUR"},{"karat":375,"price_per_gram":50,"currency":"TRY"}]})")
        << QStringList({"", "100", "", ""}) << "AZN";
    QTest::newRow("no data") << QByteArray(R"({})") << QStringList({"", "", "", ""}) << "USD";
}

void SettingsTest::goldLoad()
{
    QFETCH(QByteArray, answer);
    fx.signIn(ApiFixture::user(true, true));
    serveScopes({{QStringLiteral("none"), R"({"branch_id":1,"data":{}})"}});
    serveGold(answer.constData());
    SettingsState s;
    waitLoaded(s);
    // Loads once more on top of the load the state made when it was built. Awaiting this one makes
    // sure that the prices are in place before they are compared.
    await(s.loadGold());
    QTEST(s.goldInputs(), "inputs");
    QTEST(s.goldCurrency(), "currency");
    QCOMPARE(s.goldSuffix(), s.goldCurrency() + QStringLiteral("/q"));
    // A currency outside the dropdown, as GBP in the third row, has no entry and so a negative
    // index, but the suffix still shows it.
    QCOMPARE(s.goldCurrencyIndex() >= 0, QStringList({"USD", "AZN", "EUR", "TRY"}).contains(s.goldCurrency()));
}

void SettingsTest::goldSave_data()
{
    // The inputs stand in the order 999, 750, 585, 375, and the currency is a position in USD,
    // AZN, EUR, TRY.
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("currency"); // the dropdown's entry; -1 none chosen
    QTest::addColumn<QString>("body"); // empty: refused with the message below
    QTest::addColumn<QString>("refusal");

    QTest::newRow("only 585") << QStringList({"", "", "65.5", ""}) << 1
                              << R"({"prices":[{"karat":585,"price_per_gram":6.55E1,"currency":"AZN"}]})"
                              << "";
    // With -1 no currency is chosen and the start value USD is sent. The texts " 140 " and "83,3"
    // become 140 and 83.3, and the blank field is left out like the empty one.
    QTest::newRow("blanks around, empty fields left out, a decimal comma read as a point")
        << QStringList({" 140 ", "", " ", "83,3"}) << -1
        << R"({"prices":[{"karat":999,"price_per_gram":1.4E2,"currency":"USD"},{"karat":375,"price_per_gram":8.33E1,"currency":"USD"}]})"
        << "";
    QTest::newRow("every field empty") << QStringList({"", " ", "", ""}) << 3 << ""
                                       << "Ən azı bir qiymət daxil edin";
    // One wrong field refuses the whole save: the valid 140 for 999 isn't sent alone.
    QTest::newRow("0 refused") << QStringList({"140", "0", "", ""}) << 0 << ""
                               << "750 əyarının qiymətini düzgün daxil edin";
    QTest::newRow("negative refused") << QStringList({"", "", "-3", "50"}) << 0 << ""
                                      << "585 əyarının qiymətini düzgün daxil edin";
    QTest::newRow("no number refused") << QStringList({"140", "", "", "abc"}) << 0 << ""
                                       << "375 əyarının qiymətini düzgün daxil edin";
    QTest::newRow("a blank that splits no digit group refused") << QStringList({"12 50,00", "", "", ""}) << 0 << ""
                                                   << "999 əyarının qiymətini düzgün daxil edin";
    // All four fields are wrong, and the message names 999 because the fields are checked in their
    // order and the first failure ends the check.
    QTest::newRow("not finite: the first refused") << QStringList({"inf", "nan", "1e999", "abc"}) << 0 << ""
                                                   << "999 əyarının qiymətini düzgün daxil edin";
}

void SettingsTest::goldSave()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, currency);
    fx.signIn(ApiFixture::user(true, true));
    serveScopes({{QStringLiteral("none"), R"({"branch_id":1,"data":{}})"}});
    fx.server.reply(QStringLiteral("POST"), goldPath, 200, json::object {{"data", json::array {}}});
    SettingsState s;
    waitLoaded(s);
    // Awaited before typing, since an answer that arrives later could write over the inputs set
    // below.
    await(s.loadGold());
    for (int i = 0; i < inputs.size(); ++i)
        s.setGoldInput(i, inputs[i]);
    s.chooseGoldCurrency(currency);
    await(s.sendGold());
    QFETCH(QString, body);
    const auto sent = fx.server.requests(QStringLiteral("POST"), goldPath);
    if (body.isEmpty()) {
        QVERIFY(sent.isEmpty());
        QTEST(Toasts::last(), "refusal");
        QVERIFY(Toasts::lastIsError());
        // The message names the card of the prices, whose fields, hint and
        // currency its toast leaves in sight.
        QCOMPARE(ToastQueue::instance()->posted().last().field, QStringLiteral("goldCard"));
        // The texts must stay as typed after a refusal, so that the user can correct one field
        // without entering the others again.
        QCOMPARE(s.goldInputs(), inputs); // kept as typed
        QVERIFY(!s.goldSaving());
        return;
    }
    QCOMPARE(sent.size(), 1);
    COMPARE_JSON(sent[0].json(), body);
    QCOMPARE(Toasts::last(), SettingsState::goldSavedText);
    QCOMPARE(ToastQueue::instance()->posted().last().field, QStringLiteral("goldCard"));
    QVERIFY(!Toasts::lastIsError());
    QCOMPARE(s.goldInputs(), inputs); // kept as typed, not loaded again
    // The two loads are the state's own and the one awaited above. A third would mean that the
    // save had loaded the prices again.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), goldPath).size(), 2);
}

void SettingsTest::goldNeedsItsPermission()
{
    json::object user = ApiFixture::user(false, false);
    // The user may manage the settings but not see the gold prices, so it is the gold permission
    // alone that is tested.
    user["permissions"] = json::object {{"settings.manage", true}, {"gold_prices.view", false}};
    fx.signIn(user);
    serveScopes({{QStringLiteral("none"), R"({"branch_id":1,"data":{}})"}});
    SettingsState s;
    waitLoaded(s);
    QVERIFY(!s.goldShown());
    // An empty record proves nothing while a request may still be sent, so the check waits until
    // the server has been quiet.
    QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
    QVERIFY(fx.server.requests(QStringLiteral("GET"), goldPath).isEmpty());
}

void SettingsTest::apiKeysAreProtectedAtRest()
{
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(1);
    serveScopes({{QStringLiteral("1"), branchAnswer}});
    {
        SettingsState s;
        waitLoaded(s);
        // Shows that the key did arrive and is readable in the program. Without this, the searches
        // below would also succeed after a load that brought no key.
        QCOMPARE(s.field(QStringLiteral("callmebot_apikey_1")), QStringLiteral("KEY-ONE-771"));
    }
    QByteArray raw = rawDatabaseBytes();
    QVERIFY(!raw.isEmpty());
    QVERIFY(!raw.contains("KEY-ONE-771"));
    QVERIFY(!raw.contains("KEY-TWO-772"));
    // Not even the name of the key may be found, so the answer must be protected as a whole and
    // not just its values.
    QVERIFY(!raw.contains("callmebot_apikey"));

    // The server gone: the protected answer is read back, and a save is
    // queued (it says that it waits) with its keys protected too.
    fx.server.stop();
    // A new state has nothing in memory, so what it shows with the server stopped must come from
    // the stored answer.
    SettingsState offline;
    waitLoaded(offline);
    // An answer read from storage counts as a load that succeeded. If it didn't, the save below
    // would be refused instead of queued.
    QVERIFY(!offline.loadFailed());
    QCOMPARE(offline.field(QStringLiteral("callmebot_apikey_2")), QStringLiteral("KEY-TWO-772"));
    offline.setField(QStringLiteral("callmebot_apikey_1"), QStringLiteral("NEW-KEY-990"));
    await(offline.saveSettings());
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    QVERIFY(!Toasts::lastIsError());
    // The queued line keeps branch_id, so that the change goes to the right scope when it is sent
    // later.
    QCOMPARE(ApiFixture::queueLines(), QStringList({QStringLiteral("PUT /settings?branch_id=1")}));
    // The file is read again because raw holds the bytes from before the save. The queued body
    // carries both keys, the new first one and the unchanged second one.
    raw = rawDatabaseBytes();
    QVERIFY(!raw.contains("NEW-KEY-990"));
    QVERIFY(!raw.contains("KEY-TWO-772"));

    // An answer with no such key is sealed as well, and reads back as it was.
    await(Offline::cache(QStringLiteral("/plain"), Json::parse(R"({"data":{"note":"görünür-123"}})")));
    QVERIFY(!rawDatabaseBytes().contains("görünür-123"));
    const std::optional<json::value> plain = await(Offline::readCache(QStringLiteral("/plain")));
    QVERIFY(plain);
    QCOMPARE(Json::write(*plain), QStringLiteral(R"({"data":{"note":"görünür-123"}})"));
    // The fixture is shared, so the server is started again for the tests that follow.
    fx.server.restart();
}

void SettingsTest::screenMainPath()
{
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(1);
    // Both scopes are served from the start because the test later changes to the general one in
    // the same screen.
    serveScopes({{QStringLiteral("1"), branchAnswer}, {QStringLiteral("0"), generalAnswer}});
    serveGold(R"({"data":[{"karat":585,"price_per_gram":83.3,"currency":"AZN"}]})");
    fx.server.reply(QStringLiteral("POST"), goldPath, 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("SettingsScreen { anchors.fill: parent }"), 1200, 2800));
    auto *s = qobject_cast<SettingsState *>(h.find(QStringLiteral("settingsState")));
    QVERIFY(s);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("settingsPage"))->isVisible());
    // Looks the item up at each use, as the screen creates some of its items while the test runs.
    const auto item = [&h](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QVERIFY(!item("loadingIndicator")->isVisible());
    QVERIFY(item("scopeCard")->isVisible());
    QVERIFY(item("branchDetailsCard")->isVisible());
    // This card belongs to the general scope and the card of the branch details to a branch. The
    // two change places when the scope is changed further down.
    QVERIFY(!item("ownerNotifyCard")->isVisible());
    QVERIFY(item("modulesCard")->isVisible());
    QVERIFY(item("goldCard")->isVisible());
    QVERIFY(!item("loadFailedRow")->isVisible());
    QCOMPARE(item("scopeBox")->property("displayText").toString(), QStringLiteral("Mərkəz filialı"));
    QTRY_COMPARE(Ui::text(item("field_rorozuv_name")), QStringLiteral("Mərkəz"));
    QCOMPARE(item("field_callmebot_apikey_1")->property("echoMode").toInt(), 2); // TextInput.Password
    // The gold prices come with a request of their own and may arrive after the settings page is
    // shown, so this check waits.
    QTRY_COMPARE(Ui::text(item("gold_585")), QStringLiteral("83.3"));

    // Type, switch and save.
    QQuickItem *name = Ui::item(item("field_rorozuv_name"), QStringLiteral("input"));
    // Selects the loaded name so that typing replaces it. Without this the new text would be added
    // to the old one.
    QMetaObject::invokeMethod(name, "selectAll");
    Ui::type(name, QStringLiteral("Mərkəz filialı VR"));
    // The flag was loaded as "0", so one click makes it "1" in the body checked below.
    Ui::click(item("flag_notify_due_soon"));
    Ui::click(item("saveButton"));
    QTRY_COMPARE(puts().size(), 1);
    QCOMPARE(Json::text(puts()[0].json(), "rorozuv_name"), QStringLiteral("Mərkəz filialı VR"));
    QCOMPARE(Json::text(puts()[0].json(), "notify_due_soon"), QStringLiteral("1"));
    QTRY_COMPARE(Toasts::last(), SettingsState::savedText);

    // The search switch takes effect at once.
    Ui::click(item("search_act"));
    QTRY_VERIFY(!SearchPrefs::isEnabled(QStringLiteral("act")));

    // The gold prices with their own button; the fields bear the names that
    // the messages about them give.
    QVERIFY(Ui::item(h.window(), SettingsState::goldFieldName(999)));
    QVERIFY(Ui::item(h.window(), SettingsState::goldFieldName(375)));
    QVERIFY(item("goldFields"));
    QQuickItem *gold = Ui::item(item("gold_999"), QStringLiteral("input"));
    // The field is empty, because the server gave a price for 585 alone, so the typed text is the
    // whole value.
    Ui::type(gold, QStringLiteral("150"));
    Ui::click(item("goldSaveButton"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), goldPath).size(), 1);
    // The loaded 83.3 for 585 goes along with the typed 150: the button sends the filled fields,
    // not just the changed ones. AZN comes from the loaded row.
    COMPARE_JSON(fx.server.requests(QStringLiteral("POST"), goldPath)[0].json(),
        QStringLiteral(R"({"prices":[{"karat":999,"price_per_gram":1.5E2,"currency":"AZN"},)"
                       R"({"karat":585,"price_per_gram":8.33E1,"currency":"AZN"}]})"));
    QTRY_COMPARE(Toasts::last(), SettingsState::goldSavedText);

    // The general scope through the dropdown.
    QMetaObject::invokeMethod(item("scopeBox"), "activated", Q_ARG(int, 0));
    // Position 0 of the dropdown is the general entry, and choosing it starts a new load. Both the
    // card and the page are waited for, since the page is hidden while loading.
    QTRY_VERIFY(item("ownerNotifyCard") && item("ownerNotifyCard")->isVisible());
    QTRY_VERIFY(item("settingsPage")->isVisible());
    QVERIFY(!item("branchDetailsCard")->isVisible());
    QVERIFY(item("notifyBranchesCard")->isVisible());
    QCOMPARE(item("scopeBox")->property("displayText").toString(), SettingsState::generalEntry);
    // The rows for the branches are created from the answer and may not exist yet, so the item is
    // checked for null before it is used.
    QTRY_VERIFY(item("notifyBranch_1") && item("notifyBranch_1")->isVisible());
    QVERIFY(item("notifyBranch_1")->property("checked").toBool());
    QVERIFY(!item("notifyBranch_2")->property("checked").toBool());
    Ui::click(item("notifyBranch_2"));
    Ui::click(item("saveButton"));
    QTRY_COMPARE(puts().size(), 2);
    QCOMPARE(puts()[1].queryValue(QStringLiteral("branch_id")), QStringLiteral("0"));
    // The loaded list was 3,1 and the click on branch 2 adds it at the end.
    QCOMPARE(Json::text(puts()[1].json(), "callmebot_branches"), QStringLiteral("3,1,2"));
    // Stands at the end so that it covers warnings from the whole run, including the change of
    // scope.
    VERIFY_NO_QML_WARNINGS(h);
}

void SettingsTest::screenNarrowAfterFailedLoad()
{
    // Not the owner and one branch: no scope card, no modules; a failed
    // load leaves the page with the way to load again.
    json::object user = ApiFixture::user(false, false);
    user["permissions"] = json::object {{"settings.manage", true}, {"gold_prices.view", true}};
    fx.signIn(user);
    // With no answers at all each scope gets a 500, so the first load fails whichever branch the
    // screen asks for.
    serveScopes({});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("SettingsScreen { anchors.fill: parent }"), 420, 2800));
    const auto item = [&h](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_VERIFY(item("settingsPage")->isVisible());
    QVERIFY(!item("scopeCard")->isVisible());
    QVERIFY(!item("modulesCard")->isVisible());
    QVERIFY(item("loadFailedRow")->isVisible());
    // The button can still be pressed after the failed load. The refusal comes from the state,
    // which shows its message and sends nothing.
    Ui::click(item("saveButton"));
    QTRY_COMPARE(Toasts::last(), SettingsState::notLoadedText);
    QVERIFY(puts().isEmpty());
    fx.server.clearRoutes();
    // Clearing the routes took the gold answer with it, so it is set again together with the
    // settings.
    serveGold(R"({"data":[]})");
    // The user has no branch chosen, so the reload asks without branch_id and is answered under
    // "none". The scope then comes from the answer, which is why the save below carries
    // branch_id=1.
    serveScopes({{QStringLiteral("none"), R"({"branches":[{"id":1,"name":"Mərkəz filialı"}],"branch_id":1,
        "data":{"rorozuv_name":"Mərkəz"}})"}});
    Ui::click(item("reloadButton"));
    // The row must disappear before saving: until the load has succeeded the save would be refused
    // again.
    QTRY_VERIFY(!item("loadFailedRow")->isVisible());
    QTRY_COMPARE(Ui::text(item("field_rorozuv_name")), QStringLiteral("Mərkəz"));
    Ui::click(item("saveButton"));
    QTRY_COMPARE(puts().size(), 1);
    QCOMPARE(puts()[0].queryValue(QStringLiteral("branch_id")), QStringLiteral("1"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The moc file is included after this line because a class with Q_OBJECT is defined in this source
// file and not in a header.
VARNEL_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
