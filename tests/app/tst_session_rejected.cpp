// A session the server no longer knows (a 401 to a request with the token
// held now): the shell says so once, lastingly, with a button that signs out
// to the sign-in screen and keeps the queue; the pages point there instead of
// each saying the server's words, and the toasts of that cause are not told
// again per page. Signed in again as the same user, the queue goes.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "load_state.h"
#include "offline.h"
#include "permissions.h"
#include "qml_harness.h"
#include "session.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

const QString unknownToken = QStringLiteral("tok-1");
const QString newToken = QStringLiteral("tok-2");
QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

QQuickItem *current(QQuickWindow *w)
{
    return Ui::item(w, QStringLiteral("pageStack"))->property("currentItem").value<QQuickItem *>();
}
bool shows(QQuickWindow *w, const char *page) { return current(w) && current(w)->objectName() == QLatin1String(page); }

// The loaders of every page shown in the window, by its items.
QList<LoadState *> loadsIn(QQuickItem *item)
{
    QList<LoadState *> out = item->findChildren<LoadState *>(Qt::FindDirectChildrenOnly);
    for (QQuickItem *child : item->childItems())
        out << loadsIn(child);
    return out;
}

// The toasts shown or still to be shown, in the order told.
class ToastsTold : public QObject
{
public:
    ToastsTold()
    {
        ToastQueue *q = ToastQueue::instance();
        connect(q, &ToastQueue::changed, this, [this, q] {
            if (q->showing() && !m_showing)
                m_shown << q->text();
            m_showing = q->showing();
        });
    }
    // Those for a session the server no longer knows, in any words.
    int rejections() const
    {
        QStringList all = m_shown;
        for (const auto &m : ToastQueue::instance()->waiting())
            all << m.text;
        return int(std::count_if(all.begin(), all.end(), [](const QString &t) {
            return t.contains(QLatin1String("Unauthenticated")) || t == Session::rejectedText();
        }));
    }

private:
    QStringList m_shown;
    bool m_showing = false;
};

} // namespace

class SessionRejectedTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        ToastQueue::instance()->resetForTesting();
        // As start-up sets it: the replay runs the sync.
        Offline::setSyncHook([] { return Api::sync(); });
    }

    void onlyTheServersAnswerToTheTokenNowCounts_data();
    void onlyTheServersAnswerToTheTokenNowCounts();
    void saidOnceAndSigningInAgainSendsTheQueue();
};

void SessionRejectedTest::onlyTheServersAnswerToTheTokenNowCounts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("the server's 401") << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                                      << QByteArray("application/json") << true;
    QTest::newRow("a proxy's 401 page") << 401 << QByteArray("<html>Authorization Required</html>")
                                        << QByteArray("text/html") << false;
    QTest::newRow("403 forbidden") << 403 << QByteArray(R"({"message":"This action is unauthorized."})")
                                   << QByteArray("application/json") << false;
}

// A 401 of the server to the token held now marks the session; a proxy's
// page or a refusal of one action does not. A new sign-in starts anew.
void SessionRejectedTest::onlyTheServersAnswerToTheTokenNowCounts()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, type);
    QFETCH(bool, rejected);
    fx.signIn(ApiFixture::user(), unknownToken);
    fx.server.reply(QStringLiteral("GET"), P("/contracts"), Reply::raw(status, body, type));
    QSignalSpy changed(Session::notifier(), &SessionSignals::rejectedChanged);
    try {
        await(Api::get(QStringLiteral("/contracts")));
    } catch (...) {
    }
    QCOMPARE(Session::rejected(), rejected);
    QCOMPARE(changed.count(), rejected ? 1 : 0);
    // The session and its user are kept meanwhile.
    QCOMPARE(Session::token(), std::optional<QString>(unknownToken));
    QVERIFY(Session::user());

    // A sign-in refused is no answer to a session.
    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(401, json::object {{"message", "E-poçt və ya şifrə yanlışdır."}}));
    QVERIFY_THROWS_EXCEPTION(ApiError, await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("x"))));
    QCOMPARE(Session::rejected(), rejected);

    fx.signIn(ApiFixture::user(), newToken);
    QVERIFY(!Session::rejected());
}

// The fake server no longer knows the first token: the home frame and the
// pages opened after it say so once in the shell; "Yenidən daxil ol" leads
// to the sign-in screen keeping the queued payment, which goes under the
// new sign-in of the same user.
void SessionRejectedTest::saidOnceAndSigningInAgainSendsTheQueue()
{
    fx.server.handle(QStringLiteral("*"), P("/**"), [](const RecordedRequest &r) {
        if (r.header("Authorization") == "Bearer " + unknownToken.toUtf8())
            return Reply::json(401, json::object {{"message", "Unauthenticated."}});
        if (r.method == QLatin1String("POST") && r.path == P("/contracts/5/payments"))
            return Reply::json(201, json::object {{"data", json::object {{"id", 900}}}});
        return Reply::json(200, json::object {{"data", json::array()}});
    });
    fx.signIn(ApiFixture::user(true, true), unknownToken);
    Permissions::loadModules();
    Offline::mark(false);
    json::object payment {{"contract_id", 5}, {"amount", 204.77}, {"type", "monthly"}};
    QVERIFY(await(Api::post(QStringLiteral("/contracts/5/payments"), payment)).queued);
    QCOMPARE(Offline::pending(), 1);

    ToastsTold told;
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QTRY_VERIFY(shows(h.window(), "HomeScreen"));
    // The home frame's banner (the root window's own is over full pages).
    QQuickItem *notice = Ui::item(current(h.window()), QStringLiteral("sessionNoticeText"));
    QVERIFY(!notice->isVisible());

    // Back online: the replay and the pages meet the 401.
    await(Api::sync());
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(Ui::text(notice),
        QStringLiteral("Server bu girişi artıq tanımır. Davam etmək üçün yenidən daxil olun. "
                       "Gözləyən 1 əməliyyat saxlanılır və girişdən sonra göndəriləcək."));
    QQuickItem *again = Ui::item(current(h.window()), QStringLiteral("signInAgainButton"));
    QVERIFY(again->isVisible());
    QCOMPARE(Ui::text(again), QStringLiteral("Yenidən daxil ol"));
    QCOMPARE(Ui::text(Ui::item(current(h.window()), QStringLiteral("syncBannerText"))), QString());

    // Each entry's page loads and fails for the same cause.
    for (int key = Qt::Key_2; key <= Qt::Key_5; ++key) {
        Ui::key(h.window(), key, Qt::ControlModifier);
        QTRY_VERIFY(!loadsIn(h.window()->contentItem()).isEmpty());
    }
    QTRY_VERIFY(fx.server.requests().size() > 4);
    const auto loads = loadsIn(h.window()->contentItem());
    QTRY_VERIFY(std::none_of(loads.begin(), loads.end(), [](LoadState *s) { return s->loading(); }));
    int failed = 0;
    for (LoadState *s : loads) {
        if (s->error().isEmpty())
            continue;
        QCOMPARE(s->error(), Session::rejectedText());
        ++failed;
    }
    QVERIFY(failed > 0);
    QVERIFY2(told.rejections() <= 1, qPrintable(QString::number(told.rejections())));
    QCOMPARE(Offline::pending(), 1);

    Ui::click(again);
    QTRY_VERIFY(shows(h.window(), "LoginScreen"));
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("pageStack"))->property("busy").toBool());
    QCOMPARE(Session::token(), std::nullopt);
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts/5/payments")});

    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(200, json::object {{"token", newToken.toStdString()}, {"user", ApiFixture::user(true, true)}}));
    fx.server.clearRequests();
    Ui::type(Ui::item(h.window(), QStringLiteral("emailInput")), QStringLiteral("cashier@varnel.az"));
    Ui::type(Ui::item(h.window(), QStringLiteral("passwordInput")), QStringLiteral("demo1234"));
    Ui::click(Ui::item(h.window(), QStringLiteral("signInButton")));
    QTRY_VERIFY(shows(h.window(), "HomeScreen"));
    QTRY_COMPARE(Offline::pending(), 0);
    const auto sent = fx.server.requests(QStringLiteral("POST"), P("/contracts/5/payments"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().header("Authorization"), "Bearer " + newToken.toUtf8());
    QCOMPARE(sent.first().json(), json::value(payment));
    QVERIFY(ApiFixture::queueLines().isEmpty());
    QVERIFY(!Ui::item(current(h.window()), QStringLiteral("sessionNoticeText"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(SessionRejectedTest)
#include "tst_session_rejected.moc"
