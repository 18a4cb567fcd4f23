// The root window with the home frame in it, as the program shows it: the
// frame's shortcuts open what they name, and a full page over the frame goes
// again by Escape, Alt+Left or its back arrow, after which the frame takes
// the keys again; a page that cannot be made leaves the stack as it was.
#include <QQmlComponent>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "home_state.h"
#include "page_stack.h"
#include "qml_harness.h"
#include "screen_registry.h"
#include "test_env.h"
#include "user_input.h"
#include "permissions.h"
#include "waits.h"

namespace {

QQuickItem *stackOf(QQuickWindow *w) { return Ui::item(w, QStringLiteral("pageStack")); }
int depth(QQuickWindow *w) { return stackOf(w)->property("depth").toInt(); }
QQuickItem *current(QQuickWindow *w) { return stackOf(w)->property("currentItem").value<QQuickItem *>(); }
bool settled(QQuickWindow *w) { return !stackOf(w)->property("busy").toBool(); }
QString headerTitle(QQuickWindow *w) { return Ui::text(Ui::item(w, QStringLiteral("headerTitle"))); }

} // namespace

class RootWindowTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {{"data", json::array()}});
        fx.signIn(Json::parse(R"({"name":"Aysel Məmmədova","abilities":{"is_owner":true}})").as_object());
        Permissions::loadModules();
    }

    void everyScreenOfTheRootIsFound();
    void shortcutsOpenWhatTheyName();
    void newContractGoesByEachWayBack_data();
    void newContractGoesByEachWayBack();
    void pageThatCannotBeMadeLeavesTheStack();
    void escapeWithAPopupOpenIsThePopups();
    void formOpensOnItsFirstField_data();
    void formOpensOnItsFirstField();
    void rowHasTheFocusAfterItsPagePops_data();
    void rowHasTheFocusAfterItsPagePops();
    void shortcutPutsTheFocusInThePage_data();
    void shortcutPutsTheFocusInThePage();
    void updateDialogAtSignInGivesTheFocusToThePage();
};

// The root window names its pages by type; the registry finds each.
void RootWindowTest::everyScreenOfTheRootIsFound()
{
    for (const char *type : {"LoginScreen", "HomeScreen", "ContractCreateScreen"}) {
        const QUrl url = ScreenRegistry::sourceOf(QLatin1String(type));
        QVERIFY2(QFile::exists(QLatin1Char(':') + url.path()), type);
    }
}

// Ctrl+1..9 the first nine entries, Escape back to the first, in the window
// the program shows.
void RootWindowTest::shortcutsOpenWhatTheyName()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QTRY_VERIFY(current(h.window()) && current(h.window())->objectName() == QLatin1String("HomeScreen"));
    const QList<NavEntry> entries = HomeState::entriesFor();
    QVERIFY(entries.size() >= 9);
    for (int i = 1; i < 9; ++i) {
        Ui::key(h.window(), Qt::Key_1 + i, Qt::ControlModifier);
        QCOMPARE(headerTitle(h.window()), entries[i].title);
        Ui::key(h.window(), Qt::Key_Escape);
        QCOMPARE(headerTitle(h.window()), entries[0].title);
    }
    Ui::key(h.window(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(headerTitle(h.window()), QStringLiteral("Salam, Aysel!"));
    QCOMPARE(depth(h.window()), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

void RootWindowTest::newContractGoesByEachWayBack_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Alt+Left") << "alt-left";
    QTest::newRow("back arrow") << "arrow";
}

// Ctrl+N opens the new-contract form over the frame; it goes again, and the
// frame's shortcuts work again after it, every time.
void RootWindowTest::newContractGoesByEachWayBack()
{
    QFETCH(QString, way);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QTRY_VERIFY(current(h.window()) && current(h.window())->objectName() == QLatin1String("HomeScreen"));
    for (int round = 0; round < 2; ++round) {
        Ui::key(h.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(depth(h.window()), 2);
        QCOMPARE(current(h.window())->objectName(), QStringLiteral("ContractCreateScreen"));
        QTRY_VERIFY(settled(h.window()));
        // The frame under it does not take the keys meanwhile.
        Ui::key(h.window(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(headerTitle(h.window()), QStringLiteral("Salam, Aysel!"));
        if (way == QLatin1String("escape"))
            Ui::key(h.window(), Qt::Key_Escape);
        else if (way == QLatin1String("alt-left"))
            Ui::key(h.window(), Qt::Key_Left, Qt::AltModifier);
        else
            Ui::click(Ui::item(current(h.window()), QStringLiteral("backButton")));
        QTRY_COMPARE(depth(h.window()), 1);
        QTRY_VERIFY(settled(h.window()));
        QCOMPARE(current(h.window())->objectName(), QStringLiteral("HomeScreen"));
        Ui::key(h.window(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(headerTitle(h.window()), QStringLiteral("Müqavilələr"));
        Ui::key(h.window(), Qt::Key_Escape);
        QCOMPARE(headerTitle(h.window()), QStringLiteral("Salam, Aysel!"));
    }
    VERIFY_NO_QML_WARNINGS(h);
}

// A page whose file cannot be made is not pushed: the stack keeps its depth,
// and the pages opened afterwards still go.
void RootWindowTest::pageThatCannotBeMadeLeavesTheStack()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QTRY_VERIFY(current(h.window()) && current(h.window())->objectName() == QLatin1String("HomeScreen"));
    QQmlComponent broken(&h.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Varnel/screens/NoSuchScreen.qml")));
    QVERIFY(broken.isError());
    PageStack::instance()->push(&broken);
    Waits::drained(); // the push and what it set off handled: nothing was pushed
    QCOMPARE(depth(h.window()), 1);
    QVERIFY(h.warnings().join(QLatin1Char('\n')).contains(QLatin1String("NoSuchScreen")));
    h.clearWarnings();

    Ui::key(h.window(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(depth(h.window()), 2);
    QTRY_VERIFY(settled(h.window()));
    Ui::key(h.window(), Qt::Key_Escape);
    QTRY_COMPARE(depth(h.window()), 1);
    QTRY_VERIFY(settled(h.window()));
    VERIFY_NO_QML_WARNINGS(h);
}

// The options of a field are open while the focus stays in the field: Escape
// is theirs, and the page stays; once they are closed it leaves the page.
void RootWindowTest::escapeWithAPopupOpenIsThePopups()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QTRY_VERIFY(current(h.window()) && current(h.window())->objectName() == QLatin1String("HomeScreen"));
    QQmlComponent page(&h.engine());
    page.setData(R"(import QtQuick
import QtQuick.Controls
import Varnel
Page {
    objectName: "fullPage"
    header: ToolBar { ToolButton { objectName: "backButton"; onClicked: Pages.pop() } }
    TextField { objectName: "field"; focus: true }
    Popup { objectName: "options"; y: 60; width: 200; height: 100; closePolicy: Popup.NoAutoClose }
})",
        QUrl(QStringLiteral("qrc:/harness/FullPage.qml")));
    QVERIFY2(page.isReady(), qPrintable(page.errorString()));
    PageStack::instance()->push(&page);
    QTRY_COMPARE(depth(h.window()), 2);
    QTRY_VERIFY(settled(h.window()));
    QQuickItem *field = Ui::item(current(h.window()), QStringLiteral("field"));
    QTRY_VERIFY(field->hasActiveFocus());
    QObject *options = current(h.window())->findChild<QObject *>(QStringLiteral("options"));
    QVERIFY(options);
    QMetaObject::invokeMethod(options, "open");
    QTRY_VERIFY(options->property("opened").toBool());
    QVERIFY(field->hasActiveFocus());
    Ui::key(h.window(), Qt::Key_Escape);
    Waits::drained(); // the key and what it set off handled: the page stayed
    QCOMPARE(depth(h.window()), 2);
    QMetaObject::invokeMethod(options, "close");
    QTRY_VERIFY(!options->property("visible").toBool());
    Ui::key(h.window(), Qt::Key_Escape);
    QTRY_COMPARE(depth(h.window()), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

namespace {

bool hasTabStop(const QQuickItem *root)
{
    if (!root->isVisible())
        return false;
    if (root->activeFocusOnTab() && root->isEnabled())
        return true;
    const QList<QQuickItem *> children = root->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem *c) { return hasTabStop(c); });
}

int entryOf(const QString &label)
{
    const QList<NavEntry> entries = HomeState::entriesFor();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].label == label)
            return int(i);
    return -1;
}

json::value someContracts()
{
    json::array data;
    for (int id = 1; id <= 5; ++id)
        data.push_back(json::object {{"id", id}, {"number", QStringLiteral("L-%1").arg(id).toStdString()},
            {"status", "active"}, {"status_label", "Aktiv"},
            {"customer", json::object {{"full_name", QStringLiteral("Müştəri %1").arg(id).toStdString()}}},
            {"credit_amount", 100 * id}, {"term_months", 6}});
    return json::object {{"data", data}};
}

} // namespace

void RootWindowTest::formOpensOnItsFirstField_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("Yeni müqavilə by Ctrl+N") << "ContractCreateScreen";
    QTest::newRow("Yeni müştəri by its button") << "CustomerCreateScreen";
}

// A form opens with its first field focused: what is typed at once, before
// the form has even loaded, lands there.
void RootWindowTest::formOpensOnItsFirstField()
{
    QFETCH(QString, form);
    // The form loads slowly (its reads held until the name is typed): what is
    // typed meanwhile waits for its field.
    const auto loading = std::make_shared<ReplyGate>();
    const auto holding = std::make_shared<bool>(false);
    fx.server.handle(QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), [loading, holding](const RecordedRequest &) {
        Reply r = Reply::json(200, json::object {{"data", json::array()}});
        return *holding ? r.heldBy(loading) : r;
    });
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickWindow *w = h.window();
    QTRY_VERIFY(current(w) && current(w)->objectName() == QLatin1String("HomeScreen"));
    if (form == QLatin1String("ContractCreateScreen")) {
        *holding = true;
        Ui::key(w, Qt::Key_N, Qt::ControlModifier);
    } else {
        const int customers = entryOf(QStringLiteral("Müştərilər"));
        QVERIFY(customers >= 0 && customers < 9);
        Ui::key(w, Qt::Key_1 + customers, Qt::ControlModifier);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = Ui::item(w, QStringLiteral("newCustomerButton"))) && button->isVisible());
        *holding = true;
        Ui::click(button);
    }
    QTRY_COMPARE(depth(w), 2);
    QCOMPARE(current(w)->objectName(), form);
    for (const char c : QByteArray("Rzayev"))
        QTest::keyClick(w, c, c == 'R' ? Qt::ShiftModifier : Qt::NoModifier);
    loading->open(); // the form's reads answered now
    QQuickItem *page = current(w);
    QTRY_VERIFY(PageStack::firstField(page));
    QQuickItem *field = PageStack::firstField(page);
    QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Rzayev"));
    QCOMPARE(w->activeFocusItem(), field);
    // The first Tab leaves the first field for the second, not for "Geri".
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(w->activeFocusItem() != Ui::item(page, QStringLiteral("backButton")));
    QVERIFY(page->isAncestorOf(w->activeFocusItem()));
    VERIFY_NO_QML_WARNINGS(h);
}

void RootWindowTest::rowHasTheFocusAfterItsPagePops_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Alt+Left") << "alt-left";
}

// A contract page opened from a row of "Müqavilələr" by Enter gives the
// focus back to that row when it closes (whether or not the list loads
// again meanwhile), with its ring; Tab and Enter then go on from there.
void RootWindowTest::rowHasTheFocusAfterItsPagePops()
{
    QFETCH(QString, way);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"), 200, someContracts());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickWindow *w = h.window();
    QTRY_VERIFY(current(w) && current(w)->objectName() == QLatin1String("HomeScreen"));
    Ui::key(w, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(headerTitle(w), QStringLiteral("Müqavilələr"));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = Ui::item(w, QStringLiteral("contractList"))) && list->property("count").toInt() == 5);
    // Tab to the third row.
    int rows = 0;
    for (int i = 0; i < 60 && rows < 3; ++i) {
        Ui::key(w, Qt::Key_Tab);
        rows += w->activeFocusItem() && w->activeFocusItem()->objectName() == QLatin1String("contractRowButton");
    }
    QQuickItem *row = w->activeFocusItem();
    QVERIFY(row && row->objectName() == QLatin1String("contractRowButton"));
    const QPointF rowAt = row->mapToScene(QPointF(0, 0));
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(depth(w), 2);
    QCOMPARE(current(w)->objectName(), QStringLiteral("ContractDetailScreen"));
    QTRY_VERIFY(settled(w));
    if (way == QLatin1String("escape"))
        Ui::key(w, Qt::Key_Escape);
    else
        Ui::key(w, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(depth(w), 1);
    QTRY_VERIFY(settled(w));
    QTRY_VERIFY2(w->activeFocusItem() && w->activeFocusItem()->objectName() == QLatin1String("contractRowButton"),
        qPrintable(w->activeFocusItem() ? QString::fromLatin1(w->activeFocusItem()->metaObject()->className()) + " "
                    + w->activeFocusItem()->objectName()
                                        : QStringLiteral("nothing")));
    QQuickItem *back = w->activeFocusItem();
    QCOMPARE(back->mapToScene(QPointF(0, 0)), rowAt);
    QVERIFY(back->property("visualFocus").toBool());
    // Enter opens the same contract again.
    const QVariant opened = Ui::item(w, QStringLiteral("pageStack"))->property("depth");
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(depth(w), 2);
    QCOMPARE(current(w)->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(current(w)->property("contractId").toInt(), 3);
    Q_UNUSED(opened);
    // And back once more: the row that kept the focus rings again.
    QTRY_VERIFY(settled(w));
    Ui::key(w, Qt::Key_Escape);
    QTRY_COMPARE(depth(w), 1);
    QTRY_VERIFY(settled(w));
    QTRY_VERIFY(w->activeFocusItem() && w->activeFocusItem()->objectName() == QLatin1String("contractRowButton"));
    QVERIFY(w->activeFocusItem()->property("visualFocus").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

void RootWindowTest::shortcutPutsTheFocusInThePage_data()
{
    QTest::addColumn<int>("digit");
    QTest::newRow("Ctrl+2") << 2;
    QTest::newRow("Ctrl+4") << 4;
}

// An entry opened by its shortcut takes the focus into its page: the first
// Tab goes to a control of the page, not to the side panel.
void RootWindowTest::shortcutPutsTheFocusInThePage()
{
    QFETCH(int, digit);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"), 200, someContracts());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickWindow *w = h.window();
    QTRY_VERIFY(current(w) && current(w)->objectName() == QLatin1String("HomeScreen"));
    // The focus somewhere in the side panel first.
    QQuickItem *entry = Ui::item(w, QStringLiteral("nav_") + HomeState::entriesFor().at(6).label);
    QVERIFY(entry);
    entry->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_0 + digit, Qt::ControlModifier);
    QCOMPARE(headerTitle(w), HomeState::entriesFor().at(digit - 1).title);
    QQuickItem *pageArea = Ui::item(w, QStringLiteral("pageArea"));
    QTRY_VERIFY(pageArea->isAncestorOf(w->activeFocusItem()));
    // Once the page has come (it is made in the background).
    const QString pageType = HomeState::entriesFor().at(digit - 1).page;
    QTRY_VERIFY_WITH_TIMEOUT(Ui::item(w, pageType) && hasTabStop(Ui::item(w, pageType)), 10000);
    Ui::key(w, Qt::Key_Tab);
    QVERIFY2(pageArea->isAncestorOf(w->activeFocusItem()),
        qPrintable(w->activeFocusItem() ? w->activeFocusItem()->objectName() : QStringLiteral("nothing")));
    QVERIFY(w->activeFocusItem()->activeFocusOnTab());
    VERIFY_NO_QML_WARNINGS(h);
}

// The update dialog that shows by itself after signing in, closed by
// Escape, leaves the focus in the page: the next Tab goes into it.
void RootWindowTest::updateDialogAtSignInGivesTheFocusToThePage()
{
    QmlHarness::useServer(fx.server);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/downloads/version.json"), 200,
        json::object {{"version", "2.5.0"}, {"notes", "Yeniliklər"}});
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"), 200, someContracts());
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
        Reply::json(200,
            json::object {{"token", "tok-2"},
                {"user", Json::parse(R"({"name":"Aysel Məmmədova","abilities":{"is_owner":true}})")}}));
    await(Api::logout());
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickWindow *w = h.window();
    QTRY_VERIFY(current(w) && current(w)->objectName() == QLatin1String("LoginScreen"));
    QQuickItem *email = nullptr;
    QTRY_VERIFY((email = Ui::item(w, QStringLiteral("emailInput"))) && email->hasActiveFocus());
    Ui::type(email, QStringLiteral("owner@varnel.az"));
    Ui::type(Ui::item(w, QStringLiteral("passwordInput")), QStringLiteral("demo1234"));
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(current(w) && current(w)->objectName() == QLatin1String("HomeScreen"));
    QPointer<QObject> dialog;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = h.find(QStringLiteral("updateDialog"))) && dialog->property("opened").toBool(), 10000);
    Ui::key(w, Qt::Key_Escape);
    QTRY_VERIFY(!dialog || !dialog->property("visible").toBool()); // it goes once closed
    // In the frame (which opened it), whatever it was doing meanwhile; the
    // next Tab goes on from there to a control of the window.
    QQuickItem *frame = current(w);
    QTRY_VERIFY(w->activeFocusItem() && (w->activeFocusItem() == frame || frame->isAncestorOf(w->activeFocusItem())));
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(w->activeFocusItem() && frame->isAncestorOf(w->activeFocusItem()));
    QVERIFY(w->activeFocusItem()->activeFocusOnTab());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(RootWindowTest)
#include "tst_root_window.moc"
