// The keyboard's focus is seen wherever Tab takes it: on the screens whose
// controls stand at the edges of what they scroll in, or fill their own
// frames, one ring or frame shows the focused control, whole (no clip above
// it and no edge of the window cuts it), crossing no text, in a colour that
// stands out from the control. Against the demo server, as the owner.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "drawn_texts.h"
#include "permissions.h"
#include "qml_harness.h"
#include "session.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"
#include "waits.h"

namespace {

// What a failure names: the item's objectName, else its type.
QString nameOf(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    return QString::fromLatin1(item->metaObject()->className());
}

bool shown(QQuickWindow *w, const QString &objectName)
{
    QQuickItem *i = Ui::item(w, objectName);
    return i && i->isVisible() && i->width() > 0;
}

} // namespace

class FocusSeenTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(demo.start());
        demo.data().erase("update_manifest");
    }
    void init()
    {
        fx.reset();
        QmlHarness::useServer(demo.http());
        await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
        Permissions::loadModules();
        appTheme().setMode(AppThemeNotifier::Mode::Light);
    }
    void cleanup()
    {
        appTheme().setMode(AppThemeNotifier::Mode::Light);
        await(Api::logout());
    }

    void everyStopShowsItsFocusWhole_data();
    void everyStopShowsItsFocusWhole();
};

void FocusSeenTest::everyStopShowsItsFocusWhole_data()
{
    QTest::addColumn<QString>("screen");
    // Shown once the screen has loaded what it lists.
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("dark");
    const QList<std::array<const char *, 3>> screens {
        {"contracts", "ContractsScreen { }", "chip_closed"},
        {"new contract", "ContractCreateScreen { }", "createButton"},
        {"new customer", "CustomerCreateScreen { }", "issueDateBox"},
        {"financial report", "ReportsScreen { }", "preset_today"},
        {"balance", "BalanceScreen { }", "sectionHeaderButton"},
        {"customer settlement", "CustomerSettlementScreen { }", "tableRowButton"},
        {"deposit account", "DepositCustomerDetail { customerId: 4 }", "movementsTab"},
    };
    for (const auto &[name, screen, loaded] : screens) {
        QTest::addRow("%s, light", name) << QString::fromLatin1(screen) << QString::fromLatin1(loaded) << false;
        QTest::addRow("%s, dark", name) << QString::fromLatin1(screen) << QString::fromLatin1(loaded) << true;
    }
}

void FocusSeenTest::everyStopShowsItsFocusWhole()
{
    QFETCH(QString, screen);
    QFETCH(QString, loaded);
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QmlHarness h;
    QString page = QmlHarness::asFirstPage(screen);
    page.insert(page.indexOf(u'{') + 1, QStringLiteral(" anchors.fill: parent;"));
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1280; height: 800; %1 }").arg(page), 1280, 800));
    QQuickWindow *w = h.window();
    QTRY_VERIFY_WITH_TIMEOUT(shown(w, loaded), 10000);
    // Every load of the page answered and what it made laid out and drawn:
    // nothing moves the controls once the focus goes round.
    QVERIFY(Waits::settled(demo.http()));
    QVERIFY(Waits::still(w));

    // Round from the first stop until the focus is on it again.
    Ui::key(w, Qt::Key_Tab);
    QQuickItem *start = w->activeFocusItem();
    QVERIFY2(start, "Tab reaches nothing");
    QStringList faults;
    QSet<QQuickItem *> met;
    for (int i = 0; i < 400; ++i) {
        QQuickItem *now = w->activeFocusItem();
        QVERIFY2(now, "the focus went nowhere");
        if (met.contains(now))
            break;
        met << now;
        // A popup that the last stop showed fades on leaving it, and the view
        // scrolls to the focus: what stays, however loaded the machine, is a fault.
        if (!QTest::qWaitFor([w] { return Drawn::focusFaults(w).isEmpty(); }, Waits::limitMs))
            for (const QString &fault : Drawn::focusFaults(w))
                faults << nameOf(now) + QStringLiteral(": ") + fault;
        Ui::key(w, Qt::Key_Tab);
    }
    QVERIFY2(met.contains(Ui::item(w, loaded)) || met.size() > 1, "Tab went nowhere");
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(FocusSeenTest)
#include "tst_focus_seen.moc"
