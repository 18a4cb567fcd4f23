// The role permission table: what it shows for the server's answers, the
// switches and the save body, the refused save of a table that did not load,
// adding and deleting roles, and the screen against the fake server.
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "qml_harness.h"
#include "permissions_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "offline.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// Full paths as the fake server records them. PermissionsState::deletePath gives its path without
// the "/api/v1" part, so the two forms must not be mixed in comparisons.
const QString tablePath = QStringLiteral("/api/v1/permissions");
const QString rolesPath = QStringLiteral("/api/v1/roles");

// Irregular on purpose in several places: a label that is a number, a granted value that is the
// text "true", a permission key with no feature, and a role with no name, no permissions entry and
// text for all_branches. The card lines and the save body below depend on each of these, and the
// role order gives the row numbers the tests use (0 cashier, 1 filial_muduru, 2 custom_1).
const char *table = R"({
  "features":{"contracts.view":"Müqavilələrə baxış","reports.view":"Hesabatlar","x.count":7},
  "roles":{
    "cashier":{"name":"Operator","is_system":true,"all_branches":false},
    "filial_muduru":{"name":"Filial müdiri","is_system":true,"all_branches":true},
    "custom_1":{"is_system":false,"all_branches":"yes"}
  },
  "permissions":{
    "cashier":{"contracts.view":true,"reports.view":false,"x.count":"true","legacy.key":true},
    "filial_muduru":{"contracts.view":true,"reports.view":true}
  }
})";

// Each card as one line: name|scope|deletable|switch labels and states.
QStringList cardLines(PermissionsState &s)
{
    QStringList out;
    RoleRows *rows = s.roles();
    for (int i = 0; i < rows->rowCount(); ++i) {
        // Reads through the model's own data() with its roles, so the lines show what a view would
        // get and not the state's inner table.
        auto at = [&](int role) { return rows->data(rows->index(i), role); };
        QStringList switches;
        // A variant that holds some other type converts to an empty list, so a change of the
        // switch type would show up as a card line ending in a bare bar.
        for (const PermissionSwitch &sw : at(RoleRows::SwitchesRole).value<QList<PermissionSwitch>>())
            switches.append(sw.label + QLatin1Char('=') + (sw.on ? QLatin1Char('1') : QLatin1Char('0')));
        out.append(QStringList {at(RoleRows::NameRole).toString(), at(RoleRows::ScopeRole).toString(),
            at(RoleRows::DeletableRole).toBool() ? QStringLiteral("del") : QStringLiteral("-"),
            switches.join(QLatin1Char(','))}
                       .join(QLatin1Char('|')));
    }
    return out;
}

} // namespace

// Every test makes its own state or screen on the shared fixture. The state starts its first load
// when it is constructed, so the answers have to be set on the server before that.
class PermissionsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The answer stays in place for later loads too, until another reply for the same path is set;
    // a test that reloads calls this once.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), tablePath, 200, Json::parse(answer)); }
    // Counts the table loads the server has received. The first load is number 1, so 2 after an
    // action means that the action loaded the table again.
    qsizetype loads() const { return fx.server.requests(QStringLiteral("GET"), tablePath).size(); }

private Q_SLOTS:
    // QtTest runs this before each test function and each data row. The toast queue is one
    // instance for the whole process, so without its reset a test could read the toast of the one
    // before it.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true, true));
        ToastQueue::instance()->resetForTesting();
    }

    // QtTest pairs a test with its rows by the name ending in _data; renaming one without the
    // other leaves the test without its rows.
    void tableForAnswers_data();
    void tableForAnswers();
    void switchesAndSaveBody();
    void saveFailure();
    void failedLoadRefusesSave();
    void addRole();
    void deleteRole_data();
    void deleteRole();
    void deletionWaitsForTheAdd();
    void deletionKeepsItsRoleAcrossAReload();
    void addDialogSwitchBesideItsLines();
    void screenMainPath();
    void screenAfterFailedLoad();
    void enterCreatesTheRole_data();
    void enterCreatesTheRole();
    void deleteRoleByKeyboard();
};

void PermissionsTest::tableForAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("cards");
    // In the cashier line "x.count" is off because its value is the text "true", not the boolean,
    // and its label is the number 7 written out. "legacy.key" has no feature and so no switch.
    // custom_1 shows its key for a name, counts as bound to a branch because "yes" is not true,
    // and has every switch off as it has no permissions entry.
    QTest::newRow("order kept, key for a missing name, label in its text form, only true is on")
        << table
        << QStringList {"Operator|Filiala bağlı|-|Müqavilələrə baxış=1,Hesabatlar=0,7=0",
               "Filial müdiri|Bütün filiallar|-|Müqavilələrə baxış=1,Hesabatlar=1,7=0",
               "custom_1|Filiala bağlı|del|Müqavilələrə baxış=0,Hesabatlar=0,7=0"};
    // B stays before A, so roles are not sorted by key or name. The 1 in is_system is not the
    // boolean true, so A can be deleted, just like B where the field is absent. The granted "x"
    // adds no switch without a feature of that key.
    QTest::newRow("no features: cards without switches")
        << R"({"roles":{"b":{"name":"B"},"a":{"name":"A","is_system":1}},"permissions":{"a":{"x":true}}})"
        << QStringList {"B|Filiala bağlı|del|", "A|Filiala bağlı|del|"};
    // An empty object is still a good answer: the test expects Shown, a permitted save and no
    // cards, unlike the failed load further down.
    QTest::newRow("nothing at all") << "{}" << QStringList {};
}

void PermissionsTest::tableForAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, cards);
    // The temporary byte array lives until the end of this statement, and serve parses the text
    // before it returns, so the pointer is not used after its bytes are gone.
    serve(answer.toUtf8().constData());
    PermissionsState s;
    // No event has been processed since the constructor, so the answer cannot have arrived yet and
    // Loading can be checked without a wait.
    QCOMPARE(s.phase(), PermissionsState::Loading);
    QVERIFY(!s.canSave());
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    QCOMPARE(cardLines(s), cards);
    QVERIFY(s.canSave());
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void PermissionsTest::switchesAndSaveBody()
{
    serve(table);
    fx.server.reply(QStringLiteral("PUT"), tablePath, 200, Json::parse(R"({"message":"ok"})"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    // Roles are addressed by row here: 2 is custom_1 and 0 is cashier. The table has three rows,
    // so 9 below is out of range and must change nothing.
    s.setAllowed(2, QStringLiteral("reports.view"), true);    // a role without an entry gets one
    s.setAllowed(0, QStringLiteral("contracts.view"), false); // the other keys of the entry stay
    s.setAllowed(0, QStringLiteral("unknown"), true);         // no such switch
    s.setAllowed(9, QStringLiteral("reports.view"), true);    // no such role
    QCOMPARE(cardLines(s)[2], QStringLiteral("custom_1|Filiala bağlı|del|Müqavilələrə baxış=0,Hesabatlar=1,7=0"));
    QVERIFY(fx.server.requests(QStringLiteral("PUT"), tablePath).isEmpty()); // nothing until saved

    s.save();
    // Saving must be set before save() returns; the second call below relies on it to be ignored.
    QVERIFY(s.saving());
    QVERIFY(!s.canSave());
    s.save(); // one press, one request
    QTRY_VERIFY(!s.saving());
    const auto sent = fx.server.requests(QStringLiteral("PUT"), tablePath);
    QCOMPARE(sent.size(), 1);
    // Values the screen cannot show faithfully go back as they came: "x.count" stays the text
    // "true" and "legacy.key" stays in. custom_1 gets only the key that was switched, not a false
    // for each other feature, and "unknown" appears nowhere.
    COMPARE_JSON(sent[0].json(),
        QStringLiteral(R"({"permissions":{"cashier":{"contracts.view":false,"reports.view":false,"x.count":"true",)"
                       R"("legacy.key":true},"filial_muduru":{"contracts.view":true,"reports.view":true},)"
                       R"("custom_1":{"reports.view":true}}})"));
    QCOMPARE(Toasts::last(), QStringLiteral("İcazələr yadda saxlanıldı"));
    QVERIFY(!Toasts::lastIsError());
    // A count that must not grow proves something only once the traffic has settled, so the wait
    // comes before it.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(loads(), 1); // saving does not load again
    QCOMPARE(s.phase(), PermissionsState::Shown);
}

void PermissionsTest::saveFailure()
{
    serve(table);
    fx.server.reply(QStringLiteral("PUT"), tablePath, 403, Json::parse(R"({"message":"İcazə yoxdur"})"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    // Turns off a permission the server has as granted, so the check after the refusal can tell a
    // kept edit from a rollback.
    s.setAllowed(1, QStringLiteral("reports.view"), false);
    s.save();
    QTRY_VERIFY(!s.saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: İcazə yoxdur"));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(!s.allowed(QStringLiteral("filial_muduru"), QStringLiteral("reports.view"))); // kept as edited
    // The refusal does not lock the table: the user can press save again with the same edits.
    QVERIFY(s.canSave());

    // One press, one request; a failure that answers after the screen went
    // shows nothing.
    ToastQueue::instance()->resetForTesting();
    const auto answer = std::make_shared<ReplyGate>(); // the failure answers once the screen has gone
    fx.server.reply(
        QStringLiteral("PUT"), tablePath, Reply::json(403, Json::parse(R"({"message":"İcazə yoxdur"})")).heldBy(answer));
    // On the heap, so that it can be deleted while its request is still open, as happens when the
    // user leaves the screen.
    auto *t = new PermissionsState;
    QTRY_COMPARE(t->phase(), PermissionsState::Shown);
    t->save();
    t->save();
    QVERIFY(!t->canSave());
    // One request from the first state and one from this one, although save() was called twice on
    // it. Waiting here also makes sure the request is out before its sender is deleted.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("PUT"), tablePath).size(), 2);
    delete t;
    // Taken before the gate opens: the wait below looks for an answer beyond this count, and one
    // read earlier would already be included in it.
    const quint64 read = Offline::answerCount();
    answer->open();
    QVERIFY(Waits::answered(read));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), tablePath).size(), 2);
    // The queue was emptied after the first failure, so a toast found here could only come from
    // the deleted state's request.
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void PermissionsTest::failedLoadRefusesSave()
{
    // A first load that fails leaves an empty table: it must never go out.
    fx.server.reply(QStringLiteral("GET"), tablePath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    // The save would succeed if it were sent, so the missing request below shows that the state
    // itself held it back.
    fx.server.reply(QStringLiteral("PUT"), tablePath, 200, Json::parse("{}"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Failed);
    // The text for the screen carries the prefix "Xəta: ", while the toast below has the same
    // message without it.
    QCOMPARE(s.error(), QStringLiteral("Xəta: Exception: Daxili xəta"));
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Daxili xəta"));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(s.roles()->rowCount(), 0);
    QVERIFY(!s.canSave());
    // Called directly, with no button in between: the refusal must be in the state and not only in
    // a disabled button.
    s.save();
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("PUT"), tablePath).isEmpty());
    // Still the error from the load, so the refused save did not announce a success.
    QVERIFY(Toasts::lastIsError());

    // Loading again mends it; a later failed reload keeps the cards but refuses the save again.
    serve(table);
    s.reload();
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    QVERIFY(s.canSave());
    // Status 200 but with a list where the roles object belongs. The load must count as failed, or
    // a table that was not understood could be saved over the real one.
    fx.server.reply(QStringLiteral("GET"), tablePath, 200, Json::parse(R"({"roles":["not","a","map"]})"));
    s.reload();
    QTRY_COMPARE(s.phase(), PermissionsState::Failed);
    // The three cards are those of the last good load. Their presence alone therefore does not
    // permit a save; the phase has to be Shown.
    QCOMPARE(s.roles()->rowCount(), 3);
    QVERIFY(!s.canSave());
    s.save();
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("PUT"), tablePath).isEmpty());
}

void PermissionsTest::addRole()
{
    serve(table);
    fx.server.reply(QStringLiteral("POST"), rolesPath, 201, Json::parse(R"({"data":{"key":"custom_2"}})"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    s.addRole(QStringLiteral(" \t "), true); // blank: nothing, no message
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), rolesPath).isEmpty());
    QVERIFY(ToastQueue::instance()->posted().isEmpty());

    s.addRole(QStringLiteral("  Baş kassir "), true);
    // The first load and the one that follows the creation. The toast is compared below without a
    // wait, so it has to be posted by the time this second request is seen.
    QTRY_COMPARE(loads(), 2);
    QCOMPARE(Toasts::last(), QStringLiteral("Səlahiyyət növü yaradıldı"));
    QVERIFY(!Toasts::lastIsError());
    const auto sent = fx.server.requests(QStringLiteral("POST"), rolesPath);
    QCOMPARE(sent.size(), 1);
    // The spaces around the name are cut off before it is sent, while the one inside it stays.
    COMPARE_JSON(sent[0].json(), QStringLiteral(R"({"name":"Baş kassir","all_branches":true})"));
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);

    fx.server.reply(QStringLiteral("POST"), rolesPath, 422, Json::parse(R"({"message":"Bu adda rol artıq var"})"));
    // The table already has a role named "Operator", yet the name is sent all the same: the server
    // decides about duplicates and its message is shown.
    s.addRole(QStringLiteral("Operator"), false);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Bu adda rol artıq var"));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(Waits::quiet(fx.server)); // no load again after a refusal
    QCOMPARE(loads(), 2);
}

void PermissionsTest::deleteRole_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "custom_1"
                           << "/roles/custom_1";
    // The key is data and must not shape the address: "/" becomes %2F, "?" %3F, "=" %3D and "#"
    // %23. Left bare, the "?" would start a query and the "#" a fragment that is never sent.
    QTest::newRow("slash, query and fragment signs stay in the segment") << "a/b?c=1#d"
                                                                         << "/roles/a%2Fb%3Fc%3D1%23d";
    // The dots may stay because the slash after them is encoded, so ".." is no segment of its own
    // and cannot lead out of /roles/. The letter ə is two bytes in UTF-8, C9 99, hence %C9%99.
    QTest::newRow("dots and letters") << "../rəhbər"
                                      << "/roles/..%2Fr%C9%99hb%C9%99r";
}

void PermissionsTest::deleteRole()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QCOMPARE(PermissionsState::deletePath(key), path);

    json::object answer = Json::parse(table).as_object();
    // For the plain row this replaces custom_1, which is already last; for the other keys it
    // appends a fourth role. Either way the new role is the last row, and with no is_system field
    // it can be deleted.
    answer["roles"].as_object()[key.toStdString()] = json::object {{"name", "Silinən"}};
    fx.server.reply(QStringLiteral("GET"), tablePath, 200, answer);
    // The pattern takes a DELETE to any path, so a wrongly encoded key still gets an answer and is
    // then caught by the path check below.
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("**"), 200, Json::parse("{}"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    const int last = s.roles()->rowCount() - 1;
    QCOMPARE(s.roles()->data(s.roles()->index(last), RoleRows::ConfirmRole).toString(),
        QStringLiteral("\"Silinən\" silinsin?"));
    s.deleteRole(QStringLiteral("cashier")); // built in: never sent
    s.deleteRole(QStringLiteral("no_such_role")); // not in the table: never sent
    s.deleteRole(key);
    QTRY_COMPARE(loads(), 2);
    QCOMPARE(Toasts::last(), QStringLiteral("Silindi"));
    const auto sent = fx.server.requests(QStringLiteral("DELETE"), QString());
    // Counts the deletions to all paths, so a request for cashier or no_such_role would be seen
    // here as well.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].path, QStringLiteral("/api/v1/roles/") + key); // one segment, decoded by the server
    QVERIFY(sent[0].query.isEmpty());
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);

    fx.server.reply(
        QStringLiteral("DELETE"), QStringLiteral("**"), 422, Json::parse(R"({"message":"Rolda işçi var"})"));
    // Present in the table for every data row, since the server still gives the same answer; the
    // deletion is thus sent and refused by the server, not by the state.
    s.deleteRole(QStringLiteral("custom_1"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Rolda işçi var"));
    QVERIFY(Waits::quiet(fx.server)); // no load again after a refusal
    QCOMPARE(loads(), 2);
}

void PermissionsTest::deletionWaitsForTheAdd()
{
    serve(table);
    const auto added = std::make_shared<ReplyGate>(); // "Yarat" answers once the deletion was pressed
    // The gate is shared between the test and the held reply, so it lives as long as either needs
    // it.
    fx.server.reply(QStringLiteral("POST"), rolesPath, Reply::json(201, Json::parse("{}")).heldBy(added));
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("**"), 200, Json::parse("{}"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    s.addRole(QStringLiteral("Baş kassir"), false);
    s.deleteRole(QStringLiteral("custom_1")); // pressed while "Yarat" still sends
    s.deleteRole(QStringLiteral("custom_1")); // the same role twice: once
    QVERIFY(Waits::quiet(fx.server));
    // The deletion is kept back and not dropped: it goes out after the gate opens, with no further
    // press.
    QVERIFY(fx.server.requests(QStringLiteral("DELETE"), QString()).isEmpty());
    added->open();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString())[0].path, QStringLiteral("/api/v1/roles/custom_1"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    QStringList texts;
    for (const auto &t : ToastQueue::instance()->posted())
        texts << t.text;
    // The order shows that the add finished first. One "Silindi" also shows that the second press
    // on the same role left nothing behind.
    QCOMPARE(texts, QStringList({QStringLiteral("Səlahiyyət növü yaradıldı"), QStringLiteral("Silindi")}));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 1);
}

void PermissionsTest::deletionKeepsItsRoleAcrossAReload()
{
    serve(table);
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("**"), 200, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("PermissionsScreen { anchors.fill: parent }"), 900, 1400));
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    QTRY_VERIFY(item(h, QStringLiteral("roleCard_custom_1")));
    // At this moment custom_1 is row 2; the dialog opened here has to remember the role and not
    // that row.
    Ui::click(Ui::item(item(h, QStringLiteral("roleCard_custom_1")), QStringLiteral("deleteRoleButton")));
    QTRY_VERIFY(item(h, QStringLiteral("deleteConfirm")) && item(h, QStringLiteral("deleteConfirm"))->isVisible());

    // Under the open dialog the table loads again with a new role before it.
    json::object moved = Json::parse(table).as_object();
    // JSON objects keep the order in which keys are inserted, so custom_0 goes in first and the
    // old roles follow. The copy is put back only after the loop, which still reads the old
    // object.
    json::object roles;
    roles["custom_0"] = json::object {{"name", "Yeni"}, {"is_system", false}};
    for (const auto &kv : moved["roles"].as_object())
        roles[kv.key()] = kv.value();
    moved["roles"] = roles;
    fx.server.reply(QStringLiteral("GET"), tablePath, 200, moved);
    state->reload();
    QTRY_COMPARE(loads(), 2);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    // Proves the move: custom_1 went from row 2 to row 3, and row 2 now holds filial_muduru. A
    // dialog that kept the row number would aim at the wrong role.
    QCOMPARE(state->roles()->data(state->roles()->index(3), RoleRows::KeyRole).toString(),
        QStringLiteral("custom_1"));

    Ui::click(item(h, QStringLiteral("deleteConfirm")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString())[0].path, QStringLiteral("/api/v1/roles/custom_1"));
    VERIFY_NO_QML_WARNINGS(h);
}

void PermissionsTest::addDialogSwitchBesideItsLines()
{
    serve(table);
    QmlHarness h;
    // A narrow window, where the switch's text has little room beside the indicator.
    QVERIFY(h.create(QStringLiteral("PermissionsScreen { anchors.fill: parent }"), 380, 700));
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    Ui::click(item(h, QStringLiteral("addRoleButton")));
    QTRY_VERIFY(item(h, QStringLiteral("allBranchesSwitch")) && item(h, QStringLiteral("allBranchesSwitch"))->isVisible());
    QQuickItem *sw = item(h, QStringLiteral("allBranchesSwitch"));
    // Both are standard properties of a Qt Quick Controls switch; the casts give null if the
    // control has no such item, which is checked before use.
    auto *indicator = sw->property("indicator").value<QQuickItem *>();
    auto *content = sw->property("contentItem").value<QQuickItem *>();
    QVERIFY(indicator && content);
    QTRY_VERIFY(sw->width() > 0);
    // Neither line starts before the indicator ends.
    const qreal indicatorEnd = indicator->mapToItem(sw, QPointF(indicator->width(), 0)).x();
    // Exactly two children are expected, so any helper item added inside the content would fail
    // the count even if the layout is right.
    const auto lines = content->childItems();
    QCOMPARE(lines.size(), 2);
    // Line and indicator belong to different parents, so both are mapped to the switch before
    // their x positions are compared.
    for (QQuickItem *line : lines)
        QVERIFY2(line->mapToItem(sw, QPointF(0, 0)).x() >= indicatorEnd,
            qPrintable(QStringLiteral("%1 < %2").arg(line->mapToItem(sw, QPointF(0, 0)).x()).arg(indicatorEnd)));
    VERIFY_NO_QML_WARNINGS(h);
}

void PermissionsTest::screenMainPath()
{
    serve(table);
    fx.server.reply(QStringLiteral("PUT"), tablePath, 200, Json::parse("{}"));
    fx.server.reply(QStringLiteral("POST"), rolesPath, 201, Json::parse("{}"));
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("**"), 200, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("PermissionsScreen { anchors.fill: parent }"), 900, 1400));
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    QTRY_VERIFY(item(h, QStringLiteral("roleCard_custom_1")));
    QCOMPARE(Ui::text(Ui::item(item(h, QStringLiteral("roleCard_custom_1")), QStringLiteral("roleBadge"))),
        QStringLiteral("custom_1"));
    // The bin exists on the card of a built-in role too and is only hidden, so the check is for
    // visibility and not for absence.
    QVERIFY(!Ui::item(item(h, QStringLiteral("roleCard_cashier")), QStringLiteral("deleteRoleButton"))->isVisible());
    QVERIFY(!item(h, QStringLiteral("loadFailure"))->isVisible());

    // A switch, then the save.
    QQuickItem *sw = item(h, QStringLiteral("switch_custom_1_reports.view"));
    QVERIFY(sw);
    QVERIFY(!sw->property("checked").toBool());
    Ui::click(sw);
    QTRY_VERIFY(state->allowed(QStringLiteral("custom_1"), QStringLiteral("reports.view")));
    // Looked up again by name and not through the earlier pointer, so the check holds even if the
    // change made the card build its switches anew.
    QTRY_VERIFY(item(h, QStringLiteral("switch_custom_1_reports.view"))->property("checked").toBool());
    Ui::click(item(h, QStringLiteral("saveButton")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("PUT"), tablePath).size(), 1);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("İcazələr yadda saxlanıldı"));

    // "Yeni səlahiyyət": "Ləğv" sends nothing; "Yarat" closes first, then sends and loads again.
    for (const bool create : {false, true}) {
        Ui::click(item(h, QStringLiteral("addRoleButton")));
        QTRY_VERIFY(
            item(h, QStringLiteral("roleNameField")) && item(h, QStringLiteral("roleNameField"))->hasActiveFocus());
        // The cancelled round left this switch on; finding it off in the second round shows that
        // the dialog starts afresh each time.
        QVERIFY(!item(h, QStringLiteral("allBranchesSwitch"))->property("checked").toBool());
        Ui::type(item(h, QStringLiteral("roleNameField")), QStringLiteral("Kassir"));
        Ui::click(item(h, QStringLiteral("allBranchesSwitch")));
        Ui::click(item(h, create ? QStringLiteral("addConfirm") : QStringLiteral("addCancel")));
        // A closed dialog may have left the item tree or may only be hidden; either counts as
        // closed.
        QTRY_VERIFY(!item(h, QStringLiteral("addConfirm")) || !item(h, QStringLiteral("addConfirm"))->isVisible());
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(fx.server.requests(QStringLiteral("POST"), rolesPath).size(), create ? 1 : 0);
    }
    COMPARE_JSON(fx.server.requests(QStringLiteral("POST"), rolesPath)[0].json(),
        QStringLiteral(R"({"name":"Kassir","all_branches":true})"));
    // Only the creation loaded the table again; the save before it did not, or this would be 3.
    QTRY_COMPARE(loads(), 2);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);

    // Deleting: the confirmation names the role by its key when it has no name.
    QTRY_VERIFY(item(h, QStringLiteral("roleCard_custom_1")));
    Ui::click(Ui::item(item(h, QStringLiteral("roleCard_custom_1")), QStringLiteral("deleteRoleButton")));
    QTRY_VERIFY(item(h, QStringLiteral("deleteConfirm")) && item(h, QStringLiteral("deleteConfirm"))->isVisible());
    QCOMPARE(Ui::text(item(h, QStringLiteral("deleteTitle"))), QStringLiteral("\"custom_1\" silinsin?"));
    Ui::click(item(h, QStringLiteral("deleteConfirm")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString())[0].path, QStringLiteral("/api/v1/roles/custom_1"));
    QTRY_COMPARE(loads(), 3);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void PermissionsTest::screenAfterFailedLoad()
{
    fx.server.reply(QStringLiteral("GET"), tablePath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("PermissionsScreen { anchors.fill: parent }"), 420, 760));
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QTRY_COMPARE(state->phase(), PermissionsState::Failed);
    QTRY_VERIFY(item(h, QStringLiteral("loadFailure"))->isVisible());
    QCOMPARE(Ui::text(item(h, QStringLiteral("loadFailureText"))), QStringLiteral("Xəta: Exception: Daxili xəta"));
    // Only the save is blocked after a failed load; adding a role needs no table and its button
    // stays.
    QVERIFY(!item(h, QStringLiteral("saveButton"))->isEnabled());
    QVERIFY(item(h, QStringLiteral("addRoleButton"))->isVisible());

    // Set before the press, because the retry sends its request at once and would otherwise meet
    // the 500 again.
    serve(table);
    Ui::click(item(h, QStringLiteral("retryButton")));
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    QTRY_VERIFY(item(h, QStringLiteral("saveButton"))->isEnabled());
    QVERIFY(!item(h, QStringLiteral("loadFailure"))->isVisible());
    QTRY_VERIFY(item(h, QStringLiteral("roleCard_cashier")));
    VERIFY_NO_QML_WARNINGS(h);
}

// Qt reports the main Return key and the keypad Enter as two different keys, so a handler for one
// misses the other. They are stored as int, a type test data can carry without registration.
void PermissionsTest::enterCreatesTheRole_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// "Yeni səlahiyyət növü": Enter after the name creates the role, as "Yarat" does.
void PermissionsTest::enterCreatesTheRole()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    serve(table);
    fx.server.reply(QStringLiteral("POST"), rolesPath, 201, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("PermissionsScreen { anchors.fill: parent }"), 900, 900));
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    Ui::click(item(h, QStringLiteral("addRoleButton")));
    QTRY_VERIFY(item(h, QStringLiteral("roleNameField")) && item(h, QStringLiteral("roleNameField"))->hasActiveFocus());
    Ui::type(item(h, QStringLiteral("roleNameField")), QStringLiteral("Baş kassir"));
    Ui::key(h.window(), key, Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), rolesPath).size(), 1);
    // The switch was not touched, so all_branches goes out as an explicit false and is not left
    // out.
    COMPARE_JSON(fx.server.requests(QStringLiteral("POST"), rolesPath)[0].json(),
        QStringLiteral(R"({"name":"Baş kassir","all_branches":false})"));
    QTRY_VERIFY(!item(h, QStringLiteral("addConfirm")) || !item(h, QStringLiteral("addConfirm"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// A role deleted by the keyboard alone: Return on the focused bin opens the
// confirmation, Tab reaches "Sil", Return on it deletes; Escape first closes
// the confirmation and gives the focus back to the bin.
void PermissionsTest::deleteRoleByKeyboard()
{
    serve(table);
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("**"), 200, Json::parse("{}"));
    QmlHarness h;
    // Here the root object is the window itself, so it is cast from what create returns and used
    // for the key presses and the focus checks.
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral("AppWindow { PermissionsScreen { anchors.fill: parent } }"), 900, 1400));
    QVERIFY(w);
    auto *state = qobject_cast<PermissionsState *>(h.find(QStringLiteral("permissionsState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), PermissionsState::Shown);
    QTRY_VERIFY(item(h, QStringLiteral("roleCard_custom_1")));
    QQuickItem *bin = Ui::item(item(h, QStringLiteral("roleCard_custom_1")), QStringLiteral("deleteRoleButton"));
    QVERIFY(bin);
    // Finds the button anew on each call, so it can be polled before the dialog exists and after
    // it has gone.
    const auto dialogShown = [&] {
        return item(h, QStringLiteral("deleteConfirm")) && item(h, QStringLiteral("deleteConfirm"))->isVisible();
    };
    bin->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(dialogShown());
    QCOMPARE(Ui::text(item(h, QStringLiteral("deleteTitle"))), QStringLiteral("\"custom_1\" silinsin?"));
    Ui::key(w, Qt::Key_Escape);
    QTRY_VERIFY(!dialogShown());
    // The focus may come back only after the dialog has finished closing, hence the wait. The next
    // key press depends on it, as the bin is not focused by hand again.
    QTRY_COMPARE(w->activeFocusItem(), bin);

    // The second opening uses the keypad key, so both Enter keys are tried on the bin.
    Ui::key(w, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(dialogShown());
    // Fetched after the dialog has opened again, since the item from the first opening need not be
    // the same one.
    QQuickItem *yes = item(h, QStringLiteral("deleteConfirm"));
    // At most four presses, so a focus chain that misses the button ends in the comparison below
    // and not in an endless loop.
    for (int tabs = 0; tabs < 4 && w->activeFocusItem() != yes; ++tabs)
        Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), yes);
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString())[0].path, QStringLiteral("/api/v1/roles/custom_1"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The test class with its Q_OBJECT is declared in this .cpp, so the moc output has to be included
// here after it; without it the class's meta-object would be undefined at link time.
VARNEL_TEST_MAIN(PermissionsTest)
#include "tst_permissions.moc"
