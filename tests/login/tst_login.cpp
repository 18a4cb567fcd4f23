/*
 * Drives the login screen the way a user would, through typed keys and clicks, against a fake API
 * server whose answers each test row chooses. A test opens the screen in its own QML harness,
 * looks items up by objectName, acts on them and then checks the visible result, ending with a
 * check that QML gave no warnings. The sign-in test also covers falling back to an earlier online
 * sign-in when the server doesn't answer. Server replies have to be set up before the screen
 * submits, and the one API fixture is shared by the tests and reset before each.
 */
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"
#include "session.h"

namespace {
// The objectName here is what open() searches for, and %1 takes the window width, the one
// dimension the tests vary.
const QString screen = QStringLiteral(
    "AppWindow { width: %1; height: 800; visible: true; LoginScreen { objectName: \"login\"; anchors.fill: parent } }");
}

class LoginTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Gives null when the QML can't be created or the screen isn't found, so callers check the
    // result first. QVERIFY can't do that in here, as it returns without a value. The width goes
    // both into the QML and to the harness, and the two must agree.
    QObject *open(QmlHarness &h, int width = 1280)
    {
        QObject *w = h.create(screen.arg(width), width, 800);
        return w ? Ui::item(h.window(), QStringLiteral("login")) : nullptr;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a row that stops the server or shortens the
    // timeout is followed by a reset.
    void init() { fx.reset(); }
    void signInAsAUserWould_data();
    void signInAsAUserWould();
    void passwordVisibility();
    void layoutByWidth_data();
    void layoutByWidth();
    void emailFieldHasTheFocusAtStart();
    void hintsSitLevelWithTheirIcons_data();
    void hintsSitLevelWithTheirIcons();
};

void LoginTest::signInAsAUserWould_data()
{
    QTest::addColumn<QString>("server");      // how the server answers
    QTest::addColumn<bool>("signedInBefore"); // an earlier online sign-in on this computer
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<QString>("error"); // empty: the home frame takes over
    // The password ends in a space on purpose: the request must carry it untrimmed.
    QTest::newRow("online") << "ok" << false << "demo1234 " << false << "";
    QTest::newRow("online with Enter") << "ok" << false << "demo1234 " << true << "";
    QTest::newRow("server refuses") << "401" << false << "x" << false << "E-poçt və ya şifrə yanlışdır.";
    // Succeeds offline because the password equals, space included, the one used in the earlier
    // online sign-in.
    QTest::newRow("time-out, right password offline") << "hang" << true << "demo1234 " << false << "";
    QTest::newRow("time-out, wrong password offline") << "hang" << true << "wrong" << true << Api::noConnectionMessage;
    QTest::newRow("unreachable, never signed in here")
        << "down" << false << "demo1234 " << false << Api::noConnectionMessage;
}

void LoginTest::signInAsAUserWould()
{
    QFETCH(QString, server);
    QFETCH(bool, signedInBefore);
    QFETCH(QString, password);
    QFETCH(bool, pressEnter);
    QFETCH(QString, error);

    const json::object user = ApiFixture::user();
    if (signedInBefore) {
        // Answers only the earlier sign-in; the reply for the screen's own attempt is chosen
        // below.
        fx.server.replyOnce(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
            Reply::json(200, json::object {{"token", "tok-old"}, {"user", user}}));
        await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234 ")));
        await(Api::logout());
        fx.server.clearRequests();
    }
    if (server == QLatin1String("ok"))
        fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
            Reply::json(200, json::object {{"token", "tok-new"}, {"user", user}}));
    else if (server == QLatin1String("401"))
        fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
            Reply::json(401, json::object {{"message", "E-poçt və ya şifrə yanlışdır."}}));
    else if (server == QLatin1String("hang")) {
        // Set only after the earlier sign-in, which needs a server that answers. With no answer
        // coming, the attempt ends by the timeout, hence the short one.
        fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/login"), Reply::hang());
        ApiFixture::useShortTimeout();
    } else
        fx.server.stop();

    QmlHarness h;
    QObject *login = open(h);
    QVERIFY(login);
    // The signal belongs to a QML type known here only as a QObject, so it is named by string. The
    // spy has to exist before the form is submitted, or an emission could be missed.
    QSignalSpy signedIn(login, SIGNAL(signedIn()));
    // The spaces around the address are typed deliberately; the request is later expected to hold
    // it without them.
    Ui::type(Ui::item(h.window(), QStringLiteral("emailInput")), QStringLiteral("  cashier@varnel.az "));
    Ui::type(Ui::item(h.window(), QStringLiteral("passwordInput")), password);
    // Enter goes to the window, not to the button, so it reaches whichever item has the focus
    // after typing.
    if (pressEnter)
        Ui::key(h.window(), Qt::Key_Return);
    else
        Ui::click(Ui::item(h.window(), QStringLiteral("signInButton")));

    QQuickItem *button = Ui::item(h.window(), QStringLiteral("signInButton"));
    QQuickItem *errorBox = Ui::item(h.window(), QStringLiteral("errorBox"));
    if (error.isEmpty()) {
        // The answer arrives through the event loop, so this polls; the exact count also catches a
        // signal sent twice.
        QTRY_COMPARE(signedIn.count(), 1);
        QVERIFY(Session::token());
    } else {
        // Waiting for the error box first means the attempt has ended, which gives the zero signal
        // count below its meaning.
        QTRY_VERIFY(errorBox->isVisible());
        QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("errorText"))), error);
        QCOMPARE(signedIn.count(), 0);
        QTRY_VERIFY(button->isEnabled());
        // What was typed stays for the next attempt.
        QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("passwordInput"))), password);
    }
    if (server == QLatin1String("ok")) {
        // The first login request is the screen's own, since the rows with an "ok" server make no
        // earlier sign-in.
        const json::value body
            = fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/login")).first().json();
        QCOMPARE(Json::text(body, "email"), QStringLiteral("cashier@varnel.az"));
        QCOMPARE(Json::text(body, "password"), password);
    }
    VERIFY_NO_QML_WARNINGS(h);
}

void LoginTest::passwordVisibility()
{
    QmlHarness h;
    QVERIFY(open(h));
    QQuickItem *input = Ui::item(h.window(), QStringLiteral("passwordInput"));
    QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
    QCOMPARE(input->property("passwordCharacter").toString(), QStringLiteral("•"));
    Ui::click(Ui::item(h.window(), QStringLiteral("eyeButton")));
    // 0 is TextInput.Normal, which shows the typed text.
    QCOMPARE(input->property("echoMode").toInt(), 0);
    Ui::click(Ui::item(h.window(), QStringLiteral("eyeButton")));
    QCOMPARE(input->property("echoMode").toInt(), 2);
    VERIFY_NO_QML_WARNINGS(h);
}

void LoginTest::layoutByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("brand");
    // The two rows sit on either side of the breakpoint: at 859 the brand panel is hidden, at 860
    // it shows.
    QTest::newRow("859") << 859 << false;
    QTest::newRow("860") << 860 << true;
}

void LoginTest::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, brand);
    QmlHarness h;
    QVERIFY(open(h, width));
    QCOMPARE(Ui::item(h.window(), QStringLiteral("brandPanel"))->isVisible(), brand);
    // The form panel is rounded only beside the brand panel; alone it has square corners.
    QCOMPARE(Ui::item(h.window(), QStringLiteral("formPanel"))->property("radius").toReal(), brand ? 28.0 : 0.0);
    VERIFY_NO_QML_WARNINGS(h);
}

void LoginTest::emailFieldHasTheFocusAtStart()
{
    QmlHarness h;
    QVERIFY(open(h));
    QQuickItem *email = Ui::item(h.window(), QStringLiteral("emailInput"));
    // Focus becomes active only once the window is activated, so it is polled for before any key
    // is sent.
    QTRY_VERIFY(email->hasActiveFocus());
    // Typing without a click first goes into it.
    for (const char c : QByteArrayLiteral("owner@varnel.az"))
        QTest::keyClick(h.window(), c);
    QCOMPARE(Ui::text(email), QStringLiteral("owner@varnel.az"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("passwordInput"))), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void LoginTest::hintsSitLevelWithTheirIcons_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("hint");
    QTest::newRow("e-mail") << QStringLiteral("emailField") << QStringLiteral("E-poçt ünvanınız");
    QTest::newRow("password") << QStringLiteral("passwordField") << QStringLiteral("Şifrəniz");
}

// The hint's line of text and the icon in front of it share their middle.
void LoginTest::hintsSitLevelWithTheirIcons()
{
    QFETCH(QString, field);
    QFETCH(QString, hint);
    QmlHarness h;
    QVERIFY(open(h));
    QQuickItem *box = Ui::item(h.window(), field);
    QQuickItem *icon = Ui::item(box, QStringLiteral("fieldIcon"));
    QQuickItem *input = Ui::item(
        box, field == QLatin1String("emailField") ? QStringLiteral("emailInput") : QStringLiteral("passwordInput"));
    // The hint has no objectName to look up, so it is found among the input's direct children by
    // its text; it stays null if none matches.
    QQuickItem *placeholder = nullptr;
    for (QQuickItem *child : input->childItems())
        if (child->property("text").toString() == hint)
            placeholder = child;
    QVERIFY(placeholder);
    QVERIFY(placeholder->isVisible());
    // Where the text's line lies inside the placeholder item.
    const qreal lineHeight = placeholder->property("contentHeight").toReal();
    // Zero stands for top alignment. For an item 48 high with a 20 high line, top is 14 when
    // centred and 28 at the bottom, putting the line's middle at 24 or 38.
    qreal top = 0;
    const int align = placeholder->property("verticalAlignment").toInt();
    if (align == Qt::AlignVCenter)
        top = (placeholder->height() - lineHeight) / 2;
    else if (align == Qt::AlignBottom)
        top = placeholder->height() - lineHeight;
    // Both middles are mapped to the scene because the hint and the icon have different parents,
    // so their own y values can't be compared.
    const qreal hintMiddle = placeholder->mapToScene(QPointF(0, top + lineHeight / 2)).y();
    const qreal iconMiddle = icon->mapToScene(QPointF(0, icon->height() / 2)).y();
    // Allows 1.5 units for rounding in the layout and font metrics, and prints both middles on
    // failure.
    QVERIFY2(
        qAbs(hintMiddle - iconMiddle) <= 1.5, qPrintable(QStringLiteral("%1 / %2").arg(hintMiddle).arg(iconMiddle)));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(LoginTest)
#include "tst_login.moc"
