// The appraisers: the list's requests and cards, the search, the editor's
// check and bodies, deletion, and the screen against the fake server.
#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "qml_harness.h"
#include "appraisers_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "offline.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// Drives the list state, its rows and the editor, first directly and then through the QML screen,
// against a fake server that records requests. A test sets the server's answers first, because
// constructing the state already starts a load, and then waits for loading to end before it reads
// rows. Outcomes are checked from both sides: what rows, toasts, signals and items show, and which
// requests were recorded. The fixture is shared, so init() clears it before each run, and request
// counts in a test start from zero.
const QString listPath = QStringLiteral("/api/v1/appraisers");

// The tests address these records by position, so their order matters: row 2 is id 3. The second
// has empty texts and no is_active, and the third has no phone key at all and is inactive.
const char *threeAppraisers = R"({"data":[
  {"id":1,"name":"Səbinə Rzayeva","phone":"+994 51 200 00 05","notes":"Qızıl və brilyant","is_active":true},
  {"id":2,"name":"Həsən Usta","phone":"","notes":""},
  {"id":3,"name":"Arif Zərgər","notes":"Təqaüdə çıxıb","is_active":false}
]})";

// Passes at once if no load is running, so it relies on the state reporting loading as soon as a
// load is asked for. A timeout returns from this helper only; the calling test goes on to its next
// check.
void waitLoaded(AppraisersState &s) { QTRY_VERIFY(!s.loading()); }

// Searches from the window's content item, so that parts of dialogs and menus are found as well as
// the screen's own. The result can be null while a popup has not been built.
QQuickItem *overlayItem(const QmlHarness &h, const char *name)
{
    return Ui::item(h.window()->contentItem(), QLatin1String(name));
}

// Asks the view for the delegate at an index. The view gives null for a row it has not
// instantiated, so callers wait for a non-null result before using the row.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

class AppraisersTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The answer stands for repeated loads until another reply or handler is set for the same
    // method and path, so one call covers the first load and the reloads after it.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(answer)); }
    // Requests come in the order they were sent: index 0 is the load started by the constructor,
    // and later ones come from searches and reloads.
    QList<RecordedRequest> loads() const { return fx.server.requests(QStringLiteral("GET"), listPath); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. The toast queue is
    // a single shared instance, so without the reset a toast from an earlier test could satisfy or
    // spoil a later check.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void cards();
    void searchRequests_data();
    void searchRequests();
    void failedLoadKeepsRows();
    void newerLoadWins();
    void editorBodies_data();
    void editorBodies();
    void editorRefusesBlankName();
    void editorFailureStaysOpen();
    void deleteReloadsWithFilter();
    void deleteFailure();
    void screenMainPath();
    void screenWithoutRight();
    void editorByKeyboard();
};

void AppraisersTest::cards()
{
    serve(threeAppraisers);
    AppraisersState s;
    // The event loop has not run since construction, so the answer cannot have been handled yet
    // and the first phase is still visible.
    QCOMPARE(s.phase(), AppraisersState::Loading);
    waitLoaded(s);
    QCOMPARE(s.phase(), AppraisersState::Shown);
    AppraiserRows *rows = s.rows();
    QCOMPARE(rows->rowCount(), 3);
    auto at = [rows](int row, int role) { return rows->data(rows->index(row), role); };
    QCOMPARE(at(0, AppraiserRows::PhoneLineRole).toString(), QStringLiteral("☎  +994 51 200 00 05"));
    QCOMPARE(at(0, AppraiserRows::NotesRole).toString(), QStringLiteral("Qızıl və brilyant"));
    QCOMPARE(at(0, AppraiserRows::ConfirmRole).toString(), QStringLiteral("\"Səbinə Rzayeva\" silinsin?"));
    // A screen reader tells the rows' menu buttons apart by whose they are.
    QCOMPARE(at(0, AppraiserRows::MenuNameRole).toString(), QStringLiteral("Əməliyyatlar: Səbinə Rzayeva"));
    QVERIFY(at(1, AppraiserRows::ActiveRole).toBool()); // no is_active: active
    QCOMPARE(at(1, AppraiserRows::PhoneLineRole).toString(), QString());
    QVERIFY(!at(2, AppraiserRows::ActiveRole).toBool());
    // A missing phone key gives the same empty line as the empty string in row 1, with no
    // telephone sign left standing alone.
    QCOMPARE(at(2, AppraiserRows::PhoneLineRole).toString(), QString());

    // An answer without a "data" key counts as an empty list, not as a failed load, and it
    // replaces the three rows shown before.
    fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(R"({"total":0})"));
    s.reload();
    waitLoaded(s);
    QCOMPARE(s.phase(), AppraisersState::Empty);
}

void AppraisersTest::searchRequests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("q"); // empty: no q
    QTest::newRow("blanks only: the whole list") << "   "
                                                 << "";
    QTest::newRow("trimmed") << "  Həsən "
                             << "Həsən";
    // Each of these signs has a meaning of its own in a URL: an unescaped & would split the value
    // and # would cut it off. The server must read back the same text.
    QTest::newRow("signs intact") << "a&b=c+d #"
                                  << "a&b=c+d #";
}

void AppraisersTest::searchRequests()
{
    QFETCH(QString, text);
    QFETCH(QString, q);
    serve(threeAppraisers);
    AppraisersState s;
    waitLoaded(s);
    s.submitSearch(text);
    waitLoaded(s);
    const auto sent = loads();
    QCOMPARE(sent.size(), 2);
    using Query = QList<QPair<QString, QString>>;
    // The list asks for inactive appraisers too, with or without a search. Comparing whole lists
    // of pairs also catches an extra or misplaced parameter.
    QCOMPARE(sent[0].query, (Query {{"active_only", "0"}}));
    // For a blank search the q key is left out altogether rather than sent with an empty value.
    if (q.isEmpty())
        QCOMPARE(sent[1].query, (Query {{"active_only", "0"}}));
    else
        QCOMPARE(sent[1].query, (Query {{"active_only", "0"}, {"q", q}}));
    QCOMPARE(s.search(), q);
    // Here the escaped form itself is checked: & becomes %26, whereas the recorded queries above
    // hold the decoded text.
    QCOMPARE(AppraisersState::pathFor(QStringLiteral("a&b")), QStringLiteral("/appraisers?active_only=0&q=a%26b"));
}

void AppraisersTest::failedLoadKeepsRows()
{
    serve(threeAppraisers);
    AppraisersState s;
    waitLoaded(s);
    // Replaces the good answer for the reload only; the first load has already filled the rows.
    fx.server.reply(QStringLiteral("GET"), listPath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    s.reload();
    QCOMPARE(s.phase(), AppraisersState::Loading);
    waitLoaded(s);
    // With rows still held from the earlier load, a failure leads back to Shown and is reported by
    // the toast alone.
    QCOMPARE(s.phase(), AppraisersState::Shown);
    QCOMPARE(s.rows()->rowCount(), 3);
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Daxili xəta"));
    QVERIFY(Toasts::lastIsError());
}

void AppraisersTest::newerLoadWins()
{
    // The first load answers late; the search submitted meanwhile wins.
    const auto late = std::make_shared<ReplyGate>();
    // Both loads use the same path, so the handler tells them apart by q. The one without it is
    // held until the gate opens; the search is answered at once.
    fx.server.handle(QStringLiteral("GET"), listPath, [late](const RecordedRequest &r) {
        if (r.queryValue(QStringLiteral("q")).isEmpty())
            return Reply::json(200, Json::parse(R"({"data":[{"id":1,"name":"OLD"}]})")).heldBy(late);
        return Reply::json(200, Json::parse(R"({"data":[{"id":2,"name":"NEW"}]})"));
    });
    AppraisersState s;
    // Submitted without waiting for the first load, so two requests are under way together.
    s.submitSearch(QStringLiteral("new"));
    QTRY_COMPARE(s.phase(), AppraisersState::Shown);
    // Counted before the gate opens, so that the late answer is the one that moves the count on.
    // Without that wait the row checks could run before the old answer arrived and prove nothing.
    const quint64 read = Offline::answerCount();
    late->open();
    QVERIFY(Waits::answered(read)); // the first load's answer, read and dropped
    QCOMPARE(s.rows()->rowCount(), 1);
    QCOMPARE(s.rows()->data(s.rows()->index(0), AppraiserRows::NameRole).toString(), QStringLiteral("NEW"));
}

void AppraisersTest::editorBodies_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    // Blanks around the name and phone are cut, and notes of blanks only become an empty string;
    // all four keys are still sent.
    QTest::newRow("new, trimmed") << false << "  Nigar Əliyeva "
                                  << " 050 "
                                  << "  " << true << "POST"
                                  << "/api/v1/appraisers"
                                  << R"({"name":"Nigar Əliyeva","phone":"050","notes":"","is_active":true})";
    // Row 0 has id 1, hence the path's ending. The cleared phone goes out as an empty string, not
    // as a missing key, so the request states the change.
    QTest::newRow("edit, phone cleared, deactivated")
        << true << "Səbinə Rzayeva"
        << ""
        << "Qızıl" << false << "PATCH"
        << "/api/v1/appraisers/1"
        << R"({"name":"Səbinə Rzayeva","phone":"","notes":"Qızıl","is_active":false})";
}

void AppraisersTest::editorBodies()
{
    QFETCH(bool, existing);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, notes);
    QFETCH(bool, active);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    serve(threeAppraisers);
    // Only the expected method and path get this answer, so a save sent elsewhere would not be
    // found among the requests counted below.
    fx.server.reply(method, path, 200, Json::parse(R"({"data":{"id":1}})"));
    AppraisersState list;
    waitLoaded(list);
    AppraiserEditor e;
    QVERIFY(e.isNew());
    QCOMPARE(e.title(), QStringLiteral("Yeni zərgər"));
    QVERIFY(e.property("active").toBool());
    if (existing) {
        // Fills the editor from a row of the list, which is why the list must have loaded first.
        // From here on the editor changes an existing record.
        e.editRow(&list, 0);
        QVERIFY(!e.isNew());
        QCOMPARE(e.title(), QStringLiteral("Zərgər düzəlişi"));
        QCOMPARE(e.property("phone").toString(), QStringLiteral("+994 51 200 00 05"));
        QCOMPARE(e.property("notes").toString(), QStringLiteral("Qızıl və brilyant"));
    }
    // Fields are set by property name. A name the editor does not declare would only create a
    // dynamic property on the object, and save() would not see the value.
    e.setProperty("name", name);
    e.setProperty("phone", phone);
    e.setProperty("notes", notes);
    e.setProperty("active", active);
    QSignalSpy saved(&e, &AppraiserEditor::saved);
    e.save();
    // The saving state is on as soon as save() returns; this is what lets the second call below be
    // ignored.
    QVERIFY(e.saving());
    e.save(); // one press, one request
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(!e.saving());
    const auto sent = fx.server.requests(method, path);
    QCOMPARE(sent.size(), 1);
    COMPARE_JSON_IN_ORDER(sent[0].json(), body);     // exactly these keys, in this order
    QVERIFY(ToastQueue::instance()->posted().isEmpty()); // closes without a message
}

void AppraisersTest::editorRefusesBlankName()
{
    AppraiserEditor e;
    // A tab counts as blank just as spaces do. The phone is filled in, so the name alone causes
    // the refusal.
    e.setProperty("name", QStringLiteral("  \t "));
    e.setProperty("phone", QStringLiteral("050"));
    QSignalSpy saved(&e, &AppraiserEditor::saved);
    e.save();
    // The refusal comes within save() itself, with no request to wait for.
    QVERIFY(!e.saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Ad soyad ata adı boş ola bilməz"));
    QVERIFY(Toasts::lastIsError());
    // Waits for the server to stay quiet before counting, since a request sent by mistake could
    // otherwise arrive after the check.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), listPath).isEmpty());
    QCOMPARE(saved.size(), 0);

    // An appraiser listed without is_active starts with the switch on.
    serve(threeAppraisers);
    AppraisersState list;
    waitLoaded(list);
    e.editRow(&list, 1);
    QVERIFY(e.property("active").toBool());
    e.editRow(&list, 2);
    QVERIFY(!e.property("active").toBool());
    // The "050" typed earlier is gone: loading a row overwrites the editor's fields, and a missing
    // phone key becomes an empty text.
    QCOMPARE(e.property("phone").toString(), QString());
}

void AppraisersTest::editorFailureStaysOpen()
{
    // The answer carries both a general message and an error for one field; the toast below must
    // show the field's text, not "x".
    fx.server.reply(
        QStringLiteral("POST"), listPath, 422, Json::parse(R"({"message":"x","errors":{"name":["Bu ad artıq var"]}})"));
    AppraiserEditor e;
    e.setProperty("name", QStringLiteral("Həsən"));
    QSignalSpy saved(&e, &AppraiserEditor::saved);
    e.save();
    QTRY_VERIFY(!e.saving());
    QCOMPARE(saved.size(), 0);
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu ad artıq var"));
    QVERIFY(Toasts::lastIsError());
    // The typed name survives the failure, so the user can correct it and save again.
    QCOMPARE(e.property("name").toString(), QStringLiteral("Həsən"));
}

void AppraisersTest::deleteReloadsWithFilter()
{
    serve(threeAppraisers);
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/appraisers/*"), 200, Json::parse("{}"));
    AppraisersState s;
    waitLoaded(s);
    s.submitSearch(QStringLiteral(" Arif "));
    waitLoaded(s);
    // The argument is a row index, not an id: row 2 is the record with id 3, as the request path
    // below confirms.
    s.remove(2);
    s.remove(7); // no such row
    // Three loads: the first one, the search, and the reload that follows the deletion.
    QTRY_COMPARE(loads().size(), 3);
    waitLoaded(s);
    // An empty path matches requests to any path, so a deletion sent for the wrong record would be
    // counted too.
    const auto deleted = fx.server.requests(QStringLiteral("DELETE"), QString());
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].path, QStringLiteral("/api/v1/appraisers/3"));
    QVERIFY(deleted[0].body.isEmpty());
    QCOMPARE(Toasts::last(), QStringLiteral("Silindi"));
    QVERIFY(!Toasts::lastIsError());
    // The reload uses the submitted search in its trimmed form, so deleting does not drop the
    // user's filter.
    QCOMPARE(loads()[2].queryValue(QStringLiteral("q")), QStringLiteral("Arif"));
}

void AppraisersTest::deleteFailure()
{
    serve(threeAppraisers);
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/appraisers/*"), 409,
        Json::parse(R"({"message":"Silmək olmaz"})"));
    AppraisersState s;
    waitLoaded(s);
    s.remove(0);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Silmək olmaz"));
    QVERIFY(Toasts::lastIsError());
    // A reload after the refused deletion would show up during this wait; the count must stay at
    // the first load.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(loads().size(), 1);
    QCOMPARE(s.rows()->rowCount(), 3);
}

void AppraisersTest::screenMainPath()
{
    serve(threeAppraisers);
    fx.server.reply(QStringLiteral("PATCH"), QStringLiteral("/api/v1/appraisers/*"), 200, Json::parse("{}"));
    fx.server.reply(QStringLiteral("POST"), listPath, 200, Json::parse("{}"));
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/appraisers/*"), 200, Json::parse("{}"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppraisersScreen { anchors.fill: parent }"), 900, 800));
    auto *state = qobject_cast<AppraisersState *>(h.find(QStringLiteral("appraisersState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);
    QQuickItem *list = item(h, "appraiserList");
    // The count can be right before the delegates exist, so the row items are waited for
    // separately.
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QTRY_VERIFY(rowAt(list, 2));
    QCOMPARE(
        Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("appraiserPhone"))), QStringLiteral("☎  +994 51 200 00 05"));
    // The optional parts exist in each card and are hidden when they have nothing to show, so
    // visibility is checked rather than presence.
    QVERIFY(!Ui::item(rowAt(list, 0), QStringLiteral("inactiveMark"))->isVisible());
    QVERIFY(!Ui::item(rowAt(list, 1), QStringLiteral("appraiserPhone"))->isVisible());
    QVERIFY(!Ui::item(rowAt(list, 1), QStringLiteral("appraiserNotes"))->isVisible());
    QVERIFY(Ui::item(rowAt(list, 2), QStringLiteral("inactiveMark"))->isVisible());
    VERIFY_ROWS_DRAWN_ONCE(list);
    QVERIFY(item(h, "newAppraiserButton")->isVisible());

    // Typing sends nothing; Enter submits the trimmed text.
    Ui::type(item(h, "searchField"), QStringLiteral(" a&b "));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(loads().size(), 1);
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_COMPARE(loads().size(), 2);
    QCOMPARE(loads()[1].queryValue(QStringLiteral("q")), QStringLiteral("a&b"));
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);

    // A tap on a card opens the editor with it; "Ləğv et" sends nothing and reloads nothing.
    QTRY_VERIFY(rowAt(list, 0));
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("appraiserButton")));
    QTRY_VERIFY(h.find(QStringLiteral("appraiserDialog")));
    // Focus arrives some time after the dialog is found. Waiting for it makes sure that the dialog
    // is ready for input.
    QTRY_VERIFY(overlayItem(h, "nameField")->hasActiveFocus());
    QCOMPARE(Ui::text(overlayItem(h, "dialogTitle")), QStringLiteral("Zərgər düzəlişi"));
    QCOMPARE(Ui::text(overlayItem(h, "nameField")), QStringLiteral("Səbinə Rzayeva"));
    Ui::click(overlayItem(h, "cancelButton"));
    QTRY_VERIFY(!h.find(QStringLiteral("appraiserDialog")));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(loads().size(), 2);
    QVERIFY(fx.server.requests(QStringLiteral("PATCH"), QString()).isEmpty());

    // Again, with a save: the dialog closes and the list loads again, filtered.
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("appraiserButton")));
    QTRY_VERIFY(h.find(QStringLiteral("appraiserDialog")));
    QTRY_VERIFY(overlayItem(h, "nameField")->hasActiveFocus());
    // Typing adds to the name already in the field: "Səbinə Rzayeva" and " M." give the name
    // expected in the PATCH body.
    Ui::type(overlayItem(h, "nameField"), QStringLiteral(" M."));
    Ui::click(overlayItem(h, "saveButton"));
    QTRY_VERIFY(!h.find(QStringLiteral("appraiserDialog")));
    QTRY_COMPARE(loads().size(), 3);
    QCOMPARE(loads()[2].queryValue(QStringLiteral("q")), QStringLiteral("a&b"));
    const auto patched = fx.server.requests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/appraisers/1"));
    QCOMPARE(patched.size(), 1);
    QCOMPARE(Json::text(patched[0].json(), "name"), QStringLiteral("Səbinə Rzayeva M."));
    // The request is recorded before its answer has been applied, so the list must be shown again
    // before the next step uses it.
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);

    // "Yeni zərgər": a blank name is refused and the dialog stays.
    Ui::click(item(h, "newAppraiserButton"));
    QTRY_VERIFY(h.find(QStringLiteral("appraiserDialog")));
    QCOMPARE(Ui::text(overlayItem(h, "dialogTitle")), QStringLiteral("Yeni zərgər"));
    QVERIFY(overlayItem(h, "activeSwitch")->property("checked").toBool());
    Ui::click(overlayItem(h, "saveButton"));
    QCOMPARE(Toasts::last(), QStringLiteral("Ad soyad ata adı boş ola bilməz"));
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(h.find(QStringLiteral("appraiserDialog")));
    Ui::type(overlayItem(h, "nameField"), QStringLiteral("Nigar"));
    Ui::click(overlayItem(h, "saveButton"));
    QTRY_VERIFY(!h.find(QStringLiteral("appraiserDialog")));
    // The fourth load follows the accepted save; the refused one sent no POST and caused no
    // reload.
    QTRY_COMPARE(loads().size(), 4);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 1);
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);

    // The menu's "Sil": the confirmation, "Xeyr" first, then "Sil".
    QTRY_VERIFY(rowAt(list, 2));
    // The pointer is used in both turns of the loop below. That holds because cancelling does not
    // reload the list; after the confirmed deletion it is not used again.
    QQuickItem *menuButton = Ui::item(rowAt(list, 2), QStringLiteral("appraiserMenuButton"));
    QCOMPARE(QAccessible::queryAccessibleInterface(menuButton)->text(QAccessible::Name),
        QStringLiteral("Əməliyyatlar: Arif Zərgər"));
    for (const bool yes : {false, true}) {
        Ui::click(menuButton);
        // The menu's items may not exist until it opens, so each wait tests for null before asking
        // about visibility.
        QTRY_VERIFY(overlayItem(h, "deleteItem") && overlayItem(h, "deleteItem")->isVisible());
        Ui::click(overlayItem(h, "deleteItem"));
        QTRY_VERIFY(overlayItem(h, "deleteConfirm") && overlayItem(h, "deleteConfirm")->isVisible());
        QCOMPARE(Ui::text(overlayItem(h, "deleteTitle")), QStringLiteral("\"Arif Zərgər\" silinsin?"));
        Ui::click(overlayItem(h, yes ? "deleteConfirm" : "deleteCancel"));
        // A closed confirmation may be destroyed or merely hidden; either one ends the wait.
        QTRY_VERIFY(!overlayItem(h, "deleteConfirm") || !overlayItem(h, "deleteConfirm")->isVisible());
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString()).size(), yes ? 1 : 0);
    }
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    // Five loads in all: the first, the search, the edit, the new appraiser and the deletion.
    QTRY_COMPARE(loads().size(), 5);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), QString())[0].path, QStringLiteral("/api/v1/appraisers/3"));
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void AppraisersTest::screenWithoutRight()
{
    json::object u = ApiFixture::user();
    // The rights are replaced by a single unrelated one, and the user is saved before the screen
    // is created so that the screen starts without the right to edit.
    u["permissions"] = json::object {{"contracts.view", true}};
    Session::saveUser(u);
    fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(R"({"data":[]})"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppraisersScreen { anchors.fill: parent }"), 400, 700));
    auto *state = qobject_cast<AppraisersState *>(h.find(QStringLiteral("appraisersState")));
    QTRY_COMPARE(state->phase(), AppraisersState::Empty);
    QVERIFY(item(h, "emptyText")->isVisible());
    QCOMPARE(Ui::text(item(h, "emptyText")), QStringLiteral("Heç bir zərgər qeydə alınmayıb"));
    QVERIFY(!item(h, "newAppraiserButton")->isVisible());

    // The empty list has no card to try, so the next load, started by the search, brings in rows.
    serve(threeAppraisers);
    Ui::type(item(h, "searchField"), QStringLiteral("x"));
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);
    QQuickItem *list = item(h, "appraiserList");
    QTRY_VERIFY(rowAt(list, 0));
    QVERIFY(!Ui::item(rowAt(list, 0), QStringLiteral("appraiserMenuButton"))->isVisible());
    // The card can still be pressed, but without the right no dialog may open. The quiet wait
    // gives a late one time to appear.
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("appraiserButton")));
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(!h.find(QStringLiteral("appraiserDialog")));
    VERIFY_NO_QML_WARNINGS(h);
}

// The editor by the keyboard alone: Tab leaves "Qeyd (opsional)" for the
// switch and the buttons after it (Enter in it is a new line), Space turns
// the switch, Return on the focused "Yadda saxla" saves.
void AppraisersTest::editorByKeyboard()
{
    serve(threeAppraisers);
    fx.server.reply(QStringLiteral("POST"), listPath, 200, Json::parse("{}"));
    QmlHarness h;
    // The root here is a window of its own, so the created object is cast to one; key presses and
    // focus checks then go through it.
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral("AppWindow { AppraisersScreen { anchors.fill: parent } }"), 900, 800));
    QVERIFY(w);
    auto *state = qobject_cast<AppraisersState *>(h.find(QStringLiteral("appraisersState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), AppraisersState::Shown);
    Ui::click(item(h, "newAppraiserButton"));
    QTRY_VERIFY(h.find(QStringLiteral("appraiserDialog")));
    QTRY_VERIFY(overlayItem(h, "nameField")->hasActiveFocus());
    Ui::type(overlayItem(h, "nameField"), QStringLiteral("Nigar Əliyeva"));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), overlayItem(h, "phoneField"));
    Ui::key(w, Qt::Key_Tab);
    QQuickItem *notes = overlayItem(h, "notesField");
    QCOMPARE(w->activeFocusItem(), notes);
    Ui::type(notes, QStringLiteral("Qızıl"));
    Ui::key(w, Qt::Key_Return);
    Ui::type(notes, QStringLiteral("gümüş"));
    Ui::key(w, Qt::Key_Tab);
    // Return added a line break, while Tab moved the focus on and left no character in the note.
    QCOMPARE(Ui::text(notes), QStringLiteral("Qızıl\ngümüş"));
    QCOMPARE(w->activeFocusItem(), overlayItem(h, "activeSwitch"));
    // A new appraiser starts active, so one press turns the switch off, which gives is_active
    // false in the body below.
    Ui::key(w, Qt::Key_Space);
    QVERIFY(!overlayItem(h, "activeSwitch")->property("checked").toBool());
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), overlayItem(h, "cancelButton"));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), overlayItem(h, "saveButton"));
    // And back by Shift+Tab, through the note, to the telephone.
    for (int i = 0; i < 3; ++i)
        Ui::key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    // Three steps back from the save button: cancel, the switch, then the note.
    QCOMPARE(w->activeFocusItem(), notes);
    Ui::key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w->activeFocusItem(), overlayItem(h, "phoneField"));
    QCOMPARE(Ui::text(notes), QStringLiteral("Qızıl\ngümüş"));
    // Puts the focus straight on the button instead of tabbing forward again; the Return that
    // follows must press it.
    overlayItem(h, "saveButton")->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 1);
    // The \n inside the raw string is JSON's own escape and parses to the line break typed in the
    // note. The phone, passed over by Tab, is sent empty.
    COMPARE_JSON(fx.server.requests(QStringLiteral("POST"), listPath)[0].json(),
        QStringLiteral(R"({"name":"Nigar Əliyeva","phone":"","notes":"Qızıl\ngümüş","is_active":false})"));
    QTRY_VERIFY(!h.find(QStringLiteral("appraiserDialog")));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(AppraisersTest)
#include "tst_appraisers.moc"
