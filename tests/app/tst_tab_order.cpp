// The keyboard's way through the root window, against the demo server as the
// owner: Tab goes through the page's own controls first, then the shell's
// (every entry of the side panel, the support and sign-out buttons, the
// profile, the version, the theme, the sync button and the branch selector)
// and round again; the entries and the branch selector open by Return and
// Space; the controls that forms draw themselves are reached on their
// screens; and what Tab reaches is a named control to the platform's
// accessibility interface. On every screen, each button in it (the rows
// that open something included) is reached by Tab and named in words.
#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QRegularExpression>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "focus_rings.h"
#include "home_state.h"
#include "page_record.h"
#include "page_stack.h"
#include "qml_harness.h"
#include "screen_registry.h"
#include "test_env.h"
#include "user_input.h"
#include "window_keys.h"
#include "session.h"
#include "permissions.h"
#include "waits.h"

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

// Tab until the item with this objectName has the focus; false when it is
// not met. (The way round passes every row of the page's list.)
bool tabTo(QQuickWindow *w, const QString &objectName, int limit = 1000)
{
    for (int i = 0; i < limit; ++i) {
        if (w->activeFocusItem() && w->activeFocusItem()->objectName() == objectName)
            return true;
        Ui::key(w, Qt::Key_Tab);
    }
    return false;
}

// Whether an item of that name is shown: the frame keeps the pages made in
// the background, and one of them may hold a hidden item of the same name.
bool visibleItem(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->isVisible())
        return false;
    if (root->objectName() == objectName)
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return visibleItem(c, objectName); });
}

bool visibleItem(QQuickWindow *w, const QString &objectName) { return visibleItem(w->contentItem(), objectName); }

// Whether the item is a button to the user: one that the window rings, or a
// self-drawn one pressed by Return.
bool isButton(const QQuickItem *item) { return FocusRings::wants(item) || WindowKeys::isButton(item); }

// What the accessibility interface says of a control that is no named
// control: its role when that is none, or its name when that holds no word;
// empty when it is a named control. A field that hides what is typed has no
// name there whatever it is given (Qt withholds it): its description is what
// is read of it.
QString unnamedBecause(QQuickItem *item)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
    if (!a) {
        // As when a screen reader starts: the controls made since then (a
        // list's rows, a page loaded) tell what they are too. (Where there
        // is no platform for it, as offscreen, a control made while the
        // interface is active does not learn it by itself.)
        QAccessible::setActive(true);
        a = QAccessible::queryAccessibleInterface(item);
    }
    if (!a)
        return QStringLiteral("no accessible interface");
    const QAccessible::Role role = a->role();
    if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane)
        return QStringLiteral("role %1").arg(int(role));
    QString name = a->text(a->state().passwordEdit ? QAccessible::Description : QAccessible::Name);
    // A control without a name of its own gives the interface its text (a
    // drop-down its choice), once that interface is active on a platform;
    // offscreen there is none, and the name stays empty: what it would say.
    if (name.isEmpty() && item->inherits("QQuickComboBox"))
        name = item->property("displayText").toString();
    else if (name.isEmpty() && item->inherits("QQuickAbstractButton"))
        name = item->property("text").toString();
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return QStringLiteral("named \"%1\"").arg(name);
    return QString();
}

// The row of the list view whose delegate holds the item, or -1.
int rowIndex(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p && p->parentItem(); p = p->parentItem()) {
        QQuickItem *view = p->parentItem()->parentItem();
        if (view && view->inherits("QQuickItemView")
            && view->property("contentItem").value<QQuickItem *>() == p->parentItem()) {
            int index = -1;
            QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index),
                Q_ARG(qreal, p->x() + p->width() / 2), Q_ARG(qreal, p->y() + p->height() / 2));
            return index;
        }
    }
    return -1;
}

void collectButtons(QQuickItem *root, QList<QQuickItem *> &out)
{
    if (!root->isVisible())
        return;
    if (root->isEnabled() && root->width() > 0 && root->height() > 0 && isButton(root))
        out << root;
    for (QQuickItem *child : root->childItems())
        collectButtons(child, out);
}

// The views of the window that scroll up and down, with where each stands.
QHash<QQuickItem *, qreal> verticalViews(QQuickItem *root)
{
    QHash<QQuickItem *, qreal> out;
    if (!root->isVisible())
        return out;
    if (root->inherits("QQuickFlickable") && root->property("contentHeight").toReal() > root->height() + 1)
        out.insert(root, root->property("contentY").toReal());
    for (QQuickItem *child : root->childItems())
        out.insert(verticalViews(child));
    return out;
}

bool inSight(QQuickWindow *w, const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    QRectF seen(QPointF(), w->size());
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip() || p->inherits("QQuickFlickable"))
            seen &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    return seen.intersects(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
}

// Whether a control that Tab reaches lies in sight under `root`.
bool controlInSight(QQuickWindow *w, QQuickItem *root)
{
    if (!root->isVisible())
        return false;
    if (root->activeFocusOnTab() && root->isEnabled() && inSight(w, root))
        return true;
    const QList<QQuickItem *> children = root->childItems();
    return std::any_of(children.begin(), children.end(), [w](QQuickItem *c) { return controlInSight(w, c); });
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
        if (!QTest::qWaitFor(
                [&] { return current(w) && current(w)->objectName() == QLatin1String("HomeScreen"); }, Waits::limitMs)) {
            qWarning("the home frame did not come (the page shown: %s)",
                current(w) ? qPrintable(current(w)->objectName()) : "none");
            return false;
        }
        if (!QTest::qWaitFor([&] { return visibleItem(w, QStringLiteral("branchSelector")); }, Waits::limitMs)) {
            qWarning("the home frame came without a shown branch selector");
            return false;
        }
        return true;
    }

    // Chooses an entry by its label and waits until its page is made.
    static bool showEntry(QQuickWindow *w, const QString &label)
    {
        Ui::click(Ui::item(w, QStringLiteral("nav_") + label));
        const QList<NavEntry> entries = HomeState::entriesFor();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const NavEntry &e) { return e.label == label; });
        return it != entries.end()
            && QTest::qWaitFor([&] { return headerTitle(w) == it->title; }, Waits::limitMs);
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
    void cleanup()
    {
        QAccessible::setActive(false);
        await(Api::logout());
    }

    void pageFirstThenTheShell_data();
    void pageFirstThenTheShell();
    void entriesAndBranchByKeys();
    void formControlsAreReached_data();
    void formControlsAreReached();
    void reachedControlsAreNamed();
    void everyButtonIsReachedAndNamed_data();
    void everyButtonIsReachedAndNamed();
    void nothingActsOnATapAlone();
    void pageKeysScroll_data();
    void pageKeysScroll();
};

void TabOrderTest::pageFirstThenTheShell_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("pageControls"); // reached before the shell's
    QTest::newRow("Filiallar") << QStringLiteral("Filiallar") << QStringList();
    // Its search field comes once the dashboard has loaded.
    QTest::newRow("Panel") << QStringLiteral("Panel") << QStringList {QStringLiteral("searchField")};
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
        QTRY_VERIFY2_WITH_TIMEOUT(visibleItem(w, name), qPrintable(name), Waits::limitMs);
    QVERIFY(Waits::settled(demo.http())); // the page's last loads
    QVERIFY(Waits::nextFrame(w));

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
    // From the chosen "🏢 Bütün filiallar", two entries down: a branch.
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
    QTRY_VERIFY_WITH_TIMEOUT(current(w) && settled(w), Waits::limitMs);
    if (screen == QLatin1String("profile")) {
        Ui::click(Ui::item(w, QStringLiteral("avatar")));
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
        QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    } else if (screen != QLatin1String("sign-in")) {
        QQmlComponent page(&h.engine(), ScreenRegistry::sourceOf(screen));
        QVERIFY2(page.isReady(), qPrintable(page.errorString()));
        PageStack::instance()->push(&page);
        QTRY_VERIFY_WITH_TIMEOUT(current(w)->objectName() == screen && settled(w), Waits::limitMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(visibleItem(w, controls.first()), Waits::limitMs);
    QVERIFY(Waits::settled(demo.http()));
    QVERIFY(Waits::nextFrame(w));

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
    QTRY_VERIFY_WITH_TIMEOUT(visibleItem(w, QStringLiteral("dashboardContent")), Waits::limitMs);
    QVERIFY(Waits::settled(demo.http()));
    QVERIFY(Waits::nextFrame(w));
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

void TabOrderTest::everyButtonIsReachedAndNamed_data()
{
    QTest::addColumn<QString>("screen");
    for (const NavEntry &e : HomeState::entriesFor())
        QTest::newRow(qPrintable(e.label)) << e.page + QStringLiteral(" { }");
    QTest::newRow("contract page") << QStringLiteral("ContractDetailScreen { contractId: 102 }");
    QTest::newRow("payment") << QStringLiteral("PaymentAcceptScreen { contractId: 104 }");
    QTest::newRow("new contract") << QStringLiteral("ContractCreateScreen { }");
    QTest::newRow("filtered contracts")
        << QStringLiteral("ContractFilterScreen { filterKey: \"overdue\"; title: \"Gecikmiş\" }");
    QTest::newRow("new customer") << QStringLiteral("CustomerCreateScreen { }");
    QTest::newRow("customer card") << QStringLiteral("CustomerDetailScreen { customer: customerFour }");
    QTest::newRow("global search") << QStringLiteral("GlobalSearchScreen { }");
    QTest::newRow("deposit account") << QStringLiteral("DepositCustomerDetail { customerId: 4 }");
    QTest::newRow("deposit receipt") << QStringLiteral("DepositReceiptScreen { }");
    QTest::newRow("advance receipt") << QStringLiteral("PersonalReceiptScreen { }");
    for (const char *report : {"BalanceScreen", "CustomerSettlementScreen", "IncomeReportScreen",
             "PenaltyReportScreen", "RorozuvReportsScreen", "ReportsScreen"})
        QTest::newRow(report) << QString::fromLatin1(report) + QStringLiteral(" { }");
    QTest::newRow("sign-in") << QStringLiteral("LoginScreen { }");
    QTest::newRow("support dialog") << QStringLiteral("Item { Component.onCompleted: App.showSupportDialog() }");
}

// Each screen as the owner sees it, loaded: Tab comes round through every
// button in it, each a control named in words to the accessibility
// interface (an icon's button by what its tooltip or its meaning says); so
// is every field and drop-down it passes (by its label, a search box by its
// hint).
void TabOrderTest::everyButtonIsReachedAndNamed()
{
    QFETCH(QString, screen);
    QmlHarness h;
    // The record the customer card is opened with (a state hands it over).
    h.engine().rootContext()->setContextProperty(
        QStringLiteral("customerFour"), QVariant::fromValue(PageRecord(Json::parse(R"({"id":4})"))));
    QString page = QmlHarness::asFirstPage(screen);
    page.insert(page.indexOf(u'{') + 1, QStringLiteral(" anchors.fill: parent;"));
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1280; height: 800; %1 }").arg(page), 1280, 800));
    QQuickWindow *w = h.window();
    const auto buttons = [w] {
        QList<QQuickItem *> out;
        collectButtons(w->contentItem(), out);
        return out;
    };
    // Loaded: every load answered and the page drawn, until one more round
    // of that brings no button and takes none away.
    qsizetype count = -1;
    for (int round = 0; round < 50; ++round) {
        QVERIFY(Waits::settled(demo.http()));
        QVERIFY(Waits::nextFrame(w));
        const qsizetype now = buttons().size();
        if (now == count)
            break;
        count = now;
    }

    // Round from the first control: until the focus is on it again (a list's
    // delegates serve one row, then another: on it in the same row).
    Ui::key(w, Qt::Key_Tab);
    QQuickItem *start = w->activeFocusItem();
    QVERIFY2(start, "Tab reaches nothing");
    const int startRow = rowIndex(start);
    QSet<QQuickItem *> met {start};
    QStringList unnamed;
    bool round = false;
    for (int i = 0; i < 1500 && !round; ++i) {
        Ui::key(w, Qt::Key_Tab);
        QQuickItem *now = w->activeFocusItem();
        QVERIFY2(now, "the focus went nowhere");
        round = now == start && rowIndex(now) == startRow;
        met << now;
        const bool field
            = now->inherits("QQuickTextInput") || now->inherits("QQuickTextEdit") || now->inherits("QQuickComboBox");
        const QString why = isButton(now) || field ? unnamedBecause(now) : QString();
        if (!why.isEmpty())
            unnamed << nameOf(now) + QStringLiteral(": ") + why;
    }
    QVERIFY2(round, "Tab does not come round");
    unnamed.removeDuplicates();
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed:\n") + unnamed.join(u'\n')));
    // Buttons that Tab leaves alone: the deposit account's contract cards,
    // which act on nothing, and the suggestions under a field, which the
    // arrows choose from the field.
    const QStringList inert {QStringLiteral("contractCard"), QStringLiteral("customerOption")};
    const auto isInert = [&](const QQuickItem *b) {
        for (const QQuickItem *p = b; p; p = p->parentItem())
            if (!p->objectName().isEmpty())
                return inert.contains(p->objectName());
        return false;
    };
    QStringList missed;
    for (QQuickItem *b : buttons())
        if (!met.contains(b) && !isInert(b))
            missed << nameOf(b) + QStringLiteral(" (") + QString::fromLatin1(b->metaObject()->className())
                    + QLatin1Char(')');
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached by Tab:\n") + missed.join(u'\n')));
    VERIFY_NO_QML_WARNINGS(h);
}

// What acts when clicked is a button (a PlainButton, a control), never an
// item with a TapHandler or a MouseArea that Tab passes by. A tap handler of
// the sources acts only to put the focus in its field, or stands beside the
// Tab stop that does the same (a check box's label), or moves nothing that
// Tab needs (the side panel's arrows, which scroll the entries that Tab
// reaches one by one), or lies inside a button as its pointer's area.
void TabOrderTest::nothingActsOnATapAlone()
{
    const QStringList besideATabStop {
        QStringLiteral("screens/contracts/payments/PaymentAcceptScreen.qml"), // the waiver's label, by its check box
        QStringLiteral("widgets/forms/CheckRow.qml"),                         // the row's text, by its check box
        QStringLiteral("screens/home/NavMore.qml"),                           // the entries' arrows
        QStringLiteral("widgets/AttachmentsField.qml"),                       // inside the remove button
    };
    const QRegularExpression handler(QStringLiteral(R"((?:^|[\s:;{])(TapHandler|MouseArea)\s*\{)"));
    const QRegularExpression acts(QStringLiteral(R"((?:^|[\s;{])(onTapped|onClicked|onPressed|onReleased)\s*:)"));
    const QString src = QStringLiteral(VARNEL_SOURCE_DIR "/src/");
    QStringList found;
    QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(src.size());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = handler.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch open = m.next();
            // The handler's block, to its closing brace.
            int depth = 1;
            qsizetype end = open.capturedEnd();
            for (; end < text.size() && depth > 0; ++end)
                depth += text[end] == u'{' ? 1 : text[end] == u'}' ? -1 : 0;
            const QString block = text.mid(open.capturedEnd(), end - open.capturedEnd());
            if (!acts.match(block).hasMatch() || block.contains(QLatin1String("forceActiveFocus()")))
                continue;
            if (besideATabStop.contains(file))
                continue;
            const int line = int(text.left(open.capturedStart(1)).count(u'\n')) + 1;
            found << QStringLiteral("%1:%2 %3").arg(file).arg(line).arg(open.captured(1));
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("acts on a tap, not a button:\n") + found.join(u'\n')));
}

void TabOrderTest::pageKeysScroll_data()
{
    // The screen, and whether the focus starts on a row of its list.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("row");
    QTest::newRow("contract page") << QStringLiteral("ContractDetailScreen { contractId: 102 }") << QString();
    QTest::newRow("new contract") << QStringLiteral("ContractCreateScreen { }") << QString();
    QTest::newRow("new customer") << QStringLiteral("CustomerCreateScreen { }") << QString();
    QTest::newRow("cash desk") << QStringLiteral("CashScreen { }") << QString();
    QTest::newRow("reports") << QStringLiteral("ReportsScreen { }") << QString();
    QTest::newRow("contracts, from a row") << QStringLiteral("ContractsScreen { }") << QStringLiteral("contractRow");
}

// Page Down and Page Up scroll the page as a desktop program's do, by about
// what it shows, from its top to its end and back; the focus stays in sight
// (a row scrolled away hands it to the first control in sight).
void TabOrderTest::pageKeysScroll()
{
    QFETCH(QString, screen);
    QFETCH(QString, row);
    QmlHarness h;
    QString page = QmlHarness::asFirstPage(screen);
    page.insert(page.indexOf(u'{') + 1, QStringLiteral(" anchors.fill: parent;"));
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1100; height: 560; %1 }").arg(page), 1100, 560));
    QQuickWindow *w = h.window();
    // Loaded: something to scroll, and no view grows for a while.
    QHash<QQuickItem *, qreal> views;
    QTRY_VERIFY_WITH_TIMEOUT(!(views = verticalViews(w->contentItem())).isEmpty(), 20000);
    QVERIFY(Waits::settled(demo.http())); // the page's last loads
    QVERIFY(Waits::still(w));             // and all they made laid out and drawn
    if (row.isEmpty()) {
        Ui::key(w, Qt::Key_Tab);
    } else {
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = Ui::item(w, row)) && first->isVisible(), 20000);
        first->forceActiveFocus(Qt::TabFocusReason);
    }
    QQuickItem *focus = w->activeFocusItem();
    QVERIFY(focus);
    views = verticalViews(w->contentItem());
    Ui::key(w, Qt::Key_PageDown);
    // One view moved down by about what it shows; none moved up.
    QQuickItem *moved = nullptr;
    const auto movedDown = [&] {
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            const qreal now = it.key()->property("contentY").toReal();
            if (now < it.value() - 0.5)
                return false;
            if (now > it.value() + std::min(200.0, it.key()->height() / 2))
                moved = it.key();
        }
        return moved != nullptr;
    };
    QTRY_VERIFY(movedDown());
    const qreal top = views.value(moved);
    // The focus in sight, or no control there to hold it (it stays where it was).
    const auto focusKept = [&] { return inSight(w, w->activeFocusItem()) || !controlInSight(w, moved); };
    QVERIFY2(focusKept(), qPrintable(nameOf(w->activeFocusItem())));
    if (!row.isEmpty())
        QVERIFY(w->activeFocusItem() != focus || inSight(w, focus));
    // On to the end, and back to the top.
    qreal last = top;
    for (int i = 0; i < 100; ++i) {
        Ui::key(w, Qt::Key_PageDown);
        const qreal now = moved->property("contentY").toReal();
        if (qFuzzyCompare(now + 1, last + 1))
            break;
        QVERIFY(now > last);
        last = now;
        QVERIFY2(focusKept(), qPrintable(nameOf(w->activeFocusItem())));
    }
    const qreal end = moved->property("originY").toReal() + moved->property("contentHeight").toReal()
        + moved->property("bottomMargin").toReal() - moved->height();
    QVERIFY2(std::abs(last - end) < 1, qPrintable(QStringLiteral("%1 short of %2").arg(last).arg(end)));
    for (int i = 0; i < 100 && moved->property("contentY").toReal() > top + 0.5; ++i)
        Ui::key(w, Qt::Key_PageUp);
    QCOMPARE(moved->property("contentY").toReal(), top);
    QVERIFY2(focusKept(), qPrintable(nameOf(w->activeFocusItem())));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(TabOrderTest)
#include "tst_tab_order.moc"
