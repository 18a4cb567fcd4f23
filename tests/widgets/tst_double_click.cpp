// A double-click on a control that opens a dialog or a sheet leaves it open:
// the second press of the double-click, which lands outside the popup, closes
// nothing; a press outside after the double-click interval closes it as
// before, and so does Escape.
#include <QQuickItem>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"

namespace {

QPoint centre(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

void click(QQuickWindow *w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

} // namespace

class DoubleClickTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void doubleClickLeavesThePopupOpen_data();
    void doubleClickLeavesThePopupOpen();
};

void DoubleClickTest::doubleClickLeavesThePopupOpen_data()
{
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("popupName");
    QTest::newRow("bottom sheet") << "sheet.open()"
                                  << R"(BottomSheet { id: sheet; objectName: "popup"
                                            Label { text: "Vərəq"; height: 200 } })"
                                  << "popup";
    QTest::newRow("support dialog") << "App.showSupportDialog()" << "Item { }" << "supportDialog";
    QTest::newRow("dialog of a screen") << "dialog.open()"
                                        << R"(Dialog { id: dialog; objectName: "popup"; modal: true
                                                  anchors.centerIn: parent; title: "Sual"
                                                  standardButtons: Dialog.Ok | Dialog.Cancel })"
                                        << "popup";
}

void DoubleClickTest::doubleClickLeavesThePopupOpen()
{
    QFETCH(QString, opens);
    QFETCH(QString, popup);
    QFETCH(QString, popupName);
    QmlHarness h;
    // The button lies in a corner, where no popup reaches.
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        Button { objectName: "opener"; x: 8; y: 8; width: 120; height: 40; text: "Aç"; onClicked: %1 }
        %2
    })").arg(opens, popup),
                                                    1000, 700));
    QVERIFY2(w, qPrintable(h.warnings().join(QLatin1Char('\n'))));
    const QPoint at = centre(Ui::item(w, QStringLiteral("opener")));
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    // Press, release, press, release at one spot, as one double-click: the
    // first click opens the popup, the second press lands outside it.
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QObject *p = h.find(popupName);
    QVERIFY(p);
    // Fully open, not closed while it came in.
    QTRY_VERIFY(p->property("opened").toBool());
    QSignalSpy hides(p, SIGNAL(aboutToHide()));

    // Escape still closes it at once.
    Ui::key(w, Qt::Key_Escape);
    QCOMPARE(hides.count(), 1);
    QTRY_VERIFY(!p->property("visible").toBool());

    // Opened again by a click, a press outside after the interval closes it.
    click(w, at);
    QVERIFY(p->property("visible").toBool());
    QTest::mousePress(w, Qt::LeftButton, {}, at, interval + 10);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QCOMPARE(hides.count(), 2);
    QTRY_VERIFY(!p->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(DoubleClickTest)
#include "tst_double_click.moc"
