// The profile sheet: what it shows of the session user, its checks in order,
// the body of PUT /profile, the answer's user, failures and the offline
// queue, and the sheet as the user meets it from the shell's avatar.
#include <QQuickItem>
#include <QSettings>
#include <functional>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "profile_state.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "waits.h"

namespace {
// Tests the profile sheet on two levels: the ProfileState object by itself, and the sheet opened
// by clicks in a real shell window. Each test signs a user in, scripts the fixture server's answer
// to PUT /profile, or stops the server, and then saves. What it checks afterwards is the request
// the server recorded, the toasts shown, the done signal and the session user. The server, the
// session and the toast queue are shared, so init resets them before each test and data row.
// Sign-in comes before a ProfileState or window is made, because both start from the session user.
const QString profilePath = QStringLiteral("/api/v1/profile");

// Reads the user from the settings and not from the session, to show what would survive a restart.
// It expects a stored JSON object; as_object throws on anything else.
json::object storedUser() { return Json::parse(QSettings().value(QStringLiteral("user")).toString()).as_object(); }
} // namespace

class ProfileTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Leaves the token to the fixture's default, which bodyFollowsThePasswordSwitch later expects
    // in the request header.
    void signInAs(const json::object &user) { fx.signIn(user); }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        // Sends the requests of the QML side to the same fixture server as those of the C++ side.
        QmlHarness::useServer(fx.server);
        // Tests compare the complete list of toasts, so one left from the test before would fail
        // them.
        ToastQueue::instance()->resetForTesting();
    }

    void headerFromTheSessionUser_data();
    void headerFromTheSessionUser();
    void checksInOrder_data();
    void checksInOrder();
    void bodyFollowsThePasswordSwitch_data();
    void bodyFollowsThePasswordSwitch();
    void answerUserReplacesTheSessionUser_data();
    void answerUserReplacesTheSessionUser();
    void refusalKeepsTheSheetOpen();
    void offlineChangeIsQueuedAndTheSheetCloses();
    void onePressOneRequest();
    void sheetFromTheAvatar();
    void toastsCoverNoChoiceOfTheSheet_data();
    void toastsCoverNoChoiceOfTheSheet();
    void noAttachmentsWithoutAnId();
};

// The subtitle joins the role's label and the branch name. A branch that is missing, null or
// nameless reads as all branches, and a role without a label is shown by its key. With no role at
// all, the part before the dot is empty.
void ProfileTest::headerFromTheSessionUser_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("subtitle");
    // The initial follows Azerbaijani casing: a small "i" becomes "İ", not "I".
    QTest::newRow("cashier of a branch") << QByteArray(
        R"({"id": 4, "name": "ilkin Həsənov", "role": "cashier", "branch": {"name": "Mərkəz"}})")
                                         << "İ"
                                         << "Operator · Mərkəz";
    QTest::newRow("super admin, no branch") << QByteArray(R"({"id": 1, "name": "Əli", "role": "super_admin"})") << "Ə"
                                            << "Super Admin · Bütün filiallar";
    QTest::newRow("admin") << QByteArray(R"({"name": "a", "role": "admin", "branch": null})") << "A"
                           << "Admin · Bütün filiallar";
    QTest::newRow("branch without a name")
        << QByteArray(R"({"name": "Zərgər", "role": "appraiser", "branch": {}})") << "Z"
        << "Zərgər · Bütün filiallar";
    QTest::newRow("unknown role shown as its key")
        << QByteArray(R"({"name": "X", "role": "auditor", "branch": {"name": "Gəncə"}})") << "X"
        << "auditor · Gəncə";
    QTest::newRow("no name, no role") << QByteArray(R"({"id": 9})") << "?"
                                      << " · Bütün filiallar";
    QTest::newRow("empty name") << QByteArray(R"({"name": "", "role": "owner"})") << "?"
                                << "Sahibkar · Bütün filiallar";
    // The letter and its combining accent are two code points but one character to the reader, so
    // the initial must hold both.
    QTest::newRow("branch manager, combining mark")
        << QByteArray("{\"name\": \"e\\u0301lmar\", \"role\": \"filial_muduru\"}") << QString::fromUtf8("E\u0301")
        << "Filial müdiri · Bütün filiallar";
}

void ProfileTest::headerFromTheSessionUser()
{
    QFETCH(QByteArray, user);
    QFETCH(QString, initial);
    QFETCH(QString, subtitle);
    signInAs(Json::parse(user).as_object());
    ProfileState s;
    QCOMPARE(s.initial(), initial);
    QCOMPARE(s.subtitle(), subtitle);
}

// Each of the first rows mends what the row before was refused for and leaves the later fields
// wrong, so the message tells which check came first: name, e-mail, current password, new
// password. The first failure ends the checks, and one toast is shown.
void ProfileTest::checksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("refusal"); // empty: sent
    QTest::newRow("all wrong: the name first") << "  "
                                               << "" << true << ""
                                               << "1"
                                               << "Ad lazımdır";
    QTest::newRow("then the e-mail") << "Ali"
                                     << " \t" << true << ""
                                     << "1"
                                     << "E-poçt lazımdır";
    QTest::newRow("then the current password") << "Ali"
                                               << "a@b.az" << true << ""
                                               << "123"
                                               << "Cari şifrə lazımdır";
    // A single blank passes as the current password, although blanks alone do not pass as a name
    // or an e-mail. The refusal therefore moves on to the new password.
    QTest::newRow("blanks count as typed") << "Ali"
                                           << "a@b.az" << true << " "
                                           << "123"
                                           << "Yeni şifrə ən azı 6 simvol olmalıdır";
    QTest::newRow("five characters") << "Ali"
                                     << "a@b.az" << true << "old"
                                     << "12345"
                                     << "Yeni şifrə ən azı 6 simvol olmalıdır";
    // The blank at the end is counted: five digits and a blank make six, and the change is sent.
    QTest::newRow("six characters") << "Ali"
                                    << "a@b.az" << true << "old"
                                    << "12345 "
                                    << "";
    QTest::newRow("switch off: passwords not checked") << "Ali"
                                                       << "a@b.az" << false << ""
                                                       << "1"
                                                       << "";
}

void ProfileTest::checksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(bool, switchOn);
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, refusal);
    signInAs(ApiFixture::user());
    fx.server.reply(QStringLiteral("PUT"), profilePath, 200, json::object {{"message", "ok"}});
    ProfileState s;
    s.setName(name);
    s.setEmail(email);
    s.setChangePassword(switchOn);
    s.setCurrentPassword(current);
    s.setNewPassword(fresh);
    // The spy is in place before save, so a signal sent at once would not be missed.
    QSignalSpy done(&s, &ProfileState::done);
    s.save();
    if (refusal.isEmpty()) {
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(Toasts::lines().isEmpty()); // no message on success
    } else {
        QCOMPARE(Toasts::lines(), QStringList {QStringLiteral("red: ") + refusal});
        // Waiting until the server is quiet makes the count of zero below mean something; a
        // request still on its way would otherwise be overlooked.
        QVERIFY(Waits::quiet(fx.server)); // nothing may be on its way
        QCOMPARE(done.size(), 0);
        QVERIFY(!s.saving());
    }
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), profilePath).size(), refusal.isEmpty() ? 1 : 0);
}

void ProfileTest::bodyFollowsThePasswordSwitch_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QByteArray>("body");
    // Name, e-mail and phone go out trimmed, while both passwords keep their blanks, since a blank
    // may be part of a password.
    QTest::newRow("switch on: five keys")
        << true
        << QByteArray(
               R"({"name":"Tural İsmayılov","email":"new@varnel.az","phone":"+994 50 111 22 33","password":" secret1 ","current_password":" old "})");
    // The password keys must be absent altogether, not sent empty.
    QTest::newRow("switch off: three keys, whatever was typed")
        << false << QByteArray(R"({"name":"Tural İsmayılov","email":"new@varnel.az","phone":"+994 50 111 22 33"})");
}

void ProfileTest::bodyFollowsThePasswordSwitch()
{
    QFETCH(bool, switchOn);
    QFETCH(QByteArray, body);
    signInAs(ApiFixture::user());
    fx.server.reply(QStringLiteral("PUT"), profilePath, 200, json::object {{"message", "ok"}});
    ProfileState s;
    // The fields start with the session user's values, so saving without a change would send them
    // back as they are.
    QCOMPARE(s.name(), QStringLiteral("Tural İsmayılov"));
    QCOMPARE(s.email(), QStringLiteral("cashier@varnel.az"));
    QCOMPARE(s.phone(), QString()); // absent: empty
    s.setName(QStringLiteral("  Tural İsmayılov "));
    s.setEmail(QStringLiteral(" new@varnel.az"));
    s.setPhone(QStringLiteral(" +994 50 111 22 33 "));
    s.setCurrentPassword(QStringLiteral(" old "));
    s.setNewPassword(QStringLiteral(" secret1 "));
    // Turning the switch off keeps what was typed.
    s.setChangePassword(true);
    // Both rows pass through the on state, so the row with the switch off shows the effect of
    // turning it off and not merely of never touching it.
    s.setChangePassword(switchOn);
    QCOMPARE(s.newPassword(), QStringLiteral(" secret1 "));
    QSignalSpy done(&s, &ProfileState::done);
    s.save();
    QTRY_COMPARE(done.size(), 1);
    const auto sent = fx.server.requests(QStringLiteral("PUT"), profilePath);
    QCOMPARE(sent.size(), 1);
    // Compared as parsed JSON, so the order of the keys does not matter but a missing or
    // additional key does.
    QCOMPARE(sent.first().json(), Json::parse(body));
    QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer tok-1"));
}

// The name typed is "Yeni Ad" in every row. Where the answer holds no usable user the old name
// must stay, which shows that the session follows the server's answer and not the input.
void ProfileTest::answerUserReplacesTheSessionUser_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("name"); // the session user's name afterwards
    QTest::newRow("with user") << QByteArray(
        R"({"message": "ok", "user": {"id": 4, "name": "Yeni Ad", "role": "cashier"}})")
                               << "Yeni Ad";
    QTest::newRow("without user") << QByteArray(R"({"message": "ok"})") << "Tural İsmayılov";
    QTest::newRow("user not a record") << QByteArray(R"({"user": "Yeni Ad"})") << "Tural İsmayılov";
}

void ProfileTest::answerUserReplacesTheSessionUser()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, name);
    signInAs(ApiFixture::user());
    fx.server.reply(QStringLiteral("PUT"), profilePath, Reply::raw(200, answer, "application/json"));
    // The sheet may have gone meanwhile: the answer's user is stored all the same.
    auto *s = new ProfileState;
    s->setName(QStringLiteral("Yeni Ad"));
    // Unlike save, saveTask hands back the running operation, so the test can still wait for it
    // once the object is gone.
    auto task = s->saveTask();
    // Deleted while the request is under way: what runs after the answer arrives must not depend
    // on this object any more.
    delete s;
    await(std::move(task));
    // The session in memory and the copy in the settings must agree; updating one alone would
    // bring the old name back at the next start.
    QCOMPARE(Json::text(*Session::user(), "name"), name);
    QCOMPARE(Json::text(storedUser(), "name"), name);
    QVERIFY(Toasts::lines().isEmpty());
}

void ProfileTest::refusalKeepsTheSheetOpen()
{
    signInAs(ApiFixture::user());
    // The answer carries a general message and one for a field. The toast must show the field's
    // text, as that is what tells the user which entry to mend.
    fx.server.reply(QStringLiteral("PUT"), profilePath,
        Reply::json(422,
            json::object {{"message", "Xəta"},
                {"errors", json::object {{"current_password", json::array {"Cari şifrə yanlışdır."}}}}}));
    ProfileState s;
    s.setChangePassword(true);
    s.setCurrentPassword(QStringLiteral("wrong"));
    s.setNewPassword(QStringLiteral("secret12"));
    QSignalSpy done(&s, &ProfileState::done);
    s.save();
    QTRY_VERIFY(!Toasts::lines().isEmpty());
    QCOMPARE(Toasts::lines(), QStringList {QStringLiteral("red: Exception: Cari şifrə yanlışdır.")});
    // No done signal, because that is what closes the sheet; the user needs it open, with the
    // typed values, to try again.
    QCOMPARE(done.size(), 0);
    QVERIFY(!s.saving());
    QCOMPARE(s.currentPassword(), QStringLiteral("wrong"));
    QCOMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Tural İsmayılov"));
}

void ProfileTest::offlineChangeIsQueuedAndTheSheetCloses()
{
    signInAs(ApiFixture::user());
    // The fixture server is stopped before saving, so the change cannot be delivered and has to go
    // to the offline queue.
    fx.server.stop();
    ProfileState s;
    s.setName(QStringLiteral("Yeni Ad"));
    s.setChangePassword(true);
    s.setCurrentPassword(QStringLiteral("demo1234"));
    s.setNewPassword(QStringLiteral("secret12"));
    QSignalSpy done(&s, &ProfileState::done);
    s.save();
    // Queueing counts as success for the sheet: done comes although no server has answered.
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("PUT /profile")});
    // The session user keeps its old values until it is read from the server again.
    QCOMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Tural İsmayılov"));
}

void ProfileTest::onePressOneRequest()
{
    signInAs(ApiFixture::user());
    // The delay of 300 ms keeps the first request open while save is called again.
    fx.server.reply(QStringLiteral("PUT"), profilePath, Reply::json(200, json::object {{"message", "ok"}}).after(300));
    ProfileState s;
    QSignalSpy done(&s, &ProfileState::done);
    s.save();
    // The flag is already set when save returns. A second press therefore meets it without the
    // event loop having to run in between.
    QVERIFY(s.saving());
    s.save();
    QTRY_COMPARE(done.size(), 1);
    // Counted after the first save is done: the second call was dropped, neither sent alongside
    // nor put off until later.
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), profilePath).size(), 1);
}

void ProfileTest::sheetFromTheAvatar()
{
    signInAs(ApiFixture::user());
    // The sheet asks for the pictures of a user with an id, so that request needs an answer too.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"),
        Reply::json(200, json::object {{"data", json::array()}}));
    fx.server.reply(QStringLiteral("PUT"), profilePath,
        Reply::json(
            200, json::object {{"user", json::object {{"id", 4}, {"name", "Tural Əliyev"}, {"role", "cashier"}}}}));
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 1200; height: 900; AppShell { anchors.fill: parent } }"), 1200, 900));
    QQuickItem *avatar = Ui::item(h.window(), QStringLiteral("avatar"));
    QVERIFY(avatar);
    Ui::click(avatar);
    QObject *sheet = nullptr;
    // The sheet exists only after the click has been handled, so it is looked up anew on each try
    // until it is there and open.
    QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
    // Waits for the sliding to end; clicks aimed at items still moving could miss them.
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("profileInitial"))), QStringLiteral("T"));
    QCOMPARE(
        Ui::text(Ui::item(h.window(), QStringLiteral("profileSubtitle"))), QStringLiteral("Operator · Mərkəz filialı"));
    QVERIFY(Ui::item(h.window(), QStringLiteral("profileImages"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("profileCurrentPassword"))->isVisible());

    QQuickItem *name = Ui::item(h.window(), QStringLiteral("profileNameInput"));
    // Selecting the text first makes the typing replace the old name and not add to it.
    QMetaObject::invokeMethod(name, "selectAll");
    Ui::type(name, QStringLiteral("Tural Əliyev"));
    Ui::click(Ui::item(h.window(), QStringLiteral("profilePasswordSwitch")));
    // The password fields appear after the switch is turned, and cannot be typed into before that.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("profileCurrentPassword"))->isVisible());
    Ui::type(Ui::item(h.window(), QStringLiteral("profileCurrentPasswordInput")), QStringLiteral("demo1234"));
    Ui::type(Ui::item(h.window(), QStringLiteral("profileNewPasswordInput")), QStringLiteral("12345"));
    Ui::click(Ui::item(h.window(), QStringLiteral("profileSave")));
    QTRY_COMPARE(Toasts::lines(), QStringList {QStringLiteral("red: Yeni şifrə ən azı 6 simvol olmalıdır")});
    QVERIFY(sheet->property("opened").toBool());

    // The refused entry is still in the field, so one more character is enough: "12345" and "6"
    // make the "123456" checked in the request below.
    Ui::type(Ui::item(h.window(), QStringLiteral("profileNewPasswordInput")), QStringLiteral("6"));
    Ui::click(Ui::item(h.window(), QStringLiteral("profileSave")));
    // After a successful save the sheet is not just hidden but gone from the window.
    QTRY_VERIFY(!h.find(QStringLiteral("profileSheet")));
    const auto sent = fx.server.requests(QStringLiteral("PUT"), profilePath);
    // One request in two presses: the refused one sent nothing.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(Json::text(sent.first().json(), "name"), QStringLiteral("Tural Əliyev"));
    QCOMPARE(Json::text(sent.first().json(), "password"), QStringLiteral("123456"));
    QCOMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Tural Əliyev"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ProfileTest::noAttachmentsWithoutAnId()
{
    json::object user = ApiFixture::user();
    // Pictures belong to a record with an id, so without one the section must stay hidden and ask
    // the server for nothing.
    user.erase("id");
    signInAs(user);
    QmlHarness h;
    QVERIFY(
        h.create(QStringLiteral("AppWindow { width: 600; height: 700; AppShell { anchors.fill: parent } }"), 600, 700));
    // At a width of 600 the shell offers this button in place of the avatar used in the wide
    // window.
    Ui::click(Ui::item(h.window(), QStringLiteral("profileButton")));
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("profileImages"))->isVisible());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments")).size(), 0);
    VERIFY_NO_QML_WARNINGS(h);
}

// The two sizes lie on either side of the width of 820 at which the test looks for the avatar
// instead of the button, so both layouts are measured.
void ProfileTest::toastsCoverNoChoiceOfTheSheet_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1280×800") << 1280 << 800;
    QTest::newRow("810×600") << 810 << 600;
}

// The sheet's refusals ("Ad lazımdır", a new password too short) lie clear
// of what the user answers them with: the picture's "Əlavə et" and
// "Kamera", the fields and "Yadda saxla".
void ProfileTest::toastsCoverNoChoiceOfTheSheet()
{
    QFETCH(int, width);
    QFETCH(int, height);
    signInAs(ApiFixture::user());
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"),
        Reply::json(200, json::object {{"data", json::array()}}));
    // Each shown until the next is asked for.
    ToastQueue::instance()->setTimingForTesting(60000, 20);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: %1; height: %2; AppShell { anchors.fill: parent } }")
                         .arg(width)
                         .arg(height),
        width, height));
    QQuickItem *avatar = Ui::item(h.window(), QLatin1String(width >= 820 ? "avatar" : "profileButton"));
    QVERIFY(avatar);
    Ui::click(avatar);
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    // Positions are turned into scene coordinates, since the toast and the controls have different
    // parents and their own coordinates cannot be compared.
    const auto rect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // Lists the controls that the toast covers; an empty text means none. Until a toast is fully
    // shown it answers "no toast", so QTRY_COMPARE keeps trying and cannot pass merely because
    // nothing is on screen yet.
    const auto clear = [&]() -> QString {
        QQuickItem *slot = Ui::item(h.window(), QStringLiteral("toast"));
        if (!slot || !slot->isVisible() || slot->opacity() < 1)
            return QStringLiteral("no toast");
        QStringList covered;
        // Held in a std::function because the lambda has to call itself for the children.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            // An invisible item ends the walk there, as its children are not shown either.
            if (!i->isVisible())
                return;
            const bool choice = i->objectName().startsWith(QLatin1String("attachmentsTile-"))
                || i->objectName() == QLatin1String("profileSave") || i->inherits("QQuickTextInput");
            // The second test leaves out controls that lie outside the window, for instance
            // scrolled away, where a toast hides nothing from the user.
            if (choice && rect(i).intersects(rect(slot)) && rect(i).intersects(QRectF(0, 0, width, height)))
                covered << (i->objectName().isEmpty() ? QString::fromLatin1(i->metaObject()->className()) : i->objectName());
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(h.window()->contentItem());
        return covered.join(QStringLiteral(", "));
    };
    QQuickItem *name = Ui::item(h.window(), QStringLiteral("profileNameInput"));
    QMetaObject::invokeMethod(name, "selectAll");
    // One letter replaces the selected name and Backspace removes it, which leaves the field empty
    // the way a user would empty it.
    Ui::type(name, QStringLiteral("x"));
    Ui::key(h.window(), Qt::Key_Backspace);
    QCOMPARE(name->property("text").toString(), QString());
    Ui::click(Ui::item(h.window(), QStringLiteral("profileSave")));
    QTRY_COMPARE(Toasts::lines(), QStringList {QStringLiteral("red: Ad lazımdır")});
    QTRY_COMPARE(clear(), QString());
    // Takes the first refusal away, so that the list compared after the next save holds just the
    // second one.
    ToastQueue::instance()->resetForTesting();

    Ui::type(name, QStringLiteral("Tural"));
    Ui::click(Ui::item(h.window(), QStringLiteral("profilePasswordSwitch")));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("profileCurrentPassword"))->isVisible());
    Ui::type(Ui::item(h.window(), QStringLiteral("profileCurrentPasswordInput")), QStringLiteral("demo1234"));
    // Three characters are too few for a new password, which brings up the other refusal while the
    // password fields are open and the sheet holds more controls.
    Ui::type(Ui::item(h.window(), QStringLiteral("profileNewPasswordInput")), QStringLiteral("123"));
    Ui::click(Ui::item(h.window(), QStringLiteral("profileSave")));
    QTRY_COMPARE(Toasts::lines(), QStringList {QStringLiteral("red: Yeni şifrə ən azı 6 simvol olmalıdır")});
    QTRY_COMPARE(clear(), QString());
    ToastQueue::instance()->resetForTesting();
    // The queue is one object for the whole program, so its normal times are put back for whatever
    // runs next.
    ToastQueue::instance()->setTimingForTesting(ToastQueue::displayMs, ToastQueue::gapMs);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ProfileTest)
#include "tst_profile.moc"
