// The role permissions against the local demo server: a role added, one of
// its switches saved and read back, and the role deleted.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "permissions_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "toasts.h"

class PermissionsDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void rolesAddedSwitchedDeleted();
};

void PermissionsDemoTest::rolesAddedSwitchedDeleted()
{
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    PermissionsState s;
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    const int before = s.roles()->rowCount();
    QVERIFY(before >= 4);
    QVERIFY(!s.roles()->data(s.roles()->index(0), RoleRows::SwitchesRole).value<QList<PermissionSwitch>>().isEmpty());

    s.addRole(QStringLiteral("Baş kassir"), false);
    QTRY_COMPARE(s.roles()->rowCount(), before + 1);
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    const int added = before;
    QCOMPARE(s.roles()->data(s.roles()->index(added), RoleRows::NameRole).toString(), QStringLiteral("Baş kassir"));
    QVERIFY(s.roles()->data(s.roles()->index(added), RoleRows::DeletableRole).toBool());
    const QString key = s.roles()->data(s.roles()->index(added), RoleRows::KeyRole).toString();

    s.setAllowed(added, QStringLiteral("reports.view"), true);
    s.save();
    QTRY_COMPARE(Toasts::last(), QStringLiteral("İcazələr yadda saxlanıldı"));
    QTRY_VERIFY(!s.saving());
    s.reload();
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
    QVERIFY(s.allowed(key, QStringLiteral("reports.view")));
    QVERIFY(!s.allowed(key, QStringLiteral("contracts.view")));

    s.deleteRole(key);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    QTRY_COMPARE(s.roles()->rowCount(), before);
    QTRY_COMPARE(s.phase(), PermissionsState::Shown);
}

VARNEL_TEST_MAIN(PermissionsDemoTest)
#include "tst_permissions_demo.moc"
