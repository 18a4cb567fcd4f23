// The keyboard focus is seen on every kind of button the program uses, in
// both themes: a button that Tab reached differs plainly, on the screen,
// from the same button without the focus; a click shows no ring.
#include <QQuickItem>
#include <QtTest>

#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"
#include "waits.h"

namespace {

// The pixels round the button (and a little beyond, where a ring is drawn)
// whose colour differs plainly between two screens.
int plainlyDiffering(const QImage &a, const QImage &b, const QRect &around)
{
    int n = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 90;
        }
    return n;
}

QRect outline(QQuickItem *item, int beyond)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
        .toAlignedRect()
        .adjusted(-beyond, -beyond, beyond, beyond);
}

} // namespace

class FocusRingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { appTheme().setMode(AppThemeNotifier::Mode::Light); }
    void tabShowsTheFocus_data();
    void tabShowsTheFocus();
};

void FocusRingsTest::tabShowsTheFocus_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dark");
    const QList<QPair<const char *, QString>> kinds {
        // A form's main button ("Əlavə et" of a new customer, a dialog's "Yarat").
        {"sending", QStringLiteral("SendingButton { label: \"Əlavə et\"; fill: App.brandAmber }")},
        // A button with a background of its own ("Daxil ol", the profile's "Yadda saxla").
        {"own background",
            QStringLiteral("Button { implicitWidth: 200; implicitHeight: 50; background: Rectangle { radius: 14; "
                           "color: App.signInRed } contentItem: Label { text: \"Daxil ol\"; color: App.onFilled } }")},
        // A Material button filled in the accent ("Qeyd et" of a dialog).
        {"highlighted",
            QStringLiteral("Button { text: \"Qeyd et\"; highlighted: true }")},
        {"flat", QStringLiteral("Button { text: \"Ləğv\"; flat: true }")},
        {"tool", QStringLiteral("ToolButton { contentItem: AppIcon { name: \"logout\"; size: 22 } }")},
        {"switch row",
            QStringLiteral("SwitchDelegate { width: 260; text: \"Şifrəni dəyiş\"; focusPolicy: Qt.StrongFocus }")},
        // A form's on/off setting ("Bildirişlər aktiv", "Şifrəni dəyiş").
        {"form's switch", QStringLiteral("SwitchRow { width: 260; text: \"Şifrəni dəyiş\" }")},
        {"self-drawn", QStringLiteral("PlainButton { width: 76; height: 76; text: \"Kamera\"; Rectangle { "
                                      "anchors.fill: parent; radius: 14; color: App.amberPanelFill } }")},
    };
    for (const auto &[name, qml] : kinds) {
        QTest::addRow("%s, light", name) << qml << false;
        QTest::addRow("%s, dark", name) << qml << true;
    }
}

void FocusRingsTest::tabShowsTheFocus()
{
    QFETCH(QString, button);
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QmlHarness h;
    QString snippet = button;
    snippet.insert(snippet.indexOf(u'{') + 1, QStringLiteral(" objectName: \"button\";"));
    QVERIFY2(h.create(QStringLiteral("AppWindow { width: 420; height: 240; visible: true\n"
                                    "  Column { x: 60; y: 40; spacing: 40\n"
                                    "    TextField { objectName: \"before\"; width: 200; focus: true }\n"
                                    "    %1\n"
                                    "  }\n"
                                    "}")
                         .arg(snippet),
                 420, 240),
        qPrintable(h.warnings().join(u'\n')));
    QQuickWindow *w = h.window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QQuickItem *before = Ui::item(w, QStringLiteral("before"));
    QQuickItem *target = Ui::item(w, QStringLiteral("button"));
    QVERIFY(before && target);
    QTRY_VERIFY(before->hasActiveFocus());
    QVERIFY(Waits::still(w)); // the theme's easing over
    const QImage unfocused = w->grabWindow();

    Ui::key(w, Qt::Key_Tab);
    QVERIFY(target->hasActiveFocus());
    QVERIFY(target->property("visualFocus").toBool());
    QVERIFY(Waits::still(w)); // the style's own easing, if any, over
    const QImage focused = w->grabWindow();
    const QRect around = outline(target, 6);
    // A ring two pixels wide round it changes at least one pixel in each
    // point of its outline.
    const int wanted = around.width() + around.height();
    const int changed = plainlyDiffering(unfocused, focused, around);
    QVERIFY2(changed >= wanted, qPrintable(QStringLiteral("%1 pixels changed, %2 wanted").arg(changed).arg(wanted)));

    // Back by Shift+Tab: the ring goes with the focus.
    Ui::key(w, Qt::Key_Backtab);
    QVERIFY(before->hasActiveFocus());
    QVERIFY(Waits::still(w));
    QVERIFY(plainlyDiffering(unfocused, w->grabWindow(), around) < wanted / 4);

    // A click gives the focus but no ring.
    QTest::mouseClick(w, Qt::LeftButton, {}, target->mapToScene(QPointF(4, target->height() / 2)).toPoint());
    QTest::mouseMove(w, QPoint(400, 230));
    Waits::drained();
    QVERIFY(!target->property("visualFocus").toBool());
    if (QQuickItem *ring = Ui::item(target, QStringLiteral("focusRing")))
        QVERIFY(!ring->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(FocusRingsTest)
#include "tst_focus_rings.moc"
