// The settings screen's state against the demo server: each scope keeps its
// own settings, and saved gold prices are read back.
#include <QtTest>

#include "api.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "settings_state.h"
#include "search_prefs.h"
#include "test_env.h"
#include "toast_queue.h"
#include "session.h"

// Runs both cases in one signed-in session against a single demo server, so whatever a case saves
// stays there for the next one. A case edits values through one SettingsState, awaits the save,
// then builds a second SettingsState and reads the values back. The second object starts without
// the edits, so a value that never reached the server cannot pass. Loading has to end before a
// field is read or set.
class SettingsDemoTest : public QObject
{
    Q_OBJECT
    DemoServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The address is set before the request layer restarts and the login goes out, so the
        // login reaches this server.
        QmlHarness::useServer(m_server.http());
        TestEnv::restartRequestLayer();
        await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    }

    void scopesKeepTheirOwnSettings()
    {
        Session::setBranchId(2);
        {
            // The inner block ends this state's life before the second one is built.
            SettingsState s;
            QTRY_VERIFY(!s.loading());
            QVERIFY(!s.loadFailed());
            QCOMPARE(s.field(QStringLiteral("rorozuv_name")), QStringLiteral("Gəncə filialı"));
            s.setField(QStringLiteral("callmebot_apikey_1"), QStringLiteral("GENCE-KEY"));
            s.setFlag(QStringLiteral("callmebot_enabled"), true);
            await(s.saveSettings());
            QCOMPARE(ToastQueue::instance()->posted().last().text, SettingsState::savedText);

            s.chooseScope(0); // the general entry comes first
            QTRY_VERIFY(!s.loading());
            QVERIFY(s.generalScope());
            // Branch 2 has just saved GENCE-KEY; an empty field here shows that the key did not
            // leak into the general scope.
            QCOMPARE(s.field(QStringLiteral("callmebot_apikey_1")), QString());
            QVERIFY(!s.flag(QStringLiteral("callmebot_enabled")));
            QVERIFY(s.allBranchesNotify());
            s.setAllBranchesNotify(false);
            s.setBranchTicked(3, true);
            await(s.saveSettings());
        }
        SettingsState again;
        QTRY_VERIFY(!again.loading());
        QCOMPARE(again.field(QStringLiteral("callmebot_apikey_1")), QStringLiteral("GENCE-KEY"));
        QVERIFY(again.flag(QStringLiteral("callmebot_enabled")));
        again.chooseScope(0);
        QTRY_VERIFY(!again.loading());
        QVERIFY(!again.allBranchesNotify());
        QCOMPARE(again.notifyingBranches(), QList<qint64>({3}));
    }

    void goldPricesRoundTrip()
    {
        SettingsState s;
        QTRY_VERIFY(!s.loading());
        await(s.loadGold());
        QCOMPARE(s.goldInputs(), QStringList({"142.5", "106.8", "83.3", "53.4"}));
        QCOMPARE(s.goldCurrency(), QStringLiteral("AZN"));
        // Position 2 held 83.3.
        s.setGoldInput(2, QStringLiteral("85.1"));
        await(s.sendGold());
        QCOMPARE(ToastQueue::instance()->posted().last().text, SettingsState::goldSavedText);
        SettingsState again;
        QTRY_VERIFY(!again.loading());
        await(again.loadGold());
        QCOMPARE(again.goldInputs()[2], QStringLiteral("85.1"));
    }
};

VARNEL_TEST_MAIN(SettingsDemoTest)
#include "tst_settings_demo.moc"
