// The staff accounts: the cards, the sheet's gathering of branches and
// roles, its checks in order and bodies for owner and others, the new
// account's images and a failed upload, and the screen against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "qml_harness.h"
#include "staff_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "attachments.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// The same constants set up the replies and filter the recorded requests, so a changed path cannot
// leave a test counting requests to the old one.
const QString staffPath = QStringLiteral("/api/v1/staff");
const QString attachmentsPath = QStringLiteral("/api/v1/attachments");

// Tests name these accounts by position from 0, not by id, so a new one belongs at the end. The
// gaps are deliberate cases: position 1 has no role_name, phone or is_active, position 3 has no
// name, position 4 has a role that the roles reply does not list, and position 5 has an all-branch
// role together with a branch.
const char *staffAccounts = R"([
  {"id":7,"name":"Nigar Quliyeva","email":"admin@varnel.az","phone":"050","role":"admin","role_name":"Baş menecer",
   "branch_id":null,"branch_name":null,"is_active":true},
  {"id":8,"name":"ərtoğrul Səfərli","email":"er@varnel.az","role":"admin","branch_id":null},
  {"id":9,"name":"Tural İsmayılov","email":"cashier@varnel.az","phone":"055","role":"cashier","branch_id":1,
   "branch_name":"Mərkəz filialı","is_active":false},
  {"id":10,"email":"x@varnel.az","role":"kassir_2","branch_id":3,"branch_name":"Sumqayıt filialı","is_active":true},
  {"id":1,"name":"Sahib","email":"boss@varnel.az","role":"owner","branch_id":null,"is_active":true},
  {"id":12,"name":"Leyla Həsənova","email":"l@varnel.az","phone":"","role":"admin","branch_id":2,
   "branch_name":"Gəncə filialı","is_active":true}
])";

// Branch 3 is inactive but is still the branch of account 10, which gives the case of an account
// whose branch can be kept but not picked.
const char *branches = R"({"data":[
  {"id":1,"name":"Mərkəz filialı","is_active":true},
  {"id":2,"name":"Gəncə filialı","is_active":true},
  {"id":3,"name":"Sumqayıt filialı","is_active":false}
]})";

// The admin's name here differs from the built-in label "Filiallar Rəhbəri", so a test can tell
// which of the two is shown. It also stands second, which makes its move to first place visible.
// The appraiser has no name, so its key has to serve as the text.
const char *roles = R"({"roles":{
  "filial_muduru":{"name":"Filial müdiri","all_branches":false},
  "admin":{"name":"Baş menecer","all_branches":true},
  "cashier":{"name":"Operator","all_branches":false},
  "auditor":{"name":"Auditor","all_branches":true},
  "appraiser":{"all_branches":false}
}})";

// Keeps the order in which the sheet offers the roles, so a key's position in this list is the
// index that pickRole() takes.
QStringList roleKeys(const StaffSheet &s)
{
    QStringList out;
    for (const Choice &r : s.roles())
        out << r.value.toString();
    return out;
}

// Looks the item up afresh on each call, because the sheet's items come and go with the sheet.
// Callers that wait for the sheet test the result for null before they ask whether it is visible.
QQuickItem *overlayItem(const QmlHarness &h, const char *name)
{
    return Ui::item(h.window()->contentItem(), QLatin1String(name));
}

// Scrolls the sheet to its foot, where the main button is.
void scrollSheetDown(const QmlHarness &h)
{
    QObject *sheet = h.find(QStringLiteral("staffSheet"));
    QVERIFY(sheet);
    // Waits for the opening slide to end; until then the button is still moving and a click could
    // land beside it.
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QQuickItem *scroller = overlayItem(h, "sheetScroller");
    QVERIFY(scroller);
    // The furthest scroll position is the content's height less the visible height: 900 of content
    // in a 700 high view gives 200. Content of 500 would give -200, which the max below turns into
    // 0, so a short sheet stays where it is.
    const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
    scroller->setProperty("contentY", std::max<qreal>(0, end));
    QCoreApplication::processEvents();
}

// Calls the view's own itemAtIndex by name through the meta-object, so no private Qt Quick header
// is needed. The row stays null while the view has no delegate for that index, which is why
// callers wait on the result before using it.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

// Each test sets the fake server's replies, signs in, builds a StaffState, which starts loading by
// itself, and opens a sheet through open(). It then compares what the sheet shows with the
// requests the server recorded. The fixture is shared by all tests, so init() has to clear it. The
// last two tests drive the same path through the real screen with clicks and typing.
class StaffTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Has to run before a StaffState is built, since the list is requested at once. The branches
    // and roles are asked for later, when a sheet is opened.
    void serveAll()
    {
        fx.server.reply(QStringLiteral("GET"), staffPath, 200, Json::parse(staffAccounts));
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200, Json::parse(branches));
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/roles"), 200, Json::parse(roles));
    }
    void signInAs(bool owner)
    {
        // Signing in comes first and the toast reset second, so later checks see nothing that the
        // sign-in itself may have posted.
        fx.signIn(ApiFixture::user(owner, owner));
        ToastQueue::instance()->resetForTesting();
    }
    // Opens the sheet for the listed account at `row` (-1: a new one).
    StaffSheet *open(StaffState &s, int row)
    {
        // The spy is connected before editSheet() is called, so a signal sent during that call is
        // caught too.
        QSignalSpy ready(&s, &StaffState::sheetReady);
        s.editSheet(row);
        // (A sheet whose reads come from the cache can be ready before the wait starts.)
        if (ready.isEmpty() && !ready.wait(5000))
            return nullptr;
        // The sheet travels as the signal's first argument. On a timeout the method returns null
        // instead, so every caller checks the pointer before using it.
        return ready.first().first().value<StaffSheet *>();
    }
    // Counts how often the list was fetched: one request after the start, two once a save has made
    // the list reload.
    QList<RecordedRequest> loads() const { return fx.server.requests(QStringLiteral("GET"), staffPath); }

private Q_SLOTS:
    // Qt Test calls this before each test and before each data row, so recorded requests and
    // toasts can be counted from zero everywhere.
    void init()
    {
        fx.reset();
        ToastQueue::instance()->resetForTesting();
    }

    void cards();
    void listFailures_data();
    void listFailures();
    void gathering();
    void gatheringFailsSilently();
    void checksAndBodies_data();
    void checksAndBodies();
    void oneSaveAtATime();
    void newAccountImages();
    void failedUploadSwitchesToEditing();
    void saveFailureKeepsInputs();
    void offlineAccountKeepsNoPassword();
    void ownAccountKeepsItsRole_data();
    void ownAccountKeepsItsRole();
    void screenMainPath();
    void screenOwnAccount();
};

// Checks how a card fills the gaps in a record. The rows are read through the model's data() with
// its roles, the same way a view reads them.
void StaffTest::cards()
{
    signInAs(true);
    serveAll();
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffRows *rows = s.rows();
    QCOMPARE(rows->rowCount(), 6);
    auto at = [rows](int row, int role) { return rows->data(rows->index(row), role); };
    // role_name wins, even for a built-in key; without it the label, else the key.
    QCOMPARE(at(0, StaffRows::BadgeRole).toString(), QStringLiteral("Baş menecer"));
    // The record has the key admin but no role_name, so the built-in label appears, not the name
    // from the roles reply. The key kassir_2 two lines below has neither a name nor a label, so
    // the key itself is shown.
    QCOMPARE(at(1, StaffRows::BadgeRole).toString(), QStringLiteral("Filiallar Rəhbəri"));
    QCOMPARE(at(2, StaffRows::BadgeRole).toString(), QStringLiteral("Operator"));
    QCOMPARE(at(3, StaffRows::BadgeRole).toString(), QStringLiteral("kassir_2"));
    // An account without a branch shows "Bütün filiallar" where the others show their branch's
    // name.
    QCOMPARE(at(0, StaffRows::SubtitleRole).toString(), QStringLiteral("admin@varnel.az · Bütün filiallar"));
    QCOMPARE(at(2, StaffRows::SubtitleRole).toString(), QStringLiteral("cashier@varnel.az · Mərkəz filialı"));
    // The name begins with a small "ə", so this also checks that a letter outside ASCII is turned
    // into its capital. The account at position 3 has no name and gets a question mark.
    QCOMPARE(at(1, StaffRows::AvatarRole).toString(), QStringLiteral("Ə"));
    QCOMPARE(at(3, StaffRows::AvatarRole).toString(), QStringLiteral("?"));
    QCOMPARE(at(0, StaffRows::RoleColorRole).value<QColor>(), QColor(0xFFD97706));
    QCOMPARE(at(2, StaffRows::RoleColorRole).value<QColor>(), QColor(0xFF16A34A));
    // A role without a colour of its own falls back to this grey.
    QCOMPARE(at(3, StaffRows::RoleColorRole).value<QColor>(), QColor(0xFF9E9E9E));
    // No account in the list is an appraiser, so the colour is asked for directly.
    QCOMPARE(StaffRoles::color(QStringLiteral("appraiser")), QColor(0xFF2563EB));
    // No is_active: inactive in the list.
    QVERIFY(!at(0, StaffRows::InactiveRole).toBool());
    // The sheet treats the same missing is_active the other way round and opens with the account
    // active; gathering() checks that side.
    QVERIFY(at(1, StaffRows::InactiveRole).toBool());
    QVERIFY(at(2, StaffRows::InactiveRole).toBool());
}

void StaffTest::listFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("error");
    // A successful answer without entries is a phase of its own, so an empty list is not mistaken
    // for an error.
    QTest::newRow("empty list") << 200 << "[]" << int(StaffState::Empty) << "";
    QTest::newRow("server error") << 500 << R"({"message":"Daxili xəta"})" << int(StaffState::Failed)
                                  << "Xəta: Exception: Daxili xəta";
    // The staff list has to be a bare array, unlike the branches, which arrive inside "data". An
    // envelope counts as unreadable even though its status is 200 and its list is empty.
    QTest::newRow("an envelope, not a list")
        << 200 << R"({"data":[]})" << int(StaffState::Failed) << "Xəta: Exception: İşçilərin siyahısı oxunmadı";
    // An array alone is not enough: its entries have to be objects, otherwise the whole list is
    // refused with the same text.
    QTest::newRow("a list of texts") << 200 << R"(["a"])" << int(StaffState::Failed)
                                     << "Xəta: Exception: İşçilərin siyahısı oxunmadı";
}

void StaffTest::listFailures()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(int, phase);
    QFETCH(QString, error);
    signInAs(true);
    fx.server.reply(QStringLiteral("GET"), staffPath, status, Json::parse(answer));
    StaffState s;
    // Waits for the end of loading, not for the expected phase, so a wrong phase fails at once in
    // the comparison below with both values shown.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(int(s.phase()), phase);
    QCOMPARE(s.error(), error);
}

// Opens sheets first as the owner and then as another user, over the same replies, to show how the
// user's rights and the account's record together decide which roles and branches are offered.
void StaffTest::gathering()
{
    // The owner: the built-in admin keeps its first place with the server's
    // record; the server's order follows; only active branches.
    signInAs(true);
    serveAll();
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    const auto gets = fx.server.requests(QStringLiteral("GET"), QString());
    // One request for the list and two for the sheet, in a fixed order: branches, then roles. That
    // order matters in gatheringFailsSilently(), where the first of the two fails.
    QCOMPARE(gets.size(), 3);
    QCOMPARE(gets[1].path, QStringLiteral("/api/v1/branches"));
    QCOMPARE(gets[2].path, QStringLiteral("/api/v1/roles"));
    // The server sends filial_muduru, admin, cashier, auditor, appraiser. Only admin moves, to the
    // front; the other four keep their order.
    QCOMPARE(roleKeys(*form), (QStringList {"admin", "filial_muduru", "cashier", "auditor", "appraiser"}));
    QCOMPARE(form->roles().at(0).text, QStringLiteral("Baş menecer"));
    QCOMPARE(form->roles().at(4).text, QStringLiteral("appraiser"));
    // The paused branch is not offered.
    QCOMPARE(form->branches(),
        (QList<Choice> {{qint64(1), QStringLiteral("Mərkəz filialı")}, {qint64(2), QStringLiteral("Gəncə filialı")}}));
    // A new account starts as a cashier wherever that role stands in the list, here third. A
    // cashier is bound to a branch, so the mode is "pick" and nothing is selected until the owner
    // chooses.
    QCOMPARE(form->roleIndex(), 2); // cashier
    QCOMPARE(form->branchMode(), QStringLiteral("pick"));
    QCOMPARE(form->branchIndex(), -1);
    QCOMPARE(form->title(), QStringLiteral("Yeni işçi"));
    QCOMPARE(form->passwordLabel(), QStringLiteral("Parol"));
    QVERIFY(form->property("active").toBool());
    form->pickRole(3); // auditor: every branch
    QCOMPARE(form->branchMode(), QStringLiteral("all"));

    // Editing an account on an inactive branch: no selection, its branch kept.
    StaffSheet *edit = open(s, 3);
    QVERIFY(edit);
    QCOMPARE(edit->title(), QStringLiteral("İşçini redaktə et"));
    QCOMPARE(edit->buttonText(), QStringLiteral("Yadda saxla"));
    QCOMPARE(edit->passwordLabel(), QStringLiteral("Yeni parol (boş = dəyişmir)"));
    QCOMPARE(edit->branchIndex(), -1);
    // The index is -1 because branch 3 is not among the offered ones, yet the id is still held.
    // Anything that derived the id from the index would lose the branch on the next save.
    QCOMPARE(edit->branchId(), std::optional<qint64>(3));
    // A role /roles does not list is offered first, so that what is shown is sent.
    QCOMPARE(roleKeys(*edit).first(), QStringLiteral("kassir_2"));
    QCOMPARE(edit->roleIndex(), 0);
    // An existing account has an id already, so its images can belong to it from the start.
    QCOMPARE(edit->imageOwner(), QVariant(qint64(10)));

    // Anyone else: no all-branch role; the own branch, read-only.
    signInAs(false);
    StaffState other;
    QTRY_COMPARE(other.phase(), StaffState::Shown);
    StaffSheet *mine = open(other, -1);
    QVERIFY(mine);
    // Of the five roles, admin and auditor have all_branches set and drop out for this user.
    QCOMPARE(roleKeys(*mine), (QStringList {"filial_muduru", "cashier", "appraiser"}));
    QCOMPARE(mine->branchMode(), QStringLiteral("own"));
    QCOMPARE(mine->branchText(), QStringLiteral("Mərkəz filialı"));
    // This id comes from the signed-in user, since nobody picked a branch.
    QCOMPARE(mine->branchId(), std::optional<qint64>(1));
    // Editing an all-branch account: its role, which this user may not give,
    // is kept first and shown, with every branch; the roles offered follow.
    StaffSheet *everyBranch = open(other, 0);
    QVERIFY(everyBranch);
    QCOMPARE(roleKeys(*everyBranch), (QStringList {"admin", "filial_muduru", "cashier", "appraiser"}));
    QCOMPARE(everyBranch->roleIndex(), 0);
    QCOMPARE(everyBranch->roles().at(0).text, QStringLiteral("Baş menecer"));
    QCOMPARE(everyBranch->roleKey(), QStringLiteral("admin"));
    QCOMPARE(everyBranch->branchMode(), QStringLiteral("all"));
    // The kept role can still be changed here. It would be fixed only if this were the signed-in
    // user's own account, as ownAccountKeepsItsRole() shows.
    QVERIFY(!everyBranch->property("roleFixed").toBool());
    // Another role picked: the own branch, read-only; the kept one again: every branch.
    everyBranch->pickRole(2);
    // In the list admin, filial_muduru, cashier, appraiser, index 2 is cashier.
    QCOMPARE(everyBranch->roleKey(), QStringLiteral("cashier"));
    QCOMPARE(everyBranch->branchMode(), QStringLiteral("own"));
    QCOMPARE(everyBranch->branchText(), QStringLiteral("Mərkəz filialı"));
    QCOMPARE(everyBranch->branchId(), std::optional<qint64>(1));
    everyBranch->pickRole(0);
    QCOMPARE(everyBranch->roleKey(), QStringLiteral("admin"));
    QCOMPARE(everyBranch->branchMode(), QStringLiteral("all"));
    // An account of another branch shows that branch, the one it keeps.
    StaffSheet *elsewhere = open(other, 3);
    QVERIFY(elsewhere);
    QCOMPARE(elsewhere->branchText(), QStringLiteral("Sumqayıt filialı"));
    // A non-owner's own branch is 1, but it must not replace the 3 already on the record, or
    // opening and saving would move the account.
    QCOMPARE(elsewhere->branchId(), std::optional<qint64>(3));
    // An account without is_active opens with "Aktiv" on.
    StaffSheet *inactive = open(other, 1);
    QVERIFY(inactive);
    QVERIFY(inactive->property("active").toBool());
}

// Covers a sheet whose supporting reads fail: it still opens, with what is known without the
// server, and no toast appears.
void StaffTest::gatheringFailsSilently()
{
    signInAs(true);
    fx.server.reply(QStringLiteral("GET"), staffPath, 200, Json::parse(staffAccounts));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 500, Json::parse(R"({"message":"x"})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/roles"), 200, Json::parse(roles));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    // With no reply to draw on, only the built-in admin is left, and under its built-in label,
    // since the server's name for it never arrived.
    QCOMPARE(roleKeys(*form), QStringList {"admin"});
    QCOMPARE(form->roles().at(0).text, QStringLiteral("Filiallar Rəhbəri"));
    QVERIFY(form->branches().isEmpty());
    QCOMPARE(form->roleIndex(), -1); // no cashier offered: nothing shown
    // The failed branches request ends the gathering, so the roles are not asked for although a
    // good reply is waiting.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/roles")).isEmpty());
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

// A row expects either a refusal or a body, never both; the empty one of the two steers the test.
// The body is compared with its keys in order, so the text of each expected body matters down to
// the order of its fields.
void StaffTest::checksAndBodies_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<int>("row"); // -1: a new account
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");  // "-": not typed
    QTest::addColumn<QStringList>("picks"); // "role:<key>" or "branch:<position>", in order
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("body");

    // The branch, e-mail and password are missing as well, so this row fixes which check speaks
    // first.
    QTest::newRow("owner, new: blank name first") << true << -1 << "  "
                                                  << ""
                                                  << "" << QStringList {} << "Ad lazımdır"
                                                  << "";
    // With a valid name, the default cashier role asks for its branch before the empty e-mail and
    // password are noticed.
    QTest::newRow("owner, new: branch-bound role without a branch")
        << true << -1 << "Aysel"
        << ""
        << "" << QStringList {} << "Bu rol üçün filial seçilməlidir"
        << "";
    // The auditor needs no branch, which lets the e-mail check come forward. Blanks alone count as
    // an empty address.
    QTest::newRow("owner, new: all-branch role, then the e-mail")
        << true << -1 << "Aysel"
        << "  "
        << "" << QStringList {"role:auditor"} << "E-poçt lazımdır"
        << "";
    // With everything before it valid, the password is the last check; five characters are one too
    // few.
    QTest::newRow("owner, new: five characters") << true << -1 << "Aysel"
                                                 << "a@b.az"
                                                 << "12345" << QStringList {"role:auditor"} << "Parol ən azı 6 simvol"
                                                 << "";
    // " 1 2 3" is three blanks and three digits, so it just reaches six. The name and the e-mail
    // are trimmed, but the password is sent as typed; trimming it would leave five characters and
    // change what the person logs in with.
    QTest::newRow("owner, new: all-branch role, six characters with blanks")
        << true << -1 << " Aysel Məmmədova "
        << " a@b.az "
        << " 1 2 3" << QStringList {"role:auditor"} << ""
        << R"({"name":"Aysel Məmmədova","email":"a@b.az","phone":"","role":"auditor","branch_id":null,"is_active":true,"password":" 1 2 3"})";
    // The number after "branch:" is a position, not an id: position 1 is the second active branch,
    // whose id is 2.
    QTest::newRow("owner, new: branch picked")
        << true << -1 << "Aysel"
        << "a@b.az"
        << "secret1" << QStringList {"branch:1"} << ""
        << R"({"name":"Aysel","email":"a@b.az","phone":"","role":"cashier","branch_id":2,"is_active":true,"password":"secret1"})";
    // Position 0 picks branch 1, the admin role then drops it, and going back to cashier does not
    // bring it back.
    QTest::newRow("owner: all-branch role clears the branch, a bound role then needs one")
        << true << -1 << "Aysel"
        << "a@b.az"
        << "secret1" << QStringList {"branch:0", "role:admin", "role:cashier"} << "Bu rol üçün filial seçilməlidir"
        << "";
    // An existing account may have its e-mail emptied, which a new one may not. The body has no
    // password key at all, so an untouched password is told apart from an empty one. Phone, role,
    // branch and the inactive state come from the record.
    QTest::newRow("owner, edit: no password typed, e-mail emptied")
        << true << 2 << "Tural İsmayılov"
        << ""
        << "-" << QStringList {} << ""
        << R"({"name":"Tural İsmayılov","email":"","phone":"055","role":"cashier","branch_id":1,"is_active":false})";
    // The minimum of six characters applies to new accounts alone; three characters pass here and
    // go to the server.
    QTest::newRow("owner, edit: a short password is sent")
        << true << 2 << "Tural"
        << "cashier@varnel.az"
        << "abc" << QStringList {} << ""
        << R"({"name":"Tural","email":"cashier@varnel.az","phone":"055","role":"cashier","branch_id":1,"is_active":false,"password":"abc"})";
    // The role is not in the roles reply and the branch is not offered, yet both go back as they
    // were. The record has no phone, so an empty text is sent.
    QTest::newRow("owner, edit: inactive branch kept")
        << true << 3 << "Kamil"
        << "x@varnel.az"
        << "-" << QStringList {} << ""
        << R"({"name":"Kamil","email":"x@varnel.az","phone":"","role":"kassir_2","branch_id":3,"is_active":true})";
    QTest::newRow("owner, edit: all-branch account stays so")
        << true << 0 << "Nigar Quliyeva"
        << "admin@varnel.az"
        << "-" << QStringList {} << ""
        << R"({"name":"Nigar Quliyeva","email":"admin@varnel.az","phone":"050","role":"admin","branch_id":null,"is_active":true})";
    // Without a pick the role is cashier and the branch is the user's own.
    QTest::newRow("non-owner, new: own branch")
        << false << -1 << "Murad"
        << "m@varnel.az"
        << "123456" << QStringList {} << ""
        << R"({"name":"Murad","email":"m@varnel.az","phone":"","role":"cashier","branch_id":1,"is_active":true,"password":"123456"})";
    // Account 8 is an admin on no branch. Once it gets a role bound to a branch, the user's own
    // branch 1 fills the gap. Its record has no is_active, and the sheet sends true.
    QTest::newRow("non-owner, edit: an account without a branch gets the own one")
        << false << 1 << "Ərtoğrul"
        << "er@varnel.az"
        << "-" << QStringList {"role:filial_muduru"} << ""
        << R"({"name":"Ərtoğrul","email":"er@varnel.az","phone":"","role":"filial_muduru","branch_id":1,"is_active":true})";
    QTest::newRow("non-owner, edit: an all-branch account keeps its role and every branch")
        << false << 0 << "Nigar Quliyeva"
        << "admin@varnel.az"
        << "-" << QStringList {} << ""
        << R"({"name":"Nigar Quliyeva","email":"admin@varnel.az","phone":"050","role":"admin","branch_id":null,"is_active":true})";
    // The role would normally mean no branch, but the record says 2, so 2 is sent. Sending null
    // would widen the account to every branch without anyone asking for it.
    QTest::newRow("non-owner, edit: an all-branch account with a branch of its own keeps both")
        << false << 5 << "Leyla Həsənova"
        << "l@varnel.az"
        << "-" << QStringList {} << ""
        << R"({"name":"Leyla Həsənova","email":"l@varnel.az","phone":"","role":"admin","branch_id":2,"is_active":true})";
    // Leaving the account's role and returning to it restores the recorded branch 2. This is the
    // counterpart of the new account above, whose branch is lost because no record holds it.
    QTest::newRow("owner, edit: an all-branch account with a branch of its own keeps both")
        << true << 5 << "Leyla Həsənova"
        << "l@varnel.az"
        << "-" << QStringList {"role:cashier", "role:admin"} << ""
        << R"({"name":"Leyla Həsənova","email":"l@varnel.az","phone":"","role":"admin","branch_id":2,"is_active":true})";
    // The recorded branch goes with the recorded role alone. The auditor is a different all-branch
    // role, so null is sent.
    QTest::newRow("owner, edit: another role of every branch has no branch")
        << true << 5 << "Leyla Həsənova"
        << "l@varnel.az"
        << "-" << QStringList {"role:auditor"} << ""
        << R"({"name":"Leyla Həsənova","email":"l@varnel.az","phone":"","role":"auditor","branch_id":null,"is_active":true})";
    // The key owner is missing from the roles reply, and no branch is asked for even though the
    // account has none.
    QTest::newRow("owner, edit: a role nobody lists, on no branch, is kept")
        << true << 4 << "Sahib"
        << "boss@varnel.az"
        << "-" << QStringList {} << ""
        << R"({"name":"Sahib","email":"boss@varnel.az","phone":"","role":"owner","branch_id":null,"is_active":true})";
    // Compare the untouched save of the same account, which sends null: here a bound role was
    // picked, so branch 1 goes along with it.
    QTest::newRow("non-owner, edit: an all-branch account given an offered role keeps the own branch")
        << false << 0 << "Nigar"
        << "admin@varnel.az"
        << "-" << QStringList {"role:filial_muduru"} << ""
        << R"({"name":"Nigar","email":"admin@varnel.az","phone":"050","role":"filial_muduru","branch_id":1,"is_active":true})";
}

void StaffTest::checksAndBodies()
{
    QFETCH(bool, owner);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QStringList, picks);
    QFETCH(QString, refusal);
    QFETCH(QString, body);
    signInAs(owner);
    serveAll();
    // Both kinds of save get a reply for every row, so a wrong choice between creating and editing
    // shows up in the recorded requests and not as a missing reply.
    fx.server.reply(QStringLiteral("POST"), staffPath, 200, Json::parse(R"({"id":21})"));
    fx.server.reply(QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), 200, Json::parse("{}"));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, row);
    QVERIFY(form);
    form->setProperty("name", name);
    form->setProperty("email", email);
    // Not calling setPassword() at all differs from passing an empty text, and the dash keeps the
    // two cases apart in the table.
    if (password != QLatin1String("-"))
        form->setPassword(password);
    // The picks are applied one after another, since an earlier one can change what a later one
    // does. A role is looked up by key in the list as it stands at that moment, because its
    // position depends on the user and the account; a branch is given by position directly.
    for (const QString &pick : picks) {
        const QString what = pick.section(QLatin1Char(':'), 1);
        if (pick.startsWith(QLatin1String("role:")))
            form->pickRole(int(roleKeys(*form).indexOf(what)));
        else
            form->pickBranch(what.toInt());
    }
    // check() works out the refusal or the body without sending anything. Comparing it first and
    // the recorded request later shows that save() sends exactly what check() produced.
    const StaffSheet::Checked c = form->check();
    QCOMPARE(c.refusal, refusal);
    if (body.isEmpty())
        QVERIFY(!c.body);
    else
        COMPARE_JSON_IN_ORDER(json::value(*c.body), body);

    form->save();
    if (!refusal.isEmpty()) {
        // The refusal reaches the user as an error toast, and the sheet is at rest again at once,
        // ready for another try.
        QCOMPARE(Toasts::last(), refusal);
        QVERIFY(Toasts::lastIsError());
        QVERIFY(!form->saving());
        QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
        QVERIFY(fx.server.requests(QStringLiteral("POST"), staffPath).isEmpty());
        QVERIFY(fx.server.requests(QStringLiteral("PATCH"), QString()).isEmpty());
        return;
    }
    // The spy can be made after save() because the signal follows the server's answer, which is
    // not handled until the wait below runs the event loop.
    QSignalSpy finished(form, &StaffSheet::finished);
    QVERIFY(finished.wait(5000));
    const QList<RecordedRequest> sent = row < 0 ? fx.server.requests(QStringLiteral("POST"), staffPath)
                                                : fx.server.requests(QStringLiteral("PATCH"), QString());
    QCOMPARE(sent.size(), 1);
    COMPARE_JSON_IN_ORDER(sent[0].json(), body); // exactly these keys, in this order
    if (row >= 0) {
        // The id is taken from the fixture at the same position, so row 2 expects a path ending in
        // /9.
        const auto listed = Json::parse(staffAccounts).as_array()[size_t(row)];
        QCOMPARE(sent[0].path, staffPath + QLatin1Char('/') + QString::number(*Json::integer(listed, "id")));
    }
    QCOMPARE(Toasts::last(), row < 0 ? QStringLiteral("İşçi əlavə edildi") : QStringLiteral("Yeniləndi"));
    QVERIFY(!Toasts::lastIsError());
    // The second fetch is the reload after the save; it may come a little after the finished
    // signal, so it is waited for.
    QTRY_COMPARE(loads().size(), 2);
    // No images were added, so no upload may be tried.
    QVERIFY(fx.server.requests(QStringLiteral("POST"), attachmentsPath).isEmpty());
}

void StaffTest::oneSaveAtATime()
{
    signInAs(true);
    serveAll();
    // The answer is held back so that the second save() falls while the first is still under way.
    // With an instant reply the test could pass without the guard.
    fx.server.reply(
        QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), Reply::json(200, json::object {}).after(200));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, 2);
    QVERIFY(form);
    form->save();
    QVERIFY(form->saving());
    form->save();
    QTRY_VERIFY(!form->saving());
    QCOMPARE(fx.server.requests(QStringLiteral("PATCH"), QString()).size(), 1);
    // Two presses of "Yeni işçi" while the first gathers open one sheet.
    QSignalSpy ready(&s, &StaffState::sheetReady);
    s.editSheet(-1);
    s.editSheet(-1);
    QVERIFY(ready.wait(Waits::limitMs));
    // What the second press set off has been sent and answered by now.
    QVERIFY(Waits::quiet(fx.server));
    // Counted only after the server has gone quiet; right after the first signal, a second sheet
    // could still be on its way.
    QCOMPARE(ready.size(), 1);
}

// The images of a new account have to wait in the sheet, because an upload names the id of its
// owner and that id comes with the answer to the POST.
void StaffTest::newAccountImages()
{
    signInAs(true);
    serveAll();
    fx.server.reply(QStringLiteral("POST"), staffPath, 200, Json::parse(R"({"id":21,"name":"Aysel"})"));
    fx.server.reply(QStringLiteral("POST"), attachmentsPath, 200, Json::parse(R"({"id":1})"));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    QVERIFY(form->showImages());
    // No id exists yet, so there is no owner to show.
    QVERIFY(form->imageOwner().isNull());
    form->images()->append({QByteArray("one"), QStringLiteral("a.jpg")});
    form->images()->append({QByteArray("two"), QStringLiteral("b.jpg")});
    form->setProperty("name", QStringLiteral("Aysel"));
    form->setProperty("email", QStringLiteral("a@b.az"));
    form->setPassword(QStringLiteral("secret1"));
    // Index 0 is admin, a role for all branches, so the sheet passes its checks without a branch.
    form->pickRole(0);
    QSignalSpy finished(form, &StaffSheet::finished);
    form->save();
    QVERIFY(finished.wait(5000));
    const auto uploads = fx.server.requests(QStringLiteral("POST"), attachmentsPath);
    QCOMPARE(uploads.size(), 2);
    // The multipart body has to name both the kind of owner and its id. The 21 is the one from the
    // staff reply above. Each file goes in a request of its own, in the order it was added.
    QVERIFY(uploads[0].body.contains("name=\"type\"\r\n\r\nuser"));
    QVERIFY(uploads[0].body.contains("name=\"id\"\r\n\r\n21"));
    QVERIFY(uploads[0].body.contains("one"));
    QVERIFY(uploads[1].body.contains("two"));
    // The message is that of a new account and comes after both uploads; the images add none that
    // would cover it.
    QCOMPARE(Toasts::last(), QStringLiteral("İşçi əlavə edildi"));
    QTRY_COMPARE(loads().size(), 2);
}

// The account is created but its second image is refused. The sheet has to remember that the
// account exists, or a second press would create it twice.
void StaffTest::failedUploadSwitchesToEditing()
{
    signInAs(true);
    serveAll();
    fx.server.reply(QStringLiteral("POST"), staffPath, 200, Json::parse(R"({"id":21})"));
    // The single replies are used up in the order they are set: the first upload succeeds and the
    // second is refused as too large. From the third on, the standing reply below answers.
    fx.server.replyOnce(QStringLiteral("POST"), attachmentsPath, Reply::json(200, Json::parse(R"({"id":1})")));
    fx.server.replyOnce(
        QStringLiteral("POST"), attachmentsPath, Reply::json(413, Json::parse(R"({"message":"Fayl çox böyükdür"})")));
    fx.server.reply(QStringLiteral("POST"), attachmentsPath, 200, Json::parse(R"({"id":3})"));
    fx.server.reply(QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), 200, Json::parse("{}"));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    form->images()->append({QByteArray("one"), QStringLiteral("a.jpg")});
    form->images()->append({QByteArray("two"), QStringLiteral("b.jpg")});
    form->setProperty("name", QStringLiteral("Aysel"));
    form->setProperty("email", QStringLiteral("a@b.az"));
    form->setPassword(QStringLiteral("secret1"));
    form->pickRole(0);
    QSignalSpy cleared(form, &StaffSheet::passwordCleared);
    QSignalSpy finished(form, &StaffSheet::finished);
    form->save();
    QTRY_VERIFY(!form->saving());
    // The sheet must stay open, since an image is still waiting in it.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Fayl çox böyükdür"));
    QVERIFY(Toasts::lastIsError());
    // Now editing the account that was made; the list shows it.
    QVERIFY(form->editing());
    QCOMPARE(form->title(), QStringLiteral("İşçini redaktə et"));
    QCOMPARE(form->buttonText(), QStringLiteral("Yadda saxla"));
    // The password has already gone out with the new account. Clearing it lets the view empty its
    // field and keeps it out of the edit that follows.
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(form->images()->count(), 1); // the one that did not go
    QVERIFY(form->showImages());
    // The account exists in spite of the failed upload, so the list is fetched again now and not
    // only once the images are through.
    QTRY_COMPARE(loads().size(), 2);

    // The button again: no second account; the rest of the images goes.
    form->save();
    QVERIFY(finished.wait(5000));
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), staffPath).size(), 1);
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QString());
    QCOMPARE(patched.size(), 1);
    // The 21 from the first answer is now the account being edited.
    QCOMPARE(patched[0].path, staffPath + QStringLiteral("/21"));
    const json::value patchBody = patched[0].json();
    QVERIFY(!Json::get(patchBody, "password"));
    const auto uploads = fx.server.requests(QStringLiteral("POST"), attachmentsPath);
    // Two uploads from the first press and one from the second. The image that went through is not
    // sent again; sending both would make four.
    QCOMPARE(uploads.size(), 3);
    QVERIFY(uploads[2].body.contains("two"));
    QVERIFY(form->images()->isEmpty());
    QCOMPARE(Toasts::last(), QStringLiteral("Yeniləndi"));
}

void StaffTest::saveFailureKeepsInputs()
{
    signInAs(true);
    serveAll();
    // The reply has a general message "x" and a text for the e-mail field. The toast below has to
    // show the field's text, as it tells the user what to change.
    fx.server.reply(QStringLiteral("POST"), staffPath, 422,
        Json::parse(R"({"message":"x","errors":{"email":["Bu e-poçt artıq istifadə olunur."]}})"));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    form->setProperty("name", QStringLiteral("Aysel"));
    form->setProperty("email", QStringLiteral("admin@varnel.az"));
    form->setPassword(QStringLiteral("secret1"));
    // The new account is still a cashier, so without a branch the sheet would refuse before the
    // server is asked.
    form->pickBranch(0);
    form->save();
    QTRY_VERIFY(!form->saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu e-poçt artıq istifadə olunur."));
    // Nothing was created, so the sheet has to stay in its new-account state; the next press must
    // be a POST again.
    QVERIFY(!form->editing());
    QCOMPARE(form->property("email").toString(), QStringLiteral("admin@varnel.az"));
    QVERIFY(form->check().body.has_value()); // the password is still held
    // A refused save leaves the list as it was, so there is no reload.
    QCOMPARE(loads().size(), 1);
}

// An account made without a connection is stored on the device until it can be sent. The test
// looks for part of its password in the places where the stored record can be read.
void StaffTest::offlineAccountKeepsNoPassword()
{
    signInAs(true);
    serveAll();
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, -1);
    QVERIFY(form);
    form->images()->append({QByteArray("one"), QStringLiteral("a.jpg")});
    form->setProperty("name", QStringLiteral("Aysel"));
    form->setProperty("email", QStringLiteral("a@b.az"));
    form->setPassword(QStringLiteral("Gizli-parol-77"));
    form->pickRole(0);
    // The server stops only after the list and the sheet's reads have arrived, so the cache holds
    // what the offline steps below need.
    fx.server.stop();
    QSignalSpy finished(form, &StaffSheet::finished);
    form->save();
    QVERIFY(finished.wait(10000));
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    // The reloaded list (from the cache) shows the account first, without its password.
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    // The six accounts from the server and the new one.
    QTRY_COMPARE(s.rows()->rowCount(), 7);
    QCOMPARE(s.rows()->data(s.rows()->index(0), StaffRows::NameRole).toString(), QStringLiteral("Aysel"));
    // Searches the whole written record, so the password would be found under any key.
    QVERIFY(!Json::write(s.rows()->at(0)->record).contains(QStringLiteral("Gizli")));
    // Reads the stored list itself, as the rows on screen could leave out something that the cache
    // still holds.
    const std::optional<json::value> cached = await(Offline::readCache(QStringLiteral("/staff"), Offline::scope()));
    QVERIFY(cached);
    QVERIFY(!Json::write(*cached).contains(QStringLiteral("Gizli")));
    // Its images wait: an account without a server id gets none.
    QVERIFY(fx.server.requests(QStringLiteral("POST"), attachmentsPath).isEmpty());
    StaffSheet *again = open(s, 0);
    QVERIFY(again);
    // Opening the waiting account does not make images possible; that takes an id from the server.
    QVERIFY(!again->showImages());
    // The fixture's server is shared, so it has to run again for the tests that follow.
    fx.server.restart();
}

// In each row the signed-in user's id is the id of the account at the given position. That match,
// not the role, is what makes the role fixed.
void StaffTest::ownAccountKeepsItsRole_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("roleText");
    QTest::addColumn<QString>("branchMode");
    QTest::addColumn<QString>("body");
    QTest::newRow("the admin, a role only the owner gives")
        << R"({"id":7,"name":"Nigar Quliyeva","role":"admin","abilities":{"is_owner":false,"all_branches":true}})"
        << 0 << "Baş menecer"
        << "all"
        << R"({"name":"Nigar Quliyeva","email":"admin@varnel.az","phone":"050","role":"admin","branch_id":null,"is_active":true})";
    QTest::newRow("a cashier of one branch, a role that may be given")
        << R"({"id":9,"name":"Tural","role":"cashier","branch":{"id":1,"name":"Mərkəz filialı"},"abilities":{"is_owner":false,"all_branches":false}})"
        << 2 << "Operator"
        << "own"
        << R"({"name":"Tural İsmayılov","email":"cashier@varnel.az","phone":"055","role":"cashier","branch_id":1,"is_active":false})";
    // This user has no branch in her sign-in data, but her record names branch 2. The sheet goes
    // by the record, so the mode is "own" and 2 is sent.
    QTest::newRow("an admin with a branch of her own")
        << R"({"id":12,"name":"Leyla","role":"admin","abilities":{"is_owner":false,"all_branches":true}})" << 5
        << "Baş menecer"
        << "own"
        << R"({"name":"Leyla Həsənova","email":"l@varnel.az","phone":"","role":"admin","branch_id":2,"is_active":true})";
    // Neither the record nor the roles reply has a name for this key, so the text shown is a
    // built-in label. Even the owner cannot change the role on this account.
    QTest::newRow("the owner, a role nobody lists")
        << R"({"id":1,"name":"Sahib","role":"owner","abilities":{"is_owner":true,"all_branches":true}})" << 4
        << "Sahibkar"
        << "all"
        << R"({"name":"Sahib","email":"boss@varnel.az","phone":"","role":"owner","branch_id":null,"is_active":true})";
}

// Nobody changes their own role: the sheet of one's own account shows the
// role and sends it as it is, and a save that touched nothing sends the
// account unchanged.
void StaffTest::ownAccountKeepsItsRole()
{
    QFETCH(QString, user);
    QFETCH(int, row);
    QFETCH(QString, roleText);
    QFETCH(QString, branchMode);
    QFETCH(QString, body);
    fx.signIn(Json::parse(user).as_object());
    ToastQueue::instance()->resetForTesting();
    serveAll();
    fx.server.reply(QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), 200, Json::parse("{}"));
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    StaffSheet *form = open(s, row);
    QVERIFY(form);
    QVERIFY(form->property("roleFixed").toBool());
    QCOMPARE(form->property("roleText").toString(), roleText);
    QCOMPARE(form->branchMode(), branchMode);
    // Tries each role the sheet offers. If any pick took effect, the role in the body compared
    // below would differ from the one on record.
    for (int i = 0; i < form->roles().size(); ++i)
        form->pickRole(i);
    const StaffSheet::Checked c = form->check();
    QCOMPARE(c.refusal, QString());
    if (body.isEmpty())
        QVERIFY(!c.body);
    else
        COMPARE_JSON_IN_ORDER(json::value(*c.body), body);
    QSignalSpy finished(form, &StaffSheet::finished);
    form->save();
    QVERIFY(finished.wait(5000));
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QString());
    QCOMPARE(patched.size(), 1);
    // The order of the keys was checked on the body from check(), so here the content is enough.
    COMPARE_JSON(patched[0].json(), body);
    QCOMPARE(Toasts::last(), QStringLiteral("Yeniləndi"));

    // Another account of the same role stays for this user to change, as far
    // as the user may give roles.
    StaffSheet *other = open(s, 1);
    QVERIFY(other);
    // Position 1 is account 8, also an admin. In the first row it shares its role with the user
    // and is still not fixed, since the ids differ.
    QVERIFY(!other->property("roleFixed").toBool());
}

void StaffTest::screenMainPath()
{
    signInAs(false);
    serveAll();
    fx.server.reply(QStringLiteral("POST"), staffPath, 200, Json::parse(R"({"id":21})"));
    fx.server.reply(QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), 200, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("StaffScreen { anchors.fill: parent }"), 900, 800));
    auto *state = qobject_cast<StaffState *>(h.find(QStringLiteral("staffState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), StaffState::Shown);
    QQuickItem *list = Ui::item(h.window(), QStringLiteral("staffList"));
    QTRY_COMPARE(list->property("count").toInt(), 6);
    // The count comes from the model, while the row items are created by the view as it lays
    // itself out, so the two are waited for separately.
    QTRY_VERIFY(rowAt(list, 3));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("staffBadge"))), QStringLiteral("Baş menecer"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 3), QStringLiteral("staffAvatar"))), QStringLiteral("?"));
    QVERIFY(!Ui::item(rowAt(list, 0), QStringLiteral("inactiveMark"))->isVisible());
    QVERIFY(Ui::item(rowAt(list, 2), QStringLiteral("inactiveMark"))->isVisible());

    // "Yeni işçi": the sheet with the own branch; typed and saved.
    Ui::click(Ui::item(h.window(), QStringLiteral("newStaffButton")));
    QTRY_VERIFY(h.find(QStringLiteral("staffSheet")));
    QTRY_VERIFY(overlayItem(h, "saveButton") && overlayItem(h, "saveButton")->isVisible());
    QTRY_COMPARE(h.find(QStringLiteral("staffSheet"))->property("slide").toReal(), 1.0);
    QCOMPARE(Ui::text(overlayItem(h, "sheetTitle")), QStringLiteral("Yeni işçi"));
    // The two branch fields share the sheet and take turns: a user who is not the owner sees the
    // read-only one, and the box for picking stays hidden.
    QVERIFY(overlayItem(h, "ownBranchField")->isVisible());
    QVERIFY(!overlayItem(h, "branchBox")->isVisible());
    QCOMPARE(Ui::text(Ui::item(overlayItem(h, "ownBranchField"), QStringLiteral("fixedValue"))),
        QStringLiteral("Mərkəz filialı"));
    QCOMPARE(overlayItem(h, "roleBox")->property("currentText").toString(), QStringLiteral("Operator"));
    QVERIFY(overlayItem(h, "staffImages")->isVisible());
    // A field is a wrapper around the element that takes the keys, so typing has to go to its
    // inner "input" item.
    auto input = [&h](const char *field) { return Ui::item(overlayItem(h, field), QStringLiteral("input")); };
    Ui::type(input("nameField"), QStringLiteral("Murad"));
    Ui::type(input("emailField"), QStringLiteral("m@varnel.az"));
    Ui::type(input("passwordField"), QStringLiteral("123456"));
    QCOMPARE(input("passwordField")->property("echoMode").toInt(), 2); // TextInput.Password: never shown
    scrollSheetDown(h);
    Ui::click(overlayItem(h, "saveButton"));
    // The sheet is gone only after the server's answer, so the recorded POST can be read right
    // afterwards.
    QTRY_VERIFY(!h.find(QStringLiteral("staffSheet")));
    const auto posted = fx.server.requests(QStringLiteral("POST"), staffPath);
    QCOMPARE(posted.size(), 1);
    COMPARE_JSON(posted[0].json(),
        QStringLiteral(
            R"({"name":"Murad","email":"m@varnel.az","phone":"","role":"cashier","branch_id":1,"is_active":true,"password":"123456"})"));
    QCOMPARE(Toasts::last(), QStringLiteral("İşçi əlavə edildi"));
    QTRY_COMPARE(loads().size(), 2);
    // The reload replaces the rows, so the list has to be shown again before a card's pencil is
    // looked for.
    QTRY_COMPARE(state->phase(), StaffState::Shown);

    // The pencil of a card: its sheet; saved without a password.
    QTRY_VERIFY(rowAt(list, 2));
    Ui::click(Ui::item(rowAt(list, 2), QStringLiteral("editButton")));
    QTRY_VERIFY(h.find(QStringLiteral("staffSheet")));
    QTRY_VERIFY(overlayItem(h, "saveButton") && overlayItem(h, "saveButton")->isVisible());
    QTRY_COMPARE(h.find(QStringLiteral("staffSheet"))->property("slide").toReal(), 1.0);
    QCOMPARE(Ui::text(overlayItem(h, "sheetTitle")), QStringLiteral("İşçini redaktə et"));
    QCOMPARE(overlayItem(h, "nameField")->property("text").toString(), QStringLiteral("Tural İsmayılov"));
    QVERIFY(!overlayItem(h, "activeSwitch")->property("checked").toBool());
    // Account 9 is recorded as inactive; one click turns the switch on, and the request has to
    // carry true.
    Ui::click(overlayItem(h, "activeSwitch"));
    scrollSheetDown(h);
    Ui::click(overlayItem(h, "saveButton"));
    QTRY_VERIFY(!h.find(QStringLiteral("staffSheet")));
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QString());
    QCOMPARE(patched.size(), 1);
    QCOMPARE(patched[0].path, staffPath + QStringLiteral("/9"));
    QVERIFY(Json::isTrue(patched[0].json(), "is_active"));
    const json::value patchBody = patched[0].json();
    QVERIFY(!Json::get(patchBody, "password"));
    QCOMPARE(Toasts::last(), QStringLiteral("Yeniləndi"));
    // One fetch at the start, one after the new account and one after the edit.
    QTRY_COMPARE(loads().size(), 3);
    // Comes last so that warnings from opening, saving and closing both sheets are covered.
    VERIFY_NO_QML_WARNINGS(h);
}

// The admin's pencil on her own account: the role is shown fixed, not
// offered, and a save that touched nothing sends it unchanged.
void StaffTest::screenOwnAccount()
{
    // The id 7 is that of the first account in the list, which makes the first card the user's
    // own.
    fx.signIn(Json::parse(
        R"({"id":7,"name":"Nigar Quliyeva","role":"admin","abilities":{"is_owner":false,"all_branches":true}})")
                  .as_object());
    ToastQueue::instance()->resetForTesting();
    serveAll();
    fx.server.reply(QStringLiteral("PATCH"), staffPath + QStringLiteral("/*"), 200, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("StaffScreen { anchors.fill: parent }"), 900, 800));
    auto *state = qobject_cast<StaffState *>(h.find(QStringLiteral("staffState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), StaffState::Shown);
    QQuickItem *list = Ui::item(h.window(), QStringLiteral("staffList"));
    QTRY_VERIFY(rowAt(list, 0));
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("editButton")));
    QTRY_VERIFY(h.find(QStringLiteral("staffSheet")));
    QTRY_VERIFY(overlayItem(h, "saveButton") && overlayItem(h, "saveButton")->isVisible());
    QTRY_COMPARE(h.find(QStringLiteral("staffSheet"))->property("slide").toReal(), 1.0);
    QQuickItem *fixedRole = overlayItem(h, "fixedRoleField");
    QVERIFY(fixedRole && fixedRole->isVisible());
    QCOMPARE(Ui::text(Ui::item(fixedRole, QStringLiteral("fixedValue"))), QStringLiteral("Baş menecer"));
    // The fixed field and the role box take turns, just as the branch fields do.
    QVERIFY(!overlayItem(h, "roleBox")->isVisible());
    // The account has an all-branch role and no branch on record, so this field stands in for the
    // read-only own branch.
    QVERIFY(overlayItem(h, "allBranchesField")->isVisible());
    QVERIFY(!overlayItem(h, "ownBranchField")->isVisible());
    scrollSheetDown(h);
    Ui::click(overlayItem(h, "saveButton"));
    QTRY_VERIFY(!h.find(QStringLiteral("staffSheet")));
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QString());
    QCOMPARE(patched.size(), 1);
    QCOMPARE(patched[0].path, staffPath + QStringLiteral("/7"));
    QCOMPARE(Json::text(patched[0].json(), "role"), QStringLiteral("admin"));
    // The key has to be present and null: at() throws when a key is missing, so leaving branch_id
    // out would not pass as "no branch".
    QVERIFY(patched[0].json().as_object().at("branch_id").is_null());
    QCOMPARE(Toasts::last(), QStringLiteral("Yeniləndi"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(StaffTest)
#include "tst_staff.moc"
