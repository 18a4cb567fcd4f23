// The keyboard's way through the root window, against the demo server as the
// owner: Tab goes through the page's own controls first, then the shell's
// (every entry of the side panel, the support and sign-out buttons, the
// profile, the version, the theme, the sync button and the branch selector)
// and round again; the entries and the branch selector open by Return and
// Space; the controls that forms draw themselves are reached on their
// screens; and what Tab reaches is a named control to the platform's
// accessibility interface.
#include <QAccessible>
#include <QQmlComponent>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "home_state.h"
#include "page_stack.h"
#include "qml_harness.h"
#include "screen_registry.h"
#include "test_env.h"
#include "user_input.h"
#include "session.h"
#include "permissions.h"

namespace {

QQuickItem *stackOf(QQuickWindow *w) { return Ui::item(w, QStringLiteral("pageStack")); }
QQuickItem *current(QQuickWindow *w) { return stackOf(w)->property("currentItem").value<QQuickItem *>(); }
bool settled(QQuickWindow *w) { return !stackOf(w)->property("busy").toBool(); }
QString headerTitle(QQuickWindow *w) { return Ui::text(Ui::item(w, QStringLiteral("headerTitle"))); }

// What a failure names: the item's objectName, else its text, else its type.
QString nameOf(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(none)");
    if (!item->objectName().isEmpty())
        return item->objectName();
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QString::fromLatin1(item->metaObject()->className());
}

QStringList namesOf(const QList<QQuickItem *> &items)
{
    QStringList out;
    for (const QQuickItem *i : items)
        out << nameOf(i);
    return out;
}

// Tab from where the focus is until it comes back there: the items it met,
// the first one first. Empty when it never comes back within `limit` keys.
QList<QQuickItem *> tabRound(QQuickWindow *w, int limit = 400)
{
    QList<QQuickItem *> met;
    for (int i = 0; i < limit; ++i) {
        Ui::key(w, Qt::Key_Tab);
        QQuickItem *now = w->activeFocusItem();
        if (!met.isEmpty() && now == met.first())
            return met;
        if (met.contains(now))
            return {}; // round a part that does not hold the start
        met << now;
    }
    return {};
}

// Tab until the item with this objectName has the focus; false when it is not met.
bool tabTo(QQuickWindow *w, const QString &objectName, int limit = 400)
{
    for (int i = 0; i < limit; ++i) {
        if (w->activeFocusItem() && w->activeFocusItem()->objectName() == objectName)
            return true;
        Ui::key(w, Qt::Key_Tab);
    }
    return false;
}

bool visibleItem(QQuickWindow *w, const QString &objectName)
{
    QQuickItem *i = Ui::item(w, objectName);
    return i && i->isVisible();
}

} // namespace

class TabOrderTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    // The root window as the program shows it, with the owner's home frame.
    bool openFrame(QmlHarness &h)
    {
        if (!h.create(QStringLiteral("VarnelApp { visible: true }")))
            return false;
        QQuickWindow *w = h.window();
        return QTest::qWaitFor(
                   [&] { return current(w) && current(w)->objectName() == QLatin1String("HomeScreen"); }, 10000)
            && QTest::qWaitFor([&] { return visibleItem(w, QStringLiteral("branchSelector")); }, 10000);
    }

    // Chooses an entry by its label and waits until its page is made.
    static bool showEntry(QQuickWindow *w, const QString &label)
    {
        Ui::click(Ui::item(w, QStringLiteral("nav_") + label));
        const QList<NavEntry> entries = HomeState::entriesFor();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const NavEntry &e) { return e.label == label; });
        return it != entries.end()
            && QTest::qWaitFor([&] { return headerTitle(w) == it->title; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(demo.start());
        // No newer version: no update dialog over the frame.
        demo.data().erase("update_manifest");
    }
    void init()
    {
        fx.reset();
        QmlHarness::useServer(demo.http());
        await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
        Permissions::loadModules();
    }
    void cleanup() { await(Api::logout()); }

    void pageFirstThenTheShell_data();
    void pageFirstThenTheShell();
    void entriesAndBranchByKeys();
    void formControlsAreReached_data();
    void formControlsAreReached();
    void reachedControlsAreNamed();
};

void TabOrderTest::pageFirstThenTheShell_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("pageControls"); // reached before the shell's
    QTest::newRow("Filiallar") << QStringLiteral("Filiallar") << QStringList();
    QTest::newRow("Panel") << QStringLiteral("Panel") << QStringList();
    QTest::newRow("Səlahiyyətlər") << QStringLiteral("Səlahiyyətlər") << QStringList {QStringLiteral("saveButton")};
    QTest::newRow("Tənzimləmələr") << QStringLiteral("Tənzimləmələr")
                                   << QStringList {QStringLiteral("goldSaveButton"), QStringLiteral("saveButton")};
}

// From the frame, Tab goes through the page's controls, then through the
// shell's in its reading order (the side panel from its top, then the
// header), and round to the page's first again.
void TabOrderTest::pageFirstThenTheShell()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, pageControls);
    QmlHarness h;
    QVERIFY(openFrame(h));
    QQuickWindow *w = h.window();
    QVERIFY(showEntry(w, entry));
    for (const QString &name : pageControls)
        QTRY_VERIFY2_WITH_TIMEOUT(visibleItem(w, name), qPrintable(name), 10000);
    QTest::qWait(200); // the page's last loads

    QQuickItem *pageArea = Ui::item(w, QStringLiteral("pageArea"));
    QList<QQuickItem *> round = tabRound(w);
    QVERIFY2(!round.isEmpty(), "Tab does not come round");
    // The round from the page's first control: the one after the shell's last.
    for (qsizetype i = 0; i < round.size(); ++i) {
        if (pageArea->isAncestorOf(round[i]) && !pageArea->isAncestorOf(round[(i + round.size() - 1) % round.size()])) {
            round = round.mid(i) + round.mid(0, i);
            break;
        }
    }
    const QStringList names = namesOf(round);

    // The page's own controls, then the shell's, in one go each.
    qsizetype firstOfShell = 0;
    while (firstOfShell < round.size() && pageArea->isAncestorOf(round[firstOfShell]))
        ++firstOfShell;
    QVERIFY2(firstOfShell > 0, qPrintable(QStringLiteral("the page's controls do not come first: ") + names.join(u' ')));
    for (qsizetype i = firstOfShell; i < round.size(); ++i)
        QVERIFY2(!pageArea->isAncestorOf(round[i]),
            qPrintable(QStringLiteral("a control of the page after the shell's: ") + names.join(u' ')));
    const QStringList page = names.mid(0, firstOfShell);
    for (const QString &name : pageControls)
        QVERIFY2(page.contains(name), qPrintable(name + QStringLiteral(" not reached: ") + page.join(u' ')));

    QStringList shell;
    for (const NavEntry &e : HomeState::entriesFor())
        shell << QStringLiteral("nav_") + e.label;
    shell << QStringLiteral("supportButton") << QStringLiteral("logoutButton") << QStringLiteral("avatar")
          << QStringLiteral("versionLabel") << QStringLiteral("themeButton") << QStringLiteral("syncButton")
          << QStringLiteral("branchSelector");
    QCOMPARE(names.mid(firstOfShell), shell);
    VERIFY_NO_QML_WARNINGS(h);
}

// Every entry of the side panel opens by Tab and Return (or Space), the ones
// past the ninth too; the branch selector opens its menu by Return, and a
// branch is chosen in it by the arrows and Return.
void TabOrderTest::entriesAndBranchByKeys()
{
    QmlHarness h;
    QVERIFY(openFrame(h));
    QQuickWindow *w = h.window();
    const QList<NavEntry> entries = HomeState::entriesFor();
    QCOMPARE(entries.size(), 17);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        QVERIFY2(tabTo(w, QStringLiteral("nav_") + entries[i].label), qPrintable(entries[i].label));
        Ui::key(w, i % 2 ? Qt::Key_Return : Qt::Key_Space);
        QTRY_COMPARE(headerTitle(w), entries[i].title);
    }

    QVERIFY(tabTo(w, QStringLiteral("branchSelector")));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("branchLabel"))), QStringLiteral("Bütün filiallar"));
    QObject *menu = h.find(QStringLiteral("branchMenu"));
    QVERIFY(menu);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(menu->property("opened").toBool());
    // "🏢 Bütün filiallar", then the first branch.
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QTRY_VERIFY(Session::branchId().has_value());
    QTRY_VERIFY(Ui::text(Ui::item(w, QStringLiteral("branchLabel"))) != QStringLiteral("Bütün filiallar"));
    VERIFY_NO_QML_WARNINGS(h);
}

void TabOrderTest::formControlsAreReached_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("sign-in") << QStringLiteral("sign-in") << QStringList {QStringLiteral("forgotLink")};
    QTest::newRow("profile") << QStringLiteral("profile")
                             << QStringList {QStringLiteral("profilePasswordSwitch"),
                                    QStringLiteral("attachmentsTile-add"), QStringLiteral("attachmentsTile-camera"),
                                    QStringLiteral("profileSave")};
    QTest::newRow("new customer") << QStringLiteral("CustomerCreateScreen")
                                  << QStringList {QStringLiteral("notifySwitch"), QStringLiteral("attachmentsTile-add"),
                                         QStringLiteral("attachmentsTile-camera"), QStringLiteral("saveButton")};
    QTest::newRow("new contract") << QStringLiteral("ContractCreateScreen")
                                  << QStringList {
                                         QStringLiteral("attachmentsTile-add"), QStringLiteral("attachmentsTile-camera")};
}

// The controls that Tab used to pass by, each on its screen.
void TabOrderTest::formControlsAreReached()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, controls);
    if (screen == QLatin1String("sign-in"))
        await(Api::logout());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickWindow *w = h.window();
    QTRY_VERIFY_WITH_TIMEOUT(current(w) && settled(w), 10000);
    if (screen == QLatin1String("profile")) {
        Ui::click(Ui::item(w, QStringLiteral("avatar")));
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
        QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    } else if (screen != QLatin1String("sign-in")) {
        QQmlComponent page(&h.engine(), ScreenRegistry::sourceOf(screen));
        QVERIFY2(page.isReady(), qPrintable(page.errorString()));
        PageStack::instance()->push(&page);
        QTRY_VERIFY_WITH_TIMEOUT(current(w)->objectName() == screen && settled(w), 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(visibleItem(w, controls.first()), 10000);
    QTest::qWait(200);

    QStringList met;
    for (int i = 0; i < 150; ++i) {
        Ui::key(w, Qt::Key_Tab);
        met << nameOf(w->activeFocusItem());
    }
    for (const QString &name : controls)
        QVERIFY2(met.contains(name), qPrintable(name + QStringLiteral(" not reached: ") + met.join(u' ')));
    VERIFY_NO_QML_WARNINGS(h);
}

// Every control that Tab reaches on the owner's home frame is a control of
// its own to the accessibility interface, with a role and a name.
void TabOrderTest::reachedControlsAreNamed()
{
    QmlHarness h;
    QVERIFY(openFrame(h));
    QQuickWindow *w = h.window();
    QTRY_VERIFY_WITH_TIMEOUT(visibleItem(w, QStringLiteral("dashboardContent")), 10000);
    QTest::qWait(200);
    // As when a screen reader starts: every control tells what it is.
    QAccessible::setActive(true);
    current(w)->forceActiveFocus();
    const QList<QQuickItem *> round = tabRound(w);
    QVERIFY(!round.isEmpty());
    QStringList unnamed;
    for (QQuickItem *item : round) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        QVERIFY(a);
        const QAccessible::Role role = a->role();
        if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane
            || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << nameOf(item) + QStringLiteral(" (role %1)").arg(int(role));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    VERIFY_NO_QML_WARNINGS(h);
    QAccessible::setActive(false);
}

VARNEL_TEST_MAIN(TabOrderTest)
#include "tst_tab_order.moc"
