// The shared controls: each loads in both themes without a QML warning, and
// their main paths work (support dialog, toasts, sheets, pickers, segments,
// pull-to-refresh, status chip, labels as written).
#include <QAccessible>
#include <QQuickItem>
#include <QSettings>
#include <QtTest>
#include <functional>

#include "app_facade.h"
#include "date_picker_state.h"
#include "url_launcher.h"
#include "qml_harness.h"
#include "user_input.h"
#include "waits.h"
#include "wheel_pull.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"

namespace {

QPoint centre(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

void click(QQuickWindow *w, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(item));
}

void drag(QQuickWindow *w, QPoint from, QPoint to, int steps = 12)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(w, p, 16);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to, 16);
}

} // namespace

class WidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void eachControlLoadsInBothThemes_data();
    void eachControlLoadsInBothThemes();
    void rootWindowFollowsTheSwitch();
    void labelsStayAsWritten();

    void supportDialog();
    void supportRowWithoutAction();
    void toastHostShowsTheQueue();
    void toastCoversNoButton_data();
    void toastCoversNoButton();
    void statusChip_data();
    void statusChip();
    void segmentedButtonsSayWhatWasPressed();
    void segmentShowsKeyboardFocus();
    void bottomSheetClosesByTapOutsideOrDrag();
    void bottomSheetScrollsToItsButton_data();
    void bottomSheetScrollsToItsButton();
    void datePickerPicksAllowedDays();
    void dateRangePicker();
    void datePickerFollowsTheKeys_data();
    void datePickerFollowsTheKeys();
    void pullToRefresh();
    void pullToRefreshByWheel_data();
    void pullToRefreshByWheel();
    void pullToRefreshNotchByNotch();
    void sidePanelShowsThatItScrolls_data();
    void sidePanelShowsThatItScrolls();
    void shellBringsTheChosenEntryIntoView_data();
    void shellBringsTheChosenEntryIntoView();
    void bottomBarScrollsWithTheWheel();
    void shellEntriesShowWholeWhileTabbing_data();
    void shellEntriesShowWholeWhileTabbing();

    void calendarDays();
    void calendarBounds();
    void rowColumnTakesAStatesRows();
    void rangeChoice();
    void azerbaijaniNames();

private:
    QList<QUrl> m_opened;
};

void WidgetsTest::init()
{
    m_opened.clear();
    UrlLauncher::setForTesting([this](const QUrl &u) {
        m_opened << u;
        return true;
    });
    appTheme().setMode(AppThemeNotifier::Mode::Light);
    ToastQueue::instance()->resetForTesting();
}

void WidgetsTest::cleanup() { UrlLauncher::setForTesting({}); }

void WidgetsTest::eachControlLoadsInBothThemes_data()
{
    QTest::addColumn<QString>("qml");
    QTest::newRow("AppCard") << R"(AppCard { width: 320; Label { text: "Kart" } })";
    QTest::newRow("AppCard, list row")
        << R"(AppCard { padding: 8; Column { Label { text: "a" } Label { text: "b" } } })";
    QTest::newRow("AppIcon") << R"(AppIcon { name: "verified" })";
    QTest::newRow("SupportRow")
        << R"(SupportRow { width: 320; icon: "person"; label: "Məsul şəxs"; value: "Ad Soyad" })";
    QTest::newRow("SupportRow with action")
        << R"(SupportRow { width: 320; icon: "phone_in_talk"; label: "a"; value: "b"; action: function() {} })";
    QTest::newRow("PoweredByFooter") << R"(PoweredByFooter { width: 320 })";
    QTest::newRow("SupportDialog") << R"(SupportDialog { Component.onCompleted: open() })";
    QTest::newRow("toast") << R"(Item { Component.onCompleted: App.toast("Xəta baş verdi", true) })";
    QTest::newRow("BottomSheet") << R"(BottomSheet { Component.onCompleted: open(); Label { text: "Vərəq" } })";
    QTest::newRow("DatePickerDialog")
        << R"(DatePickerDialog { firstDate: "2020-01-01"; lastDate: "2030-01-01"; Component.onCompleted: openAt("2024-03-05") })";
    QTest::newRow("DatePickerDialog without dates") << R"(DatePickerDialog { Component.onCompleted: openAt("") })";
    QTest::newRow("DateRangePickerDialog")
        << R"(DateRangePickerDialog { Component.onCompleted: openAt("2024-03-05", "2024-03-09") })";
    QTest::newRow("SegmentedButtons")
        << R"(SegmentedButtons { width: 400; options: [{value: 1, label: "Bir"}, {value: 2, label: "İki", icon: "person"}, {value: 3, label: "Üç", enabled: false}]; value: 1 })";
    QTest::newRow("SegmentedButtons, several")
        << R"(SegmentedButtons { multiSelect: true; options: [{value: "a", label: "A"}, {value: "b", label: "B"}]; values: ["a", "b"] })";
    QTest::newRow("SegmentedButtons, one") << R"(SegmentedButtons { options: [{value: "a", label: "A"}] })";
    QTest::newRow("PullToRefresh")
        << R"(ListView { id: list; width: 300; height: 300; model: 30; delegate: Label { required property int index; text: index } }
                                         PullToRefresh { flickable: list; anchors.fill: list; refreshing: true })";
    QTest::newRow("StatusChip") << R"(StatusChip { status: "active"; label: "Aktiv" })";
    QTest::newRow("StatusChip, nothing") << R"(StatusChip { })";
    QTest::newRow("ModalBarrier") << R"(ModalBarrier { width: 10; height: 10 })";
}

void WidgetsTest::eachControlLoadsInBothThemes()
{
    QFETCH(QString, qml);
    for (const auto mode : {AppThemeNotifier::Mode::Light, AppThemeNotifier::Mode::Dark}) {
        appTheme().setMode(mode);
        QmlHarness h;
        QObject *w = h.create(QStringLiteral("AppWindow { width: 900; height: 700\n") + qml + QStringLiteral("\n}"));
        QVERIFY2(w, qPrintable(h.warnings().join('\n')));
        QVERIFY(Waits::nextFrame(h.window())); // drawn once
        // And the other theme while it is shown.
        appTheme().setMode(
            mode == AppThemeNotifier::Mode::Light ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
        QVERIFY(Waits::nextFrame(h.window()));
        VERIFY_NO_QML_WARNINGS(h);
    }
}

void WidgetsTest::rootWindowFollowsTheSwitch()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral("VarnelApp { }")));
    QVERIFY(w);
    QCOMPARE(w->color().rgba(), 0xFFF1ECE3u);
    AppFacade::instance()->toggleTheme();
    QTRY_COMPARE(w->color().rgba(), 0xFF15181Eu); // after the 200 ms easing
    QCOMPARE(QSettings().value(QStringLiteral("dark_mode")).toBool(), true);
    AppFacade::instance()->toggleTheme();
    QTRY_COMPARE(w->color().rgba(), 0xFFF1ECE3u);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::labelsStayAsWritten()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(AppWindow {
        Button { objectName: "button"; text: "Daxil ol" }
        ToolButton { objectName: "tool"; text: "Çıxış" }
        TabBar { TabButton { objectName: "tab"; text: "İlkin" } }
        Dialog { objectName: "dialog"; standardButtons: Dialog.Ok; Button { objectName: "inDialog"; text: "Bağla" } }
    })")));
    for (const char *name : {"button", "tool", "tab", "inDialog"}) {
        QObject *o = h.find(QString::fromLatin1(name));
        QVERIFY2(o, name);
        QCOMPARE(o->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }
    QCOMPARE(h.find(QStringLiteral("button"))->property("text").toString(), QStringLiteral("Daxil ol"));
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::supportDialog()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral("AppWindow { width: 900; height: 760 }")));
    QVERIFY(w);
    // Made when first asked for: nothing is open before.
    QObject *dialog = h.find(QStringLiteral("supportDialog"));
    QVERIFY(!dialog || !dialog->property("opened").toBool());
    showSupportDialog();
    QTRY_VERIFY((dialog = h.find(QStringLiteral("supportDialog"))));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QVERIFY(dialog->property("width").toReal() <= 400);

    click(w, item(h, "supportPhoneRow"));
    QCOMPARE(m_opened, QList<QUrl> {QUrl(Support::phoneLink())});
    QVERIFY(Support::phoneLink().startsWith(QLatin1String("tel:+994")));
    click(w, item(h, "supportWebLink"));
    QCOMPARE(m_opened.value(1), QUrl(Support::webUrl()));
    click(w, item(h, "supportPersonRow"));
    click(w, item(h, "supportVersionRow"));
    QCOMPARE(m_opened.size(), 2);
    QVERIFY(dialog->property("opened").toBool());

    auto values = dialog->findChildren<QQuickItem *>(QStringLiteral("supportRowValue"));
    QStringList shown;
    for (QQuickItem *v : values)
        shown << v->property("text").toString();
    QCOMPARE(shown, (QStringList {Support::phone(), Support::person(), QStringLiteral("v2.4.0")}));

    click(w, item(h, "supportCloseButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // A tap outside closes it too.
    showSupportDialog();
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::supportRowWithoutAction()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        property int taps: 0
        Column {
            SupportRow { objectName: "plain"; width: 300; icon: "person"; label: "Məsul şəxs"; value: "Ad" }
            SupportRow { objectName: "acting"; width: 300; icon: "phone_in_talk"; label: "Əlaqə"; value: "1"; action: function() { taps++ } }
        }
    })")));
    QVERIFY(w);
    auto openIconVisible = [](QQuickItem *row) {
        for (QQuickItem *i : row->findChildren<QQuickItem *>())
            if (i->property("name").toString() == QLatin1String("open_in_new"))
                return i->isVisible();
        return false;
    };
    QQuickItem *plain = item(h, "plain");
    QQuickItem *acting = item(h, "acting");
    QVERIFY(!plain->property("hasAction").toBool());
    QVERIFY(!openIconVisible(plain));
    QVERIFY(openIconVisible(acting));
    click(w, plain);
    QCOMPARE(w->property("taps").toInt(), 0);
    click(w, acting);
    QCOMPARE(w->property("taps").toInt(), 1);
    // By the keyboard: only the row with an action is a Tab stop, pressed by
    // Space and Return.
    QQuickItem *reached = nullptr;
    for (int i = 0; i < 4 && !reached; ++i) {
        Ui::key(w, Qt::Key_Tab);
        QVERIFY(!plain->isAncestorOf(w->activeFocusItem()));
        if (acting->isAncestorOf(w->activeFocusItem()))
            reached = w->activeFocusItem();
    }
    QVERIFY(reached);
    Ui::key(w, Qt::Key_Space);
    QCOMPARE(w->property("taps").toInt(), 2);
    Ui::key(w, Qt::Key_Return);
    QCOMPARE(w->property("taps").toInt(), 3);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::toastHostShowsTheQueue()
{
    ToastQueue::instance()->setTimingForTesting(150, 20);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 800; height: 600 }")));
    QQuickItem *slot = item(h, "toast");
    QQuickItem *text = item(h, "toastText");
    QVERIFY(slot && text);
    QVERIFY(!slot->isVisible());
    toast(QStringLiteral("<b>Server</b> xətası"), true);
    toast(QStringLiteral("Yadda saxlanıldı"));
    QTRY_VERIFY(slot->isVisible());
    QCOMPARE(text->property("text").toString(), QStringLiteral("<b>Server</b> xətası"));
    QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(text->parentItem()->property("color").value<QColor>().rgba(), 0xFFF87171u);
    QTRY_COMPARE_WITH_TIMEOUT(text->property("text").toString(), QStringLiteral("Yadda saxlanıldı"), 3000);
    QTRY_COMPARE(text->parentItem()->property("color").value<QColor>().rgba(), 0xFF16A34Au);
    QTRY_VERIFY_WITH_TIMEOUT(!slot->isVisible(), 3000);
    // At the foot of the window.
    ToastQueue::instance()->setTimingForTesting(ToastQueue::displayMs, ToastQueue::gapMs);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::toastCoversNoButton_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<bool>("aboveSheet"); // above the whole sheet, or only above its button
    QTest::addColumn<QString>("about"); // the field the message names
    // A form's main button at the foot of the page.
    QTest::newRow("page's button") << QStringLiteral(R"(
        Button { objectName: "main"; text: "Yarat"; width: 700; height: 48; x: 50; y: 530 })") << false << QString();
    // A low sheet: the toast rises above it.
    QTest::newRow("low sheet") << QStringLiteral(R"(
        BottomSheet { objectName: "sheet"; Column { Label { text: "Qəbz" }
            ItemDelegate { objectName: "main"; width: parent.width; text: "PDF olaraq yüklə" } } })") << true << QString();
    // A sheet of the window's height: above its button at the foot.
    QTest::newRow("tall sheet") << QStringLiteral(R"(
        BottomSheet { objectName: "sheet"; Column { Item { width: 10; height: 900 } } }
        Button { objectName: "main"; parent: Overlay.overlay; z: 100; text: "Yadda saxla"; width: 600; height: 48; x: 100; y: 520 })")
                                 << false << QString();
    // The field being typed in, near the foot.
    QTest::newRow("focused field") << QStringLiteral(R"(
        TextField { objectName: "main"; width: 300; x: 250; y: 520; Component.onCompleted: forceActiveFocus() })")
                                   << false << QString();
    // The fields a message is about, above the button that checked them (the
    // gold prices of the settings): above the fields, not only the button.
    QTest::newRow("named field") << QStringLiteral(R"(
        Row { objectName: "main"; x: 60; y: 466; spacing: 8
            Repeater { model: ["999", "750", "585", "375"]; TextField { required property string modelData
                objectName: "gold_" + modelData; width: 164; placeholderText: modelData } } }
        Button { text: "Qiymətləri yenilə"; x: 520; y: 530; width: 220; height: 48 })")
                                 << false << "gold_750";
    QTest::newRow("named group") << QStringLiteral(R"(
        Row { objectName: "main"; x: 60; y: 466; spacing: 8
            Repeater { model: ["999", "750", "585", "375"]; TextField { width: 164 } } }
        Button { text: "Qiymətləri yenilə"; x: 520; y: 530; width: 220; height: 48 })")
                                 << false << "main";
    // A form of the window's height, named by the message: its hint, the
    // label of its chooser and its fields stay in sight, though the form
    // leaves no room above it.
    QTest::newRow("the fields, labels and hints of a named form") << QStringLiteral(R"(
        Column { objectName: "form"; x: 40; y: 40; width: 720; height: 520; spacing: 8
            Item { width: 1; height: 420 }
            Row { spacing: 12
                Label { objectName: "main"; text: "Əyar üzrə qram qiymətini daxil edin" }
                Label { text: "Valyuta" } }
            Row { spacing: 8
                Repeater { model: ["999", "750", "585", "375"]; TextField { width: 164 } } } })")
                                 << false << "form";
}

// A toast lies clear of the buttons at the foot for its four seconds: the
// form's main button stays visible and can be pressed.
void WidgetsTest::toastCoversNoButton()
{
    QFETCH(QString, qml);
    QFETCH(bool, aboveSheet);
    QFETCH(QString, about);
    ToastQueue::instance()->setTimingForTesting(3000, 20);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 800; height: 600\n%1\n}").arg(qml), 800, 600));
    if (QObject *sheet = h.find(QStringLiteral("sheet"))) {
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    }
    QQuickItem *slot = item(h, "toast");
    QQuickItem *main = item(h, "main");
    QVERIFY(slot && main);
    if (main->inherits("QQuickTextInput"))
        QTRY_VERIFY(main->hasActiveFocus());
    if (about.isEmpty())
        toast(QStringLiteral("Yadda saxlanıldı"));
    else
        toastAbout(about, QStringLiteral("750 əyarının qiymətini düzgün daxil edin"));
    QTRY_VERIFY(slot->isVisible() && slot->opacity() == 1);
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    const qreal limit = aboveSheet ? h.find(QStringLiteral("sheet"))->property("y").toReal() : sceneRect(main).top();
    QTRY_VERIFY2(sceneRect(slot).bottom() <= limit, qPrintable(QStringLiteral("%1 > %2").arg(sceneRect(slot).bottom()).arg(limit)));
    QVERIFY(!sceneRect(slot).intersects(sceneRect(main)));
    QVERIFY(sceneRect(slot).top() >= 0);
    ToastQueue::instance()->resetForTesting();
    ToastQueue::instance()->setTimingForTesting(ToastQueue::displayMs, ToastQueue::gapMs);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::statusChip_data()
{
    QTest::addColumn<QString>("props");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("label") << R"(status: "active"; label: "Aktiv")"
                           << "Aktiv" << QRgb(0xFF16A34A);
    QTest::newRow("no label: the raw status") << R"(status: "overdue")"
                                              << "overdue" << QRgb(0xFFF87171);
    QTest::newRow("empty label") << R"(status: "closed"; label: "")"
                                 << "closed" << QRgb(0xFF9E9E9E);
    QTest::newRow("null label") << R"(status: "extended"; label: null)"
                                << "extended" << QRgb(0xFFFF9800);
    QTest::newRow("rich text stays text") << R"(status: "x"; label: "<i>Hərrac</i>")"
                                          << "<i>Hərrac</i>" << QRgb(0xFF607D8B);
    QTest::newRow("nothing") << ""
                             << "" << QRgb(0xFF607D8B);
    QTest::newRow("filled: white on the colour") << R"(status: "active"; label: "Aktiv"; filled: true)"
                                                 << "Aktiv" << QRgb(0xFFFFFFFF);
}

void WidgetsTest::statusChip()
{
    QFETCH(QString, props);
    QFETCH(QString, text);
    QFETCH(QRgb, colour);
    QmlHarness h;
    QObject *chip = h.create(QStringLiteral("StatusChip { ") + props + QStringLiteral(" }"));
    QVERIFY(chip);
    QObject *label = h.find(QStringLiteral("statusChipText"));
    QCOMPARE(label->property("text").toString(), text);
    QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(label->property("color").value<QColor>().rgba(), colour);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::segmentedButtonsSayWhatWasPressed()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        property var last
        property int presses: 0
        SegmentedButtons {
            objectName: "group"; width: 450
            options: [{value: "in", label: "Mədaxil"}, {value: "out", label: "Məxaric"}, {value: "off", label: "Yox", enabled: false}]
            value: "in"
            onPicked: (v) => { last = v; presses++ }
        }
    })")));
    QVERIFY(w);
    QQuickItem *out = item(h, "segment-out");
    QQuickItem *in = item(h, "segment-in");
    QVERIFY(in->property("selected").toBool());
    QVERIFY(!out->property("selected").toBool());
    QCOMPARE(out->width(), 150.0);
    click(w, out);
    QCOMPARE(w->property("last").toString(), QStringLiteral("out"));
    // Controlled: the owner sets the selection.
    QVERIFY(!out->property("selected").toBool());
    h.find(QStringLiteral("group"))->setProperty("value", QStringLiteral("out"));
    QVERIFY(out->property("selected").toBool());
    click(w, item(h, "segment-off"));
    QCOMPARE(w->property("presses").toInt(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

// Tab reaches each segment in turn and rings the one it is on; a click
// rings none.
void WidgetsTest::segmentShowsKeyboardFocus()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        Column {
            TextField { objectName: "before"; width: 200 }
            SegmentedButtons {
                width: 300
                options: [{value: "in", label: "Mədaxil"}, {value: "out", label: "Məxaric"}]
                value: "in"
            }
        }
    })")));
    QVERIFY(w);
    QQuickItem *in = item(h, "segment-in");
    QQuickItem *out = item(h, "segment-out");
    const auto ringOn = [](QQuickItem *segment) {
        QQuickItem *ring = Ui::item(segment, QStringLiteral("focusRing"));
        return ring && ring->isVisible();
    };
    QVERIFY(!ringOn(in) && !ringOn(out));
    click(w, out);
    QVERIFY(!ringOn(out));
    item(h, "before")->forceActiveFocus();
    QTRY_VERIFY(item(h, "before")->hasActiveFocus());
    QTest::keyClick(w, Qt::Key_Tab);
    QTRY_VERIFY(in->hasActiveFocus());
    QVERIFY(ringOn(in));
    QVERIFY(!ringOn(out));
    QTest::keyClick(w, Qt::Key_Tab);
    QTRY_VERIFY(out->hasActiveFocus());
    QVERIFY(ringOn(out));
    QVERIFY(!ringOn(in));
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::bottomSheetClosesByTapOutsideOrDrag()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 800; height: 600
        BottomSheet { objectName: "sheet"; Column { Label { text: "Ödəniş" } Item { width: 10; height: 200 } } }
    })")));
    QVERIFY(w);
    QObject *sheet = h.find(QStringLiteral("sheet"));
    QVERIFY(sheet);
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_VERIFY(sheet->property("opened").toBool());
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QVERIFY(sheet->property("width").toReal() <= 640);
    const qreal top = sheet->property("y").toReal();
    QVERIFY(top > 300);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(400, 50));
    QTRY_VERIFY(!sheet->property("visible").toBool());

    // A short drag springs back; a long one closes it.
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QQuickItem *handle = item(h, "sheetHandle");
    drag(w, centre(handle), centre(handle) + QPoint(0, 30));
    QTRY_COMPARE(sheet->property("dragOffset").toReal(), 0.0);
    QVERIFY(sheet->property("opened").toBool());
    drag(w, centre(handle), centre(handle) + QPoint(0, 200));
    QTRY_VERIFY(!sheet->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::bottomSheetScrollsToItsButton_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("device");
    // A form laid out in a column, as the payment sheets are.
    const QString column = QStringLiteral(R"(Column {
        Label { text: "Ödəniş" } Item { width: 10; height: 1100 }
        Button { objectName: "mainButton"; text: "Yadda saxla" } })");
    // A body that scrolls itself, as the full close and staff sheets do.
    const QString flickable = QStringLiteral(R"(Flickable {
        height: parent ? parent.height : 0
        implicitHeight: col.implicitHeight; contentHeight: col.implicitHeight
        clip: true; boundsBehavior: Flickable.StopAtBounds
        Column { id: col; Label { text: "Krediti tam bağla" } Item { width: 10; height: 1100 }
                 Button { objectName: "mainButton"; text: "Krediti bağla" } } })");
    for (const int height : {800, 600}) {
        for (const char *device : {"wheel", "touchpad"}) {
            QTest::addRow("column, %d high, %s", height, device) << column << height << QString::fromLatin1(device);
            QTest::addRow("own scroller, %d high, %s", height, device) << flickable << height << QString::fromLatin1(device);
        }
    }
}

// A sheet taller than the window scrolls with the wheel and the touchpad in
// the program's window (its toasts laid over everything), until its last
// button is in sight.
void WidgetsTest::bottomSheetScrollsToItsButton()
{
    QFETCH(QString, body);
    QFETCH(int, height);
    QFETCH(QString, device);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(
        QStringLiteral("AppWindow { width: 1280; height: %1\n BottomSheet { objectName: \"sheet\"\n %2 } }")
            .arg(height)
            .arg(body),
        1280, height));
    QVERIFY(w);
    QObject *sheet = h.find(QStringLiteral("sheet"));
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QVERIFY(sheet->property("y").toReal() + sheet->property("height").toReal() <= height + 0.5);
    QQuickItem *button = item(h, "mainButton");
    QVERIFY(button);
    const auto bottom = [button] { return button->mapToScene(QPointF(0, button->height())).y(); };
    QVERIFY(bottom() > height); // below the edge at first
    const QPointF over(640, height - 120);
    for (int i = 0; i < 80 && bottom() > height; ++i) {
        const qreal before = bottom();
        if (device == QLatin1String("wheel"))
            Ui::wheel(w, over, -1);
        else
            Ui::swipe(w, over, -10, 12); // a touchpad reports many small moves
        // Until the sheet's content has moved (a wheel's scroll is animated).
        (void)QTest::qWaitFor([&] { return bottom() < before; }, 2000);
    }
    QTRY_VERIFY2(bottom() <= height, qPrintable(QString::number(bottom())));
    QVERIFY(button->mapToScene(QPointF(0, 0)).y() >= sheet->property("y").toReal());
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::datePickerPicksAllowedDays()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 800; height: 700
        property string got
        DatePickerDialog { objectName: "picker"; firstDate: "2024-03-04"; lastDate: "2024-04-10"; onPicked: (d) => got = d }
    })")));
    QVERIFY(w);
    QObject *picker = h.find(QStringLiteral("picker"));
    // A closed picker holds no month: a frame's pages keep many of them.
    QVERIFY(!item(h, "calendarMonthTitle"));
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, QStringLiteral("2024-03-05")));
    QTRY_VERIFY(picker->property("opened").toBool());
    QCOMPARE(item(h, "calendarMonthTitle")->property("text").toString(), QStringLiteral("Mart 2024"));
    QCOMPARE(item(h, "datePickerHeadline")->property("text").toString(), QStringLiteral("5 mart 2024"));
    click(w, item(h, "day-2024-03-01")); // before the first allowed date
    QCOMPARE(item(h, "datePickerHeadline")->property("text").toString(), QStringLiteral("5 mart 2024"));
    click(w, item(h, "day-2024-03-07"));
    QCOMPARE(item(h, "datePickerHeadline")->property("text").toString(), QStringLiteral("7 mart 2024"));
    QVERIFY(!item(h, "calendarPrevious")->isEnabled());
    click(w, item(h, "calendarNext"));
    QCOMPARE(item(h, "calendarMonthTitle")->property("text").toString(), QStringLiteral("Aprel 2024"));
    QVERIFY(!item(h, "calendarNext")->isEnabled());
    click(w, item(h, "datePickerConfirm"));
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(w->property("got").toString(), QStringLiteral("2024-03-07"));
    QTRY_VERIFY(!item(h, "calendarMonthTitle"));

    // Cancel gives nothing.
    w->setProperty("got", QString());
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, QStringLiteral("2024-03-05")));
    QTRY_VERIFY(picker->property("opened").toBool());
    click(w, item(h, "datePickerCancel"));
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(w->property("got").toString(), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::dateRangePicker()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 800; height: 700
        property string got
        DateRangePickerDialog { objectName: "range"; firstDate: "2024-01-01"; lastDate: "2024-12-31"
                                onPicked: (a, b) => got = a + "/" + b }
    })")));
    QVERIFY(w);
    QObject *range = h.find(QStringLiteral("range"));
    QMetaObject::invokeMethod(
        range, "openAt", Q_ARG(QVariant, QStringLiteral("2024-03-05")), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(range->property("opened").toBool());
    QVERIFY(!item(h, "dateRangeConfirm")->isEnabled());
    click(w, item(h, "day-2024-03-12"));
    QCOMPARE(item(h, "dateRangeHeadline")->property("text").toString(), QStringLiteral("05.03.2024 – 12.03.2024"));
    // The year list and back.
    QVERIFY(!item(h, "calendarYears"));
    click(w, item(h, "calendarYearToggle"));
    QTRY_VERIFY(item(h, "calendarYears") && item(h, "calendarYears")->isVisible());
    QTRY_VERIFY(item(h, "year-2024") && item(h, "year-2024")->isVisible());
    click(w, item(h, "calendarYearToggle"));
    QTRY_VERIFY(!item(h, "calendarYears"));
    click(w, item(h, "dateRangeConfirm"));
    QTRY_VERIFY(!range->property("visible").toBool());
    QCOMPARE(w->property("got").toString(), QStringLiteral("2024-03-05/2024-03-12"));
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::datePickerFollowsTheKeys_data()
{
    // The picker, the date it opens on, the keys and the day each leads to
    // ("key=date"), and what its OK gives.
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("got");
    QTest::newRow("arrows") << false << "2024-03-05"
                            << QStringList {"Right=2024-03-06", "Down=2024-03-13", "Left=2024-03-12", "Up=2024-03-05",
                                   "Left=2024-03-04", "Left=2024-03-03"}
                            << "2024-03-03";
    QTest::newRow("out of the month") << false << "2024-03-31"
                                      << QStringList {"Right=2024-04-01", "Up=2024-03-25", "Down=2024-04-01"}
                                      << "2024-04-01";
    QTest::newRow("months") << false << "2024-01-31"
                            << QStringList {"PageDown=2024-02-29", "PageDown=2024-03-29", "PageUp=2024-02-29"}
                            << "2024-02-29";
    QTest::newRow("allowed dates") << false << "2024-01-03"
                                   << QStringList {"Up=2024-01-01", "Left=2024-01-01", "PageUp=2024-01-01",
                                          "PageDown=2024-02-01", "End=2024-02-01"}
                                   << "2024-02-01";
    // A range (opened on its first day): the keys move and choose nothing,
    // Space and Return pick a day as a click does.
    QTest::newRow("range") << true << "2024-03-05"
                           << QStringList {"Space=2024-03-05", "Down=2024-03-12", "Space=2024-03-12",
                                  "Right=2024-03-13", "Right=2024-03-14", "Return=2024-03-14"}
                           << "2024-03-12/2024-03-14";
}

// The date picker by the keys alone: its days are one Tab stop, the day
// chosen; the arrows move a day or a week, Page Up and Page Down a month,
// never past the allowed dates; one Tab leaves the days; a day is read as
// the program writes dates.
void WidgetsTest::datePickerFollowsTheKeys()
{
    QFETCH(bool, range);
    QFETCH(QString, start);
    QFETCH(QStringList, moves);
    QFETCH(QString, got);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 800; height: 700
        property string got
        DatePickerDialog { objectName: "picker"; firstDate: "2024-01-01"; lastDate: "2024-12-31"
                           today: "2024-03-10"; onPicked: (d) => got = d }
        DateRangePickerDialog { objectName: "range"; firstDate: "2024-01-01"; lastDate: "2024-12-31"
                                today: "2024-03-10"; onPicked: (a, b) => got = a + "/" + b }
    })")));
    QVERIFY(w);
    QObject *picker = h.find(QLatin1String(range ? "range" : "picker"));
    if (range)
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, start), Q_ARG(QVariant, QString()));
    else
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, start));
    QTRY_VERIFY(picker->property("opened").toBool());
    const auto onDay = [w]() -> QString {
        QQuickItem *f = w->activeFocusItem();
        return f && f->objectName().startsWith(QLatin1String("day-")) && f->property("visualFocus").toBool()
            ? f->objectName().mid(4)
            : QString();
    };
    // Tab comes round the picker passing one day, the one it opens on.
    QStringList days;
    for (int i = 0; i < 40 && days.size() < 2; ++i) {
        Ui::key(w, Qt::Key_Tab);
        if (!onDay().isEmpty())
            days << onDay();
        if (days.size() == 1 && days.first() == onDay())
            break;
    }
    QCOMPARE(days, QStringList {start});
    // The blanks around the month are no days to a screen reader.
    QList<QQuickItem *> cells;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
        cells << at;
        for (QQuickItem *child : at->childItems())
            collect(child);
    };
    collect(item(h, "calendarDays"));
    int blanks = 0;
    for (QQuickItem *cell : cells) {
        if (!cell->inherits("QQuickAbstractButton") || !cell->objectName().isEmpty())
            continue;
        ++blanks;
        QObject *attached = nullptr;
        for (QObject *child : cell->children())
            if (child->inherits("QQuickAccessibleAttached"))
                attached = child;
        QVERIFY(attached && attached->property("ignored").toBool());
    }
    QVERIFY(blanks > 0);
    // Read as the program writes dates.
    QAccessible::setActive(true);
    QCOMPARE(QAccessible::queryAccessibleInterface(w->activeFocusItem())->text(QAccessible::Name),
        DatePickerState::longDate(start));
    QAccessible::setActive(false);
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    for (const QString &move : moves) {
        const QString name = move.section(u'=', 0, 0);
        const QString to = move.section(u'=', 1);
        Ui::key(w, Qt::Key(keys.keyToValue(("Key_" + name.toLatin1()).constData())));
        QTRY_COMPARE(onDay(), to);
        QVERIFY(picker->property("opened").toBool());
    }
    // One Tab and the days are left.
    Ui::key(w, Qt::Key_Tab);
    QTRY_VERIFY(onDay().isEmpty());
    QQuickItem *confirm = item(h, range ? "dateRangeConfirm" : "datePickerConfirm");
    for (int i = 0; i < 6 && w->activeFocusItem() != confirm; ++i)
        Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), confirm);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(w->property("got").toString(), got);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::pullToRefresh()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 400; height: 600
        property int refreshes: 0
        ListView { id: list; objectName: "list"; anchors.fill: parent; model: 40
                   delegate: Label { required property int index; width: 400; height: 40; text: "Sıra " + index } }
        PullToRefresh { objectName: "ptr"; flickable: list; anchors.fill: list; onRefresh: refreshes++ }
    })")));
    QVERIFY(w);
    // A short pull does nothing; a long one asks once.
    QQuickItem *list = item(h, "list");
    const auto atRest = [list] { return !list->property("moving").toBool(); };
    drag(w, QPoint(200, 100), QPoint(200, 140));
    // A refresh is asked as the pull is let go: by the time the list is back
    // at rest it would have been.
    QTRY_VERIFY(atRest());
    Waits::drained();
    QCOMPARE(w->property("refreshes").toInt(), 0);
    drag(w, QPoint(200, 100), QPoint(200, 400), 20);
    QTRY_COMPARE(w->property("refreshes").toInt(), 1);
    // Scrolling up the list is no pull.
    drag(w, QPoint(200, 400), QPoint(200, 100), 20);
    QTRY_VERIFY(atRest());
    Waits::drained();
    QCOMPARE(w->property("refreshes").toInt(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::pullToRefreshByWheel_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("amount"); // notches, or pixels a step over ten steps
    QTest::addColumn<int>("startY"); // where the list stands first
    QTest::addColumn<int>("refreshes");
    QTest::newRow("wheel, one notch") << "wheel" << 1 << 0 << 1;
    QTest::newRow("wheel, a quick turn of three") << "wheel" << 3 << 0 << 1;
    QTest::newRow("wheel, turned on") << "wheel" << 12 << 0 << 1;
    QTest::newRow("wheel, downwards") << "wheel" << -6 << 0 << 0;
    QTest::newRow("wheel, list not at its top") << "wheel" << 6 << 400 << 0;
    QTest::newRow("touchpad, a short slide") << "touchpad" << 5 << 0 << 0;
    QTest::newRow("touchpad, as far as a drag") << "touchpad" << 8 << 0 << 1;
    QTest::newRow("touchpad, list not at its top") << "touchpad" << 8 << 400 << 0;
}

// A desktop user pulls with the wheel or the touchpad: one notch upwards at
// the list's top, or a slide about as far as a drag, asks once and shows the
// same indicator.
void WidgetsTest::pullToRefreshByWheel()
{
    QFETCH(QString, device);
    QFETCH(int, amount);
    QFETCH(int, startY);
    QFETCH(int, refreshes);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 400; height: 600
        property int refreshes: 0
        property real mostPull: 0
        ListView { id: list; objectName: "list"; anchors.fill: parent; model: 40
                   delegate: Label { required property int index; width: 400; height: 40; text: "Sıra " + index } }
        PullToRefresh { id: ptr; flickable: list; anchors.fill: list; onRefresh: refreshes++
                        onPullChanged: if (pull > mostPull) mostPull = pull }
    })")));
    QVERIFY(w);
    QQuickItem *list = item(h, "list");
    list->setProperty("contentY", startY);
    QTRY_COMPARE(list->property("contentY").toInt(), startY);
    const QPointF at(200, 300);
    if (device == QLatin1String("wheel"))
        Ui::wheel(w, at, amount);
    else
        Ui::swipe(w, at, amount, 10);
    // The indicator followed the pull, and went once the wheel rested; a
    // refresh is asked by the wheel's events themselves, all of them handled
    // by now.
    if (amount > 0 && startY == 0)
        QVERIFY(w->property("mostPull").toReal() > 0);
    QTRY_COMPARE(item(h, "refreshIndicator")->isVisible(), false);
    QTRY_VERIFY(!list->property("moving").toBool());
    Waits::drained();
    QCOMPARE(w->property("refreshes").toInt(), refreshes);
    VERIFY_NO_QML_WARNINGS(h);
}

// At the pace a person turns a wheel: a notch, a rest, another notch asks
// twice; the quick notches of one turn ask once.
void WidgetsTest::pullToRefreshNotchByNotch()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        width: 400; height: 600
        property int refreshes: 0
        ListView { id: list; objectName: "list"; anchors.fill: parent; model: 40
                   delegate: Label { required property int index; width: 400; height: 40; text: "Sıra " + index } }
        PullToRefresh { flickable: list; anchors.fill: list; onRefresh: refreshes++ }
    })")));
    QVERIFY(w);
    const QPointF at(200, 300);
    Ui::wheel(w, at, 1);
    // A person's rest between notches: longer than the wheel's rest
    // (WheelPull::restMs), a time of the program's own, not a state to wait on.
    const auto rest = [] { QTest::qWait(WheelPull::restMs + 400); };
    QTRY_COMPARE(w->property("refreshes").toInt(), 1);
    rest();
    Ui::wheel(w, at, 1);
    QTRY_COMPARE(w->property("refreshes").toInt(), 2);
    rest();
    Ui::wheel(w, at, 4);
    QTRY_COMPARE(w->property("refreshes").toInt(), 3);
    // The quick notches of one turn asked once: their events all handled.
    Waits::drained();
    QCOMPARE(w->property("refreshes").toInt(), 3);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::calendarDays()
{
    DatePickerState s;
    s.setToday(QStringLiteral("2024-03-12"));
    s.begin(QStringLiteral("2024-03-05"));
    QCOMPARE(s.year(), 2024);
    QCOMPARE(s.month(), 3);
    QCOMPARE(s.monthTitle(), QStringLiteral("Mart 2024"));
    const QList<CalendarDay> days = s.days();
    // 1 March 2024 is a Friday: four blanks, then 31 days, five weeks.
    QCOMPARE(days.size(), 35);
    QCOMPARE(days[3], CalendarDay {}); // a blank is nothing but a blank
    QCOMPARE(days[4].date, QStringLiteral("2024-03-01"));
    const CalendarDay fifth = days[8];
    QCOMPARE(fifth.date, QStringLiteral("2024-03-05"));
    QCOMPARE(fifth.day, 5);
    QVERIFY(fifth.inMonth && fifth.enabled);
    QVERIFY(fifth.selected);
    QVERIFY(!fifth.inRange && !fifth.rangeStart && !fifth.rangeEnd); // no range in the single picker
    QCOMPARE(fifth.name, QStringLiteral("5 mart 2024"));
    // One day is the Tab stop: the choice.
    QCOMPARE(std::count_if(days.begin(), days.end(), [](const CalendarDay &d) { return d.focusStop; }), 1);
    QVERIFY(fifth.focusStop);
    QVERIFY(days[15].today);
    QVERIFY(s.complete());
    // February 2021 starts on a Monday and fills four weeks.
    s.begin(QStringLiteral("2021-02-10"));
    QCOMPARE(s.days().size(), 28);
    s.showYear(2020);
    QCOMPARE(s.monthTitle(), QStringLiteral("Fevral 2020"));
    QCOMPARE(s.days().size(), 35);
}

void WidgetsTest::calendarBounds()
{
    DatePickerState s;
    s.setFirstDate(QStringLiteral("2024-03-10"));
    s.setLastDate(QStringLiteral("2024-05-20"));
    s.setToday(QStringLiteral("2025-01-01"));
    // No date: today, brought inside the allowed dates.
    s.begin();
    QCOMPARE(s.month(), 5);
    QVERIFY(!s.complete());
    QVERIFY(!s.canShowNext());
    s.showNext();
    QCOMPARE(s.month(), 5);
    s.showPrevious();
    s.showPrevious();
    QCOMPARE(s.month(), 3);
    QVERIFY(!s.canShowPrevious());
    const QList<CalendarDay> days = s.days(); // March: 1 March 2024 is a Friday
    QVERIFY(!days[4 + 8].enabled);            // 9 March
    QVERIFY(days[4 + 9].enabled);             // 10 March
    s.pick(QStringLiteral("2024-03-09"));
    QVERIFY(!s.complete());
    s.pick(QStringLiteral("2024-03-10"));
    QCOMPARE(s.selectedDate(), QStringLiteral("2024-03-10"));
    // A start outside the allowed dates is not chosen.
    s.begin(QStringLiteral("2023-12-01"));
    QCOMPARE(s.selectedDate(), QString());
    QVERIFY(!s.allowed(QStringLiteral("2024-05-21")));
    QVERIFY(s.allowed(QStringLiteral("2024-05-20")));
    QVERIFY(!s.allowed(QStringLiteral("not a date")));
    QCOMPARE(s.years(), (QList<CalendarYear> {CalendarYear {2024, true}}));
}

// A column of rows handed over as a state's list of its own row type: each
// row's fields are read, for its kind before it is made (the days with a
// name are the tall ones here) and by its delegate once made.
void WidgetsTest::rowColumnTakesAStatesRows()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(Flickable {
        id: page
        width: 400; height: 300
        contentHeight: column.implicitHeight
        DatePickerState { id: dates; today: "2024-03-12" }
        Component.onCompleted: dates.begin("2024-03-05")
        RowColumn {
            id: column
            objectName: "column"
            width: page.width
            flickable: page
            rows: dates.days
            tallWhen: ["name"]
            delegate: Item {
                required property var modelData
                required property real rowY
                objectName: modelData.inMonth ? "row-" + modelData.date : ""
                y: rowY
                width: column.width
                height: 10
            }
        }
    })"), 400, 300));
    QQuickItem *column = Ui::item(h.window(), QStringLiteral("column"));
    QVERIFY(column);
    // March 2024: four blanks, then 31 days; none measured yet.
    QTRY_COMPARE(column->property("count").toInt(), 35);
    QCOMPARE(column->implicitHeight(), 4 * 48 + 31 * 64.0);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("row-2024-03-01")));
    QCOMPARE(Ui::item(h.window(), QStringLiteral("row-2024-03-01"))->y(), 4 * 48.0);
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::rangeChoice()
{
    DatePickerState s;
    s.setRange(true);
    s.setToday(QStringLiteral("2024-03-01"));
    s.begin();
    QCOMPARE(s.headline(), QStringLiteral("Başlama tarixi – Bitmə tarixi"));
    s.pick(QStringLiteral("2024-03-10"));
    QCOMPARE(s.rangeStart(), QStringLiteral("2024-03-10"));
    QVERIFY(!s.complete());
    s.pick(QStringLiteral("2024-03-05")); // before the start: a new start
    QCOMPARE(s.rangeStart(), QStringLiteral("2024-03-05"));
    QCOMPARE(s.rangeEnd(), QString());
    s.pick(QStringLiteral("2024-03-12"));
    QCOMPARE(s.rangeEnd(), QStringLiteral("2024-03-12"));
    QVERIFY(s.complete());
    QCOMPARE(s.headline(), QStringLiteral("05.03.2024 – 12.03.2024"));
    int inRange = 0;
    for (const CalendarDay &d : s.days())
        inRange += d.inRange;
    QCOMPARE(inRange, 8);
    s.pick(QStringLiteral("2024-03-20")); // after a finished range: a new start
    QCOMPARE(s.rangeStart(), QStringLiteral("2024-03-20"));
    QCOMPARE(s.rangeEnd(), QString());
    s.pick(QStringLiteral("2024-03-20")); // one day is a range too
    QVERIFY(s.complete());
    // An end before the start is not taken when starting.
    s.begin(QStringLiteral("2024-03-10"), QStringLiteral("2024-03-01"));
    QCOMPARE(s.rangeStart(), QStringLiteral("2024-03-10"));
    QCOMPARE(s.rangeEnd(), QString());
}

void WidgetsTest::azerbaijaniNames()
{
    const QStringList months {"Yanvar", "Fevral", "Mart", "Aprel", "May", "İyun", "İyul", "Avqust", "Sentyabr",
        "Oktyabr", "Noyabr", "Dekabr"};
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(AzDates::monthTitle(m), months[m - 1]);
    QCOMPARE(AzDates::monthName(6), QStringLiteral("iyun"));
    QCOMPARE(AzDates::weekdayShortNames(), (QStringList {"B.e.", "Ç.a.", "Ç.", "C.a.", "C.", "Ş.", "B."}));
    QCOMPARE(AzDates::weekdayName(2), QStringLiteral("Çərşənbə axşamı"));
    QCOMPARE(DatePickerState::longDate(QStringLiteral("2024-08-31")), QStringLiteral("31 avqust 2024"));
    QCOMPARE(DatePickerState::shortDate(QStringLiteral("2024-03-05")), QStringLiteral("05.03.2024"));
    QCOMPARE(DatePickerState::shortDate(QStringLiteral("")), QString());
}

void WidgetsTest::sidePanelShowsThatItScrolls_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("all fit") << 3 << false;
    QTest::newRow("more than fit") << 16 << true;
}

// Entries that do not fit show an arrow at the edge beyond which more lie,
// so that the last ones are found; they scroll without a scroll bar.
void WidgetsTest::sidePanelShowsThatItScrolls()
{
    QFETCH(int, entries);
    QFETCH(bool, scrolls);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(Item {
        property int picks: 0
        property int logouts: 0
        ListModel { id: entries }
        AppShell {
            objectName: "shell"; anchors.fill: parent; items: entries; title: "Panel"
            onSelect: picks++
            onLogout: logouts++
        }
        Component.onCompleted: {
            for (let i = 0; i < %1; ++i)
                entries.append({ label: "Bölmə " + i, icon: "home", selectedIcon: "home" })
        }
    })")
                         .arg(entries),
        1000, 700));
    QQuickItem *list = item(h, "navList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), entries);
    QTRY_COMPARE(item(h, "navMoreBelow")->isVisible(), scrolls);
    QVERIFY(!item(h, "navMoreAbove")->isVisible());
    const auto hasScrollBar = [list] {
        for (QObject *child : list->findChildren<QObject *>())
            if (child->inherits("QQuickScrollBar") || child->inherits("QQuickScrollIndicator"))
                return true;
        return false;
    };
    QVERIFY(!hasScrollBar());
    if (scrolls) {
        // The arrow lies over no entry, and pressing it scrolls the entries
        // rather than choosing one.
        QQuickItem *more = item(h, "navMoreBelow");
        const QRectF arrow = more->mapRectToScene(QRectF(0, 0, more->width(), more->height()));
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        auto *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *entry : content->childItems()) {
            const QRectF r = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
            // What can be seen of it: the list cuts it at its edges.
            if (entry->isVisible() && r.intersects(shown))
                QVERIFY2(!(r & shown).intersects(arrow), qPrintable(entry->objectName()));
        }
        // Beside an arrow an entry shows whole or not at all, at rest at
        // either end and after a press.
        const auto wholeOrNone = [list, content] {
            const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            for (QQuickItem *entry : content->childItems()) {
                const QRectF r = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
                if (entry->isVisible() && r.intersects(shown) && (r & shown).height() < r.height() - 0.5)
                    return false;
            }
            return true;
        };
        QVERIFY(wholeOrNone());
        QVERIFY(Waits::polished(more)); // the arrow laid out where it is drawn
        click(h.window(), more);
        QTRY_VERIFY(list->property("contentY").toReal() > list->property("originY").toReal() + 40);
        QTRY_VERIFY(wholeOrNone());
        QCOMPARE(item(h, "shell")->parentItem()->property("picks").toInt(), 0);
        // Pressed again and again where it shows, each press on the heels of
        // the last, the arrow takes the entries to the end and goes; the
        // presses that follow in its place reach nothing, neither an entry
        // nor the buttons under the list, and the entries keep their place.
        const auto contentY = [list] { return list->property("contentY").toReal(); };
        const QRectF listRect = shown;
        for (const char *name : {"navMoreBelow", "navMoreAbove"}) {
            QQuickItem *arrow = item(h, name);
            const QPoint at = centre(arrow);
            for (int press = 0; press < 12 && arrow->isVisible(); ++press) {
                const qreal before = contentY();
                QTest::mouseClick(h.window(), Qt::LeftButton, {}, at);
                QTRY_VERIFY(contentY() != before || !arrow->isVisible());
            }
            QTRY_VERIFY(!arrow->isVisible());
            QTRY_VERIFY(wholeOrNone());
            const qreal end = contentY();
            for (int press = 0; press < 3; ++press)
                QTest::mouseClick(h.window(), Qt::LeftButton, {}, at);
            QCOMPARE(contentY(), end);
            QCOMPARE(list->mapRectToScene(QRectF(0, 0, list->width(), list->height())), listRect);
            QCOMPARE(item(h, "shell")->parentItem()->property("picks").toInt(), 0);
            QCOMPARE(item(h, "shell")->parentItem()->property("logouts").toInt(), 0);
        }
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(!item(h, "navMoreBelow")->isVisible());
        QVERIFY(item(h, "navMoreAbove")->isVisible());
        QVERIFY(!hasScrollBar());
    }
    VERIFY_NO_QML_WARNINGS(h);
}

namespace {
const QString shellOf17 = QStringLiteral(R"(Item {
    ListModel { id: entries }
    AppShell { objectName: "shell"; anchors.fill: parent; items: entries; title: "Panel" }
    Component.onCompleted: {
        for (let i = 0; i < 17; ++i)
            entries.append({ label: "Bölmə " + i, icon: "home", selectedIcon: "home" })
    }
})");

// The part of the entry that the list shows, or an empty rectangle.
QRectF shownPart(QQuickItem *list, QQuickItem *entry)
{
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    return entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height())) & shown;
}
} // namespace

void WidgetsTest::shellBringsTheChosenEntryIntoView_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("side panel") << true;
    QTest::newRow("bottom bar") << false;
}

// Choosing an entry that lies out of sight (a shortcut, a link of the
// dashboard) scrolls the side panel or the bottom bar until all of it shows.
void WidgetsTest::shellBringsTheChosenEntryIntoView()
{
    QFETCH(bool, wide);
    QmlHarness h;
    QVERIFY(h.create(shellOf17, wide ? 1000 : 600, 700));
    QQuickItem *shell = item(h, "shell");
    QQuickItem *list = item(h, wide ? "navList" : "destinations");
    QVERIFY(shell && list);
    QTRY_COMPARE(list->property("count").toInt(), 17);
    const QString prefix = wide ? QStringLiteral("nav_") : QStringLiteral("dest_");
    for (const int chosen : {16, 8, 0, 12}) {
        shell->setProperty("selectedIndex", chosen);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = Ui::item(h.window(), prefix + QStringLiteral("Bölmə ") + QString::number(chosen))));
        QTRY_COMPARE(shownPart(list, entry).size(), QSizeF(entry->width(), entry->height()));
    }
    VERIFY_NO_QML_WARNINGS(h);
}

// The narrow layout's bottom bar, with more destinations than fit: the wheel
// (up and down, or sideways) and a touchpad move it, and an arrow shows at
// each side beyond which more lie.
void WidgetsTest::bottomBarScrollsWithTheWheel()
{
    QmlHarness h;
    QVERIFY(h.create(shellOf17, 600, 700));
    QQuickItem *list = item(h, "destinations");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 17);
    QQuickItem *before = item(h, "destMoreBefore");
    QQuickItem *after = item(h, "destMoreAfter");
    QVERIFY(before && after);
    QTRY_VERIFY(after->isVisible());
    QVERIFY(!before->isVisible());
    // The arrows lie beside the destinations, over none of them.
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY(!shown.intersects(after->mapRectToScene(QRectF(0, 0, after->width(), after->height()))));
    const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    const auto x = [list] { return list->property("contentX").toReal(); };
    const qreal start = x();

    Ui::wheel(h.window(), over, -2); // downwards: on towards the last destinations
    QTRY_VERIFY(x() > start + 100);
    QVERIFY(before->isVisible());
    const qreal moved = x();
    Ui::wheel(h.window(), over, 1); // upwards: back
    QTRY_VERIFY(x() < moved);
    Ui::swipe(h.window(), over, -30, 20); // a touchpad's slide
    QTRY_VERIFY(x() > moved);
    Ui::wheel(h.window(), over, -40); // to the end, and no further
    QTRY_VERIFY(!after->isVisible());
    QVERIFY(before->isVisible());
    QCOMPARE(x(), list->property("originX").toReal() + list->property("contentWidth").toReal() - list->width());
    // The arrow pages back.
    click(h.window(), before);
    QTRY_VERIFY(after->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

void WidgetsTest::shellEntriesShowWholeWhileTabbing_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("side panel") << true;
    QTest::newRow("bottom bar") << false;
}

// Tab and Shift+Tab through entries that do not all fit: the list brings
// each whole into view, and shows no part of another beside its arrows;
// every label of the bottom bar shows whole, the longest included.
void WidgetsTest::shellEntriesShowWholeWhileTabbing()
{
    QFETCH(bool, wide);
    const QStringList labels {"Panel", "Müqavilələr", "Müştərilər", "Kassa", "Depozit", "Şəxsi hesab",
        "Xatırlatmalar", "Kalkulyator", "Hesabatlar", "Xərclər", "Maliyyə", "Zərgərlər", "Filiallar",
        "İşçilər", "Səlahiyyətlər", "Nəzarət", "Tənzimləmələr"};
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(AppWindow {
        ListModel { id: entries }
        AppShell { objectName: "shell"; anchors.fill: parent; items: entries; title: "Panel" }
        Component.onCompleted: {
            for (const label of [%1])
                entries.append({ label: label, icon: "home", selectedIcon: "home" })
        }
    })").arg(QLatin1Char('"') + labels.join(QStringLiteral("\", \"")) + QLatin1Char('"')),
        wide ? 1000 : 700, wide ? 520 : 600));
    QQuickItem *list = item(h, wide ? "navList" : "destinations");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), int(labels.size()));
    auto *content = list->property("contentItem").value<QQuickItem *>();
    const QString prefix = wide ? QStringLiteral("nav_") : QStringLiteral("dest_");
    const auto faults = [&]() -> QString {
        for (QQuickItem *entry : content->childItems()) {
            if (!entry->isVisible() || !entry->objectName().startsWith(prefix))
                continue;
            const QRectF seen = shownPart(list, entry);
            const qreal whole = wide ? entry->height() : entry->width();
            const qreal part = wide ? seen.height() : seen.width();
            if (!seen.isEmpty() && part < whole - 0.5)
                return QStringLiteral("%1: %2 of %3 shown").arg(entry->objectName()).arg(part).arg(whole);
            for (QQuickItem *label : entry->findChildren<QQuickItem *>())
                if (label->inherits("QQuickText") && label->property("truncated").toBool())
                    return QStringLiteral("%1: its label cut").arg(entry->objectName());
        }
        return {};
    };
    QTRY_COMPARE(faults(), QString());
    QSet<QString> reached;
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (int press = 0; press < int(labels.size()) + 12; ++press) {
            Ui::key(h.window(), Qt::Key_Tab, mods);
            QQuickItem *focused = h.window()->activeFocusItem();
            if (!focused || !focused->objectName().startsWith(prefix))
                continue;
            reached << focused->objectName();
            QTRY_COMPARE(shownPart(list, focused).size(), QSizeF(focused->width(), focused->height()));
            QTRY_COMPARE(faults(), QString());
        }
    }
    QCOMPARE(reached.size(), labels.size());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
