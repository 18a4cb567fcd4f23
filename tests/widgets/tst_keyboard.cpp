// The keyboard in the shared controls: the focused field is kept in sight of
// every view that scrolls around it (forms, sheets, lists), and Enter presses
// the main button of a dialog or a sheet.
#include <QQuickItem>
#include <QtTest>

#include "dialog_keys.h"
#include "focus_in_view.h"
#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"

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

VARNEL_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
