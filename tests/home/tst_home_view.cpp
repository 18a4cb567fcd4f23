// The home frame as a user meets it: the shell in both widths, the shortcuts,
// the pages made after the first frame, and pages made anew when the branch
// changes.
#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "home_state.h"
#include "shell_actions.h"
#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"
#include "session.h"
#include "permissions.h"

namespace {
const QString frame = QStringLiteral(
    "AppWindow { width: %1; height: 800; visible: true; HomeScreen { objectName: \"home\"; anchors.fill: parent } }");

QString headerTitle(QQuickWindow *w, bool wide)
{
    return Ui::text(Ui::item(w, wide ? QStringLiteral("headerTitle") : QStringLiteral("appBarTitle")));
}
} // namespace

class HomeViewTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        Permissions::loadModules();
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200,
            Json::parse(
                R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"Gəncə","is_active":true}]})"));
    }
    void shellInBothWidths_data();
    void shellInBothWidths();
    void shortcuts();
    void pagesFollowTheFirstFrame();
    void branchChangeRemakesBranchPages();
    void moduleSwitchedOffLeavesThePanelAtOnce();
    void barsOfTheLayoutShownOnly();
    void branchMenuFollowsTheKeys();
    void popupsGoWithWhatOpenedThem();
};

void HomeViewTest::shellInBothWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    QTest::newRow("wide light") << 1280 << false;
    QTest::newRow("wide dark") << 820 << true;
    QTest::newRow("narrow light") << 819 << false;
    QTest::newRow("narrow dark") << 400 << true;
}

void HomeViewTest::shellInBothWidths()
{
    QFETCH(int, width);
    QFETCH(bool, dark);
    fx.signIn(ApiFixture::user(true, true));
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QmlHarness h;
    QVERIFY(h.create(frame.arg(width), width, 800));
    const bool wide = width >= 820;
    QCOMPARE(Ui::item(h.window(), QStringLiteral("sidebar"))->isVisible(), wide);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("bottomBar"))->isVisible(), !wide);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("themeButton"))->isVisible(), wide);
    QCOMPARE(headerTitle(h.window(), wide), QStringLiteral("Salam, Tural!"));
    // The page area lies beside the side panel, or spans the window edge to
    // edge under the app bar, which does too.
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    QQuickItem *sidebar = Ui::item(h.window(), QStringLiteral("sidebar"));
    const QRectF pageArea = sceneRect(Ui::item(h.window(), QStringLiteral("pageArea")));
    QCOMPARE(pageArea.left(), wide ? sceneRect(sidebar).right() + 12 : 0.0);
    QCOMPARE(pageArea.right(), qreal(width));
    if (!wide) {
        QQuickItem *appBar = nullptr;
        QTRY_VERIFY((appBar = Ui::item(h.window(), QStringLiteral("appBar"))));
        QCOMPARE(sceneRect(appBar), QRectF(0, 0, width, appBar->height()));
    }
    // The branch list arrives and the selector shows every branch.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("branchSelector")));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("branchLabel"))), QStringLiteral("Bütün filiallar"));
    // Every entry is a destination.
    QCOMPARE(Ui::item(h.window(), wide ? QStringLiteral("navList") : QStringLiteral("destinations"))
                 ->property("count")
                 .toInt(),
        17);
    Ui::click(Ui::item(
        h.window(), (wide ? QStringLiteral("nav_") : QStringLiteral("dest_")) + QStringLiteral("Müqavilələr")));
    QCOMPARE(headerTitle(h.window(), wide), QStringLiteral("Müqavilələr"));
    VERIFY_NO_QML_WARNINGS(h);
    appTheme().setMode(AppThemeNotifier::Mode::Light);
}

void HomeViewTest::shortcuts()
{
    fx.signIn(Json::parse(R"({"name":"Aysel","permissions":{"contracts.view":true}})").as_object());
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    QObject *home = Ui::item(h.window(), QStringLiteral("home"));
    QSignalSpy newContract(home, SIGNAL(newContractRequested()));
    // A page's text field has the focus: the shortcuts still act.
    Ui::key(h.window(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Xatırlatmalar"));
    Ui::key(h.window(), Qt::Key_5, Qt::ControlModifier); // no fifth entry
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Xatırlatmalar"));
    Ui::key(h.window(), Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Kredit kalkulyatoru"));
    Ui::key(h.window(), Qt::Key_Escape);
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Salam, Aysel!"));
    Ui::key(h.window(), Qt::Key_N, Qt::ControlModifier); // without contracts.create
    QCOMPARE(newContract.count(), 0);
    Session::saveUser(Json::parse(R"({"permissions":{"contracts.view":true,"contracts.create":true}})").as_object());
    Ui::key(h.window(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(newContract.count(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

void HomeViewTest::pagesFollowTheFirstFrame()
{
    fx.signIn(ApiFixture::user(true, true));
    QmlHarness h;
    // Not on screen yet: only the chosen page exists.
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1280; height: 800; visible: false; "
                                    "HomeScreen { objectName: \"home\"; anchors.fill: parent } }")));
    QStringList pages;
    for (const NavEntry &e : HomeState::entriesFor())
        pages << e.page;
    QCOMPARE(pages.size(), 17);
    QVERIFY(Ui::item(h.window(), QStringLiteral("DashboardScreen")));
    QCoreApplication::processEvents();
    for (const QString &page : pages.mid(1))
        QVERIFY2(!Ui::item(h.window(), page), qPrintable(page));

    // After the first frame every page follows.
    h.window()->show();
    for (const QString &page : pages)
        QTRY_VERIFY2_WITH_TIMEOUT(Ui::item(h.window(), page), qPrintable(page), 20000);

    // The dashboard's request for an entry by its label reaches the frame.
    QMetaObject::invokeMethod(Ui::item(h.window(), QStringLiteral("DashboardScreen")), "navigate",
        Q_ARG(QString, QStringLiteral("Hesabatlar")));
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Hesabatlar"));
    VERIFY_NO_QML_WARNINGS(h);
}

void HomeViewTest::branchChangeRemakesBranchPages()
{
    fx.signIn(ApiFixture::user(true, true));
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("branchSelector")));
    QTRY_VERIFY_WITH_TIMEOUT(Ui::item(h.window(), QStringLiteral("SettingsScreen")), 20000); // the last one made
    QQuickItem *contracts = Ui::item(h.window(), QStringLiteral("ContractsScreen"));
    QQuickItem *calculator = Ui::item(h.window(), QStringLiteral("CalculatorScreen"));
    QQuickItem *settings = Ui::item(h.window(), QStringLiteral("SettingsScreen"));
    QVERIFY(contracts && calculator && settings);
    QPointer<QQuickItem> oldContracts = contracts;

    QObject *state = Ui::item(h.window(), QStringLiteral("home"))->findChild<QObject *>();
    QVERIFY(state);
    QMetaObject::invokeMethod(state, "chooseBranch", Q_ARG(QVariant, QVariant(qint64(2))));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("branchLabel"))), QStringLiteral("Gəncə"));
    QTRY_VERIFY(oldContracts.isNull());
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("ContractsScreen")));
    QCOMPARE(Ui::item(h.window(), QStringLiteral("CalculatorScreen")), calculator);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("SettingsScreen")), settings);
    QCOMPARE(Session::branchId(), std::optional<qint64>(2));
    VERIFY_NO_QML_WARNINGS(h);
}

// "Kassa" switched off on the settings page: the side panel drops it at
// once, the settings page stays as it was (the same page, not made again),
// and a click on an entry opens the entry under the pointer.
void HomeViewTest::moduleSwitchedOffLeavesThePanelAtOnce()
{
    fx.signIn(ApiFixture::user(true, true));
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    QQuickWindow *w = h.window();
    QTRY_VERIFY_WITH_TIMEOUT(Ui::item(w, QStringLiteral("SettingsScreen")), 20000); // the last one made
    Ui::click(Ui::item(w, QStringLiteral("nav_Tənzimləmələr")));
    QCOMPARE(headerTitle(w, true), QStringLiteral("Tənzimləmələr"));
    QPointer<QQuickItem> settings = Ui::item(w, QStringLiteral("SettingsScreen"));
    QPointer<QQuickItem> calculator = Ui::item(w, QStringLiteral("CalculatorScreen"));
    QVERIFY(Ui::item(w, QStringLiteral("nav_Kassa")));

    Permissions::setModule(QStringLiteral("kassa"), false);
    QTRY_VERIFY(!Ui::item(w, QStringLiteral("nav_Kassa")));
    QCOMPARE(Ui::item(w, QStringLiteral("navList"))->property("count").toInt(), 16);
    QCOMPARE(headerTitle(w, true), QStringLiteral("Tənzimləmələr"));
    QVERIFY(settings && settings->isVisible());
    QCOMPARE(Ui::item(w, QStringLiteral("SettingsScreen")), settings.data());
    QCOMPARE(Ui::item(w, QStringLiteral("CalculatorScreen")), calculator.data());
    QVERIFY(!Ui::item(w, QStringLiteral("CashScreen")));

    // The entry clicked is the one that opens, here and further down.
    for (const char *label : {"Şəxsi hesab", "Xatırlatmalar", "Tənzimləmələr"}) {
        Ui::click(Ui::item(w, QStringLiteral("nav_") + QString::fromUtf8(label)));
        QTRY_COMPARE(headerTitle(w, true), QString::fromUtf8(label));
    }
    QCOMPARE(Ui::item(w, QStringLiteral("SettingsScreen")), settings.data());

    // Switched on again: the entry comes back in its place.
    Permissions::setModule(QStringLiteral("kassa"), true);
    QTRY_VERIFY(Ui::item(w, QStringLiteral("nav_Kassa")));
    QCOMPARE(headerTitle(w, true), QStringLiteral("Tənzimləmələr"));
    QCOMPARE(Ui::item(w, QStringLiteral("SettingsScreen")), settings.data());
    Ui::click(Ui::item(w, QStringLiteral("nav_Kassa")));
    QTRY_COMPARE(headerTitle(w, true), QStringLiteral("Kassa"));
    VERIFY_NO_QML_WARNINGS(h);
}

void HomeViewTest::barsOfTheLayoutShownOnly()
{
    fx.signIn(ApiFixture::user(true, true));
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    // Wide: no app bar, no bottom-bar destinations.
    QVERIFY(!Ui::item(h.window(), QStringLiteral("appBar")));
    QCOMPARE(Ui::item(h.window(), QStringLiteral("destinations"))->property("count").toInt(), 0);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("navList"))->property("count").toInt(), 17);

    // Narrow: the app bar and the destinations are made, the side panel's entries go.
    h.window()->setWidth(600);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("appBarTitle")));
    QCOMPARE(headerTitle(h.window(), false), QStringLiteral("Salam, Tural!"));
    QTRY_COMPARE(Ui::item(h.window(), QStringLiteral("destinations"))->property("count").toInt(), 17);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("navList"))->property("count").toInt(), 0);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("branchSelector")));
    // At 600 wide the eighth destination lies beyond the arrow beyond which
    // more lie: the wheel brings it into view first, as a user would.
    QQuickItem *bar = Ui::item(h.window(), QStringLiteral("destinations"));
    QQuickItem *calculator = Ui::item(h.window(), QStringLiteral("dest_Kalkulyator"));
    const auto inView = [bar, calculator] {
        const QRectF shown = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        return shown.contains(calculator->mapRectToScene(QRectF(0, 0, calculator->width(), calculator->height())));
    };
    for (int notch = 0; notch < 6 && !inView(); ++notch) {
        const qreal before = bar->property("contentX").toReal();
        Ui::wheel(h.window(), bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)), -1);
        QTRY_VERIFY(bar->property("contentX").toReal() > before && !bar->property("moving").toBool());
    }
    QVERIFY(inView());
    Ui::click(calculator);
    QCOMPARE(headerTitle(h.window(), false), QStringLiteral("Kredit kalkulyatoru"));

    // Wide again: the app bar goes, the chosen entry stays.
    h.window()->setWidth(1280);
    QTRY_VERIFY(!Ui::item(h.window(), QStringLiteral("appBar")));
    QCOMPARE(headerTitle(h.window(), true), QStringLiteral("Kredit kalkulyatoru"));
    QVERIFY(Ui::item(h.window(), QStringLiteral("nav_Kalkulyator"))->property("chosen").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

// The branch menu by the keys alone: it opens on the chosen branch, marked;
// Up, Down, Home and End move through it, Return chooses; a screen reader
// reads its entries without their emoji.
void HomeViewTest::branchMenuFollowsTheKeys()
{
    fx.signIn(ApiFixture::user(true, true));
    Session::setBranchId(2);
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    QQuickWindow *w = h.window();
    QQuickItem *selector = nullptr;
    QTRY_VERIFY((selector = Ui::item(w, QStringLiteral("branchSelector"))) && selector->isVisible());
    QTRY_COMPARE(Ui::text(Ui::item(w, QStringLiteral("branchLabel"))), QStringLiteral("Gəncə"));
    QObject *menu = h.find(QStringLiteral("branchMenu"));
    QVERIFY(menu);
    const auto entry = [&](int at) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, at));
        return item;
    };
    // The entry the keys are on: highlighted, with the focus.
    const auto onEntry = [&]() -> QString {
        for (int i = 0; i < menu->property("count").toInt(); ++i)
            if (entry(i)->property("highlighted").toBool() && entry(i)->hasActiveFocus())
                return entry(i)->property("text").toString();
        return QString();
    };
    const auto open = [&] {
        selector->forceActiveFocus(Qt::TabFocusReason);
        Ui::key(w, Qt::Key_Return);
        return QTest::qWaitFor([&] { return menu->property("opened").toBool(); });
    };
    QVERIFY(open());
    QTRY_COMPARE(onEntry(), QStringLiteral("🏬 Gəncə"));
    QCOMPARE(menu->property("count").toInt(), 3);
    QAccessible::setActive(true);
    const QStringList read {QStringLiteral("Bütün filiallar"), QStringLiteral("Mərkəz"), QStringLiteral("Gəncə")};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(entry(i));
        QCOMPARE(a->text(QAccessible::Name), read[i]);
        // Only the chosen one is marked.
        QCOMPARE(entry(i)->property("checked").toBool(), i == 2);
    }
    QAccessible::setActive(false);

    // The keys and where they lead, from the chosen branch.
    const QList<std::pair<Qt::Key, QString>> moves {{Qt::Key_Up, QStringLiteral("🏬 Mərkəz")},
        {Qt::Key_Home, QStringLiteral("🏢 Bütün filiallar")}, {Qt::Key_End, QStringLiteral("🏬 Gəncə")},
        {Qt::Key_Up, QStringLiteral("🏬 Mərkəz")}, {Qt::Key_Up, QStringLiteral("🏢 Bütün filiallar")},
        {Qt::Key_Down, QStringLiteral("🏬 Mərkəz")}};
    for (const auto &[key, to] : moves) {
        Ui::key(w, key);
        QTRY_COMPARE(onEntry(), to);
    }
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QTRY_COMPARE(Session::branchId(), std::optional<qint64>(1));
    QTRY_COMPARE(Ui::text(Ui::item(w, QStringLiteral("branchLabel"))), QStringLiteral("Mərkəz"));

    // Opened again: on the branch now chosen; Home and Return, every branch.
    QVERIFY(open());
    QTRY_COMPARE(onEntry(), QStringLiteral("🏬 Mərkəz"));
    QVERIFY(entry(1)->property("checked").toBool());
    QVERIFY(!entry(2)->property("checked").toBool());
    Ui::key(w, Qt::Key_Home);
    QTRY_COMPARE(onEntry(), QStringLiteral("🏢 Bütün filiallar"));
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QTRY_VERIFY(!Session::branchId());
    QTRY_COMPARE(Ui::text(Ui::item(w, QStringLiteral("branchLabel"))), QStringLiteral("Bütün filiallar"));
    VERIFY_NO_QML_WARNINGS(h);
}

namespace {

// The nearest object of type T among o's parents.
template<typename T>
T *ownerOf(QObject *o)
{
    for (QObject *p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto *t = qobject_cast<T *>(p))
            return t;
    return nullptr;
}

} // namespace

// The update offer after the frame's first frame and the profile sheet of the
// shell's avatar open over the frame's window, and each belongs to what
// opened it: the frame's state, the shell's actions.
void HomeViewTest::popupsGoWithWhatOpenedThem()
{
    fx.signIn(ApiFixture::user(true, true));
    QmlHarness::useServer(fx.server);
    json::object manifest;
    manifest["version"] = "99.0.0";
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/downloads/version.json"), 200, manifest);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200,
        json::object {{"data", json::array()}});
    QmlHarness h;
    QVERIFY(h.create(frame.arg(1280)));
    QObject *offer = nullptr;
    QTRY_VERIFY((offer = h.find(QStringLiteral("updateDialog"))) && offer->property("opened").toBool());
    auto *over = offer->property("parent").value<QQuickItem *>();
    QVERIFY(over && over->window() == h.window());
    QVERIFY(ownerOf<HomeState>(offer));
    QMetaObject::invokeMethod(offer, "close");
    QTRY_VERIFY(!h.find(QStringLiteral("updateDialog")));

    Ui::click(Ui::item(h.window(), QStringLiteral("avatar")));
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = h.find(QStringLiteral("profileSheet"))) && sheet->property("opened").toBool());
    over = sheet->property("parent").value<QQuickItem *>();
    QVERIFY(over && over->window() == h.window());
    QVERIFY(ownerOf<ShellActions>(sheet));
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(!h.find(QStringLiteral("profileSheet")));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(HomeViewTest)
#include "tst_home_view.moc"
