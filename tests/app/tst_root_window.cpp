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

VARNEL_TEST_MAIN(RootWindowTest)
#include "tst_root_window.moc"
