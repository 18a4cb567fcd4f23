// The lifecycle actions against the local demo server: an extension moves
// the end date and marks the contract extended, an auction marks it
// auctioned, a full close closes it (also in the contract list), and after
// each the action card offers what the new status allows.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "form_fixtures.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "lifecycle_forms.h"
#include "test_env.h"
#include "toast_queue.h"
#include "toasts.h"

// Runs three forms end to end: each test picks a contract by status from the demo server's own
// data, loads it into a ContractDetailState, opens the form on that state, submits it and waits
// for the reloaded record before judging it. One server is started for the whole class, while the
// sign-in is repeated before each test. A change made by one test can therefore be what the next
// one finds, which is why contracts are looked up by status instead of by a fixed id.
class LifecycleDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    // The contracts of the cashier's branch in this status.
    QList<qint64> contractsIn(const char *status)
    {
        QList<qint64> ids;
        // A record without a branch_id is left out, because an empty optional never equals 1. A
        // match must carry an integer id, since that value is dereferenced.
        for (const auto &c : demo.collection("contracts"))
            if (Json::text(c, "status") == QLatin1String(status) && Json::integer(c, "branch_id") == 1)
                ids << *Json::integer(c, "id");
        return ids;
    }

    void load(ContractDetailState &s, qint64 id)
    {
        s.setContractId(id);
        QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    }

    // Waits for the reload that follows a success.
    void reloaded(ContractDetailState &s, const QString &status)
    {
        // The status is waited for first: just after submit the reload may not have begun, and
        // loading() could still be false from before.
        QTRY_COMPARE(s.status(), status);
        QTRY_VERIFY(!s.loading());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void init()
    {
        fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    }

    void extension();
    void auction();
    void fullCloseShowsInTheList();
};

void LifecycleDemoTest::extension()
{
    const QList<qint64> ids = contractsIn("active");
    QVERIFY(!ids.isEmpty());
    ContractDetailState s;
    load(s, ids.first());
    // Taken before submit, because the reload replaces the record it is read from.
    const QDate end = QDate::fromString(Json::text(s.record(), "end_date"), Qt::ISODate);
    ExtensionForm f;
    FormFixtures::openOn(f, &s);
    f.setProperty("months", QStringLiteral("2"));
    f.submit();
    reloaded(s, QStringLiteral("extended"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə +2 ay uzadıldı"));
    // QDate::addMonths keeps to the end of a shorter month, so 31 December plus 2 gives the last
    // day of February.
    QCOMPARE(QDate::fromString(Json::text(s.record(), "end_date"), Qt::ISODate), end.addMonths(2));
    QVERIFY(ContractDetailState::actionKeys(s.record()).contains(QStringLiteral("fullClose")));
}

void LifecycleDemoTest::auction()
{
    const QList<qint64> ids = contractsIn("overdue");
    QVERIFY(!ids.isEmpty());
    ContractDetailState s;
    load(s, ids.first());
    AuctionForm f;
    FormFixtures::openOn(f, &s);
    f.setProperty("saleAmount", QStringLiteral("1200"));
    f.submit();
    reloaded(s, QStringLiteral("auctioned"));
    QCOMPARE(Toasts::last(), QStringLiteral("Hərraca çıxarıldı"));
    const QStringList keys = ContractDetailState::actionKeys(s.record());
    QVERIFY(keys.isEmpty() || keys == QStringList {QStringLiteral("remind")});
}

void LifecycleDemoTest::fullCloseShowsInTheList()
{
    const QList<qint64> ids = contractsIn("active");
    QVERIFY(ids.size() >= 2);
    const qint64 id = ids.last();
    ContractDetailState s;
    load(s, id);
    FullCloseForm f;
    FormFixtures::openOn(f, &s);
    f.submit();
    reloaded(s, QStringLiteral("closed"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə bağlandı"));
    const json::value list = await(Api::get(QStringLiteral("/contracts"))).whole();
    // Stays empty when the list lacks the contract, so the comparison below fails for a missing
    // row as well as for a wrong status.
    QString listed;
    for (const json::value &c : list.as_object().at("data").as_array())
        if (Json::integer(c, "id") == id)
            listed = Json::text(c, "status");
    QCOMPARE(listed, QStringLiteral("closed"));
}

VARNEL_TEST_MAIN(LifecycleDemoTest)
#include "tst_lifecycle_demo.moc"
