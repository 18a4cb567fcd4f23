// The branches: the cards for the server's records, the sheet's starting
// inputs, its bodies (the password only when typed), its one check, a
// refused save, and the screen against the fake server.
#include <QQuickItem>
#include <algorithm>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "qml_harness.h"
#include "branches_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "outcomes.h"
#include "json_compare.h"

namespace {

// Serves both the GET of the list and the POST of a new branch; one branch is patched at this path
// plus its id.
const QString listPath = QStringLiteral("/api/v1/branches");

// The three rows go from full to sparse: the first has every field and untidy phones, the second
// has empty texts and is inactive, the third lacks most keys, is_active among them. The tests
// address them by row, 0 to 2, so their order matters.
const char *branches = R"({"data":[
  {"id":1,"name":"Mərkəz filialı","code":"VR-01","address":"Nizami küç. 42","city":"Bakı","phone":"+994 12 555 10 01",
   "phones":["  +994 12 555 10 09 ","",7,null,"   "],"voen":"1403958271","manager_name":"Rəşad Əliyev",
   "manager_voen":"2201","manager_address":"Bakı","manager_phone":"050 555 20 01",
   "manager_phones":["055 1"," 055 2 ","055 3"],"manager_email":"resad@varnel.az","is_active":true,
   "staff_count":4,"contracts_count":12},
  {"id":2,"name":"Sumqayıt filialı","code":"","address":"","phone":"","is_active":false},
  {"id":3,"name":"Gəncə filialı","address":"Atatürk pr. 17","staff_count":1}
]})";

// The text input inside one of the sheet's outlined fields.
QQuickItem *input(const QmlHarness &h, const QString &field)
{
    // A field that is not there gives null instead of a search inside it, so the function can be
    // called before the field exists.
    QQuickItem *f = item(h, field);
    return f ? Ui::item(f, QStringLiteral("input")) : nullptr;
}

// Waits until the sheet is fully up, scrolls its body to the item and clicks it.
void clickInSheet(const QmlHarness &h, QQuickItem *target)
{
    QVERIFY(target);
    QObject *sheet = h.find(QStringLiteral("branchSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    QQuickItem *body = item(h, QStringLiteral("sheetBody"));
    auto *content = body->property("contentItem").value<QQuickItem *>();
    // Measured in the content's own coordinates, so the result does not depend on how far the body
    // is scrolled already.
    const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
    // The farthest the body can scroll, or 0 when its content is shorter than the view.
    const qreal most = std::max<qreal>(0, body->property("contentHeight").toReal() - body->height());
    // Leaves 40 pixels above the item where it can. With content of 1000 in a body of 600 the
    // limit is 400: an item at 300 scrolls to 260, one at 700 stops at 400, and one at 20 stays at
    // 0.
    body->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
    // A click goes to a place in the window, so the item's lower edge must be inside it first.
    QTRY_VERIFY(target->mapToScene(QPointF(0, target->height())).y() <= h.window()->height());
    Ui::click(target);
}

// Asks the view by method name, as its C++ class is not public in Qt. The result is null while the
// view has no item for that index, so callers wait for a row before they read from it.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

// Tests the branches at three levels against one fake server: the list state with its card rows,
// the editor behind the sheet, and the whole QML screen. A test registers its answers first, as
// the list starts loading when it is constructed, then waits for a phase, acts, and reads back the
// requests and toasts. The server fixture is shared, so init puts it back before each test.
class BranchesTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(answer)); }
    // Tells whether a save reloaded the list: one request comes from the first load, and one more
    // follows each successful save.
    qsizetype loads() const { return fx.server.requests(QStringLiteral("GET"), listPath).size(); }

private Q_SLOTS:
    void init()
    {
        // Runs before each data row too, not just each test. The reset comes first, so that the
        // sign-in applies to the fresh state.
        fx.reset();
        fx.signIn(ApiFixture::user(true, true));
        // The toast queue is one for the whole process; without this Toasts::last() could read a
        // message of an earlier test.
        ToastQueue::instance()->resetForTesting();
    }

    void cards();
    void unreadableAnswers_data();
    void unreadableAnswers();
    void sheetStartsFromBranch();
    void bodies_data();
    void bodies();
    void blankNameRefused();
    void failureKeepsInputs();
    void screenMainPath();
    void screenEmptyAndFailed();
};

void BranchesTest::cards()
{
    serve(branches);
    BranchesState s;
    // The load has begun in the constructor, but its answer needs the event loop, so the phase is
    // still Loading here.
    QCOMPARE(s.phase(), BranchesState::Loading);
    QTRY_COMPARE(s.phase(), BranchesState::Shown);
    BranchRows *rows = s.rows();
    QCOMPARE(rows->rowCount(), 3);
    // Joins what a card shows into one text, so that a single comparison covers the whole row and
    // a failure prints all of it.
    auto line = [rows](int r) {
        QStringList out;
        for (int role : {BranchRows::NameRole, BranchRows::CodeRole, BranchRows::LineRole, BranchRows::StaffRole,
                 BranchRows::ContractsRole})
            out.append(rows->data(rows->index(r), role).toString());
        out.append(rows->data(rows->index(r), BranchRows::ActiveRole).toBool() ? QStringLiteral("active")
                                                                               : QStringLiteral("inactive"));
        return out.join(QLatin1Char('|'));
    };
    QCOMPARE(
        line(0), QStringLiteral("Mərkəz filialı|VR-01|Nizami küç. 42 · +994 12 555 10 01|4 işçi|12 müqavilə|active"));
    // The empty code turns into a dash, address and phone leave an empty line without the dot
    // between them, and counts that were not sent read as 0.
    QCOMPARE(line(1), QStringLiteral("Sumqayıt filialı|—||0 işçi|0 müqavilə|inactive"));
    // With only an address the dot is left out as well. The missing is_active counts as inactive
    // on the card, unlike in the sheet.
    QCOMPARE(line(2), QStringLiteral("Gəncə filialı|—|Atatürk pr. 17|1 işçi|0 müqavilə|inactive"));
}

void BranchesTest::unreadableAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("phase");
    // An empty list is a good answer with a phase of its own, while a missing list is a failure.
    QTest::newRow("empty list") << R"({"data":[]})" << int(BranchesState::Empty);
    QTest::newRow("no data") << R"({"total":0})" << int(BranchesState::Failed);
    QTest::newRow("data not a list") << R"({"data":{"id":1}})" << int(BranchesState::Failed);
    // One bad row fails the whole list; the good row before it is not shown alone.
    QTest::newRow("a row not an object") << R"({"data":[{"id":1,"name":"A"},"B"]})" << int(BranchesState::Failed);
    // A count must be a number: "3" is not converted, although a phone sent as a number is taken
    // as text.
    QTest::newRow("a count sent as text")
        << R"({"data":[{"id":1,"name":"A","staff_count":"3"}]})" << int(BranchesState::Failed);
}

void BranchesTest::unreadableAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, phase);
    serve(answer.toUtf8().constData());
    BranchesState s;
    // Waits for the load to end, not for the expected phase, so that a wrong phase is reported at
    // once with its value.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(int(s.phase()), phase);
    if (phase == BranchesState::Failed)
        QCOMPARE(s.error(), QStringLiteral("Xəta: Exception: Filialların siyahısı oxunmadı"));
}

void BranchesTest::sheetStartsFromBranch()
{
    serve(branches);
    BranchesState s;
    QTRY_COMPARE(s.phase(), BranchesState::Shown);
    BranchEditor e;
    // The editor takes its branches from this list: editRow gets a row of it, not the id of a
    // branch. Until editRow is called the editor stands for a new branch.
    e.setList(&s);
    QVERIFY(e.isNew());
    QCOMPARE(e.title(), QStringLiteral("Yeni filial"));
    QCOMPARE(e.passwordLabel(), QStringLiteral("Parol"));
    QCOMPARE(e.saveLabel(), QStringLiteral("Əlavə et"));
    QVERIFY(e.property("active").toBool());
    QCOMPARE(e.phones()->count(), 0);

    e.editRow(0);
    QVERIFY(!e.isNew());
    QCOMPARE(e.title(), QStringLiteral("Filialı redaktə et"));
    QCOMPARE(e.passwordLabel(), QStringLiteral("Yeni parol (boş = dəyişmir)"));
    QCOMPARE(e.saveLabel(), QStringLiteral("Yadda saxla"));
    QCOMPARE(e.property("managerEmail").toString(), QStringLiteral("resad@varnel.az"));
    QCOMPARE(e.property("managerVoen").toString(), QStringLiteral("2201"));
    // Blank items dropped and each trimmed; a number taken in its text form.
    QCOMPARE(e.phones()->texts(), (QStringList {"+994 12 555 10 09", "7"}));
    QCOMPARE(e.managerPhones()->texts(), (QStringList {"055 1", "055 2", "055 3"}));
    // Labels count from 1, so index 1 is number 2.
    QCOMPARE(
        e.phones()->data(e.phones()->index(1), PhoneFields::LabelRole).toString(), QStringLiteral("Əlavə telefon 2"));

    e.editRow(1); // inactive in the list and in the sheet
    QVERIFY(!e.property("active").toBool());
    // The two phones of row 0 are gone: editRow replaces the fields even when the branch has no
    // phones key.
    QCOMPARE(e.phones()->count(), 0);
    e.editRow(2); // no is_active: the sheet opens with "Aktiv" on
    QVERIFY(e.property("active").toBool());
    QCOMPARE(e.property("managerEmail").toString(), QString());
}

void BranchesTest::bodies_data()
{
    QTest::addColumn<int>("row"); // -1: a new branch
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    // Name and e-mail are trimmed, but the password keeps its outer spaces, as they may be part of
    // it. Fields left empty are still sent, as empty texts or lists.
    QTest::newRow("new, with the manager's password as typed")
        << -1 << " s3cret! "
        << "POST"
        << "/api/v1/branches"
        << R"({"name":"Nizami filialı","code":"","address":"","city":"","phone":"","phones":[],"voen":"",)"
           R"("manager_name":"","manager_voen":"","manager_address":"","manager_phone":"","manager_phones":[],)"
           R"("manager_email":"m@varnel.az","manager_password":" s3cret! ","is_active":true})";
    // The five phones sent by the server come down to two, and the first of the three manager
    // phones is removed by the test. With no password typed the key is absent, not empty.
    QTest::newRow("edit, password left empty: no manager_password, blank and removed phones left out")
        << 0 << ""
        << "PATCH"
        << "/api/v1/branches/1"
        << R"({"name":"Nizami filialı","code":"VR-01","address":"Nizami küç. 42","city":"Bakı",)"
           R"("phone":"+994 12 555 10 01","phones":["+994 12 555 10 09","7"],"voen":"1403958271",)"
           R"("manager_name":"Rəşad Əliyev","manager_voen":"2201","manager_address":"Bakı",)"
           R"("manager_phone":"050 555 20 01","manager_phones":["055 2","055 3"],"manager_email":"m@varnel.az",)"
           R"("is_active":true})";
}

void BranchesTest::bodies()
{
    QFETCH(int, row);
    QFETCH(QString, password);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    serve(branches);
    fx.server.reply(method, path, 200, Json::parse(R"({"data":{"id":1}})"));
    BranchesState s;
    QTRY_COMPARE(s.phase(), BranchesState::Shown);
    BranchEditor e;
    e.setList(&s);
    // For -1 the editor is left as it starts, and so save sends a POST to the list path instead of
    // a PATCH to a branch.
    if (row >= 0)
        e.editRow(row);
    e.setProperty("name", QStringLiteral("  Nizami filialı "));
    e.setProperty("managerEmail", QStringLiteral(" m@varnel.az "));
    e.setPassword(password);
    e.phones()->add(); // an empty extra field is left out
    // On the edited branch this drops "055 1" and leaves the other two. A new branch has no
    // manager phones, so there the call must change nothing and the body keeps an empty list.
    e.managerPhones()->remove(0);
    QSignalSpy saved(&e, &BranchEditor::saved);
    e.save();
    // The flag is set within save itself, before any answer; that is what lets the second call be
    // ignored.
    QVERIFY(e.saving());
    e.save(); // one press, one request
    QTRY_COMPARE(saved.size(), 1);
    const auto sent = fx.server.requests(method, path);
    QCOMPARE(sent.size(), 1);
    COMPARE_JSON_IN_ORDER(sent[0].json(), body); // exactly these keys, in this order
    // The first load came from the constructor, the second from the save. It may start after the
    // saved signal, hence the wait.
    QTRY_COMPARE(loads(), 2);
    QCOMPARE(Toasts::last(), row >= 0 ? QStringLiteral("Filial yeniləndi") : QStringLiteral("Filial əlavə edildi"));
    QVERIFY(!Toasts::lastIsError());
}

void BranchesTest::blankNameRefused()
{
    // No list is set: the name is checked without one.
    BranchEditor e;
    e.setProperty("name", QStringLiteral(" \t "));
    e.setProperty("managerEmail", QStringLiteral("not an e-mail")); // the name is the only check
    e.setPassword(QStringLiteral("x"));
    QSignalSpy saved(&e, &BranchEditor::saved);
    // Attached before save, because the refusal comes during the call and would be missed
    // afterwards.
    Outcomes outcomes(&e);
    e.save();
    QVERIFY(!e.saving());
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: Filial adı lazımdır")});
    QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
    QVERIFY(fx.server.requests(QStringLiteral("POST"), listPath).isEmpty());
    QCOMPARE(saved.size(), 0);
}

void BranchesTest::failureKeepsInputs()
{
    serve(branches);
    // The answer has both a general message and an error for one field, to show which of the two
    // reaches the user.
    fx.server.reply(QStringLiteral("POST"), listPath, 422,
        Json::parse(R"({"message":"x","errors":{"manager_email":["Bu e-poçt artıq istifadə olunur."]}})"));
    BranchesState s;
    QTRY_COMPARE(s.phase(), BranchesState::Shown);
    BranchEditor e;
    e.setList(&s);
    e.setProperty("name", QStringLiteral("Yeni"));
    e.setPassword(QStringLiteral("parol123"));
    QSignalSpy saved(&e, &BranchEditor::saved);
    e.save();
    QTRY_VERIFY(!e.saving());
    QCOMPARE(saved.size(), 0);
    // The field's own text wins over the message "x".
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu e-poçt artıq istifadə olunur."));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(e.property("name").toString(), QStringLiteral("Yeni"));
    // Only the first load: a refused save does not fetch the list again.
    QCOMPARE(loads(), 1);
    // The password is kept for a second try and sent with it.
    fx.server.reply(QStringLiteral("POST"), listPath, 201, Json::parse("{}"));
    // Nothing is typed again before this call, so the name and password in the request are those
    // the editor kept.
    e.save();
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(Json::text(fx.server.requests(QStringLiteral("POST"), listPath).last().json(), "manager_password"),
        QStringLiteral("parol123"));
}

void BranchesTest::screenMainPath()
{
    serve(branches);
    // The star stands for the id, so one reply serves a PATCH of whichever branch is edited.
    fx.server.reply(QStringLiteral("PATCH"), QStringLiteral("/api/v1/branches/*"), 200, Json::parse("{}"));
    fx.server.reply(QStringLiteral("POST"), listPath, 201, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("BranchesScreen { anchors.fill: parent }"), 900, 800));
    auto *state = qobject_cast<BranchesState *>(h.find(QStringLiteral("branchesState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), BranchesState::Shown);
    QQuickItem *list = item(h, QStringLiteral("branchList"));
    // Once the last row has its item, the rows above it can be read too.
    QTRY_VERIFY(rowAt(list, 2));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 1), QStringLiteral("branchCode"))), QStringLiteral("—"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("branchLine"))),
        QStringLiteral("Nizami küç. 42 · +994 12 555 10 01"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 2), QStringLiteral("branchLine"))), QStringLiteral("Atatürk pr. 17"));
    // Neither address nor phone: no blank line, the counts right under the name.
    for (int row : {0, 1}) {
        QQuickItem *name = Ui::item(rowAt(list, row), QStringLiteral("branchName"));
        QQuickItem *counts = Ui::item(rowAt(list, row), QStringLiteral("staffChip"));
        // The free space between the bottom of the name and the top of the counts: with a name 20
        // high and counts starting at 26 in its coordinates, the gap is 6. Row 0 has its address
        // line in between, so only row 1 is held to the limit.
        const qreal gap = counts->mapToItem(name, QPointF(0, 0)).y() - name->height();
        QCOMPARE(Ui::item(rowAt(list, row), QStringLiteral("branchLine"))->isVisible(), row == 0);
        if (row == 1)
            QVERIFY2(gap <= 8, qPrintable(QString::number(gap)));
    }
    QVERIFY(!Ui::item(rowAt(list, 0), QStringLiteral("inactiveMark"))->isVisible());
    QVERIFY(Ui::item(rowAt(list, 1), QStringLiteral("inactiveMark"))->isVisible());

    // Editing: the sheet holds the branch; three manager phones, the first removed.
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("editButton")));
    // The sheet can be found only while it is open, so finding it, or no longer finding it, is how
    // this test follows opening and closing.
    QTRY_VERIFY(h.find(QStringLiteral("branchSheet")));
    QCOMPARE(Ui::text(item(h, QStringLiteral("sheetTitle"))), QStringLiteral("Filialı redaktə et"));
    QCOMPARE(Ui::text(input(h, QStringLiteral("nameField"))), QStringLiteral("Mərkəz filialı"));
    // The field starts blank on an edit, and blank means that the password does not change.
    QCOMPARE(Ui::text(input(h, QStringLiteral("passwordField"))), QString());
    // The item names carry the index, so they move up on a removal: managerPhone_2 disappears and
    // managerPhone_0 shows the former second phone. Looking the item up on each call avoids
    // holding one that the removal has destroyed.
    auto managerField = [&](int i) { return item(h, QStringLiteral("managerPhone_%1").arg(i)); };
    QTRY_VERIFY(managerField(2));
    QCOMPARE(managerField(0)->property("label").toString(), QStringLiteral("Əlavə telefon 1"));
    clickInSheet(h, Ui::item(managerField(0), QStringLiteral("removePhoneButton")));
    QTRY_VERIFY(!managerField(2));
    QCOMPARE(managerField(0)->property("text").toString(), QStringLiteral("055 2"));
    QCOMPARE(managerField(1)->property("label").toString(), QStringLiteral("Əlavə telefon 2"));
    Ui::type(input(h, QStringLiteral("passwordField")), QStringLiteral("yeni-parol"));
    QCOMPARE(input(h, QStringLiteral("passwordField"))->property("echoMode").toInt(), 2); // TextInput.Password
    clickInSheet(h, item(h, QStringLiteral("saveButton")));
    QTRY_VERIFY(!h.find(QStringLiteral("branchSheet")));
    QTRY_COMPARE(loads(), 2);
    QCOMPARE(Toasts::last(), QStringLiteral("Filial yeniləndi"));
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/branches/1"));
    QCOMPARE(patched.size(), 1);
    QCOMPARE(Json::text(patched[0].json(), "manager_password"), QStringLiteral("yeni-parol"));
    const json::value patchBody = patched[0].json();
    QCOMPARE(Json::write(*Json::get(patchBody, "manager_phones")), QStringLiteral(R"(["055 2","055 3"])"));
    // The second request has been counted, but its answer may still be on the way; the next part
    // starts from a settled list.
    QTRY_COMPARE(state->phase(), BranchesState::Shown);

    // "Yeni filial": the blank name is refused and the sheet stays; then it is added.
    Ui::click(item(h, QStringLiteral("newBranchButton")));
    QTRY_VERIFY(h.find(QStringLiteral("branchSheet")));
    QCOMPARE(Ui::text(item(h, QStringLiteral("sheetTitle"))), QStringLiteral("Yeni filial"));
    QVERIFY(item(h, QStringLiteral("activeSwitch"))->property("checked").toBool());
    clickInSheet(h, item(h, QStringLiteral("saveButton")));
    QCOMPARE(Toasts::last(), QStringLiteral("Filial adı lazımdır"));
    QVERIFY(Waits::nextFrame(h.window())); // the press handled and drawn: the sheet stays
    QVERIFY(h.find(QStringLiteral("branchSheet")));
    Ui::type(input(h, QStringLiteral("nameField")), QStringLiteral("Nizami filialı"));
    clickInSheet(h, item(h, QStringLiteral("addPhoneButton")));
    // The field is created by the press, so it must appear before anything is typed into it.
    QTRY_VERIFY(item(h, QStringLiteral("branchPhone_0")));
    Ui::type(input(h, QStringLiteral("branchPhone_0")), QStringLiteral(" 012 1 "));
    Ui::type(input(h, QStringLiteral("emailField")), QStringLiteral("nizami@varnel.az"));
    Ui::type(input(h, QStringLiteral("passwordField")), QStringLiteral("parol123"));
    // The switch was on when the sheet opened, so one click turns it off; the body is checked for
    // that below.
    clickInSheet(h, item(h, QStringLiteral("activeSwitch")));
    clickInSheet(h, item(h, QStringLiteral("saveButton")));
    QTRY_VERIFY(!h.find(QStringLiteral("branchSheet")));
    // The third load: one on opening the screen, one after the PATCH and one after the POST.
    QTRY_COMPARE(loads(), 3);
    QCOMPARE(Toasts::last(), QStringLiteral("Filial əlavə edildi"));
    const auto posted = fx.server.requests(QStringLiteral("POST"), listPath);
    QCOMPARE(posted.size(), 1);
    const json::value b = posted[0].json();
    QCOMPARE(Json::text(b, "name"), QStringLiteral("Nizami filialı"));
    // The spaces typed around the phone are gone, as in the editor's own test.
    QCOMPARE(Json::write(*Json::get(b, "phones")), QStringLiteral(R"(["012 1"])"));
    QCOMPARE(Json::text(b, "manager_password"), QStringLiteral("parol123"));
    QVERIFY(!Json::isTrue(b, "is_active"));
    QTRY_COMPARE(state->phase(), BranchesState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void BranchesTest::screenEmptyAndFailed()
{
    fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(R"({"data":[]})"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("BranchesScreen { anchors.fill: parent }"), 400, 720));
    auto *state = qobject_cast<BranchesState *>(h.find(QStringLiteral("branchesState")));
    QTRY_COMPARE(state->phase(), BranchesState::Empty);
    QVERIFY(item(h, QStringLiteral("emptyView"))->isVisible());
    // The button stays with an empty list, or the first branch could not be added.
    QVERIFY(item(h, QStringLiteral("newBranchButton"))->isVisible());

    // Takes the place of the empty answer for the same method and path, so reload leads the same
    // screen from Empty to Failed.
    fx.server.reply(QStringLiteral("GET"), listPath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    state->reload();
    QTRY_COMPARE(state->phase(), BranchesState::Failed);
    QVERIFY(item(h, QStringLiteral("errorText"))->isVisible());
    // Here the server's own message is shown, while an answer that cannot be read gets the app's
    // text.
    QCOMPARE(Ui::text(item(h, QStringLiteral("errorText"))), QStringLiteral("Xəta: Exception: Daxili xəta"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(BranchesTest)
#include "tst_branches.moc"
