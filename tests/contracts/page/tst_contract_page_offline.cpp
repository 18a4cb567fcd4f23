// The contract page while the server cannot be reached: the changes of its
// contract that wait in the offline queue, each in words with its amount and
// when it was made, following the queue; the question before a second
// payment, close, extension or auction while one of them waits; and the line
// that says when what the page shows from the cache was loaded.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "contract_detail_state.h"
#include "contract_waiting_state.h"
#include "db.h"
#include "offline.h"
#include "secret_store.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

QString P(const QString &path) { return QStringLiteral("/api/v1") + path; }

const char *contract = R"({"data":{
  "id":7,"number":"L-20260123","status":"active","status_label":"Aktiv",
  "customer":{"id":3,"full_name":"Əliyeva Günay","phone":"+994501112233"},
  "credit_amount":1000,"monthly_payment":204.77,"total_paid":0,"remaining_debt":1000,"current_debt":1000,
  "annual_rate":45,"end_date":"2027-04-15"}})";

const QString screen = QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }");

// What waits is dated as made; a time set here makes the line exact.
void queuedAt(const char *when)
{
    await(Db::execForTesting(QByteArrayLiteral("UPDATE mutation_queue SET queued_at = '") + when + "'"));
}

QStringList linesOf(QmlHarness &h)
{
    QStringList out;
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("waitingLineText") && item->isVisible())
            found << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(h.window()->contentItem());
    std::sort(found.begin(), found.end(),
        [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    for (QQuickItem *item : std::as_const(found))
        out << Ui::text(item);
    return out;
}

} // namespace

class ContractPageOfflineTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The page loaded online, then the server gone.
    void openThenLoseTheServer(QmlHarness &h, int height = 1400)
    {
        fx.server.reply(QStringLiteral("GET"), P("/contracts/7"), 200, Json::parse(contract));
        fx.server.reply(
            QStringLiteral("GET"), P("/attachments"), 200, json::object {{"data", json::array {}}});
        QVERIFY(h.create(screen, 900, height));
        auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
        QVERIFY(s);
        QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
        QTRY_VERIFY(!s->loading());
        fx.server.stop();
    }

    static QString payments() { return QStringLiteral("/contracts/7/payments"); }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        Offline::setSyncHook([] { return Api::sync(); });
        ToastQueue::instance()->resetForTesting();
    }

    void listsWhatWaitsAndFollowsTheQueue();
    void readsOnlyItsContract();
    void moneyActionAsksFirst_data();
    void moneyActionAsksFirst();
    void cachedPageSaysWhenItWasLoaded();
};

// A payment and a full close kept offline are listed in words with their
// amounts and times, the other contracts' changes are not; the list goes
// once the replay has sent them.
void ContractPageOfflineTest::listsWhatWaitsAndFollowsTheQueue()
{
    QmlHarness h;
    openThenLoseTheServer(h);
    QVERIFY(!Ui::item(h.window(), QStringLiteral("waitingList"))->isVisible());

    await(Api::post(payments(), json::object {{"type", "interest"}, {"amount", 204.77}}));
    QTRY_COMPARE(linesOf(h).size(), 1);
    queuedAt("2026-12-17T18:49:56.120");
    await(Api::post(QStringLiteral("/contracts/8/payments"), json::object {{"type", "interest"}, {"amount", 5.0}}));
    await(Api::post(payments(), json::object {{"type", "full"}, {"amount", 300.0}, {"notes", "Bağlandı"}}));
    QCOMPARE(Offline::pending(), 3);
    QTRY_COMPARE(linesOf(h).size(), 2);
    const QStringList lines = linesOf(h);
    QCOMPARE(lines[0], QStringLiteral("Gözləyir: Aylıq ödəniş 204,77 ₼ · 17.12 18:49"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Gözləyir: Tam bağlama 300,00 ₼ · \\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                 .match(lines[1])
                 .hasMatch(),
        qPrintable(lines[1]));
    QVERIFY(lines[1].contains(QDateTime::currentDateTime().toString(QStringLiteral(" · dd.MM")))
        || lines[1].contains(QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral(" · dd.MM"))));
    QVERIFY(Ui::item(h.window(), QStringLiteral("waitingList"))->isVisible());

    // Back online, the replay sends them: the list follows.
    fx.server.restart();
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/*/payments"), 200,
        json::object {{"data", json::object {{"id", 91}}}});
    fx.server.reply(QStringLiteral("GET"), P("/contracts/7"), 200, Json::parse(contract));
    fx.server.reply(QStringLiteral("GET"), P("/attachments"), 200, json::object {{"data", json::array {}}});
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);
    QTRY_VERIFY(linesOf(h).isEmpty());
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("waitingList"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// The contract's changes are picked out of a long queue by their paths,
// approvals by the contract they name; another user's are not the page's.
void ContractPageOfflineTest::readsOnlyItsContract()
{
    // A thousand changes of other contracts, written at once.
    await(Db::execForTesting(QByteArrayLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO mutation_queue (method, path, body, owner, idempotency_key, queued_at) "
        "SELECT 'POST', '/contracts/' || (i + 7) || '/payments', '{\"type\":\"partial\",\"amount\":1}', '4', "
        "'k' || i, '2026-12-17T10:00:00.000' FROM n")));
    for (const auto &[method, path, body, owner] :
        std::initializer_list<std::tuple<const char *, const char *, const char *, const char *>> {
            {"POST", "/contracts/7/extend", R"({"months":2,"fee":15})", "4"},
            {"POST", "/contracts/70/payments", R"({"amount":1})", "4"},
            {"PUT", "/contracts/7?x=1", nullptr, "4"},
            {"POST", "/approvals", R"({"contract_id":7,"note":"bax"})", "4"},
            {"POST", "/approvals", R"({"contract_id":70})", "4"},
            {"DELETE", "/contracts/7/payments/5", nullptr, "4"},
            {"POST", "/contracts/7/auction", R"({"sale_amount":90})", "9"},
        }) {
        QueuedChange c;
        c.method = QLatin1String(method);
        c.path = QLatin1String(path);
        if (body)
            c.body = Json::parse(QLatin1String(body));
        c.owner = QLatin1String(owner);
        c.queuedAt = QStringLiteral("2026-12-17T18:50:41.000");
        await(Db::enqueue(c));
    }
    QElapsedTimer took;
    took.start();
    const json::array rows = await(Offline::waitingForContract(7));
    // Far within a frame's time even on a loaded machine: nothing but the
    // contract's rows is read.
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
    QStringList lines;
    for (const json::value &r : rows)
        lines << ContractWaitingState::lineOf(r);
    QCOMPARE(lines,
        (QStringList {QStringLiteral("Gözləyir: Müqavilənin uzadılması 15,00 ₼ · 17.12 18:50"),
            QStringLiteral("Gözləyir: Müqavilənin dəyişdirilməsi · 17.12 18:50"),
            QStringLiteral("Gözləyir: Təsdiq sorğusu · 17.12 18:50"),
            QStringLiteral("Gözləyir: Ödənişin ləğvi · 17.12 18:50")}));
    QCOMPARE(Offline::pending(), 0); // counted from the database only at its next change
}

void ContractPageOfflineTest::moneyActionAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::newRow("pay button") << "paymentButtonTap" << "PaymentAcceptScreen";
    QTest::newRow("quick payment") << "action_quickPay" << "quickPaymentSheet";
    QTest::newRow("full close") << "action_fullClose" << "fullCloseSheet";
    QTest::newRow("extension") << "action_extend" << "extensionDialog";
    QTest::newRow("auction") << "action_auction" << "auctionDialog";
}

// With nothing waiting the form opens at once; while a payment of the
// contract waits, the press asks first, naming it: "İmtina" opens nothing,
// "Davam et" opens the form as before.
void ContractPageOfflineTest::moneyActionAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QmlHarness h;
    fx.server.reply(QStringLiteral("GET"), P("/contracts/7"), 200, Json::parse(contract));
    fx.server.reply(QStringLiteral("GET"), P("/attachments"), 200, json::object {{"data", json::array {}}});
    QVERIFY(h.create(QmlHarness::withPages(screen), 900, 1400));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QTRY_VERIFY(!s->loading());
    const auto press = [&] {
        QQuickItem *b = Ui::item(h.window(), button);
        QVERIFY2(b && b->isVisible(), qPrintable(button));
        Ui::click(b);
    };
    const auto formOpen = [&] {
        QObject *f = h.find(form);
        return f && (f->property("opened").isValid() ? f->property("opened").toBool() : f->property("visible").toBool());
    };
    const auto closeForm = [&] {
        QPointer<QObject> f = h.find(form);
        if (form == QLatin1String("PaymentAcceptScreen"))
            QMetaObject::invokeMethod(f, "closed");
        else
            QMetaObject::invokeMethod(f, "close");
        // Gone, with its barrier, before the next press.
        QTRY_VERIFY(!f || !f->property("visible").toBool());
    };
    auto *question = h.find(QStringLiteral("waitingQuestion"));
    QVERIFY(question);

    // Nothing waits: no question.
    press();
    QTRY_VERIFY(formOpen());
    QVERIFY(!question->property("visible").toBool());
    closeForm();

    fx.server.stop();
    await(Api::post(payments(), json::object {{"type", "interest"}, {"amount", 204.77}}));
    queuedAt("2026-12-17T18:49:56.000");
    // An approval waiting asks nothing; a payment does.
    await(Api::requestApproval(7, QStringLiteral("bax")));
    QTRY_COMPARE(linesOf(h).size(), 2);

    press();
    QTRY_VERIFY(question->property("opened").toBool());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("waitingQuestionTitle"))),
        QStringLiteral("Gözləyən əməliyyat var"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("waitingQuestionText"))),
        QStringLiteral("Bu müqavilə üzrə bir əməliyyat hələ serverə göndərilməyib və növbədə gözləyir:\n"
                       "• Aylıq ödəniş 204,77 ₼ · 17.12 18:49\n"
                       "Eyni ödənişi ikinci dəfə almamaq üçün yoxlayın. Yenə də davam edilsin?"));
    QVERIFY(!formOpen());
    Ui::click(Ui::item(h.window(), QStringLiteral("waitingCancel")));
    QTRY_VERIFY(!question->property("visible").toBool());
    QVERIFY(!formOpen());

    press();
    QTRY_VERIFY(question->property("opened").toBool());
    Ui::click(Ui::item(h.window(), QStringLiteral("waitingGoOn")));
    QTRY_VERIFY(formOpen());
    QTRY_VERIFY(!question->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

// Offline, the page shown from the cache says when it was loaded; online,
// nothing.
void ContractPageOfflineTest::cachedPageSaysWhenItWasLoaded()
{
    QmlHarness h;
    openThenLoseTheServer(h);
    QQuickItem *line = Ui::item(h.window(), QStringLiteral("cachedAtLine"));
    QVERIFY(line);
    QVERIFY(!line->isVisible());

    await(Db::execForTesting(QByteArrayLiteral("UPDATE api_cache SET updated_at = '2026-12-17T18:40:33.500' "
                                               "WHERE key = '")
        + SecretStore::keyedName(Offline::cacheKey(QStringLiteral("/contracts/7"))).toUtf8() + "'"));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    s->reload();
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("cachedAtText"))),
        QStringLiteral("17.12.2026 18:40 tarixli məlumat"));
    QVERIFY(!Offline::online());
    QCOMPARE(s->number(), QStringLiteral("L-20260123"));

    // The server answers again: the page loads by itself, and the line goes.
    fx.server.restart();
    fx.server.reply(QStringLiteral("GET"), P("/contracts/7"), 200, Json::parse(contract));
    fx.server.reply(QStringLiteral("GET"), P("/attachments"), 200, json::object {{"data", json::array {}}});
    await(Offline::tryServer());
    QTRY_VERIFY(Offline::online());
    QTRY_VERIFY(!line->isVisible());
    QCOMPARE(s->phase(), ContractDetailState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractPageOfflineTest)
#include "tst_contract_page_offline.moc"
