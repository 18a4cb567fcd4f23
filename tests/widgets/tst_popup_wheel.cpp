// The wheel and the touchpad scroll the list under the pointer in the popup
// on top, also when that popup lies over another modal one (a file dialog
// opened from a sheet, a dialog over a dialog, a drop-down's list over a
// dialog); over a barrier they scroll nothing, the page behind staying still.
#include <QQuickItem>
#include <QtTest>

#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"

namespace {

QPointF centre(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

} // namespace

class PopupWheelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wheelScrollsThePopupOnTop_data();
    void wheelScrollsThePopupOnTop();
};

void PopupWheelTest::wheelScrollsThePopupOnTop_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<bool>("upperModal");
    const QString sheet = QStringLiteral(R"(BottomSheet { id: lower; objectName: "lower"; title: "Profilim"
                                                Label { text: "Vərəq"; height: 300 } })");
    const QString dialog = QStringLiteral(R"(Dialog { id: lower; objectName: "lower"; modal: true
                                                 anchors.centerIn: parent; width: 900; height: 650; title: "Sual" })");
    QTest::newRow("a dialog alone") << QString() << true;
    QTest::newRow("a dialog over a sheet") << sheet << true;
    QTest::newRow("a dialog over a dialog") << dialog << true;
    QTest::newRow("a drop-down's list over a dialog") << dialog << false;
}

void PopupWheelTest::wheelScrollsThePopupOnTop()
{
    QFETCH(QString, lower);
    QFETCH(bool, upperModal);
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral(R"(AppWindow {
        ListView { objectName: "pageList"; anchors.fill: parent; model: 100
                   delegate: Label { required property int index; text: "Sətir " + index; height: 40 } }
        %1
        Popup { objectName: "upper"; modal: %2; x: 300; y: 150; width: 400; height: 400; padding: 0
                closePolicy: Popup.CloseOnEscape
                ListView { objectName: "upperList"; anchors.fill: parent; clip: true; model: 100
                           delegate: Label { required property int index; text: "Şəkil " + index; height: 40 } } }
    })")
                     .arg(lower, upperModal ? QStringLiteral("true") : QStringLiteral("false")),
            1000, 700));
    QVERIFY2(w, qPrintable(h.warnings().join(QLatin1Char('\n'))));
    if (QObject *below = h.find(QStringLiteral("lower"))) {
        QMetaObject::invokeMethod(below, "open");
        QTRY_VERIFY(below->property("opened").toBool());
    }
    QObject *upper = h.find(QStringLiteral("upper"));
    QMetaObject::invokeMethod(upper, "open");
    QTRY_VERIFY(upper->property("opened").toBool());
    QQuickItem *pageList = Ui::item(w, QStringLiteral("pageList"));
    QQuickItem *list = Ui::item(w, QStringLiteral("upperList"));
    QVERIFY(pageList && list);

    // Over a barrier, in the window's corner: nothing scrolls. Then over the
    // popup on top: its list. (Had the first reached the page, the page would
    // have moved by the time the list has.)
    Ui::wheel(w, QPointF(40, 40), -3);
    Ui::wheel(w, centre(list), -3);
    QTRY_VERIFY(list->property("contentY").toReal() > 0);
    QCOMPARE(pageList->property("contentY").toReal(), 0.0);
    QVERIFY(upper->property("opened").toBool());

    // A touchpad's slide of two fingers upwards brings the list back.
    QTRY_VERIFY(!list->property("moving").toBool());
    const qreal scrolled = list->property("contentY").toReal();
    Ui::swipe(w, centre(list), 40, 5);
    QTRY_VERIFY(list->property("contentY").toReal() < scrolled);
    QCOMPARE(pageList->property("contentY").toReal(), 0.0);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(PopupWheelTest)
#include "tst_popup_wheel.moc"
