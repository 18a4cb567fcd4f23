// The staff sheet against the local demo server: the admin's own account
// saved untouched keeps its role and branch, and the list still loads.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "staff_state.h"
#include "test_env.h"
#include "toast_queue.h"

// Signs in as the account under test, waits for the staff list, copies its records, then opens
// that account's own row in the sheet and saves it with no field changed. The copies taken before
// the sheet opens are the baseline for the records read after the reload. Both data rows run
// against one demo server.
class StaffDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    // The result points into `accounts`, which must outlive it unchanged; null means no record has
    // that email.
    static const json::value *account(const QList<json::value> &accounts, const QString &email)
    {
        for (const json::value &a : accounts)
            if (Json::text(a, "email") == email)
                return &a;
        return nullptr;
    }

private Q_SLOTS:
    // Runs once, before the first data row, so the owner's run meets the server as the admin's
    // save left it.
    void initTestCase() { QVERIFY(demo.start()); }
    void ownAccountSavedUntouched_data();
    void ownAccountSavedUntouched();
};

void StaffDemoTest::ownAccountSavedUntouched_data()
{
    QTest::addColumn<QString>("email");
    QTest::newRow("admin") << "admin@varnel.az";
    QTest::newRow("owner") << "owner@varnel.az";
}

void StaffDemoTest::ownAccountSavedUntouched()
{
    QFETCH(QString, email);
    fx.signInTo(demo, email);
    StaffState s;
    QTRY_COMPARE(s.phase(), StaffState::Shown);
    QList<json::value> before;
    int row = -1;
    for (int i = 0; i < s.rows()->rowCount(); ++i) {
        before << s.rows()->at(i)->record;
        if (Json::text(before.last(), "email") == email)
            row = i;
    }
    QVERIFY(row >= 0);
    // Watching starts before the call, yet wait() counts only a signal that arrives while it
    // waits.
    QSignalSpy ready(&s, &StaffState::sheetReady);
    s.editSheet(row);
    QVERIFY(ready.wait(5000));
    auto *form = ready.first().first().value<StaffSheet *>();
    QVERIFY(form->roleFixed());
    QSignalSpy finished(form, &StaffSheet::finished);
    form->save();
    QVERIFY(finished.wait(5000));
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Yeniləndi"));
    // The list loads again, as the user may still manage it, and the account is as it was.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.phase(), StaffState::Shown);
    QList<json::value> after;
    for (int i = 0; i < s.rows()->rowCount(); ++i)
        after << s.rows()->at(i)->record;
    const json::value *was = account(before, email);
    const json::value *is = account(after, email);
    QVERIFY(was && is);
    // Comparing whole records as text catches a change in any field.
    QCOMPARE(Json::write(*is), Json::write(*was));
}

VARNEL_TEST_MAIN(StaffDemoTest)
#include "tst_staff_demo.moc"
