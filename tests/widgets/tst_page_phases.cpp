// The phases every page on a LoadState draws alike (PagePhases): a page
// shown from the response cache while the server cannot be reached says when
// what it shows was stored, whatever page it is (a list, a contract's page, a
// report, a report whose phases stand under its heading); online, nothing says
// so, and the line goes once the server answers again.
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "load_state.h"
#include "offline.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

using Replies = QList<QPair<QString, QString>>;

const char *contract = R"({"data":{
  "id":7,"number":"L-20260123","status":"active","status_label":"Aktiv",
  "customer":{"id":3,"full_name":"Əliyeva Günay","phone":"+994501112233"},
  "credit_amount":1000,"monthly_payment":204.77,"total_paid":0,"remaining_debt":1000,"current_debt":1000,
  "annual_rate":45,"end_date":"2027-04-15"}})";

const char *audit = R"({"data":[
  {"action":"update","entity":"Contract","entity_id":12,"data":{"number":"L-1"},
   "created_at":"2024-03-05T10:07:00Z","user":"Nigar","ip":"10.0.0.5"}]})";

const char *balance = R"({"data":{
  "date":"16.12.2026","balance":1250.5,
  "deposits":{"grand_total":5100,"total_balance":5000,"total_interest":100,
              "rows":[{"customer":"Aysel","balance":5000,"interest":100,"total":5100}]},
  "credits":{"grand_total":0,"rows":[]},"debts":{"grand_total":0,"rows":[]},"cash":{"balance":10}}})";

const char *penalty = R"({"data":{"rows":[
  {"customer":"Aysel","number":"L-1","daily_rate":0.5,"overdue_days":12,"opening":"10","accrued":5,
   "collected":2,"written_off":1,"closing":12}],
  "totals":{"opening":10,"accrued":5,"collected":2,"written_off":1,"closing":12}}})";

} // namespace

class PagePhasesTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const Replies &replies)
    {
        for (const auto &[path, answer] : replies)
            fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1") + path, 200, Json::parse(answer));
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        ToastQueue::instance()->resetForTesting();
    }

    void cachedPageSaysWhenItWasStored_data();
    void cachedPageSaysWhenItWasStored();
};

void PagePhasesTest::cachedPageSaysWhenItWasStored_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<Replies>("replies");
    QTest::newRow("a list") << "AuditScreen { anchors.fill: parent }" << "auditState"
                            << Replies {{"/audit", audit}};
    QTest::newRow("a contract's page")
        << "ContractDetailScreen { anchors.fill: parent; contractId: 7 }" << "contractDetailState"
        << Replies {{"/contracts/7", contract}, {"/attachments", R"({"data":[]})"}};
    QTest::newRow("a report") << "AppWindow { width: 900; height: 900; BalanceScreen { anchors.fill: parent } }"
                              << "balanceState" << Replies {{"/balance", balance}};
    QTest::newRow("a report under its heading")
        << "AppWindow { width: 900; height: 900; PenaltyReportScreen { anchors.fill: parent } }"
        << "penaltyState" << Replies {{"/reports/penalty", penalty}};
}

void PagePhasesTest::cachedPageSaysWhenItWasStored()
{
    QFETCH(QString, screen);
    QFETCH(QString, stateName);
    QFETCH(Replies, replies);
    serve(replies);
    QmlHarness h;
    QVERIFY(h.create(screen, 900, 900));
    auto *s = qobject_cast<LoadState *>(h.find(stateName));
    QVERIFY2(s, qPrintable(stateName));
    QTRY_COMPARE(s->phase(), LoadState::Shown);
    QTRY_VERIFY(!s->loading());
    QQuickItem *line = Ui::item(h.window(), QStringLiteral("cachedAtLine"));
    QVERIFY(line);
    QVERIFY(!line->isVisible());

    // The server gone, the page loaded again from what the cache stored then.
    fx.server.stop();
    await(Db::execForTesting(QByteArrayLiteral("UPDATE api_cache SET updated_at = '2026-12-17T18:40:33.500'")));
    s->reload();
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(Ui::text(Ui::item(line, QStringLiteral("cachedAtText"))), QStringLiteral("17.12.2026 18:40 tarixli məlumat"));
    QVERIFY(!Offline::online());
    QCOMPARE(s->phase(), LoadState::Shown);
    QVERIFY(Ui::item(h.window(), QStringLiteral("pageBody"))->isVisible());

    // The server answers again: the page loads by itself, and the line goes.
    fx.server.restart();
    serve(replies);
    await(Offline::tryServer());
    QTRY_VERIFY(Offline::online());
    QTRY_VERIFY(!line->isVisible());
    QTRY_VERIFY(!s->loading());
    QCOMPARE(s->phase(), LoadState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(PagePhasesTest)
#include "tst_page_phases.moc"
