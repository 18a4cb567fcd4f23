// The keyboard in the shared controls: the focused field is kept in sight of
// every view that scrolls around it (forms, sheets, lists), Enter presses the
// focused button or the main button of a dialog or a sheet, Tab leaves a text
// of several lines and goes through the rows of a long list in their order,
// and a closed popup gives the focus back to its opener.
#include <QQuickItem>
#include <QtTest>

#include "dialog_keys.h"
#include "focus_in_view.h"
#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

namespace {

QQuickItem *item(QmlHarness &h, const char *name)
{
    return qobject_cast<QQuickItem *>(h.find(QString::fromLatin1(name)));
}

QRectF sceneRect(const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }

// Why the item is not seen whole: a view around it (or the window) that cuts
// it; empty when it is seen.
QString hidden(const QQuickItem *focus)
{
    if (!focus)
        return QStringLiteral("nothing has the focus");
    const QRectF r = sceneRect(focus);
    const auto name = [focus] {
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(focus->metaObject()->className()),
                                               focus->parentItem() ? focus->parentItem()->objectName() : QString());
    };
    const QRectF window(QPointF(0, 0), QSizeF(focus->window()->size()));
    if (!window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
        return name() + QStringLiteral(" lies outside the window");
    for (const QQuickItem *v = focus->parentItem(); v; v = v->parentItem())
        if (v->inherits("QQuickFlickable") && !sceneRect(v).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
            return name() + QStringLiteral(" is cut by ") + v->objectName();
    return QString();
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shift_data();
    void shift();
    void clamp();
    void tabKeepsTheFieldInSight_data();
    void tabKeepsTheFieldInSight();
    void enterPressesTheMainButton_data();
    void enterPressesTheMainButton();
    void enterInASheet();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void tabLeavesTextOfSeveralLines_data();
    void tabLeavesTextOfSeveralLines();
    void tabGoesThroughTheRows_data();
    void tabGoesThroughTheRows();
    void focusComesBackToTheOpener_data();
    void focusComesBackToTheOpener();
    void focusGoesOnWhenTheOpenerIsReplaced_data();
    void focusGoesOnWhenTheOpenerIsReplaced();
};

void KeyboardTest::shift_data()
{
    QTest::addColumn<qreal>("viewStart");
    QTest::addColumn<qreal>("itemStart");
    QTest::addColumn<qreal>("itemEnd");
    QTest::addColumn<qreal>("expected");
    // A view 100 long, room 16.
    QTest::newRow("inside") << 0.0 << 10.0 << 50.0 << 0.0;
    QTest::newRow("touching both edges") << 0.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("below") << 0.0 << 120.0 << 160.0 << 76.0;
    QTest::newRow("partly below") << 0.0 << 90.0 << 130.0 << 46.0;
    QTest::newRow("above") << 200.0 << 150.0 << 180.0 << -66.0;
    QTest::newRow("partly above") << 200.0 << 190.0 << 230.0 << -26.0;
    QTest::newRow("room cut to what is left") << 0.0 << 20.0 << 110.0 << 15.0;
    QTest::newRow("longer than the view, seen in part") << 0.0 << -50.0 << 150.0 << 0.0;
    QTest::newRow("longer than the view, below") << 0.0 << 120.0 << 300.0 << 120.0;
    QTest::newRow("longer than the view, above") << 0.0 << -300.0 << -10.0 << -110.0;
}

void KeyboardTest::shift()
{
    QFETCH(qreal, viewStart);
    QFETCH(qreal, itemStart);
    QFETCH(qreal, itemEnd);
    QFETCH(qreal, expected);
    QCOMPARE(FocusInView::shift(viewStart, 100, itemStart, itemEnd, 16), expected);
}

void KeyboardTest::clamp()
{
    QCOMPARE(FocusInView::clamp(50, 0, 40), 40.0);
    QCOMPARE(FocusInView::clamp(-5, 0, 40), 0.0);
    QCOMPARE(FocusInView::clamp(25, 0, 40), 25.0);
    QCOMPARE(FocusInView::clamp(10, 0, -20), 0.0); // content shorter than the view
}

void KeyboardTest::tabKeepsTheFieldInSight_data()
{
    QTest::addColumn<QString>("qml");
    const QString fields = QStringLiteral(R"(
        Repeater { model: 14; TextField { required property int index; objectName: "field" + index
                                          width: 300; placeholderText: "Sahə " + index } }
        Row { spacing: 8
              ListView { objectName: "chips"; width: 300; height: 56; orientation: ListView.Horizontal; clip: true
                         model: 12; delegate: Button { required property int index; text: "Seçim " + index } } }
        Button { objectName: "last"; text: "Yadda saxla" })");
    QTest::newRow("page") << QStringLiteral(R"(Flickable { objectName: "page"; anchors.fill: parent; clip: true
        contentHeight: column.implicitHeight
        Column { id: column; spacing: 40; %1 } })")
                                 .arg(fields);
    QTest::newRow("scroll view") << QStringLiteral(R"(ScrollView { objectName: "page"; anchors.fill: parent
        Column { spacing: 40; %1 } })")
                                        .arg(fields);
    QTest::newRow("sheet") << QStringLiteral(R"(BottomSheet { objectName: "sheet"
        Column { spacing: 40; %1 } })")
                                  .arg(fields);
    QTest::newRow("sheet with a scroller of its own") << QStringLiteral(R"(BottomSheet { objectName: "sheet"
        Flickable { objectName: "sheetScroller"; height: parent ? parent.height : 0; clip: true
                    implicitHeight: column.implicitHeight; contentHeight: column.implicitHeight
                    Column { id: column; spacing: 40; %1 } } })")
                                                             .arg(fields);
}

// Tab and Shift+Tab through a form taller than the window: the focused field
// is seen whole after every key, in every view around it.
void KeyboardTest::tabKeepsTheFieldInSight()
{
    QFETCH(QString, qml);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral("AppWindow { %1 }").arg(qml), 700, 500));
    QVERIFY(w);
    if (QObject *sheet = h.find(QStringLiteral("sheet"))) {
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    }
    item(h, "field0")->forceActiveFocus();
    QVERIFY(hidden(w->activeFocusItem()).isEmpty());
    int steps = 0;
    bool chipSeen = false;
    for (; steps < 40 && w->activeFocusItem() != item(h, "last"); ++steps) {
        Ui::key(w, Qt::Key_Tab);
        QVERIFY2(hidden(w->activeFocusItem()).isEmpty(), qPrintable(hidden(w->activeFocusItem())));
        chipSeen = chipSeen || w->activeFocusItem()->parentItem() == item(h, "chips")->property("contentItem").value<QQuickItem *>();
    }
    QCOMPARE(w->activeFocusItem(), item(h, "last"));
    QVERIFY(chipSeen);
    // Back to the first field (the list makes and drops its rows on the way,
    // so the count of keys differs).
    for (steps = 0; steps < 40 && w->activeFocusItem() != item(h, "field0"); ++steps) {
        Ui::key(w, Qt::Key_Backtab);
        QVERIFY2(hidden(w->activeFocusItem()).isEmpty(), qPrintable(hidden(w->activeFocusItem())));
    }
    QCOMPARE(w->activeFocusItem(), item(h, "field0"));
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::enterPressesTheMainButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ready");   // the main button is enabled
    QTest::addColumn<int>("sent");     // presses of the main button
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<QString>("notes"); // what the text of several lines holds after
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("line, Return") << "line" << int(Qt::Key_Return) << none << true << 1 << 0 << "";
    QTest::newRow("line, keypad Enter") << "line" << int(Qt::Key_Enter) << keypad << true << 1 << 0 << "";
    QTest::newRow("switch, Return") << "toggle" << int(Qt::Key_Return) << none << true << 1 << 0 << "";
    QTest::newRow("the dialog itself, Return") << "dialogBody" << int(Qt::Key_Return) << none << true << 1 << 0 << "";
    QTest::newRow("main button disabled") << "line" << int(Qt::Key_Return) << none << false << 0 << 0 << "";
    QTest::newRow("with Shift") << "line" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << 0 << 0 << "";
    QTest::newRow("lines, Return") << "notes" << int(Qt::Key_Return) << none << true << 0 << 0 << "\n";
    QTest::newRow("lines, keypad Enter") << "notes" << int(Qt::Key_Enter) << keypad << true << 0 << 0 << "\n";
    QTest::newRow("cancel focused") << "cancel" << int(Qt::Key_Return) << none << true << 0 << 1 << "";
    QTest::newRow("a page's field") << "pageLine" << int(Qt::Key_Return) << none << true << 0 << 0 << "";
}

// Enter in a dialog: the main button, unless the focused control takes the
// key itself or is another button.
void KeyboardTest::enterPressesTheMainButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, ready);
    QFETCH(int, sent);
    QFETCH(int, cancelled);
    QFETCH(QString, notes);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        id: root
        property int sent: 0
        property int cancelled: 0
        property int pageSent: 0
        property bool ready: true
        Column {
            TextField { objectName: "pageLine" }
            SendingButton { label: "Səhifədə"; onClicked: root.pageSent++ }
        }
        Popup {
            objectName: "dialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            focus: true
            contentItem: Column {
                objectName: "dialogBody"
                focus: true
                TextField { objectName: "line" }
                TextArea { objectName: "notes" }
                Switch { objectName: "toggle"; text: "Bütün filiallar" }
                Button { objectName: "cancel"; text: "Ləğv"; onClicked: root.cancelled++ }
                Button { text: "Yarat"; DialogKeys.primary: true; enabled: root.ready; onClicked: root.sent++ }
            }
        }
    })"), 800, 600));
    QVERIFY(w);
    w->setProperty("ready", ready);
    QObject *dialog = h.find(QStringLiteral("dialog"));
    if (focus != QLatin1String("pageLine")) {
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
    }
    QQuickItem *target = item(h, focus.toUtf8().constData());
    target->forceActiveFocus();
    QTRY_COMPARE(w->activeFocusItem(), target);
    Ui::key(w, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->property("sent").toInt(), sent);
    QCOMPARE(w->property("cancelled").toInt(), cancelled);
    QCOMPARE(w->property("pageSent").toInt(), 0); // a page has no main button of a dialog
    QCOMPARE(item(h, "notes")->property("text").toString(), notes);
    VERIFY_NO_QML_WARNINGS(h);
}

// A sheet's SendingButton is its main button; while busy it is not pressed.
void KeyboardTest::enterInASheet()
{
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        id: root
        property int sent: 0
        property bool busy: false
        BottomSheet {
            objectName: "sheet"
            Column {
                TextField { objectName: "amount" }
                SendingButton { label: "Ödə"; busy: root.busy; onClicked: root.sent++ }
            }
        }
    })"), 800, 600));
    QVERIFY(w);
    QObject *sheet = h.find(QStringLiteral("sheet"));
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_VERIFY(sheet->property("opened").toBool());
    Ui::type(item(h, "amount"), QStringLiteral("50"));
    Ui::key(w, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w->property("sent").toInt(), 1);
    w->setProperty("busy", true);
    Ui::key(w, Qt::Key_Return);
    QCOMPARE(w->property("sent").toInt(), 1);
    w->setProperty("busy", false);
    Ui::key(w, Qt::Key_Return);
    QCOMPARE(w->property("sent").toInt(), 2);
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed"); // the counter that goes up, or none
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("page button, Return") << "pageButton" << int(Qt::Key_Return) << none << "page";
    QTest::newRow("page button, keypad Enter") << "pageButton" << int(Qt::Key_Enter) << keypad << "page";
    QTest::newRow("tool button (a bin)") << "bin" << int(Qt::Key_Return) << none << "bin";
    QTest::newRow("self-drawn button") << "tile" << int(Qt::Key_Return) << none << "tile";
    QTest::newRow("with Ctrl") << "pageButton" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "";
    QTest::newRow("a switch is not pressed") << "pageSwitch" << int(Qt::Key_Return) << none << "";
    QTest::newRow("a field is not a button") << "pageLine" << int(Qt::Key_Return) << none << "";
    QTest::newRow("dialog without a main button") << "confirm" << int(Qt::Key_Return) << none << "confirm";
    QTest::newRow("its other button") << "cancel" << int(Qt::Key_Enter) << keypad << "cancel";
}

// Return and the keypad's Enter press the button with the focus, as Space
// does, on a page and in a dialog with no main button; a check control or a
// field is no button.
void KeyboardTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        id: root
        property var counts: ({ page: 0, bin: 0, tile: 0, confirm: 0, cancel: 0 })
        function count(name) { const c = root.counts; c[name]++; root.counts = c }
        Column {
            TextField { objectName: "pageLine" }
            Button { objectName: "pageButton"; text: "Yarat"; onClicked: root.count("page") }
            ToolButton { objectName: "bin"; text: "Sil"; onClicked: root.count("bin") }
            Switch { objectName: "pageSwitch"; text: "Aktiv" }
            Rectangle {
                objectName: "tile"
                width: 60; height: 60
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Kamera"
                Keys.onSpacePressed: root.count("tile")
            }
        }
        Popup {
            objectName: "dialog"
            parent: Overlay.overlay
            modal: true
            focus: true
            contentItem: Row {
                Button { objectName: "cancel"; text: "Ləğv"; onClicked: root.count("cancel") }
                Button { objectName: "confirm"; text: "Sil"; onClicked: root.count("confirm") }
            }
        }
    })"), 800, 600));
    QVERIFY(w);
    if (focus == QLatin1String("confirm") || focus == QLatin1String("cancel")) {
        QObject *dialog = h.find(QStringLiteral("dialog"));
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
    }
    QQuickItem *target = item(h, focus.toUtf8().constData());
    target->forceActiveFocus(Qt::TabFocusReason);
    QTRY_COMPARE(w->activeFocusItem(), target);
    Ui::key(w, key, Qt::KeyboardModifiers(modifiers));
    const QVariantMap counts = w->property("counts").toMap();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        QVERIFY2(it.value().toInt() == (it.key() == pressed ? 1 : 0), qPrintable(it.key()));
    QCOMPARE(item(h, "pageSwitch")->property("checked").toBool(), false);
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::tabLeavesTextOfSeveralLines_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("the forms' text area") << "formNotes";
    QTest::newRow("a bare text area") << "bareNotes";
}

// Tab and Shift+Tab leave a text of several lines for the controls after
// and before it, typing no tab; Enter stays a new line.
void KeyboardTest::tabLeavesTextOfSeveralLines()
{
    QFETCH(QString, field);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"qml(AppWindow {
        Column {
            TextField { objectName: "before" }
            FormTextArea { id: formNotes; width: 300; label: "Qeyd (opsional)"; input.objectName: "formNotes" }
            TextArea { objectName: "bareNotes"; width: 300 }
            Switch { objectName: "active"; text: "Aktiv (dropdown-da göstərilir)" }
            Button { objectName: "save"; text: "Yadda saxla" }
        }
    })qml"), 800, 600));
    QVERIFY(w);
    QQuickItem *notes = item(h, field.toUtf8().constData());
    QVERIFY(notes);
    Ui::type(notes, QStringLiteral("bir"));
    Ui::key(w, Qt::Key_Return);
    Ui::type(notes, QStringLiteral("iki"));
    QCOMPARE(Ui::text(notes), QStringLiteral("bir\niki"));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(Ui::text(notes), QStringLiteral("bir\niki"));
    QVERIFY(!notes->hasActiveFocus());
    QQuickItem *next = field == QLatin1String("formNotes") ? item(h, "bareNotes") : item(h, "active");
    QCOMPARE(w->activeFocusItem(), next);
    // Shift+Tab back into it, and on to what comes before it.
    Ui::key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w->activeFocusItem(), notes);
    Ui::key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Ui::text(notes), QStringLiteral("bir\niki"));
    QCOMPARE(w->activeFocusItem(), field == QLatin1String("formNotes") ? item(h, "before") : item(h, "formNotes"));
    // From the last note on to the switch and the button.
    item(h, "bareNotes")->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), item(h, "active"));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), item(h, "save"));
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::tabGoesThroughTheRows_data()
{
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("row"); // the type of a row, then what it sets of its own
    QTest::newRow("delegates reused") << true << false << QStringLiteral("PlainButton");
    QTest::newRow("delegates made anew") << false << false << QStringLiteral("PlainButton");
    QTest::newRow("with a header") << true << true << QStringLiteral("PlainButton");
    QTest::newRow("rows of item delegates") << true << false
                                            << QStringLiteral("ItemDelegate focusPolicy: Qt.StrongFocus");
}

// A list of many rows makes only those in sight, in no order of their own
// (reused, or made again when scrolled back): Tab goes into it at its first
// row (after its header), through every row in order, the list following,
// and out past the last one; Shift+Tab comes back the same way. Scrolled
// far, Tab goes in where the list is seen; Return presses the row.
void KeyboardTest::tabGoesThroughTheRows()
{
    QFETCH(bool, reuse);
    QFETCH(bool, header);
    QFETCH(QString, row);
    QmlHarness h;
    // The row: its type, then what it sets besides its place and its action.
    const QString rowType = row.section(u' ', 0, 0);
    const QString rowOwn = row.section(u' ', 1);
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"qml(AppWindow {
        id: window
        property int lastPressed: -1
        Column {
            TextField { objectName: "before" }
            ListView {
                id: rows
                objectName: "rows"
                width: 300
                height: 200
                clip: true
                spacing: 4
                reuseItems: %1
                model: 300
                header: %2
                delegate: %3 {
                    required property int index
                    objectName: "row" + index
                    text: "Sətir " + index
                    width: 300
                    height: 40
                    onClicked: window.lastPressed = index
                    %4
                }
            }
            Button { objectName: "after"; text: "Sonra" }
        }
        Component { id: heading; Button { objectName: "heading"; text: "Hamısı" } }
    })qml")
                                                                    .arg(reuse ? QStringLiteral("true") : QStringLiteral("false"),
                                                                        header ? QStringLiteral("heading") : QStringLiteral("null"),
                                                                        rowType, rowOwn),
        800, 600));
    QVERIFY(w);
    QQuickItem *list = item(h, "rows");
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    const auto focused = [w] { return w->activeFocusItem() ? w->activeFocusItem()->objectName() : QString(); };
    const auto made = [content] {
        int n = 0;
        for (const QQuickItem *child : content->childItems())
            n += child->isVisible();
        return n;
    };
    const auto back = [w] { Ui::key(w, Qt::Key_Backtab, Qt::ShiftModifier); };

    // In from the field before it, through all its rows, out to the button after it.
    item(h, "before")->forceActiveFocus(Qt::TabFocusReason);
    if (header) {
        Ui::key(w, Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("heading"));
    }
    int mostMade = 0;
    for (int i = 0; i < 300; ++i) {
        Ui::key(w, Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("row%1").arg(i));
        QVERIFY2(hidden(w->activeFocusItem()).isEmpty(), qPrintable(hidden(w->activeFocusItem())));
        mostMade = std::max(mostMade, made());
    }
    QVERIFY2(mostMade < 30, qPrintable(QString::number(mostMade)));
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("after"));
    // Back into it at its last row, then up through the rows.
    back();
    QCOMPARE(focused(), QStringLiteral("row299"));
    for (int i = 298; i >= 280; --i) {
        back();
        QCOMPARE(focused(), QStringLiteral("row%1").arg(i));
    }
    Ui::key(w, Qt::Key_Return);
    QCOMPARE(w->property("lastPressed").toInt(), 280);
    w->setProperty("lastPressed", -1);
    Ui::key(w, Qt::Key_Space);
    QCOMPARE(w->property("lastPressed").toInt(), 280);

    // From the first row, Shift+Tab leaves the list (by its header).
    list->setProperty("contentY", list->property("originY").toReal());
    item(h, "before")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < (header ? 2 : 1); ++i)
        Ui::key(w, Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("row0"));
    back();
    QCOMPARE(focused(), header ? QStringLiteral("heading") : QStringLiteral("before"));
    if (header) {
        back();
        QCOMPARE(focused(), QStringLiteral("before"));
        VERIFY_NO_QML_WARNINGS(h);
        return;
    }

    // Scrolled far down: in where the rows are seen, the list staying there.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 150), Q_ARG(int, 0 /* ListView.Beginning */));
    const qreal scrolled = list->property("contentY").toReal();
    item(h, "before")->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("row150"));
    QCOMPARE(list->property("contentY").toReal(), scrolled);
    // (the rows above it are those before it)
    back();
    QCOMPARE(focused(), QStringLiteral("row149"));
    list->setProperty("contentY", scrolled);
    item(h, "after")->forceActiveFocus(Qt::TabFocusReason);
    back();
    const QString lastSeen = focused();
    QVERIFY2(lastSeen.startsWith(QLatin1String("row")) && lastSeen.mid(3).toInt() > 150
            && lastSeen.mid(3).toInt() < 160,
        qPrintable(lastSeen));
    // (moved no more than to show that row whole)
    QVERIFY(std::abs(list->property("contentY").toReal() - scrolled) < 60);
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::focusComesBackToTheOpener_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("button clicked, Escape") << "openButton" << false << "escape";
    QTest::newRow("button by Tab and Return, Escape") << "openButton" << true << "escape";
    QTest::newRow("button clicked, the dialog's button") << "openButton" << false << "button";
    QTest::newRow("self-drawn tile clicked, Escape") << "tile" << false << "escape";
    QTest::newRow("self-drawn tile by keyboard, the dialog's button") << "tile" << true << "button";
}

// A popup that closes gives the focus back to the control that opened it
// (with its ring when that came by keyboard), and the page under it does
// not move: not to the field that had the focus before, far down the page.
void KeyboardTest::focusComesBackToTheOpener()
{
    QFETCH(QString, opener);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, closeBy);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        id: root
        Flickable {
            objectName: "page"
            anchors.fill: parent
            contentHeight: column.implicitHeight
            Column {
                id: column
                spacing: 40
                Button { objectName: "openButton"; text: "Kamera"; onClicked: dialog.open() }
                Rectangle {
                    objectName: "tile"
                    width: 60; height: 60
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Keys.onSpacePressed: dialog.open()
                    TapHandler { onTapped: dialog.open() }
                }
                Repeater { model: 20; TextField { required property int index; objectName: "field" + index } }
            }
        }
        Dialog {
            id: dialog
            objectName: "dialog"
            anchors.centerIn: parent
            modal: true
            focus: true
            TextField { objectName: "inDialog"; focus: true }
            footer: Button { objectName: "closeDialog"; text: "Bağla"; onClicked: dialog.close() }
        }
    })"), 700, 500));
    QVERIFY(w);
    QObject *page = h.find(QStringLiteral("page"));
    QObject *dialog = h.find(QStringLiteral("dialog"));
    // The last field had the focus, far down; then the page is scrolled back up.
    item(h, "field19")->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(page->property("contentY").toReal() > 100);
    page->setProperty("contentY", 0);
    QQuickItem *control = item(h, opener.toUtf8().constData());
    if (byKeyboard) {
        control->forceActiveFocus(Qt::TabFocusReason);
        Ui::key(w, opener == QLatin1String("tile") ? Qt::Key_Space : Qt::Key_Return);
    } else {
        Ui::click(control);
    }
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTRY_VERIFY(item(h, "inDialog")->hasActiveFocus());
    if (closeBy == QLatin1String("escape"))
        Ui::key(w, Qt::Key_Escape);
    else
        Ui::click(item(h, "closeDialog"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE(w->activeFocusItem(), control);
    // The page drawn with the focus back: it has not scrolled to it.
    QVERIFY(Waits::nextFrame(w));
    QCOMPARE(page->property("contentY").toReal(), 0.0);
    if (opener == QLatin1String("openButton"))
        QCOMPARE(control->property("visualFocus").toBool(), byKeyboard);
    VERIFY_NO_QML_WARNINGS(h);
}

void KeyboardTest::focusGoesOnWhenTheOpenerIsReplaced_data()
{
    QTest::addColumn<QString>("sent");  // what the dialog's "OK" does to its opener
    QTest::addColumn<QString>("focus"); // where the focus is then
    QTest::newRow("made anew with what it shows") << "remade"
                                                  << "dateButton";
    QTest::newRow("hidden, another control in its place") << "hidden"
                                                          << "page";
    QTest::newRow("hidden later, the answer awaited") << "hiddenLater"
                                                      << "page";
}

// What a dialog sent replaces the control that opened it (a date button
// made anew with the new date, "Növbə aç" hidden for "Növbəni bağla"): the
// focus goes to the control of the same name in its place, else to the page
// that held it, never nowhere.
void KeyboardTest::focusGoesOnWhenTheOpenerIsReplaced()
{
    QFETCH(QString, sent);
    QFETCH(QString, focus);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        id: root
        property string date: "01.03.2026"
        property bool open: false
        FocusScope {
            objectName: "page"
            anchors.fill: parent
            Column {
                Button { objectName: "before"; text: "Əvvəl" }
                Repeater {
                    model: [root.date]
                    Button { required property string modelData; objectName: "dateButton"; text: modelData
                             visible: !root.open; onClicked: dialog.open() }
                }
                Button { objectName: "closeShift"; text: "Növbəni bağla"; visible: root.open }
            }
        }
        Timer { id: answer; interval: 1; onTriggered: root.open = true }
        Dialog {
            id: dialog
            anchors.centerIn: parent
            modal: true
            focus: true
            objectName: "dialog"
            property string sent
            footer: Button {
                objectName: "ok"; text: "OK"
                onClicked: {
                    dialog.close()
                    if (dialog.sent === "remade")
                        root.date = "02.03.2026"
                    else if (dialog.sent === "hidden")
                        root.open = true
                    else
                        answer.start()
                }
            }
        }
    })"),
        700, 500));
    QVERIFY(w);
    QObject *dialog = h.find(QStringLiteral("dialog"));
    dialog->setProperty("sent", sent);
    QQuickItem *opener = item(h, "dateButton");
    opener->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(dialog->property("opened").toBool());
    item(h, "ok")->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QQuickItem *expected = item(h, focus.toUtf8().constData());
    QVERIFY(expected && expected != opener);
    QTRY_COMPARE(w->activeFocusItem(), expected);
    if (focus == QLatin1String("dateButton")) {
        QCOMPARE(Ui::text(expected), QStringLiteral("02.03.2026"));
        QVERIFY(expected->property("visualFocus").toBool());
    }
    // Tab goes on from there into the page.
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(item(h, "page")->isAncestorOf(w->activeFocusItem()));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
